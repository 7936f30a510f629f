// The power gauge, its bar, the power cell, and the active skill's cast, cycle, sustain and stop.
#include "Tower/Tower.hpp"

#include "Tower/TowerSell.hpp"
#include "battle/Mission.hpp"
#include "battle/RoadGrid.hpp"
#include "engine/LayoutReader.hpp"
#include "engine/ProgressTimer.hpp"
#include "tests/tower/TowerTestSupport.hpp"

#include <algorithm>

using namespace towertest;

namespace {

// Holds tests of the power gauge from gain to cast to stop. Most tests build a level 3 tower,
// write its gauge directly, call useSkill and then read the power left, the skilling state and the
// scripted hero's recorded calls, moving time on with tick. A true result from useSkill means that
// the cast was accepted, not that a skill is still playing. The mission list and the menu's bars
// are shared statics, and the class adds no TearDown, so the tests that set them reset them in
// their own bodies.
class TowerPowerTest : public TowerTest {
protected:
    // The offset runs along x in cells and keeps the tower's height, so a negative number gives a
    // point to the left.
    static engine::Vec2 beside(const Tower& t, double cells)
    {
        const auto p = t.getPosition();
        return {p.x + static_cast<float>(cells * Global::gridWidth), p.y};
    }
    static int count(const std::vector<std::string>& calls, const std::string& name)
    {
        return static_cast<int>(std::count(calls.begin(), calls.end(), name));
    }
    // A marker that is missing or not an armature yields an empty name, so a comparison fails
    // without a null pointer being used.
    static std::string patternMovement(const Tower& t)
    {
        auto a = std::dynamic_pointer_cast<engine::Armature>(t.pattern);
        return a ? a->getAnimation().getCurrentMovementID() : std::string();
    }
};

}  // namespace

TEST_F(TowerPowerTest, OnlyALevelThreeTowerGainsPowerAndTheMarkerShowsAtTheCost)
{
    auto low = build(3, 3, 2);
    low->increasePower(50);
    EXPECT_EQ(low->getNowPower(), 0);
    auto t = build(4, 3, 3);   // cost 100
    t->increasePower(60);
    EXPECT_EQ(t->getNowPower(), 60);
    EXPECT_FALSE(t->pattern->isVisible());
    EXPECT_FALSE(t->wheatherCanUseSkill());
    // 60 and 60 would make 120, but the gauge stops at 100, which is also this tower's cost, so
    // the marker appears with this gain.
    t->increasePower(60);
    EXPECT_EQ(t->getNowPower(), 100);
    EXPECT_TRUE(t->wheatherCanUseSkill());
    EXPECT_TRUE(t->pattern->isVisible());
    EXPECT_EQ(patternMovement(*t), "outbreak");
    tick(0.5f);
    EXPECT_EQ(patternMovement(*t), "Cycle") << "the marker goes on cycling";
}

// The cast first adds 2, which a full gauge refuses, and then takes the cost. At 60 with cost 60
// this gives 60 + 2 - 60 = 2, while at 100 with cost 100 it gives 0. Were the cost taken first,
// the full gauge would end at 2 instead. A free cast keeps the gain and skips the cost, hence 62.
TEST_F(TowerPowerTest, ACastSpendsTheCostAfterItsOwnGain)
{
    struct Case {
        std::string helm;
        double power;
        bool free;
        double left;
    };
    const Case cases[] = {{"TestHelm", 100, false, 0},
                          {"TestHelm60", 60, false, 2},
                          {"TestHelm60", 60, true, 62},
                          {"TestHelm", 100, true, 100}};
    int column = 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.helm + " at " + std::to_string(c.power) + (c.free ? " free" : ""));
        TowerMng::freeSkillPower = c.free;
        auto t = build(column++, 4, 3, {"TestMain", "TestOff", c.helm});
        t->nowPower = c.power;
        ASSERT_TRUE(t->useSkill(0, beside(*t, 1)));
        EXPECT_DOUBLE_EQ(t->getNowPower(), c.left);
        EXPECT_FALSE(t->pattern->isVisible());
    }
    // The casts of all four towers add up in one statistics row, the two free ones included.
    EXPECT_EQ(GameData::mReq.data.data_statistics.at(0).use_skill, 4);
}

TEST_F(TowerPowerTest, RefusedCastsChangeNothing)
{
    auto low = build(2, 4, 2);
    // increasePower leaves a level 2 tower at 0, so the field is written directly. With a full
    // gauge, the refusal must come from the level and not from missing power.
    low->nowPower = 100;
    EXPECT_FALSE(low->useSkill(0, beside(*low, 1)));

    auto t = build(3, 4, 3);
    t->nowPower = 99;
    EXPECT_FALSE(t->useSkill(0, beside(*t, 1))) << "below the cost";
    t->nowPower = 100;
    t->upgrading = true;
    EXPECT_FALSE(t->useSkill(0, beside(*t, 1))) << "while the upgrade effect plays";
    // Each obstacle to casting is lifted before the next is set, so that each refusal has a single
    // cause. The power is checked once at the end because no refusal may have touched it.
    t->upgrading = false;
    t->propChange("", "Trans", 0, 5, 1, "", "");
    EXPECT_FALSE(t->useSkill(0, beside(*t, 1))) << "while transformed";
    EXPECT_EQ(t->getNowPower(), 100);
    EXPECT_EQ(t->getIsSkilling(), 0);
}

// The aim in degrees is the number less 1000, and a difference of exactly 15 is already refused.
// For 1090 the limits are therefore 75 and 105, both outside. For 1001 the centre is 1 degree, not
// 0, which explains the uneven sides: 14 is 13 away and passes, while -14 is 15 away and fails.
TEST_F(TowerPowerTest, ALessonAimAcceptsAnglesWithinFifteenDegrees)
{
    struct Case {
        int aim;
        double angle;
        bool ok;
    };
    // 1001: straight up; 1090: to the right. Left of up is a negative angle.
    const Case cases[] = {{1090, 76, true},  {1090, 104, true}, {1090, 75, false}, {1090, 105, false},
                          {1090, 80, true},  {1090, 70, false}, {1001, 14, true},  {1001, 16, false},
                          {1001, -13, true}, {1001, -14, false}};
    int column = 1;
    int row = 4;
    for (const auto& [aim, angle, ok] : cases) {
        // Each case gets a fresh tower on its own cell. The ninth and tenth cases wrap to columns
        // 1 and 2 of row 6.
        if (column > 8) {
            column = 1;
            row += 2;
        }
        auto t = build(column++, row, 3);
        t->nowPower = 100;
        GuildHelper::setUserSkillGrid(aim);
        EXPECT_EQ(t->useSkill(angle, beside(*t, 1)), ok) << "aim " << aim << " angle " << angle;
        EXPECT_EQ(GuildHelper::getUserSkillGrid(), ok ? 0 : aim) << "a cast uses the aim up";
        // A refused cast leaves the new tower's target angle at 0, so the angle is stored only
        // once the aim has been accepted.
        EXPECT_DOUBLE_EQ(t->getTargetAngle(), ok ? angle : 0);
    }
}

// The steps are of 2. After 27 of them the buffer of 54 is at 0 and the power at 64, yet one more
// step runs, which ends at 66 with a buffer of -2. Those 28 steps take 0.84 seconds, so the first
// tick of 0.2 stops midway and the second runs past the end.
TEST_F(TowerPowerTest, TheBarAddsAStepEvery30MillisecondsAndLeavesMinusOneStep)
{
    auto t = build(3, 4, 3);
    t->nowPower = 10;
    t->increasePowerWithBar(54);
    ASSERT_TRUE(t->energyBarUI);
    EXPECT_EQ(t->energyBarUI->getParent(), UserInterfaceLayer::mInstance.get());
    tick(0.2f);
    EXPECT_GT(t->getNowPower(), 10);
    EXPECT_LT(t->getNowPower(), 66);
    auto bar = std::dynamic_pointer_cast<engine::ProgressTimer>(engine::findNodeByTag(t->energyBarUI, 1));
    ASSERT_TRUE(bar);
    // Power and percentage share the scale of 0 to 100, so the bar shows the gauge's value
    // unconverted.
    EXPECT_FLOAT_EQ(bar->getPercentage(), static_cast<float>(t->getNowPower()));
    tick(1.5f);
    EXPECT_NEAR(t->getNowPower(), 66, 1e-9);
    EXPECT_NEAR(t->powerBuffer, -2, 1e-9);
    EXPECT_FALSE(t->energyBarUI) << "the bar goes with its timer";

    // A tower below level 3 is turned away before anything is buffered, so neither a bar nor a
    // remainder is left behind.
    auto low = build(4, 4, 2);
    low->increasePowerWithBar(50);
    EXPECT_FALSE(low->energyBarUI);
    EXPECT_EQ(low->powerBuffer, 0);
}

TEST_F(TowerPowerTest, APowerCellGivesItsAmountOnceMoreThanThreeSecondsHavePassed)
{
    auto t = build(3, 4, 3);
    auto g = t->getGrid();
    g->setRoadGrid(std::make_shared<RoadGrid>(Global::RoadGridConfig.share("rg4"), g));   // 2 power
    // The tower was built before its cell received the road grid, so its stats are worked out
    // again with the cell's power in place.
    t->calcStats();
    tick(2.8f);
    EXPECT_EQ(t->getNowPower(), 0);
    // This brings the time to 3.4 seconds, past the first payment but well short of a second one,
    // so exactly 2 is expected.
    tick(0.6f);
    EXPECT_EQ(t->getNowPower(), 2);
}

// Without a point, a skill with ChangeTarget 0 has nothing to strike. The cast is still accepted
// and paid for, 100 to 0, and then stops within the same call, so no tick is needed before the
// checks.
TEST_F(TowerPowerTest, AMenuCastWithNothingToAimAtStopsAtOnceWhenItNeedsATarget)
{
    auto t = build(3, 4, 3);   // TestActive: ChangeTarget 0
    t->nowPower = 100;
    ASSERT_TRUE(t->useSkill(0, std::nullopt));
    EXPECT_EQ(t->getIsSkilling(), 0);
    EXPECT_EQ(t->getNowPower(), 0) << "the cost is gone";
    EXPECT_TRUE(t->isUpdating());
    EXPECT_DOUBLE_EQ(t->count, t->getCD());
}

// With ChangeTarget 1 the skill plays even without a point. The tower's own update rests during
// the play and resumes at the stop, when the gauge returns from 40 to 100.
TEST_F(TowerPowerTest, AMenuCastWithoutAPointPlaysOnceAndGivesThePowerBack)
{
    auto t = build(3, 4, 3, {"TestMain", "TestOff", "TestHelm60"});   // ChangeTarget 1, no loops
    auto& hero = script(*t);
    t->nowPower = 100;
    ASSERT_TRUE(t->useSkill(0, std::nullopt));
    EXPECT_EQ(t->getIsSkilling(), 1);
    EXPECT_EQ(t->skillFlag, 1);
    EXPECT_FALSE(t->isUpdating());
    EXPECT_DOUBLE_EQ(t->getNowPower(), 40) << "the cast's own 2 is refused at 100";
    tick(0.7f);
    EXPECT_EQ(count(hero.calls, "skill1"), 1);
    EXPECT_EQ(t->getIsSkilling(), 0);
    EXPECT_EQ(t->getNowPower(), 100);
    EXPECT_TRUE(t->isUpdating());
}

TEST_F(TowerPowerTest, AChanneledSkillRepeatsUntilItsSustainEndsAndStopsOnce)
{
    auto t = build(3, 4, 3, {"TestMain", "TestOff", "TestHelmChannel"});   // Casting 1
    auto& hero = script(*t);
    // The huge hit points keep the monster alive through the repeated strikes, so the skill does
    // not lose its target midway.
    monsters.add(1, beside(*t, 1), 1e9);
    t->nowPower = 100;
    ASSERT_TRUE(t->useSkill(0, beside(*t, 1)));
    tick(1.2f);   // two plays and more
    EXPECT_EQ(count(hero.calls, "skill1"), 1) << "the first strike only in the first play";
    EXPECT_GE(count(hero.calls, "skill2"), 2);
    EXPECT_TRUE(t->getSustainSing());
    EXPECT_TRUE(t->getUseSkillFlag());
    EXPECT_EQ(t->getIsSkilling(), 1);
    // The ground effect ends: the stop runs once, though stop and sustain call each other.
    t->setSustainSing(false);
    EXPECT_EQ(t->getIsSkilling(), 0);
    EXPECT_FALSE(t->getSustainSing());
    EXPECT_EQ(t->skillFlag, 0);
    EXPECT_TRUE(t->isUpdating());
    // The loop counter must return to 0, or the next cast would start partway through its loops.
    EXPECT_EQ(t->getSkill()->getNowLoops(), 0);
    // Stopping a tower that is no longer casting must change nothing.
    t->stopSkill();
    EXPECT_EQ(t->getIsSkilling(), 0);
}

// The loop count gives the extra plays, so 1 means two plays. The first tick, 0.7 seconds, ends
// inside the second play, and the total of 1.3 lies beyond it.
TEST_F(TowerPowerTest, ASkillWithOneLoopPlaysTwiceAndStrikesInEachPlay)
{
    auto t = build(3, 4, 3, {"TestMain", "TestOff", "TestHelmNoTarget"});   // loops 1, Casting 0
    auto& hero = script(*t);
    monsters.add(1, beside(*t, 1), 1e9);
    t->nowPower = 100;
    ASSERT_TRUE(t->useSkill(0, beside(*t, 1)));
    tick(0.7f);
    EXPECT_EQ(t->getIsSkilling(), 1) << "one loop more";
    tick(0.6f);
    EXPECT_EQ(count(hero.calls, "skill1"), 2) << "no sustained cast: the first strike comes in each play";
    EXPECT_EQ(t->getIsSkilling(), 0) << "the skill stopped after its two plays";
}

TEST_F(TowerPowerTest, HeroType14LeapsOnlyWhereThereIsSomethingToSeize)
{
    // No point: the power comes back at once.
    auto t = build(3, 4, 3, {"TestMain", "TestOff", "TestHelm60"}, "TestHero_Leap");
    auto& hero = script(*t);
    t->nowPower = 60;
    ASSERT_TRUE(t->useSkill(0, std::nullopt));
    EXPECT_EQ(t->getIsSkilling(), 0);
    // The gauge is filled up, not merely repaid: 60 + 2 - 60 leaves 2, and returning the cost
    // alone would give 62.
    EXPECT_EQ(t->getNowPower(), 100);
    EXPECT_EQ(count(hero.calls, "setSkillPosition"), 0);

    // A point with a monster within the damage range: it becomes the target and the leap plays.
    auto leap = build(5, 4, 3, {"TestMain", "TestOff", "TestHelm"}, "TestHero_Leap");   // damage range 1 cell
    auto& leaper = script(*leap);
    // The monster stands 2.5 cells away and the leap aims at 2, so they are half a cell apart,
    // within the damage range of 1. The search is made around the aimed point, not around the
    // tower.
    monsters.add(7, beside(*leap, 2.5));
    leap->nowPower = 100;
    ASSERT_TRUE(leap->useSkill(0, beside(*leap, 2)));
    EXPECT_EQ(leap->getIsSkilling(), 1);
    EXPECT_EQ(leap->getTarget().monsterUUID, 7);
    EXPECT_EQ(count(leaper.calls, "setSkillPosition"), 1);
    EXPECT_EQ(leap->getNowPower(), 0);
    // The leap moves the tower itself, so the stop has to put it back on its cell. The next cast's
    // point is measured from there.
    leap->stopSkill();
    EXPECT_EQ(leap->getPosition(), leap->getGrid()->getPosition()) << "back on its cell";

    // Nothing at the point.
    leap->nowPower = 100;
    // Two cells to the left, the monster is 4.5 cells from the point, so nothing is seized and the
    // spent power returns at once.
    ASSERT_TRUE(leap->useSkill(0, beside(*leap, -2)));
    EXPECT_EQ(leap->getIsSkilling(), 0);
    EXPECT_EQ(leap->getNowPower(), 100);
}

TEST_F(TowerPowerTest, AStopOrASilenceRefusesTheCastAndImmunityKeepsOnlyTheSilence)
{
    struct Case {
        const char* prop;
        double value;
        bool immune;
        bool refused;
    };
    // The silence is recognised in both spellings. The last two rows differ in the effect alone:
    // immunity lifts the stop but not the silence.
    const Case cases[] = {
        {"STOP", -1, false, true},    {"Snowman", -1, false, true}, {"NOSKILL", 0, false, true},
        {"NoSkill", 0, false, true},  {"NOSKILL", 0, true, true},   {"STOP", -1, true, false},
    };
    int column = 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.prop) + (c.immune ? " immune" : ""));
        auto t = build(column++, 4, 3);
        t->stopUpdate();
        // Immunity goes on first, so that it already holds when the effect arrives.
        if (c.immune)
            t->propChange("item", "immunity", 0, 30, 1, "", "");
        t->propChange("m", c.prop, c.value, 30, 1, "", "");
        t->nowPower = 100;
        EXPECT_EQ(t->useSkill(0, beside(*t, 1)), !c.refused);
        EXPECT_EQ(t->getNowPower(), c.refused ? 100 : 0) << "a cast spends the cost";
    }
}

// The menu's bars follow a gain when the menu is open and its clicked cell is this tower's. The
// ring shows 100 less the power, so 30 gives 70 and 40 gives 60.
TEST_F(TowerPowerTest, TheMenuOpenOnTheTowerShowsItsPowerAndTheRingTheRest)
{
    auto t = build(3, 4, 3);
    auto other = build(5, 4, 3);
    t->stopUpdate();
    other->stopUpdate();
    TowerSell::energyBar = engine::ProgressTimer::create(engine::Sprite::create());
    TowerSell::cdBar = engine::ProgressTimer::create(engine::Sprite::create());
    TowerSell::energyBar->setPercentage(0);
    TowerSell::cdBar->setPercentage(100);
    TowerSell::openFlag = true;
    TowerSell::clickTowerGrid = t->getGrid();

    t->increasePower(30);
    EXPECT_FLOAT_EQ(TowerSell::energyBar->getPercentage(), 30);
    EXPECT_FLOAT_EQ(TowerSell::cdBar->getPercentage(), 70);
    other->increasePower(50);
    EXPECT_FLOAT_EQ(TowerSell::energyBar->getPercentage(), 30) << "another tower's power is not shown";
    // No time passes before the check, so this variant must add its amount immediately and not
    // step by step.
    t->increasePowerWithBarEx(10);
    EXPECT_FLOAT_EQ(TowerSell::energyBar->getPercentage(), 40);
    EXPECT_FLOAT_EQ(TowerSell::cdBar->getPercentage(), 60);
    TowerSell::openFlag = false;
    t->increasePower(10);
    EXPECT_FLOAT_EQ(TowerSell::energyBar->getPercentage(), 40) << "a closed menu is left alone";

    // The bars and the clicked cell are statics that would otherwise outlive this test and reach
    // the next one.
    TowerSell::energyBar.reset();
    TowerSell::cdBar.reset();
    TowerSell::clickTowerGrid.reset();
}

// A mission's kind is the number in its id, so TG017 is kind 17, and the second argument is the
// amount to reach.
TEST_F(TowerPowerTest, PaidUpgradesAndCastsCountTowardsTheirMissionsAndFreeUpgradesDoNot)
{
    Mission::missions = {std::make_shared<Mission>("TG017", "2", ""), std::make_shared<Mission>("TG021", "1", "")};
    auto& upgrades = *Mission::missions[0];
    auto& casts = *Mission::missions[1];
    ASSERT_EQ(upgrades.getKind(), 17);
    ASSERT_EQ(casts.getKind(), 21);

    auto freeOne = build(2, 4, 1);
    freeOne->upGradeFree(2);
    tick(1);
    EXPECT_EQ(upgrades.getShowPercent(), "0/2");

    auto t = build(4, 4, 1);
    setGold(100000);
    t->upGrade();
    tick(1);
    EXPECT_EQ(upgrades.getShowPercent(), "1/2");
    EXPECT_EQ(upgrades.getFlag(), Mission::UnderWay);
    t->upGrade();
    // The upgrade has to take effect before the cast below, since useSkill refuses a tower that is
    // upgrading or under level 3.
    tick(1);
    EXPECT_EQ(upgrades.getFlag(), Mission::Achieved);

    EXPECT_EQ(casts.getFlag(), Mission::UnderWay);
    t->nowPower = 100;
    ASSERT_TRUE(t->useSkill(0, beside(*t, 1)));
    EXPECT_EQ(casts.getShowPercent(), "1/1");
    EXPECT_EQ(casts.getFlag(), Mission::Achieved);
    Mission::reset();
}

// The mission's arguments are the hero's id and the number of towers wanted. A tower counts when
// it carries that id, has location flag 1 and reaches level 3 by an upgrade.
TEST_F(TowerPowerTest, TheTowerCountMissionCountsOnlyBuiltLevelThreeTowersOfItsHero)
{
    // The build menu's towers stand on the player's own place; map, sealed and item towers do not.
    auto hero = [](const std::string& id) {
        OwnedTower::Items items;
        for (int i = 0; i < 3; ++i)
            items[i] = Equip::createLocalWithLevel(std::vector<std::string>{"TestMain", "TestOff", "TestHelm"}[i], 1);
        return OwnedTower::create(engine::Json{{"id", id}, {"no", "TestHero_Plain"}, {"lvl", 1}}, items);
    };
    auto built = [&](int c, const std::string& id) {
        return TowerMng::createTower("TestHero_Plain", {}, cell(c, 4), 1, false, hero(id));
    };
    Mission::missions = {std::make_shared<Mission>("TG011", "77", "2")};
    auto& mission = *Mission::missions[0];
    ASSERT_EQ(mission.getKind(), 11);

    // This tower has the right hero and starts at level 3, so its location flag of 0 is what must
    // keep it out of the count.
    auto placed = TowerMng::createTower("TestHero_Plain", {}, cell(2, 4), 3, true, hero("77"));
    auto a = built(3, "77");
    auto b = built(4, "77");
    auto otherHero = built(5, "78");
    ASSERT_TRUE(placed && a && b && otherHero);
    EXPECT_EQ(placed->getLocationFlag(), 0);
    EXPECT_EQ(a->getLocationFlag(), 1);
    EXPECT_EQ(build(6, 4, 1)->getLocationFlag(), 0) << "a tower made from items";

    setGold(1000000);
    // One matching tower and one of another hero go through the same two upgrades, so the result
    // of 1/2 shows that the id decides.
    for (auto& t : {a, otherHero}) {
        t->upGrade();
        tick(1);
        t->upGrade();
        tick(1);
        ASSERT_EQ(t->getLevel(), 3);
    }
    EXPECT_EQ(mission.getShowPercent(), "1/2") << "the placed tower and the other hero do not count";
    EXPECT_EQ(mission.getFlag(), Mission::UnderWay);
    b->upGrade();
    tick(1);
    EXPECT_EQ(mission.getShowPercent(), "1/2") << "counted when an upgrade to level 3 takes effect";
    b->upGrade();
    tick(1);
    EXPECT_EQ(mission.getShowPercent(), "2/2");
    EXPECT_EQ(mission.getFlag(), Mission::Achieved);
    Mission::reset();
}
