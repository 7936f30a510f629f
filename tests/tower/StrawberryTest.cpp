/*
 * Drives the T1901 hero through its attack, trigger and active skill and checks whom each one
 * hurts and slows. Monsters are placed first and aim picks the target. The attack is then called
 * directly on the tower, or cast with useSkill, and tick lets the projectiles arrive before losses
 * are read. Tests that loop over cases remove their monsters and hero at the end of each pass.
 */
#include "tests/tower/RowHeroTestSupport.hpp"

namespace herotest {
namespace {

class Strawberry : public RowHeroTest {};

TEST_F(Strawberry, TheTriggerHurtsOnlyByTheShotsDirectHitAndSpreadsItsStatuses)
{
    struct Case {
        const char* trigger;
        bool targetHurt;
    };
    // Both rows must slow the target and its neighbour; only the first may also take health from
    // the target.
    for (const Case& c : {Case{"TStrawberryP0001", true}, Case{"TStrawberryP0201", false}}) {
        SCOPED_TRACE(c.trigger);
        auto t = rowHero("T1901", "TStrawberryN0001", c.trigger);
        auto target = at(80);
        auto aside = at(120);
        auto dying = at(40);
        // Zero health without removal leaves the monster on the road. It stands at 40, yet the
        // assertion after aim requires the target to be the living one at 80.
        dying->mHp = 0;
        aim(t);
        ASSERT_EQ(t->getTarget().monsterUUID, target->UUID);
        t->getTower()->triggerSkillAttack();
        EXPECT_FALSE(slowed(target)) << "the statuses come on arrival";
        tick(0.6f);
        EXPECT_EQ(lost(target) > 0, c.targetHurt);
        EXPECT_EQ(lost(aside), 0);
        EXPECT_TRUE(slowed(target));
        EXPECT_TRUE(slowed(aside));
        for (const auto& m : {target, aside, dying})
            m->remove(false);
        t->disappear(t->getPosition());
    }
}

TEST_F(Strawberry, FamilyTwoBoltsReachDyingMonstersToo)
{
    auto t = rowHero("T1901", "TStrawberryN0001", "TStrawberryP0201");
    auto target = at(80);
    auto dying = at(40);
    dying->mHp = 0;
    aim(t);
    // The layer may already hold other nodes, so only the growth is checked: one bolt for the
    // target and one for the dying monster.
    const auto nodes = BulletLayer::mInstance->getChildren().size();
    t->getTower()->triggerSkillAttack();
    EXPECT_EQ(BulletLayer::mInstance->getChildren().size(), nodes + 2) << "one bolt each, at once";
}

TEST_F(Strawberry, ANormalBulletWhoseMonsterDiedInFlightHitsNothing)
{
    for (const bool diesInFlight : {false, true}) {
        SCOPED_TRACE(diesInFlight);
        auto t = rowHero("T1901", "ITBulletStrawberry");
        auto m = at(80);
        aim(t);
        t->getTower()->normalSkillAttack(1);
        // The monster whose losses are read. When the first one is removed in flight, a new one
        // takes the same spot, so a bullet that struck by place instead of by its own monster
        // would show up here.
        MonsterPtr stand = m;
        if (diesInFlight) {
            m->remove(false);
            stand = at(80);
        }
        EXPECT_EQ(lost(stand), 0);
        tick(1.f);
        EXPECT_EQ(lost(stand) > 0, !diesInFlight);
        EXPECT_EQ(slowed(stand), !diesInFlight);
        stand->remove(false);
        t->disappear(t->getPosition());
    }
}

TEST_F(Strawberry, TheFamilyTwoShellHitsFrightenedMonstersTwiceAsHard)
{
    struct Case {
        const char* status;
        double factor;
    };
    // The slow row shows that not every status doubles the blow, only the two fear ones.
    for (const Case& c : {Case{"Fear", 2}, Case{"FearBack", 2}, Case{"SlowByPercent", 1}, Case{"", 1}}) {
        SCOPED_TRACE(c.status);
        auto t = rowHero("T1901", kQuiet, "", "TStrawberryA0201");
        auto m = at(80);
        if (*c.status)
            give(m, c.status);
        // Fills the power far beyond need, so that the cast is not refused for lack of it.
        t->increasePower(100000);
        ASSERT_TRUE(t->useSkill(0, m->getPosition()));
        tick(0.6f);
        EXPECT_NEAR(lost(m), t->getDamage(1, 3) * c.factor, 1e-6);
        m->remove(false);
        t->disappear(t->getPosition());
    }
}

TEST_F(Strawberry, TheOtherShellsHurtAroundTheirPointAndBuffTheSurvivors)
{
    auto t = rowHero("T1901", kQuiet, "", "TStrawberryA0001");
    auto m = at(80);
    // A control outside the burst, which must lose nothing while the monster at the aimed point
    // does.
    auto far = at(240);
    t->increasePower(100000);
    ASSERT_TRUE(t->useSkill(0, m->getPosition()));
    tick(0.6f);
    EXPECT_NEAR(lost(m), t->getDamage(1, 3), 1e-6);
    EXPECT_TRUE(slowed(m));
    EXPECT_EQ(lost(far), 0);
}

}  // namespace
}  // namespace herotest
