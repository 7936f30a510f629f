// Tollgate progress: the unlocked lines, unlock tests, the just-cleared mark, tries and energy
// costs, map file names and how strong a battle's monsters are made against the team.
#include "account/TollgateData.hpp"

#include "account/TowerCollection.hpp"
#include "tests/account/AccountTestSupport.hpp"

namespace {

using AccountTest::fixture;

// Feeds login sections and update records into the static TollgateData functions and reads the
// progress back through their getters. init() loads a whole login section, update() lays single
// records over it, and setTollgate() picks the tollgate that the getters without an id read from.
// The helpers below build update records, so a test can clear one tollgate or a whole run of them.
// Cost, map name and damage tests skip init() and need just a chosen tollgate. Several reads
// depend on order, because switching the mode or reading the just-finished mark changes what later
// calls return.
class TollgateDataTest : public AccountTest::Fixture {
protected:
    // Fewer than three stars put a 1 in the last place of star_seq whatever the number, so one
    // star and two stars send the same flags and differ in max_star alone.
    static engine::Json cleared(long long id, int stars, long long score = 1000)
    {
        return {{"id", id},          {"max_score", score}, {"max_star", stars}, {"star_seq", {0, 0, stars == 3 ? 0 : 1}},
                {"addition", {0, 0, 0}}, {"remain_times", 2}, {"addition_times", 3}};
    }
    static void update(std::initializer_list<engine::Json> records)
    {
        const engine::Json list = engine::Json(records);
        TollgateData::update(&list);
    }
    // Stars on every normal tollgate from 1 to `last`.
    static void clearUpTo(long long last)
    {
        // The whole run goes out as one update that starts again at 1, so a second call with a
        // higher `last` also resends tollgates that already have stars.
        engine::Json list = engine::Json::array();
        for (long long id = 1; id <= last; ++id)
            list.push_back(cleared(id, 3));
        TollgateData::update(&list);
    }
};

TEST_F(TollgateDataTest, AFreshAccountStandsAtTheFirstTollgateOfBothLines)
{
    TollgateData::init(fixture("stage_fresh.json"));
    EXPECT_EQ(TollgateData::getLastUnlock(), 1);
    EXPECT_EQ(TollgateData::getLastUnlockHard(), 2001);
    EXPECT_TRUE(TollgateData::isUnlock(1));
    EXPECT_FALSE(TollgateData::isUnlock(2));
    // Standing at the start of the elite line does not mean it can be entered: getLastUnlockHard()
    // gives 2001 here while isUnlock(2001) is still false.
    EXPECT_FALSE(TollgateData::isUnlock(2001));
    EXPECT_EQ(TollgateData::needDownloadNewWorld(), 1);
    EXPECT_EQ(TollgateData::getTotalStar(), 0);
    EXPECT_FALSE(TollgateData::isHardMode());
    for (long long id : {1, 45, 90, 2001}) {
        const auto tries = TollgateData::getRemainTimes(id);
        // The checks below dereference `tries`, so a missing result has to end the test here.
        ASSERT_TRUE(tries) << id;
        EXPECT_EQ(tries->remain, 3);
        EXPECT_EQ(tries->extra, 3);
        EXPECT_EQ(tries->restrictions, 3);
        EXPECT_EQ(tries->extraTimes, 3);
    }
    EXPECT_FALSE(TollgateData::getRemainTimes(10003)) << "endless tollgates have no tries";
    EXPECT_EQ(TollgateData::getScore(5), 0);
    EXPECT_EQ(TollgateData::getStar(5), 0);
}

TEST_F(TollgateDataTest, TheLoginSectionBuildsRecordsStarsAndTheLines)
{
    TollgateData::init(fixture("stage.json"));
    // Entries in any order: the normal line ends after the highest starred tollgate.
    EXPECT_EQ(TollgateData::getLastUnlock(), 11);
    EXPECT_EQ(TollgateData::getTotalStar(), 3 + 2 + 1 + 1 + 2);
    EXPECT_EQ(TollgateData::getScore(2), 1000);
    EXPECT_EQ(TollgateData::getStar(1), 3);
    EXPECT_TRUE(TollgateData::isBonusComplete(1));
    EXPECT_FALSE(TollgateData::isBonusComplete(2));
    const auto tries = TollgateData::getRemainTimes(2);
    ASSERT_TRUE(tries);
    EXPECT_EQ(tries->remain, 1);
    EXPECT_EQ(tries->extra, 2);
    // 2002 needs 2001 and 2 starred: both are, so the elite line stands on 2002.
    EXPECT_EQ(TollgateData::getLastUnlockHard(), 2002);
    EXPECT_EQ(TollgateData::getInfinityManScore(), 8800);
    // An activity record also carries is_open and count_down, which the records made by cleared()
    // do not have.
    const TollgateRecord* activity = TollgateData::getRecord(20001);
    ASSERT_NE(activity, nullptr);
    EXPECT_EQ(activity->max_score, 500);
    EXPECT_EQ(activity->remain_times, 3);
    EXPECT_EQ(activity->is_open, 1);
    EXPECT_EQ(activity->count_down, 7200);
}

TEST_F(TollgateDataTest, TheEliteLineOpensWithTollgateTenAndStaysWhileItsFirstIsLocked)
{
    // A login section keys each record by its id and gives the values by place, while update()
    // takes records with named fields. The braces matter: the innermost pair ties "10" to its
    // values, the next level makes the object and the outer one wraps it in a list.
    const engine::Json onlyTen = {{"base_tollgate", {{{"10", {700, 1, {0, 1, 1}, {1, 1, 1}, 3, 3}}}}},
                                  {"activity_tollgate", engine::Json::array()},
                                  {"endless_tollgate", {{"max_score", 0}}}};
    TollgateData::init(onlyTen);
    // "10;1;" names both tollgates: a "10;1" would lose the 1 to the splitter.
    EXPECT_FALSE(TollgateData::isUnlock(2001)) << "tollgate 1 has no star yet";
    EXPECT_EQ(TollgateData::getLastUnlockHard(), 2001);
    const engine::Json tenAndOne = {{"base_tollgate", {{{"1", {700, 1, {0, 1, 1}, {1, 1, 1}, 3, 3}}, {"10", {700, 1, {0, 1, 1}, {1, 1, 1}, 3, 3}}}}},
                                    {"activity_tollgate", engine::Json::array()},
                                    {"endless_tollgate", {{"max_score", 0}}}};
    TollgateData::init(tenAndOne);
    EXPECT_TRUE(TollgateData::isUnlock(2001));
    EXPECT_EQ(TollgateData::getLastUnlockHard(), 2001);

    // Tollgate 2001 has two stars here but 10 and 1 have none, so its own stars do not unlock it.
    // The section also leaves out the activity and endless parts, which init() has to accept.
    const engine::Json eliteWithoutTen = {{"base_tollgate", {{{"2001", {500, 2, {0, 0, 1}, {1, 1, 1}, 3, 3}}}}}};
    TollgateData::init(eliteWithoutTen);
    EXPECT_FALSE(TollgateData::isUnlock(2001));
    EXPECT_EQ(TollgateData::getLastUnlockHard(), 2001) << "there is no row 2000 to step back to";
}

TEST_F(TollgateDataTest, UnlockCellsReadAsTheirFormSays)
{
    TollgateData::init(fixture("stage_fresh.json"));
    struct Case {
        long long id;
        bool before;
        bool after;  // once tollgates 1 to 20 have stars
    };
    const Case cases[] = {
        {1, true, true},          // "0": always
        {0, true, true},          // the test row
        {10005, true, true},      // endless rows
        {7, false, true},         // the previous tollgate
        {2001, false, true},      // "10;1;": tollgates 10 and 1
        {2002, false, false},     // needs 2001 itself as well
        {20001, true, false},     // activity: true while tollgate 20 has no star
        {21001, true, true},      // tollgate 40 still has none
        {99999, false, false},    // no row
    };
    for (const Case& c : cases)
        EXPECT_EQ(TollgateData::isUnlock(c.id), c.before) << c.id;
    // Stars on 1 to 20 open 7 through tollgate 6 and 2001 through 10 and 1, but close 20001,
    // because that one is open only until tollgate 20 has a star.
    clearUpTo(20);
    for (const Case& c : cases)
        EXPECT_EQ(TollgateData::isUnlock(c.id), c.after) << c.id;
}

TEST_F(TollgateDataTest, UpdatesMoveTheLinesForwardButNeverBack)
{
    TollgateData::init(fixture("stage_fresh.json"));
    clearUpTo(59);
    EXPECT_EQ(TollgateData::getLastUnlock(), 60);
    // Resending a tollgate in the middle of the line must not pull its end back to 46.
    update({cleared(45, 3)});
    EXPECT_EQ(TollgateData::getLastUnlock(), 60);

    engine::Json elite = engine::Json::array();
    // The normal tollgates have to be starred first: an elite one such as 2002 needs both 2001 and
    // normal tollgate 2, so without clearUpTo(59) this run would not carry the line to 2020.
    for (long long id = 2001; id <= 2019; ++id)
        elite.push_back(cleared(id, 2));
    TollgateData::update(&elite);
    EXPECT_EQ(TollgateData::getLastUnlockHard(), 2020);
    update({cleared(2005, 3)});
    EXPECT_EQ(TollgateData::getLastUnlockHard(), 2020);
    // Both lines count into one total: 59 * 3 = 177 and 19 * 2 = 38. Raising 2005 from two stars
    // to three adds 1, and resending 45 adds nothing, which gives 216. A new record replaces the
    // old stars instead of adding to them.
    EXPECT_EQ(TollgateData::getTotalStar(), 59 * 3 + 19 * 2 + 1);

    clearUpTo(90);
    EXPECT_EQ(TollgateData::getLastUnlock(), 90) << "the last tollgate of the line stays";
    EXPECT_EQ(TollgateData::needDownloadNewWorld(), 0);
}

TEST_F(TollgateDataTest, TheFirstStarOfAWorldsLastTollgateMarksItOnce)
{
    TollgateData::init(fixture("stage_fresh.json"));
    clearUpTo(29);
    // The mark names the tollgate after the one just cleared, so clearing 29 marks 30. The call
    // after this line is made for its side effect, so that the checks below start without an old
    // mark.
    EXPECT_TRUE(TollgateData::isToUnlock(30));
    (void)TollgateData::isJustFinishLevel();

    update({cleared(30, 1)});
    EXPECT_TRUE(TollgateData::isToUnlock(31));
    EXPECT_TRUE(TollgateData::isJustUnlock(31));
    EXPECT_FALSE(TollgateData::isToUnlock(30));
    EXPECT_EQ(TollgateData::needDownloadNewWorld(), 2);
    // Reading the finished world uses up the mark: the first call returns true, the second false,
    // and isToUnlock(31) is false from then on. Checks of the mark therefore have to come before
    // this call.
    EXPECT_TRUE(TollgateData::isJustFinishLevel());
    EXPECT_FALSE(TollgateData::isJustFinishLevel());
    EXPECT_FALSE(TollgateData::isToUnlock(31));
    EXPECT_TRUE(TollgateData::isJustUnlock(1)) << "with no mark, only tollgate 1 counts as just unlocked";

    // Tollgate 30 already has its first star, so going from one star to three must leave the mark
    // unset.
    update({cleared(30, 3)});
    EXPECT_FALSE(TollgateData::isToUnlock(31)) << "more stars on a cleared tollgate are no first clear";
}

TEST_F(TollgateDataTest, AFirstClearMarksOnlyInTheModeBeingPlayed)
{
    TollgateData::init(fixture("stage_fresh.json"));
    clearUpTo(10);
    (void)TollgateData::isJustFinishLevel();
    update({cleared(2001, 2)});
    EXPECT_FALSE(TollgateData::isToUnlock(2002)) << "an elite clear in normal mode sets no mark";

    // The mode has to change before the update, since a clear is marked by the mode in force when
    // its record arrives. The test moves on to 2002 because 2001 got its first star above and
    // can't be a first clear again.
    TollgateData::switchMode();
    update({cleared(2002, 2)});
    EXPECT_TRUE(TollgateData::isToUnlock(2003));
    EXPECT_FALSE(TollgateData::isJustFinishLevel()) << "elite clears never finish a world";
}

TEST_F(TollgateDataTest, ModesAndTheCurrentTollgateFollowEachOther)
{
    TollgateData::init(fixture("stage.json"));
    // init() selects no tollgate, so the current id stays 0 until resetSimpleTollgate() moves it
    // to the end of the line of the current mode, 11 here.
    EXPECT_EQ(TollgateData::getCurrentID(), 0);
    TollgateData::resetSimpleTollgate();
    EXPECT_EQ(TollgateData::getCurrentID(), 11);

    TollgateData::setTollgate(2001);
    EXPECT_TRUE(TollgateData::isHardMode());
    EXPECT_EQ(TollgateData::getSimpleTid(5), 2005);
    EXPECT_TRUE(TollgateData::isVisible(2005));
    EXPECT_FALSE(TollgateData::isVisible(5));
    // IsOpen() takes the short number and reads it in the current mode. In hard mode 2 stands for
    // 2002, where the elite line ends, and 3 stands for 2003, which lies beyond it.
    EXPECT_TRUE(TollgateData::IsOpen(2));
    EXPECT_FALSE(TollgateData::IsOpen(3));

    TollgateData::setTollgate(20001);
    EXPECT_TRUE(TollgateData::isHardMode()) << "activity ids leave the mode";
    TollgateData::resetSimpleTollgate();
    EXPECT_EQ(TollgateData::getCurrentID(), 2002);

    // Switching the mode also moves the current tollgate to the end of the other line, from 2002
    // to 11, without a call to resetSimpleTollgate().
    TollgateData::switchMode();
    EXPECT_FALSE(TollgateData::isHardMode());
    EXPECT_EQ(TollgateData::getCurrentID(), 11);
    EXPECT_TRUE(TollgateData::IsOpen(11));
    EXPECT_FALSE(TollgateData::IsOpen(12));
    EXPECT_EQ(TollgateData::getTollgateIndex(2015), 15);
    EXPECT_EQ(TollgateData::getTollgateIndex(15), 15);

    TollgateData::init(fixture("stage.json"));
    EXPECT_FALSE(TollgateData::isHardMode()) << "a login goes back to normal mode";
}

TEST_F(TollgateDataTest, MapFileNamesFollowTheTollgateKind)
{
    // Normal ids are padded to three digits. Endless ids lose their 10000 and gain "inf", so 10003
    // becomes inf003, while elite and activity ids are used as they are.
    const std::pair<long long, const char*> cases[] = {{7, "tollgate/007road.json"},
                                                       {10003, "tollgate/inf003road.json"},
                                                       {10009, "tollgate/inf009road.json"},
                                                       {2015, "tollgate/2015road.json"},
                                                       {20001, "tollgate/20001road.json"}};
    for (const auto& [id, name] : cases) {
        TollgateData::setTollgate(id);
        EXPECT_EQ(TollgateData::getMapConfig(), name);
    }
}

TEST_F(TollgateDataTest, CurrentReadsComeFromTheRowAndTheRecord)
{
    TollgateData::init(fixture("stage.json"));
    TollgateData::setTollgate(2);
    EXPECT_EQ(TollgateData::getMission(), (StarFlags{0, 0, 1}));
    EXPECT_EQ(TollgateData::getBonus(), (StarFlags{0, 1, 0}));
    EXPECT_FALSE(TollgateData::canSweep());
    EXPECT_EQ(TollgateData::getMapID(), "1");
    EXPECT_EQ(TollgateData::getRunout(), 10);
    EXPECT_EQ(TollgateData::getTollgateBlockLevel(), 2);
    EXPECT_EQ(TollgateData::getScore(), 1000);
    ASSERT_NE(TollgateData::getWaveCsv(), nullptr);
    TollgateData::setTollgate(1);
    EXPECT_TRUE(TollgateData::canSweep());
    // The normal line of this login ends at 11, so tollgate 40 has no stars and its mission flags
    // read {1, 1, 1}.
    TollgateData::setTollgate(40);
    EXPECT_EQ(TollgateData::getMission(), (StarFlags{1, 1, 1}));
    EXPECT_EQ(TollgateData::getMapID(), "2");
    ASSERT_NE(TollgateData::getWaveCsv(), nullptr);
    EXPECT_EQ(TollgateData::getWaveCsv()->size(), 52u);
    // A test row has no list.
    TollgateData::setTollgate(10002);
    EXPECT_EQ(TollgateData::getWaveCsv(), nullptr);

    // Elite ids count without their 2000, so 2030 gives 30. 21001 gives 40, the same tollgate its
    // unlock depends on, and the test row 10002 gives 0.
    const std::pair<long long, long long> blockLevels[] = {{2030, 30}, {45, 45}, {21001, 40}, {10002, 0}};
    for (const auto& [id, level] : blockLevels) {
        TollgateData::setTollgate(id);
        EXPECT_EQ(TollgateData::getTollgateBlockLevel(), level) << id;
    }
}

TEST_F(TollgateDataTest, EachTryCostsTheEnergyOfItsPlaceInTheDay)
{
    TollgateData::setTollgate(5);
    // The first argument is the number of tries left, not the number of the try: 3 left is the
    // first try of the day and the cheapest at 6, 1 left is the last at 10. The second argument
    // asks for the sweep price.
    EXPECT_EQ(TollgateData::getCost(3, false), 6);
    EXPECT_EQ(TollgateData::getCost(2, false), 8);
    EXPECT_EQ(TollgateData::getCost(1, false), 10);
    EXPECT_EQ(TollgateData::getCost(1, true), 9);
    EXPECT_FALSE(TollgateData::getCost(0, false)) << "no try left names no entry";
    EXPECT_EQ(TollgateData::getSweepTotalCost(3), 5 + 7 + 9);
    // The total covers the tries still left, so with one left it is the price of the last sweep,
    // 9, and not that of the first, 5.
    EXPECT_EQ(TollgateData::getSweepTotalCost(1), 9);

    TollgateData::setTollgate(2005);
    EXPECT_EQ(TollgateData::getCost(3, false), 12);

    // Neither the place in the day nor sweeping changes these prices: endless tollgates cost 0 and
    // activity ones 4.
    for (long long id : {10003, 20001}) {
        TollgateData::setTollgate(id);
        EXPECT_EQ(TollgateData::getCost(3, false), id == 20001 ? 4 : 0);
        EXPECT_EQ(TollgateData::getCost(1, true), id == 20001 ? 4 : 0);
    }
}

TEST_F(TollgateDataTest, AnExtraTryCostsWhatTheLastDailyTryCosts)
{
    TollgateData::setTollgate(5);
    // The standard table has no rows for extra tries, so the number left makes no difference: each
    // costs 10, or 9 when swept, and three sweeps come to 3 * 9 = 27.
    EXPECT_EQ(TollgateData::getExtraCost(3, false), 10);
    EXPECT_EQ(TollgateData::getExtraCost(1, false), 10);
    EXPECT_EQ(TollgateData::getExtraCost(2, true), 9);
    EXPECT_FALSE(TollgateData::getExtraCost(0, false));
    EXPECT_EQ(TollgateData::getSweepTotalExtraCost(3), 27);
    TollgateData::setTollgate(20002);
    EXPECT_EQ(TollgateData::getExtraCost(2, false), 4);
}

// Adds two extra-try rows for normal tollgates to the standard tables, so the prices come from
// them and not from the last daily try. With two tries left the row with Times 1 applies, with one
// left the row with Times 2. Sweeping both costs 25 + 35 = 60.
class TollgateDataExtraRowsTest : public TollgateDataTest {
protected:
    AccountTables::Tables world() override
    {
        auto tables = AccountTables::standardWorld();
        tables.add<Global::TollgateEnergyRecord>("TollgateEnergy", {{"ID", 50}, {"Type", 1}, {"Local", 2}, {"Times", 1},
                                                                    {"Energy", 30}, {"Energysweep", 25}});
        tables.add<Global::TollgateEnergyRecord>("TollgateEnergy", {{"ID", 51}, {"Type", 1}, {"Local", 2}, {"Times", 2},
                                                                    {"Energy", 40}, {"Energysweep", 35}});
        return tables;
    }
};

TEST_F(TollgateDataExtraRowsTest, ExtraTryRowsInTheTableAreUsedWhenPresent)
{
    TollgateData::setTollgate(5);
    EXPECT_EQ(TollgateData::getExtraCost(2, false), 30);
    EXPECT_EQ(TollgateData::getExtraCost(1, true), 35);
    EXPECT_EQ(TollgateData::getSweepTotalExtraCost(2), 60);
}

class TollgateDataPowerTest : public TollgateDataTest {
protected:
    // A team of one onion at level 1 without items: power 50.
    void oneHeroTeam()
    {
        const engine::Json section = {{"hero", {{{"id", 1}, {"no", "T0101"}, {"lvl", 1}}}},
                                      {"select", {{{"pos", 1}, {"id", 1}}}}};
        PlayerData::initTower(section);
    }
};

TEST_F(TollgateDataPowerTest, DamageFactorIsTheSquaredShareOfTheExpectedPowerFromHalfToOne)
{
    TollgateData::setTollgate(5);  // expects 500
    // 400 of 500 is a share of 0.8, squared 0.64. 355 gives 0.71 squared, 0.5041, just above the
    // lower limit, while 250 would give 0.25 and is raised to 0.5. Power above 500 stays at 1.
    const std::pair<double, double> cases[] = {{1000, 1.0}, {500, 1.0}, {400, 0.64}, {355, 0.5041}, {250, 0.5}, {0, 0.5}};
    for (const auto& [power, factor] : cases) {
        // getHurtFactor() reads the stored team power and does not work it out again, so the test
        // can set it without building a team.
        PlayerData::mTowerPower = power;
        EXPECT_NEAR(TollgateData::getHurtFactor(), factor, 1e-9) << power;
    }
    TollgateData::setTollgate(10004);
    PlayerData::mTowerPower = 100;
    EXPECT_DOUBLE_EQ(TollgateData::getHurtFactor(), 1.0) << "a tollgate that expects nothing gives full damage";
    TollgateData::setTollgate(0);
    EXPECT_DOUBLE_EQ(TollgateData::getHurtFactor(), 1.0);
}

TEST_F(TollgateDataPowerTest, MonsterLevelComesFromTheTeamsPowerNow)
{
    oneHeroTeam();
    TollgateData::setTollgate(1);  // expects 100, the team has 50
    EXPECT_EQ(TollgateData::getHpLevel(), 7);
    // Unlike the damage factor, getHpLevel() works out the power from the team and stores it, so
    // 50 is there without the test having set it.
    EXPECT_DOUBLE_EQ(PlayerData::mTowerPower, 50);
    TollgateData::setTollgate(10001);
    EXPECT_EQ(TollgateData::getHpLevel(), 0);
}

TEST_F(TollgateDataTest, ScoreFactorScalesByTheTensOfTheLevel)
{
    // The tens of the level plus one multiply the score: 25 gives 2 + 1 = 3, so 300, and 2015
    // counts as level 15 and gives 200. The test row 10002 does not follow this: its level 0 would
    // give 100, but it gets ten times the score.
    const std::pair<long long, long long> cases[] = {{7, 100}, {25, 300}, {2015, 200}, {10002, 1000}};
    for (const auto& [id, expected] : cases) {
        TollgateData::setTollgate(id);
        EXPECT_EQ(TollgateData::getScoreFactor(100), expected) << id;
    }
}

}  // namespace
