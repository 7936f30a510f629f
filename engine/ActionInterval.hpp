// Timed actions: the interval base, and the actions that move, scale, fade, tint, turn or blink a node.
#pragma once
#include "engine/Action.hpp"
#include "engine/Types.hpp"

#include <algorithm>
#include <memory>

namespace engine {

// True when `time` has reached `boundary`. Frame times are floats, and a run of them summed to a
// duration can fall a hair short of it; the action must still end on that frame.
[[nodiscard]] inline bool reachedTime(double time, double boundary)
{
    // A millionth of a second per second of duration: far below a frame, far above float noise.
    return time >= boundary - 1e-6 * std::max(1.0, boundary);
}

// An action that runs for a duration. Leaf actions override update(t) with t the progress 0..1
// (an easing may hand them a t a little outside it); composites override advance(seconds).
class ActionInterval : public Action {
public:
    float getDuration() const override { return duration_; }
    ActionInterval* asInterval() final { return this; }
    void startWithTarget(Node* target) override;
    // Counts the whole dt from the first step on: an action of duration d ends on the step that
    // brings the sum of its dts to d.
    // Final, as composites drive their parts through advance: every step and end is the same.
    void step(float dt) final;
    bool isDone() const final { return reachedTime(elapsed_, duration_); }
    bool stepDone(float dt) final;
    // Brings the action to `seconds` after its start (0 up to the duration). Composites drive their
    // parts through this, so each part ends exactly on its boundary.
    void seek(double seconds);
    double getElapsed() const { return elapsed_; }
    // A fresh action that plays this one backwards in time, or null (with a log line) when the
    // action has none, as for the "To" actions whose start is only known when they run.
    [[nodiscard]] virtual std::shared_ptr<ActionInterval> reverse() const;

protected:
    explicit ActionInterval(float duration);
    // Default: update(seconds / duration).
    virtual void advance(double seconds);

    float duration_;
    double elapsed_ = 0.0;
};
using ActionIntervalPtr = std::shared_ptr<ActionInterval>;

// The path of the "By" moves: it starts where the node is, and moves made meanwhile by others
// (another By action, the game) carry the path along.
class RelativeMove {
public:
    void start(Vec2 position) { start_ = previous_ = position; }
    // Puts `target` at `offset` from the start, once the start has taken up what moved the node
    // since the last call.
    void place(Node& target, Vec2 offset);

private:
    Vec2 start_;
    Vec2 previous_;
};

// Waits. In a Sequence it spaces the parts.
class DelayTime : public ActionInterval {
public:
    [[nodiscard]] static std::shared_ptr<DelayTime> create(float duration);
    explicit DelayTime(float duration) : ActionInterval(duration) {}
    [[nodiscard]] ActionPtr clone() const override;
    [[nodiscard]] ActionIntervalPtr reverse() const override;
};

// Moves to a position in the parent's space, ending exactly there.
class MoveTo : public ActionInterval {
public:
    [[nodiscard]] static std::shared_ptr<MoveTo> create(float duration, Vec2 position);
    MoveTo(float duration, Vec2 position) : ActionInterval(duration), end_(position) {}
    [[nodiscard]] ActionPtr clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Vec2 start_;
    Vec2 end_;
};

// Moves by an offset. Moves made meanwhile by others (another MoveBy, the game) add to it.
class MoveBy : public ActionInterval {
public:
    [[nodiscard]] static std::shared_ptr<MoveBy> create(float duration, Vec2 delta);
    MoveBy(float duration, Vec2 delta) : ActionInterval(duration), delta_(delta) {}
    [[nodiscard]] ActionPtr clone() const override;
    [[nodiscard]] ActionIntervalPtr reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Vec2 delta_;
    RelativeMove path_;
};

class ScaleTo : public ActionInterval {
public:
    [[nodiscard]] static std::shared_ptr<ScaleTo> create(float duration, float scale);
    [[nodiscard]] static std::shared_ptr<ScaleTo> create(float duration, float scaleX, float scaleY);
    ScaleTo(float duration, float scaleX, float scaleY) : ActionInterval(duration), endX_(scaleX), endY_(scaleY) {}
    [[nodiscard]] ActionPtr clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float startX_ = 1.f, startY_ = 1.f;
    float endX_, endY_;
};

// Multiplies the scale by a factor (per axis).
class ScaleBy : public ActionInterval {
public:
    [[nodiscard]] static std::shared_ptr<ScaleBy> create(float duration, float factor);
    [[nodiscard]] static std::shared_ptr<ScaleBy> create(float duration, float factorX, float factorY);
    ScaleBy(float duration, float factorX, float factorY)
        : ActionInterval(duration), factorX_(factorX), factorY_(factorY) {}
    [[nodiscard]] ActionPtr clone() const override;
    // Null for a zero factor, which cannot be undone.
    [[nodiscard]] ActionIntervalPtr reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float factorX_, factorY_;
    float startX_ = 1.f, startY_ = 1.f;
};

// Fades the node's own opacity to a value; FadeIn and FadeOut are its two common ends.
class FadeTo : public ActionInterval {
public:
    [[nodiscard]] static std::shared_ptr<FadeTo> create(float duration, uint8_t opacity);
    FadeTo(float duration, uint8_t opacity) : ActionInterval(duration), end_(opacity) {}
    [[nodiscard]] ActionPtr clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    uint8_t start_ = 255;
    uint8_t end_;
};

// To full opacity.
class FadeIn {
public:
    [[nodiscard]] static std::shared_ptr<FadeTo> create(float duration);
};

// To nothing; the node stays visible, only transparent.
class FadeOut {
public:
    [[nodiscard]] static std::shared_ptr<FadeTo> create(float duration);
};

class TintTo : public ActionInterval {
public:
    [[nodiscard]] static std::shared_ptr<TintTo> create(float duration, Color3B colour);
    [[nodiscard]] static std::shared_ptr<TintTo> create(float duration, uint8_t r, uint8_t g, uint8_t b);
    TintTo(float duration, Color3B colour) : ActionInterval(duration), end_(colour) {}
    [[nodiscard]] ActionPtr clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Color3B start_;
    Color3B end_;
};

// Adds to each colour channel (clamped to 0..255 as it goes).
class TintBy : public ActionInterval {
public:
    [[nodiscard]] static std::shared_ptr<TintBy> create(float duration, int deltaR, int deltaG, int deltaB);
    TintBy(float duration, int deltaR, int deltaG, int deltaB)
        : ActionInterval(duration), dr_(deltaR), dg_(deltaG), db_(deltaB) {}
    [[nodiscard]] ActionPtr clone() const override;
    [[nodiscard]] ActionIntervalPtr reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    int dr_, dg_, db_;
    Color3B start_;
};

// Turns to an angle (degrees clockwise) the short way round, and ends on exactly that angle.
class RotateTo : public ActionInterval {
public:
    [[nodiscard]] static std::shared_ptr<RotateTo> create(float duration, float degrees);
    RotateTo(float duration, float degrees) : ActionInterval(duration), end_(degrees) {}
    [[nodiscard]] ActionPtr clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float start_ = 0.f;
    float turn_ = 0.f;
    float end_;
};

// Turns by an angle in degrees, clockwise when positive; 720 is two whole turns.
class RotateBy : public ActionInterval {
public:
    [[nodiscard]] static std::shared_ptr<RotateBy> create(float duration, float degrees);
    RotateBy(float duration, float degrees) : ActionInterval(duration), turn_(degrees) {}
    [[nodiscard]] ActionPtr clone() const override;
    [[nodiscard]] ActionIntervalPtr reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float turn_;
    float start_ = 0.f;
};

// Hides and shows the node `times` times over the duration, each time hidden for the first half
// of the blink; the node's visibility from before comes back when the action ends or is stopped.
class Blink : public ActionInterval {
public:
    [[nodiscard]] static std::shared_ptr<Blink> create(float duration, unsigned times);
    Blink(float duration, unsigned times) : ActionInterval(duration), times_(times) {}
    [[nodiscard]] ActionPtr clone() const override;
    [[nodiscard]] ActionIntervalPtr reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    unsigned times_;
    bool wasVisible_ = true;
};

} // namespace engine
