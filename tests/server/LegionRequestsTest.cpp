// The arena legion: a corps raised for the gold of every level on the way and never past its
// hero's level, and the five lords the player fights with, chosen apart from the tollgate team. A
// refusal leaves gold, levels and legion as they were.
#include "server/ArenaRequests.hpp"
#include "server/Heroes.hpp"
#include "server/Sqlite.hpp"
#include "tests/server/ServerFixture.hpp"

using namespace servertest;
using testsupport::LoopbackClient;

namespace {

// Adds small corps tables to the fixture's rules, chosen so that the expected gold and power can
// be worked out by hand.
class LegionRequestsTest : public ServerFixture {
protected:
    void SetUp() override
    {
        // The rules are filled before the base SetUp, so that they are in place for whatever it
        // sets up from them.
        for (const char* hero : {"T0101", "T0201", "T0301", "T0401", "T0501", "T0601"}) {
            // A corps has power 100 at level 1 and gains 10 a level: the test below sees 100 + 3 *
            // 10 = 130 at level 4.
            rules.corpsPower[hero] = {100, 10};
            rules.corpsSoldiers[hero] = 3;
        }
        // The row of a level is the price of leaving it: 4 to 5 costs row 4, which is 120. The
        // rows end at 90, so a raise to 91 has nothing to go by.
        for (std::int64_t level = 1; level <= 90; ++level)
            rules.corpsLevelCost[level] = 30 * level;
        ServerFixture::SetUp();
    }

    static std::int64_t uinOf(LoopbackClient& p) { return std::stoll(p.uin); }
    // Writes the stored row directly, so a test can set an exact purse without earning it through
    // requests.
    void setGold(std::int64_t uin, std::int64_t gold) { store()->prepare("UPDATE player SET gold = ?2 WHERE uin = ?1").bind(1, uin).bind(2, gold).run(); }
    // Sets the level of all the player's heroes at once, since the row is matched by player and
    // not by hero.
    void setHeroLevel(std::int64_t uin, std::int64_t level) { store()->prepare("UPDATE tower SET lvl = ?2 WHERE uin = ?1").bind(1, uin).bind(2, level).run(); }
    // A hero beyond the starting five.
    std::int64_t addHero(std::int64_t uin, const char* id)
    {
        // The player row goes through addHero and is then saved, so that changes made to it there
        // reach the database along with the hero.
        auto db = store();
        auto row = localserver::loadPlayer(*db, uin);
        const std::int64_t hero = localserver::addHero(*db, *row, id);
        localserver::savePlayer(*db, *row);
        return hero;
    }

    nlohmann::json mainInfo(LoopbackClient& p)
    {
        // A refused request is recorded as a failure here, and the caller still gets an object in
        // place of missing data.
        auto reply = p.request("main_pvp_info", {{"gs", "0"}});
        EXPECT_TRUE(reply.ok()) << reply.text;
        return reply.data.value_or(nlohmann::json::object());
    }
    std::vector<std::string> legionIds(LoopbackClient& p)
    {
        std::vector<std::string> ids;
        // The reply is held in a local because the loop runs over a reference into it; a temporary
        // would be gone before the first step.
        const auto info = mainInfo(p);
        for (const auto& lord : info["self_pvp_user_data"]["formation"])
            ids.push_back(lord["lord_id"].get<std::string>());
        return ids;
    }
    nlohmann::json lord(LoopbackClient& p, const std::string& id)
    {
        const auto info = mainInfo(p);
        for (const auto& entry : info["self_pvp_mgr_user_data"])
            if (entry["lord_id"] == id)
                return entry;
        // A lord without a record gives a JSON null, which no expected level or position equals.
        return nullptr;
    }
    std::int64_t gold(LoopbackClient& p) { return userInfo(p, {"player"})["player"]["gold"].get<std::int64_t>(); }
    // The corps data travels as JSON text inside a single form field, which lets a test send text
    // that does not parse.
    testsupport::ServerReply upgrade(LoopbackClient& p, const std::string& corpsData) { return p.request("upgrade_corps", {{"corps_data", corpsData}}); }
    // Gives an object with the lord's id as key and the level wanted as value, such as {"12":4}.
    static std::string corpsData(const std::string& id, std::int64_t level) { return nlohmann::json{{id, level}}.dump(); }
};

}  // namespace

// Follows one raise through its answer, the lord's record, the legion's total and the user
// information, so that a level stored but not shown somewhere is noticed.
TEST_F(LegionRequestsTest, ACorpsIsRaisedForTheGoldOfEveryLevelUpToItsHerosLevel)
{
    auto p = player("legion-1", "LegAce");
    const std::int64_t uin = uinOf(p);
    // Level 5 leaves space for the raise to 4 and for the last one, which meets the hero's level
    // exactly.
    setHeroLevel(uin, 5);
    const std::string id = legionIds(p).at(0);
    // From 1 to 4: 30 + 60 + 90.
    setGold(uin, 180);
    // The purse holds exactly the price of the three steps, so an extra level charged would refuse
    // it and one missed would leave gold over.
    auto raised = upgrade(p, corpsData(id, 4));
    ASSERT_TRUE(raised.ok()) << raised.text;
    EXPECT_EQ((*raised.data)["upgrade_corps"], (nlohmann::json{{id, 4}}));
    EXPECT_EQ((*raised.data)["player"]["gold"], 0);
    const auto record = lord(p, id);
    EXPECT_EQ(record["corps_level"], 4);
    EXPECT_EQ(record["corps_pvp_atk"], 130.0);
    // Four corps stay at 100 and the raised one has 130, which makes 530.
    EXPECT_EQ(mainInfo(p)["self_pvp_user_data"]["pvp_atk"], 530.0) << "the legion's power follows";
    EXPECT_EQ(userInfo(p, {"competitive"})["competitive"]["corps"][0]["lvl"], 4);
    // The next level, alone, at its own price.
    setGold(uin, 120);
    // Only the step from 4 is charged, 30 * 4 = 120; counting again from level 1 would ask 300.
    EXPECT_TRUE(upgrade(p, corpsData(id, 5)).ok());
    EXPECT_EQ(gold(p), 0);
}

TEST_F(LegionRequestsTest, ARefusedRaiseChangesNeitherGoldNorLevel)
{
    auto p = player("legion-2", "LegBee");
    const std::int64_t uin = uinOf(p);
    setHeroLevel(uin, 5);
    const std::string id = legionIds(p).at(1);
    // Pays for the step from 1 to 2 exactly, so the cases below start from a level above the first
    // and can ask for a lower one.
    setGold(uin, 30);
    ASSERT_TRUE(upgrade(p, corpsData(id, 2)).ok());  // stored level 2, 0 gold left
    // Level 6 would cost 60 + 90 + 120 + 150 = 420 from here, so the hero's level and not the
    // purse is what refuses it.
    setGold(uin, 1000);
    struct Case {
        const char* what;
        std::string corpsData;
        const char* key;
    };
    // Level 91 is also beyond the hero's level 5, yet it gets the data error: a level without a
    // row is refused as such and not with Hintpvp05.
    const Case cases[] = {
        {"beyond the hero's level", corpsData(id, 6), "Hintpvp05"},
        {"the stored level again", corpsData(id, 2), "HintRequestDataError"},
        {"below the stored level", corpsData(id, 1), "HintRequestDataError"},
        {"a lord not the player's", corpsData("999999", 3), "HintCorpsNotExist"},
        {"two lords at once", nlohmann::json{{id, 3}, {legionIds(p).at(2), 3}}.dump(), "HintRequestDataError"},
        {"no lord", "{}", "HintRequestDataError"},
        {"a level as text", nlohmann::json{{id, "3"}}.dump(), "HintRequestDataError"},
        {"a lord id that is no number", corpsData("T0101", 3), "HintRequestDataError"},
        {"past the corps rows", corpsData(id, 91), "HintRequestDataError"},
        {"not JSON", "{", "HintRequestDataError"},
    };
    // Gold and level are read again after every case, so each one starts from the same state and
    // their order does not matter.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(upgrade(p, c.corpsData).error, c.key);
        EXPECT_EQ(gold(p), 1000);
        EXPECT_EQ(lord(p, id)["corps_level"], 2);
    }
    // Short of the gold of all the levels asked: 60 + 90 + 120 is 270.
    setGold(uin, 269);
    // One gold short of the whole price. Level 3 or 4 could be paid for, but a raise is not
    // carried out in part.
    EXPECT_EQ(upgrade(p, corpsData(id, 5)).error, "HintInsufficientGold");
    EXPECT_EQ(gold(p), 269);
    EXPECT_EQ(lord(p, id)["corps_level"], 2);
}

TEST_F(LegionRequestsTest, TheLegionIsFiveDistinctLordsOfThePlayerApartFromTheTeam)
{
    auto p = player("legion-3", "LegCat");
    const std::int64_t uin = uinOf(p);
    const auto first = legionIds(p);
    // Stops the test before the slots are indexed below.
    ASSERT_EQ(first.size(), 5u);
    // A sixth hero gives the player one lord outside the legion, needed for a valid change and for
    // cases wrong in one way only.
    const std::string extra = std::to_string(addHero(uin, "T0601"));
    // A copy taken before any change, to compare with at the end.
    const auto team = userInfo(p, {"tower"})["tower"]["select"];

    // Sends the ids as JSON text of the form {"team":[...]}, leaving their types as the caller
    // gave them.
    auto change = [&](const nlohmann::json& ids) {
        return p.request("update_battle_team", {{"battle_team", nlohmann::json{{"team", ids}}.dump()}});
    };
    struct Case {
        const char* what;
        nlohmann::json team;
        const char* key;
    };
    // The doubled lord comes in a list of five that the player owns, so neither the count nor the
    // ownership can be what refuses it.
    const Case cases[] = {
        {"four lords", {first[0], first[1], first[2], first[3]}, "HintRequestDataError"},
        {"six lords", {first[0], first[1], first[2], first[3], first[4], extra}, "HintRequestDataError"},
        {"a lord twice", {extra, first[1], first[2], first[3], extra}, "HintRequestDataError"},
        {"a lord not the player's", {"999999", first[1], first[2], first[3], first[4]}, "HintCorpsNotExist"},
        {"an id that is no number", {"T0601", first[1], first[2], first[3], first[4]}, "HintRequestDataError"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(change(c.team).error, c.key);
        EXPECT_EQ(legionIds(p), first);
    }
    // This is well-formed JSON without the team key.
    EXPECT_EQ(p.request("update_battle_team", {{"battle_team", "{\"lords\":[]}"}}).error, "HintRequestDataError");

    // The new hero takes the first slot and the first lord leaves; ids may come as numbers too.
    const std::vector<std::string> chosen = {extra, first[4], first[1], first[2], first[3]};
    // The first id is a number and the others are text; the answer is expected to give all five as
    // text.
    auto saved = change({std::stoll(extra), first[4], first[1], first[2], first[3]});
    ASSERT_TRUE(saved.ok()) << saved.text;
    const auto& lords = (*saved.data)["update_battle_team_data"];
    ASSERT_EQ(lords.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(lords[i]["lord_id"], chosen[i]);
        // Positions count from 1 in the order sent, so the order of the list is part of what is
        // saved.
        EXPECT_EQ(lords[i]["pos"], static_cast<std::int64_t>(i + 1));
    }
    EXPECT_EQ(legionIds(p), chosen);
    // Six heroes with five in the legion leave place 6 for the one that was dropped.
    EXPECT_EQ(lord(p, first[0])["pos"], 6) << "a lord out of the legion stands after it";
    EXPECT_EQ(userInfo(p, {"tower"})["tower"]["select"], team) << "the tollgate team is its own";

    // The legion is what fights.
    const auto info = mainInfo(p);
    ASSERT_FALSE(info["enemy_pvp_user_data_list"].empty());
    // Refers into info, which therefore has to outlive the request below.
    const auto& enemy = info["enemy_pvp_user_data_list"][0];
    // The opponent and both ranks are sent back just as the arena information listed them.
    auto start = p.request("start_battle", {{"gs", "0"},
                                            {"eid", enemy["uin"].get<std::string>()},
                                            {"erk", enemy["rank"].dump()},
                                            {"srk", info["self_pvp_user_data"]["rank"].dump()}});
    ASSERT_TRUE(start.ok()) << start.text;
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ((*start.data)["self"]["formation"][i]["lord_id"], chosen[i]) << i;
}
