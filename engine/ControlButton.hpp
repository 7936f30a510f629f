// A push button: a background and a title label, enabled and highlighted states, and handlers for
// the control events the game's screens listen to.
#pragma once
#include "engine/Events.hpp"
#include "engine/Node.hpp"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Label;
class ControlButton;

// The control events, as bit flags; handlers receive one of them, and the game compares them as
// numbers (1 and 32 above all).
namespace ControlEvent {
inline constexpr int TouchDown = 1;
inline constexpr int DragInside = 2;
inline constexpr int DragOutside = 4;
inline constexpr int DragEnter = 8;
inline constexpr int DragExit = 16;
inline constexpr int TouchUpInside = 32;
inline constexpr int TouchUpOutside = 64;
inline constexpr int Cancel = 128;
inline constexpr int All = 255;
} // namespace ControlEvent

// Which background shows: the disabled one while disabled, the highlighted one while pressed on
// the button, else the normal one. A state without a background of its own shows the normal one.
enum class ControlState { Normal, Highlighted, Disabled };

// (the button, the control event). The button is alive for the whole call, also when the handler
// removes it from the screen.
using ControlHandler = std::function<void(ControlButton* sender, int controlEvent)>;

class ControlButton : public Node {
public:
    // An empty button: no title, no background, size 0 until one of them or a preferred size is set.
    [[nodiscard]] static std::shared_ptr<ControlButton> create();
    // `title` may be null; `background` (any node: a sprite, a nine-slice) is the normal one.
    [[nodiscard]] static std::shared_ptr<ControlButton> create(const std::shared_ptr<Label>& title,
                                                               const NodePtr& background);
    // A title label made from text, font and size, over `background` (may be null).
    [[nodiscard]] static std::shared_ptr<ControlButton> create(std::string_view title, std::string fontName,
                                                               float fontSize, const NodePtr& background = nullptr);
    ControlButton();

    // A disabled button asks for no touch (a touch on it goes to what lies below); disabling it
    // while it is pressed ends that press with a Cancel event.
    void setEnabled(bool on);
    bool isEnabled() const { return enabled_; }
    // True while a press is on the button; with zoom on, the button is drawn larger meanwhile.
    void setHighlighted(bool on);
    bool isHighlighted() const { return highlighted_; }
    // True from touch down until the press ends, wherever the finger has moved.
    bool isPushed() const { return pushed_; }
    ControlState getState() const;

    // Handlers ---------------------------------------------------------------------------
    // `events` is a mask of ControlEvent flags; handlers run in the order added.
    void addHandler(int events, ControlHandler handler);
    // Removes the given events from every handler (a handler left with none goes).
    void removeHandlers(int events);
    // Calls the handlers of each event in `events`, lowest flag first.
    void sendEvents(int events);

    // Title and background -------------------------------------------------------------------
    void setTitle(std::string_view text);
    std::string getTitle() const;
    void setTitleLabel(const std::shared_ptr<Label>& label);
    const std::shared_ptr<Label>& getTitleLabel() const { return title_; }
    void setBackground(const NodePtr& background, ControlState state = ControlState::Normal);
    NodePtr getBackground(ControlState state = ControlState::Normal) const;

    // Size -------------------------------------------------------------------------------
    // The size of the button (its touch area); 0 x 0 (the default) sizes it to its normal
    // background, or else to its title plus the margins. Backgrounds keep their own size.
    void setPreferredSize(Size size);
    Size getPreferredSize() const { return preferredSize_; }
    void setMargins(float horizontal, float vertical);

    // Press look -------------------------------------------------------------------------
    // On by default: pressed, the button scales up by the zoom ratio (1.1 by default).
    void setZoomOnTouchDown(bool on);
    bool getZoomOnTouchDown() const { return zoomOnTouchDown_; }
    void setZoomRatio(float ratio) { zoomRatio_ = ratio; }

    // Whether the touch lies on the button's rectangle.
    bool isTouchInside(const Touch& touch) const;

    void onEnter() override;
    void cleanup() override;

private:
    struct HandlerEntry {
        int events;
        ControlHandler handler;
    };
    bool touchBegan(Touch& touch);
    void touchMoved(Touch& touch);
    void touchEnded(Touch& touch);
    void touchCancelled();
    void needsLayout();
    void showStateBackground();

    std::shared_ptr<EventListenerTouchOneByOne> listener_;
    bool listening_ = false;
    std::vector<HandlerEntry> handlers_;
    std::shared_ptr<Label> title_;
    NodePtr backgrounds_[3];
    Size preferredSize_;
    float marginH_ = 24.f;
    float marginV_ = 12.f;
    bool enabled_ = true;
    bool highlighted_ = false;
    bool pushed_ = false;
    bool zoomOnTouchDown_ = true;
    float zoomRatio_ = 1.1f;
    bool zoomed_ = false;
    float restScaleX_ = 1.f;
    float restScaleY_ = 1.f;
};

} // namespace engine
