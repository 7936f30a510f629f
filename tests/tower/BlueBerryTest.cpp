/*
 * Plays hero 7 against monsters and checks its beam, its slowing aura and its buffing active skill
 * through power, lost health, gold and attack state. The beam tests go through one helper that
 * waits for the tower's own timer, so their later ticks count from a beam that has just started.
 * The aura and skill tests trigger their effects directly instead.
 */
#include "core/BattleGold.hpp"
#include "tests/tower/HeroTestSupport.hpp"

namespace herotest {
namespace {

class BlueBerry : public HeroTest {
protected:
    // The tower's attack timer starts the beam as it does in a battle.
    void beamOn(const TowerPtr& t)
    {
        // Up to 120 frames, two seconds, but it stops at the first frame with the beam on, so
        // callers' timings are off by a frame at most.
        for (int i = 0; i < 120 && t->getTower()->attackStatus == 0; ++i)
            tick(1.f / 60.f);
        ASSERT_EQ(t->getTower()->attackStatus, 1);
    }
};

TEST_F(BlueBerry, TheBeamBurnsEveryPeriodAndGivesOnePowerAStrikeNotThePowerHit)
{
    auto t = hero(7, "TBlueBerryN0001", "", "", 3);
    auto m = monster(80);
    beamOn(t);
    // The "up" frame gave 1 power (not 2); now 1 more per burn every 0.25 s.
    EXPECT_EQ(t->getNowPower(), 1);
    const double before = lost(m);
    tick(1.0f);
    // The 1 from the start plus four burns in one second at 0.25 s each.
    EXPECT_EQ(t->getNowPower(), 5);
    EXPECT_GT(lost(m), before);
    EXPECT_TRUE(slowed(m));
}

TEST_F(BlueBerry, ADyingTargetEndsTheBeamAtTheNextTick)
{
    auto t = hero(7, "TBlueBerryN0001");
    auto m = monster(80);
    beamOn(t);
    m->mHp = 0;
    // Shorter than the 0.25 s burn period, so the beam has to end without waiting for its next
    // burn.
    tick(0.06f);
    EXPECT_EQ(t->getTower()->attackStatus, 0);
}

TEST_F(BlueBerry, ASalePaysOnceAndEndsBeamAndAura)
{
    auto t = hero(7, "TBlueBerryN0001", "TBlueBerryP0001", "", 2);
    auto m = monster(80);
    beamOn(t);
    const long long before = Global::battleGold();
    // Read before the sale, like the gold; the second that follows gives a repeated payment time
    // to show in the difference.
    const int price = t->getSellPrice();
    t->sell();
    tick(1.f);
    EXPECT_EQ(Global::battleGold() - before, price);
    EXPECT_TRUE(t->mDeleted);
    const double hp = m->getHp();
    tick(0.5f);
    EXPECT_EQ(m->getHp(), hp);
}

TEST_F(BlueBerry, TheAuraStartsOnceFromLevelTwo)
{
    auto t = hero(7, "TBlueBerryN0001", "TBlueBerryP0001", "", 1);
    t->stopUpdate();   // no beam: only the aura buffs
    // Later counts are compared with this baseline: level 2 adds one entry, and triggering again
    // at level 3 must not add another.
    const auto entries = BulletLayer::bulletList.size();
    t->getTower()->triggerTriggerSkill();   // level 1: nothing
    EXPECT_EQ(BulletLayer::bulletList.size(), entries);
    t->setLevel(2);
    t->getTower()->triggerTriggerSkill();
    EXPECT_EQ(BulletLayer::bulletList.size(), entries + 1);
    t->setLevel(3);
    t->getTower()->triggerTriggerSkill();
    EXPECT_EQ(BulletLayer::bulletList.size(), entries + 1);
    auto m = monster(80);
    tick(0.2f);
    EXPECT_TRUE(slowed(m));
}

TEST_F(BlueBerry, WithNoTowerNearTheAimedPointTheHeroTakesTheBuffs)
{
    for (const bool atOther : {false, true}) {
        SCOPED_TRACE(atOther);
        auto t = hero(7, "TBlueBerryN0001", "", "TBlueBerryA0001");
        auto other = hero(1, "TOnionN0001", "", "", 1, 5, 5);
        t->increasePower(100000);
        // The first pass aims at a point away from both towers, the second exactly at the other
        // tower.
        ASSERT_TRUE(t->useSkill(0, atOther ? other->getPosition() : engine::Vec2{600, 900}));
        tick(0.6f);
        EXPECT_EQ(buffed(t), !atOther);
        EXPECT_EQ(buffed(other), atOther);
        t->disappear(t->getPosition());
        other->disappear(other->getPosition());
    }
}

}  // namespace
}  // namespace herotest
