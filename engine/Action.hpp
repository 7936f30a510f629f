// The base of timed actions and the manager that steps them for their nodes.
#pragma once
#include "engine/TargetSlots.hpp"

#include <memory>
#include <vector>

namespace engine {

class Node;
class ActionInstant;
class ActionInterval;

// An action changes its target over time. Actions are started by Node::runAction and stepped
// by the ActionManager; an action must not outlive being stopped by its node.
class Action : public std::enable_shared_from_this<Action> {
public:
    static constexpr int kInvalidTag = -1;
    virtual ~Action() = default;

    // A fresh copy, not started; a composite copies its parts too.
    [[nodiscard]] virtual std::shared_ptr<Action> clone() const = 0;
    virtual void startWithTarget(Node* target);
    // Called once when the action ends or is stopped.
    virtual void stop();
    // Advances by dt seconds.
    virtual void step(float dt) = 0;
    // Sets progress 0..1 (intervals) or performs the action (instants).
    virtual void update(float) {}
    virtual bool isDone() const = 0;
    // A step, then whether it ended the action: the manager asks both of every action every frame.
    virtual bool stepDone(float dt)
    {
        step(dt);
        return isDone();
    }
    // Duration in seconds; 0 for instants, infinite for RepeatForever.
    virtual float getDuration() const { return 0.f; }
    // This action as an interval or an instant, else null: composites ask it of every part they
    // are made of, and a virtual call costs far less than a failed cast.
    virtual ActionInterval* asInterval() { return nullptr; }
    virtual ActionInstant* asInstant() { return nullptr; }

    Node* getTarget() const { return target_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Node* target_ = nullptr;

private:
    int tag_ = kInvalidTag;
};
using ActionPtr = std::shared_ptr<Action>;

// Steps every running action. Actions of a paused target keep their state and wait.
class ActionManager {
public:
    void addAction(const ActionPtr& action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    void pauseTarget(Node* target);
    // Pauses the target's actions, if it runs any; one that runs none is not remembered as paused.
    void pauseEntriesOf(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;
    void forgetTarget(Node* target);

    void update(float dt);
    void reset();
    size_t size() const { return elements_.size(); }

private:
    // Each element names its target's slot (pause state and live count); a dead element's slot
    // is never read.
    struct Element {
        Node* target;
        uint32_t slot;
        ActionPtr action;
        bool dead = false;
    };
    // Marks list[i] dead and stops its action.
    void kill(std::vector<Element>& list, size_t i);
    void sweep();

    std::vector<Element> elements_;
    TargetSlots slots_;
    // Actions step where they lie: while a walk runs (walks may nest), elements are only marked
    // dead and new ones wait in pending_, so the element of a stepping action keeps it alive.
    int walking_ = 0;
    // No element before this is dead (kNoDead: none is), so a sweep starts where the first died.
    static constexpr size_t kNoDead = static_cast<size_t>(-1);
    size_t firstDead_ = kNoDead;
    // Counts resets: a walk stops once the list it walks was dropped under it.
    uint64_t resets_ = 0;
    // What a reset dropped mid-walk, destroyed once the walk is over.
    std::vector<std::vector<Element>> dropped_;
    std::vector<Element> pending_;
    // The room of the last sweep's dead, kept for the next: actions die nearly every frame.
    std::vector<Element> spareDead_;
};

} // namespace engine
