// Actions made of actions: Sequence, Spawn, Repeat, RepeatForever, and Speed.
//
// Under a long dt a composite walks its parts through every boundary the time passes, so each
// part ends once, in order, and the next starts on the leftover time. A part's function that
// stops the node's actions or removes the node ends the walk there.
#pragma once
#include "engine/ActionInstant.hpp"
#include "engine/ActionInterval.hpp"

#include <memory>
#include <vector>

namespace engine {

// One finite part of a composite (an interval or an instant) and whether it is running.
class ActionPart {
public:
    // True for the actions a composite can hold: intervals and instants.
    static bool isFinite(Action* action);
    // `action` must be finite.
    explicit ActionPart(ActionPtr action);

    const ActionPtr& action() const { return action_; }
    double duration() const { return duration_; }
    bool isRunning() const { return running_; }
    void start(Node* target);
    // Brings a running interval to `seconds` after its start; an instant waits for finish().
    void seek(double seconds);
    // The part reaches its end: an interval its last state, an instant is done.
    void finish();
    // Stops the part if it runs.
    void stop();
    [[nodiscard]] ActionPtr reversed() const;

private:
    ActionPtr action_;
    ActionInterval* interval_ = nullptr;
    ActionInstant* instant_ = nullptr;
    double duration_ = 0.0;
    bool running_ = false;
};

// Runs its parts one after another; each starts where the one before left the node. Parts that are
// null or never end (RepeatForever, Speed) are left out with a log line.
class Sequence : public ActionInterval {
public:
    [[nodiscard]] static std::shared_ptr<Sequence> create(const std::vector<ActionPtr>& parts);
    explicit Sequence(std::vector<ActionPart> parts);
    [[nodiscard]] ActionPtr clone() const override;
    // The parts reversed, last first; null when a part has no reverse.
    [[nodiscard]] ActionIntervalPtr reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    // Parts already ended stay ended: an easing that swings back holds the current part at its start.
    void advance(double seconds) override;

private:
    std::vector<ActionPart> parts_;
    double total_ = 0.0;
    size_t current_ = 0;
    // When the current part starts: the durations before it, summed in order as total_ is.
    double currentStart_ = 0.0;
};

// Runs its parts side by side from the same start; it lasts as long as its longest part. Under a
// long dt the parts advance in the order given. Parts are taken as in Sequence.
class Spawn : public ActionInterval {
public:
    [[nodiscard]] static std::shared_ptr<Spawn> create(const std::vector<ActionPtr>& parts);
    explicit Spawn(std::vector<ActionPart> parts);
    [[nodiscard]] ActionPtr clone() const override;
    // Each part reversed and delayed so that all end together, as they started together.
    [[nodiscard]] ActionIntervalPtr reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    void advance(double seconds) override;

private:
    std::vector<ActionPart> parts_;
    double total_ = 0.0;
};

// Runs an action `times` times, restarting it (from wherever the node now is) each time with the
// time left over from the run before. Null (with a log line) for an action that never ends.
class Repeat : public ActionInterval {
public:
    [[nodiscard]] static std::shared_ptr<Repeat> create(const ActionPtr& action, unsigned times);
    Repeat(ActionPart inner, unsigned times);
    [[nodiscard]] ActionPtr clone() const override;
    [[nodiscard]] ActionIntervalPtr reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    unsigned getTimesDone() const { return done_; }

protected:
    void advance(double seconds) override;

private:
    ActionPart inner_;
    unsigned times_;
    unsigned done_ = 0;
};

// Repeats an action until stopped, restarting it each time with the leftover time. An action of no
// duration runs once per step. Null (with a log line) for an action that never ends.
class RepeatForever : public Action {
public:
    [[nodiscard]] static std::shared_ptr<RepeatForever> create(const ActionPtr& action);
    explicit RepeatForever(ActionPart inner) : inner_(std::move(inner)) {}
    [[nodiscard]] ActionPtr clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    float getDuration() const override;

private:
    ActionPart inner_;
    double local_ = 0.0; // time into the current run
};

// Runs an action faster (speed above 1) or slower; the speed may change while it runs. Meant to be
// run on a node as it is, not inside a Sequence. Null (with a log line) for a null action.
class Speed : public Action {
public:
    [[nodiscard]] static std::shared_ptr<Speed> create(const ActionPtr& action, float speed);
    Speed(ActionPtr inner, float speed) : inner_(std::move(inner)), speed_(speed) {}
    [[nodiscard]] ActionPtr clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return inner_->isDone(); }
    float getDuration() const override;
    void setSpeed(float speed) { speed_ = speed; }
    float getSpeed() const { return speed_; }
    const ActionPtr& getInnerAction() const { return inner_; }

private:
    ActionPtr inner_;
    float speed_;
};

} // namespace engine
