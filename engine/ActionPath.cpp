// Curved moves: Bézier, spiral and jumps.
#include "engine/ActionPath.hpp"

#include "engine/Node.hpp"

#include <cmath>
#include <numbers>

namespace engine {

namespace {

// The cubic curve p0 p1 p2 p3 at t; exactly p3 at t = 1.
Vec2 bezierAt(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, float t)
{
    // The four weights add up to 1 for any t: at t = 0.5 they are 1/8, 3/8, 3/8 and 1/8. At t = 1,
    // u is exactly 0, which removes the first three terms.
    const float u = 1.f - t;
    return p0 * (u * u * u) + p1 * (3.f * u * u * t) + p2 * (3.f * u * t * t) + p3 * (t * t * t);
}

// Height above the straight line of `jumps` even hops at progress t.
float hopHeight(float height, unsigned jumps, float t)
{
    // The fraction of the current hop already done. With 2 jumps, t = 0.25 gives phase 0.5, the
    // top of the first hop. At t = 1 the product is a whole number, so phase is 0 and the move
    // ends on the line; 0 jumps keeps it there throughout.
    const float phase = std::fmod(t * static_cast<float>(jumps), 1.f);
    // The parabola phase * (1 - phase) peaks at 1/4, so the factor 4 makes the peak exactly
    // `height`.
    return height * 4.f * phase * (1.f - phase);
}

} // namespace

// BezierBy / BezierTo ------------------------------------------------------------------------

std::shared_ptr<BezierBy> BezierBy::create(float duration, const BezierConfig& config)
{
    return std::make_shared<BezierBy>(duration, config);
}

ActionPtr BezierBy::clone() const { return create(duration_, config_); }

ActionIntervalPtr BezierBy::reverse() const
{
    // The same curve walked from its end: offsets taken from the end point.
    const Vec2 end = config_.endPosition;
    // The control points swap places because the curve is walked backwards. Points (1,2), (3,2)
    // and end (4,0) become (-1,2), (-3,2) and (-4,0).
    return create(duration_, {config_.controlPoint2 - end, config_.controlPoint1 - end, -end});
}

void BezierBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    path_.start(target->getPosition());
}

void BezierBy::update(float t)
{
    // The curve starts at the zero vector, so the result is an offset from the start, not a
    // position.
    if (target_)
        path_.place(*target_, bezierAt({}, config_.controlPoint1, config_.controlPoint2, config_.endPosition, t));
}

std::shared_ptr<BezierTo> BezierTo::create(float duration, const BezierConfig& config)
{
    return std::make_shared<BezierTo>(duration, config);
}

ActionPtr BezierTo::clone() const { return create(duration_, config_); }

void BezierTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // Read when the action starts, not when it is created, so the curve begins wherever the node
    // is by then.
    start_ = target->getPosition();
}

void BezierTo::update(float t)
{
    if (target_)
        target_->setPosition(bezierAt(start_, config_.controlPoint1, config_.controlPoint2, config_.endPosition, t));
}

// SpiralTo -----------------------------------------------------------------------------------

std::shared_ptr<SpiralTo> SpiralTo::create(float duration, Vec2 position, float degrees)
{
    return std::make_shared<SpiralTo>(duration, position, degrees);
}

ActionPtr SpiralTo::clone() const { return create(duration_, end_, turn_); }

void SpiralTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    const Vec2 offset = target->getPosition() - end_;
    // A node already on the end point gets radius 0 and stays there, whatever the angle.
    radius_ = offset.length();
    startAngle_ = std::atan2(offset.y, offset.x);
}

void SpiralTo::update(float t)
{
    if (!target_)
        return;
    // Clockwise on a y-up plane is a falling angle.
    const float angle = startAngle_ - turn_ * std::numbers::pi_v<float> / 180.f * t;
    const float radius = radius_ * (1.f - t);
    // With a turn of 90 degrees from 10 units right of the end point, t = 0.5 gives -45 degrees at
    // radius 5, about (3.5, -3.5) from it.
    target_->setPosition(end_ + Vec2(std::cos(angle), std::sin(angle)) * radius);
}

// JumpBy / JumpTo ----------------------------------------------------------------------------

std::shared_ptr<JumpBy> JumpBy::create(float duration, Vec2 delta, float height, unsigned jumps)
{
    return std::make_shared<JumpBy>(duration, delta, height, jumps);
}

ActionPtr JumpBy::clone() const { return create(duration_, delta_, height_, jumps_); }

// Only the travel is negated: the height keeps its sign, so the hops still rise on the way back.
ActionIntervalPtr JumpBy::reverse() const { return create(duration_, -delta_, height_, jumps_); }

void JumpBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    path_.start(target->getPosition());
}

void JumpBy::update(float t)
{
    if (target_)
        path_.place(*target_, delta_ * t + Vec2(0.f, hopHeight(height_, jumps_, t)));
}

std::shared_ptr<JumpTo> JumpTo::create(float duration, Vec2 position, float height, unsigned jumps)
{
    return std::make_shared<JumpTo>(duration, position, height, jumps);
}

ActionPtr JumpTo::clone() const { return create(duration_, end_, height_, jumps_); }

void JumpTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void JumpTo::update(float t)
{
    if (!target_)
        return;
    // At t = 1 std::lerp returns the end value exactly and the hop adds 0, so the landing has no
    // rounding error.
    const float y = std::lerp(start_.y, end_.y, t) + hopHeight(height_, jumps_, t);
    target_->setPosition(std::lerp(start_.x, end_.x, t), y);
}

} // namespace engine
