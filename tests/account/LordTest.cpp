// Arena lords: the formation in position order, corps stats and levels, full hit points, radar
// positions under their own names, the corps armature, opponents and the affordable upgrade.
#include "account/Lord.hpp"

#include "account/TowerCollection.hpp"
#include "engine/ArmatureData.hpp"
#include "engine/Sprite.hpp"
#include "tests/account/AccountTestSupport.hpp"

namespace {

using AccountTest::fixture;

// Loads the arena's JSON answers into PlayerData's shared state, then reads lords back from it to
// check their formation order, levels, hit points, radar positions and look. Most tests start with
// arena() and pick a lord with teamLord(). Formation lords and the entries of PlayerData::lords
// are separate objects, so an upgrade has to reach both. Two derived fixtures add a plain radar
// chart and a corps armature.
class LordTest : public AccountTest::Fixture {
protected:
    // The order matters: the login section goes in first, because the main information then writes
    // the formation's corps levels into that corps list and replaces the summary. The other way
    // round, the login's levels and reward flag would overwrite the newer data.
    void arena()
    {
        const engine::Json competitive = fixture("userinfo_third.json")["competitive"];
        PlayerData::initPvpEnemyInfo(&competitive);
        PlayerData::initPvpPlayerData(fixture("arena_main.json"));
    }
    // Searches the current formation on each call and returns the formation's own object, not the
    // one in PlayerData::lords. An id outside the formation, such as 9006 after arena(), gives
    // nullptr.
    static LordPtr teamLord(const std::string& id)
    {
        for (const auto& lord : PlayerData::getMainLordTeam())
            if (lord->getId() == id)
                return lord;
        return nullptr;
    }
};

TEST_F(LordTest, TheMainInformationBuildsLordsAndTheFormationInPositionOrder)
{
    arena();
    EXPECT_EQ(PlayerData::mDaily_pvp_rank, 37);
    EXPECT_EQ(PlayerData::getPlayerRankingByMode("pvp"), 41);
    EXPECT_EQ(PlayerData::getPlayerRankingByMode("endless"), 0);
    EXPECT_EQ(PlayerData::mPvpPlayerData["merit_point"], 80);
    // The map and the formation do not cover the same lords: the map's four include 9006, which
    // holds no position, so at least two of the five formation lords are missing from it.
    EXPECT_EQ(PlayerData::lords.size(), 4u);
    std::vector<std::string> order;
    // Position and id are joined into one text, so a wrong order and a wrong position both show in
    // a single comparison.
    for (const auto& lord : PlayerData::getMainLordTeam())
        order.push_back(std::to_string(lord->getPos()) + ":" + lord->getId());
    EXPECT_EQ(order, (std::vector<std::string>{"1:9001", "2:9002", "3:9003", "4:9004", "5:9005"}));
    EXPECT_NE(teamLord("9001"), PlayerData::lords.at("9001")) << "the formation's lords are objects of their own";
    EXPECT_EQ(PlayerData::mLordIDMap.at("T0101"), "9003");
    ASSERT_TRUE(PlayerData::getPlayerLegionLordByNo("T0201"));
    // Lord 9006 is not in the formation above, so the lookup by number is not limited to lords
    // that hold a position.
    EXPECT_EQ(PlayerData::getPlayerLegionLordByNo("T0201")->getId(), "9006");
    // The formation brought its corps levels into the login's corps list.
    EXPECT_EQ(PlayerData::mPvpEnemyInfo[0]["lvl"], 2);
    EXPECT_EQ(PlayerData::mPvpEnemyInfo[1]["lvl"], 4);
    // The default of -1 stands for a missing key. The login section had set this flag, so finding
    // -1 proves the whole object was exchanged and not merged.
    EXPECT_EQ(PlayerData::mPvpPlayerData.value("is_reward_ready", -1), -1) << "the main information replaced the summary";
}

TEST_F(LordTest, TheLoginCorpsListAndRewardFlagAreKept)
{
    const engine::Json competitive = fixture("userinfo_third.json")["competitive"];
    PlayerData::initPvpEnemyInfo(&competitive);
    EXPECT_EQ(PlayerData::mPvpEnemyInfo.size(), 2u);
    EXPECT_EQ(PlayerData::mPvpPlayerData["is_reward_ready"], 1);
    // Neither a null section nor one without the corps list may change anything. The second
    // carries a flag of 0, yet the stored 1 stays, because the flag is taken only together with a
    // list.
    PlayerData::initPvpEnemyInfo(nullptr);
    const engine::Json withoutList = {{"is_reward_ready", 0}};
    PlayerData::initPvpEnemyInfo(&withoutList);
    EXPECT_EQ(PlayerData::mPvpEnemyInfo.size(), 2u);
    EXPECT_EQ(PlayerData::mPvpPlayerData["is_reward_ready"], 1);
}

TEST_F(LordTest, CorpsStatsGrowWithTheCorpsLevel)
{
    arena();
    const auto lord = teamLord("9003");  // the onion's corps at level 5
    ASSERT_TRUE(lord);
    EXPECT_EQ(lord->getCorpsLevel(), 5);
    // Level 1 is the base and each further level adds one step, so level 5 adds four steps: 100 +
    // 4 x 10 = 140.
    EXPECT_DOUBLE_EQ(lord->getBattlePower(), 100 + 4 * 10);
    // The same rule applies slot by slot with the steps on the next line. The fifth slot, for
    // example, is 300 + 4 x 30 = 420, the life of one soldier that the hit point test uses again.
    EXPECT_EQ(lord->getProp(), (std::array<double, 6>{14, 28, 20, 27, 420, 56}));
    EXPECT_EQ(lord->getPropPerLevel(), (std::array<double, 6>{1, 2, 2, 3, 30, 4}));
    EXPECT_EQ(lord->getType(), 1);
    EXPECT_EQ(lord->getWeaponFile(), "tower/T0101/equip.plist");

    const auto magic = teamLord("9002");
    // This corps is at level 4, so three steps count: 50 + 3 x 5 = 65.
    EXPECT_DOUBLE_EQ(magic->getCurrAttk(), 50 + 3 * 5);
    EXPECT_DOUBLE_EQ(magic->getAttackPerLevel(), 5);
    EXPECT_EQ(teamLord("9001")->getCorpsLevel(), 2) << "a numeric text";
    // A record without a corps level is accepted and starts at level 1. The id may be a number
    // here, although getId() hands ids out as text.
    const auto bare = Lord::create(engine::Json{{"lord_id", 1}, {"lord_no", "T0101"}});
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->getCorpsLevel(), 1);
    // Creation fails with an empty pointer when the lord's number has no corps row, so callers
    // have to test the result.
    EXPECT_FALSE(Lord::create(engine::Json{{"lord_id", 1}, {"lord_no", "T0801"}})) << "no corps row";
}

TEST_F(LordTest, FullHitPointsFollowTheCorpsLevelAfterAnUpgrade)
{
    arena();
    const auto lord = teamLord("9003");
    // Lord: 500 + 9 x 50 + the helmet made at level 1 (100); corps: (300 + 4 x 30) x 3 soldiers.
    EXPECT_DOUBLE_EQ(lord->getGroupMaxHitPoint(), 1050 + 1260);
    EXPECT_EQ(lord->mEquips[0]->getCurrLevel(), 1) << "a lord's items ignore the record's experience";

    // The update maps lord ids to new corps levels. It has to change the formation's lord and the
    // entry in the map, since they are different objects; updating one alone would leave the two
    // views at different levels.
    PlayerData::updateLordStatus(engine::Json{{"9003", 6}});
    EXPECT_EQ(lord->getCorpsLevel(), 6);
    EXPECT_EQ(PlayerData::lords.at("9003")->getCorpsLevel(), 6);
    // Only the corps share moves: one soldier goes from 420 to 450, so three soldiers add 90 and
    // the total rises from 2310 to 2400.
    EXPECT_DOUBLE_EQ(lord->getGroupMaxHitPoint(), 1050 + (300 + 5 * 30) * 3);
    // After an upgrade this getter still gives the level from the record, while getCorpsLevel()
    // gives the new one. Code that needs the present level must use the latter.
    EXPECT_EQ(lord->getSoldierLevel(), 5) << "the level as received";
}

// Being in PlayerData::lords is not enough for an upgrade to count. Lord 9006 is there at level 2
// but holds no position, so the 9 is dropped; the loop also makes sure it did not land on a
// formation lord instead.
TEST_F(LordTest, AnUpgradeOfALordOutsideTheFormationChangesNothing)
{
    arena();
    PlayerData::updateLordStatus(engine::Json{{"9006", 9}});
    EXPECT_EQ(PlayerData::lords.at("9006")->getCorpsLevel(), 2);
    for (const auto& lord : PlayerData::getMainLordTeam())
        EXPECT_NE(lord->getCorpsLevel(), 9);
}

TEST_F(LordTest, AFormationChangeRebuildsTheTeamAndItsPower)
{
    arena();
    // The records come with position 2 first, so the team has to be sorted by position and not
    // kept in the order received.
    PlayerData::updateLords(engine::Json::parse(R"([
        {"lord_id": 9002, "lord_no": "T0201", "lord_lvl": 5, "corps_level": 4, "corps_pvp_atk": 150, "pos": 2},
        {"lord_id": 9006, "lord_no": "T0201", "lord_lvl": 3, "corps_level": 2, "corps_pvp_atk": 90, "pos": 1}])"));
    ASSERT_EQ(PlayerData::getMainLordTeam().size(), 2u);
    EXPECT_EQ(PlayerData::getMainLordTeam()[0]->getId(), "9006");
    // The team's power is the sum of the corps powers in the new records, 150 + 90 = 240. The map
    // of lords keeps its four entries, as a formation change rebuilds the team alone.
    EXPECT_EQ(PlayerData::mPvpPlayerData["pvp_atk"], 240);
    EXPECT_EQ(PlayerData::lords.size(), 4u);
}

TEST_F(LordTest, RadarAxesShowEachValueUnderItsOwnName)
{
    arena();
    const auto lord = teamLord("9003");
    const auto values = lord->getProp();
    // Pairs each axis name with the chart column it must read, as pointers to members. Together
    // with the getters below, this gives a second route to the same result, independent of the
    // lord's own handlers.
    const std::map<std::string, int Global::RadarChartRecord::*> columns = {
        {"Anti", &Global::RadarChartRecord::AntiCritLevel}, {"Crit", &Global::RadarChartRecord::CritLevel},
        {"MDef", &Global::RadarChartRecord::MDefenceLevel}, {"PDef", &Global::RadarChartRecord::PDefenceLevel},
        {"Life", &Global::RadarChartRecord::HpLevel},       {"Attk", &Global::RadarChartRecord::Attack}};
    const std::array<double, 6> ownValues = {lord->getCurrAnti(), lord->getCurrCrit(), lord->getCurrMDef(),
                                             lord->getCurrPDef(), lord->getCurrLife(), lord->getCurrAttk()};
    const std::map<std::string, double> byName = {{"Anti", ownValues[0]}, {"Crit", ownValues[1]}, {"MDef", ownValues[2]},
                                                  {"PDef", ownValues[3]}, {"Life", ownValues[4]}, {"Attk", ownValues[5]}};
    // Goes by the names in mParameterList, so the slot order of getProp() and the name list are
    // checked against each other. If one were reordered alone, an axis would show another value
    // under its label.
    for (std::size_t i = 0; i < 6; ++i) {
        const std::string& name = Lord::mParameterList[i];
        EXPECT_DOUBLE_EQ(values[i], byName.at(name)) << "axis " << i << " shows the value named " << name;
        // The handler is called with values of its own choosing, not just the lord's, so two
        // columns that agree at one value can still be told apart at another.
        for (double v : {0.0, 15.0, 27.0, 420.0, 5000.0})
            EXPECT_DOUBLE_EQ(lord->mRadarPercentageHandle.at(name)(v), radarPosition(columns.at(name), v)) << name << " " << v;
    }
    // The shipped chart's columns differ, so a crossed handler would show.
    EXPECT_NE(radarPosition(&Global::RadarChartRecord::AntiCritLevel, 15), radarPosition(&Global::RadarChartRecord::PDefenceLevel, 15));
    EXPECT_DOUBLE_EQ(teamLord("9002")->mRadarPercentageHandle.at("Attk")(100),
                     radarPosition(&Global::RadarChartRecord::MAttack, 100)) << "a magic corps reads the magic column";
}

// Swaps in a chart where each column holds 10 in each row, so that positions can be worked out by
// hand.
class LordRadarTest : public LordTest {
protected:
    AccountTables::Tables world() override
    {
        auto tables = AccountTables::standardWorld();
        // Level 0 is included, which makes eleven rows, from 0 to 10.
        for (int level = 0; level <= 10; ++level)
            tables.add<Global::RadarChartRecord>("RadarChart", {{"Level", level}, {"Attack", 10}, {"MAttack", 10},
                                                                {"HpLevel", 10}, {"CritLevel", 10}, {"AntiCritLevel", 10},
                                                                {"PDefenceLevel", 10}, {"MDefenceLevel", 10}});
        return tables;
    }
};

TEST_F(LordRadarTest, EachRowSpansTenPositionsOfItsValuesWidth)
{
    // The column's 10 is the width of one position and a row has ten positions, so a row covers
    // 100 values. Parts of a position are cut off: 55 / 10 gives 5 and 999 / 10 gives 99. From
    // 1000 on the position stays at 100.
    const std::pair<double, double> cases[] = {{0, 0}, {9, 0}, {55, 5}, {100, 10}, {950, 95}, {999, 99}, {1000, 100}, {5000, 100}};
    for (const auto& [value, position] : cases)
        EXPECT_DOUBLE_EQ(radarPosition(&Global::RadarChartRecord::AntiCritLevel, value), position) << value;
}

TEST_F(LordTest, OpponentsWhileTheFirstArenaLessonIsDueAreTheFirstSecondAndFourth)
{
    const engine::Json five = engine::Json::parse(R"([{"rank": 1}, {"rank": 2}, {"rank": 3}, {"rank": 4}, {"rank": 5}])");
    PlayerData::initPvpEnemyData(five);
    EXPECT_EQ(PlayerData::mPvpEnemyData, five);
    int askedStep = 0;
    // The link is asked whether the lesson numbered 1011 is still due. With a yes, the third and
    // fifth opponents are left out; in the call above the list was stored as received.
    AccountLinks::needGuildPvp = [&](int step) {
        askedStep = step;
        return true;
    };
    PlayerData::initPvpEnemyData(five);
    EXPECT_EQ(askedStep, 1011);
    EXPECT_EQ(PlayerData::mPvpEnemyData, engine::Json::parse(R"([{"rank": 1}, {"rank": 2}, {"rank": 4}])"));
}

TEST_F(LordTest, TopThreeAreKeptByRankAcrossLists)
{
    // Entries are kept under the rank's text form, so the number 1 and the text "2" both work as
    // ranks. A later list replaces just the ranks it names: the new first place becomes "c" while
    // "b" stays second.
    PlayerData::initPvpTop3Data(engine::Json::parse(R"([{"rank": 1, "name": "a"}, {"rank": "2", "name": "b"}])"));
    PlayerData::initPvpTop3Data(engine::Json::parse(R"([{"rank": 1, "name": "c"}])"));
    EXPECT_EQ(PlayerData::mPvpTop3Data.size(), 2u);
    EXPECT_EQ(PlayerData::mPvpTop3Data.at("1")["name"], "c");
    EXPECT_EQ(PlayerData::mPvpTop3Data.at("2")["name"], "b");
}

TEST_F(LordTest, AnAffordableUpgradeNeedsGoldAndACorpsBelowItsHero)
{
    PlayerData::initTower(fixture("login.json")["tower"]);  // onion level 10, mushroom level 5
    EXPECT_FALSE(PlayerData::getPvpLvlIndex()) << "no corps list";
    // The login section is loaded without arena(), because the formation would write its own level
    // 2 over the onion corps' level 3 and change the price tested below.
    const engine::Json competitive = fixture("userinfo_third.json")["competitive"];
    PlayerData::initPvpEnemyInfo(&competitive);  // onion corps level 3 (next 90 gold), mushroom 4 (120)
    // One gold short of the cheaper upgrade, so nothing is offered. With 100 gold the 90 is
    // covered and the 120 is not, which leaves the onion's lord 9001.
    PlayerData::mGold = 89;
    EXPECT_FALSE(PlayerData::getPvpLvlIndex());
    PlayerData::mGold = 100;
    EXPECT_EQ(PlayerData::getPvpLvlIndex(), std::optional<std::string>("9001"));

    // Gold is made plentiful so that only the level rule can refuse. A corps may rise while it is
    // below its hero: at 10 of 10 and 5 of 5 neither can, and at 4 of 5 the mushroom's lord 9002
    // can.
    PlayerData::mGold = 1000000;
    PlayerData::mPvpEnemyInfo[0]["lvl"] = 10;
    PlayerData::mPvpEnemyInfo[1]["lvl"] = 5;
    EXPECT_FALSE(PlayerData::getPvpLvlIndex()) << "every corps is at its hero's level";
    PlayerData::mPvpEnemyInfo[1]["lvl"] = 4;
    EXPECT_EQ(PlayerData::getPvpLvlIndex(), std::optional<std::string>("9002"));
}

// Registers a small armature so that getCorpsIcon() has bones to dress.
class LordArmatureTest : public LordTest {
protected:
    void SetUp() override
    {
        LordTest::SetUp();
        // The base set-up runs first, then one armature with three equipment bones is registered
        // under the hero file's path.
        engine::ArmatureData data;
        data.name = "swordsman";
        for (const char* bone : {"MainHand", "OffHand", "Helmet"})
            data.bones.push_back(engine::ArmatureBoneData{.name = bone, .parent = "", .offset = {}, .rotation = 0,
                                                          .scale = {1, 1}, .z = 0, .display = 0});
        engine::ArmatureDataManager::getInstance().addArmatureData({data}, "Tower/hero/hero.ExportJson");
    }
    void TearDown() override
    {
        // The armature manager is a shared singleton, so its data is cleared here; otherwise the
        // armature would still be registered in the tests that follow.
        engine::ArmatureDataManager::getInstance().reset();
        LordTest::TearDown();
    }
    // Reads which picture the main hand shows through the sprite's placeholder label. A display
    // that is empty or not a sprite gives an empty text, so the comparison fails instead of
    // crashing. The armature must have a bone of this name.
    static std::string mainHand(const engine::ArmaturePtr& armature)
    {
        const auto sprite = std::dynamic_pointer_cast<engine::Sprite>(armature->getBone("MainHand")->getDisplay());
        return sprite ? sprite->getPlaceholderLabel() : "";
    }
};

TEST_F(LordArmatureTest, TheCorpsWearsTheEquipmentOfTheBandItsLevelFallsIn)
{
    arena();
    const auto lord = teamLord("9003");
    // Levels 9 and 10 lie on the two sides of the band's edge, so a band that starts one level
    // early or late would show.
    EXPECT_EQ(mainHand(lord->getCorpsIcon(9)), "equip_1B1S1T1") << "levels 1 to 9";
    EXPECT_EQ(mainHand(lord->getCorpsIcon(10)), "equip_1B1S2T1") << "levels 10 to 19";
    EXPECT_EQ(mainHand(lord->getCorpsIcon()), "equip_1B1S1T1") << "its own level, 5";
}

}  // namespace
