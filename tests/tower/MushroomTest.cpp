/*
 * Sets mushroom towers against monsters on the map and against arena units, starting attacks
 * either by a direct call or by a full cast from the power gauge. The fixture counts guild
 * messages in a member that its handler raises, so a test can tell whether a cast reached its road
 * effect. Direct blows are checked at once. Casts and bullets need ticks in between, since their
 * effect comes later than the call that starts them.
 */
#include "guide/GuildHelper.hpp"
#include "tests/support/ArenaUnits.hpp"
#include "tests/tower/HeroTestSupport.hpp"

namespace herotest {
namespace {

class Mushroom : public HeroTest {
protected:
    void SetUp() override
    {
        HeroTest::SetUp();
        // The handler captures this fixture, so it must be gone before the fixture is; TearDown
        // puts an empty one in its place.
        GuildHelper::setGuildMessageHandler("GuildMessageUseSkill", [this] { ++messages; });
    }
    void TearDown() override
    {
        GuildHelper::setGuildMessageHandler("GuildMessageUseSkill", {});
        HeroTest::TearDown();
    }
    int messages = 0;
};

TEST_F(Mushroom, TheNovaStrikesDyingMonstersTooButBuffsOnlySurvivors)
{
    auto t = hero(2, "TMushroomN0001", "TMushroomP0001");
    auto alive = monster(80);
    auto dying = monster(120);
    // At zero hit points, but never removed, it is still there for the nova to find, which tells a
    // dead target from a missing one.
    dying->mHp = 0;
    t->getTower()->triggerSkillAttack();
    EXPECT_GT(lost(alive), 0);
    EXPECT_TRUE(slowed(alive));
    EXPECT_FALSE(slowed(dying));
}

TEST_F(Mushroom, AWallOnlyOnARoadCellAndOffTheRoadNothingAtAll)
{
    auto t = hero(2, "TMushroomN0001", "", "TMushroomA0001");
    // Column 2, row 2 is the tower's own cell: no road.
    t->increasePower(100000);
    // The cast is accepted although the cell is no road. The refusal comes later, at the effect,
    // which is why the power is already spent.
    ASSERT_TRUE(t->useSkill(0, engine::Vec2{120, 120}));
    tick(0.5f);
    EXPECT_EQ(RoadSkill::skillList.size(), 0u);
    EXPECT_EQ(messages, 0);
    EXPECT_EQ(t->getNowPower(), 0);   // the cast's power is not returned
    // With cells of 80 px, (121, 41) falls in column 2, row 1, the road cell that the second cast
    // aims at.
    auto road = GameMap::getGrid(121.f, 41.f);
    ASSERT_NE(road, nullptr);
    tick(1.f);
    t->increasePower(100000);
    ASSERT_TRUE(t->useSkill(0, engine::Vec2{120, 40}));
    tick(0.5f);
    EXPECT_EQ(RoadSkill::skillList.size(), 1u);
    EXPECT_EQ(road->iceNumber, 1);
    EXPECT_EQ(messages, 1);
}

TEST_F(Mushroom, ABulletBuffsTheHeroOnlyWhenItStruckSomething)
{
    for (const bool targetDies : {false, true}) {
        SCOPED_TRACE(targetDies);
        auto t = hero(2, "ITBulletMushroom");
        auto m = monster(80);
        aim(t);
        t->getTower()->normalSkillAttack(1);
        // The bullet is already in flight here, so it arrives with no target and must leave the
        // hero without its buff.
        if (targetDies)
            m->remove(false);   // and nothing else within a cell of where it stood
        tick(1.f);
        EXPECT_EQ(buffed(t), !targetDies);
        if (!targetDies) {
            EXPECT_GT(lost(m), 0);
            EXPECT_TRUE(slowed(m));
            m->remove(false);
        }
        // Monster and hero both go, so the second pass starts on an empty cell with a hero that
        // carries no buff.
        t->disappear(t->getPosition());
    }
}

TEST_F(Mushroom, TheArenaFieldBurstsOnlyInFamilyTwo)
{
    for (const auto& [skill, bursts] : {std::pair{"TMushroomA0001", false}, std::pair{"TMushroomA0201", true}}) {
        SCOPED_TRACE(skill);
        auto unit = testsupport::ArenaAttacker::create(2, "TMushroomN0001", "", skill);
        auto near = unit->enemy({300, 300});
        auto far = unit->enemy({300, 500});
        // The aimed point is 10 px from the near enemy and about 200 px from the far one.
        unit->aimed = engine::Vec2{310, 300};
        unit->character = createMushroomTower(unit);
        unit->getTower()->skillAttack(1);
        tick(2.f);
        if (bursts) {
            ASSERT_EQ(near->struck.size(), 1u);
            EXPECT_EQ(near->struck[0].amount, 200);   // damage x MonsterHitDamage 2
            EXPECT_EQ(near->struck[0].slot, 3);
            EXPECT_EQ(near->buffs(), 1);
        } else {
            EXPECT_TRUE(near->struck.empty());
        }
        EXPECT_TRUE(far->struck.empty());
    }
}

}  // namespace
}  // namespace herotest
