// Named one-shot timers, counted by their driver while its scene runs.
#include "core/Timer.hpp"

#include "engine/Director.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks named timers that run a callback once when their time is up. Timer keeps them in static
// state and counts them from a driver attached to a scene, so the fixture needs a running scene
// before ticks of the director can reach them. Adding, removing and clearing go by name and may
// happen between frames or inside a callback.
class TimerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::Director::getInstance().reset();
        Timer::reset();
        scene = engine::Scene::create();
        engine::Director::getInstance().runWithScene(scene);
        Timer::schedule(scene);
    }
    void TearDown() override
    {
        Timer::reset();
        engine::Director::getInstance().reset();
    }
    // Runs frames of `dt` seconds.
    void run(int frames, float dt = 0.5f)
    {
        for (int i = 0; i < frames; ++i)
            engine::Director::getInstance().tick(dt);
    }
    engine::ScenePtr scene;
};

} // namespace

TEST_F(TimerTest, NameAddedAgainReplacesTheOldTimer)
{
    std::vector<std::string> fired;
    int frame = 0, firedAt = -1;
    Timer::addTimer("A", 5.f, [&] { fired.push_back("first"); });
    for (; frame < 4; ++frame)
        engine::Director::getInstance().tick(0.5f);   // 2 s
    // Added after 4 frames, or 2 s, so it is due at 12 s: the 24th frame of 0.5 s, index 23. The
    // first timer would have fired at 5 s, well within the 40 frames run.
    Timer::addTimer("A", 10.f, [&] {
        fired.push_back("second");
        firedAt = frame;
    });
    for (; frame < 40; ++frame)
        engine::Director::getInstance().tick(0.5f);
    EXPECT_EQ(fired, (std::vector<std::string>{"second"}));
    EXPECT_EQ(firedAt, 23) << "frame 24 ends at 12 s";
}

TEST_F(TimerTest, ZeroSecondsFiresOnTheNextFrame)
{
    int runs = 0;
    Timer::addTimer("now", 0.f, [&] { ++runs; });
    // Adding never runs the callback directly, even with no time to wait.
    EXPECT_EQ(runs, 0);
    run(1, 1.f / 60.f);
    EXPECT_EQ(runs, 1);
    run(3);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(Timer::hasTimer("now"));
}

TEST_F(TimerTest, ATimerMayAddItselfAgain)
{
    int runs = 0;
    std::function<void()> poll = [&] {
        ++runs;
        if (runs < 3)
            Timer::addTimer("poll", 1.f, poll);
    };
    Timer::addTimer("poll", 1.f, poll);
    run(2);   // 1 s
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(Timer::hasTimer("poll"));
    run(2);
    EXPECT_EQ(runs, 2);
    run(10);
    EXPECT_EQ(runs, 3);
    EXPECT_FALSE(Timer::hasTimer("poll"));
}

TEST_F(TimerTest, ATimerThatThrowsIsGoneAllTheSame)
{
    Timer::addTimer("bad", 0.f, [] { throw std::runtime_error("boom"); });
    // Timer::tick is called directly so that the exception reaches the test, without the
    // director's frame in between.
    EXPECT_THROW(Timer::tick(0.1f), std::runtime_error);
    EXPECT_FALSE(Timer::hasTimer("bad"));
}

TEST_F(TimerTest, RemovedAndClearedTimersNeverRun)
{
    int runs = 0;
    Timer::addTimer("a", 1.f, [&] { ++runs; });
    Timer::addTimer("b", 1.f, [&] { ++runs; });
    Timer::addTimer("c", 1.f, [&] { ++runs; });
    Timer::remTimer("a");
    run(1);
    Timer::clear();
    run(10);
    EXPECT_EQ(runs, 0);
}

TEST_F(TimerTest, TimersWaitWhileTheDriversSceneIsNotRunning)
{
    int runs = 0;
    Timer::addTimer("order", 2.f, [&] { ++runs; });
    run(2);   // 1 s counted
    // A scene switch that moves the driver into a scene not yet on stage (a loading screen runs).
    auto next = engine::Scene::create();
    Timer::schedule(next);
    run(20);
    EXPECT_EQ(runs, 0);
    // One of the 2 seconds was counted before the move; the 20 frames since, 10 s in all, must not
    // count. Two more frames of 0.5 s on stage use up the rest.
    EXPECT_FLOAT_EQ(Timer::timeLeft("order"), 1.f);
    engine::Director::getInstance().replaceScene(next);
    run(1);   // the switch happens at the start of this frame, then 0.5 s
    run(1);
    EXPECT_EQ(runs, 1);
}
