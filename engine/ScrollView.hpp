// A scrolling window onto a larger container: offsets with bounds, dragging, bounce and clipping.
#pragma once
#include "engine/Events.hpp"
#include "engine/Node.hpp"

#include <functional>
#include <memory>

namespace engine {

enum class ScrollDirection { Horizontal, Vertical, Both };

// The view's own content size is the window (the view size); the container is a child whose
// position is the content offset. Offsets run from the minimum (the container's far end in view)
// to (0, 0) (its bottom-left corner at the view's); a container smaller than the view rests at the
// minimum, so a vertical list starts at its top.
class ScrollView : public Node {
public:
    [[nodiscard]] static std::shared_ptr<ScrollView> create(Size viewSize, NodePtr container = nullptr);
    ScrollView();
    ~ScrollView() override;

    void setViewSize(Size size);
    Size getViewSize() const { return getContentSize(); }
    // The container starts empty, as large as the view.
    void setContainer(const NodePtr& container);
    const NodePtr& getContainer() const { return container_; }
    // The container's size, which sets the offset bounds.
    void setContainerSize(Size size);
    Size getContainerSize() const;

    void setDirection(ScrollDirection d) { direction_ = d; }
    ScrollDirection getDirection() const { return direction_; }

    // Offsets are clamped to the bounds; the scroll handler hears every change.
    void setContentOffset(Vec2 offset);
    Vec2 getContentOffset() const;
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const;

    // Bouncing lets a drag pull past the ends; the container springs back once the finger lifts.
    void setBounceable(bool on) { bounceable_ = on; }
    bool isBounceable() const { return bounceable_; }
    // Children are shown only inside the view.
    void setClippingToBounds(bool on) { clipping_ = on; }
    bool isClippingToBounds() const { return clipping_; }
    // A touch that begins inside the view goes to nothing under it (off by default: a view laid
    // over nothing touchable need not take it).
    void setSwallowTouches(bool on);
    bool isSwallowingTouches() const { return swallow_; }
    void setTouchEnabled(bool on);
    bool isTouchEnabled() const { return touchEnabled_; }
    bool isDragging() const { return dragging_; }
    // Whether the touch now held has moved far enough to be a drag rather than a tap.
    bool isTouchMoved() const { return touchMoved_; }

    // Called after every change of the content offset, by code, drag, bounce or glide.
    void setScrollHandler(std::function<void(ScrollView&)> fn) { scrollHandler_ = std::move(fn); }

    // The view's window in world space.
    Rect getViewRectInWorld() const;

    void visit(Renderer& renderer, const DrawState& parent) override;
    void onEnter() override;
    void cleanup() override;

protected:
    // For TableView: a tap (touch ended without moving) at this world point.
    virtual void onTap(Vec2) {}
    // After the offset changed (before the handler runs).
    virtual void onScrolled() {}
    void moveContainerTo(Vec2 offset, bool clamp);

private:
    bool touchBegan(Touch& t);
    void touchMoved(Touch& t);
    void touchEnded(Touch& t);
    void settle(float dt);
    Vec2 clamped(Vec2 offset) const;
    Vec2 allowedAxes(Vec2 v) const;

    NodePtr container_;
    ScrollDirection direction_ = ScrollDirection::Vertical;
    bool bounceable_ = true;
    bool clipping_ = true;
    bool touchEnabled_ = true;
    bool swallow_ = false;
    bool dragging_ = false;
    bool touchMoved_ = false;
    int touchId_ = -1;
    Vec2 glide_;           // points per second after a release
    Vec2 lastMove_;        // the last drag's delta, for the glide
    std::shared_ptr<EventListenerTouchOneByOne> listener_;
    std::function<void(ScrollView&)> scrollHandler_;
};

} // namespace engine
