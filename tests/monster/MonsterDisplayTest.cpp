// Rules of a monster's drawing: facing by direction, its place on the layers and the HP bar.
#include "tests/monster/MonsterTestSupport.hpp"

using monstertest::MonsterTest;

TEST_F(MonsterTest, DisplayFacesByTheRowsDirectionTable)
{
    auto m = spawn();
    auto& d = *m->mDisplay;
    const float s = static_cast<float>(m->mMonsterCsv->Scale) * Global::scaleFactor;
    d.playAnimation("Move", "R");
    EXPECT_EQ(d.getAnimationName(), "MoveL");
    EXPECT_FLOAT_EQ(d.getBodyScaleX(), -s) << "walking right mirrors the left-facing drawing";
    d.playAnimation("", "T");
    EXPECT_FLOAT_EQ(d.getBodyScaleX(), -s) << "right to up keeps facing right";
    d.playAnimation("", "L");
    EXPECT_FLOAT_EQ(d.getBodyScaleX(), s) << "up to left faces left";
}

TEST_F(MonsterTest, DisplayStandsOnItsPointAndLowerMonstersCoverHigherOnes)
{
    auto m = spawn();
    const auto p = m->getPosition();
    const float s = Global::scaleFactor;
    const auto& d = *m->mDisplay;
    EXPECT_FLOAT_EQ(d.getShadow()->getPosition().y, p.y - 20.f * s);
    EXPECT_FLOAT_EQ(d.getArmature()->getPosition().y,
                    p.y + static_cast<float>(m->mMonsterCsv->FlightHeight) * s - 7.5f * s);
    EXPECT_EQ(d.getArmature()->getLocalZOrder(), 3000 - static_cast<int>(p.y));
    EXPECT_EQ(d.getShadow()->getParent(), MonsterDisplay::mLayers[0].get());
    EXPECT_EQ(d.getArmature()->getParent(), MonsterDisplay::mLayers[2].get());
    EXPECT_EQ(d.getHpBar()->getParent(), MonsterDisplay::mLayers[4].get());
}

TEST_F(MonsterTest, HpBarGreenJumpsYellowFollowsThenItHides)
{
    auto m = spawn();
    auto& d = *m->mDisplay;
    EXPECT_FALSE(d.isHpBarVisible());
    d.setHpPercent(0.6);
    EXPECT_DOUBLE_EQ(d.getGreenScale(), 0.6);
    EXPECT_DOUBLE_EQ(d.getYellowScale(), 1);
    tick(0.15f);
    EXPECT_GT(d.getYellowScale(), 0.6);
    EXPECT_LT(d.getYellowScale(), 1);
    tick(0.2f);
    EXPECT_NEAR(d.getYellowScale(), 0.6, 1e-6);
    EXPECT_TRUE(d.isHpBarVisible());
    tick(3.f);
    EXPECT_FALSE(d.isHpBarVisible());
}

TEST_F(MonsterTest, WalkAnimationKeepsPaceWithTheSpeed)
{
    auto m = spawn();
    m->mCurrentSpeed = 25;  // half the row's speed
    m->update(1.f / 60.f);
    EXPECT_FLOAT_EQ(m->mDisplay->getSpeedScale(), 0.5f);
}
