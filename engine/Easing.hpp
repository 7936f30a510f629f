// Easing curves, and the action that runs another action's progress through one.
#pragma once
#include "engine/ActionInterval.hpp"

#include <memory>

namespace engine {

// Each curve maps progress t in 0..1 to eased progress, exactly 0 at t = 0 and exactly 1 at
// t = 1, so an eased "To" action ends exactly on its target. Back and elastic overshoot past 1 on
// the way. `rate` above 1 makes in and out curves stronger; a rate of 0 or less is taken as 1.
namespace easing {
[[nodiscard]] float easeIn(float t, float rate);
[[nodiscard]] float easeOut(float t, float rate);
[[nodiscard]] float easeInOut(float t, float rate);
[[nodiscard]] float sineIn(float t);
[[nodiscard]] float sineOut(float t);
[[nodiscard]] float backOut(float t);
// `period` is the length of one wobble as a share of the action (0.3 is the usual).
[[nodiscard]] float elasticOut(float t, float period);
[[nodiscard]] float bounceOut(float t);
} // namespace easing

// Wraps an interval and hands it eased progress; lasts as long as the wrapped action.
class ActionEase : public ActionInterval {
public:
    using Curve = float (*)(float t, float parameter);
    [[nodiscard]] static std::shared_ptr<ActionEase> create(const ActionIntervalPtr& action, Curve curve,
                                                            float parameter);
    ActionEase(ActionIntervalPtr inner, Curve curve, float parameter, bool mirrored);
    [[nodiscard]] ActionPtr clone() const override;
    // The wrapped action reversed under the curve mirrored in time; null when the wrapped action has
    // no reverse.
    [[nodiscard]] ActionIntervalPtr reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    const ActionIntervalPtr& getInnerAction() const { return inner_; }

private:
    ActionIntervalPtr inner_;
    Curve curve_;
    float parameter_;
    bool mirrored_;
};
using ActionEasePtr = std::shared_ptr<ActionEase>;

// The named eases. Each returns null (with a log line) for a null action.
class EaseIn {
public:
    [[nodiscard]] static ActionEasePtr create(const ActionIntervalPtr& action, float rate);
};
class EaseOut {
public:
    [[nodiscard]] static ActionEasePtr create(const ActionIntervalPtr& action, float rate);
};
class EaseInOut {
public:
    [[nodiscard]] static ActionEasePtr create(const ActionIntervalPtr& action, float rate);
};
class EaseSineIn {
public:
    [[nodiscard]] static ActionEasePtr create(const ActionIntervalPtr& action);
};
class EaseSineOut {
public:
    [[nodiscard]] static ActionEasePtr create(const ActionIntervalPtr& action);
};
class EaseBackOut {
public:
    [[nodiscard]] static ActionEasePtr create(const ActionIntervalPtr& action);
};
class EaseElasticOut {
public:
    [[nodiscard]] static ActionEasePtr create(const ActionIntervalPtr& action, float period = 0.3f);
};
class EaseBounceOut {
public:
    [[nodiscard]] static ActionEasePtr create(const ActionIntervalPtr& action);
};

} // namespace engine
