// Scheduler: entries added while walking start next frame; removal while walking is deferred.
#include "engine/Scheduler.hpp"

#include "engine/ArmatureAnimation.hpp"
#include "engine/CallbackGuard.hpp"
#include "engine/DeadEntries.hpp"

#include <algorithm>

namespace engine {
namespace {

// Timers join their list in the order their handles are given and leave it without reordering, so
// a handle is found by halving; should a timer ever join out of order, the walk still finds it.
template <typename Clocks>
auto findByHandle(Clocks& clocks, uint64_t handle) -> decltype(clocks.data())
{
    const auto at = std::lower_bound(clocks.begin(), clocks.end(), handle,
                                     [](const auto& e, uint64_t h) { return e.handle < h; });
    if (at != clocks.end() && at->handle == handle)
        return &*at;
    const auto walked = std::find_if(clocks.rbegin(), clocks.rend(), [&](const auto& e) { return e.handle == handle; });
    return walked == clocks.rend() ? nullptr : &*walked;
}

// Kills the live matches in [from, to) of the walked list from its end, where the newest are, and
// drops the pending list's; at most `most` of them, so the walk stops once every entry that can match
// is found.
template <typename LiveMatch, typename KillAt, typename Pending, typename MatchPending>
void killMatching(size_t from, size_t to, size_t most, LiveMatch liveMatch, KillAt killAt,
                  std::vector<Pending>& pending, MatchPending matchPending, TargetSlots& slots)
{
    for (size_t i = to; i > from && most > 0; --i) {
        if (liveMatch(i - 1)) {
            killAt(i - 1);
            --most;
        }
    }
    if (most == 0 || pending.empty())
        return;
    std::erase_if(pending, [&](const Pending& e) {
        if (!matchPending(e))
            return false;
        slots.dropLive(e.slot);
        return true;
    });
}

}  // namespace

bool Scheduler::paused(const void* target) const
{
    return target != kGlobalTarget && slots_.paused(target);
}

uint32_t Scheduler::addLive(const void* target)
{
    const uint32_t slot = slots_.acquire(target);
    if (++slots_[slot].live == 1) {
        if (slot >= timerSpans_.size())
            timerSpans_.resize(slot + 1);
        timerSpans_[slot] = TimerSpan{};
    }
    return slot;
}

template <typename Entry, typename Match, typename Killed>
void Scheduler::kill(std::vector<Entry>& walked, std::vector<Entry>& pending, size_t most, Match match, Killed killed)
{
    killMatching(
        0, walked.size(), most, [&](size_t i) { return !walked[i].dead && match(walked[i]); },
        [&](size_t i) {
            walked[i].dead = true;
            killed(i);
            slots_.dropLive(walked[i].slot);
        },
        pending, match, slots_);
}

void Scheduler::Timers::push(TimerEntry&& e)
{
    if (!clocks.empty() && e.handle < clocks.back().handle)
        inOrder = false;
    clocks.push_back(TimerClock{e.handle, e.clock, e.slot, e.interval, e.repeat, e.delay});
    callbacks.push_back(std::move(e.callback));
    owners.push_back(TimerOwner{e.target, std::move(e.key)});
}

void Scheduler::Timers::clear()
{
    inOrder = true;
    clocks.clear();
    callbacks.clear();
    owners.clear();
}

void Scheduler::Timers::dropDead()
{
    size_t out = 0;
    for (size_t i = 0; i < clocks.size(); ++i) {
        if (clocks[i].dead)
            continue;
        if (out != i) {
            clocks[out] = clocks[i];
            callbacks[out] = std::move(callbacks[i]);
            owners[out] = std::move(owners[i]);
        }
        ++out;
    }
    clocks.resize(out);
    callbacks.erase(callbacks.begin() + static_cast<std::ptrdiff_t>(out), callbacks.end());
    owners.erase(owners.begin() + static_cast<std::ptrdiff_t>(out), owners.end());
}

std::pair<size_t, size_t> Scheduler::timersOf(uint32_t slot) const
{
    const auto& clocks = timers_.clocks;
    if (!timers_.inOrder || slot >= timerSpans_.size())
        return {0, clocks.size()};
    const TimerSpan span = timerSpans_[slot];
    const auto from = std::lower_bound(clocks.begin(), clocks.end(), span.first,
                                       [](const TimerClock& e, Handle h) { return e.handle < h; });
    const auto to = std::upper_bound(from, clocks.end(), span.last,
                                     [](Handle h, const TimerClock& e) { return h < e.handle; });
    return {static_cast<size_t>(from - clocks.begin()), static_cast<size_t>(to - clocks.begin())};
}

template <typename Match>
void Scheduler::killTimers(const void* target, size_t most, Match match)
{
    const auto [from, to] = timersOf(slots_.find(target));
    killMatching(
        from, to, most,
        [&](size_t i) { return !timers_.clocks[i].dead && match(timers_.owners[i].target, timers_.owners[i].key); },
        [&](size_t i) {
            TimerClock& c = timers_.clocks[i];
            c.dead = true;
            killedTimer(i);
            slots_.dropLive(c.slot);
        },
        pendingTimers_, [&](const TimerEntry& e) { return match(e.target, e.key); }, slots_);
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
    const Handle h = nextHandle_++;
    const uint32_t slot = addLive(target);
    TimerSpan& span = timerSpans_[slot];
    span.first = std::min(span.first, h);
    span.last = std::max(span.last, h);
    TimerEntry e{h, target, slot, key, std::move(callback), std::max(0.f, interval), repeat, std::max(0.f, delay)};
    if (walking_)
        pendingTimers_.push_back(std::move(e));
    else
        timers_.push(std::move(e));
    return h;
}

Scheduler::Handle Scheduler::scheduleClock(ArmatureClock& clock, const void* target, const std::string& key)
{
    const Handle h = schedule({}, target, 0.f, kRepeatForever, 0.f, key);
    // Just made, so the newest of either list.
    (walking_ ? pendingTimers_.back().clock : timers_.clocks.back().clock) = &clock;
    return h;
}

Scheduler::Handle Scheduler::scheduleOnce(Callback callback, const void* target, float delay, const std::string& key)
{
    return schedule(std::move(callback), target, 0.f, 0, delay, key);
}

void Scheduler::unschedule(Handle handle)
{
    if (TimerClock* e = findByHandle(timers_.clocks, handle)) {
        if (!e->dead) {
            e->dead = true;
            killedTimer(static_cast<size_t>(e - timers_.clocks.data()));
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
    killTimers(target, key.empty() ? live : 1,
               [&](const void* t, const std::string& k) { return t == target && k == key; });
    if (!walking_)
        sweep();
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const
{
    if (liveCount(target) == 0)
        return false;
    // Newest first: an armature entering the stage asks about the clock it was just given.
    if (std::any_of(pendingTimers_.rbegin(), pendingTimers_.rend(),
                    [&](const TimerEntry& e) { return e.target == target && e.key == key; }))
        return true;
    const auto [from, to] = timersOf(slots_.find(target));
    for (size_t i = to; i > from; --i) {
        const TimerOwner& o = timers_.owners[i - 1];
        if (!timers_.clocks[i - 1].dead && o.target == target && o.key == key)
            return true;
    }
    return false;
}

bool Scheduler::isScheduled(Handle handle) const
{
    if (const TimerClock* e = findByHandle(timers_.clocks, handle))
        return !e->dead;
    return std::any_of(pendingTimers_.rbegin(), pendingTimers_.rend(), [&](const TimerEntry& e) { return e.handle == handle; });
}

void Scheduler::unscheduleAllForTarget(const void* target)
{
    // Most nodes never schedule anything: nothing to walk for them.
    if (liveCount(target) == 0)
        return;
    killTimers(target, liveCount(target), [&](const void* t, const std::string&) { return t == target; });
    if (const uint32_t left = liveCount(target); left > 0)
        kill(updates_, pendingUpdates_, left, [&](const UpdateEntry& e) { return e.target == target; },
             killedUpdateAt());
    if (!walking_)
        sweep();
}

void Scheduler::pauseTarget(const void* target)
{
    if (target != kGlobalTarget)
        slots_.setPaused(slots_.acquire(target), true);
}

void Scheduler::pauseEntriesOf(const void* target)
{
    if (const uint32_t slot = slots_.find(target); slot != TargetSlots::kNone)
        slots_.setPaused(slot, true);
}

void Scheduler::resumeTarget(const void* target)
{
    if (const uint32_t slot = slots_.find(target); slot != TargetSlots::kNone) {
        slots_.setPaused(slot, false);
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
    WalkDepth walk(walking_);
    // Entries may be appended to the pending lists meanwhile; the vectors themselves don't grow,
    // so each callback runs where it lies (unscheduling itself only marks it).
    for (size_t i = 0; i < updates_.size(); ++i) {
        UpdateEntry& e = updates_[i];
        if (e.dead || paused(e))
            continue;
        guardCallback([&] { e.callback(dt); });
    }
    auto& clocks = timers_.clocks;
    for (size_t i = 0; i < clocks.size(); ++i) {
        if (clocks[i].dead || paused(clocks[i]))
            continue;
        TimerClock& t = clocks[i];
        t.elapsed += dt;
        // Returns true when the run just made was the last one.
        auto consumeRun = [](TimerClock& e) {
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
            if (ArmatureClock* clock = t.clock) {
                if (!stepQuietly(*clock, passed))
                    guardCallback([&] { clock->owner->update(passed); });
                continue;
            }
            Callback& callback = timers_.callbacks[i];
            guardCallback([&] { callback(passed); });
            continue;
        }
        // Interval timer: as many runs as the elapsed time covers, also under a long dt.
        while (i < clocks.size() && !clocks[i].dead && !paused(clocks[i])) {
            TimerClock& e = clocks[i];
            float due = e.started ? e.interval : (e.delay > 0.f ? e.delay : e.interval);
            if (e.elapsed + 1e-6f < due)
                break;
            e.elapsed -= due;
            if ((e.dead = consumeRun(e))) {
                killedTimer(i);
                slots_.dropLive(e.slot);
            }
            const float interval = e.interval;
            Callback& callback = timers_.callbacks[i];
            guardCallback([&] { callback(interval); });
        }
    }
    // A nested update leaves the tidying to the outer one, whose callbacks still run in place.
    if (!walk.leave())
        return;
    // The new timers join before the dead go, so a timer a dead one's destructor makes comes after
    // them, in the order of its handle.
    for (auto& e : pendingTimers_)
        timers_.push(std::move(e));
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
        deadCallbacks.push_back(std::move(timers_.callbacks[i]));
    timerHusks_ += killedTimers_.size();
    killedTimers_.clear();
    if (timerHusks_ * 4 > timers_.size()) {
        // Husks hold nothing: dropping them runs no destructor of the game's.
        timers_.dropDead();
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
        for (auto& e : timers_.clocks)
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
