/*
 * Checks a hero that a cast puts into a changed form, and how its trigger and normal blows differ
 * in and out of that form. Tests reach the form in two ways: through cast, which runs the whole
 * active skill, or through setChanging, which switches the form alone. That difference matters for
 * the ring, which needs the form and an earlier cast together. Road skills and log lines are kept
 * outside the hero, so the tests that count them clear them themselves.
 */
#include "tests/tower/RowHeroTestSupport.hpp"

namespace herotest {
namespace {

class SugarCane : public RowHeroTest {
protected:
    // Casts at the monster's cell and lets the cast's frame event run.
    void cast(const TowerPtr& t)
    {
        // Power is raised first because the cast spends it; the half second afterwards covers the
        // frame event on which the skill takes effect.
        t->increasePower(100000);
        ASSERT_TRUE(t->useSkill(0, engine::Vec2{120, 40}));
        tick(0.5f);
    }
    // The armature's name tells the two forms apart: testcane when changed, testhero otherwise.
    static std::string model(const TowerPtr& t) { return t->getArmature()->getArmatureName(); }
};

TEST_F(SugarCane, TheCastBuffsTheHeroChangesItsFormEndsAndReadiesByFamily)
{
    struct Case {
        const char* active;
        bool triggerReady;
    };
    // Both casts change the form, but only the second row's also leaves the trigger ready to fire
    // without any attacks counted first.
    for (const Case& c : {Case{"TSugarCaneA0001", false}, Case{"TSugarCaneA0201", true}}) {
        SCOPED_TRACE(c.active);
        auto t = rowHero("T1601", kQuiet, "TSugarCaneP0001", c.active);
        cast(t);
        EXPECT_TRUE(t->getChanging());
        EXPECT_EQ(model(t), "testcane");
        EXPECT_EQ(t->getIsSkilling(), 0) << "the cast ends at its strike";
        EXPECT_EQ(t->getTriggerSkill()->canPlayTriggerSkill(), c.triggerReady);
        // The change began somewhere inside the half second that cast ticked, so it ends at most
        // 5.5 s after the cast started; 0.5 + 5.2 = 5.7 s is past that.
        tick(5.2f);   // the change lasts 5 s
        EXPECT_FALSE(t->getChanging());
        EXPECT_EQ(model(t), "testhero");
        t->disappear(t->getPosition());
    }
    auto t = rowHero("T1601", kQuiet, "", "TSugarCaneA0001");
    cast(t);
    EXPECT_TRUE(buffed(t)) << "the other buffs of the list land on the hero too";
}

TEST_F(SugarCane, WithoutAChangedFormRowTheHeroKeepsItsArmatureAndSaysSoOnce)
{
    // The log outlives a single test, so it is emptied to make the count below belong to this
    // hero.
    logged.clear();
    auto t = rowHero("T1602", kQuiet, "", "TSugarCaneA0001");
    cast(t);
    // The cast has already asked for the changed form once. This second request must not log the
    // message again.
    t->setChanging(true);
    EXPECT_TRUE(t->getChanging());
    EXPECT_TRUE(buffed(t));
    EXPECT_EQ(model(t), "testhero");
    EXPECT_EQ(std::count_if(logged.begin(), logged.end(),
                            [](const std::string& l) { return l.find("no changed form B1602") != std::string::npos; }),
              1);
    t->setChanging(false);
    EXPECT_FALSE(t->getChanging());
    EXPECT_EQ(model(t), "testhero");
}

TEST_F(SugarCane, ChangedTheTriggerCallsTheCloudAndPulsesNothingItself)
{
    for (const bool changed : {false, true}) {
        SCOPED_TRACE(changed);
        auto t = rowHero("T1601", "TSugarCaneN0001", "TSugarCaneP0201", "TSugarCaneA0001");
        auto m = at(80);
        aim(t);
        // Sets the form directly, without a cast, so the two passes differ in nothing but the
        // form.
        t->setChanging(changed);
        t->getTower()->triggerSkillAttack();
        if (changed) {
            EXPECT_EQ(lost(m), 0);
            EXPECT_EQ(RoadSkill::skillList.size(), 1u);
            tick(0.6f);   // the cloud's first bolt
            EXPECT_GT(lost(m), 0);
        } else {
            EXPECT_NEAR(lost(m), t->getDamage(1, 2), 1e-6);
            EXPECT_TRUE(slowed(m));
            EXPECT_EQ(RoadSkill::skillList.size(), 0u);
        }
        // The list is static, so a cloud left here would be counted in a later pass or test.
        RoadSkill::clear();
        m->remove(false);
        t->disappear(t->getPosition());
    }
}

TEST_F(SugarCane, TheFamilyZeroPulseOnlySpreadsTheStatuses)
{
    auto t = rowHero("T1601", "TSugarCaneN0001", "TSugarCaneP0001");
    auto near = at(80);
    auto far = at(480);
    aim(t);
    t->getTower()->triggerSkillAttack();
    EXPECT_EQ(lost(near), 0);
    EXPECT_TRUE(slowed(near));
    EXPECT_FALSE(slowed(far));
}

TEST_F(SugarCane, FamilyTwoBlowsCritOnSlowedMonstersUnchangedAndHitTwiceAsHardChanged)
{
    struct Case {
        bool changed;
        bool slow;
        double factor;
    };
    // Neither the slow nor the form raises the blow by itself in these rows, apart from the
    // unchanged critical: unchanged and slowed expects 1.5 times the physical attack, changed and
    // slowed 2 times, the other two exactly 1.
    for (const Case& c : {Case{false, false, 1}, Case{false, true, 1.5}, Case{true, true, 2}, Case{true, false, 1}}) {
        SCOPED_TRACE(testing::Message() << c.changed << c.slow);
        auto t = rowHero("T1601", "TSugarCaneN0201");
        auto m = at(80);
        if (c.slow)
            give(m, "SlowByPercent");
        aim(t);
        t->setChanging(c.changed);
        t->getTower()->normalSkillAttack(1);
        expectRolled(lost(m), t->getAtt(1, 1).physical * c.factor);
        m->remove(false);
        t->disappear(t->getPosition());
    }
}

TEST_F(SugarCane, TheRingBurstsOnlyChangedAfterAFamilyOneCast)
{
    auto t = rowHero("T1601", "TSugarCaneN0001", "", "TSugarCaneA0101");
    auto target = at(80);
    auto aside = at(0);   // within the blow's reach, not the target
    aim(t);
    t->setChanging(true);
    t->getTower()->normalSkillAttack(1);
    EXPECT_EQ(lost(aside), 0) << "changed, but no family-1 cast yet";

    cast(t);
    // With its own updates stopped, the hero adds no attacks to the ones called and measured
    // below.
    t->stopUpdate();
    ASSERT_TRUE(t->getChanging());
    aim(t);
    // The cast and its ticks may already have cost the monsters health, so each check from here on
    // compares losses before and after one blow.
    double before = lost(aside);
    const double targetBefore = lost(target);
    t->getTower()->normalSkillAttack(1);
    // The neighbour loses exactly one ring's damage, while the target must lose more than that
    // because the blow itself is added.
    EXPECT_NEAR(lost(aside) - before, t->getDamage(1, 1), 1e-6);
    EXPECT_GT(lost(target) - targetBefore, t->getDamage(1, 1)) << "the target takes the blow and the ring";

    t->setChanging(false);
    before = lost(aside);
    t->getTower()->normalSkillAttack(1);
    EXPECT_EQ(lost(aside) - before, 0) << "the ring rests outside the changed form";
}

}  // namespace
}  // namespace herotest
