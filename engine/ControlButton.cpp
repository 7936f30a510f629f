// ControlButton: turns one claimed touch into the game's control events.
#include "engine/ControlButton.hpp"

#include "engine/Director.hpp"
#include "engine/Label.hpp"

namespace engine {

// Turns a claimed touch into control events for the registered handlers, and shows the button's
// state through child backgrounds and an optional zoom. A touch that begins inside sets pushed_;
// later moves compare the touch with highlighted_ to choose the drag event, and an end or cancel
// closes the press. Highlight changes go through setHighlighted, which applies the zoom and picks
// the visible background. Changes of title, background, size or margins end in needsLayout, which
// sizes the button and centres its parts.
std::shared_ptr<ControlButton> ControlButton::create() { return std::make_shared<ControlButton>(); }

std::shared_ptr<ControlButton> ControlButton::create(const std::shared_ptr<Label>& title, const NodePtr& background)
{
    auto b = create();
    if (background)
        b->setBackground(background);
    if (title)
        b->setTitleLabel(title);
    return b;
}

std::shared_ptr<ControlButton> ControlButton::create(std::string_view title, std::string fontName, float fontSize,
                                                     const NodePtr& background)
{
    return create(Label::create(title, std::move(fontName), fontSize), background);
}

ControlButton::ControlButton()
{
    setAnchorPoint({0.5f, 0.5f});
    // It draws nothing of its own: its state shows through its backgrounds and title.
    setDrawTracked(true);
    listener_ = EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(true);
    // The dispatcher drops the listener when this node goes, so `this` is alive whenever it is
    // called; each call holds the button, as a handler may close the screen that holds it.
    listener_->onTouchBegan = holdingNode(this, [this](Touch& t) { return touchBegan(t); });
    listener_->onTouchMoved = holdingNode(this, [this](Touch& t) { touchMoved(t); });
    listener_->onTouchEnded = holdingNode(this, [this](Touch& t) { touchEnded(t); });
    listener_->onTouchCancelled = holdingNode(this, [this](Touch&) { touchCancelled(); });
}

void ControlButton::onEnter()
{
    Node::onEnter();
    // Registered here rather than at creation: a button cleaned up and put on a screen again
    // must still answer.
    if (!listening_) {
        Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener_, this);
        // Stays set when the button merely leaves the stage, so entering again without a cleanup
        // does not add the listener twice.
        listening_ = true;
    }
}

void ControlButton::cleanup()
{
    Node::cleanup(); // drops the listener
    listening_ = false;
    pushed_ = false;
    // Also puts the scale back, so a button cleaned up in mid-press does not return enlarged.
    setHighlighted(false);
}

// States -----------------------------------------------------------------------------------------

void ControlButton::setEnabled(bool on)
{
    enabled_ = on;
    listener_->setEnabled(on);
    if (!on) {
        // A press cut short must still end for the handlers (a hold-to-repeat stops on it).
        if (pushed_) {
            // Cleared before the event goes out: a handler that disables the button again then
            // finds no press to cancel, and Cancel is sent once.
            pushed_ = false;
            setHighlighted(false);
            sendEvents(ControlEvent::Cancel);
        }
        // Covers a highlight set from code, without a press behind it.
        setHighlighted(false);
    }
    showStateBackground();
}

void ControlButton::setHighlighted(bool on)
{
    highlighted_ = on;
    if (on && zoomOnTouchDown_ && !zoomed_) {
        // The scale at rest is read at the moment of the press. Without the zoomed_ check, a
        // second highlight would take the enlarged scale for the resting one: at a ratio of 1.1,
        // scale 2 would grow to 2.2 and then 2.42, and never come back to 2. A scale set by others
        // during the zoom is overwritten when it ends.
        restScaleX_ = getScaleX();
        restScaleY_ = getScaleY();
        setScale(restScaleX_ * zoomRatio_, restScaleY_ * zoomRatio_);
        zoomed_ = true;
    } else if (!on && zoomed_) {
        setScale(restScaleX_, restScaleY_);
        zoomed_ = false;
    }
    showStateBackground();
}

ControlState ControlButton::getState() const
{
    // Disabled wins over a highlight that is still set.
    if (!enabled_)
        return ControlState::Disabled;
    return highlighted_ ? ControlState::Highlighted : ControlState::Normal;
}

void ControlButton::setZoomOnTouchDown(bool on)
{
    // Switching the zoom off during a press takes effect at once, not at the release.
    if (!on && zoomed_) {
        setScale(restScaleX_, restScaleY_);
        zoomed_ = false;
    }
    zoomOnTouchDown_ = on;
}

// Handlers ---------------------------------------------------------------------------------------

void ControlButton::addHandler(int events, ControlHandler handler)
{
    // Bits outside All are dropped, and an empty handler or a mask with nothing left is not
    // stored, so sendEvents can call each entry without checking it.
    if ((events & ControlEvent::All) != 0 && handler)
        handlers_.push_back({events & ControlEvent::All, std::move(handler)});
}

void ControlButton::removeHandlers(int events)
{
    // Only the given bits go: an entry for TouchDown and Cancel that loses Cancel still answers
    // TouchDown. It is erased once no bit is left.
    for (auto& h : handlers_)
        h.events &= ~events;
    std::erase_if(handlers_, [](const HandlerEntry& h) { return h.events == 0; });
}

void ControlButton::sendEvents(int events)
{
    // A handler may close the screen that holds this button.
    auto keep = weak_from_this().lock();
    // Goes through the mask one bit at a time, from TouchDown up, so a handler registered for
    // several events is told a single one per call.
    for (int bit = ControlEvent::TouchDown; bit <= ControlEvent::Cancel; bit <<= 1) {
        if (!(events & bit))
            continue;
        // Handlers may add or remove handlers while they run, which would upset a loop over the
        // member itself. With the copy, such a change counts from the next event on, and one
        // removed meanwhile may still be called for this one.
        auto handlers = handlers_;
        for (auto& h : handlers)
            if (h.events & bit)
                h.handler(this, bit);
    }
}

// Touch ------------------------------------------------------------------------------------------

bool ControlButton::isTouchInside(const Touch& touch) const { return touch.isInside(*this); }

bool ControlButton::touchBegan(Touch& touch)
{
    // Refusing leaves the touch unclaimed, free for whatever lies beneath.
    if (!enabled_ || !isRunning() || !isVisibleOnStage() || !isTouchInside(touch))
        return false;
    pushed_ = true;
    setHighlighted(true);
    sendEvents(ControlEvent::TouchDown);
    return true;
}

void ControlButton::touchMoved(Touch& touch)
{
    // The press may have been ended by setEnabled or cleanup while its touch goes on; such a move
    // sends no event.
    if (!enabled_ || !pushed_) {
        if (highlighted_)
            setHighlighted(false);
        return;
    }
    // highlighted_ remembers whether the touch was inside at the last move. A finger going out,
    // further out and back in sends DragExit, DragOutside and DragEnter.
    const bool inside = isTouchInside(touch);
    if (inside && !highlighted_) {
        setHighlighted(true);
        sendEvents(ControlEvent::DragEnter);
    } else if (inside) {
        sendEvents(ControlEvent::DragInside);
    } else if (highlighted_) {
        setHighlighted(false);
        sendEvents(ControlEvent::DragExit);
    } else {
        sendEvents(ControlEvent::DragOutside);
    }
}

void ControlButton::touchEnded(Touch& touch)
{
    if (!pushed_)
        return;
    // Cleared first, so a handler that disables the button on release does not set off a Cancel as
    // well.
    pushed_ = false;
    // Judged before the zoom goes back, against the rectangle the player saw.
    const bool inside = isTouchInside(touch);
    setHighlighted(false);
    sendEvents(inside ? ControlEvent::TouchUpInside : ControlEvent::TouchUpOutside);
}

void ControlButton::touchCancelled()
{
    if (!pushed_)
        return;
    pushed_ = false;
    setHighlighted(false);
    sendEvents(ControlEvent::Cancel);
}

// Title, background and size ---------------------------------------------------------------------

void ControlButton::setTitle(std::string_view text)
{
    if (title_)
        title_->setString(text);
    else
        setTitleLabel(Label::create(text));
    // The new text may have another size, and the button takes its size from the title when it has
    // neither a preferred size nor a normal background.
    needsLayout();
}

std::string ControlButton::getTitle() const { return title_ ? title_->getString() : std::string(); }

void ControlButton::setTitleLabel(const std::shared_ptr<Label>& label)
{
    if (title_ == label)
        return;
    if (title_)
        removeChild(title_);
    title_ = label;
    if (title_) {
        // Taken from any former parent without cleanup, as the label is moving, not going away. At
        // z 1 it stands above the backgrounds at 0.
        title_->removeFromParentAndCleanup(false);
        addChild(title_, 1);
    }
    needsLayout();
}

void ControlButton::setBackground(const NodePtr& background, ControlState state)
{
    auto& slot = backgrounds_[static_cast<int>(state)];
    if (slot == background)
        return;
    if (slot)
        removeChild(slot);
    slot = background;
    if (slot) {
        slot->removeFromParentAndCleanup(false);
        addChild(slot, 0);
    }
    needsLayout();
}

NodePtr ControlButton::getBackground(ControlState state) const { return backgrounds_[static_cast<int>(state)]; }

void ControlButton::setPreferredSize(Size size)
{
    preferredSize_ = size;
    needsLayout();
}

void ControlButton::setMargins(float horizontal, float vertical)
{
    marginH_ = horizontal;
    marginV_ = vertical;
    needsLayout();
}

void ControlButton::needsLayout()
{
    Size size = preferredSize_;
    // One positive side is enough for the preferred size to count. Otherwise the normal background
    // decides, then the title with its margins on both sides: an 80 x 20 title with margins 10 and
    // 5 gives 100 x 30.
    if (size.width <= 0.f && size.height <= 0.f) {
        if (const auto& bg = backgrounds_[static_cast<int>(ControlState::Normal)]) {
            size = bg->getBoundingBox().size;
        } else if (title_) {
            const Size t = title_->getContentSize();
            size = {t.width + 2.f * marginH_, t.height + 2.f * marginV_};
        } else {
            size = {};
        }
    }
    setContentSize(size);
    const Vec2 centre{size.width * 0.5f, size.height * 0.5f};
    for (auto& bg : backgrounds_) {
        if (bg) {
            bg->setAnchorPoint({0.5f, 0.5f});
            bg->setPosition(centre);
        }
    }
    if (title_) {
        title_->setAnchorPoint({0.5f, 0.5f});
        title_->setPosition(centre);
    }
    // A background just added may belong to a state other than the current one and has to be
    // hidden.
    showStateBackground();
}

void ControlButton::showStateBackground()
{
    const NodePtr& normal = backgrounds_[static_cast<int>(ControlState::Normal)];
    const NodePtr& own = backgrounds_[static_cast<int>(getState())];
    // A state without a background of its own borrows the normal one. If that is missing too,
    // shown is null and the backgrounds of other states are all hidden.
    const NodePtr& shown = own ? own : normal;
    for (auto& bg : backgrounds_)
        if (bg)
            bg->setVisible(bg == shown);
}

} // namespace engine
