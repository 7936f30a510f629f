/*
 * Drives one hero's normal, trigger and active skills by hand and reads the outcome from monster
 * hit points, monster buffs and the tower's own buffs. A tower is built with the skill row under
 * test, monsters are placed around it, and a strike or cast is started directly. Anything that
 * flies is checked twice, before and after half a second of ticks, so that damage on launch cannot
 * pass for damage on arrival.
 */
#include "tests/tower/RowHeroTestSupport.hpp"

namespace herotest {
namespace {

class Durian : public RowHeroTest {
protected:
    // A lowering effect reaching the tower, as a monster's skill sends it.
    static void lower(const TowerPtr& t) { t->propChange("TestLower", "pAtt", -0.2, 5, 0, "", ""); }
};

TEST_F(Durian, TheLastBlowsFamilyDecidesHowLoweringEffectsAreTaken)
{
    struct Case {
        const char* normal;
        bool blowFirst;
        bool applied;
        bool burst;
    };
    // The first two cases share a row and differ only in the blow: carrying the row is not enough,
    // a strike must have come first for the effect to be refused.
    for (const Case& c : {Case{"TDurianN0101", false, true, false}, Case{"TDurianN0101", true, false, false},
                          Case{"TDurianN0201", true, true, true}, Case{"TDurianN0001", true, true, false}}) {
        SCOPED_TRACE(testing::Message() << c.normal << c.blowFirst);
        auto t = rowHero("T1801", c.normal);
        auto target = at(80);
        auto aside = at(0);   // within the normal reach, not the target
        aim(t);
        if (c.blowFirst)
            t->getTower()->normalSkillAttack(1);
        // Taken after the optional blow, so that whatever the blow itself cost this monster stays
        // out of the burst's measure.
        const double before = lost(aside);
        const double blow = t->getDamage(1, 1);   // the burst comes before the change
        lower(t);
        EXPECT_EQ(t->buff && t->buff->buffExist("pAtt"), c.applied);
        EXPECT_NEAR(lost(aside) - before, c.burst ? blow : 0, 1e-6);
        target->remove(false);
        aside->remove(false);
        t->disappear(t->getPosition());
    }
}

TEST_F(Durian, AThumpWithoutABulletEffectStillFliesAndBurstsOverItsRangeOnArrival)
{
    auto t = rowHero("T1801", kQuiet, "", "TDurianA0001");
    auto near = at(80);
    auto far = at(240);   // within the row's DamageRange, outside its Range
    const auto nodes = BulletLayer::mInstance->getChildren().size();
    ASSERT_TRUE(castAt(t, near->getPosition(), [&] { return BulletLayer::mInstance->getChildren().size() > nodes; }))
        << "an empty container flies";
    EXPECT_EQ(lost(near), 0) << "the strike waits for the arrival";
    tick(0.5f);
    EXPECT_NEAR(lost(near), t->getDamage(1, 3), 1e-6);
    EXPECT_EQ(lost(far), 0);
    // Back to the count from before the cast: the container is gone once it has arrived.
    EXPECT_EQ(BulletLayer::mInstance->getChildren().size(), nodes);
}

TEST_F(Durian, TheHammerStrikesTheMonsterItWasThrownAtOrNoOne)
{
    for (const bool goneInFlight : {false, true}) {
        SCOPED_TRACE(goneInFlight);
        auto t = rowHero("T1801", "TDurianN0001", "TDurianP0001");
        auto m = at(80);
        aim(t);
        t->getTower()->triggerSkillAttack();
        // Stays the thrown-at monster unless a newcomer takes its place below.
        MonsterPtr stand = m;
        if (goneInFlight) {
            m->remove(false);
            stand = at(80);   // where it stood: no retarget
        }
        // No frame has run since the throw, so the hammer is still in flight.
        EXPECT_EQ(lost(stand), 0);
        tick(0.5f);
        EXPECT_EQ(lost(stand) > 0, !goneInFlight);
        EXPECT_EQ(slowed(stand), !goneInFlight);
        stand->remove(false);
        t->disappear(t->getPosition());
    }
}

}  // namespace
}  // namespace herotest
