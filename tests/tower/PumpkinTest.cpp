/*
 * Exercises the pumpkin hero's meteor volleys, the burning ground they may leave and the splash of
 * its fireball. Damage is checked against bounds worked out from the hero's own attack value, and
 * the count of road effects shows whether ground was left burning.
 */
#include "tests/tower/HeroTestSupport.hpp"

namespace herotest {
namespace {

class Pumpkin : public HeroTest {};

TEST_F(Pumpkin, OnlyFamilyOneLeavesABurningGroundAndOnlyOneACast)
{
    for (const auto& [skill, grounds] : {std::pair{"TPumpkinA0001", 0u}, std::pair{"TPumpkinA0101", 1u},
                                         std::pair{"TPumpkinA0201", 0u}}) {
        SCOPED_TRACE(skill);
        auto t = hero(5, kQuiet, "", skill);
        auto m = monster(80);
        t->increasePower(100000);
        ASSERT_TRUE(t->useSkill(0, m->getPosition()));
        // Six plays of half a second (five loops and the cast's own), then the last meteors.
        tick(3.6f);
        EXPECT_EQ(t->getIsSkilling(), 0);
        EXPECT_EQ(RoadSkill::skillList.size(), grounds);
        // Each volley strikes once around the aimed point: six strikes of the active skill.
        const double full = t->getAtt(3, 1).physical;
        // With an attack of 100 a strike deals 94 to 103.95, so six deal 564 to 623.7. Five at
        // their highest reach about 520 and seven at their lowest 658, so a missing or extra
        // volley falls outside the bounds.
        EXPECT_GE(lost(m), std::floor(full * 0.99 * 0.95) * 6 - 1e-6);
        EXPECT_LE(lost(m), full * 0.99 * 1.05 * 6 + 1e-6);
        // Ground left burning would be counted in the next case and could strike its monster.
        RoadSkill::clear();
        m->remove(false);
        t->disappear(t->getPosition());
    }
}

TEST_F(Pumpkin, AMissedFireballNeverSplashesAKillingOneDoes)
{
    struct Case {
        const char* target;
        double hp;
        bool splashes;
    };
    // The first target dodges and keeps its hit points; the second has one hit point left, so the
    // fireball kills it.
    for (const Case& c : {Case{"TMDodge", 1000, false}, Case{"TMPlain", 1, true}}) {
        SCOPED_TRACE(c.target);
        auto t = hero(5, "ITBulletPumpkin");
        auto target = monster(80, c.target);
        target->mHp = c.hp;
        auto neighbour = monster(100);
        aim(t);
        ASSERT_EQ(t->getTarget().monsterUUID, target->UUID);
        t->getTower()->normalSkillAttack(1);
        tick(1.f);
        // The neighbour loses half of the damage after rounding down: 101.7 would give 50.5, not
        // 50.85.
        if (c.splashes)
            EXPECT_EQ(lost(neighbour), std::floor(t->getDamage(1, 1)) * 0.5);
        else
            EXPECT_EQ(lost(neighbour), 0);
        neighbour->remove(false);
        if (!c.splashes)
            target->remove(false);
        t->disappear(t->getPosition());
    }
}

TEST_F(Pumpkin, MeteorsFallingOnASoldHeroStrikeNothing)
{
    auto t = hero(5, "TPumpkinN0001", "", "TPumpkinA0101");
    auto m = monster(80);
    aim(t);
    t->getTower()->skillAttack(1);
    t->disappear(t->getPosition());
    // Sold before any meteor lands, the hero must neither deal damage nor leave ground behind,
    // though this skill normally leaves one.
    t.reset();
    tick(1.f);
    EXPECT_EQ(lost(m), 0);
    EXPECT_EQ(RoadSkill::skillList.size(), 0u);
}

}  // namespace
}  // namespace herotest
