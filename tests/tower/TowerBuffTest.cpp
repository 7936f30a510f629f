/*
 * Drives a TowerBuff directly, without a battle. propChange lays an entry under an id and changes
 * the tower's stats or flags at once, and buffUpdate is what lets time pass, ending entries and
 * undoing their effect. Events that concern the outside, such as a hurt, a blast or hiding the
 * armature, leave through hooks that the tests count. The attack and hit stats start at 100 and
 * the cooldown at 1, so expected values read as percentages.
 */
#include "Tower/TowerBuff.hpp"
#include "tests/tower/TowerBuffTestSupport.hpp"

#include <gtest/gtest.h>

namespace {

using towerbufftest::StatTower;

// The hooks capture this, so the object must stay where it was built. The tower is declared before
// the buff and therefore outlives it.
struct Hooked {
    StatTower tower;
    int menuCloses = 0, silentOvers = 0, shown = 0, hidden = 0;
    std::vector<double> hurts;
    std::unique_ptr<TowerBuff> buff;

    Hooked()
    {
        TowerBuffHooks hooks;
        hooks.closeOwnMenu = [this] { ++menuCloses; };
        hooks.silentOver = [this] { ++silentOvers; };
        hooks.setArmatureVisible = [this](bool v) { ++(v ? shown : hidden); };
        hooks.hurt = [this](double d) { hurts.push_back(d); };
        buff = createTowerBuff(tower, std::move(hooks));
    }
};

TEST(TowerBuff, StackingAddsUpToThreeAndOtherwiseOnlyRenewsTime)
{
    Hooked h;
    for (int i = 0; i < 3; ++i)
        h.buff->propChange("S", "pAtt", -0.1, 5 + i, 1, "", "");
    ASSERT_NE(h.buff->entry("S"), nullptr);
    EXPECT_NEAR(h.buff->entry("S")->value, -0.3, 1e-9);
    EXPECT_EQ(h.buff->entry("S")->stack, 3);
    EXPECT_NEAR(h.tower.pAtt, 70, 1e-9);  // reversed before each restack, so applied once at -0.3
    // A fourth layer is refused but the call still counts: the value stays at -0.3 while the time
    // is renewed to 9.
    h.buff->propChange("S", "pAtt", -0.1, 9, 1, "", "");
    EXPECT_NEAR(h.buff->entry("S")->value, -0.3, 1e-9);
    EXPECT_DOUBLE_EQ(h.buff->entry("S")->time, 9);

    // With the stack argument 0 the second call adds nothing and only renews the time from 3 to 7.
    h.buff->propChange("N", "mAtt", -0.2, 3, 0, "", "");
    h.buff->propChange("N", "mAtt", -0.2, 7, 0, "", "");
    EXPECT_NEAR(h.buff->entry("N")->value, -0.2, 1e-9);
    EXPECT_DOUBLE_EQ(h.buff->entry("N")->time, 7);
    EXPECT_NEAR(h.tower.mAtt, 80, 1e-9);

    // Ending reverses exactly.
    h.buff->buffUpdate(10);
    EXPECT_TRUE(h.buff->entries().empty());
    EXPECT_NEAR(h.tower.pAtt, 100, 1e-9);
    EXPECT_NEAR(h.tower.mAtt, 100, 1e-9);
}

TEST(TowerBuff, SpeedDebuffDoublesCooldownUntilItEnds)
{
    Hooked h;
    h.buff->propChange("slow", "speed", -0.5, 2, 0, "", "");
    // Speed divides the cooldown: at half speed, 1 / 0.5 gives 2.
    EXPECT_NEAR(h.tower.cd, 2, 1e-9);
    for (int tick = 1; tick < 20; ++tick)
        h.buff->buffUpdate(0.1);
    // After 19 ticks 1.9 s have passed. As 0.1 has no exact binary form, the countdown may miss
    // zero by a hair, and the twentieth tick must end the debuff all the same.
    EXPECT_NEAR(h.tower.cd, 2, 1e-9);
    h.buff->buffUpdate(0.1);  // the 20th tick of a 2 s debuff ends it
    EXPECT_NEAR(h.tower.cd, 1, 1e-9);
}

TEST(TowerBuff, SnowmanIsFreedByTapsAndRecomputeDoesNotAddTaps)
{
    Hooked h;
    h.buff->propChange("snow", "Snowman", -1, 600, 0, "", "");
    EXPECT_TRUE(h.buff->isNeedBuffClick());
    EXPECT_TRUE(h.buff->getIsStop());
    EXPECT_TRUE(h.buff->getSilent());
    EXPECT_EQ(h.hidden, 1);
    EXPECT_EQ(h.menuCloses, 1);
    // A quarter of the 600 s, so three taps leave 150 and the fourth frees the tower.
    EXPECT_DOUBLE_EQ(h.buff->entry("snow")->rescue, 150);
    EXPECT_EQ(h.buff->entry("snow")->tapEffect, "Level4_M_Snowball_02");
    EXPECT_EQ(h.buff->entry("snow")->snowEffect, "eff_cherry_Inscription_Pig");

    // A stat recompute (an upgrade) under the snowman must not raise the tap count again.
    h.buff->propChange("atk", "pAtt", 0.5, 600, 0, "", "");
    // Stands for the upgrade, which starts again from the bare stat; allBuffEffect then lays the
    // running buffs on it once, giving 150. The stop count must remain 1, or the recompute would
    // have counted the snowman twice.
    h.tower.pAtt = 100;
    h.buff->allBuffEffect();
    EXPECT_NEAR(h.tower.pAtt, 150, 1e-9);
    EXPECT_EQ(h.buff->stopCount(), 1);

    for (int tap = 1; tap <= 3; ++tap) {
        EXPECT_TRUE(h.buff->buffClick()) << tap;
        ASSERT_NE(h.buff->entry("snow"), nullptr) << tap;
    }
    // The freeing tap is still consumed by the buff; only the next one returns false and is left
    // to the tower.
    EXPECT_TRUE(h.buff->buffClick());
    EXPECT_EQ(h.buff->entry("snow"), nullptr);
    EXPECT_FALSE(h.buff->isNeedBuffClick());
    EXPECT_FALSE(h.buff->getIsStop());
    EXPECT_EQ(h.shown, 1);
    EXPECT_EQ(h.buff->stopCount(), 0);
    // Later taps are the tower's again.
    EXPECT_FALSE(h.buff->buffClick());
}

// The sign of the value decides: below zero is a debuff and ends, while zero, as with the
// immunity, is kept.
TEST(TowerBuff, DisperseEndsOnlyDebuffs)
{
    Hooked h;
    h.buff->propChange("up", "pAtt", 0.1, 9, 0, "", "");
    h.buff->propChange("down", "hit", -0.3, 9, 0, "", "");
    h.buff->propChange("zero", "immunity", 0, 9, 0, "", "");
    EXPECT_TRUE(h.buff->getIsImmunity());
    h.buff->disperseDebuff("");
    EXPECT_NE(h.buff->entry("up"), nullptr);
    EXPECT_NE(h.buff->entry("zero"), nullptr);
    EXPECT_EQ(h.buff->entry("down"), nullptr);
    EXPECT_NEAR(h.tower.hit, 100, 1e-9);
    EXPECT_NEAR(h.tower.pAtt, 110, 1e-9);
    // A positive buff alone still counts as "debuffed" for the targeting rules.
    EXPECT_TRUE(h.buff->getIfIsDebuffed());
}

TEST(TowerBuff, StopFlagsFallToZeroFiveSecondsAfterTheLast)
{
    Hooked h;
    // Taking a flag away at zero must not push the count below zero.
    h.buff->minusStopFlag();
    EXPECT_EQ(h.buff->stopCount(), 0);
    h.tower.skillFlag = 3;
    for (int i = 0; i < 5; ++i) {
        h.buff->addStopFlag();
        h.buff->buffUpdate(1);
    }
    EXPECT_EQ(h.tower.skillFlag, 0);
    // The last flag was set at 4 s and the loop ended at 5 s, so 1 s has already run. Another 3.9
    // makes 4.9 and the hold stands; 0.2 more passes 5 and all five flags drop together. Counted
    // from the first flag, the hold would have ended with the loop.
    h.buff->buffUpdate(3.9);
    EXPECT_TRUE(h.buff->getStopFlag());
    h.buff->buffUpdate(0.2);
    EXPECT_FALSE(h.buff->getStopFlag());
    EXPECT_EQ(h.buff->stopCount(), 0);
}

TEST(TowerBuff, ControlStatusesHoldTheTowerAndEndTheSilence)
{
    Hooked h;
    h.buff->propChange("a", "Dizzy", -1, 1, 0, "", "");
    h.buff->propChange("b", "STOP", -1, 2, 0, "", "");
    h.buff->propChange("c", "NoSkill", -1, 3, 0, "", "");
    EXPECT_TRUE(h.buff->getStopFlag());
    EXPECT_TRUE(h.buff->getIsStop());
    EXPECT_TRUE(h.buff->getNoSkill());
    h.buff->buffUpdate(1);
    EXPECT_FALSE(h.buff->getStopFlag());
    h.buff->buffUpdate(1);
    // Two statuses have ended by now, Dizzy after 1 s and STOP after 2 s, yet the hook has fired
    // once. NoSkill still runs, which keeps getSilent true.
    EXPECT_EQ(h.silentOvers, 1);  // STOP ended; NoSkill is not one of the two
    EXPECT_FALSE(h.buff->getIsStop());
    EXPECT_TRUE(h.buff->getSilent());
    h.buff->buffUpdate(1);
    EXPECT_EQ(h.silentOvers, 1);
    EXPECT_FALSE(h.buff->getSilent());
}

TEST(TowerBuff, BurnHurtsEverySecondAndOtherPropertiesSetTheirFlags)
{
    Hooked h;
    h.buff->propChange("burn", "Burn", -12, 3.5, 0, "", "", 1.0);
    for (int i = 0; i < 35; ++i)
        h.buff->buffUpdate(0.1);
    // 3.5 s hold three full intervals, at 1, 2 and 3 s; the remaining half second hurts no more.
    // The negative value reaches the hook as a positive 12.
    ASSERT_EQ(h.hurts.size(), 3u);
    EXPECT_DOUBLE_EQ(h.hurts[0], 12);

    h.buff->propChange("pow", "HitAddPower", 5, 1, 0, "", "");
    h.buff->propChange("crit", "MorphCrit", -1, 1, 0, "", "");
    h.buff->propChange("big", "big", 0, 1, 0, "", "");
    h.buff->propChange("chg", "change", 0, 1, 0, "", "");
    EXPECT_DOUBLE_EQ(h.buff->getAddPower(), 5);
    EXPECT_TRUE(h.buff->getMustCritFlag());
    EXPECT_FLOAT_EQ(h.tower.lastScale, 1.15f);
    EXPECT_TRUE(h.tower.changing);
    h.buff->buffUpdate(1);
    EXPECT_DOUBLE_EQ(h.buff->getAddPower(), 0);
    EXPECT_FALSE(h.buff->getMustCritFlag());
    EXPECT_FLOAT_EQ(h.tower.lastScale, 1.f);
    EXPECT_FALSE(h.tower.changing);
}

// Slot 1 sits in the centre, even slots go to one side and odd ones to the other: slot 4 gives 2
// and slot 5 gives -2.
TEST(TowerBuff, MarkSlotsAlternateAroundTheCentre)
{
    const int expected[] = {0, 1, -1, 2, -2};
    for (int slot = 1; slot <= 5; ++slot)
        EXPECT_EQ(TowerBuff::slotOffset(slot), expected[slot - 1]) << slot;
}

TEST(TowerBuff, AnArenaBoomAndInfectionReachEnemiesThroughTheHost)
{
    StatTower unit;
    double boomRadius = 0, boomDamage = 0, infectReach = 0;
    std::string infectID;
    TowerBuffHooks hooks;
    hooks.boom = [&](double r, double d, const std::string&) { boomRadius = r; boomDamage = d; };
    hooks.infect = [&](double r, double, const std::string& id, const std::string&) { infectReach = r; infectID = id; };
    // The hooks write to the locals above by reference, so those are declared first and outlive
    // the buff.
    auto buff = createTowerBuff(unit, std::move(hooks));
    buff->propChange("inf", "NoSkillInfect", 160, 4, 0, "", "");
    buff->noSkillInfect();
    EXPECT_DOUBLE_EQ(infectReach, 160);
    // The infection is passed on under the entry's id with NoSkill appended, and the entry's
    // value, 160, serves as its reach.
    EXPECT_EQ(infectID, "infNoSkill");
    // For MorphBoom the value is the damage and the interval is the radius. The blast comes when
    // the 2 s run out.
    buff->propChange("boom", "MorphBoom", 300, 2, 0, "", "", 120.0);
    EXPECT_TRUE(buff->getStopFlag());
    buff->buffUpdate(2);
    EXPECT_DOUBLE_EQ(boomRadius, 120);
    EXPECT_DOUBLE_EQ(boomDamage, 300);
    // Once ended there is nothing left to blow.
    boomDamage = 0;
    buff->morphBoomHurt();
    EXPECT_DOUBLE_EQ(boomDamage, 0);
}

}  // namespace
