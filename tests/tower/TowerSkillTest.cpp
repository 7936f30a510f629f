// TowerSkill: ranges in pixels, damage scaling, the trigger count, the active skill's loops, the
// attack effect's layer, splash and the buff list.
#include "Tower/TowerSkill.hpp"

#include "Tower/TowerBuffSkill.hpp"
#include "tests/support/RecordingTower.hpp"
#include "tests/tower/TowerTestSupport.hpp"

#include <algorithm>

using namespace towertest;
using testsupport::RecordingTower;

namespace {

// Tests a tower's skill apart from a battle: skills are created from test rows by id and act on a
// RecordingTower, which notes the calls, child nodes and removals it receives. Most tests drive a
// skill by hand, one step at a time, and then count the recorded calls by name. Skills keep state
// of their own, such as loop and trigger counts, so the order of calls within a test matters. The
// host's record keeps growing until it is cleared.
class TowerSkillTest : public TowerTest {
protected:
    // A missing skill is reported with its id by EXPECT, because ASSERT cannot be used in a
    // function that returns a value. The null pointer is still returned to the caller.
    static TowerSkillPtr skill(const std::string& id)
    {
        auto s = TowerSkill::createSkill(id);
        EXPECT_TRUE(s) << id;
        return s;
    }
    // Names must match exactly, so one call is never counted for another whose name merely
    // contains it.
    static int count(const std::vector<std::string>& calls, const std::string& name)
    {
        return static_cast<int>(std::count(calls.begin(), calls.end(), name));
    }
};

}  // namespace

TEST_F(TowerSkillTest, RangesAreCellsTurnedIntoPixels)
{
    const double cell = Global::gridWidth;
    auto normal = skill("TestNormal");          // Range 2, no blind range
    // The reach runs from the middle of the tower's own cell, so half a cell is added: 2 cells
    // become 2.5. A blind range gets the same half, but one of 0 stays 0. Damage and splash ranges
    // are taken without it.
    EXPECT_DOUBLE_EQ(normal->getRange(), 2.5 * cell);
    EXPECT_DOUBLE_EQ(normal->getBlindRange(), 0);
    auto blind = skill("TestNormalBlind");      // Range 3, BlindRage 1
    EXPECT_DOUBLE_EQ(blind->getRange(), 3.5 * cell);
    EXPECT_DOUBLE_EQ(blind->getBlindRange(), 1.5 * cell);
    auto active = skill("TestActive");          // DamageRange 1
    EXPECT_DOUBLE_EQ(active->getDamageRange(), cell);
    auto splash = skill("TestSplash");          // SputteringRange 1
    EXPECT_DOUBLE_EQ(splash->getSputteringRange(), cell);
}

TEST_F(TowerSkillTest, AnUnknownSkillIdMakesNoSkill)
{
    // createSkill() is called directly because the skill() helper would record a failure for the
    // null that is expected here.
    EXPECT_EQ(TowerSkill::createSkill("NoSuchSkill0101"), nullptr);
}

TEST_F(TowerSkillTest, CorrectRangeChangesTheReachAlone)
{
    // The pixel values below hold only for cells 80 wide, so the test stops here if the grid has
    // another size.
    ASSERT_FLOAT_EQ(Global::gridWidth, 80.f);
    auto s = skill("TestSplash");   // Range 1: 120 pixels
    ASSERT_DOUBLE_EQ(s->getRange(), 120);
    // The offset is added before scaling: (120 + 8) x 0.625 = 80. Scaling first would give 120 x
    // 0.625 + 8 = 83.
    s->correctRange(8, 0.625);
    EXPECT_DOUBLE_EQ(s->getRange(), 80);
    EXPECT_DOUBLE_EQ(s->getSputteringRange(), 80) << "the splash range stays";
    EXPECT_DOUBLE_EQ(s->getDamageRange(), 0);
}

TEST_F(TowerSkillTest, DamageAndAttackShareTheirStrikesByTheDoubleFlag)
{
    // PDamage 1, MDamage 0.5: with P 100 and M 40 the full amount is 120 (100 + 20).
    auto s = skill("TestSplash");
    struct Case {
        bool doubleFlag;
        int hit;
        double damageShare;
        double attShare;
    };
    // With the double flag both amounts are split 0.6 and 0.4, so the strikes of 72 and 48 add up
    // to the full 120. Without it a second hit still deals the full 120 as damage, while its
    // attack values fall to 0.4, that is 40 physical and 8 magical.
    const Case cases[] = {{false, 1, 1, 1}, {false, 2, 1, 0.4}, {true, 1, 0.6, 0.6}, {true, 2, 0.4, 0.4}};
    for (const auto& c : cases) {
        // The trace adds the flag and the hit to any failure, since the checks look the same for
        // all four cases.
        SCOPED_TRACE(testing::Message() << "double " << c.doubleFlag << " hit " << c.hit);
        EXPECT_DOUBLE_EQ(s->getDamage(c.doubleFlag, c.hit, 100, 40), 120 * c.damageShare);
        const auto att = s->getAtt(c.doubleFlag, c.hit, 100, 40);
        EXPECT_DOUBLE_EQ(att.physical, 100 * c.attShare);
        EXPECT_DOUBLE_EQ(att.magical, 20 * c.attShare);
    }
    EXPECT_EQ(s->getDamageType(), 0);
    EXPECT_EQ(s->getDamageUpRate(), 0);
}

TEST_F(TowerSkillTest, TheTriggerIsReadyAtItsCountAndATowerAimedOneNeverFiresTheOrdinaryWay)
{
    auto trigger = skill("TestTrigger");   // TriggerTimes 3
    for (int i = 0; i < 2; ++i)
        trigger->increaseTriggerCount();
    EXPECT_FALSE(trigger->judgeCanTrigger());
    trigger->increaseTriggerCount();
    EXPECT_TRUE(trigger->judgeCanTrigger());
    EXPECT_TRUE(trigger->canPlayTriggerSkill());
    // Its strike frame ends the glow and starts the count again.
    auto host = RecordingTower::create();
    trigger->beginTriggerSkill(*host);
    EXPECT_FALSE(trigger->canPlayTriggerSkill());
    EXPECT_EQ(count(host->calls, "endTriggerSkillWeaponEffect"), 1);

    // The count of 5 is well above the 2 needed, so it cannot be what holds the trigger back. Only
    // judgeCanTrigger() refuses, and canPlayTriggerSkill() still says yes.
    auto towers = skill("TestTriggerTowers");   // TowerIsIn 1, TriggerTimes 2
    towers->setTriggerCount(5);
    EXPECT_FALSE(towers->judgeCanTrigger());
    EXPECT_TRUE(towers->canPlayTriggerSkill());
}

TEST_F(TowerSkillTest, ActiveLoopsPlayTheAnimationLoopsPlusOneTimes)
{
    // AttackAnimationLoops 1: the cast's play, one more at the first end, then the stop.
    auto host = RecordingTower::create();
    host->target = TowerTarget::ofMonster(3);
    auto s = skill("TestActiveKeepTarget");
    s->skillAttack(*host);
    s->skillAttack(*host);
    EXPECT_EQ(count(host->calls, "stopSkill"), 0);
    s->skillAttack(*host);
    EXPECT_EQ(count(host->calls, "playTowerSkillAnimation"), 2);
    EXPECT_EQ(count(host->calls, "stopSkill"), 1);
    // With no loops it plays once.
    host->calls.clear();
    auto once = skill("TestActive60");
    once->skillAttack(*host);
    once->skillAttack(*host);
    EXPECT_EQ(count(host->calls, "playTowerSkillAnimation"), 1);
    EXPECT_EQ(count(host->calls, "stopSkill"), 1);
    // The skill has used up its loops by now. Setting the count to 0 makes the next call a first
    // play again and not another stop.
    s->setNowLoops(0);
    host->calls.clear();
    s->skillAttack(*host);
    EXPECT_EQ(count(host->calls, "playTowerSkillAnimation"), 1) << "the loop count starts again when set to 0";
}

TEST_F(TowerSkillTest, ActiveSkillWithoutTargetStopsAndAHeldOneOnlyStopsItsAnimation)
{
    auto host = RecordingTower::create();   // no target
    // ChangeTarget 0 ties the skill to an existing target, so without one it stops before any
    // animation is played. The held skill below, with ChangeTarget 1, starts even though the host
    // has none.
    auto needsTarget = skill("TestActive");  // ChangeTarget 0
    needsTarget->skillAttack(*host);
    EXPECT_EQ(count(host->calls, "stopSkill"), 1);
    EXPECT_EQ(count(host->calls, "playTowerSkillAnimation"), 0);

    host->calls.clear();
    auto held = skill("TestActiveHeld");   // ChangeTarget 1, no loops, Casting 2
    held->skillAttack(*host);
    EXPECT_EQ(count(host->calls, "playTowerSkillAnimation"), 1);
    held->skillAttack(*host);
    EXPECT_EQ(count(host->calls, "stopAnimation"), 1);
    EXPECT_EQ(count(host->calls, "stopSkill"), 0) << "the ground effect ends a held skill";
}

TEST_F(TowerSkillTest, OnlyIdsClosedBySemicolonsAreBuffs)
{
    EXPECT_EQ(skill("TestSplash")->getBuffList(), (std::vector<std::string>{"TB00316", "TB00722"}));
    // Only the id that lacks its closing semicolon is dropped, and the closed one before it still
    // counts.
    EXPECT_EQ(skill("TestBuffsUnclosed")->getBuffList(), (std::vector<std::string>{"TB00316"}));
    EXPECT_TRUE(skill("TestNormal")->getBuffList().empty());
    EXPECT_FALSE(skill("TestNormal")->getHaveBuff());
}

TEST_F(TowerSkillTest, BuffSkillAppliesEveryClosedIdInListOrderWithTheSkillsOwnType)
{
    // A monster that records the statuses and pushes it is given, in one list.
    struct Target : BuffTarget {
        std::vector<std::string> got;
        int getBuffType() const override { return 1; }
        std::string getKind() const override { return "Normal"; }
        bool isUnit(const TowerHost&) const override { return false; }
        void propertyChange(const std::string& prop, double value, double seconds, const std::string& tag,
                            const std::string&, double, const std::string&, int kind, int) override
        {
            got.push_back(prop + " " + std::to_string(value) + " " + std::to_string(seconds) + " " + tag + " kind " +
                          std::to_string(kind));
        }
        void propChange(const std::string&, const std::string& prop, double, double, int, const std::string&,
                        const std::string&) override
        {
            got.push_back("tower " + prop);
        }
        void disperseDebuff(const std::string&) override {}
        void recoverPower(const std::string&, double) override {}
        void clearBuff(const std::string&) override {}
        void clearAllBuff() override {}
        bool buffExist(const std::string&) const override { return false; }
        void moveBack(double d) override { got.push_back("push " + std::to_string(d)); }
        void bounce(double, int) override {}
        void delayBoom(TowerHost&, double, double, double, const std::string&, int) override {}
    };
    auto host = RecordingTower::create();
    Target monster;
    skill("TestBuffPair")->buffSkill(*host, monster);   // "TB90105;TB90101;TB90104": the last is not closed
    ASSERT_EQ(monster.got.size(), 2u);
    // std::to_string writes six decimals, so -0.2 appears as -0.200000. The check therefore asks
    // only that the entry begins with the text, which is what rfind(..., 0) == 0 means.
    EXPECT_EQ(monster.got[0].rfind("SlowByPercent -0.2", 0), 0u) << monster.got[0];
    EXPECT_NE(monster.got[0].find("TB90105 kind 3"), std::string::npos) << "tagged by its id, of the skill's type 3";
    EXPECT_EQ(monster.got[1].rfind("SlowByPercent -0.5", 0), 0u) << monster.got[1];
    EXPECT_NE(monster.got[1].find("TB90101"), std::string::npos);

    // A fresh target is used because the first one still holds its two entries.
    Target untouched;
    skill("TestNormal")->buffSkill(*host, untouched);
    EXPECT_TRUE(untouched.got.empty()) << "an empty list applies nothing";
}

TEST_F(TowerSkillTest, TheAttackEffectPlaysAtItsMomentOnTheLayerItsRowNames)
{
    auto host = RecordingTower::create();
    // The value differs from 1 so that the check below shows the effect's animation taking the
    // tower's own speed.
    host->playSlow = 1.5;
    auto back = skill("TestSplash");   // TestEffectBack, PlayTime 2
    back->playAttackEffect(*host, 1);
    // The effect's row asks for moment 2, so the call for moment 1 must leave the host without a
    // child.
    EXPECT_TRUE(host->children.empty());
    back->playAttackEffect(*host, 2);
    ASSERT_EQ(host->children.size(), 1u);
    EXPECT_EQ(host->children[0].layer, 2);
    EXPECT_EQ(host->children[0].tag, 100);
    EXPECT_EQ(host->children[0].side, 2);
    // Adding the effect comes with a removal for the same tag and side, so repeated attacks do not
    // pile up effects on that layer.
    EXPECT_EQ(host->removedTags, (std::vector<std::pair<int, int>>{{100, 2}}));
    auto armature = std::dynamic_pointer_cast<engine::Armature>(host->children[0].node);
    ASSERT_TRUE(armature);
    EXPECT_FLOAT_EQ(armature->getAnimation().getSpeedScale(), 1.5f);

    auto front = skill("TestBuffsUnclosed");   // TestEffectFront, PlayTime 1
    front->playAttackEffect(*host, 1);
    // The host still carries the back effect, so the front one is the second child. It has the
    // same tag 100 and differs by its side.
    ASSERT_EQ(host->children.size(), 2u);
    EXPECT_EQ(host->children[1].side, 1);
    EXPECT_EQ(host->children[1].tag, 100);
}

TEST_F(TowerSkillTest, SplashReachesOtherMonstersWithinItsRangeOnlyWhenTheRowAsksForIt)
{
    const double cell = Global::gridWidth;
    monsters.add(1, {200, 200});
    // The splash reaches one cell. Monster 2 stands 0.9 cells away and is inside, and monster 3 at
    // 1.2 cells is outside.
    monsters.add(2, {200 + static_cast<float>(cell) * 0.9f, 200});
    monsters.add(3, {200 + static_cast<float>(cell) * 1.2f, 200});
    auto host = RecordingTower::create();
    // Monsters are placed without the design offset, but the strike point includes it. Without the
    // offset here the distances would be wrong wherever it is not 0.
    const engine::Vec2 at{200 + Global::diffX, 200 + Global::diffY};
    // The last argument is the number of the monster struck directly. It stands at distance 0 and
    // would otherwise be hit a second time.
    skill("TestSplash")->judgeAttackSputteringWithOutTarget(at, 100, *host, 1);
    EXPECT_TRUE(monsters.find(1)->hits.empty()) << "the monster struck directly is excluded";
    ASSERT_EQ(monsters.find(2)->hits.size(), 1u);
    // The splash deals half of the 100 passed in for this skill.
    EXPECT_DOUBLE_EQ(monsters.find(2)->hits[0].amount, 50);
    EXPECT_EQ(monsters.find(2)->hits[0].slot, 1) << "as a normal attack's damage, whatever the skill";
    EXPECT_TRUE(monsters.find(3)->hits.empty());

    skill("TestNormal")->judgeAttackSputteringWithOutTarget(at, 100, *host, 1);
    // The total still includes the one hit from the first splash, so 1 means that nothing was
    // added.
    EXPECT_EQ(monsters.totalHits(), 1) << "no splash without SpecialEffect 1";
}
