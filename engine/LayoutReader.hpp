// Loads layout files (res/layouts/, see its README.md) into node trees bound to an owner by name.
#pragma once
#include "engine/Node.hpp"
#include "engine/TimelineManager.hpp"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

class ControlButton;

// A function the layout calls: a button's (the button and its control event) or a keyframe
// callback's (the document's root and 0).
using LayoutCallback = std::function<void(Node* sender, int controlEvent)>;

// The object a layout is loaded for.
class LayoutOwner {
public:
    virtual ~LayoutOwner() = default;
    // Every outlet of every document, in load order; a later one of the same name replaces it.
    virtual void onAssignOutlet(const std::string& /*name*/, const NodePtr& /*node*/) {}
    // The function of that name, or an empty one when the owner has none.
    virtual LayoutCallback resolveCallback(const std::string& name) = 0;
};

// An owner made of a table of functions by name; it keeps the outlets it is handed.
class LayoutCallbackTable : public LayoutOwner {
public:
    void set(const std::string& name, LayoutCallback fn) { callbacks_[name] = std::move(fn); }
    void set(const std::string& name, std::function<void()> fn)
    {
        callbacks_[name] = [fn = std::move(fn)](Node*, int) { fn(); };
    }
    void remove(const std::string& name) { callbacks_.erase(name); }
    void onAssignOutlet(const std::string& name, const NodePtr& node) override { outlets_[name] = node; }
    LayoutCallback resolveCallback(const std::string& name) override;
    NodePtr outlet(const std::string& name) const;
    const std::unordered_map<std::string, NodePtr>& outlets() const { return outlets_; }

private:
    std::unordered_map<std::string, LayoutCallback> callbacks_;
    std::unordered_map<std::string, NodePtr> outlets_;
};

struct LayoutButtonBinding {
    std::string callback;
    std::weak_ptr<ControlButton> button;
    int events = 0;   // ControlEvent flags
};

// One file of a loaded layout: the root file, or one it embeds.
struct LayoutDocument {
    std::string file;
    NodePtr root;
    std::shared_ptr<TimelineManager> timelines;
    std::vector<std::pair<std::string, NodePtr>> outlets;
    std::vector<LayoutButtonBinding> buttons;
    std::vector<std::string> keyframeCallbacks;   // the "type:name" texts its timelines call
};

class Layout {
public:
    const std::string& getName() const { return name_; }
    const NodePtr& getRoot() const { return root_; }
    // Embedded files come before the file that embeds them; the root file is last.
    const std::vector<LayoutDocument>& getDocuments() const { return documents_; }
    // The timelines of the last document: the root file's own.
    const std::shared_ptr<TimelineManager>& getTimelineManager() const { return documents_.back().timelines; }
    // Runs a timeline of the root file (see TimelineManager::runTimeline).
    bool playTimeline(const std::string& name, std::function<void()> onDone = {});

    // Outlets of every document by name, a later document's replacing an earlier one's.
    NodePtr getOutlet(const std::string& name) const;
    template <class T>
    std::shared_ptr<T> getOutlet(const std::string& name) const
    {
        return std::dynamic_pointer_cast<T>(getOutlet(name));
    }
    const std::unordered_map<std::string, NodePtr>& getOutlets() const { return outlets_; }

    // Binds every button callback to the owner's function of its name; a name the owner lacks is
    // logged and that button does nothing. With `unbindFirst`, each button's earlier functions
    // for those events go first, so a reused layout no longer calls its previous owner.
    void bindButtons(LayoutOwner* owner, bool unbindFirst);

private:
    friend class LayoutReader;
    std::string name_;
    NodePtr root_;
    std::vector<LayoutDocument> documents_;
    std::unordered_map<std::string, NodePtr> outlets_;
};
using LayoutPtr = std::shared_ptr<Layout>;

class LayoutReader {
public:
    // Loads the layout `name` ("ccbUI/message.ccbi") for `owner` (may be null): hands over the
    // outlets, binds the type-1 keyframe callbacks and the button callbacks by name, and starts
    // each document's auto-play timeline. A file that cannot be read or parsed logs
    // "Create CCB Fail:" and the name, and gives null.
    [[nodiscard]] static LayoutPtr load(const std::string& name, LayoutOwner* owner);
    // The same from the text of a layout file held in memory; embedded files are still read from disk.
    [[nodiscard]] static LayoutPtr loadFromData(std::string_view json, const std::string& name, LayoutOwner* owner);
    // A widget file ("UI/LoadingBar/LoadingBar_1.ExportJson"): a layout whose nodes the caller
    // finds by tag and name (findNodeByTag, findNodeByName). Null when it cannot be loaded.
    [[nodiscard]] static NodePtr loadWidget(const std::string& name);

    // Where a name is looked for, in order, through the search paths: "layouts/" + the name with
    // ".json" in place of its extension, the same under "res/", then the name itself.
    static std::vector<std::string> fileCandidates(const std::string& name);

private:
    static LayoutPtr build(const LayoutFileData& data, const std::string& name, LayoutOwner* owner);
};

// The first node below `root` (depth first, in child order) with that name or tag; null for none.
NodePtr findNodeByName(const NodePtr& root, std::string_view name);
NodePtr findNodeByTag(const NodePtr& root, int tag);

} // namespace engine
