// ActionManager: steps actions in the order they were run; removal while stepping is deferred.
#include "engine/Action.hpp"

#include "engine/DeadEntries.hpp"

#include <algorithm>

namespace engine {

void Action::startWithTarget(Node* target) { target_ = target; }

void Action::stop() { target_ = nullptr; }

void ActionManager::addAction(const ActionPtr& action, Node* target, bool paused)
{
    if (!action || !target)
        return;
    const uint32_t slot = slots_.acquire(target);
    ++slots_[slot].live;
    if (paused)
        slots_[slot].paused = true;
    action->startWithTarget(target);
    Element e{target, slot, action};
    if (walking_)
        pending_.push_back(std::move(e));
    else
        elements_.push_back(std::move(e));
}

void ActionManager::kill(Element& e)
{
    e.dead = true;
    slots_.dropLive(e.slot);
    e.action->stop();
}

void ActionManager::removeAction(Action* action)
{
    auto kill = [&](std::vector<Element>& list) {
        for (auto& e : list) {
            if (!e.dead && e.action.get() == action) {
                this->kill(e);
                return true;
            }
        }
        return false;
    };
    if (!kill(elements_))
        kill(pending_);
    if (!walking_)
        sweep();
}

void ActionManager::removeActionByTag(int tag, Node* target)
{
    if (Action* a = getActionByTag(tag, target))
        removeAction(a);
}

void ActionManager::removeAllActionsFromTarget(Node* target)
{
    // Most nodes run no action: nothing to walk for them. Stopped in the order they run, as a
    // stop may set what another's stop set before (a blink's visibility).
    uint32_t live = slots_.live(target);
    for (auto* list : {&elements_, &pending_}) {
        for (size_t i = 0; i < list->size() && live > 0; ++i) {
            Element& e = (*list)[i];
            if (!e.dead && e.target == target) {
                kill(e);
                --live;
            }
        }
    }
    if (!walking_)
        sweep();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const
{
    if (slots_.live(target) == 0)
        return nullptr;
    for (auto* list : {&elements_, &pending_})
        for (auto& e : *list)
            if (!e.dead && e.target == target && e.action->getTag() == tag)
                return e.action.get();
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const { return slots_.live(target); }

void ActionManager::pauseTarget(Node* target) { slots_[slots_.acquire(target)].paused = true; }

void ActionManager::resumeTarget(Node* target)
{
    if (const uint32_t slot = slots_.find(target); slot != TargetSlots::kNone) {
        slots_[slot].paused = false;
        slots_.release(slot);
    }
}

bool ActionManager::isTargetPaused(const Node* target) const { return slots_.paused(target); }

void ActionManager::forgetTarget(Node* target)
{
    removeAllActionsFromTarget(target);
    resumeTarget(target);
}

void ActionManager::update(float dt)
{
    walking_ = true;
    for (size_t i = 0; i < elements_.size(); ++i) {
        if (elements_[i].dead || slots_[elements_[i].slot].paused)
            continue;
        // Hold the action: a callback inside it may stop it or remove its node.
        ActionPtr action = elements_[i].action;
        action->step(dt);
        if (!elements_[i].dead && action->isDone())
            kill(elements_[i]);
    }
    walking_ = false;
    sweep();
    // Taken out first: a dead one may hold the last reference to a node, whose destructor
    // comes back here to forget its actions.
    auto pending = std::move(pending_);
    pending_.clear();
    for (auto& e : pending)
        if (!e.dead)
            elements_.push_back(std::move(e));
}

void ActionManager::sweep()
{
    // Destroyed as this returns, the list whole again.
    auto dead = takeDead(elements_);
}

void ActionManager::reset()
{
    // Same reason as sweep: empty the lists first, let the actions go afterwards.
    auto elements = std::move(elements_);
    auto pending = std::move(pending_);
    elements_.clear();
    pending_.clear();
    // Pause states stay: they belong to live nodes, which forget themselves when destroyed.
    slots_.dropAllLive();
    walking_ = false;
}

} // namespace engine
