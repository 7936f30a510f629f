// Scroll view: offset bounds, finger dragging, spring-back and glide, clipping to the window.
#include "engine/ScrollView.hpp"

#include "engine/Director.hpp"
#include "engine/Renderer.hpp"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
constexpr const char* kSettleKey = "engine.scroll.settle";
// A finger that moved less than this is still a tap.
constexpr float kTapSlop = 8.f;
// Past an end a drag moves the container half as far as the finger.
constexpr float kOverPull = 0.5f;
} // namespace

std::shared_ptr<ScrollView> ScrollView::create(Size viewSize, NodePtr container)
{
    auto v = std::make_shared<ScrollView>();
    v->setContentSize(viewSize);
    v->setContainer(container ? container : Node::create());
    if (!container)
        v->container_->setContentSize(viewSize);
    return v;
}

ScrollView::ScrollView() = default;

ScrollView::~ScrollView() = default;

void ScrollView::setViewSize(Size size)
{
    setContentSize(size);
    moveContainerTo(getContentOffset(), true);
}

void ScrollView::setContainer(const NodePtr& container)
{
    if (!container || container == container_)
        return;
    if (container_)
        container_->removeFromParent();
    container_ = container;
    container_->setAnchorPoint({0.f, 0.f});
    addChild(container_);
}

void ScrollView::setContainerSize(Size size)
{
    if (!container_)
        return;
    container_->setContentSize(size);
    moveContainerTo(getContentOffset(), true);
}

Size ScrollView::getContainerSize() const { return container_ ? container_->getContentSize() : Size(); }

Vec2 ScrollView::getContentOffset() const { return container_ ? container_->getPosition() : Vec2(); }

Vec2 ScrollView::maxContainerOffset() const { return {0.f, 0.f}; }

Vec2 ScrollView::minContainerOffset() const
{
    const Size view = getViewSize();
    const Size c = getContainerSize();
    const float sx = container_ ? container_->getScaleX() : 1.f, sy = container_ ? container_->getScaleY() : 1.f;
    return {view.width - c.width * sx, view.height - c.height * sy};
}

Vec2 ScrollView::clamped(Vec2 o) const
{
    const Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
    // A container smaller than the view has lo above hi: it rests at lo (its top at the view's top).
    return {std::max(lo.x, std::min(o.x, hi.x)), std::max(lo.y, std::min(o.y, hi.y))};
}

Vec2 ScrollView::allowedAxes(Vec2 v) const
{
    switch (direction_) {
    case ScrollDirection::Horizontal: return {v.x, 0.f};
    case ScrollDirection::Vertical: return {0.f, v.y};
    case ScrollDirection::Both: return v;
    }
    return v;
}

void ScrollView::setContentOffset(Vec2 offset)
{
    glide_ = {};
    moveContainerTo(offset, true);
}

void ScrollView::moveContainerTo(Vec2 offset, bool clamp)
{
    if (!container_)
        return;
    const Vec2 target = clamp ? clamped(offset) : offset;
    if (target == container_->getPosition())
        return;
    container_->setPosition(target);
    onScrolled();
    if (scrollHandler_) {
        auto fn = scrollHandler_;
        fn(*this);
    }
}

Rect ScrollView::getViewRectInWorld() const
{
    const Size s = getViewSize();
    return getNodeToWorldTransform().applyToRect(Rect(0, 0, s.width, s.height));
}

void ScrollView::setTouchEnabled(bool on)
{
    touchEnabled_ = on;
    if (!on) {
        dragging_ = touchMoved_ = false;
        touchId_ = -1;
    }
}

void ScrollView::onEnter()
{
    // Leaving the stage for good drops the node's listeners; a view that comes back listens again.
    if (!listener_) {
        listener_ = EventListenerTouchOneByOne::create();
        // Each call holds the view, as a cell's handler may close the screen holding it.
        listener_->onTouchBegan = holdingNode(this, [this](Touch& t) { return touchBegan(t); });
        listener_->onTouchMoved = holdingNode(this, [this](Touch& t) { touchMoved(t); });
        listener_->onTouchEnded = holdingNode(this, [this](Touch& t) { touchEnded(t); });
        listener_->onTouchCancelled = holdingNode(this, [this](Touch& t) {
            touchMoved_ = true; // a cancelled touch is never a tap
            touchEnded(t);
        });
        listener_->setSwallowTouches(swallow_);
        Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener_, this);
    }
    Node::onEnter();
}

void ScrollView::setSwallowTouches(bool on)
{
    swallow_ = on;
    if (listener_)
        listener_->setSwallowTouches(on);
}

void ScrollView::cleanup()
{
    Node::cleanup();
    listener_.reset();
    dragging_ = touchMoved_ = false;
    touchId_ = -1;
}

bool ScrollView::touchBegan(Touch& t)
{
    if (!touchEnabled_ || touchId_ >= 0 || !isVisibleOnStage())
        return false;
    if (!getViewRectInWorld().containsPoint(t.getLocation()))
        return false;
    touchId_ = t.id;
    touchMoved_ = false;
    dragging_ = false;
    glide_ = {};
    lastMove_ = {};
    unschedule(kSettleKey);
    return true;
}

void ScrollView::touchMoved(Touch& t)
{
    if (t.id != touchId_)
        return;
    if (!touchMoved_ && t.getLocation().distance(t.getStartLocation()) > kTapSlop) {
        touchMoved_ = true;
        dragging_ = true;
    }
    if (!dragging_)
        return;
    // The finger moves in world space; the container moves in the view's.
    const Transform toNode = getWorldToNodeTransform();
    const Vec2 a = toNode.apply(t.getPreviousLocation()), b = toNode.apply(t.getLocation());
    const Vec2 delta = allowedAxes(b - a);
    lastMove_ = delta;
    const Vec2 now = getContentOffset();
    Vec2 next = now + delta;
    if (!bounceable_) {
        moveContainerTo(next, true);
        return;
    }
    const Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
    if (next.x < lo.x || next.x > hi.x)
        next.x = now.x + delta.x * kOverPull;
    if (next.y < lo.y || next.y > hi.y)
        next.y = now.y + delta.y * kOverPull;
    moveContainerTo(next, false);
}

void ScrollView::touchEnded(Touch& t)
{
    if (t.id != touchId_)
        return;
    const bool tap = !touchMoved_;
    touchId_ = -1;
    dragging_ = false;
    touchMoved_ = false;
    // The glide starts at the speed of the last move, taken as one frame's worth.
    glide_ = tap ? Vec2() : lastMove_ / std::max(Director::getInstance().getAnimationInterval(), 1e-3f);
    if (tap)
        onTap(t.getLocation());
    if (glide_.length() > 1.f || clamped(getContentOffset()) != getContentOffset())
        // The scroll handler may close the view while it settles.
        schedule(holdingNode(this, [this](float dt) { settle(dt); }), kSettleKey, 0.f);
}

void ScrollView::settle(float dt)
{
    const Vec2 offset = getContentOffset();
    const Vec2 inside = clamped(offset);
    if (inside != offset) {
        // Spring back past an end: most of the way in a fifth of a second.
        glide_ = {};
        const float k = 1.f - std::exp(-dt * 12.f);
        Vec2 next = offset + (inside - offset) * k;
        if (next.distance(inside) < 0.5f)
            next = inside;
        moveContainerTo(next, false);
    } else if (glide_.length() > 10.f) {
        moveContainerTo(offset + allowedAxes(glide_) * dt, true);
        glide_ = glide_ * std::pow(0.04f, dt);
        // Gliding into an end stops there.
        if (getContentOffset() == offset)
            glide_ = {};
    } else {
        glide_ = {};
    }
    if (glide_ == Vec2() && clamped(getContentOffset()) == getContentOffset())
        unschedule(kSettleKey);
}

void ScrollView::visit(Renderer& renderer, const DrawState& parent)
{
    if (!isVisible())
        return;
    if (!clipping_) {
        Node::visit(renderer, parent);
        return;
    }
    const Size s = getViewSize();
    const Transform& world = drawState(parent).world;
    renderer.pushClip(world.applyToRect(Rect(0, 0, s.width, s.height)));
    Node::visit(renderer, parent);
    renderer.popClip();
}

} // namespace engine
