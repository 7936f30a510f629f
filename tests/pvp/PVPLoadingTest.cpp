// The arena loading: one build step a 0.1 s tick after a tick that only moves the bar, the twelfth
// step and the fade in the same tick, and the queue empty for the next battle.
#include "tests/pvp/PVPTestSupport.hpp"

#include "PVP/PVPLoading.hpp"
#include "core/UITouchLayer.hpp"

#include <cmath>

using namespace pvptest;

namespace {

constexpr double kFrame = 1.0 / 60.0;

struct Timeline {
    std::vector<double> stepAt = std::vector<double>(12, -1);
    std::vector<float> barAfterStep = std::vector<float>(12, -1);
    double finishedAt = -1;
};

// Queues twelve recording steps, starts the loading and runs frames of 1/60 s until `until`.
Timeline runLoading(const engine::ScenePtr& arena, double until)
{
    Timeline t;
    double now = 0;
    for (size_t i = 0; i < 12; ++i)
        PVPLoading::addFunc([&t, &now, i] { t.stepAt[i] = now; });
    PVPLoading::start(arena);
    auto& director = engine::Director::getInstance();
    director.tick(0);  // the loading screen comes on stage
    size_t seen = 0;
    while (now < until) {
        now += kFrame;  // the time at the frame's end, when its steps have run
        director.tick(static_cast<float>(kFrame));
        for (; seen < 12 && t.stepAt[seen] >= 0; ++seen)
            t.barAfterStep[seen] = PVPLoading::percent();
        if (t.finishedAt < 0 && PVPLoading::queued() == 0)
            t.finishedAt = now;
    }
    return t;
}

}  // namespace

TEST_F(PVPTest, TheLoadingRunsStepOneAtTwoTenthsAndTheLastWithTheFinishAtOnePointThree)
{
    auto arena = engine::Scene::create();
    const auto t = runLoading(arena, 2.0);
    for (size_t k = 0; k < 12; ++k) {
        // Step k + 1 runs on tick k + 2, at (k + 2) tenths, give or take a frame.
        EXPECT_NEAR(t.stepAt[k], 0.1 * static_cast<double>(k + 2), kFrame + 1e-6) << "step " << k + 1;
        if (k < 11) {
            EXPECT_NEAR(t.barAfterStep[k], 100.0 * static_cast<double>(k + 2) / 13.0, 1e-3) << "step " << k + 1;
        }
    }
    EXPECT_NEAR(t.stepAt[0], 0.2, kFrame + 1e-6);
    // The finish comes in the twelfth step's own tick.
    EXPECT_DOUBLE_EQ(t.finishedAt, t.stepAt[11]);
    EXPECT_NEAR(t.finishedAt, 1.3, kFrame + 1e-6);
    EXPECT_EQ(PVPLoading::queued(), 0u);
    // The arena is shown after its half-second fade, with the touch ripple (no tollgate exists).
    EXPECT_EQ(engine::Director::getInstance().getRunningScene(), arena);
    auto ripple = UITouchLayer::mInstance.lock();
    ASSERT_TRUE(ripple);
    EXPECT_EQ(ripple->getParent(), arena.get());
    EXPECT_EQ(ripple->getLocalZOrder(), 1001);
}

TEST_F(PVPTest, TwoLoadingsEachRunTheirOwnTwelveSteps)
{
    int first = 0, second = 0;
    for (int i = 0; i < 12; ++i)
        PVPLoading::addFunc([&first] { ++first; });
    PVPLoading::start(engine::Scene::create());
    for (int i = 0; i < 120; ++i)
        engine::Director::getInstance().tick(static_cast<float>(kFrame));
    EXPECT_EQ(first, 12);
    EXPECT_EQ(PVPLoading::queued(), 0u);
    for (int i = 0; i < 12; ++i)
        PVPLoading::addFunc([&second] { ++second; });
    PVPLoading::start(engine::Scene::create());
    for (int i = 0; i < 120; ++i)
        engine::Director::getInstance().tick(static_cast<float>(kFrame));
    EXPECT_EQ(first, 12);
    EXPECT_EQ(second, 12);
    EXPECT_EQ(PVPLoading::queued(), 0u);
}
