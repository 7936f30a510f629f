// ActionManager: steps actions in the order they were run; removal while stepping is deferred.
#include "engine/Action.hpp"

#include <algorithm>
#include <iterator>

namespace engine {

void Action::startWithTarget(Node* target) { target_ = target; }

void Action::stop() { target_ = nullptr; }

void ActionManager::addAction(const ActionPtr& action, Node* target, bool paused)
{
    if (!action || !target)
        return;
    if (paused)
        pausedTargets_.insert(target);
    action->startWithTarget(target);
    Element e{target, action};
    if (walking_)
        pending_.push_back(std::move(e));
    else
        elements_.push_back(std::move(e));
}

void ActionManager::removeAction(Action* action)
{
    auto kill = [&](std::vector<Element>& list) {
        for (auto& e : list) {
            if (!e.dead && e.action.get() == action) {
                e.dead = true;
                e.action->stop();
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
    for (auto* list : {&elements_, &pending_}) {
        for (auto& e : *list) {
            if (!e.dead && e.target == target) {
                e.dead = true;
                e.action->stop();
            }
        }
    }
    if (!walking_)
        sweep();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const
{
    for (auto* list : {&elements_, &pending_})
        for (auto& e : *list)
            if (!e.dead && e.target == target && e.action->getTag() == tag)
                return e.action.get();
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const
{
    size_t n = 0;
    for (auto* list : {&elements_, &pending_})
        for (auto& e : *list)
            if (!e.dead && e.target == target)
                ++n;
    return n;
}

void ActionManager::pauseTarget(Node* target) { pausedTargets_.insert(target); }

void ActionManager::resumeTarget(Node* target) { pausedTargets_.erase(target); }

bool ActionManager::isTargetPaused(const Node* target) const { return pausedTargets_.count(target) != 0; }

void ActionManager::forgetTarget(Node* target)
{
    removeAllActionsFromTarget(target);
    pausedTargets_.erase(target);
}

void ActionManager::update(float dt)
{
    walking_ = true;
    for (size_t i = 0; i < elements_.size(); ++i) {
        if (elements_[i].dead || pausedTargets_.count(elements_[i].target))
            continue;
        // Hold the action: a callback inside it may stop it or remove its node.
        ActionPtr action = elements_[i].action;
        action->step(dt);
        if (!elements_[i].dead && action->isDone()) {
            elements_[i].dead = true;
            action->stop();
        }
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
    // The dead actions leave the list before they are destroyed: one may hold the last reference
    // to a node, whose destructor forgets its own actions and sweeps again, which must find the
    // list whole.
    auto live = std::stable_partition(elements_.begin(), elements_.end(), [](const Element& e) { return !e.dead; });
    std::vector<Element> dead(std::make_move_iterator(live), std::make_move_iterator(elements_.end()));
    elements_.erase(live, elements_.end());
}

void ActionManager::reset()
{
    // Same reason as sweep: empty the lists first, let the actions go afterwards.
    auto elements = std::move(elements_);
    auto pending = std::move(pending_);
    elements_.clear();
    pending_.clear();
    // Pause states stay: they belong to live nodes, which forget themselves when destroyed.
    walking_ = false;
}

} // namespace engine
