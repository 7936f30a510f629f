// Scheduler: entries added while walking start next frame; removal while walking is deferred.
#include "engine/Scheduler.hpp"

#include "engine/CallbackGuard.hpp"

#include <algorithm>

namespace engine {

bool Scheduler::paused(const void* target) const
{
    return target != kGlobalTarget && pausedTargets_.count(target) != 0;
}

void Scheduler::countLive(const void* target, int delta)
{
    if (delta > 0) {
        liveEntries_[target] += static_cast<size_t>(delta);
        return;
    }
    auto it = liveEntries_.find(target);
    if (it == liveEntries_.end())
        return;
    const auto gone = static_cast<size_t>(-delta);
    if (it->second <= gone)
        liveEntries_.erase(it);
    else
        it->second -= gone;
}

bool Scheduler::hasLive(const void* target) const { return liveEntries_.count(target) != 0; }

template <typename Entry, typename Match>
void Scheduler::kill(std::vector<Entry>& walked, std::vector<Entry>& pending, Match match)
{
    for (auto& e : walked)
        if (!e.dead && match(e)) {
            e.dead = true;
            countLive(e.target, -1);
        }
    std::erase_if(pending, [&](const Entry& e) {
        if (!match(e))
            return false;
        countLive(e.target, -1);
        return true;
    });
}

void Scheduler::scheduleUpdate(const void* target, int priority, Callback callback)
{
    unscheduleUpdate(target);
    UpdateEntry e{target, priority, nextOrder_++, std::move(callback)};
    e.paused = paused(target);
    countLive(target, 1);
    if (walking_) {
        pendingUpdates_.push_back(std::move(e));
        return;
    }
    // Keep sorted by priority, stable by arrival.
    auto at = std::upper_bound(updates_.begin(), updates_.end(), e, [](const UpdateEntry& a, const UpdateEntry& b) {
        return a.priority < b.priority;
    });
    updates_.insert(at, std::move(e));
}

void Scheduler::unscheduleUpdate(const void* target)
{
    if (!hasLive(target))
        return;
    kill(updates_, pendingUpdates_, [&](const UpdateEntry& e) { return e.target == target; });
    if (!walking_)
        sweep();
}

Scheduler::Handle Scheduler::schedule(Callback callback, const void* target, float interval, unsigned repeat,
                                      float delay, const std::string& key)
{
    if (!key.empty())
        unschedule(key, target);
    TimerEntry e{nextHandle_++, target, key, std::move(callback), std::max(0.f, interval), repeat, std::max(0.f, delay)};
    e.paused = paused(target);
    countLive(target, 1);
    Handle h = e.handle;
    if (walking_)
        pendingTimers_.push_back(std::move(e));
    else
        timers_.push_back(std::move(e));
    return h;
}

Scheduler::Handle Scheduler::scheduleOnce(Callback callback, const void* target, float delay, const std::string& key)
{
    return schedule(std::move(callback), target, 0.f, 0, delay, key);
}

void Scheduler::unschedule(Handle handle)
{
    kill(timers_, pendingTimers_, [&](const TimerEntry& e) { return e.handle == handle; });
    if (!walking_)
        sweep();
}

void Scheduler::unschedule(const std::string& key, const void* target)
{
    if (!hasLive(target))
        return;
    kill(timers_, pendingTimers_, [&](const TimerEntry& e) { return e.target == target && e.key == key; });
    if (!walking_)
        sweep();
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const
{
    auto match = [&](const TimerEntry& e) { return !e.dead && e.target == target && e.key == key; };
    return std::any_of(timers_.begin(), timers_.end(), match)
           || std::any_of(pendingTimers_.begin(), pendingTimers_.end(), match);
}

bool Scheduler::isScheduled(Handle handle) const
{
    auto match = [&](const TimerEntry& e) { return !e.dead && e.handle == handle; };
    return std::any_of(timers_.begin(), timers_.end(), match)
           || std::any_of(pendingTimers_.begin(), pendingTimers_.end(), match);
}

void Scheduler::unscheduleAllForTarget(const void* target)
{
    // Most nodes never schedule anything: nothing to walk for them.
    if (!hasLive(target))
        return;
    kill(timers_, pendingTimers_, [&](const TimerEntry& e) { return e.target == target; });
    kill(updates_, pendingUpdates_, [&](const UpdateEntry& e) { return e.target == target; });
    if (!walking_)
        sweep();
}

void Scheduler::markPaused(const void* target, bool paused)
{
    if (!hasLive(target))
        return;
    for (auto& e : updates_)
        if (e.target == target)
            e.paused = paused;
    for (auto& e : timers_)
        if (e.target == target)
            e.paused = paused;
    for (auto& e : pendingUpdates_)
        if (e.target == target)
            e.paused = paused;
    for (auto& e : pendingTimers_)
        if (e.target == target)
            e.paused = paused;
}

void Scheduler::pauseTarget(const void* target)
{
    if (target != kGlobalTarget && pausedTargets_.insert(target).second)
        markPaused(target, true);
}

void Scheduler::resumeTarget(const void* target)
{
    if (pausedTargets_.erase(target) != 0)
        markPaused(target, false);
}

bool Scheduler::isTargetPaused(const void* target) const { return paused(target); }

void Scheduler::forgetTarget(const void* target)
{
    unscheduleAllForTarget(target);
    pausedTargets_.erase(target);
}

void Scheduler::update(float dt)
{
    ++walking_;
    // Entries may be appended to the pending lists meanwhile; the vectors themselves don't grow,
    // so each callback runs where it lies (unscheduling itself only marks it).
    for (size_t i = 0; i < updates_.size(); ++i) {
        UpdateEntry& e = updates_[i];
        if (e.dead || e.paused)
            continue;
        guardCallback([&] { e.callback(dt); });
    }
    for (size_t i = 0; i < timers_.size(); ++i) {
        if (timers_[i].dead || timers_[i].paused)
            continue;
        TimerEntry& t = timers_[i];
        t.elapsed += dt;
        // Returns true when the run just made was the last one.
        auto consumeRun = [](TimerEntry& e) {
            e.started = true;
            if (e.repeat == 0)
                return true;
            if (e.repeat != kRepeatForever)
                --e.repeat;
            return false;
        };
        if (t.interval <= 0.f) {
            // Per-frame timer: at most one run per frame, given the time since its last run.
            if (!t.started && t.elapsed + 1e-6f < t.delay)
                continue;
            if ((t.dead = consumeRun(t)))
                countLive(t.target, -1);
            float passed = t.elapsed;
            t.elapsed = 0.f;
            guardCallback([&] { t.callback(passed); });
            continue;
        }
        // Interval timer: as many runs as the elapsed time covers, also under a long dt.
        while (i < timers_.size() && !timers_[i].dead && !timers_[i].paused) {
            TimerEntry& e = timers_[i];
            float due = e.started ? e.interval : (e.delay > 0.f ? e.delay : e.interval);
            if (e.elapsed + 1e-6f < due)
                break;
            e.elapsed -= due;
            if ((e.dead = consumeRun(e)))
                countLive(e.target, -1);
            const float interval = e.interval;
            guardCallback([&] { e.callback(interval); });
        }
    }
    // A nested update leaves the tidying to the outer one, whose callbacks still run in place.
    if (--walking_ > 0)
        return;
    sweep();
    for (auto& e : pendingTimers_)
        timers_.push_back(std::move(e));
    pendingTimers_.clear();
    auto pending = std::move(pendingUpdates_);
    pendingUpdates_.clear();
    for (auto& e : pending) {
        countLive(e.target, -1); // counted again as it is placed
        scheduleUpdate(e.target, e.priority, std::move(e.callback));
    }
    // What a reset dropped mid-walk goes last, the lists being consistent again.
    auto droppedUpdates = std::move(droppedUpdates_);
    auto droppedTimers = std::move(droppedTimers_);
    droppedUpdates_.clear();
    droppedTimers_.clear();
}

namespace {

// Moves the dead entries out of `list` so they can be destroyed after it is consistent again: a
// callback may hold the last reference to a node, whose destructor unschedules and sweeps again.
// Both keep their order. Most sweeps find nothing dead: no buffer is made for them.
template <typename Entry>
std::vector<Entry> takeDead(std::vector<Entry>& list)
{
    auto first = std::find_if(list.begin(), list.end(), [](const Entry& e) { return e.dead; });
    if (first == list.end())
        return {};
    std::vector<Entry> dead;
    auto out = first;
    for (auto it = first; it != list.end(); ++it) {
        if (it->dead)
            dead.push_back(std::move(*it));
        else
            *out++ = std::move(*it);
    }
    list.erase(out, list.end());
    return dead;
}

} // namespace

void Scheduler::sweep()
{
    auto deadUpdates = takeDead(updates_);
    auto deadTimers = takeDead(timers_);
}

void Scheduler::reset()
{
    // Same reason as sweep: empty the lists first, let the callbacks go afterwards. Mid-walk, the
    // walked lists' entries (one of them running) are kept whole until the walk is over.
    auto pendingUpdates = std::move(pendingUpdates_);
    auto pendingTimers = std::move(pendingTimers_);
    pendingUpdates_.clear();
    pendingTimers_.clear();
    liveEntries_.clear();
    if (walking_ > 0) {
        // Whatever they still hold for a running callback is dead now.
        for (auto& e : updates_)
            e.dead = true;
        for (auto& e : timers_)
            e.dead = true;
        droppedUpdates_.push_back(std::move(updates_));
        droppedTimers_.push_back(std::move(timers_));
        updates_.clear();
        timers_.clear();
        return;
    }
    auto updates = std::move(updates_);
    auto timers = std::move(timers_);
    updates_.clear();
    timers_.clear();
    // Pause states stay: they belong to live nodes, which forget themselves when destroyed.
}

size_t Scheduler::entryCount() const
{
    return updates_.size() + timers_.size() + pendingUpdates_.size() + pendingTimers_.size();
}

} // namespace engine
