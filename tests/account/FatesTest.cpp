// Fates: the server's lists switch the owned heroes' multipliers; the client-side checks; fate
// bonuses for battle and arena units; an arena side's fates per lord.
#include "account/Fates.hpp"

#include "account/TowerCollection.hpp"
#include "tests/account/AccountTestSupport.hpp"

namespace {

using AccountTest::fixture;

// Fates act on owned heroes, so every test starts from the heroes of the login answer, with no
// fate switched on yet.
class FatesTest : public AccountTest::Fixture {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, since the heroes are built on the state it prepares.
        AccountTest::Fixture::SetUp();
        PlayerData::initTower(fixture("login.json")["tower"]);
    }
    // Looks the hero up anew on each call. The tests use the result without a null check, so they
    // may name only owned heroes.
    static OwnedTowerPtr hero(const char* towerId) { return PlayerData::getTowerByTowerID(towerId); }
    static void updateFate(const char* text)
    {
        // The list is a local passed by pointer, so it lives only for the length of the call.
        const engine::Json list = engine::Json::parse(text);
        PlayerData::updateFate(&list);
    }
    static void delFate(const char* text)
    {
        const engine::Json list = engine::Json::parse(text);
        PlayerData::delFate(&list);
    }
};

// Records what fates raise on it.
class RecordingUnit : public FateUnit {
public:
    // Calls are kept in order, so the tests check the sequence of the raises as well as their
    // sizes.
    std::vector<std::string> calls;
    std::array<int, 5> flags{};
    std::array<std::string, 5> fates;
    void increaseHpByPer(double x) override { note("hp", x); }
    void increasePAttByPer(double x) override { note("pAtt", x); }
    void increaseMAttByPer(double x) override { note("mAtt", x); }
    void increasePDefByPer(double x) override { note("pDef", x); }
    void increaseMDefByPer(double x) override { note("mDef", x); }
    void increaseSpeedByPer(double x) override { note("speed", x); }
    void increaseHitByPer(double x) override { note("hit", x); }
    void increaseCritByPer(double x) override { note("crit", x); }
    std::array<int, 5> getFateData() const override { return flags; }
    // Fate columns count from 1 and the array from 0, so index must be 1 to 5.
    std::string getFate(int index) const override { return fates[index - 1]; }

private:
    // Writes the share as a whole percentage. Adding 0.5 before the cut guards against binary
    // noise: 0.29 * 100 falls just under 29 and would otherwise read as 28. This rounds correctly
    // only for shares that are not negative.
    void note(const char* what, double x) { calls.push_back(std::string(what) + " " + std::to_string(static_cast<int>(x * 100 + 0.5))); }
};

TEST_F(FatesTest, TheLoginListSwitchesOnTheColumnsOfEveryActiveFate)
{
    const engine::Json list = fixture("userinfo_third.json")["fate"];
    PlayerData::initFate(&list);
    EXPECT_EQ(PlayerData::FateData, (std::set<std::string, std::less<>>{"Fate11"}));
    // Fate11 sits in the second column of T0101, so only that flag turns on.
    EXPECT_EQ(hero("T0101")->getFateData(), (std::array<int, 5>{0, 1, 0, 0, 0}));
    EXPECT_NEAR(hero("T0101")->multipliers().hp, 1.2, 1e-12);
    PlayerData::initFate(nullptr);
    EXPECT_EQ(PlayerData::FateData.size(), 1u) << "a missing list changes nothing";
}

TEST_F(FatesTest, ATeamFateSwitchesOnInEveryOwnedHeroItNames)
{
    updateFate(R"(["Fate1"])");
    EXPECT_TRUE(PlayerData::FateData.count("Fate1"));
    EXPECT_EQ(hero("T0101")->getFateDataByIndex(1), 1);
    EXPECT_EQ(hero("T0801")->getFateDataByIndex(1), 1);
    EXPECT_EQ(hero("T0201")->getFateData(), (std::array<int, 5>{}));
    // Applying the fate again would give 1.2 or 1.21, not 1.1, so the repeated report must be
    // recognised.
    updateFate(R"(["Fate1"])");
    EXPECT_NEAR(hero("T0101")->multipliers().atk, 1.1, 1e-12) << "reported twice, applied once";
    // An empty list and an unknown id must both leave the multipliers as they were.
    updateFate(R"([])");
    updateFate(R"(["FateNone"])");
    EXPECT_NEAR(hero("T0801")->multipliers().atk, 1.1, 1e-12);
}

TEST_F(FatesTest, ALostSetFateSwitchesOffOnItsHeroAndRestoresIt)
{
    // Taken before any fate is on. Fate1 raises only attack, so once Fate11 is gone the hit points
    // must return to exactly this value although Fate1 stays active.
    const double hp = hero("T0101")->calcHitPoint();
    updateFate(R"(["Fate1", "Fate11"])");
    EXPECT_GT(hero("T0101")->calcHitPoint(), hp);
    delFate(R"(["Fate11"])");
    EXPECT_FALSE(PlayerData::FateData.count("Fate11"));
    EXPECT_TRUE(PlayerData::FateData.count("Fate1"));
    EXPECT_EQ(hero("T0101")->getFateData(), (std::array<int, 5>{1, 0, 0, 0, 0}));
    EXPECT_DOUBLE_EQ(hero("T0101")->calcHitPoint(), hp);
    EXPECT_NEAR(hero("T0101")->multipliers().pDef, 1.0, 1e-12);
    EXPECT_EQ(hero("T0801")->getFateDataByIndex(1), 1);
}

TEST_F(FatesTest, ClientChecksCacheTheirResultInTheFateRow)
{
    // Only the set fates in columns 2 and 3 are judged here. The result goes both to the hero's
    // flags and to the Flag of the shared table row.
    Fate::updateEquipFateTrigger(*hero("T0101"));
    EXPECT_EQ(hero("T0101")->getFateDataByIndex(2), 1) << "the onion wears all three families of Fate11";
    EXPECT_EQ(hero("T0101")->getFateDataByIndex(3), 0);
    EXPECT_EQ(Global::fateCsv.find("Fate11")->Flag, 1);
    EXPECT_EQ(Global::fateCsv.find("Fate12")->Flag, 0);
    EXPECT_EQ(hero("T0101")->getFateDataByIndex(1), 0) << "team fates are left alone";

    Fate::updateTowerFateTrigger();
    EXPECT_EQ(hero("T0101")->getFateDataByIndex(1), 0) << "T1401 is not owned";
    EXPECT_EQ(Global::fateCsv.find("Fate1")->Flag, 0);

    // T1401 was the one hero missing for Fate1. After it joins, the trigger is run again, and it
    // switches the fate on for the new hero as well as for T0101.
    const engine::Json gained = engine::Json::parse(R"([{"id": 900, "no": "T1401"}])");
    PlayerData::updateTower(&gained, nullptr);
    Fate::updateTowerFateTrigger();
    EXPECT_EQ(hero("T0101")->getFateDataByIndex(1), 1);
    EXPECT_EQ(hero("T1401")->getFateDataByIndex(1), 1);
    EXPECT_EQ(Global::fateCsv.find("Fate1")->Flag, 1);
    EXPECT_TRUE(Fate::teamFateHolds("Fate1"));
    EXPECT_TRUE(Fate::setFateHolds("Fate11"));
    EXPECT_FALSE(Fate::setFateHolds("Fate12"));
}

TEST_F(FatesTest, CorrectPropRaisesAUnitByTheFatesOfItsActiveColumns)
{
    RecordingUnit unit;
    unit.fates = {"Fate1", "Fate11", "Fate12", "", ""};
    // Flags and fates match by position, so Fate12 in the third column is off and its critical
    // bonus must not appear among the calls.
    unit.flags = {1, 1, 0, 0, 0};
    Fate::correctProp(unit);
    EXPECT_EQ(unit.calls, (std::vector<std::string>{"pAtt 10", "mAtt 10", "hp 20", "pDef 10"}));

    RecordingUnit lord;
    // The arena form takes the fate ids directly, so the unit's flags, all zero here, play no
    // part. An id without a row is skipped.
    Fate::pvpcorrectProp(engine::Json::parse(R"(["Fate12", "Nope"])"), lord);
    EXPECT_EQ(lord.calls, (std::vector<std::string>{"crit 5"}));
}

TEST_F(FatesTest, AnArenaLordGetsEachOfItsFatesInTheSidesList)
{
    engine::Json side = engine::Json::parse(R"([{"lord_no": "T0101", "fate": []}, {"lord_no": "T0201", "fate": []},
                                                {"lord_no": "T0801", "fate": []}])");
    // Listed in the opposite order to the lord's columns: the result for T0101 follows the
    // columns, Fate1 before Fate12.
    const engine::Json active = engine::Json::parse(R"(["Fate12", "Fate1"])");
    Fate::pvpJudgeFate(&active, side);
    EXPECT_EQ(side[0]["fate"], engine::Json::parse(R"(["Fate1", "Fate12"])"));
    EXPECT_EQ(side[1]["fate"], engine::Json::array());
    EXPECT_EQ(side[2]["fate"], engine::Json::parse(R"(["Fate1"])"));

    engine::Json enemy = engine::Json::parse(R"([{"lord_no": "T0101", "fate": []}])");
    // T0101 has Fate1 in its first column and it is not in this list; the scan must still reach
    // Fate12 in the third.
    const engine::Json setOnly = engine::Json::parse(R"(["Fate12"])");
    Fate::pvpJudgeFate(&setOnly, enemy);
    EXPECT_EQ(enemy[0]["fate"], engine::Json::parse(R"(["Fate12"])")) << "an inactive team fate does not end the scan";
    // A null list leaves the side as it is, so the one fate found above remains.
    Fate::pvpJudgeFate(nullptr, enemy);
    EXPECT_EQ(enemy[0]["fate"].size(), 1u);
}

}  // namespace
