/*
 * Exercises one hero's answer to a casting monster, its pulse, its bullets and its ghost on the
 * road. Most tests call the tower's methods directly with its updates stopped, so that no strike
 * of its own mixes into the result; the ghost goes through the real cast and needs ticks. Which
 * skill row a tower carries shows in the buff it leaves, slow or fear, and that buff tells which
 * tower acted.
 */
#include "Block/BlockMng.hpp"
#include "tests/tower/HeroTestSupport.hpp"

namespace herotest {
namespace {

class Eggplant : public HeroTest {
protected:
    static bool feared(const MonsterPtr& m) { return MonsterBuff::isExistBuff(*m, "Fear"); }
};

TEST_F(Eggplant, OnlyTheFirstEggplantOfLevelTwoOrMoreInReachAnswersACastingMonster)
{
    // The first tower's pulse slows, the second's frightens; both reach the monster.
    struct Case {
        int firstLevel;
        bool slowedByFirst;
        bool frightenedBySecond;
    };
    // A first tower of level 3 or 2 answers and the second stays idle; at level 1 the first is
    // passed over and the second answers.
    for (const Case& c : {Case{3, true, false}, Case{2, true, false}, Case{1, false, true}}) {
        SCOPED_TRACE(c.firstLevel);
        auto first = hero(12, kQuiet, "TEggplantP0001", "", c.firstLevel, 2, 2);
        auto second = hero(12, kQuiet, "TEggplantP0101", "", 3, 3, 2);
        first->stopUpdate();
        second->stopUpdate();
        // At x 160, midway between the towers at x 120 and 200, so distance favours neither.
        auto m = monster(120);
        TowerMng::judgeWhetherSilent(m->UUID);
        EXPECT_EQ(slowed(m), c.slowedByFirst);
        EXPECT_EQ(feared(m), c.frightenedBySecond);
        // The pulse only buffs; it costs no hit points.
        EXPECT_EQ(lost(m), 0);
        m->remove(false);
        first->disappear(first->getPosition());
        second->disappear(second->getPosition());
    }
}

TEST_F(Eggplant, AMonsterWithoutItsDisplayIsNeverInReach)
{
    // The reach covers the map's origin, where a monster without a display would be measured.
    auto t = hero(12, kQuiet, "TEggplantP0002");
    t->stopUpdate();
    auto m = monster(80);
    auto display = m->mDisplay;
    m->mDisplay.reset();
    EXPECT_FALSE(t->getTower()->judgeTriggerSkill(m->UUID));
    // The same monster at the same place is now accepted, so the missing display alone caused the
    // refusal.
    m->mDisplay = display;
    EXPECT_FALSE(slowed(m));
    EXPECT_TRUE(t->getTower()->judgeTriggerSkill(m->UUID));
    EXPECT_TRUE(slowed(m));
}

TEST_F(Eggplant, ThePulseBuffsDyingMonstersTooAndTouchesNoObstacle)
{
    auto t = hero(12, kQuiet, "TEggplantP0001");
    t->stopUpdate();
    auto dying = monster(80);
    dying->mHp = 0;
    // The obstacle stands in column 3, row 2, right beside the hero's cell.
    auto block = BlockMng::createOneBlock(160, 80, "TB_Bite", GameMap::getGrid(200.f, 120.f), 0);
    ASSERT_NE(block, nullptr);
    const double hp = block->getHp();
    t->getTower()->triggerSkillAttack();
    EXPECT_TRUE(slowed(dying));
    EXPECT_EQ(block->getHp(), hp);
}

TEST_F(Eggplant, FamilyTwoBulletsAlwaysCritOnFrightenedMonsters)
{
    struct Case {
        const char* normal;
        bool frightened;
        bool critical;
    };
    // Neither the row nor the fear is enough alone; only both together give the critical hit.
    for (const Case& c : {Case{"TEggplantN0001", true, false}, Case{"TEggplantN0201", false, false},
                          Case{"TEggplantN0201", true, true}}) {
        SCOPED_TRACE(testing::Message() << c.normal << c.frightened);
        auto t = hero(12, c.normal, "TEggplantP0101");
        auto m = monster(80);
        aim(t);
        // The trigger's pulse is what frightens the monster here.
        if (c.frightened)
            t->getTower()->triggerSkillAttack();
        ASSERT_EQ(feared(m), c.frightened);
        t->getTower()->normalSkillAttack(1);
        const double attack = t->getAtt(1, 1).physical;
        // A plain roll reaches at most 0.99 * 1.05 of the attack: for 100 that is 103.95, well
        // under the 120 asked for here.
        if (c.critical)
            EXPECT_GT(lost(m), attack * 1.2);
        else
            expectRolled(lost(m), attack);
        m->remove(false);
        t->disappear(t->getPosition());
    }
}

TEST_F(Eggplant, AGhostOffTheRoadDoesNothingAndReturnsNoPowerOnTheRoadItFrightens)
{
    auto t = hero(12, kQuiet, "", "TEggplantA0001");
    auto m = monster(80);
    t->increasePower(100000);
    // Column 2, row 2 is the tower's own cell: no road.
    ASSERT_TRUE(t->useSkill(0, engine::Vec2{120, 120}));
    tick(0.5f);
    EXPECT_EQ(RoadSkill::skillList.size(), 0u);
    // The cast was accepted and its gauge spent, though no ghost appeared.
    EXPECT_EQ(t->getNowPower(), 0);
    EXPECT_FALSE(feared(m));
    tick(1.f);
    // The failed cast emptied the gauge, so it must be filled again before the next one.
    t->increasePower(100000);
    // Column 2, row 1: the road cell on which the monster stands.
    ASSERT_TRUE(t->useSkill(0, engine::Vec2{120, 40}));
    tick(0.5f);
    ASSERT_EQ(RoadSkill::skillList.size(), 1u);
    EXPECT_EQ(RoadSkill::skillList.first()->mValue->getRow().id, "TestGhost");
    EXPECT_TRUE(feared(m));
}

}  // namespace
}  // namespace herotest
