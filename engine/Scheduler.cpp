// Scheduler: entries added while walking start next frame; removal while walking is deferred.
#include "engine/Scheduler.hpp"

#include "engine/CallbackGuard.hpp"
#include "engine/DeadEntries.hpp"

#include <algorithm>

namespace engine {
namespace {

// Timers join their list in the order their handles are given and leave it without reordering, so
// a handle is found by halving; should a timer ever join out of order, the walk still finds it.
template <typename List>
auto findByHandle(List& timers, uint64_t handle) -> decltype(timers.data())
{
    const auto at = std::lower_bound(timers.begin(), timers.end(), handle,
                                     [](const auto& e, uint64_t h) { return e.handle < h; });
    if (at != timers.end() && at->handle == handle)
        return &*at;
    const auto walked = std::find_if(timers.rbegin(), timers.rend(), [&](const auto& e) { return e.handle == handle; });
    return walked == timers.rend() ? nullptr : &*walked;
}

}  // namespace

bool Scheduler::paused(const void* target) const
{
    return target != kGlobalTarget && slots_.paused(target);
}

uint32_t Scheduler::addLive(const void* target)
{
    const uint32_t slot = slots_.acquire(target);
    ++slots_[slot].live;
    return slot;
}

template <typename Entry, typename Match, typename Killed>
void Scheduler::kill(std::vector<Entry>& walked, std::vector<Entry>& pending, size_t most, Match match, Killed killed)
{
    for (size_t i = walked.size(); i > 0 && most > 0; --i) {
        Entry& e = walked[i - 1];
        if (!e.dead && match(e)) {
            e.dead = true;
            killed(i - 1);
            slots_.dropLive(e.slot);
            --most;
        }
    }
    if (most == 0 || pending.empty())
        return;
    std::erase_if(pending, [&](const Entry& e) {
        if (!match(e))
            return false;
        slots_.dropLive(e.slot);
        return true;
    });
}

void Scheduler::scheduleUpdate(const void* target, int priority, Callback callback)
{
    unscheduleUpdate(target);
    UpdateEntry e{target, addLive(target), priority, nextOrder_++, std::move(callback)};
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
    const uint32_t live = liveCount(target);
    if (live == 0)
        return;
    kill(updates_, pendingUpdates_, live, [&](const UpdateEntry& e) { return e.target == target; }, killedUpdateAt());
    if (!walking_)
        sweep();
}

Scheduler::Handle Scheduler::schedule(Callback callback, const void* target, float interval, unsigned repeat,
                                      float delay, const std::string& key)
{
    if (!key.empty())
        unschedule(key, target);
    TimerEntry e{nextHandle_++, target, addLive(target), key, std::move(callback), std::max(0.f, interval),
                 repeat, std::max(0.f, delay)};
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
    if (TimerEntry* e = findByHandle(timers_, handle)) {
        if (!e->dead) {
            e->dead = true;
            killedTimer(static_cast<size_t>(e - timers_.data()));
            slots_.dropLive(e->slot);
        }
    } else {
        std::erase_if(pendingTimers_, [&](const TimerEntry& p) {
            if (p.handle != handle)
                return false;
            slots_.dropLive(p.slot);
            return true;
        });
    }
    if (!walking_)
        sweep();
}

void Scheduler::unschedule(const std::string& key, const void* target)
{
    const uint32_t live = liveCount(target);
    if (live == 0)
        return;
    // A keyed entry replaces the target's earlier one of that key: at most one lives.
    kill(timers_, pendingTimers_, key.empty() ? live : 1,
         [&](const TimerEntry& e) { return e.target == target && e.key == key; }, killedTimerAt());
    if (!walking_)
        sweep();
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const
{
    if (liveCount(target) == 0)
        return false;
    // Newest first: an armature entering the stage asks about the clock it was just given.
    auto match = [&](const TimerEntry& e) { return !e.dead && e.target == target && e.key == key; };
    return std::any_of(pendingTimers_.rbegin(), pendingTimers_.rend(), match)
           || std::any_of(timers_.rbegin(), timers_.rend(), match);
}

bool Scheduler::isScheduled(Handle handle) const
{
    if (const TimerEntry* e = findByHandle(timers_, handle))
        return !e->dead;
    return std::any_of(pendingTimers_.rbegin(), pendingTimers_.rend(), [&](const TimerEntry& e) { return e.handle == handle; });
}

void Scheduler::unscheduleAllForTarget(const void* target)
{
    // Most nodes never schedule anything: nothing to walk for them.
    if (liveCount(target) == 0)
        return;
    kill(timers_, pendingTimers_, liveCount(target), [&](const TimerEntry& e) { return e.target == target; },
         killedTimerAt());
    if (const uint32_t left = liveCount(target); left > 0)
        kill(updates_, pendingUpdates_, left, [&](const UpdateEntry& e) { return e.target == target; },
             killedUpdateAt());
    if (!walking_)
        sweep();
}

void Scheduler::pauseTarget(const void* target)
{
    if (target != kGlobalTarget)
        slots_[slots_.acquire(target)].paused = true;
}

void Scheduler::resumeTarget(const void* target)
{
    if (const uint32_t slot = slots_.find(target); slot != TargetSlots::kNone) {
        slots_[slot].paused = false;
        slots_.release(slot);
    }
}

bool Scheduler::isTargetPaused(const void* target) const { return paused(target); }

void Scheduler::forgetTarget(const void* target)
{
    unscheduleAllForTarget(target);
    resumeTarget(target);
}

void Scheduler::update(float dt)
{
    ++walking_;
    // Entries may be appended to the pending lists meanwhile; the vectors themselves don't grow,
    // so each callback runs where it lies (unscheduling itself only marks it).
    for (size_t i = 0; i < updates_.size(); ++i) {
        UpdateEntry& e = updates_[i];
        if (e.dead || paused(e))
            continue;
        guardCallback([&] { e.callback(dt); });
    }
    for (size_t i = 0; i < timers_.size(); ++i) {
        if (timers_[i].dead || paused(timers_[i]))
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
            if ((t.dead = consumeRun(t))) {
                killedTimer(i);
                slots_.dropLive(t.slot);
            }
            float passed = t.elapsed;
            t.elapsed = 0.f;
            guardCallback([&] { t.callback(passed); });
            continue;
        }
        // Interval timer: as many runs as the elapsed time covers, also under a long dt.
        while (i < timers_.size() && !timers_[i].dead && !paused(timers_[i])) {
            TimerEntry& e = timers_[i];
            float due = e.started ? e.interval : (e.delay > 0.f ? e.delay : e.interval);
            if (e.elapsed + 1e-6f < due)
                break;
            e.elapsed -= due;
            if ((e.dead = consumeRun(e))) {
                killedTimer(i);
                slots_.dropLive(e.slot);
            }
            const float interval = e.interval;
            guardCallback([&] { e.callback(interval); });
        }
    }
    // A nested update leaves the tidying to the outer one, whose callbacks still run in place.
    if (--walking_ > 0)
        return;
    // The new timers join before the dead go, so a timer a dead one's destructor makes comes after
    // them, in the order of its handle.
    for (auto& e : pendingTimers_)
        timers_.push_back(std::move(e));
    pendingTimers_.clear();
    sweep();
    auto pending = std::move(pendingUpdates_);
    pendingUpdates_.clear();
    for (auto& e : pending) {
        slots_.dropLive(e.slot); // counted again as it is placed
        scheduleUpdate(e.target, e.priority, std::move(e.callback));
    }
    // What a reset dropped mid-walk goes last, the lists being consistent again.
    auto droppedUpdates = std::move(droppedUpdates_);
    auto droppedTimers = std::move(droppedTimers_);
    droppedUpdates_.clear();
    droppedTimers_.clear();
}

void Scheduler::sweep()
{
    if (firstDeadUpdate_ == kNoDead && killedTimers_.empty())
        return;
    const size_t fromUpdate = firstDeadUpdate_;
    firstDeadUpdate_ = kNoDead;
    auto deadUpdates = fromUpdate == kNoDead ? std::vector<UpdateEntry>{} : takeDead(updates_, fromUpdate);
    // The dead timers' callbacks in the list's order; what they hold goes once the lists are whole.
    auto deadCallbacks = std::move(spareCallbacks_);
    deadCallbacks.clear();
    std::sort(killedTimers_.begin(), killedTimers_.end());
    for (const size_t i : killedTimers_)
        deadCallbacks.push_back(std::move(timers_[i].callback));
    timerHusks_ += killedTimers_.size();
    killedTimers_.clear();
    if (timerHusks_ * 4 > timers_.size()) {
        // Husks hold nothing: dropping them runs no destructor of the game's.
        std::erase_if(timers_, [](const TimerEntry& e) { return e.dead; });
        timerHusks_ = 0;
    }
    // The timers first, then the updates.
    deadCallbacks.clear();
    spareCallbacks_ = std::move(deadCallbacks);
}

void Scheduler::reset()
{
    // Same reason as sweep: empty the lists first, let the callbacks go afterwards. Mid-walk, the
    // walked lists' entries (one of them running) are kept whole until the walk is over.
    auto pendingUpdates = std::move(pendingUpdates_);
    auto pendingTimers = std::move(pendingTimers_);
    pendingUpdates_.clear();
    pendingTimers_.clear();
    slots_.dropAllLive();
    firstDeadUpdate_ = kNoDead;
    killedTimers_.clear();
    timerHusks_ = 0;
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
    return updates_.size() + timers_.size() - timerHusks_ + pendingUpdates_.size() + pendingTimers_.size();
}

} // namespace engine
