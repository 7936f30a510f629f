// Per-frame updates and interval callbacks, pausable per target. One Scheduler runs all game time.
#pragma once
#include "engine/TargetSlots.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

struct ArmatureClock;

class Scheduler {
public:
    using Callback = std::function<void(float)>;
    using Handle = uint64_t;
    // Entries of this target are global: no per-target pause reaches them.
    static constexpr const void* kGlobalTarget = nullptr;
    static constexpr unsigned kRepeatForever = 0xffffffffu;

    // Every frame, lower priority first; at most one per target (a second call replaces it).
    void scheduleUpdate(const void* target, int priority, Callback callback);
    void unscheduleUpdate(const void* target);

    // Runs `callback` after `delay`, then every `interval` seconds, `repeat` extra times
    // (kRepeatForever for ever). An interval of 0 runs once per frame with the frame's dt. An
    // interval shorter than the frame runs as often as the elapsed time demands, each run getting
    // `interval`. A non-empty key replaces the target's earlier entry of the same key.
    Handle schedule(Callback callback, const void* target, float interval, unsigned repeat = kRepeatForever,
                    float delay = 0.f, const std::string& key = {});
    Handle scheduleOnce(Callback callback, const void* target, float delay, const std::string& key = {});
    // Every frame, steps an armature's clock: the walk makes the quiet steps itself, with no call,
    // and hands the others to the clock's animation. Keyed and ordered as any other entry.
    Handle scheduleClock(ArmatureClock& clock, const void* target, const std::string& key);
    void unschedule(Handle handle);
    void unschedule(const std::string& key, const void* target);
    bool isScheduled(const std::string& key, const void* target) const;
    bool isScheduled(Handle handle) const;
    void unscheduleAllForTarget(const void* target);

    void pauseTarget(const void* target);
    // Pauses the target's entries, if it has any; a target with none is not remembered as paused
    // (a node, which keeps its own pause and says so when it schedules).
    void pauseEntriesOf(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;
    // Forgets a target's pause state (the target is gone).
    void forgetTarget(const void* target);

    // Advances every entry by dt (already time-scaled by the caller).
    void update(float dt);

    // Drops every entry (between test cases).
    void reset();

    size_t entryCount() const;

private:
    // Each entry names its target's slot, which holds the target's pause state: the frame reads a
    // flag, and pausing a target sets one. A dead entry's slot is never read (it may be reused).
    struct UpdateEntry {
        const void* target;
        uint32_t slot;
        int priority;
        uint64_t order;
        Callback callback;
        bool dead = false;
    };
    // A timer as it is made and waits while a walk runs.
    struct TimerEntry {
        Handle handle;
        const void* target;
        uint32_t slot;
        std::string key;
        Callback callback;
        float interval;
        unsigned repeat;      // extra runs left after the next
        float delay;          // time before the first run
        ArmatureClock* clock = nullptr;   // stepped instead of a callback
    };
    // The walked timers, in handle order, kept as three lists of one length: the frame reads every
    // clock, calls the callbacks of the due, and looks at targets and keys only to find a timer.
    struct TimerClock {
        Handle handle;
        ArmatureClock* clock;
        uint32_t slot;
        float interval;
        unsigned repeat;
        float delay;
        float elapsed = 0.f;
        bool started = false; // the first run has happened
        bool dead = false;
    };
    struct TimerOwner {
        const void* target;
        std::string key;
    };
    struct Timers {
        std::vector<TimerClock> clocks;
        std::vector<Callback> callbacks;
        std::vector<TimerOwner> owners;
        // Whether the timers lie in handle order, as they join in it (else a target's are looked
        // for through the whole list).
        bool inOrder = true;
        size_t size() const { return clocks.size(); }
        void push(TimerEntry&& e);
        void clear();
        // Drops the dead, keeping the order of the living.
        void dropDead();
    };
    // The handles between which a target's live timers lie, by its slot, so the timers of a node
    // leaving the stage are looked for there instead of through the whole list. Widened as timers
    // come, started again when the target's first live entry comes.
    struct TimerSpan {
        Handle first = ~Handle{0};
        Handle last = 0;
    };
    // The stretch of the walked timers that holds every live timer of the target in `slot`.
    std::pair<size_t, size_t> timersOf(uint32_t slot) const;

    bool paused(const void* target) const;
    template <typename Entry>
    bool paused(const Entry& e) const { return slots_.pausedAt(e.slot); }
    // The target's slot with one live entry more.
    uint32_t addLive(const void* target);
    // Live (not dead) entries of the target: pausing, resuming and forgetting a target with none,
    // as most nodes are, walks no list.
    uint32_t liveCount(const void* target) const { return slots_.live(target); }
    // Marks the walked list's matches dead and drops the pending list's; at most `most` of them,
    // so the walk stops once every entry that can match is found. The walked list is searched
    // from its end, where the newest entries are.
    template <typename Entry, typename Match, typename Killed>
    void kill(std::vector<Entry>& walked, std::vector<Entry>& pending, size_t most, Match match, Killed killed);
    auto killedUpdateAt()
    {
        return [this](size_t index) { firstDeadUpdate_ = std::min(firstDeadUpdate_, index); };
    }
    // The same for timers, matched by their target and key.
    template <typename Match>
    void killTimers(const void* target, size_t most, Match match);
    void killedTimer(size_t index) { killedTimers_.push_back(index); }
    void sweep();

    std::vector<UpdateEntry> updates_;
    Timers timers_;
    std::vector<UpdateEntry> pendingUpdates_;
    std::vector<TimerEntry> pendingTimers_;
    // No update before this is dead (kNoDead: none is), so a sweep starts where the first died.
    static constexpr size_t kNoDead = static_cast<size_t>(-1);
    size_t firstDeadUpdate_ = kNoDead;
    // Timers are many and die every frame: a sweep lets go of the callbacks of those that died
    // since the last (their indices here), and leaves the husks in the list, dead, until they are
    // a quarter of it, so the timers behind them are not moved each time one dies.
    std::vector<size_t> killedTimers_;
    size_t timerHusks_ = 0;
    std::vector<Callback> spareCallbacks_;
    TargetSlots slots_;
    std::vector<TimerSpan> timerSpans_;
    // Callbacks run in place: while any update walks the lists (updates may nest), entries are only
    // marked dead and new ones wait in the pending lists, so no entry moves under a running callback.
    int walking_ = 0;
    // What reset() dropped during a walk, destroyed once the walk is over.
    std::vector<std::vector<UpdateEntry>> droppedUpdates_;
    std::vector<Timers> droppedTimers_;
    uint64_t nextHandle_ = 1;
    uint64_t nextOrder_ = 0;
};

} // namespace engine
