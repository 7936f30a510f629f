// Easing curves and ActionEase.
#include "engine/Easing.hpp"

#include "engine/Log.hpp"

#include <cmath>
#include <numbers>

namespace engine {

namespace easing {

namespace {
constexpr float kHalfPi = std::numbers::pi_v<float> * 0.5f;

float validRate(float rate) { return rate > 0.f ? rate : 1.f; }
} // namespace

float easeIn(float t, float rate) { return std::pow(t, validRate(rate)); }

float easeOut(float t, float rate) { return std::pow(t, 1.f / validRate(rate)); }

float easeInOut(float t, float rate)
{
    rate = validRate(rate);
    t *= 2.f;
    if (t < 1.f)
        return 0.5f * std::pow(t, rate);
    return 1.f - 0.5f * std::pow(2.f - t, rate);
}

float sineIn(float t) { return 1.f - std::cos(t * kHalfPi); }

float sineOut(float t) { return std::sin(t * kHalfPi); }

float backOut(float t)
{
    constexpr float overshoot = 1.70158f;
    t -= 1.f;
    return t * t * ((overshoot + 1.f) * t + overshoot) + 1.f;
}

float elasticOut(float t, float period)
{
    // The wobble dies away as 2^-10t, still half a thousandth off at t = 1: the ends are set outright.
    if (t <= 0.f || t >= 1.f)
        return t <= 0.f ? 0.f : 1.f;
    if (period <= 0.f)
        period = 0.3f;
    const float shift = period / 4.f;
    return std::pow(2.f, -10.f * t) * std::sin((t - shift) * 2.f * std::numbers::pi_v<float> / period) + 1.f;
}

float bounceOut(float t)
{
    constexpr float k = 7.5625f;
    if (t < 1.f / 2.75f)
        return k * t * t;
    if (t < 2.f / 2.75f) {
        t -= 1.5f / 2.75f;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return k * t * t + 0.984375f;
}

} // namespace easing

// ActionEase ---------------------------------------------------------------------------------

ActionEasePtr ActionEase::create(const ActionIntervalPtr& action, Curve curve, float parameter)
{
    if (!action || !curve) {
        logError("engine: an ease needs an action and a curve");
        return nullptr;
    }
    return std::make_shared<ActionEase>(action, curve, parameter, false);
}

ActionEase::ActionEase(ActionIntervalPtr inner, Curve curve, float parameter, bool mirrored)
    : ActionInterval(inner->getDuration()), inner_(std::move(inner)), curve_(curve), parameter_(parameter),
      mirrored_(mirrored)
{
}

ActionPtr ActionEase::clone() const
{
    auto inner = std::dynamic_pointer_cast<ActionInterval>(inner_->clone());
    return std::make_shared<ActionEase>(std::move(inner), curve_, parameter_, mirrored_);
}

ActionIntervalPtr ActionEase::reverse() const
{
    ActionIntervalPtr back = inner_->reverse();
    if (!back)
        return nullptr;
    return std::make_shared<ActionEase>(std::move(back), curve_, parameter_, !mirrored_);
}

void ActionEase::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop()
{
    inner_->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t)
{
    // Mirrored, the curve runs backwards in time: what eased in now eases out.
    inner_->update(mirrored_ ? 1.f - curve_(1.f - t, parameter_) : curve_(t, parameter_));
}

// The named eases ----------------------------------------------------------------------------

ActionEasePtr EaseIn::create(const ActionIntervalPtr& action, float rate)
{
    return ActionEase::create(action, easing::easeIn, rate);
}

ActionEasePtr EaseOut::create(const ActionIntervalPtr& action, float rate)
{
    return ActionEase::create(action, easing::easeOut, rate);
}

ActionEasePtr EaseInOut::create(const ActionIntervalPtr& action, float rate)
{
    return ActionEase::create(action, easing::easeInOut, rate);
}

ActionEasePtr EaseSineIn::create(const ActionIntervalPtr& action)
{
    return ActionEase::create(action, [](float t, float) { return easing::sineIn(t); }, 0.f);
}

ActionEasePtr EaseSineOut::create(const ActionIntervalPtr& action)
{
    return ActionEase::create(action, [](float t, float) { return easing::sineOut(t); }, 0.f);
}

ActionEasePtr EaseBackOut::create(const ActionIntervalPtr& action)
{
    return ActionEase::create(action, [](float t, float) { return easing::backOut(t); }, 0.f);
}

ActionEasePtr EaseElasticOut::create(const ActionIntervalPtr& action, float period)
{
    return ActionEase::create(action, easing::elasticOut, period);
}

ActionEasePtr EaseBounceOut::create(const ActionIntervalPtr& action)
{
    return ActionEase::create(action, [](float t, float) { return easing::bounceOut(t); }, 0.f);
}

} // namespace engine
