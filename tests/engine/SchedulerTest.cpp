// Scheduler: order of updates, interval catch-up under a long frame, pause per target.
#include "engine/Action.hpp"
#include "engine/Director.hpp"
#include "engine/Node.hpp"
#include "engine/Scheduler.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using engine::Scheduler;

TEST(Scheduler, UpdatesRunByPriorityThenArrivalBeforeTimers)
{
    Scheduler s;
    std::vector<std::string> order;
    int a = 0, b = 0, c = 0, d = 0;
    s.schedule([&](float) { order.push_back("timer"); }, &d, 0.f);
    s.scheduleUpdate(&a, 5, [&](float) { order.push_back("a5"); });
    s.scheduleUpdate(&b, -1, [&](float) { order.push_back("b-1"); });
    s.scheduleUpdate(&c, 5, [&](float) { order.push_back("c5"); });
    s.update(0.016f);
    EXPECT_EQ(order, (std::vector<std::string>{"b-1", "a5", "c5", "timer"}));
}

TEST(Scheduler, ShortIntervalCatchesUpUnderALongFrame)
{
    Scheduler s;
    int target = 0;
    int runs = 0;
    s.schedule([&](float dt) { ++runs; EXPECT_FLOAT_EQ(dt, 0.1f); }, &target, 0.1f);
    s.update(0.35f);
    EXPECT_EQ(runs, 3);
    s.update(0.05f); // 0.40 in all
    EXPECT_EQ(runs, 4);
}

TEST(Scheduler, RepeatCountDelayAndOneShot)
{
    Scheduler s;
    int target = 0;
    std::vector<float> at;
    float now = 0.f;
    // First run after 1 s, then every 0.5 s, two extra runs.
    s.schedule([&](float) { at.push_back(now); }, &target, 0.5f, 2, 1.f);
    int once = 0;
    s.scheduleOnce([&](float) { ++once; }, &target, 0.25f);
    for (int i = 0; i < 40; ++i) {
        now += 0.125f;
        s.update(0.125f);
    }
    EXPECT_EQ(at, (std::vector<float>{1.f, 1.5f, 2.f}));
    EXPECT_EQ(once, 1);
    EXPECT_EQ(s.entryCount(), 0u);
}

TEST(Scheduler, PausedTargetWaitsWhileGlobalEntriesRun)
{
    Scheduler s;
    int node = 0;
    int nodeRuns = 0, globalRuns = 0;
    s.schedule([&](float) { ++nodeRuns; }, &node, 0.f);
    s.schedule([&](float) { ++globalRuns; }, Scheduler::kGlobalTarget, 0.f);
    s.pauseTarget(&node);
    s.pauseTarget(Scheduler::kGlobalTarget);
    s.update(0.1f);
    EXPECT_EQ(nodeRuns, 0);
    EXPECT_EQ(globalRuns, 1);
    s.resumeTarget(&node);
    s.update(0.1f);
    EXPECT_EQ(nodeRuns, 1);
}

TEST(Scheduler, CallbackMayUnscheduleItselfAndAddOthers)
{
    Scheduler s;
    int target = 0;
    int selfRuns = 0, addedRuns = 0;
    Scheduler::Handle self = 0;
    self = s.schedule([&](float) {
        ++selfRuns;
        s.unschedule(self);
        s.schedule([&](float) { ++addedRuns; }, &target, 0.f);
    }, &target, 0.f);
    s.update(0.1f);
    EXPECT_EQ(selfRuns, 1);
    EXPECT_EQ(addedRuns, 0); // starts next frame
    s.update(0.1f);
    EXPECT_EQ(selfRuns, 1);
    EXPECT_EQ(addedRuns, 1);
}

TEST(Scheduler, KeyedEntryReplacesTheOldOne)
{
    Scheduler s;
    int target = 0;
    int first = 0, second = 0;
    s.schedule([&](float) { ++first; }, &target, 0.f, Scheduler::kRepeatForever, 0.f, "tick");
    s.schedule([&](float) { ++second; }, &target, 0.f, Scheduler::kRepeatForever, 0.f, "tick");
    s.update(0.1f);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_TRUE(s.isScheduled("tick", &target));
    s.unschedule("tick", &target);
    EXPECT_FALSE(s.isScheduled("tick", &target));
}

// A spent callback may hold the last reference to an object that unschedules itself when it dies
// (as a node does); letting it go must not disturb the lists being settled.
TEST(Scheduler, ASpentCallbackMayOwnATargetThatUnschedulesItself)
{
    Scheduler s;
    struct Owned {
        Owned(Scheduler& scheduler, int* counter) : s(scheduler), gone(counter) {}
        Scheduler& s;
        int* gone;
        ~Owned()
        {
            s.forgetTarget(this);
            ++*gone;
        }
    };
    int gone = 0, ticks = 0, other = 0;
    int keep = 0;
    for (int round = 0; round < 2; ++round) {
        auto owned = std::make_shared<Owned>(s, &gone);
        // Its own entries, left for its destructor to remove.
        s.schedule([&](float) { ++ticks; }, owned.get(), 0.f);
        s.scheduleUpdate(owned.get(), 0, [&](float) { ++ticks; });
        s.scheduleOnce([owned](float) {}, &keep, 0.f);
        owned.reset();
        s.schedule([&](float) { ++other; }, &keep, 0.f);
        if (round == 0) {
            s.update(0.1f);
        } else {
            s.reset();
        }
    }
    EXPECT_EQ(gone, 2);
    EXPECT_EQ(ticks, 2);  // the first round's timer and update ran once before it died
    EXPECT_EQ(other, 1);
    s.update(0.1f);
    EXPECT_EQ(ticks, 2);
}

// Callbacks run where they are kept: one that keeps its own state sees it grow from frame to frame.
TEST(Scheduler, CallbacksRunInPlaceWithTheirOwnState)
{
    Scheduler s;
    int target = 0;
    std::vector<int> updates, perFrame, interval;
    s.scheduleUpdate(&target, 0, [&updates, n = 0](float) mutable { updates.push_back(++n); });
    s.schedule([&perFrame, n = 0](float) mutable { perFrame.push_back(++n); }, &target, 0.f);
    s.schedule([&interval, n = 0](float) mutable { interval.push_back(++n); }, &target, 0.1f);
    for (int i = 0; i < 3; ++i)
        s.update(0.1f);
    EXPECT_EQ(updates, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(perFrame, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(interval, (std::vector<int>{1, 2, 3}));
}

// The pause travels with the entries whichever comes first, the pause or the entry, also for
// entries made during a frame and for a pause asked from a callback.
TEST(Scheduler, PauseReachesEntriesMadeBeforeAfterAndDuringAFrame)
{
    Scheduler s;
    int early = 0, late = 0, driver = 0;
    int earlyRuns = 0, lateRuns = 0, addedRuns = 0, intervalRuns = 0;
    s.scheduleUpdate(&early, 0, [&](float) { ++earlyRuns; });
    s.pauseTarget(&early);
    s.pauseTarget(&early); // twice: one resume still wakes it
    s.pauseTarget(&late);
    s.schedule([&](float) { ++lateRuns; }, &late, 0.f);
    // During the frame: an entry for a paused target, then the interval timer pauses its own target.
    s.schedule([&](float) {
        s.schedule([&](float) { ++addedRuns; }, &late, 0.f);
        s.schedule([&](float) {
            ++intervalRuns;
            s.pauseTarget(&driver);
        }, &driver, 0.1f);
    }, Scheduler::kGlobalTarget, 0.f, 0);
    s.update(0.1f);
    s.update(0.5f); // five runs due, the first pauses the target
    EXPECT_EQ(earlyRuns, 0);
    EXPECT_EQ(lateRuns, 0);
    EXPECT_EQ(addedRuns, 0);
    EXPECT_EQ(intervalRuns, 1);
    EXPECT_TRUE(s.isTargetPaused(&late));
    s.resumeTarget(&early);
    s.resumeTarget(&late);
    s.resumeTarget(&driver);
    s.update(0.1f);
    EXPECT_EQ(earlyRuns, 1);
    EXPECT_EQ(lateRuns, 1);
    EXPECT_EQ(addedRuns, 1);
    EXPECT_EQ(intervalRuns, 2);
    // A forgotten target's address reused by a new one starts unpaused once resumed.
    s.pauseTarget(&early);
    s.forgetTarget(&early);
    EXPECT_FALSE(s.isTargetPaused(&early));
    int reborn = 0;
    s.scheduleUpdate(&early, 0, [&](float) { ++reborn; });
    s.update(0.1f);
    EXPECT_EQ(reborn, 1);
}

// A callback may reset the scheduler or run a nested frame: the running callback and the lists
// stay whole (the sanitizer build catches a callback destroyed while it runs).
TEST(Scheduler, ACallbackMayResetOrNestAFrame)
{
    Scheduler s;
    int target = 0;
    int nestedRuns = 0, after = 0;
    std::string alive = "kept";
    s.scheduleUpdate(&target, 0, [&, alive](float dt) {
        ++nestedRuns;
        if (nestedRuns == 1)
            s.update(dt); // runs every entry once more, this one included
        EXPECT_EQ(alive, "kept");
    });
    s.update(0.1f);
    EXPECT_EQ(nestedRuns, 2);

    Scheduler r;
    r.scheduleUpdate(&target, 0, [&r, &after, alive](float) {
        r.reset();
        r.schedule([&after](float) { ++after; }, nullptr, 0.f);
        EXPECT_EQ(alive, "kept");
    });
    r.scheduleUpdate(&after, 1, [&after](float) { after += 100; }); // dropped by the reset before its turn
    r.update(0.1f);
    EXPECT_EQ(after, 0);
    r.update(0.1f);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(r.entryCount(), 1u);
}

// An action may reset its manager or walk it once more from inside its step: the stepping action
// and the lists stay whole (the sanitizer build catches an action destroyed while it steps).
TEST(Scheduler, AnActionMayResetItsManagerOrNestAWalk)
{
    struct Probe : engine::Action {
        explicit Probe(std::function<void(Probe&)> onStep) : onStep(std::move(onStep)) {}
        [[nodiscard]] engine::ActionPtr clone() const override { return std::make_shared<Probe>(onStep); }
        void step(float) override
        {
            ++steps;
            if (onStep)
                onStep(*this);
            EXPECT_EQ(alive, "kept");
        }
        bool isDone() const override { return steps >= 3; }
        std::function<void(Probe&)> onStep;
        std::string alive = "kept";
        int steps = 0;
    };
    auto node = engine::Node::create();
    engine::ActionManager m;
    int laterSteps = 0;
    auto later = std::make_shared<Probe>([&](Probe&) { ++laterSteps; });
    std::weak_ptr<Probe> resetter;
    {
        auto r = std::make_shared<Probe>([&](Probe& self) {
            if (self.steps > 1)
                return;
            m.reset();
            m.addAction(later, node.get(), false);
        });
        resetter = r;
        m.addAction(r, node.get(), false);
    }
    int droppedSteps = 0;
    m.addAction(std::make_shared<Probe>([&](Probe&) { ++droppedSteps; }), node.get(), false);
    m.update(0.1f);
    EXPECT_TRUE(resetter.expired()); // let go once the walk was over
    EXPECT_EQ(droppedSteps, 0);      // dropped by the reset before its turn
    EXPECT_EQ(laterSteps, 0);        // added during the walk: starts next frame
    EXPECT_EQ(m.size(), 1u);
    m.update(0.1f);
    EXPECT_EQ(laterSteps, 1);

    // A nested walk steps every action once more, the one stepping included, and ends none early.
    engine::ActionManager n;
    int outerSteps = 0, otherSteps = 0;
    n.addAction(std::make_shared<Probe>([&](Probe& self) {
        ++outerSteps;
        if (self.steps == 1)
            n.update(0.1f);
    }), node.get(), false);
    n.addAction(std::make_shared<Probe>([&](Probe&) { ++otherSteps; }), node.get(), false);
    n.update(0.1f);
    EXPECT_EQ(outerSteps, 2);
    EXPECT_EQ(otherSteps, 2);
    EXPECT_EQ(n.size(), 2u);
    n.update(0.1f); // the third step ends both
    EXPECT_EQ(n.size(), 0u);
}

// Thousands of targets pausing, resuming, scheduling and being forgotten in a scrambled order, as
// nodes coming and going in a battle do: each keeps its own pause state and entries, checked
// against a plain model, through the scheduler and the action manager alike.
TEST(Scheduler, ManyTargetsComingAndGoingEachKeepTheirOwnState)
{
    constexpr size_t kTargets = 3000;
    std::vector<engine::NodePtr> targets;
    for (size_t i = 0; i < kTargets; ++i)
        targets.push_back(engine::Node::create());
    std::vector<int> runs(kTargets, 0);
    std::vector<bool> paused(kTargets, false), live(kTargets, false);
    Scheduler s;
    engine::ActionManager actions;
    uint64_t x = 88172645463325252ull;
    auto next = [&x] {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        return x;
    };
    size_t wrongAtOnce = 0;
    for (int round = 0; round < 12; ++round) {
        for (size_t n = 0; n < kTargets; ++n) {
            const size_t i = next() % kTargets;
            switch (next() % 5) {
            case 0:
                s.pauseTarget(targets[i].get());
                actions.pauseTarget(targets[i].get());
                paused[i] = true;
                break;
            case 1:
                s.resumeTarget(targets[i].get());
                actions.resumeTarget(targets[i].get());
                paused[i] = false;
                break;
            case 2:
                s.schedule([&runs, i](float) { ++runs[i]; }, targets[i].get(), 0.f, Scheduler::kRepeatForever, 0.f, "run");
                live[i] = true;
                break;
            case 3:
                s.unscheduleAllForTarget(targets[i].get());
                live[i] = false;
                break;
            default:
                s.forgetTarget(targets[i].get());
                actions.forgetTarget(targets[i].get());
                paused[i] = live[i] = false;
            }
            // A slot lost or left behind by the table shows at once, on this target or another.
            const size_t j = next() % kTargets;
            wrongAtOnce += s.isTargetPaused(targets[i].get()) != paused[i];
            wrongAtOnce += actions.isTargetPaused(targets[j].get()) != paused[j];
            wrongAtOnce += s.isScheduled("run", targets[j].get()) != live[j];
        }
        std::fill(runs.begin(), runs.end(), 0);
        s.update(0.1f);
        size_t wrong = 0;
        for (size_t i = 0; i < kTargets; ++i) {
            wrong += s.isTargetPaused(targets[i].get()) != paused[i];
            wrong += actions.isTargetPaused(targets[i].get()) != paused[i];
            wrong += s.isScheduled("run", targets[i].get()) != live[i];
            wrong += runs[i] != (live[i] && !paused[i] ? 1 : 0);
        }
        EXPECT_EQ(wrong, 0u) << "round " << round;
    }
    EXPECT_EQ(wrongAtOnce, 0u);
}

// A battle's end takes its nodes off in whatever order they stand in the tree, each with timers made
// when it came, later ones (some made during a frame) and a keyed one remade since: however the targets
// go, each takes all its entries with it and none of anyone else's, and a target coming after one that
// went starts afresh.
TEST(Scheduler, TargetsGoingInAnyOrderTakeAllTheirTimersAndNoOneElses)
{
    constexpr size_t kTargets = 24;
    struct Order {
        const char* name;
        std::vector<size_t> targets;
        bool fromACallback;   // each goes from a timer's run during a frame
    };
    std::vector<size_t> oldest, newest, scrambled;
    for (size_t i = 0; i < kTargets; ++i) {
        oldest.push_back(i);
        newest.push_back(kTargets - 1 - i);
        scrambled.push_back(i * 7 % kTargets);
    }
    const std::vector<Order> orders = {{"oldest first", oldest, false},
                                       {"newest first", newest, false},
                                       {"scrambled", scrambled, false},
                                       {"scrambled, from a callback", scrambled, true}};
    for (const auto& order : orders) {
        Scheduler s;
        std::vector<int> targets(kTargets);
        std::vector<int> runs(kTargets, 0);
        // Every callback of a target holds its token: the token goes once they all have.
        std::vector<std::shared_ptr<int>> tokens;
        std::vector<std::weak_ptr<int>> held;
        for (size_t t = 0; t < kTargets; ++t) {
            tokens.push_back(std::make_shared<int>(0));
            held.push_back(tokens.back());
        }
        std::vector<bool> gone(kTargets, false);
        auto tick = [&](size_t t) { return [&runs, t, token = tokens[t]](float) { ++runs[t]; }; };
        // Per frame, each target runs its first timer, its keyed one (remade, so once), its later one
        // and, for every third, its update.
        auto perFrame = [&](size_t t) { return gone[t] ? 0 : 3 + (t % 3 == 0 ? 1 : 0); };
        for (size_t t = 0; t < kTargets; ++t)
            s.schedule(tick(t), &targets[t], 0.f);
        s.update(0.1f);
        for (size_t t = 0; t < kTargets; ++t) {
            s.schedule(tick(t), &targets[t], 0.f, Scheduler::kRepeatForever, 0.f, "k");
            s.scheduleOnce(tick(t), &targets[t], 0.f);
            if (t % 3 == 0)
                s.scheduleUpdate(&targets[t], 0, tick(t));
        }
        s.schedule([&](float) {
            for (size_t t = 0; t < kTargets; ++t)
                s.schedule(tick(t), &targets[t], 0.2f);
        }, nullptr, 0.f, 0);
        s.update(0.1f);
        for (size_t t = 0; t < kTargets; t += 2)
            s.schedule(tick(t), &targets[t], 0.f, Scheduler::kRepeatForever, 0.f, "k");
        s.update(0.1f);
        tokens.clear();
        for (size_t step = 0; step < kTargets; step += 6) {
            for (size_t k = step; k < step + 6; ++k) {
                const size_t t = order.targets[k];
                gone[t] = true;
                if (order.fromACallback)
                    s.scheduleOnce([&s, &targets, t](float) { s.unscheduleAllForTarget(&targets[t]); }, nullptr, 0.f);
                else
                    s.unscheduleAllForTarget(&targets[t]);
            }
            std::fill(runs.begin(), runs.end(), 0);
            s.update(0.2f);
            if (order.fromACallback) {
                // The frame that took them still ran them if they stood before the callback.
                std::fill(runs.begin(), runs.end(), 0);
                s.update(0.2f);
            }
            size_t wrong = 0, live = 0;
            for (size_t t = 0; t < kTargets; ++t) {
                wrong += runs[t] != perFrame(t);
                wrong += s.isScheduled("k", &targets[t]) == gone[t];
                wrong += gone[t] && !held[t].expired();
                live += static_cast<size_t>(perFrame(t));
            }
            EXPECT_EQ(wrong, 0u) << order.name << ", " << step + 6 << " gone";
            EXPECT_EQ(s.entryCount(), live) << order.name;
        }
        // New targets in the slots the old ones left.
        std::vector<int> fresh(kTargets);
        std::fill(runs.begin(), runs.end(), 0);
        for (size_t t = 0; t < kTargets; ++t)
            s.schedule([&runs, t](float) { ++runs[t]; }, &fresh[t], 0.f, Scheduler::kRepeatForever, 0.f, "k");
        s.unscheduleAllForTarget(&fresh[kTargets / 2]);
        s.update(0.2f);
        for (size_t t = 0; t < kTargets; ++t)
            EXPECT_EQ(runs[t], t == kTargets / 2 ? 0 : 1) << order.name << ", fresh target " << t;
    }
}

// Timers die every frame in a battle: each lets go of what its callback holds as soon as it is
// swept, whether it was unscheduled or ran its last, and the living keep running in the order they
// came however many died before them.
TEST(Scheduler, TimersDyingEveryFrameLetGoAtOnceAndTheLivingKeepTheirOrder)
{
    Scheduler s;
    int target = 0;
    std::vector<int> ran;
    std::vector<Scheduler::Handle> handles;
    std::vector<std::weak_ptr<int>> held;
    std::vector<bool> live;
    auto add = [&](bool once) {
        const size_t i = handles.size();
        auto token = std::make_shared<int>(static_cast<int>(i));
        held.push_back(token);
        live.push_back(true);
        auto run = [&ran, &live, token, i, once](float) {
            ran.push_back(*token);
            if (once)
                live[i] = false;
        };
        handles.push_back(once ? s.scheduleOnce(run, &target, 0.f) : s.schedule(run, &target, 0.f));
    };
    for (int i = 0; i < 60; ++i)
        add(i % 7 == 3);
    for (size_t frame = 0; frame < 40; ++frame) {
        // One unscheduled between frames, one by a callback during the frame, two new ones.
        const size_t between = (frame * 13 + frame) % handles.size();
        if (live[between]) {
            s.unschedule(handles[between]);
            live[between] = false;
            EXPECT_TRUE(held[between].expired()) << "frame " << frame;
        }
        add(frame % 3 == 0);
        add(false);
        std::vector<int> expected;
        for (size_t i = 0; i < live.size(); ++i)
            if (live[i])
                expected.push_back(static_cast<int>(i));
        const size_t during = (frame * 29) % handles.size();
        if (live[during]) {
            // Runs after its victim, which has had its run this frame.
            s.scheduleOnce([&s, &handles, during](float) { s.unschedule(handles[during]); }, &target, 0.f);
            live[during] = false;
        }
        ran.clear();
        s.update(0.1f);
        EXPECT_EQ(ran, expected) << "frame " << frame;
        size_t alive = 0;
        for (size_t i = 0; i < live.size(); ++i) {
            if (!live[i]) {
                EXPECT_TRUE(held[i].expired()) << "timer " << i << ", frame " << frame;
            }
            alive += live[i] ? 1 : 0;
        }
        EXPECT_EQ(s.entryCount(), alive) << "frame " << frame;
    }
}

// Battles replay from their seed only while every timer runs when and in the order a plain walk of
// every timer every frame would: checked against such a model, with the same times, under pauses,
// deaths and births between frames and from callbacks, and frames of changing length.
TEST(Scheduler, TimersRunAsAPlainWalkOfEveryTimerEveryFrameWould)
{
    struct Timer {
        int id, target;
        float interval;
        unsigned repeat;
        float delay;
        float elapsed = 0.f;
        bool started = false, dead = false;
    };
    constexpr int kTargets = 8;
    struct Model {
        std::vector<Timer> timers, pending;
        bool paused[kTargets] = {};
        bool walking = false;
        std::function<void(int, float)> ran;
        void add(const Timer& t) { (walking ? pending : timers).push_back(t); }
        void kill(int id)
        {
            for (auto* list : {&timers, &pending})
                for (auto& t : *list)
                    if (t.id == id)
                        t.dead = true;
        }
        std::function<void()> first;
        void frame(float dt)
        {
            walking = true;
            first();
            for (size_t i = 0; i < timers.size(); ++i) {
                if (timers[i].dead || paused[timers[i].target])
                    continue;
                timers[i].elapsed += dt;
                auto consume = [](Timer& e) {
                    e.started = true;
                    if (e.repeat == 0)
                        return true;
                    if (e.repeat != Scheduler::kRepeatForever)
                        --e.repeat;
                    return false;
                };
                if (timers[i].interval <= 0.f) {
                    Timer& t = timers[i];
                    if (!t.started && t.elapsed + 1e-6f < t.delay)
                        continue;
                    t.dead = consume(t);
                    const float passed = t.elapsed;
                    t.elapsed = 0.f;
                    ran(t.id, passed);
                    continue;
                }
                while (!timers[i].dead && !paused[timers[i].target]) {
                    Timer& e = timers[i];
                    const float due = e.started ? e.interval : (e.delay > 0.f ? e.delay : e.interval);
                    if (e.elapsed + 1e-6f < due)
                        break;
                    e.elapsed -= due;
                    e.dead = consume(e);
                    ran(e.id, e.interval);
                }
            }
            walking = false;
            for (auto& t : pending)
                timers.push_back(t);
            pending.clear();
            std::erase_if(timers, [](const Timer& t) { return t.dead; });
        }
    };

    uint64_t x = 0x9E3779B97F4A7C15ull;
    auto next = [&x] {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        return x;
    };
    int targets[kTargets] = {};
    Scheduler s;
    Model m;
    std::vector<Scheduler::Handle> handles;
    std::vector<std::pair<int, float>> real, model;
    std::vector<int> realRuns, modelRuns;
    // What a run does, decided by the timer and its run count, done alike in both.
    auto opFor = [](int id, int run) {
        uint64_t h = (static_cast<uint64_t>(id) * 1000003u + static_cast<uint64_t>(run)) * 0x9E3779B97F4A7C15ull;
        h ^= h >> 29;
        // Pauses, wakes, stops and births: more stops than births, so under a hundred timers live.
        const int kinds[] = {0, 1, 2, 3, 3, 3, 4};
        const int kind = h % 4 == 0 ? kinds[(h >> 4) % 7] : 9;
        return std::pair<int, int>{kind, static_cast<int>((h >> 8) % 997)};
    };
    std::function<void(int, float)> realRan, modelRan;
    auto makeTimer = [&](uint64_t r) {
        Timer t{static_cast<int>(handles.size()), static_cast<int>(r % kTargets), 0.f, Scheduler::kRepeatForever, 0.f};
        const float intervals[] = {0.f, 0.f, 0.05f, 0.1f, 0.25f, 0.5f, 1.f / 3.f, 1.7f};
        const float delays[] = {0.f, 0.f, 0.3f, 0.75f, 2.f};
        t.interval = intervals[(r >> 8) % 8];
        t.delay = delays[(r >> 16) % 5];
        t.repeat = (r >> 24) % 3 == 0 ? static_cast<unsigned>((r >> 32) % 4) : Scheduler::kRepeatForever;
        return t;
    };
    auto addBoth = [&](const Timer& t) {
        const int id = t.id;
        handles.push_back(s.schedule([&, id](float v) { realRan(id, v); }, &targets[t.target], t.interval, t.repeat,
                                     t.delay));
        m.add(t);
        realRuns.push_back(0);
        modelRuns.push_back(0);
    };
    // Timers a run may stop: those made before the frame, the same in both.
    size_t known = 0;
    auto apply = [&](bool inReal, int kind, int a) {
        const int target = a % kTargets;
        switch (kind) {
        case 0:
            if (inReal)
                s.pauseTarget(&targets[target]);
            else
                m.paused[target] = true;
            break;
        case 1:
        case 2:
            if (inReal)
                s.resumeTarget(&targets[target]);
            else
                m.paused[target] = false;
            break;
        case 3:
            if (known > 0) {
                const int id = a % static_cast<int>(known);
                if (inReal)
                    s.unschedule(handles[static_cast<size_t>(id)]);
                else
                    m.kill(id);
            }
            break;
        default:
            break;
        }
    };
    // A run's new timer is made once, by the real run, and given to the model as it stands.
    std::vector<Timer> bornInReal;
    realRan = [&](int id, float v) {
        real.push_back({id, v});
        const auto [kind, a] = opFor(id, realRuns[static_cast<size_t>(id)]++);
        if (kind == 4) {
            bornInReal.push_back(makeTimer(next()));
            bornInReal.back().id = static_cast<int>(handles.size());
            const Timer t = bornInReal.back();
            handles.push_back(s.schedule([&, nid = t.id](float w) { realRan(nid, w); }, &targets[t.target], t.interval,
                                         t.repeat, t.delay));
            realRuns.push_back(0);
            modelRuns.push_back(0);
        } else {
            apply(true, kind, a);
        }
    };
    size_t born = 0;
    modelRan = [&](int id, float v) {
        model.push_back({id, v});
        const auto [kind, a] = opFor(id, modelRuns[static_cast<size_t>(id)]++);
        if (kind == 4) {
            ASSERT_LT(born, bornInReal.size());
            m.add(bornInReal[born++]);
        } else {
            apply(false, kind, a);
        }
    };
    m.ran = modelRan;
    // An update pauses or wakes a target before the timers' turn in some frames.
    int frame = 0;
    auto early = [&](bool inReal) {
        if (frame % 7 < 3)
            apply(inReal, frame % 7, frame / 7);
    };
    int updater = 0;
    s.scheduleUpdate(&updater, 0, [&](float) { early(true); });
    m.first = [&] { early(false); };
    for (int i = 0; i < 40; ++i)
        addBoth(makeTimer(next()));
    float dt = 1.f / 60.f;
    for (; frame < 1500; ++frame) {
        // Long stretches of one length, now and then another, a long one that catches up, or none.
        if (frame % 300 == 299)
            dt = dt == 1.f / 60.f ? 1.f / 30.f : 1.f / 60.f;
        const float thisDt = frame % 437 == 436 ? 0.f : frame % 89 == 88 ? 0.4f : dt;
        known = handles.size();
        if (next() % 8 == 0) {
            const uint64_t r = next();
            if (r % 3 == 0)
                addBoth(makeTimer(next()));
            else {
                apply(true, static_cast<int>(r % 4), static_cast<int>((r >> 8) % 997));
                apply(false, static_cast<int>(r % 4), static_cast<int>((r >> 8) % 997));
            }
        }
        real.clear();
        model.clear();
        known = handles.size();
        s.update(thisDt);
        m.frame(thisDt);
        ASSERT_EQ(real, model) << "frame " << frame;
    }
    EXPECT_GT(handles.size(), 200u) << "alive " << s.entryCount();
}
