// A loaded layout file: its root node with the outlets, timelines and button callbacks the file names.
#pragma once
#include "engine/LayoutReader.hpp"

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

// The nodes belong to the scene graph; the CCBNode object keeps the layout's outlets and timelines.
// Keep it while you need them (a screen keeps it in its module until its root leaves the stage);
// an effect that only plays its own timeline may be let go once its root is on stage. A function
// bound to the layout's own buttons must hold the CCBNode weakly, or the two keep each other alive.
class CCBNode {
public:
    // Loads the layout `path` (usually a CCBResource value) for `owner` (may be null when the file
    // declares no callbacks): outlets, type-1 keyframe callbacks and button callbacks are bound by
    // name, and the auto-play timeline starts at once. A layout held in memory (setData) is tried
    // before the file. A file that cannot be loaded stops the caller: ScriptError "Create CCB Fail:"
    // followed by the path.
    [[nodiscard]] static std::shared_ptr<CCBNode> create(const std::string& path, engine::LayoutOwner* owner = nullptr);

    // The text of a layout to use in place of its file (tests, and layouts made at run time).
    static void setData(const std::string& path, std::string json);
    static void clearData();

    const engine::NodePtr& node() const { return layout_->getRoot(); }
    const engine::LayoutPtr& layout() const { return layout_; }
    const std::string& path() const { return path_; }

    // An outlet of any document of the file (a later document's wins); null when there is none.
    engine::NodePtr outlet(const std::string& name) const { return layout_->getOutlet(name); }
    // The same with the outlet's own node type; null when it is of another type.
    template <class T>
    std::shared_ptr<T> outlet(const std::string& name) const
    {
        return layout_->getOutlet<T>(name);
    }

    // The timelines that playAnimation runs: those of the last document the loader lists.
    const std::shared_ptr<engine::TimelineManager>& mAnimationManager() const { return layout_->getTimelineManager(); }

    // Binds the button callbacks to `owner`'s functions; with `rebind`, every button callback of
    // the layout is unbound first. Keyframe callbacks keep the functions of the first owner.
    void setCallbacks(engine::LayoutOwner* owner, bool rebind);
    void attachTo(const engine::NodePtr& parent, int z = 0);
    void detachFromParent();
    // Runs a timeline ("Default Timeline", "play"); false for a name the file lacks.
    bool playAnimation(const std::string& timeline, std::function<void()> onDone = {});

    // The pool id of a pooled node (above 0); 0 for a node that is not the pool's.
    int CCBUUID = 0;

    explicit CCBNode(std::string path, engine::LayoutPtr layout) : path_(std::move(path)), layout_(std::move(layout)) {}

private:
    std::string path_;
    engine::LayoutPtr layout_;
};
using CCBNodePtr = std::shared_ptr<CCBNode>;

// Panels fill their layouts' outlets by name; a missing layout, outlet or label is passed by.
void setOutletText(const CCBNodePtr& ccb, const std::string& outlet, const std::string& text);
void setOutletShown(const CCBNodePtr& ccb, const std::string& outlet, bool shown);
// The layouts carry no words of their own: each caption outlet (a label, or a button's title) gets
// the text of its message key, in the player's language.
struct OutletCaption {
    std::string_view outlet;
    std::string_view key;
};
void setOutletCaptions(const CCBNodePtr& ccb, std::initializer_list<OutletCaption> captions);
// A number after its caption: moved along x to start `gap` points after the caption's right edge,
// wherever the caption's words in the player's language end. Both outlets must be there.
void placeAfterCaption(const CCBNodePtr& ccb, const std::string& caption, const std::string& follower, float gap);
