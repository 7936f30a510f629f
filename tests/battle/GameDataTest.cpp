// GameData: the battle-end report's start values, its counters and rows, and its JSON.
#include "battle/GameData.hpp"

#include "Tower/TowerMng.hpp"
#include "tests/battle/BattleTestSupport.hpp"

using namespace battletest;

namespace {

// Checks the battle-end report that GameData gathers in mReq, mostly through the JSON it turns
// into. SetUp builds a map, replaces the links to other modules with fixed answers and then calls
// GameData::init, which starts a fresh report. Each test feeds counters and setters the way a
// battle would and reads the result back through data() or row().
class GameDataTest : public BattleMapTest {
protected:
    void SetUp() override
    {
        BattleMapTest::SetUp();
        ASSERT_TRUE(createMap({{{124, 104}}}).ok());
        // The links have to be in place before init, which takes the seed for the report from
        // them. Two different numbers show which of the seeds was used.
        GameData::links.normalDropSeed = [] { return 4242LL; };
        GameData::links.infinityDropSeed = [] { return 777LL; };
        GameData::links.missionFailClear = [this] { ++failClears; };
        GameData::init();
    }
    // Builds the JSON anew at each call, so a copy taken earlier doesn't show later changes.
    engine::Json data() const { return GameData::mReq.toJson()["data"]; }
    // Returns a reference into the live report, so it should be read at once and not kept across
    // calls that add rows or start a new report. An id without a row throws, which fails the test.
    const GameData::TowerStatistics& row(const std::string& id) const
    {
        for (const auto& r : GameData::mReq.data.data_statistics)
            if (r.tower_id == id)
                return r;
        throw std::runtime_error("no row " + id);
    }
    int failClears = 0;
};

}  // namespace

TEST_F(GameDataTest, AFreshReportHasTheStartValuesAndNoUnsetField)
{
    const auto j = GameData::mReq.toJson();
    EXPECT_EQ(j["success"], 0);
    const auto d = j["data"];
    // The whole object is compared, so an optional field such as bear or addition that appears too
    // early fails the test as well.
    EXPECT_EQ(d, engine::Json::parse(R"({
        "tollgate_id": 2, "gain_gold": 1, "fever_use": 0, "remain_hp": 0, "remain_ts": 0, "next_wave": 0,
        "jelly_remain": 0, "jelly_consume_count": 0, "obstacle_clear": 0, "con_kill": 0, "bomb_kill": 0, "germ": 4242,
        "use_props": [], "data_statistics": [], "miss_mon": []})"));
    EXPECT_EQ(GameData::getTollgateRank(), std::nullopt);
}

TEST_F(GameDataTest, TheEndlessReportCarriesTheEndlessSeed)
{
    useTollgate(10001);
    // SetUp already made a report for the tollgate before, so init has to run again after the
    // switch.
    GameData::init();
    EXPECT_EQ(data()["germ"], 777);
    EXPECT_EQ(data()["tollgate_id"], 10001);
}

TEST_F(GameDataTest, ALossSetsNoStarsFailsTheMissionsAndKeepsTheRewardGoldAtOne)
{
    // Called without a star list it records a loss: success becomes -1 and the missions are failed
    // through the link.
    GameData::setGainStar();
    GameData::setGainScore(1234);
    EXPECT_EQ(GameData::mReq.success, -1);
    EXPECT_EQ(failClears, 1);
    const auto d = data();
    // In this list 1 marks a star that was missed and 0 one that was won, so three ones mean no
    // stars.
    EXPECT_EQ(d["gain_star"], engine::Json::parse("[1, 1, 1]"));
    EXPECT_EQ(d["gain_gold"], 1);
    EXPECT_FALSE(d.contains("addition"));
    EXPECT_EQ(d["gain_score"], 1234);

    GameData::setGainStar(GameData::StarList{0, 1, 0});
    GameData::setAddition();
    EXPECT_EQ(GameData::mReq.success, 0);
    // The list 0, 1, 0 holds two zeros and so counts as two stars.
    EXPECT_EQ(GameData::getGainStar(), 2);
    EXPECT_EQ(data()["addition"], engine::Json::parse("[1, 1, 1]"));
    // The count is still the one from the loss: setting stars for a win doesn't fail the missions
    // again.
    EXPECT_EQ(failClears, 1);
}

TEST_F(GameDataTest, KillsGatherPerMonsterIdInTheListOfItsType)
{
    for (int i = 0; i < 3; ++i)
        GameData::addKillMonster("T0101", "M00101", "Normal");
    GameData::addKillMonster("T0101", "M00150", "Elite");
    GameData::addKillMonster("T0101", "M00113", "Boss");
    // Flying has no list of its own, so this kill lands among the normal monsters as a second id.
    GameData::addKillMonster("T0101", "M00160", "Flying");
    const auto r = data()["data_statistics"][0];
    EXPECT_EQ(r["tower_id"], "T0101");
    EXPECT_EQ(r["normal_monster"], engine::Json::parse(R"([{"id": "M00101", "num": 3}, {"id": "M00160", "num": 1}])"));
    EXPECT_EQ(r["elite_monster"], engine::Json::parse(R"([{"id": "M00150", "num": 1}])"));
    EXPECT_EQ(r["boss_monster"], engine::Json::parse(R"([{"id": "M00113", "num": 1}])"));
}

TEST_F(GameDataTest, KillsWithoutATowerGoToTheirOwnRowNeverAHeros)
{
    // Gives the report a tower row first, so that there is a wrong row the kills below could fall
    // into.
    GameData::addBuildCount("T0101");
    GameData::addKillMonster("ZD", "M00101", "Normal");     // a tool's blast
    GameData::addKillMonster("ZD", "M00101", "Normal");     // a trap
    EXPECT_TRUE(row("T0101").normal_monster.empty());
    EXPECT_EQ(row("ZD").normal_monster.at(0).num, 2);
    EXPECT_EQ(row("ZD").build_count, 0);
    // With nothing counted yet the blast still gets its row.
    GameData::init();
    GameData::addKillMonster("ZD", "M00102", "Normal");
    EXPECT_EQ(data()["data_statistics"].size(), 1u);
    EXPECT_EQ(data()["data_statistics"][0]["tower_id"], "ZD");
}

TEST_F(GameDataTest, TowerLevelsAreCountedFromTheStandingTowers)
{
    // Built, upgraded twice; a second one of the same hero left at level 1; a third built and sold.
    auto first = TowerMng::createTower("T0101", {}, GridTable.find(55), 1, false);
    // Levels are tallied by where a tower stands at the end, so this one counts under lvl3 alone
    // and leaves lvl1 and lvl2 untouched.
    first->setLevel(3);
    TowerMng::createTower("T0101", {}, GridTable.find(56), 1, false);
    auto sold = TowerMng::createTower("T0104_4", {}, GridTable.find(57), 1, false);
    TowerMng::sellTower(sold);
    // Has to run after the sale, because it looks at the towers standing at that moment. The build
    // counts need no call here: creating the towers has already raised them.
    GameData::setTowerLevelNumber();
    EXPECT_EQ(row("T0101").build_count, 2);
    EXPECT_EQ(row("T0101").lvl1, 1);
    EXPECT_EQ(row("T0101").lvl2, 0);
    EXPECT_EQ(row("T0101").lvl3, 1);
    EXPECT_EQ(row("T0104_4").build_count, 1);
    EXPECT_EQ(row("T0104_4").lvl1, 0) << "a sold tower counts as built only";
    EXPECT_EQ(row("T0101").sell_count, 0);
}

TEST_F(GameDataTest, RowsKeepTheOrderTheirIdsWereFirstCounted)
{
    // The first count of any kind creates the row, so the skill use puts T0104_4 ahead, and its
    // later build goes into that same row.
    GameData::addUseSkill("T0104_4");
    GameData::addKillObstacle("T0101");
    GameData::addBuildCount("T0104_4");
    GameData::addKillObstacle("T0101");
    const auto rows = data()["data_statistics"];
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["tower_id"], "T0104_4");
    EXPECT_EQ(rows[0]["use_skill"], 1);
    EXPECT_EQ(rows[0]["build_count"], 1);
    EXPECT_EQ(rows[1]["kill_obstacle"], 2);
    EXPECT_EQ(rows[1]["use_skill"], 0);
}

TEST_F(GameDataTest, CountersGrowAndTheLongestStreakNeverShrinks)
{
    // Uses of the same prop merge into one entry, and the entries keep the order of first use.
    GameData::addUseProp("DJ003");
    GameData::addUseProp("DJ202");
    GameData::addUseProp("DJ003");
    GameData::addJellyConsume(120);
    GameData::addJellyConsume(180);
    GameData::addFeverUse();
    GameData::addNextWave();
    GameData::addNextWave();
    GameData::setSerialKillNumber(12);
    // A shorter streak after a longer one is ignored, so con_kill stays at 12.
    GameData::setSerialKillNumber(5);
    GameData::setMissMonster("M00101");
    // Missed monsters are not merged by id: each miss adds its own entry, unlike the props.
    GameData::setMissMonster("M00101");
    GameData::setBear("M00120");
    GameData::setCkp(30);
    GameData::setEndlessTollgate(14);
    const auto d = data();
    EXPECT_EQ(d["use_props"], engine::Json::parse(R"([{"id": "DJ003", "num": 2}, {"id": "DJ202", "num": 1}])"));
    EXPECT_EQ(d["jelly_consume_count"], 300);
    EXPECT_EQ(d["fever_use"], 1);
    EXPECT_EQ(d["next_wave"], 2);
    EXPECT_EQ(d["con_kill"], 12);
    EXPECT_EQ(d["miss_mon"], engine::Json::parse(R"(["M00101", "M00101"])"));
    EXPECT_EQ(d["bear"], "M00120");
    EXPECT_EQ(d["ckp"], 30);
    EXPECT_EQ(d["enddless_tollgate_count"], 14);
}

TEST_F(GameDataTest, TheEndOfTheBattleFillsHitPointsTimeAndTheAssist)
{
    // The links replace the battle's own hit points and countdown, and must be set before
    // setRemainHp asks for them.
    GameData::links.terminalHp = [] { return 7.0; };
    GameData::links.dieCountDown = [] { return 42.5; };
    GameData::setRemainHp();
    GameData::setJellyRemain(350);
    GameData::setObstacleClear(60);
    GameData::setGainGold(300);
    // These two are written straight into the report and keep their types: cbu goes out as a
    // number, cbt as text.
    GameData::mReq.data.cbu = 1001;
    GameData::mReq.data.cbt = "77";
    const auto d = data();
    // The text is compared because a comparison by value would accept 7.0 as well as 7.
    EXPECT_EQ(d["remain_hp"].dump(), "7") << "whole numbers go out whole";
    EXPECT_EQ(d["remain_ts"], 42.5);
    EXPECT_EQ(d["jelly_remain"], 350);
    EXPECT_EQ(d["obstacle_clear"], 60);
    EXPECT_EQ(d["gain_gold"], 300);
    EXPECT_EQ(d["cbu"], 1001);
    EXPECT_EQ(d["cbt"], "77");
}

TEST_F(GameDataTest, ARestartStartsAReportWithNothingOfTheRunBefore)
{
    GameData::addKillMonster("T0101", "M00101", "Normal");
    GameData::setMissMonster("M00101");
    GameData::setBear("M00120");
    GameData::setSuccess(2);
    // The ranking is read back through getTollgateRank, so the check after init makes sure that it
    // is dropped together with the report.
    GameData::setTollgateRank(engine::Json::parse(R"([{"dis_name": "a", "score": 1, "avtar": 2, "icon": 3}])"));
    EXPECT_EQ((*GameData::getTollgateRank())[0]["avtar"], 2);
    GameData::init();
    EXPECT_EQ(GameData::mReq.success, 0);
    EXPECT_TRUE(data()["data_statistics"].empty());
    EXPECT_TRUE(data()["miss_mon"].empty());
    EXPECT_FALSE(data().contains("bear"));
    EXPECT_EQ(GameData::getTollgateRank(), std::nullopt);
    // Uses the same tower and monster as before the restart: a lookup kept from the old report
    // would point at a row that is gone, or go on from the old count.
    GameData::addKillMonster("T0101", "M00101", "Normal");
    EXPECT_EQ(data()["data_statistics"][0]["normal_monster"][0]["num"], 1) << "the row index starts afresh";
}
