// The rewards panel's claims: each pays a waiting reward once and marks it claimed; a reward not
// reached, already taken or unknown is refused with its key and pays nothing.
#include "server/Fixture.hpp"
#include "tests/server/ServerFixture.hpp"

using servertest::ServerFixture;
using testsupport::LoopbackClient;

namespace {

// Starts a server whose rules and new-account progress are set in SetUp, then claims rewards
// through a loopback client and checks the replies. SetUp fills the inherited rules and fixture
// before startServer hands them to the server, so a later change to either needs a restart. The
// tests log in with player, send claims and compare balances with the starting 1000 gold and 0
// gems. Refusals are checked by their error key, and several tests read the account again with
// userInfo to see that nothing more was paid. Time comes from now, which a test may move while the
// server runs.
class RewardRequests : public ServerFixture {
protected:
    // Replaces the base SetUp without calling it, so it has to make the folder itself. startServer
    // comes last because it reads dir, rules and fixture.
    void SetUp() override {
        dir = std::make_unique<servertest::TempDir>();
        // rules already holds testRules(), so task 101, chest 20 and sign-in day 1 are replaced
        // here, while its tollgates and heroes stay.
        auto& r = rules.rewards;
        // The values are id, system, target and reward. A reward is kind, id and count: kind 1
        // pays gold, 2 gems, 4 the item named by the id, and 10 the package of that name in
        // r.packages.
        r.tasks[101] = {101, 1, 100, {1, "", 500}};        // gold
        r.tasks[102] = {102, 1, 10, {6, "T0101_pi", 5}};   // hero pieces
        r.tasks[103] = {103, 1, 10, {10, "TaskPakage_1", 1}};
        r.tasks[104] = {.id = 104, .system = 1, .target = 5, .reward = {1, "", 700}, .firstDay = 601, .lastDay = 630};  // an event of June, every year
        r.tasks[105] = {.id = 105, .system = 1, .target = 5, .reward = {1, "", 800}, .firstDay = 1225, .lastDay = 105};  // Christmas into the new year
        // Reaching a daily task is what earns its points, without a claim: 301 stands at 1 of 1
        // and gives 20, 302 has no progress and gives none, so the account has 20 points.
        r.tasks[301] = {301, 3, 1, {3, "", 20}};           // daily: 20 activity points
        r.tasks[302] = {302, 3, 5, {3, "", 20}};
        r.packages["TaskPakage_1"] = {{2, "", 30}, {4, "DJ012", 2}};
        // A chest is keyed by the points it needs and has three reward slots; a default RewardItem
        // fills an unused one and pays nothing.
        r.chests[20] = {localserver::RewardItem{1, "", 2000}, localserver::RewardItem{4, "DJ012", 5}, localserver::RewardItem{}};
        r.chests[40] = {localserver::RewardItem{2, "", 20}, localserver::RewardItem{}, localserver::RewardItem{}};
        // One group counts a single progress value against rising targets. The account's 600
        // reaches levels 1 and 2 (100 and 500) but not level 3 (900).
        r.achievements[1000][1] = {1000, 1, "1001", 100, {2, "", 10}};
        r.achievements[1000][2] = {1000, 2, "1002", 500, {2, "", 10}};
        r.achievements[1000][3] = {1000, 3, "1003", 900, {2, "", 10}};
        for (std::int64_t day = 1; day <= 14; ++day) r.signIn[day] = {1, "", 100 * day};
        r.signIn[5] = {8, "", 2000};
        localserver::AccountFixture account;
        account.gold = 1000;
        account.gem = 0;
        // Pairs of task id and progress. 104 and 105 already meet their target of 5, so the dates
        // alone decide whether they can be claimed.
        account.missions = {{101, 100}, {102, 3}, {103, 10}, {104, 5}, {105, 5}, {301, 1}};
        account.achievements[1000] = 600;
        account.loginTimes = 2;
        fixture = std::make_shared<const localserver::AccountFixture>(account);
        startServer();
    }

    // Dereferences reply.data, so check that the reply is ok before calling this or gem.
    static std::int64_t gold(const testsupport::ServerReply& reply) { return (*reply.data)["player"]["gold"].get<std::int64_t>(); }
    static std::int64_t gem(const testsupport::ServerReply& reply) { return (*reply.data)["player"]["gem"].get<std::int64_t>(); }
    // The list's first element is an object keyed by task id. The id must be present, since
    // operator[] on a const json does not insert a missing key and its behaviour is then
    // undefined.
    static nlohmann::json mission(const nlohmann::json& section, const char* id) { return section["mission_list"][0][id]; }
};

TEST_F(RewardRequests, TheSectionsListEveryTaskAndGroupWithTheirStatus) {
    auto client = player("device-1");
    const auto info = userInfo(client, {"mission", "achievement"});
    const auto& missions = info["mission"];
    // Progress, system and status come first; status is 1 for not reached, 2 for waiting to be
    // claimed and 3 for claimed.
    EXPECT_EQ(mission(missions, "101"), nlohmann::json::parse("[100, 1, 2, 0]"));
    EXPECT_EQ(mission(missions, "102"), nlohmann::json::parse("[3, 1, 1, 0]"));
    EXPECT_EQ(mission(missions, "301"), nlohmann::json::parse("[1, 3, 2, 0]"));
    EXPECT_EQ(missions["activity"]["activity_value"], 20);
    EXPECT_EQ(missions["activity"]["reward_list"], nlohmann::json::parse(R"([{"id": 20, "status": 2}, {"id": 40, "status": 1}])"));
    const auto& group = info["achievement"][0];
    EXPECT_EQ(group["group_id"], 1000);
    // Here the status is the last of the four values, after the progress of 600 and the level's
    // target of 100.
    EXPECT_EQ(group["1"]["1001"], nlohmann::json::parse("[600, 100, 600, 2]"));
    EXPECT_EQ(group["3"]["1003"], nlohmann::json::parse("[600, 900, 600, 1]"));
}

TEST_F(RewardRequests, ATaskPaysOnceAndIsThenRefusedAsClaimed) {
    auto client = player("device-1");
    auto paid = client.request("get_mission_reward", {{"mission_id", "101"}});
    ASSERT_TRUE(paid.ok()) << paid.text;
    EXPECT_EQ(gold(paid), 1500);
    EXPECT_EQ(mission((*paid.data)["update_mission"], "101")[2], 3);
    struct Case {
        const char* id;
        const char* key;
    };
    // 101 was claimed just above, 102 stands at 3 of 10, 301 is reached but cannot be claimed as a
    // task, and the last two ids name no task.
    for (const Case& c : {Case{"101", "HintMissionDrawn"}, Case{"102", "HintMissionUnfinish"},
                          Case{"301", "HintRewardNotAllowDraw"}, Case{"999", "HintRequestDataError"},
                          Case{"x", "HintRequestDataError"}}) {
        auto refused = client.request("get_mission_reward", {{"mission_id", c.id}});
        EXPECT_EQ(refused.error, c.key) << c.id;
    }
    // Read afresh from the server: still 1000 + 500 after five refusals.
    const auto info = userInfo(client, {"player"});
    EXPECT_EQ(info["player"]["gold"], 1500);
}

// An event task is offered, and pays, only while the day lies in its dates, whatever the year
// they were written for; outside them it is not listed and a claim of it is refused.
TEST_F(RewardRequests, ADatedTaskIsOfferedOnlyWithinItsDatesOfAnyYear) {
    struct Case {
        std::int64_t moment;
        bool june, christmas;
    };
    // Days compare as month times 100 plus day. 4 January is 104, inside 1225 to 105 because a
    // first day above the last wraps over the new year; 15 June is 615, inside 601 to 630; 1 July
    // is 701, outside both.
    const Case cases[] = {
        {1799064000, false, true},   // 4 January 2027
        {1939291200, true, false},   // 15 June 2031
        {1877562000, false, false},  // 1 July 2029, past the June event's last day
    };
    for (const Case& c : cases) {
        now = c.moment;
        // A new device for each moment gives a new account, so no earlier claim or login affects
        // the case.
        auto client = player("device-" + std::to_string(c.moment));
        // Kept by value, because the json that userInfo returns is a temporary gone after this
        // statement.
        const auto missions = userInfo(client, {"mission"})["mission"]["mission_list"][0];
        EXPECT_EQ(missions.contains("104"), c.june) << c.moment;
        EXPECT_EQ(missions.contains("105"), c.christmas) << c.moment;
        EXPECT_TRUE(missions.contains("101")) << "an undated task is always offered";
        auto june = client.request("get_mission_reward", {{"mission_id", "104"}});
        if (c.june) {
            ASSERT_TRUE(june.ok()) << june.text;
            EXPECT_EQ(gold(june), 1700);
        } else {
            EXPECT_EQ(june.error, "HintRequestDataError") << c.moment;
        }
    }
}

TEST_F(RewardRequests, APackageTaskHandsOutTheWholePackage) {
    auto client = player("device-1");
    auto paid = client.request("get_mission_reward", {{"mission_id", "103"}});
    ASSERT_TRUE(paid.ok()) << paid.text;
    EXPECT_EQ(gem(paid), 30);
    EXPECT_EQ((*paid.data)["update_backpack"]["property"], nlohmann::json::parse(R"([{"DJ012": 2}])")) << paid.text;
}

TEST_F(RewardRequests, AChestPaysItsRewardsOnceAndOnlyOnceItsPointsAreReached) {
    auto client = player("device-1");
    // The account has 20 points, so chest 40 exists but is not reached; the ids in the loop below
    // match no chest at all.
    EXPECT_EQ(client.request("get_activity_reward", {{"activity_id", "40"}}).error, "HintActivityRewardUnfinish");
    for (const char* bad : {"30", "0", "-20", ""})
        EXPECT_EQ(client.request("get_activity_reward", {{"activity_id", bad}}).error, "HintRequestDataError") << bad;
    auto paid = client.request("get_activity_reward", {{"activity_id", "20"}});
    ASSERT_TRUE(paid.ok()) << paid.text;
    EXPECT_EQ(gold(paid), 3000);
    EXPECT_EQ((*paid.data)["update_backpack"]["property"], nlohmann::json::parse(R"([{"DJ012": 5}])"));
    EXPECT_EQ((*paid.data)["update_mission"]["activity"]["reward_list"][0]["status"], 3);
    EXPECT_EQ(client.request("get_activity_reward", {{"activity_id", "20"}}).error, "HintActivityRewardDrawn");
    // The next local day the chests start again, with the day's own tasks.
    now += 24 * 3600;
    // The new day is seen after a fresh login. Task 301's progress is gone with the old day, so
    // the points fall from 20 to 0 and chest 20 returns to status 1, while the gold it paid stays.
    ASSERT_TRUE(client.guestLogin("device-1").ok());
    ASSERT_TRUE(client.joinServer().ok());
    const auto info = userInfo(client, {"mission", "player"});
    EXPECT_EQ(info["mission"]["activity"]["activity_value"], 0);
    EXPECT_EQ(info["mission"]["activity"]["reward_list"][0]["status"], 1);
    EXPECT_EQ(info["player"]["gold"], 3000);
}

TEST_F(RewardRequests, AchievementLevelsAreClaimedInOrderEachOnce) {
    auto client = player("device-1");
    auto ask = [&](const char* id) { return client.request("get_achievement_reward", {{"group_id", "1000"}, {"achievement_id", id}}); };
    // Level 2 is reached too, but level 1 waits first.
    EXPECT_EQ(ask("1002").error, "HintRewardNotAllowDraw");
    auto first = ask("1001");
    ASSERT_TRUE(first.ok()) << first.text;
    EXPECT_EQ(gem(first), 10);
    EXPECT_EQ((*first.data)["update_achievement"][0]["1"]["1001"][3], 3);
    EXPECT_EQ(ask("1001").error, "HintAchievementDrawn");
    EXPECT_TRUE(ask("1002").ok());
    EXPECT_EQ(ask("1003").error, "HintAchievementUnfinish");
    EXPECT_EQ(ask("9999").error, "HintRequestDataError");
    // The level id is looked up within its group, so 1001 is unknown under group 77 although group
    // 1000 has it.
    EXPECT_EQ(client.request("get_achievement_reward", {{"group_id", "77"}, {"achievement_id", "1001"}}).error,
              "HintRequestDataError");
    EXPECT_EQ(userInfo(client, {"player"})["player"]["gem"], 20);
}

TEST_F(RewardRequests, ASignInDayIsPaidOnceAndOnlyOnceReached) {
    auto client = player("device-1");
    // Two days before, and the first login counts the third.
    auto paid = client.request("get_login_reward", {{"login_times", "3"}});
    ASSERT_TRUE(paid.ok()) << paid.text;
    EXPECT_EQ(gold(paid), 1300);
    EXPECT_EQ(client.request("get_login_reward", {{"login_times", "3"}}).error, "HintSignInDrawn");
    EXPECT_EQ(client.request("get_login_reward", {{"login_times", "4"}}).error, "HintRewardNotAllowDraw");
    // The table holds days 1 to 14, so 0 and 15 lie just outside it. Day 4 above is in the table
    // but not reached, hence its different key.
    for (const char* bad : {"0", "15", "a"})
        EXPECT_EQ(client.request("get_login_reward", {{"login_times", bad}}).error, "HintRequestDataError") << bad;
    EXPECT_EQ(userInfo(client, {"player"})["player"]["gold"], 1300);
    ASSERT_TRUE(client.guestLogin("device-1").ok());
    auto login = client.joinServer();
    ASSERT_TRUE(login.ok()) << login.text;
    // Days 1 and 2 were reached but not claimed and still wait; day 3 is left out because it was
    // paid.
    EXPECT_EQ((*login.data)["login_reward"]["reward_list"], nlohmann::json::parse("[1, 2]"));
}

TEST_F(RewardRequests, ARewardNamingNothingTheRulesGiveIsRefusedAndPaysNothing) {
    // The running server holds its own copy of the rules, so the edit takes effect only in a
    // server started after it.
    stopServer();
    rules.rewards.tasks[101].reward = {3, "T9999", 1};  // no such hero
    startServer();
    auto client = player("device-2");
    EXPECT_EQ(client.request("get_mission_reward", {{"mission_id", "101"}}).error, "HintSystemError");
    const auto info = userInfo(client, {"mission", "player"});
    // Status 2 means that the failed claim left the task waiting, not marked as claimed.
    EXPECT_EQ(mission(info["mission"], "101")[2], 2);
    EXPECT_EQ(info["player"]["gold"], 1000);
}

} // namespace
