#include "Tower/Restrain.hpp"
#include "account/Formula.hpp"
#include "engine/Random.hpp"
#include "tests/tower/TowerBuffTestSupport.hpp"

#include <gtest/gtest.h>

namespace {

using RestrainTest = towerbufftest::BuffTablesTest;
namespace Hit = Formula::HitResult;

TEST_F(RestrainTest, WeaknessCountsOnlyForNormalAttacksOfACounteringType)
{
    struct Case {
        int hero, weak, skill;
        double damage;
        int die;
    };
    const Case cases[] = {
        {1, 1, 1, 150, 1},   // slash weakness, countered
        {3, 5, 1, 140, 5},   // squash weakness at 1.4
        {1, 1, 2, 100, 0},   // trigger skill: neither
        {1, 1, 3, 100, 0},   // active skill: neither
        {2, 1, 1, 100, 0},   // no counter for this hero type
        {1, 0, 1, 100, 0},   // no weakness
        {1, 99, 1, 100, 0},  // a class the table lacks
    };
    for (const auto& c : cases) {
        const auto [damage, die] = Restrain::getDamagePer(c.hero, c.weak, 100, c.skill);
        EXPECT_DOUBLE_EQ(damage, c.damage) << c.hero << "/" << c.weak << "/" << c.skill;
        EXPECT_EQ(die, c.die) << c.hero << "/" << c.weak << "/" << c.skill;
    }
}

TEST_F(RestrainTest, SlowHideAndClearingAnswerNeutrallyWithoutACounter)
{
    EXPECT_DOUBLE_EQ(Restrain::getSlowTime(2, 101), 2);
    EXPECT_DOUBLE_EQ(Restrain::getSlowTime(3, 101), 0);
    EXPECT_DOUBLE_EQ(Restrain::getSlowTime(2, 0), 0);
    EXPECT_TRUE(Restrain::getCanAttackHide(7, 201));
    EXPECT_FALSE(Restrain::getCanAttackHide(7, 202));  // counters only the other hiding class
    EXPECT_FALSE(Restrain::getCanAttackHide(10, 201));
    EXPECT_FALSE(Restrain::getCanAttackHide(7, 0));
    EXPECT_EQ(Restrain::clearBuffJudge(5, 401, Hit::Hit, 1), "Hp");
    EXPECT_EQ(Restrain::clearBuffJudge(5, 401, Hit::Critical, 1), "Hp");
    EXPECT_EQ(Restrain::clearBuffJudge(5, 401, Hit::Miss, 1), "");
    EXPECT_EQ(Restrain::clearBuffJudge(5, 401, Hit::Hit, 2), "");
    EXPECT_EQ(Restrain::clearBuffJudge(1, 401, Hit::Hit, 1), "");
}

TEST_F(RestrainTest, StunCounterStunsAboutItsShareOfLandedNormalHits)
{
    engine::Random::seed(14);
    int stunned = 0;
    for (int i = 0; i < 2000; ++i)
        stunned += Restrain::dizzy(3, 301, Hit::Hit, 1) ? 1 : 0;
    EXPECT_GT(stunned, 320);  // Damage 0.2: about 400
    EXPECT_LT(stunned, 480);
    for (int i = 0; i < 200; ++i) {
        EXPECT_FALSE(Restrain::dizzy(3, 301, Hit::Miss, 1));
        EXPECT_FALSE(Restrain::dizzy(3, 301, Hit::Hit, 2));
        EXPECT_FALSE(Restrain::dizzy(1, 301, Hit::Hit, 1));
        EXPECT_FALSE(Restrain::dizzy(3, 0, Hit::Hit, 1));
    }
}

}  // namespace
