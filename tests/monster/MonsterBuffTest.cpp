// Rules of monster status effects: stacking and replacing, undo, boss and burrow refusals, the
// timed and repeated entries, and what they forbid.
#include "tests/monster/MonsterTestSupport.hpp"

#include "account/Formula.hpp"

#include <cmath>

using monstertest::MonsterTest;

// The last argument of propertyChange is the kind of the effect. The burrowed monster gets kind 3,
// which a boss accepts too, so its refusal of Dizzy comes from being burrowed and not from the
// kind.
TEST_F(MonsterTest, StatusRefusalsForBurrowedMonstersAndBosses)
{
    auto worm = spawn("M00210");
    worm->propertyChange("Dizzy", 0, 2, "t", "", 0, "", 3);
    EXPECT_FALSE(MonsterBuff::isExistBuff(*worm, "Dizzy")) << "a burrowed monster cannot be stunned";
    worm->propertyChange("Freeze", 0, 2, "t", "", 0, "", 3);
    EXPECT_TRUE(MonsterBuff::isExistBuff(*worm, "Freeze")) << "anything else reaches it";

    auto boss = spawn("M09100");
    boss->propertyChange("Freeze", 0, 2, "t1", "", 0, "", 1);
    boss->propertyChange("Move", 0, 2, "t2", "", 0, "", 2);
    EXPECT_FALSE(MonsterBuff::isExistBuffs(*boss, {"Freeze", "Move"})) << "kinds 1 and 2 never reach a boss";
    boss->propertyChange("Freeze", 0, 2, "t3", "", 0, "", 3);
    EXPECT_TRUE(MonsterBuff::isExistBuff(*boss, "Freeze"));
    Global::MonsterSkillCsvRecord row;
    row.BuffProperty = "Move";
    row.Duration = 2;
    // This route passes no kind, so the refusal of kinds 1 and 2 does not apply, and Move, refused
    // above, now holds.
    boss->propertyChangeWithBuff("Buff_Monster1", row);
    EXPECT_TRUE(MonsterBuff::isExistBuff(*boss, "Move")) << "monster skills buff bosses whatever the kind";
}

// A Shield of 1 multiplies the defence level by 1 + 1: 10 becomes 20, stays 20 when tag "a" comes
// again, and becomes 40 with tag "b". Clearing the property ends the entries of both tags and
// returns to 10.
TEST_F(MonsterTest, SameTagReplacesAnotherTagStacksAndUndoIsExact)
{
    auto m = spawn();
    m->mPDefenceLv = 10;
    m->propertyChange("Shield", 1, 5, "a");
    m->propertyChange("Shield", 1, 5, "a");
    EXPECT_DOUBLE_EQ(m->mPDefenceLv, 20) << "the same tag multiplies once";
    m->propertyChange("Shield", 1, 5, "b");
    EXPECT_DOUBLE_EQ(m->mPDefenceLv, 40) << "another tag multiplies again";
    EXPECT_EQ(m->mPHitEffect, "Invincible_Hit01");
    MonsterBuff::clearBuff(*m, "Shield");
    EXPECT_DOUBLE_EQ(m->mPDefenceLv, 10);
    EXPECT_TRUE(m->mPHitEffect.empty());
}

// A change of -1 gives the factor 1 - 1 = 0. Dividing by it cannot bring 12 back, so the undo has
// to rely on a value kept from before. All three levels are checked for each property.
TEST_F(MonsterTest, AFactorOfZeroIsUndoneToTheKeptValue)
{
    auto m = spawn();
    for (const char* property : {"PDefence", "MDefence", "Dodge", "ShieldMove"}) {
        m->mPDefenceLv = m->mMDefenceLv = m->mDodgeLv = 12;
        m->propertyChange(property, -1, 1, "zero");
        MonsterBuff::clearBuff(*m, property);
        EXPECT_DOUBLE_EQ(m->mPDefenceLv, 12) << property;
        EXPECT_DOUBLE_EQ(m->mMDefenceLv, 12) << property;
        EXPECT_DOUBLE_EQ(m->mDodgeLv, 12) << property;
    }
}

TEST_F(MonsterTest, SpeedEffectsMultiplyAndTheEndOfOneRecomputes)
{
    auto m = spawn();
    const double full = m->mCurrentSpeed;
    m->propertyChange("SlowByPercent", -0.5, 10, "slow");
    m->propertyChange("Squash", -0.5, 10, "squash");
    EXPECT_DOUBLE_EQ(m->mCurrentSpeed, full / 4);
    MonsterBuff::clearBuff(*m, "Squash");
    // Not full / 2: ending one effect recomputes the speed without the factor of the other. The
    // SlowByPercent entry is still listed, so its presence does not prove that the monster is
    // slowed.
    EXPECT_DOUBLE_EQ(m->mCurrentSpeed, full) << "the end of one speed effect cancels the other";
    EXPECT_TRUE(MonsterBuff::isExistBuff(*m, "SlowByPercent"));
}

// Fear sets the level to 1 instead of adding to it. Its end must therefore rebuild the level from
// the row plus the live "speed" entries, row + 2 here, rather than fall back to the bare row.
TEST_F(MonsterTest, TheEndOfAFrightKeepsTheLiveSpeedChanges)
{
    auto m = spawn();
    const int row = m->mMonsterCsv->MoveSpeedLevel;
    m->propertyChange("speed", 2, 10, "haste");
    m->propertyChange("Fear", 40, 1, "fear");
    EXPECT_DOUBLE_EQ(m->mSpeedLv, 1) << "a frightened monster walks at level 1";
    MonsterBuff::clearBuff(*m, "Fear");
    EXPECT_DOUBLE_EQ(m->mSpeedLv, row + 2) << "the haste still stands";
    EXPECT_DOUBLE_EQ(m->mCurrentSpeed, Formula::MonsterSpeed(row + 2));
    MonsterBuff::clearBuff(*m, "speed");
    EXPECT_DOUBLE_EQ(m->mSpeedLv, row) << "and its own end takes back only its own delta";
}

// The sixth argument is the interval in seconds. Over 5 s the heal of 10 lands at 0, 2 and 4 s, so
// 10 becomes 40.
TEST_F(MonsterTest, RepeatedHealingAppliesAtOnceAndAtEachInterval)
{
    auto m = spawn();
    m->mHp = 10;
    m->propertyChange("Hp", 0.1, 10, "heal", "", 2);
    EXPECT_DOUBLE_EQ(m->mHp, 20) << "10 % of 100 at once";
    for (int i = 0; i < 60 * 5; ++i)
        m->update(1.f / 60.f);
    EXPECT_DOUBLE_EQ(m->mHp, 40) << "again at 2 s and 4 s";
    auto once = spawn();
    once->mHp = 10;
    // A duration of 0 with no interval is a single heal: two updates later it has been applied
    // once and its entry is gone.
    once->propertyChange("Hp", 0.1, 0, "heal");
    once->update(1.f / 60.f);
    once->update(1.f / 60.f);
    EXPECT_DOUBLE_EQ(once->mHp, 20) << "0 seconds heals once";
    EXPECT_FALSE(MonsterBuff::isExistBuff(*once, "Hp"));
}

TEST_F(MonsterTest, ABurnAtFullHealthIsNotKeptButAHurtingOneIs)
{
    auto m = spawn();
    // A positive Burn heals, and at full health it has nothing to restore, so no entry is made.
    // The negative one takes 5 at once.
    m->propertyChange("Burn", 5, 10, "warm", "", 1);
    EXPECT_FALSE(MonsterBuff::isExistBuff(*m, "Burn"));
    m->propertyChange("Burn", -5, 10, "fire", "", 1);
    EXPECT_TRUE(MonsterBuff::isExistBuff(*m, "Burn"));
    EXPECT_DOUBLE_EQ(m->mHp, 95);
    m->mHp = 3;
    // 70 updates are about 1.17 s, enough for one more strike of the 1 s interval, and 3 - 5 falls
    // below zero. The loop stops at the death so that a removed monster is not updated again.
    for (int i = 0; i < 70 && !m->mDeleted; ++i)
        m->update(1.f / 60.f);
    EXPECT_TRUE(m->mDeleted) << "a burn that empties the hit points kills";
    EXPECT_GT(GameScene::getCurrScore(), 0) << "and the kill is paid";
}

// The mark shows as soon as the status is set, while the damage comes with updates: on the first
// and again on the 31st. Each strike takes a tenth of what is left, so 100 goes to 90 and then 81,
// not 80.
TEST_F(MonsterTest, PoisonStrikesAtOnceAndEveryThirtyUpdates)
{
    auto m = spawn();
    m->propertyChange("MSubHp", 0.1, 10, "poison");
    EXPECT_TRUE(m->mDisplay->hasStunMark());
    m->update(1.f / 60.f);
    EXPECT_DOUBLE_EQ(m->mHp, 90);
    for (int i = 0; i < 29; ++i)
        m->update(1.f / 60.f);
    EXPECT_DOUBLE_EQ(m->mHp, 90);
    m->update(1.f / 60.f);
    EXPECT_DOUBLE_EQ(m->mHp, 81);
    MonsterBuff::clearBuff(*m, "MSubHp");
    EXPECT_FALSE(m->mDisplay->hasStunMark());
}

TEST_F(MonsterTest, StatusesHoldTheWalkAndTheSkills)
{
    struct Case {
        const char* property;
        bool holdsWalk;
        bool holdsSkills;
    };
    // Walking and casting are held independently: Shield stops just the walk, NoSkill and PDefence
    // just the skills, Freeze and Rope both, ShieldMove neither. A new monster for each case keeps
    // one status from hiding another.
    for (const Case c : {Case{"Freeze", true, true}, Case{"Shield", true, false}, Case{"ShieldMove", false, false},
                         Case{"NoSkill", false, true}, Case{"PDefence", false, true}, Case{"Rope", true, true}}) {
        auto m = spawn();
        m->propertyChange(c.property, 0.5, 5, "t");
        EXPECT_EQ(!m->canMove(0), c.holdsWalk) << c.property;
        EXPECT_EQ(!m->canUseSkill(), c.holdsSkills) << c.property;
        MonsterBuff::clearBuff(*m, c.property);
        EXPECT_TRUE(m->canMove(0)) << c.property;
        EXPECT_TRUE(m->canUseSkill()) << c.property;
    }
}

TEST_F(MonsterTest, ClearingSkillStatusesLeavesTheTowersOnes)
{
    auto m = spawn();
    m->propertyChange("speed", 1, 5, "Buff_Monster7");
    m->propertyChange("Dodge", 1, 5, "TB00001");
    // Called on the monster without a property, clearBuff picks entries by tag: the one from a
    // monster skill goes, the one tagged for a tower stays.
    m->clearBuff();
    EXPECT_FALSE(MonsterBuff::isExistBuff(*m, "speed"));
    EXPECT_TRUE(MonsterBuff::isExistBuff(*m, "Dodge"));
}

TEST_F(MonsterTest, AnEntryEndsOnTheFirstUpdateThatFindsItsTimeUsed)
{
    auto m = spawn();
    m->propertyChange("Hide", 0, 0.04, "veil");
    EXPECT_TRUE(m->getIsHidden());
    // An update compares the time used before adding its own. The third finds 0.033 s, under 0.04,
    // and leaves 0.05, so it is the fourth that ends the entry.
    for (int i = 0; i < 3; ++i)
        m->update(1.f / 60.f);
    EXPECT_TRUE(m->getIsHidden());
    m->update(1.f / 60.f);
    EXPECT_FALSE(m->getIsHidden());
    EXPECT_FALSE(MonsterBuff::isExistBuff(*m, "Hide"));
}

TEST_F(MonsterTest, FlightWithMinusOneRecomputesInsteadOfDividingByZero)
{
    auto m = spawn();
    const double full = m->mCurrentSpeed;
    m->propertyChange("Flight", -1, 5, "lift");
    EXPECT_EQ(m->getFlightType(), 1);
    // The factor is 1 - 1 = 0, so the monster stands still while lifted. The speed on clearing has
    // to be worked out anew, since no division can recover it from 0.
    EXPECT_DOUBLE_EQ(m->mCurrentSpeed, 0);
    MonsterBuff::clearBuff(*m, "Flight");
    EXPECT_DOUBLE_EQ(m->mCurrentSpeed, full);
    EXPECT_EQ(m->getFlightType(), 0);
}

TEST_F(MonsterTest, AMorphWhoseEffectHasNoRowShowsThePlainMorphPicture)
{
    auto m = spawn();
    for (const char* p : {"SavingPot", "MorphBoom"}) {
        // The fifth argument names an effect that has no row, and the status must still be kept
        // and still show a picture. Both properties use the same monster, so the first picture
        // must be gone before the second is tested.
        m->propertyChange(p, 1, 5, "t", "NoSuchEffect");
        EXPECT_TRUE(MonsterBuff::isExistBuff(*m, p)) << p;
        EXPECT_NE(m->mDisplay->getMorphSprite(), nullptr) << p;
        MonsterBuff::clearBuff(*m, p);
        EXPECT_EQ(m->mDisplay->getMorphSprite(), nullptr) << p;
    }
}
