#include "tests/tower/RowHeroTestSupport.hpp"

#include "Block/BlockMng.hpp"

namespace herotest {
namespace {

class Banana : public RowHeroTest {
protected:
    void TearDown() override
    {
        BlockMng::clear();
        RowHeroTest::TearDown();
    }
    // Casts the arrow at the map point and lets its frame event run.
    void cast(const TowerPtr& t, engine::Vec2 point)
    {
        t->increasePower(100000);
        ASSERT_TRUE(t->useSkill(0, point));
        tick(0.5f);
    }
    static bool dead(const MonsterPtr& m) { return m->getHp() <= 0; }

    // Half a cell above the path between cells 12 and 13: the monsters 100 to 140 px along and the
    // cell above them lie within the arrow's cell.
    const engine::Vec2 kAim{160, 80};
};

TEST_F(Banana, TheArrowExecutesOneMonsterTwoInFamilyOneAndFamilyTwoBurstsAroundItsVictim)
{
    struct Case {
        const char* active;
        int executed;
        bool burst;
    };
    for (const Case& c : {Case{"TBananaA0001", 1, false}, Case{"TBananaA0101", 2, false}, Case{"TBananaA0201", 1, true}}) {
        SCOPED_TRACE(c.active);
        auto t = rowHero("T1701", kQuiet, "", c.active);
        std::vector<MonsterPtr> ms = {at(100), at(120), at(140)};
        cast(t, kAim);
        int executed = 0;
        for (const auto& m : ms)
            executed += dead(m);
        EXPECT_EQ(executed, c.executed);
        for (const auto& m : ms) {
            if (c.burst && !dead(m)) {
                EXPECT_NEAR(lost(m), t->getDamage(1, 3), 1e-6);
            }
        }
        for (const auto& m : ms)
            m->remove(false);
        BulletLayer::reset();
        t->disappear(t->getPosition());
    }
}

TEST_F(Banana, ABossThatSurvivesOrADyingMonsterSpendsTheArrowAndOnlyAnUnspentOneStrikesTheObstacle)
{
    struct Case {
        const char* first;   // the monster nearest the start of the registry, or none
        bool dying;
        bool blockStruck;
    };
    for (const Case& c : {Case{"TMBoss", false, false}, Case{"TMPlain", true, false}, Case{"", false, true}}) {
        SCOPED_TRACE(testing::Message() << c.first << c.dying);
        auto block = BlockMng::createOneBlock(160, 80, "TB_Bite", GameMap::getGrid(200.f, 120.f), 0);
        ASSERT_NE(block, nullptr);
        const double hp = block->getHp();
        auto t = rowHero("T1701", kQuiet, "", "TBananaA0001");
        // Without units in reach the arrow goes to the obstacle.
        MonsterPtr first, second;
        if (*c.first) {
            first = at(120, c.first);
            if (c.dying)
                first->mHp = 0;
            second = at(140);
        }
        cast(t, kAim);
        if (first && !c.dying) {
            EXPECT_GT(lost(first), 0);
            EXPECT_FALSE(dead(first)) << "a boss rolls its hit instead of being executed";
        }
        if (second) {
            EXPECT_EQ(lost(second), 0) << "the allowance of one goes to the first unit in reach";
        }
        EXPECT_EQ(block->getHp() < hp, c.blockStruck);
        for (const auto& m : {first, second})
            if (m)
                m->remove(false);
        BlockMng::clear();
        BulletLayer::reset();
        t->disappear(t->getPosition());
    }
}

TEST_F(Banana, AThrownBodyStrikesWhatItPassesOnceAndGoesAtTheEndOfItsFlight)
{
    // The hero above the path's column: the body flies straight down the column from its victim.
    auto t = rowHero("T1701", kQuiet, "", "TBananaA0001", 3, 4, 6);
    auto victim = at(480);   // cell 44
    auto below = at(320);    // cell 24, two cells on: out of the arrow's reach
    auto sturdy = at(400);   // cell 34, on the way too
    below->mHp = 10;
    t->increasePower(100000);
    ASSERT_TRUE(t->useSkill(0, victim->getPosition()));
    ASSERT_TRUE(tickUntil([&] { return dead(victim); }));
    EXPECT_FALSE(dead(below));
    tick(0.7f);   // a cell every 0.2 s: past both
    EXPECT_TRUE(dead(below));
    EXPECT_NEAR(lost(sturdy), t->getDamage(1, 3), 1e-6) << "struck once on its way";
    EXPECT_EQ(onLayer(victim->getModelID()), 1) << "still flying";
    tick(2.f);   // twelve cells in all
    EXPECT_EQ(onLayer(victim->getModelID()), 0);
    EXPECT_NEAR(lost(sturdy), t->getDamage(1, 3), 1e-6);
}

TEST_F(Banana, BurnRaisesBothBlowsOfFamilyTwo)
{
    struct Case {
        const char* normal;
        bool burn;
        double factor;
    };
    for (const Case& c : {Case{"TBananaN0201", true, 1.5}, Case{"TBananaN0201", false, 1}, Case{"TBananaN0001", true, 1}}) {
        SCOPED_TRACE(testing::Message() << c.normal << c.burn);
        auto t = rowHero("T1701", c.normal);
        auto m = at(80);
        if (c.burn)
            give(m, "Burn");
        aim(t);
        for (int hit : {1, 2}) {
            const double before = m->getHp();
            t->getTower()->normalSkillAttack(hit);
            expectRolled(before - m->getHp(), t->getAtt(1, hit).physical * c.factor);
        }
        m->remove(false);
        t->disappear(t->getPosition());
    }
}

}  // namespace
}  // namespace herotest
