// The interval base and the single-property timed actions.
#include "engine/ActionInterval.hpp"

#include "engine/Log.hpp"
#include "engine/Node.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Timed actions turn elapsed seconds into a progress t and write the node property that belongs to
// it. step adds dt to elapsed_, advance maps the time to t, and update does the writing; seek
// joins the same path with a time set from outside. startWithTarget has to come first, since
// update works from the start values it records. clone and reverse build fresh actions from the
// settings alone, without the progress. Colour and opacity values are rounded and clamped to
// 0..255, because an easing may push t outside 0..1.
uint8_t toChannel(float v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0l, 255l)); }

} // namespace

// The offset is the whole way from the start, not the way since the last call. With start 0 and an
// offset of 30 the node is put at 30; if something pushes it to 35, the start becomes 5, and the
// next offset of 40 puts it at 45.
void RelativeMove::place(Node& target, Vec2 offset)
{
    // Whatever moved the node since our last step moves our path with it.
    start_ += target.getPosition() - previous_;
    // Remembering what was written here lets the next call tell moves made by others from its own.
    previous_ = start_ + offset;
    target.setPosition(previous_);
}

// ActionInterval ------------------------------------------------------------------------------

ActionInterval::ActionInterval(float duration) : duration_(std::isfinite(duration) ? std::max(duration, 0.f) : 0.f) {}

void ActionInterval::startWithTarget(Node* target)
{
    Action::startWithTarget(target);
    // Clearing the time lets the same object be started again after a finished run.
    elapsed_ = 0.0;
}

void ActionInterval::step(float dt)
{
    // The overshoot stays in elapsed_: with duration 1, two steps of 0.75 leave 1.5, although
    // advance is given 1.
    elapsed_ += dt;
    // At the end the action gets exactly its end, not "almost there" from the float sum.
    advance(isDone() ? duration_ : elapsed_);
}

bool ActionInterval::stepDone(float dt)
{
    // step and isDone are both final, so this one virtual call covers the two without further
    // dispatch.
    step(dt);
    return isDone();
}

void ActionInterval::seek(double seconds)
{
    // The time is set, not added, so isDone and getElapsed agree with the sought position, even
    // after a seek backwards.
    elapsed_ = seconds;
    advance(seconds);
}

void ActionInterval::advance(double seconds)
{
    // The zero test guards the division below and sends an action of no duration straight to its
    // end. Otherwise 0.5 seconds of a 2 second action give t 0.25, and a negative time gives t 0.
    if (duration_ <= 0.f || seconds >= duration_)
        update(1.f);
    else
        update(static_cast<float>(std::max(seconds, 0.0) / duration_));
}

ActionIntervalPtr ActionInterval::reverse() const
{
    logError("engine: this action cannot be played backwards");
    return nullptr;
}

// DelayTime ----------------------------------------------------------------------------------

std::shared_ptr<DelayTime> DelayTime::create(float duration) { return std::make_shared<DelayTime>(duration); }

ActionPtr DelayTime::clone() const { return create(duration_); }

ActionIntervalPtr DelayTime::reverse() const { return create(duration_); }

// MoveTo / MoveBy ----------------------------------------------------------------------------

std::shared_ptr<MoveTo> MoveTo::create(float duration, Vec2 position)
{
    return std::make_shared<MoveTo>(duration, position);
}

ActionPtr MoveTo::clone() const { return create(duration_, end_); }

void MoveTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // Read at the start of the run, not at creation, so the path begins wherever earlier actions
    // left the node.
    start_ = target->getPosition();
}

void MoveTo::update(float t)
{
    // Each update writes an absolute position, so moves made by others during the run are
    // overwritten, unlike in MoveBy.
    if (target_)
        target_->setPosition(std::lerp(start_.x, end_.x, t), std::lerp(start_.y, end_.y, t));
}

std::shared_ptr<MoveBy> MoveBy::create(float duration, Vec2 delta) { return std::make_shared<MoveBy>(duration, delta); }

ActionPtr MoveBy::clone() const { return create(duration_, delta_); }

ActionIntervalPtr MoveBy::reverse() const { return create(duration_, -delta_); }

void MoveBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    path_.start(target->getPosition());
}

void MoveBy::update(float t)
{
    // Passes the full offset for t, as place expects; adding only a per-frame share would count
    // the earlier progress twice.
    if (target_)
        path_.place(*target_, delta_ * t);
}

// ScaleTo / ScaleBy --------------------------------------------------------------------------

std::shared_ptr<ScaleTo> ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }

std::shared_ptr<ScaleTo> ScaleTo::create(float duration, float scaleX, float scaleY)
{
    return std::make_shared<ScaleTo>(duration, scaleX, scaleY);
}

ActionPtr ScaleTo::clone() const { return create(duration_, endX_, endY_); }

void ScaleTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t)
{
    if (target_)
        target_->setScale(std::lerp(startX_, endX_, t), std::lerp(startY_, endY_, t));
}

std::shared_ptr<ScaleBy> ScaleBy::create(float duration, float factor) { return create(duration, factor, factor); }

std::shared_ptr<ScaleBy> ScaleBy::create(float duration, float factorX, float factorY)
{
    return std::make_shared<ScaleBy>(duration, factorX, factorY);
}

ActionPtr ScaleBy::clone() const { return create(duration_, factorX_, factorY_); }

ActionIntervalPtr ScaleBy::reverse() const
{
    // One zero axis is enough to refuse, since its reciprocal below would be infinite.
    if (factorX_ == 0.f || factorY_ == 0.f) {
        logError("engine: ScaleBy to zero cannot be played backwards");
        return nullptr;
    }
    return create(duration_, 1.f / factorX_, 1.f / factorY_);
}

void ScaleBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleBy::update(float t)
{
    // Scaling from the recorded start keeps the factor from compounding frame by frame: start 2
    // with factor 3 gives 4 at t 0.5 and 6 at the end.
    if (target_)
        target_->setScale(std::lerp(startX_, startX_ * factorX_, t), std::lerp(startY_, startY_ * factorY_, t));
}

// FadeTo / FadeIn / FadeOut ------------------------------------------------------------------

std::shared_ptr<FadeTo> FadeTo::create(float duration, uint8_t opacity)
{
    return std::make_shared<FadeTo>(duration, opacity);
}

ActionPtr FadeTo::clone() const { return create(duration_, end_); }

void FadeTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    start_ = target->getOpacity();
}

void FadeTo::update(float t)
{
    // Halfway from 255 to 0 is 127.5, which rounds to 128.
    if (target_)
        target_->setOpacity(toChannel(std::lerp(float(start_), float(end_), t)));
}

// The fade starts from the node's current opacity, not from 0, so a node already at 255 shows no
// change.
std::shared_ptr<FadeTo> FadeIn::create(float duration) { return FadeTo::create(duration, 255); }

std::shared_ptr<FadeTo> FadeOut::create(float duration) { return FadeTo::create(duration, 0); }

// TintTo / TintBy ----------------------------------------------------------------------------

std::shared_ptr<TintTo> TintTo::create(float duration, Color3B colour)
{
    return std::make_shared<TintTo>(duration, colour);
}

std::shared_ptr<TintTo> TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b)
{
    return create(duration, Color3B{r, g, b});
}

ActionPtr TintTo::clone() const { return create(duration_, end_); }

void TintTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    start_ = target->getColor();
}

void TintTo::update(float t)
{
    if (!target_)
        return;
    target_->setColor({toChannel(std::lerp(float(start_.r), float(end_.r), t)),
                       toChannel(std::lerp(float(start_.g), float(end_.g), t)),
                       toChannel(std::lerp(float(start_.b), float(end_.b), t))});
}

std::shared_ptr<TintBy> TintBy::create(float duration, int deltaR, int deltaG, int deltaB)
{
    return std::make_shared<TintBy>(duration, deltaR, deltaG, deltaB);
}

ActionPtr TintBy::clone() const { return create(duration_, dr_, dg_, db_); }

ActionIntervalPtr TintBy::reverse() const { return create(duration_, -dr_, -dg_, -db_); }

void TintBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    start_ = target->getColor();
}

void TintBy::update(float t)
{
    if (!target_)
        return;
    // The sum is taken from the recorded start each time and only the result is clamped: 200 with
    // a delta of 100 gives 250 at t 0.5 and 255 at the end.
    target_->setColor({toChannel(start_.r + dr_ * t), toChannel(start_.g + dg_ * t), toChannel(start_.b + db_ * t)});
}

// RotateTo / RotateBy ------------------------------------------------------------------------

std::shared_ptr<RotateTo> RotateTo::create(float duration, float degrees)
{
    return std::make_shared<RotateTo>(duration, degrees);
}

ActionPtr RotateTo::clone() const { return create(duration_, end_); }

void RotateTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
    // From 350 to 10 the difference of -340 becomes 20, so the rotation climbs towards 370 and the
    // last update writes 10.
    turn_ = std::remainder(end_ - start_, 360.f); // the short way: -180..180
}

// The exact comparison with 1 is reliable because advance passes the literal 1.f at the end.
void RotateTo::update(float t)
{
    if (!target_)
        return;
    // The short way can end a whole turn away from the angle asked for; the end sets that angle
    // itself, so code comparing the rotation afterwards sees what it asked for.
    target_->setRotation(t == 1.f ? end_ : start_ + turn_ * t);
}

std::shared_ptr<RotateBy> RotateBy::create(float duration, float degrees)
{
    return std::make_shared<RotateBy>(duration, degrees);
}

ActionPtr RotateBy::clone() const { return create(duration_, turn_); }

ActionIntervalPtr RotateBy::reverse() const { return create(duration_, -turn_); }

void RotateBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}

void RotateBy::update(float t)
{
    // The angle is not reduced to one turn, so 720 really passes through two.
    if (target_)
        target_->setRotation(start_ + turn_ * t);
}

// Blink --------------------------------------------------------------------------------------

std::shared_ptr<Blink> Blink::create(float duration, unsigned times)
{
    return std::make_shared<Blink>(duration, times);
}

ActionPtr Blink::clone() const { return create(duration_, times_); }

// Not a mirrored pattern: the reverse also begins each blink with its hidden half.
ActionIntervalPtr Blink::reverse() const { return create(duration_, times_); }

void Blink::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // Must be read before the first update, which may already hide the node.
    wasVisible_ = target->isVisible();
}

void Blink::stop()
{
    // The restore goes before the base stop, so it does not depend on what that does to target_.
    if (target_)
        target_->setVisible(wasVisible_);
    ActionInterval::stop();
}

void Blink::update(float t)
{
    // Zero blinks would make the slice below infinite; the node's visibility is left as it is.
    if (!target_ || times_ == 0)
        return;
    const float slice = 1.f / static_cast<float>(times_);
    // With 2 blinks the slice is 0.5, so t 0.1 is hidden, 0.3 shown and 0.6 hidden again. At t 1
    // the remainder is 0, which counts as hidden, so the final visibility comes from stop.
    target_->setVisible(std::fmod(t, slice) > slice * 0.5f);
}

} // namespace engine
