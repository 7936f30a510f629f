// A whole login filling the model from answers in the order the login chain applies them, then a
// later answer whose update sections pass in the server link's fixed order.
#include "account/Backpack.hpp"
#include "account/Fates.hpp"
#include "account/Lord.hpp"
#include "account/Missions.hpp"
#include "account/MonthCard.hpp"
#include "account/TowerCollection.hpp"
#include "core/Global.hpp"
#include "tests/account/AccountTestSupport.hpp"

namespace {

using AccountTest::fixture;

// Fills the static player model from fixture documents as a login does, then applies one later
// answer and checks what its sections left behind. login() works through four fixtures in turn and
// passes their parts to PlayerData, EquipData, TollgateData and ShopData. playerUpdate() takes a
// single answer and calls the update functions in a fixed order, with towers before fates. The
// second test runs login() first, because its answer holds only changes and its expectations build
// on values the login set.
class PlayerModelLoginTest : public AccountTest::Fixture {
protected:
    // Gives a pointer into data, so the document has to outlive its use; callers keep it in a
    // named variable. A missing key and a JSON null both come back as nullptr, which lets an
    // answer with only some sections run through the whole of playerUpdate().
    static const engine::Json* section(const engine::Json& data, const char* name)
    {
        const auto it = data.find(name);
        return it == data.end() || it->is_null() ? nullptr : &*it;
    }
    // The login chain: the login answer, then the three user-information answers one by one.
    static void login()
    {
        PlayerData::updateSendMsgState();
        const engine::Json answer = fixture("login.json");
        PlayerData::initLocal();
        EquipData::init();
        PlayerData::initPlayer(section(answer, "player"));
        // Read with operator[] on a const document, which cannot add a missing key, so the fixture
        // must contain "tower"; the parts read through section() turn into nullptr when absent.
        PlayerData::initTower(answer["tower"]);
        PlayerData::initLoginReward(section(answer, "login_reward"));
        // The model keeps the answer's count plus one: the 3 expected after login comes from a 2
        // in the fixture.
        PlayerData::strengthBuyTimes = answer["strength_buy_times"].get<int>() + 1;

        TollgateData::init(fixture("stage.json"));
        PlayerData::initBackpack(fixture("backpack.json"));

        const engine::Json third = fixture("userinfo_third.json");
        // Emptied first, so that what the login puts into mMission comes from the mission section
        // alone.
        PlayerData::mMission.clear();
        PlayerData::updateMission(section(third, "mission"));
        PlayerData::updateAchievement(section(third, "achievement"));
        PlayerData::rankRewardShow = third["rank_reward_show"];
        ShopData::init(section(third, "shop"), third["shop_url_pic"].get<std::string>());
        PlayerData::initLottery(section(third, "lottery"));
        PlayerData::initFate(section(third, "fate"));
        PlayerData::initPvpEnemyInfo(section(third, "competitive"));
        PlayerData::mStrenSwitch = third["gift_close"].get<int>();
        PlayerData::initMonthCard(section(third, "month_card"));
    }
    // The server link's order for every verified answer.
    static void playerUpdate(const engine::Json& data)
    {
        PlayerData::initPlayer(section(data, "player"));
        PlayerData::updateMission(section(data, "update_mission"));
        PlayerData::updateBackpack(section(data, "update_backpack"));
        PlayerData::updateAchievement(section(data, "update_achievement"));
        // Both tower sections go into one call and either can be null: the test's answer has
        // "update_tower" but no "update_tower_team".
        PlayerData::updateTower(section(data, "update_tower"), section(data, "update_tower_team"));
        PlayerData::updateFate(section(data, "update_fate"));
    }
};

TEST_F(PlayerModelLoginTest, TheLoginAnswersFillEverySectionOfTheModel)
{
    login();
    EXPECT_EQ(PlayerData::mLevel, 4);
    EXPECT_EQ(PlayerData::getTowersSize(), 3);
    EXPECT_EQ(PlayerData::getUnlockedSlots(), 3);
    EXPECT_EQ(PlayerData::strengthBuyTimes, 3);
    EXPECT_EQ(TollgateData::getLastUnlock(), 11);
    EXPECT_EQ(EquipData::mEquips.size(), 3u);
    EXPECT_EQ(PlayerData::getToolNumber("DJ012"), 5);
    EXPECT_EQ(PlayerData::getRewardNumber(), 6);
    EXPECT_EQ(PlayerData::mStrenSwitch, 1);
    EXPECT_TRUE(PlayerData::getMonthCardRemainTime().first);
    EXPECT_EQ(ShopData::buyPlayerGoods().second, "HeroPackage_1");
    EXPECT_EQ(PlayerData::mLottery["single"], 0);
    EXPECT_EQ(PlayerData::getTowerByTowerID("T0101")->getFateDataByIndex(2), 1) << "the login's fate list";
    EXPECT_EQ(PlayerData::mPvpEnemyInfo.size(), 2u);
    EXPECT_EQ(host->count("SendMsg"), 1);
    // A player past tollgate 1 goes to the main scene; the team power the level-start panel compares.
    EXPECT_GT(TollgateData::getLastUnlock(), 1);
    EXPECT_DOUBLE_EQ(PlayerData::battlePower(), 319);
}

TEST_F(PlayerModelLoginTest, AnAnswersUpdateSectionsReachTheModelInOrder)
{
    login();
    // Listening starts after login(), so the single MSG_PLAYER counted below belongs to the later
    // answer.
    events.listen(Global::MSG_PLAYER);
    const engine::Json answer = engine::Json::parse(R"({
        "player": {"gold": 4200, "gem": 120, "strength": 89, "strength_cd": 900, "exp": 200,
                   "energy_status": 1, "energy_time": 100, "icon": "playerName_3"},
        "update_mission": {"mission_list": [{"1003": [1, 1, 2, 0]}]},
        "update_backpack": {"property": [{"DJ012": 4}], "equipment": {"add": [{"b9": ["1B3S1T1", 0]}], "del": ["b1"]}},
        "update_tower": [{"id": 501, "no": "T0101", "lvl": 11,
                          "equipment": [{"u1": ["1B1S1T1", 24]}, {"u2": ["1B2S1T1", 0]}, {"u3": ["1B3S1T1", 10]}]},
                         {"id": 600, "no": "T1401", "lvl": 1}],
        "update_fate": ["Fate1"],
        "update_tollgate": [{"id": 11, "max_score": 800, "max_star": 2, "star_seq": [0, 0, 1], "addition": [1, 1, 1],
                             "remain_times": 2, "addition_times": 3}]
    })");
    playerUpdate(answer);
    TollgateData::update(section(answer, "update_tollgate"));

    EXPECT_EQ(events.count(Global::MSG_PLAYER), 1);
    EXPECT_EQ(PlayerData::mGold, 4200);
    EXPECT_EQ(PlayerData::mLevelCompose, 4);
    EXPECT_EQ(PlayerData::mMission.at(1003).status, ClaimStatus::Claimable);
    // The section carries the new total, not a change: login left 5, the answer says 4, and 4 is
    // the result.
    EXPECT_EQ(PlayerData::getToolNumber("DJ012"), 4);
    EXPECT_FALSE(EquipData::mEquips.count("b1"));
    EXPECT_EQ(PlayerData::getTowerByTowerID("T0101")->getCurrLevel(), 11);
    EXPECT_TRUE(PlayerData::hasNewTower);
    // The team fate reaches the new hero too, since the heroes are updated before the fates.
    EXPECT_EQ(PlayerData::getTowerByTowerID("T1401")->getFateDataByIndex(1), 1);
    // getFateDataByIndex() numbers the entries from 1: login set entry 2, Fate1 adds entry 1, and
    // the array shows both, so a fate update keeps the earlier ones.
    EXPECT_EQ(PlayerData::getTowerByTowerID("T0101")->getFateData(), (std::array<int, 5>{1, 1, 0, 0, 0}));
    // Login left 11 as the last unlocked tollgate; the answer's two-star result for 11 moves it on
    // to 12.
    EXPECT_EQ(TollgateData::getLastUnlock(), 12);
    EXPECT_TRUE(TollgateData::isToUnlock(12));
    EXPECT_EQ(host->count("SendMsg"), 1) << "one host message per login";
}

}  // namespace
