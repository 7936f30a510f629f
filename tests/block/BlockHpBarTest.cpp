// The obstacle hit-point bar: showing and hiding by share and time, the lagging yellow part, and
// the plain bar without either.
#include "Block/BlockHpBar.hpp"
#include "tests/support/TestScene.hpp"

#include <gtest/gtest.h>

namespace {

// Drives a bar through a running scene: each test attaches one, sets its share and sometimes its
// visible time, then advances the director's clock and reads visibility and the parts' horizontal
// scales.
class BlockHpBarTest : public ::testing::Test {
protected:
    void SetUp() override { scene = testscene::start(3); }
    void TearDown() override { testscene::finish(); }
    std::shared_ptr<BlockHpBar> onStage(std::shared_ptr<BlockHpBar> bar)
    {
        scene->addChild(bar);
        return bar;
    }
    void tick(float seconds)
    {
        const float dt = 0.05f;
        // The small slack keeps float rounding from adding a step: 0.15 s gives three ticks, at t
        // = 0, 0.05 and 0.1.
        for (float t = 0; t < seconds - 1e-4f; t += dt)
            engine::Director::getInstance().tick(dt);
    }
    engine::ScenePtr scene;
};

TEST_F(BlockHpBarTest, AWholeBarHidesAndStartsNoTimer)
{
    auto bar = onStage(CCBBlock::createHpBar());
    ASSERT_TRUE(bar->green() && bar->yellow()) << "the layout has both outlets";
    bar->setHp(0.5);
    EXPECT_TRUE(bar->isVisible());
    bar->setHp(1);
    EXPECT_FALSE(bar->isVisible());
    // The bar is already full and hidden here, so asking for a visible time must not start the
    // timer.
    bar->setVisibleTime(2);
    EXPECT_FALSE(bar->hideTimerRuns());
    bar->setHp(-0.5);
    EXPECT_TRUE(bar->isVisible()) << "a negative share shows an empty bar";
    EXPECT_FLOAT_EQ(bar->green()->getScaleX(), 0.f);
}

TEST_F(BlockHpBarTest, EachHitKeepsTheBarTheGivenTimeAndTheYellowPartLags)
{
    auto bar = onStage(CCBBlock::createHpBar());
    bar->setHp(0.8);
    bar->setVisibleTime(2);
    EXPECT_FLOAT_EQ(bar->green()->getScaleX(), 0.8f);
    tick(0.15f);
    EXPECT_GT(bar->yellow()->getScaleX(), 0.8f) << "the yellow part shrinks from the last share";
    EXPECT_LT(bar->yellow()->getScaleX(), 1.f);
    tick(0.2f);
    EXPECT_FLOAT_EQ(bar->yellow()->getScaleX(), 0.8f);
    // Brings the clock to 1.0 s after the first hit (0.15 + 0.2 + 0.65). Its two seconds would end
    // 1.0 s after the second hit, so being visible at 1.9 s shows that the second call restarted
    // the time.
    tick(0.65f);
    bar->setHp(0.5);
    bar->setVisibleTime(2);
    tick(0.15f);
    EXPECT_GT(bar->yellow()->getScaleX(), 0.5f);
    tick(1.75f);
    EXPECT_TRUE(bar->isVisible()) << "1.9 s after the second hit";
    tick(0.2f);
    EXPECT_FALSE(bar->isVisible()) << "2.1 s after the second hit";
}

TEST_F(BlockHpBarTest, AGainMovesTheYellowPartAtOnceAndHidesWithinThreeSeconds)
{
    auto bar = onStage(CCBBlock::createHpBar());
    bar->setHp(0.2);
    tick(0.5f);
    bar->setHp(0.4);
    EXPECT_FLOAT_EQ(bar->yellow()->getScaleX(), 0.4f);
    EXPECT_FLOAT_EQ(bar->green()->getScaleX(), 0.4f);
    // Counted from the gain: the first change is by now 3.4 s old, so a bar still visible proves
    // that setHp renewed the three seconds.
    tick(2.9f);
    EXPECT_TRUE(bar->isVisible());
    tick(0.2f);
    EXPECT_FALSE(bar->isVisible()) << "3 s after the last change, with no visible time given";
}

TEST_F(BlockHpBarTest, AfterItsTimeRanOutALaterChangeShowsForOneTickOnly)
{
    auto bar = onStage(CCBBlock::createHpBar());
    bar->setHp(0.6);
    bar->setVisibleTime(1);
    tick(1.2f);
    EXPECT_FALSE(bar->isVisible());
    // No new visible time is given, so the used-up one still applies and the bar is gone within
    // two steps of 0.05 s.
    bar->setHp(0.5);
    EXPECT_TRUE(bar->isVisible());
    tick(0.1f);
    EXPECT_FALSE(bar->isVisible());
}

TEST_F(BlockHpBarTest, ThePlainBarHasNoLagAndNoTimer)
{
    auto bar = onStage(CCBBlock::createBar());
    EXPECT_FLOAT_EQ(bar->yellow()->getScaleX(), 0.f);
    bar->setHp(0.3);
    EXPECT_TRUE(bar->isVisible());
    // Well past the three seconds after which the other bar hides by itself.
    tick(5);
    EXPECT_TRUE(bar->isVisible()) << "it stays until it is full";
    EXPECT_FLOAT_EQ(bar->yellow()->getScaleX(), 0.f);
    // A share above 1 counts as full.
    bar->setHp(1.2);
    EXPECT_FALSE(bar->isVisible());
}

}  // namespace
