// Scheduler: order of updates, interval catch-up under a long frame, pause per target.
#include "engine/Director.hpp"
#include "engine/Scheduler.hpp"

#include <gtest/gtest.h>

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
