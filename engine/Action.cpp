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
        slots_.setPaused(slot, true);
    action->startWithTarget(target);
    Element e{target, slot, action};
    if (walking_)
        pending_.push_back(std::move(e));
    else
        elements_.push_back(std::move(e));
}

void ActionManager::kill(std::vector<Element>& list, size_t i)
{
    Element& e = list[i];
    e.dead = true;
    if (&list == &elements_)
        firstDead_ = std::min(firstDead_, i);
    slots_.dropLive(e.slot);
    e.action->stop();
}

void ActionManager::removeAction(Action* action)
{
    auto kill = [&](std::vector<Element>& list) {
        for (size_t i = 0; i < list.size(); ++i) {
            if (!list[i].dead && list[i].action.get() == action) {
                this->kill(list, i);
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
                kill(*list, i);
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

void ActionManager::pauseTarget(Node* target) { slots_.setPaused(slots_.acquire(target), true); }

void ActionManager::pauseEntriesOf(Node* target)
{
    if (const uint32_t slot = slots_.find(target); slot != TargetSlots::kNone)
        slots_.setPaused(slot, true);
}

void ActionManager::resumeTarget(Node* target)
{
    if (const uint32_t slot = slots_.find(target); slot != TargetSlots::kNone) {
        slots_.setPaused(slot, false);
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
    WalkDepth walk(walking_);
    const uint64_t resets = resets_;
    for (size_t i = 0; i < elements_.size(); ++i) {
        Element& e = elements_[i];
        if (e.dead || slots_.pausedAt(e.slot))
            continue;
        // The element holds the action while it steps: a callback inside it that stops it or
        // removes its node only marks it dead, and new elements wait, so `e` stays where it is.
        const bool done = e.action->stepDone(dt);
        if (resets != resets_)
            break;
        if (done && !e.dead)
            kill(elements_, i);
    }
    // A nested walk leaves the tidying to the outer one, whose action still steps in place.
    if (!walk.leave())
        return;
    sweep();
    // Taken out first: a dead one may hold the last reference to a node, whose destructor
    // comes back here to forget its actions.
    auto pending = std::move(pending_);
    pending_.clear();
    for (auto& e : pending)
        if (!e.dead)
            elements_.push_back(std::move(e));
    auto dropped = std::move(dropped_);
    dropped_.clear();
}

void ActionManager::sweep()
{
    if (firstDead_ == kNoDead)
        return;
    const size_t from = firstDead_;
    firstDead_ = kNoDead;
    // Destroyed once the list is whole again; a stop that sweeps meanwhile takes its own buffer.
    auto dead = std::move(spareDead_);
    dead.clear();
    takeDead(elements_, from, dead);
    dead.clear();
    spareDead_ = std::move(dead);
}

void ActionManager::reset()
{
    // Same reason as sweep: empty the lists first, let the actions go afterwards. Mid-walk, the
    // walked list (its stepping action among them) is kept whole until the walk is over.
    auto elements = std::move(elements_);
    auto pending = std::move(pending_);
    elements_.clear();
    pending_.clear();
    firstDead_ = kNoDead;
    ++resets_;
    // Pause states stay: they belong to live nodes, which forget themselves when destroyed.
    slots_.dropAllLive();
    if (walking_ > 0) {
        for (auto& e : elements)
            e.dead = true;
        dropped_.push_back(std::move(elements));
    }
}

} // namespace engine
