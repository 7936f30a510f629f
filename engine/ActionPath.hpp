// Timed moves along curves: cubic Bézier, spiral into a point, jumps.
#pragma once
#include "engine/ActionInterval.hpp"

namespace engine {

// A cubic curve from the node's start: two control points and the end.
struct BezierConfig {
    Vec2 controlPoint1;
    Vec2 controlPoint2;
    Vec2 endPosition;
};

// The points are offsets from where the node starts. Moves made meanwhile by others add to it.
class BezierBy : public ActionInterval {
public:
    [[nodiscard]] static std::shared_ptr<BezierBy> create(float duration, const BezierConfig& config);
    BezierBy(float duration, const BezierConfig& config) : ActionInterval(duration), config_(config) {}
    [[nodiscard]] ActionPtr clone() const override;
    [[nodiscard]] ActionIntervalPtr reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    BezierConfig config_;
    RelativeMove path_;
};

// The points are in the parent's space; the move ends exactly on the end point.
class BezierTo : public ActionInterval {
public:
    [[nodiscard]] static std::shared_ptr<BezierTo> create(float duration, const BezierConfig& config);
    BezierTo(float duration, const BezierConfig& config) : ActionInterval(duration), config_(config) {}
    [[nodiscard]] ActionPtr clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    BezierConfig config_;
    Vec2 start_;
};

// Circles into a point: the node turns `degrees` (clockwise when positive) around the point while
// its distance to it shrinks evenly to nothing, and ends exactly on the point. The node's own
// rotation and scale are left alone; run a RotateBy or ScaleTo beside it in a Spawn for those.
class SpiralTo : public ActionInterval {
public:
    [[nodiscard]] static std::shared_ptr<SpiralTo> create(float duration, Vec2 position, float degrees);
    SpiralTo(float duration, Vec2 position, float degrees) : ActionInterval(duration), end_(position), turn_(degrees) {}
    [[nodiscard]] ActionPtr clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Vec2 end_;
    float turn_;
    float radius_ = 0.f;
    float startAngle_ = 0.f; // radians, counter-clockwise from +x
};

// `jumps` hops of `height` over the move by `delta`. Moves made meanwhile by others add to it.
class JumpBy : public ActionInterval {
public:
    [[nodiscard]] static std::shared_ptr<JumpBy> create(float duration, Vec2 delta, float height, unsigned jumps);
    JumpBy(float duration, Vec2 delta, float height, unsigned jumps)
        : ActionInterval(duration), delta_(delta), height_(height), jumps_(jumps) {}
    [[nodiscard]] ActionPtr clone() const override;
    [[nodiscard]] ActionIntervalPtr reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Vec2 delta_;
    float height_;
    unsigned jumps_;
    RelativeMove path_;
};

// Hops to a position in the parent's space, landing exactly on it.
class JumpTo : public ActionInterval {
public:
    [[nodiscard]] static std::shared_ptr<JumpTo> create(float duration, Vec2 position, float height, unsigned jumps);
    JumpTo(float duration, Vec2 position, float height, unsigned jumps)
        : ActionInterval(duration), end_(position), height_(height), jumps_(jumps) {}
    [[nodiscard]] ActionPtr clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Vec2 end_;
    float height_;
    unsigned jumps_;
    Vec2 start_;
};

} // namespace engine
