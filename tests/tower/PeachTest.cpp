/*
 * Covers two waiting or placing skills of the peach hero: a cleanse that holds its charge until a
 * tower needs it, and a gravity ball that needs a road cell. Both are observed over ticks, through
 * the trigger's readiness and the list of road effects.
 */
#include "tests/tower/HeroTestSupport.hpp"

namespace herotest {
namespace {

class Peach : public HeroTest {};

TEST_F(Peach, AReadyCleanseWaitsForADebuffedTowerInReachMeanwhileTheHeroAttacks)
{
    auto t = hero(15, "TPeachN0001", "TPeachP0001");
    auto other = hero(1, kQuiet, "", "", 3, 3, 2);   // one cell away
    auto m = monster(80);
    // Charges the trigger by hand, so what follows depends on a target for the cleanse and not on
    // the count.
    t->getTriggerSkill()->setTriggerCount(3);
    tick(2.f);
    EXPECT_GT(lost(m), 0) << "the normal attack goes on";
    EXPECT_TRUE(t->getTriggerSkill()->canPlayTriggerSkill()) << "the trigger still waits";

    other->propChange("TestLow", "pAtt", -0.2, 30, 0, "", "");
    // Makes sure the debuff took hold; without it the later check for a cleansed tower would pass
    // for nothing.
    ASSERT_TRUE(other->getIfIsDebuffed());
    tick(2.f);
    EXPECT_FALSE(other->getIfIsDebuffed()) << "cleansed";
    EXPECT_FALSE(t->getTriggerSkill()->canPlayTriggerSkill()) << "the trigger was spent on it";
}

TEST_F(Peach, TheGravityBallOnlyOnARoadCell)
{
    auto t = hero(15, kQuiet, "", "TPeachA0001");
    auto m = monster(80);
    t->increasePower(100000);
    ASSERT_TRUE(t->useSkill(0, engine::Vec2{120, 120}));
    tick(0.5f);
    EXPECT_EQ(RoadSkill::skillList.size(), 0u);
    tick(1.f);
    t->increasePower(100000);
    ASSERT_TRUE(t->useSkill(0, engine::Vec2{120, 40}));
    tick(0.5f);
    ASSERT_EQ(RoadSkill::skillList.size(), 1u);
    EXPECT_EQ(RoadSkill::skillList.first()->mValue->getRow().id, "TestGravity");
    // The monster stands on the aimed cell itself, at (120, 40), within the ball's reach.
    EXPECT_GT(m->mStopMove, 0) << "held";
}

}  // namespace
}  // namespace herotest
