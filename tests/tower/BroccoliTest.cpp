/*
 * Checks hero 3's punch, its two active skills and its double swing on an obstacle, mostly by
 * calling the tower's attack steps directly and then ticking until the effects land. Damage is
 * read as lost health.
 */
#include "tests/tower/HeroTestSupport.hpp"

namespace herotest {
namespace {

class Broccoli : public HeroTest {};

TEST_F(Broccoli, ACriticalSurvivorOfThePunchBuffsHeroAndMonsterAPlainOneOnlyTheMonster)
{
    for (const bool crit : {true, false}) {
        SCOPED_TRACE(crit);
        auto t = hero(3, "TBroccoliN0001", "TBroccoliP0001");
        auto m = monster(80);
        // Fixes the outcome of the roll, so each pass covers one branch for certain.
        m->mForceCrit = crit;
        aim(t);
        t->getTower()->triggerSkillAttack();
        tick(0.3f);
        EXPECT_GT(lost(m), 0);
        EXPECT_TRUE(slowed(m));
        EXPECT_EQ(buffed(t), crit);
        m->remove(false);
        t->disappear(t->getPosition());
    }
}

TEST_F(Broccoli, TheBlastStrikesAMonsterOnceWhileOverItAndLiftsIt)
{
    auto t = hero(3, "TBroccoliN0001", "", "TBroccoliA0201");
    auto m = monster(80);
    aim(t);
    t->getTower()->skillAttack(1);
    double dealt = 0;
    bool lifted = false;
    // Three seconds in short steps, because the lift is a passing state that one long tick could
    // skip over.
    for (int i = 0; i < 60; ++i) {
        tick(0.05f);
        lifted = lifted || m->mIsBouncing != 0;
        // Keeps the running total, so after the loop a second strike would push it beyond a single
        // hit's roll.
        dealt = lost(m);
    }
    EXPECT_TRUE(lifted);
    expectRolled(dealt, t->getAtt(3, 1).physical);
}

TEST_F(Broccoli, TheLobLeavesItsGroundEffectWhereItLands)
{
    auto t = hero(3, kQuiet, "", "TBroccoliA0001");
    t->increasePower(100000);
    ASSERT_TRUE(t->useSkill(0, engine::Vec2{200, 40}));
    tick(1.f);
    ASSERT_EQ(RoadSkill::skillList.size(), 1u);
}

TEST_F(Broccoli, ADoubleSwingOnAnObstacleSplitsItsDamageBetweenTheBlows)
{
    auto block = BlockMng::createOneBlock(160, 80, "TB_Bite", GameMap::getGrid(200.f, 120.f), 0);
    ASSERT_NE(block, nullptr);
    // Enough health that the obstacle's remaining health does not cap the measured damage.
    block->initHp(10000);
    auto t = hero(3, "TBroccoliN0001", "TBroccoliP0001", "", 2);
    BlockMng::nowBlock = block;
    t->attackBlock();
    t->stopUpdate();
    tick(0.45f);
    // The blows pass their hit number: 0.6 and 0.4 of the damage (and the fever's share of normal
    // hits on obstacles).
    ASSERT_NEAR(t->getDamage(1, 1) / t->getDamage(2, 1), 1.5, 1e-9);
    const double shiny = Global::globalCsv.find(1)->ShinyDamge;
    // With blows of 60 and 40 and a share of 0.1, the obstacle would lose 100 * 1.1 = 110.
    EXPECT_NEAR(10000 - block->getHp(), (t->getDamage(1, 1) + t->getDamage(2, 1)) * (1 + shiny), 1e-6);
    // The current obstacle is static state and would otherwise carry over into later tests.
    BlockMng::nowBlock.reset();
}

}  // namespace
}  // namespace herotest
