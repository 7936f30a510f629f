// The common UI kit every screen shares: the dim mask behind dialogs, listeners tied to a node's
// time on stage, background music with its fade, the toast, pausing a node tree, repeating
// functions bound to a node, touch-blocking layers, and the two logging hooks.
#pragma once
#include "core/List.hpp"
#include "engine/Events.hpp"
#include "engine/Layer.hpp"
#include "engine/ScrollView.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class CCBNode;

// The debug log: the date, ":" and the message; prints only when Config::FuncMode is "debug"
// (as it was when CommonFunc was set up).
void cclog(std::string_view message);

// Records a script error. Until CommonFunc is set up it does nothing; then it appends the error and
// its trace to the script-error log in the writable folder, posts the usage event OtherEventExit
// at once, and either pauses the game (FuncMode "debug") or reports the error to the host.
void fatalog(std::string_view error, std::string_view trace = {});

// A full-window colour layer (black at alpha 128 unless told otherwise) that takes every touch
// that begins on it while visible. Of the masks on stage only the last to enter dims the screen;
// the others draw nothing until the ones above them leave.
class MaskLayer : public engine::LayerColor {
public:
    [[nodiscard]] static std::shared_ptr<MaskLayer> create(engine::Color4B colour = {0, 0, 0, 128});
    MaskLayer();
    ~MaskLayer() override;

    // Functions run once, all of them, at the next touch that begins on the mask, then forgotten.
    void addTouchFunc(const std::string& name, std::function<void()> fn);
    void delTouchFunc(const std::string& name);
    void clrTouchFunc();
    [[nodiscard]] size_t touchFuncCount() const { return touchFuncs_.size(); }

    // True for the mask that dims: the last of CommonFunc::MaskLayers.
    [[nodiscard]] bool isDimming() const;

    // The dialog layout shown on the mask, kept while the mask lives.
    void setDialog(std::shared_ptr<CCBNode> dialog) { dialog_ = std::move(dialog); }
    [[nodiscard]] const std::shared_ptr<CCBNode>& getDialog() const { return dialog_; }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;

protected:
    void draw(engine::Renderer& renderer, const engine::DrawState& state) override;

private:
    std::map<std::string, std::function<void()>> touchFuncs_;
    bool listening_ = false;
    std::shared_ptr<CCBNode> dialog_;
};

// A function repeated every `interval` seconds while its carrier node, a child of the parent, is
// on stage. It stops for good when the carrier leaves the stage or is removed.
class ScheduleHandle : public std::enable_shared_from_this<ScheduleHandle> {
public:
    [[nodiscard]] static std::shared_ptr<ScheduleHandle> create(const engine::NodePtr& parent,
                                                                std::function<void(float)> fn, float interval);

    // While the function is scheduled: unschedules it and, unless `keepNode`, removes the carrier
    // from its parent; the handle then forgets the carrier. Does nothing otherwise (a carrier not
    // yet on stage keeps its start).
    void remove(bool keepNode = false);
    // Starts a removed handle again on a new carrier under the same parent; false (with a log line)
    // for a handle that never ran or whose parent is gone.
    bool reSchedule();
    [[nodiscard]] bool isScheduled() const { return scheduled_ != 0; }
    [[nodiscard]] engine::NodePtr getNode() const { return carrier_.lock(); }

    ScheduleHandle(std::weak_ptr<engine::Node> parent, std::function<void(float)> fn, float interval);

private:
    void attachCarrier();
    void start();

    std::weak_ptr<engine::Node> parent_;
    std::weak_ptr<engine::Node> carrier_;
    std::function<void(float)> fn_;
    float interval_;
    uint64_t scheduled_ = 0;   // the scheduler's handle while running
    bool everRan_ = false;
};

namespace CommonFunc {

// The mask layers on stage, in the order they entered it.
inline List<MaskLayer*> MaskLayers;

// The background music playing and its loop flag (empty when stopped).
inline std::string mMusic;
inline std::optional<bool> mIsMusicLoop;

// Set by the modules that know them: the player's music switch (PlayerData.mMusicSwitch; on when
// unset) and the battle's objectives panel that carries a music fade (Condition.getPanel).
inline std::function<int()> musicSwitch;
inline std::function<engine::NodePtr()> fadePanel;

// Defines cclog and fatalog according to Config::FuncMode; the start-up runs it once.
void setup();

[[nodiscard]] std::shared_ptr<MaskLayer> createMaskLayer(engine::Color4B colour = {0, 0, 0, 128});
// A black layer at alpha 128, three times the resource area each way, taking no touches.
[[nodiscard]] std::shared_ptr<engine::LayerColor> creaeWidthLayer();

// Node events a hook may name: "enter", "exit".
using Listeners = std::map<std::string, std::function<void()>>;
// Custom-event listeners (fixed priority 1) live while the node is on stage: made anew at every
// enter, removed at every exit. The hooks run at the node events they name, after that.
void UIRegisterListener(const engine::NodePtr& node, const Listeners& listeners, const Listeners& hooks);

// Starts background music unless the same looping track already plays; a one-shot track always
// starts again. Cancels a running fade.
void playMusic(const std::string& file, bool loop);
// Fades out when asked and the music switch is on; else stops at once.
void stopMusic(bool fade = false);

// A scroll bar that follows `view`: the caller adds it beside the view. It shows only while the
// content is taller than the view, as tall as the view's share of the content (never shorter than
// its picture), beside the view's right edge. It becomes the view's scroll handler; `onScroll`
// runs first on every scroll.
std::shared_ptr<engine::Node> createScrollbar(const std::shared_ptr<engine::ScrollView>& view,
                                              std::function<void()> onScroll = {});

// Pauses / resumes the node's actions and schedules and those of all its descendants.
void pauseAction(const engine::NodePtr& node);
void resumeAction(const engine::NodePtr& node);

// Repeats `fn` every `interval` seconds while its carrier, added to `parent` at once, is on stage.
[[nodiscard]] std::shared_ptr<ScheduleHandle> createSchedule(const engine::NodePtr& parent,
                                                             std::function<void(float)> fn, float interval);

// A transparent layer over the running scene (z 10000) that swallows every touch; one at a time.
void showShapeLayer();
void removeShapeLayer();
inline std::weak_ptr<engine::LayerColor> minstanceLayer;

// Adds to `parent` a layer that claims a beginning touch when `fn` says so, and then keeps it from
// everything beneath. Nothing without a parent or a function.
std::shared_ptr<engine::Layer> createTouchBlockLayer(const engine::NodePtr& parent, std::function<bool()> fn);

// The toast: a bubble with a short text above a node, one at a time. Nothing for an empty text or no
// node. It shows for 1 s (the text's bytes / 36 s when longer than 36 bytes), fades out in 0.25 s,
// stays 5 x scale factor inside the window's left, right and top edges, and goes at the next touch
// anywhere (which still reaches what lies below) or when its scene leaves the stage. `dy` is
// 40 x scale factor by default.
void showToast(const engine::NodePtr& node, std::string_view text, float dx = 0.f, std::optional<float> dy = {});
// How long a toast of that text stays before it fades.
[[nodiscard]] float toastSeconds(std::string_view text);
inline std::weak_ptr<engine::Node> Toast;
inline std::weak_ptr<engine::Node> ToastTouchLayer;

// Drops the masks' list, the music state, the hooks and the logging mode (tests).
void reset();

}  // namespace CommonFunc

namespace Global {

// The schedule of a running music fade, or null.
inline std::shared_ptr<ScheduleHandle> fadeMusicSchedule;

// Fades the remembered music out over 2 s on the battle's objectives panel, or stops it at once
// when there is no panel. A fade whose panel leaves the stage stops the music and gives the
// volume back, so the next track is never left quiet.
void fadeOutMusic();
// Cancels a fade; the volume returns to 1 when the music switch is on.
void resetFadeMusic();

}  // namespace Global
