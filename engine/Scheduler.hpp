// Per-frame updates and interval callbacks, pausable per target. One Scheduler runs all game time.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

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
    void unschedule(Handle handle);
    void unschedule(const std::string& key, const void* target);
    bool isScheduled(const std::string& key, const void* target) const;
    bool isScheduled(Handle handle) const;
    void unscheduleAllForTarget(const void* target);

    void pauseTarget(const void* target);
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
    // Each entry carries its target's pause state, kept in step by pauseTarget and resumeTarget,
    // so the frame reads a flag rather than looking the target up.
    struct UpdateEntry {
        const void* target;
        int priority;
        uint64_t order;
        Callback callback;
        bool dead = false;
        bool paused = false;
    };
    struct TimerEntry {
        Handle handle;
        const void* target;
        std::string key;
        Callback callback;
        float interval;
        unsigned repeat;      // extra runs left after the next
        float delay;          // time before the first run
        float elapsed = 0.f;
        bool started = false; // the first run has happened
        bool dead = false;
        bool paused = false;
    };

    bool paused(const void* target) const;
    void markPaused(const void* target, bool paused);
    // Live (not dead) entries per target, so that pausing, resuming and forgetting a target with
    // none, as most nodes are, walks no list.
    void countLive(const void* target, int delta);
    bool hasLive(const void* target) const;
    // Marks the walked list's matches dead and drops the pending list's.
    template <typename Entry, typename Match>
    void kill(std::vector<Entry>& walked, std::vector<Entry>& pending, Match match);
    void sweep();

    std::vector<UpdateEntry> updates_;
    std::vector<TimerEntry> timers_;
    std::vector<UpdateEntry> pendingUpdates_;
    std::vector<TimerEntry> pendingTimers_;
    std::unordered_set<const void*> pausedTargets_;
    std::unordered_map<const void*, size_t> liveEntries_;
    // Callbacks run in place: while any update walks the lists (updates may nest), entries are only
    // marked dead and new ones wait in the pending lists, so no entry moves under a running callback.
    int walking_ = 0;
    // What reset() dropped during a walk, destroyed once the walk is over.
    std::vector<std::vector<UpdateEntry>> droppedUpdates_;
    std::vector<std::vector<TimerEntry>> droppedTimers_;
    uint64_t nextHandle_ = 1;
    uint64_t nextOrder_ = 0;
};

} // namespace engine
