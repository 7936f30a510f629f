// Actions done at once: place, show, hide, remove the node, call a function.
#pragma once
#include "engine/Action.hpp"
#include "engine/Types.hpp"

#include <functional>
#include <memory>

namespace engine {

// Done on its first step (or when its Sequence reaches it), exactly once per start.
class ActionInstant : public Action {
public:
    ActionInstant* asInstant() final { return this; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }
    // A fresh action for the same moment played backwards, or null (with a log line) when the
    // action has none.
    [[nodiscard]] virtual std::shared_ptr<ActionInstant> reverse() const;

private:
    bool done_ = false;
};
using ActionInstantPtr = std::shared_ptr<ActionInstant>;

class Place : public ActionInstant {
public:
    [[nodiscard]] static std::shared_ptr<Place> create(Vec2 position);
    explicit Place(Vec2 position) : position_(position) {}
    [[nodiscard]] ActionPtr clone() const override;
    void update(float t) override;

private:
    Vec2 position_;
};

class Show : public ActionInstant {
public:
    [[nodiscard]] static std::shared_ptr<Show> create();
    [[nodiscard]] ActionPtr clone() const override;
    [[nodiscard]] ActionInstantPtr reverse() const override;
    void update(float t) override;
};

class Hide : public ActionInstant {
public:
    [[nodiscard]] static std::shared_ptr<Hide> create();
    [[nodiscard]] ActionPtr clone() const override;
    [[nodiscard]] ActionInstantPtr reverse() const override;
    void update(float t) override;
};

// Removes the node from its parent with cleanup. The node's actions stop with it, so nothing after
// this in a Sequence runs. A node already off its parent is left alone.
class RemoveSelf : public ActionInstant {
public:
    [[nodiscard]] static std::shared_ptr<RemoveSelf> create();
    [[nodiscard]] ActionPtr clone() const override;
    void update(float t) override;
};

// Calls a function. The function may stop the node's actions or remove the node; the actions
// around it cope. A function that can outlive what it captures should hold a weak_ptr.
class CallFunc : public ActionInstant {
public:
    [[nodiscard]] static std::shared_ptr<CallFunc> create(std::function<void()> fn);
    explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}
    [[nodiscard]] ActionPtr clone() const override;
    // The same call at the mirrored moment.
    [[nodiscard]] ActionInstantPtr reverse() const override;
    void update(float t) override;

private:
    std::function<void()> fn_;
};

} // namespace engine
