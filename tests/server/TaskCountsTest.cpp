// The tasks and achievements the server's own requests count: each request that does what a task
// counts moves it in the same transaction, and its answer carries the moved records; a refused
// request moves nothing; a dated task counts only on its days; the daily tasks and the activity
// points start over at the 20:00 settlement, the other tasks and the achievements never do.
#include "host/HostSecrets.hpp"
#include "server/Fixture.hpp"
#include "server/TaskCounts.hpp"
#include "tests/server/ServerFixture.hpp"

using servertest::ServerFixture;
using testsupport::LoopbackClient;
namespace code = localserver::TaskCode;

namespace {

// The system number of the tasks that start over at the settlement. SetUp also picks their reward
// by it, {3, "", 20}, and those 20 points are what activity_value shows once such a task is done.
constexpr int Daily = 3;

// The numbers in SetUp and the expected progress depend on each other: a changed price, stock or
// reward has to be followed through the whole case table.
class TaskCounts : public ServerFixture {
protected:
    // The rules and the account have to be complete when startServer() runs on the last line, so
    // new tasks or stock belong above it.
    void SetUp() override {
        dir = std::make_unique<servertest::TempDir>();
        auto& r = rules.rewards;
        // Returns a reference to the stored rule, so a call can go on to set its target or days.
        // The 1000 lies above the highest count reached here (600), which leaves a task unfinished
        // unless its target is lowered.
        auto task = [&](std::int64_t id, int system, int taskCode, std::int64_t type2 = 0) -> localserver::TaskRule& {
            localserver::TaskRule& t = r.tasks[id];
            t = {id, system, 1000, {system == Daily ? 3 : 1, "", system == Daily ? 20 : 100}};
            t.code = taskCode;
            t.type2 = type2;
            return t;
        };
        task(401, 1, code::DiamondsSpent);
        task(402, Daily, code::EnergyBought).target = 1;
        // type2 narrows which draws count: 1 takes single draws, 2 takes ten-draws and 0 takes
        // both. A ten-draw counts as one, so a single and a ten-draw leave 403 at 1, 404 at 1 and
        // 405 at 2.
        task(403, 1, code::TreasureDraws, 1);
        task(404, 1, code::TreasureDraws, 2);
        task(405, Daily, code::TreasureDraws);
        // 406 and 139 differ in nothing but their id, so the id decides the unit: a payment of 6
        // yuan moves 406 by 6 and 139 by 600.
        task(406, 1, code::MoneyPaid);
        task(139, 1, code::MoneyPaid);  // counted in hundredths of a yuan
        task(407, 1, code::Sweeps);
        task(408, Daily, code::GoldEarned);
        task(409, Daily, code::HeroUpgrades);
        task(411, 1, code::ToolsBought);
        // The diamonds task on other days (the test's day is 14 November): one from tomorrow to the
        // month's end, one of today alone.
        auto& later = task(421, 1, code::DiamondsSpent);
        // Days are written as month * 100 + day, so 1115 is 15 November; both ends of the range
        // count, as 422 with its equal ends shows.
        later.firstDay = 1115;
        later.lastDay = 1130;
        auto& onlyToday = task(422, 1, code::DiamondsSpent);
        onlyToday.firstDay = onlyToday.lastDay = 1114;
        // Gives a group three levels: group 1029 gets the keys "10291" to "10293" with the numbers
        // 2, 4 and 6. All three share one code, so one event moves the group's count.
        auto level = [&](std::int64_t group, int achievementCode) {
            for (int n = 1; n <= 3; ++n) {
                auto& l = r.achievements[group][n];
                l = {group, n, std::to_string(group * 10 + n), 2 * n, {2, "", 10}};
                l.code = achievementCode;
            }
        };
        level(1029, localserver::AchievementCode::HeroUpgrades);
        level(1030, localserver::AchievementCode::HeroAdvances);
        // The account holds 30 DJ016. The single draw is free, the ten-draw takes 25 and 5 are
        // left, which is why a second ten-draw is refused.
        r.lotteries["Lottery_11"] = {"Lottery_11", 4, "DJ016", 3, 1};
        r.lotteries["Lottery_12"] = {"Lottery_12", 4, "DJ016", 25, 10};
        r.treasurePool = {{1, "", 10}};
        // The first purchase costs 50 diamonds and the Tool_Pack below 5, which gives tasks 401
        // and 422 their 50 and then 55.
        rules.energyPurchases = {{50, 120}, {60, 120}};
        rules.packs["Money_Pack"] = localserver::PackGoodsRule{"Money_Pack", 3, 6, 1, {{2, "", 20}}, {}};
        rules.packs["Tool_Pack"] = localserver::PackGoodsRule{"Tool_Pack", 1, 5, 1, {{3, "DJ202", 1}}, {}};
        rules.upgrade.heroLevelCost = {{1, 10}, {2, 20}, {3, 30}};
        rules.upgrade.roleExpRequired = {35, 40, 45, 50};
        // Advancing T0101 to T0102 takes one T0101_pi of the account's five; without these lines
        // the advance at the end of the first test has no target.
        rules.heroes["T0101"].upgradeTower = "T0102";
        rules.heroes["T0101"].upgradeMaterial = "T0101_pi";
        rules.heroes["T0101"].upgradeMaterialNumbers = 1;
        rules.heroes["T0102"] = {"T0102", "T0101", 1, "T0101_pi", 10, "", 0, 0};
        localserver::AccountFixture account;
        account.gem = 1000;
        account.gold = 5000;
        account.exp = 80;
        account.strength = 100;
        account.tools = {{"DJ016", 30}, {"DJ012", 2}};
        account.pieces = {{"T0101_pi", 5}};
        localserver::FixtureTollgate cleared;
        cleared.id = 1;
        // A 0 marks a star as won, so this is a three-star record, which sweeping requires. The
        // two DJ012 above are the tickets for the two sweeps.
        cleared.starSeq = {0, 0, 0};
        account.tollgates = {cleared};
        account.team = {"T0101"};
        fixture = std::make_shared<const localserver::AccountFixture>(account);
        startServer();
    }

    // A task's record is an array: its progress is at 0 and its state at 2 (1 while open, 2 when
    // done). Indexing a const json with a missing key is undefined, so the tests use contains()
    // for tasks that may not be offered.
    static std::int64_t progress(const nlohmann::json& info, std::int64_t id) {
        return info["mission"]["mission_list"][0][std::to_string(id)][0].get<std::int64_t>();
    }
    // The object under "1" has a single level's key that the caller need not know, so its first
    // value is taken. A group that is absent gives -1, which no count can equal.
    static std::int64_t stat(const nlohmann::json& info, std::int64_t group) {
        for (const auto& entry : info["achievement"])
            if (entry["group_id"] == group) return entry["1"].begin().value()[0].get<std::int64_t>();
        return -1;
    }
    nlohmann::json counts(LoopbackClient& client) { return userInfo(client, {"mission", "achievement"}); }
    static std::string firstHero(LoopbackClient& client) {
        auto joined = client.joinServer();
        return std::to_string((*joined.data)["tower"]["select"][0]["id"].get<long long>());
    }
};

// The cases run in order on one account, so each expected number is the total so far and not the
// step of one request. Moving or removing a case changes the numbers of those after it.
TEST_F(TaskCounts, EveryRequestThatDoesWhatATaskCountsMovesItAndItsAnswerCarriesTheTasks) {
    LoopbackClient client(server->loginPort());
    ASSERT_TRUE(client.guestLogin("device-1").ok());
    const std::string hero = firstHero(client);

    struct Case {
        const char* what;
        std::function<testsupport::ServerReply()> request;
        std::map<std::int64_t, std::int64_t> tasks;  // task id -> its progress after the request
    };
    // Plays a whole store payment: the bill is made, the notice of the payment arrives signed,
    // then the client asks for its order. The signature covers the bill and the text "6", so the
    // amount has to agree in both. The returned answer is the one to query_order, and it has to
    // carry the moved tasks.
    auto pay = [&](const std::string& goods) {
        auto made = client.request("get_billno", {{"goods_id", goods}, {"goods_name", goods}, {"plat", "desktop"}, {"chargepoint", "6"}});
        const std::string bill = (*made.data)["bill_no"];
        const std::string sign = host::paymentNoticeSign(platformKey, bill, "6");
        EXPECT_TRUE(client.postGame("pay_notify", "order=" + bill + "&amount=6&sign=" + sign).ok());
        return client.request("query_order", {{"bill_no", bill}, {"plat", "desktop"}});
    };
    // The requests are stored as functions and run later by the loop; building the table sends
    // nothing. The two sweeps earn 300 gold each, hence 600 for task 408.
    const std::vector<Case> cases = {
        {"energy bought for diamonds", [&] { return client.request("fast_purchase", {{"type", "1"}, {"value", "0"}}); },
         {{401, 50}, {402, 1}, {422, 50}}},
        {"a tool pack bought for diamonds", [&] { return client.request("buy_goods", {{"commodity_id", "Tool_Pack"}}); },
         {{401, 55}, {411, 1}, {422, 55}}},
        {"the free single draw", [&] { return client.request("lottery", {{"id", "Lottery_11"}}); }, {{403, 1}, {404, 0}, {405, 1}}},
        {"a ten-draw for coupons", [&] { return client.request("lottery", {{"id", "Lottery_12"}}); }, {{403, 1}, {404, 1}, {405, 2}}},
        {"6 yuan paid at the store", [&] { return pay("Money_Pack"); }, {{406, 6}, {139, 600}}},
        {"two sweeps", [&] { return client.request("tollgate_sweep", {{"tid", "1"}, {"count", "2"}}); }, {{407, 2}, {408, 600}}},
        {"two hero levels", [&] { return client.request("upgrade_character", {{"id", hero}, {"count", "2"}}); }, {{409, 2}}},
    };
    for (const Case& c : cases) {
        auto reply = c.request();
        ASSERT_TRUE(reply.ok()) << c.what << ": " << reply.text;
        ASSERT_TRUE(reply.data->contains("update_mission")) << c.what;
        const auto& carried = (*reply.data)["update_mission"]["mission_list"][0];
        // The stored progress is read with a request of its own, so a count that is only in the
        // answer, or only in the store, fails.
        const auto info = counts(client);
        for (const auto& [id, expected] : c.tasks) {
            EXPECT_EQ(progress(info, id), expected) << c.what << ", task " << id;
            EXPECT_EQ(carried[std::to_string(id)][0], expected) << c.what << ", task " << id << " in the answer";
        }
        EXPECT_FALSE(info["mission"]["mission_list"][0].contains("421")) << c.what << ": a task from tomorrow is not offered";
    }
    auto advanced = client.request("advance_character", {{"id", hero}});
    ASSERT_TRUE(advanced.ok()) << advanced.text;
    // Group 1029 already stands at 2 from the hero levels, yet the answer has one entry: it
    // carries the groups this request moved, not all that have a count.
    ASSERT_EQ((*advanced.data)["update_achievement"].size(), 1u);
    EXPECT_EQ((*advanced.data)["update_achievement"][0]["group_id"], 1030);
    const auto info = counts(client);
    EXPECT_EQ(stat(info, 1029), 2);
    EXPECT_EQ(stat(info, 1030), 1);

    // A refused request counts nothing: 25 coupons are not left for a second ten-draw.
    EXPECT_EQ(client.request("lottery", {{"id", "Lottery_12"}}).error, "HintInsufficientTool");
    EXPECT_EQ(progress(counts(client), 404), 1);

    // Tomorrow the later task runs, with none of today's diamonds in it; today's task is gone.
    now += 24 * 3600;
    // The session has been idle for a day, so the client logs in and joins again before it reads.
    ASSERT_TRUE(client.guestLogin("device-1").ok());
    ASSERT_TRUE(client.joinServer().ok());
    const auto tomorrow = counts(client);
    EXPECT_EQ(progress(tomorrow, 421), 0);
    EXPECT_FALSE(tomorrow["mission"]["mission_list"][0].contains("422"));
    EXPECT_EQ(progress(tomorrow, 401), 55);
}

TEST_F(TaskCounts, TheDailySettlementAtTwentyStartsTheDailyTasksOverAndKeepsTheRest) {
    now = servertest::MorningTen + 9 * 3600 + 59 * 60;  // 19:59
    LoopbackClient client(server->loginPort());
    ASSERT_TRUE(client.guestLogin("device-1").ok());
    const std::string hero = firstHero(client);
    // One purchase reaches the target of task 402, so there is a finished daily task with paid
    // activity points for the settlement to clear.
    ASSERT_TRUE(client.request("fast_purchase", {{"type", "1"}, {"value", "0"}}).ok());
    ASSERT_TRUE(client.request("upgrade_character", {{"id", hero}, {"count", "1"}}).ok());
    auto before = counts(client);
    EXPECT_EQ(progress(before, 402), 1);
    EXPECT_EQ(before["mission"]["mission_list"][0]["402"][2], 2) << "done";
    EXPECT_EQ(before["mission"]["activity"]["activity_value"], 20);
    EXPECT_EQ(progress(before, 409), 1);
    EXPECT_EQ(stat(before, 1029), 1);

    now += 2 * 60;  // 20:01 of the same local day
    // The same session reads again with no login between, so the reset has to show on a plain read
    // once 20:00 has passed.
    auto after = counts(client);
    EXPECT_EQ(progress(after, 402), 0);
    EXPECT_EQ(after["mission"]["mission_list"][0]["402"][2], 1);
    EXPECT_EQ(after["mission"]["activity"]["activity_value"], 0);
    EXPECT_EQ(progress(after, 409), 0);
    EXPECT_EQ(progress(after, 401), 50) << "a first-tab task keeps its count";
    EXPECT_EQ(stat(after, 1029), 1) << "an achievement keeps its count";

    // The new day's count starts from its first event.
    ASSERT_TRUE(client.request("upgrade_character", {{"id", hero}, {"count", "1"}}).ok());
    after = counts(client);
    EXPECT_EQ(progress(after, 409), 1);
    EXPECT_EQ(stat(after, 1029), 2);
}

// A battle's report moves the battle's tasks and achievements once it is taken; one that counts
// more than its battle could hold is refused and counts nothing.
class BattleCounts : public ServerFixture {
protected:
    void SetUp() override {
        dir = std::make_unique<servertest::TempDir>();
        auto& r = rules.rewards;
        // All these tasks are daily with 1000 as their target. A type3 or condition2 of 0 leaves
        // the code unfiltered; 305 with type3 1 counts the kills by onions out of what 301 counts
        // in full.
        auto task = [&](std::int64_t id, int taskCode, std::int64_t type3 = 0, std::int64_t condition2 = 0) {
            localserver::TaskRule& t = r.tasks[id];
            t = {id, Daily, 1000, {3, "", 20}};
            t.code = taskCode;
            t.type3 = type3;
            t.condition2 = condition2;
        };
        task(301, code::Kills);
        task(305, code::Kills, 1);                // by onions
        task(303, code::KindKills);               // watermelon warriors
        task(302, code::EliteKills);
        task(318, code::BossKills);
        task(128, code::BossKills);               // the tiramisu bear only
        task(124, code::TrapKills, localserver::BombTraps);
        task(323, code::TollgatesPassed);
        task(324, code::ThreeStars);
        task(327, code::ToolsUsed);
        task(334, code::KillStreak);
        task(336, code::ObstaclesDestroyed);
        task(133, code::ScoreSum);
        task(127, code::EscortUnhurt, 0, localserver::EscortUntouched);
        task(126, code::EscortUnhurt, 0, localserver::EscortOneHitPoint);
        auto group = [&](std::int64_t id, int achievementCode, std::int64_t type3 = 0) {
            for (int n = 1; n <= 3; ++n) {
                auto& l = r.achievements[id][n];
                l = {id, n, std::to_string(id * 10 + n), 1000 * n, {2, "", 10}};
                l.code = achievementCode;
                l.type3 = type3;
            }
        };
        namespace ach = localserver::AchievementCode;
        group(1000, ach::HeroKills);
        group(1006, ach::KillsByType, 1);
        group(1011, ach::TowersBuilt);
        group(1012, ach::TowersBuilt, 1);
        group(1026, ach::Stars);
        // The report below gives remain_hp as 10, equal to this number, so the escort counts as
        // untouched: task 127 moves and 126, which wants one hit point left, stays at 0.
        rules.tollgates[1].runOut = 10;
        startServer();
    }
    // An ASSERT leaves just this helper, not the test that called it, so the callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    void enter(LoopbackClient& client) {
        auto entered = client.request("enter_tollgate", {{"tollgate_id", "1"}});
        ASSERT_TRUE(entered.ok()) << entered.text;
        germ = (*entered.data)["germ"];
        // The limits on kills and streaks depend on how long the battle lasted; this minute makes
        // room for the true report.
        now += 60;
    }
    // The win's report of the battle entered last; `data` adds to its data.
    testsupport::ServerReply report(LoopbackClient& client, nlohmann::json data) {
        nlohmann::json body = {{"tollgate_id", 1}, {"gain_star", {0, 0, 0}}, {"gain_score", 1200}, {"germ", germ}};
        // update() replaces members of the same name and adds the others, so each forged report
        // differs from a good one in what `data` names.
        body.update(data);
        const nlohmann::json report = {{"success", 0}, {"data", body}};
        return client.request("game_end", {{"ts", std::to_string(now)}, {"game_data", report.dump()}});
    }
    std::int64_t germ = 0;
    // Takes the mission object itself, so it reads both an answer's update_mission and the mission
    // section of userInfo.
    static std::int64_t progress(const nlohmann::json& missions, const char* id) {
        return missions["mission_list"][0][id][0].get<std::int64_t>();
    }
    static std::int64_t stat(const nlohmann::json& groups, std::int64_t group) {
        for (const auto& entry : groups)
            if (entry["group_id"] == group) return entry["1"].begin().value()[0].get<std::int64_t>();
        return -1;
    }
};

TEST_F(BattleCounts, AWinsReportMovesTheBattlesTasksAndAchievementsAndAForgedOneNothing) {
    auto client = player("device-1");
    // T0101 kills 4 + 2 + 1 = 7, T0201 1 + 1 = 2 and ZD 2 + 1 = 3, together the 12 of task 301.
    // The obstacles are 3 + 0 + 1 = 4 for task 336.
    const nlohmann::json stats = nlohmann::json::parse(R"([
        {"tower_id": "T0101", "use_skill": 2, "build_count": 2, "kill_obstacle": 3,
         "normal_monster": [{"id": "M00001", "num": 4}, {"id": "M00013", "num": 2}],
         "elite_monster": [{"id": "M00004", "num": 1}], "boss_monster": []},
        {"tower_id": "T0201", "use_skill": 0, "build_count": 1, "kill_obstacle": 0,
         "normal_monster": [{"id": "M00001", "num": 1}], "elite_monster": [],
         "boss_monster": [{"id": "M00113", "num": 1}]},
        {"tower_id": "ZD", "use_skill": 0, "build_count": 0, "kill_obstacle": 1,
         "normal_monster": [{"id": "M00013", "num": 2}], "elite_monster": [], "boss_monster": [{"id": "M00112", "num": 1}]}
    ])");
    ASSERT_NO_FATAL_FAILURE(enter(client));
    auto won = report(client, {{"data_statistics", stats}, {"bomb_kill", 2}, {"con_kill", 6},
                             {"use_props", {{{"id", "DJ202"}, {"num", 2}}}}, {"remain_hp", 10}});
    ASSERT_TRUE(won.ok()) << won.text;
    const auto& missions = (*won.data)["update_mission"];
    struct Case {
        const char* task;
        std::int64_t expected;
    };
    for (const Case& c : {Case{"301", 12}, Case{"305", 7}, Case{"303", 6}, Case{"302", 1}, Case{"318", 2},
                          Case{"128", 1}, Case{"124", 2}, Case{"323", 1}, Case{"324", 1}, Case{"327", 2},
                          Case{"334", 6}, Case{"336", 4}, Case{"133", 1200}, Case{"127", 1}, Case{"126", 0}})
        EXPECT_EQ(progress(missions, c.task), c.expected) << "task " << c.task;
    const auto& groups = (*won.data)["update_achievement"];
    // ZD is no hero here: its two ordinary kills are left out, so group 1000 gets 6 from T0101 and
    // 1 from T0201. Group 1006 also counts the elite, 4 + 2 + 1.
    EXPECT_EQ(stat(groups, 1000), 7) << "ordinary monsters by heroes";
    EXPECT_EQ(stat(groups, 1006), 7) << "kills by onions";
    EXPECT_EQ(stat(groups, 1011), 3) << "towers built";
    EXPECT_EQ(stat(groups, 1012), 2) << "onions built";
    EXPECT_EQ(stat(groups, 1026), 3) << "the stars of the tollgate records";

    // Kills no battle of a minute could hold, a streak, builds, tools, a broken field: each
    // refused, and the battle waits for its true report.
    ASSERT_NO_FATAL_FAILURE(enter(client));
    const std::vector<std::pair<const char*, nlohmann::json>> forged = {
        {"kills", {{"data_statistics", {{{"tower_id", "T0101"}, {"normal_monster", {{{"id", "M00001"}, {"num", 100000}}}}}}}}},
        {"a streak", {{"con_kill", 100000}}},
        {"bomb kills", {{"bomb_kill", 100000}}},
        {"builds", {{"data_statistics", {{{"tower_id", "T0101"}, {"build_count", 100000}}}}}},
        {"tools", {{"use_props", {{{"id", "DJ202"}, {"num", 100000}}}}}},
        {"hit points that are text", {{"remain_hp", "10"}}},
        {"a row that is not one", {{"data_statistics", {"T0101"}}}},
    };
    // All of these go to the one battle entered above with its true seed, so a refusal comes from
    // the forged field and not from a closed battle.
    for (const auto& [what, data] : forged)
        EXPECT_EQ(report(client, data).error, "HintBattleVerifyError") << what;
    // These are the totals of the first report, unchanged by seven refusals and by the second
    // entry.
    const auto after = userInfo(client, {"mission", "achievement"});
    EXPECT_EQ(progress(after["mission"], "301"), 12);
    EXPECT_EQ(progress(after["mission"], "334"), 6);
    EXPECT_EQ(stat(after["achievement"], 1011), 3);
}

}  // namespace
