#include "tests/tower/HeroTestSupport.hpp"

namespace herotest {
namespace {

class Green : public HeroTest {};

TEST_F(Green, AMonsterInsideTheBlindRangeIsNeverTheNormalTargetButTheTriggerAndTheSkillHitIt)
{
    auto t = hero(13, "TGreenN0001", "TGreenP0201", "TGreenA0101");
    auto close = monster(80);    // one cell below the hero, inside the cell and a half it leaves alone
    aim(t);
    EXPECT_TRUE(t->getTarget().empty());
    auto far = monster(240);     // two cells off
    aim(t);
    EXPECT_EQ(t->getTarget().monsterUUID, far->UUID);

    t->setTarget(TowerTarget::ofMonster(close->UUID));
    t->getTower()->triggerSkillAttack();
    tick(0.5f);
    const double byTrigger = lost(close);
    EXPECT_GT(byTrigger, 0);
    t->increasePower(100000);
    ASSERT_TRUE(t->useSkill(0, close->getPosition()));
    tick(0.5f);
    EXPECT_GT(lost(close), byTrigger);
}

TEST_F(Green, TheTriggerSplashHurtsTheStruckMonsterASecondTimeAndItsNeighbours)
{
    auto t = hero(13, "TGreenN0001", "TGreenP0201");
    auto a = monster(240);
    auto b = monster(280);   // half a cell from it
    aim(t);
    ASSERT_FALSE(t->getTarget().empty());
    const auto struck = t->getTarget().monsterUUID == a->UUID ? a : b;
    const auto neighbour = struck == a ? b : a;
    t->getTower()->triggerSkillAttack();
    tick(0.5f);
    // The neighbour takes half of the blow; the struck one the blow and that half again.
    ASSERT_GT(lost(neighbour), 0);
    EXPECT_NEAR(lost(struck), 3 * lost(neighbour), 1e-6);
}

TEST_F(Green, ThePushShotPushesAMonsterOnceAFlightAgainstItsWalkWhenFlyingTheOtherWay)
{
    // The hero right of the path's row shoots left along it; the monster walks right.
    auto t = hero(13, kQuiet, "", "TGreenA0001", 3, 5, 1);
    auto m = monster(160);
    ASSERT_EQ(m->GetMoveDirection(), Monster::MoveDirection::Right);
    const double along = m->mPathDistance;
    t->increasePower(100000);
    ASSERT_TRUE(t->useSkill(0, m->getPosition()));
    tick(4.f);
    EXPECT_NEAR(m->mPathDistance, along - Global::gridWidth / 2, 1e-3);
    expectRolled(lost(m), t->getAtt(3, 1).physical);
}

}  // namespace
}  // namespace herotest
