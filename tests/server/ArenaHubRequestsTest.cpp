// The arena main screen's requests: the player's standing with its lords, opponents drawn anew
// (and only those challenged), the paid resets of a spent day, and the daily rank reward taken
// once per 20:00 settlement by the rank that stood then. A refusal grants and spends nothing.
#include "server/ArenaRequests.hpp"
#include "server/Sqlite.hpp"
#include "tests/server/ServerFixture.hpp"

#include <algorithm>
#include <set>

using namespace servertest;
using testsupport::LoopbackClient;

namespace {

// Sends the arena main screen's requests to a server whose rules and clock the tests control.
// Players are made through real logins and get their place in the ranking, then store() writes
// directly the states that would take many requests to reach, such as a spent day, an exact gem
// balance or a given rank. Days and settlements pass by moving the clock with later(), which also
// logs the players in again. After a refusal the tests read the balances or counters once more to
// see that they have not moved.
constexpr std::int64_t Hour = 3600;

class ArenaHubRequestsTest : public ServerFixture {
protected:
    // The rules are filled before the base SetUp, which brings the server up with them. A test
    // that changes them later has to restart the server.
    void SetUp() override
    {
        for (const char* hero : {"T0101", "T0201", "T0301", "T0401", "T0501"}) {
            // These figures give the main info its expected values: a corps at level 1 has power
            // 100 and 3 soldiers, so a legion of five sums to 500.
            rules.corpsPower[hero] = {100, 10};
            rules.corpsSoldiers[hero] = 3;
        }
        for (std::int64_t level = 1; level <= 90; ++level)
            rules.corpsLevelCost[level] = 30 * level;
        using localserver::RewardItem;
        // The two bands meet without a gap, rank 10 in the first and rank 11 in the second. In the
        // claim test the second band's items arrive as 1000 gold, 10 gems and 100 merit.
        rules.arenaRankRewards = {
            {1, 10, {RewardItem{1, "", 5000}, RewardItem{2, "", 50}, RewardItem{8, "", 300}}},
            {11, 999999, {RewardItem{1, "", 1000}, RewardItem{2, "", 10}, RewardItem{8, "", 100}}},
        };
        ServerFixture::SetUp();
    }

    static std::int64_t uinOf(LoopbackClient& p) { return std::stoll(p.uin); }
    std::int64_t rankOf(std::int64_t uin) { return localserver::arenaRank(*store(), uin); }
    // Today's challenges all spent.
    void spendChallenges(std::int64_t uin)
    {
        // The day is written together with the zero because the count holds for one day only;
        // under an older day the player would have fresh challenges. The day number is the clock
        // in seconds divided by 86400. The arena row must exist already, since an UPDATE that
        // matches no row changes nothing.
        store()->prepare("UPDATE arena SET day = ?2, challenges = 0 WHERE uin = ?1").bind(1, uin).bind(2, now / 86400).run();
    }
    // Sets the balance outright, so the tests can expect exact amounts after a payment.
    void setGems(std::int64_t uin, std::int64_t gem) { store()->prepare("UPDATE player SET gem = ?2 WHERE uin = ?1").bind(1, uin).bind(2, gem).run(); }

    // A refused request is recorded as a failure and yields an empty object. EXPECT is used
    // because ASSERT can't stand in a function that returns a value.
    nlohmann::json mainInfo(LoopbackClient& p)
    {
        auto reply = p.request("main_pvp_info", {{"gs", "0"}});
        EXPECT_TRUE(reply.ok()) << reply.text;
        return reply.data.value_or(nlohmann::json::object());
    }
    // This overload hides the base's player() functions, which make the players; the using
    // declaration below brings them back.
    nlohmann::json player(LoopbackClient& p) { return userInfo(p, {"player"})["player"]; }
    std::int64_t merit(LoopbackClient& p) { return mainInfo(p)["self_pvp_user_data"]["merit_point"].get<std::int64_t>(); }
    using ServerFixture::player;
    // Named players with a full team, ranked before the next one made.
    void rivals(int count)
    {
        // Device and name both follow from the index, so rival 7 is "hub-rival-7" named "RivalH"
        // and a test can log it in again. The letters last for 26 rivals.
        for (int i = 0; i < count; ++i) {
            auto rival = player("hub-rival-" + std::to_string(i), std::string("Rival") + static_cast<char>('A' + i));
            mainInfo(rival);
        }
    }
    // The clock moves on; sessions idle that long log in again.
    void later(std::int64_t seconds, std::initializer_list<std::pair<LoopbackClient*, const char*>> clients)
    {
        // The clock moves before the logins, so the new sessions begin at the new time. Each
        // client has to be paired with the device it was made with.
        now += seconds;
        for (const auto& [client, device] : clients)
            EXPECT_TRUE(client->guestLogin(device).ok() && client->joinServer().ok()) << device;
    }
};

std::set<std::int64_t> uinsOf(const nlohmann::json& list)
{
    // Summaries carry the uin as text while the tables use numbers. As a set, two lists compare
    // equal whatever their order.
    std::set<std::int64_t> out;
    for (const auto& summary : list)
        out.insert(std::stoll(summary["uin"].get<std::string>()));
    return out;
}

}  // namespace

TEST_F(ArenaHubRequestsTest, TheMainInfoShowsTheStandingTheLordsAndTheNearestAbove)
{
    // The rivals come first and so rank above the player, which leaves enough opponents with a
    // better rank.
    rivals(6);
    auto p = player("hub-1", "HubAce");
    const std::int64_t uin = uinOf(p);
    const auto info = mainInfo(p);
    const auto& self = info["self_pvp_user_data"];
    const std::int64_t own = rankOf(uin);
    EXPECT_EQ(self["uin"], std::to_string(uin));
    EXPECT_EQ(self["rank"], own);
    EXPECT_EQ(self["dis_name"], "HubAce");
    EXPECT_EQ(self["daily_times"], localserver::ArenaDailyChallenges);
    EXPECT_EQ(self["merit_point"], 0);
    EXPECT_EQ(self["is_reward_ready"], 0);
    EXPECT_EQ(info["daily_refresh_times"], 0);
    EXPECT_EQ(info["daily_pvp_rank"], 0) << "no settlement has passed";
    // The legion is the team until one is saved: five lords at positions 1 to 5, power summed.
    ASSERT_EQ(self["formation"].size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        const auto& lord = self["formation"][i];
        EXPECT_EQ(lord["pos"], static_cast<std::int64_t>(i + 1));
        EXPECT_EQ(lord["corps_level"], 1);
        EXPECT_EQ(lord["corps_pvp_atk"], 100.0);
        EXPECT_EQ(lord["corps_soldier_count"], 3);
        EXPECT_EQ(lord["lord_equip"].size(), 3u);
        EXPECT_EQ(lord["lord_equip"][0].size(), 1u) << "an item's id to its [equipment id, experience]";
    }
    EXPECT_EQ(self["pvp_atk"], 500.0);
    EXPECT_EQ(info["self_pvp_mgr_user_data"].size(), 5u);
    // The best three, and opponents above the player.
    ASSERT_EQ(info["ranklist_pvp_user_data_list"].size(), 3u);
    for (std::int64_t k = 0; k < 3; ++k)
        EXPECT_EQ(info["ranklist_pvp_user_data_list"][k]["rank"], k + 1);
    const auto& enemies = info["enemy_pvp_user_data_list"];
    ASSERT_EQ(enemies.size(), static_cast<std::size_t>(localserver::ArenaOpponents));
    for (const auto& enemy : enemies) {
        // A smaller number is a better rank, so this means above the player.
        EXPECT_LT(enemy["rank"].get<std::int64_t>(), own);
        EXPECT_EQ(enemy["formation"].size(), 5u);
    }
    // The login's arena section lists the same corps.
    const auto competitive = userInfo(p, {"competitive"})["competitive"];
    ASSERT_EQ(competitive["corps"].size(), 5u);
    EXPECT_EQ(competitive["corps"][0]["id"], self["formation"][0]["lord_id"]);
    EXPECT_EQ(competitive["corps"][0]["lvl"], 1);
    EXPECT_EQ(competitive["is_reward_ready"], 0);

    // The other requests here send a gs of "0"; an out-of-range value, text that is no number and
    // a missing field all get the same error.
    for (const char* gs : {"2", "-1", "x"})
        EXPECT_EQ(p.request("main_pvp_info", {{"gs", gs}}).error, "HintRequestDataError") << gs;
    EXPECT_EQ(p.request("main_pvp_info", {}).error, "HintRequestDataError");
}

TEST_F(ArenaHubRequestsTest, ANewDrawOfOpponentsIsWhatMayBeChallenged)
{
    // Ten rivals ranked ahead of the player give the draw more than five to pick from.
    rivals(10);
    auto p = player("hub-2", "HubBee");
    const std::int64_t uin = uinOf(p);
    const auto nearest = uinsOf(mainInfo(p)["enemy_pvp_user_data_list"]);
    ASSERT_EQ(nearest.size(), 5u);
    // Draw until a set leaves out one of the nearest five (the pool is the nearest ten).
    nlohmann::json drawn;
    std::set<std::int64_t> drawnUins;
    // Five can be taken from ten in 252 ways and only one of them is the nearest five, so a
    // differing set should come early. The limit ends the loop if the draw never changes.
    for (int attempt = 0; attempt < 50; ++attempt) {
        auto reply = p.request("get_pvp_enemy", {});
        ASSERT_TRUE(reply.ok()) << reply.text;
        drawn = (*reply.data)["pvp_user_data_list"];
        drawnUins = uinsOf(drawn);
        if (drawnUins != nearest)
            break;
    }
    ASSERT_NE(drawnUins, nearest) << "fifty draws of five from ten were all the nearest five";
    ASSERT_EQ(drawnUins.size(), 5u);
    EXPECT_EQ(uinsOf(mainInfo(p)["enemy_pvp_user_data_list"]), drawnUins) << "the main info lists the drawn set";
    // Both sets hold five and they differ, so each has a member the other lacks: `left` was near
    // but not drawn, `taken` was drawn but isn't among the nearest. The -1 stays if none is found.
    std::int64_t left = -1, taken = -1;
    for (std::int64_t n : nearest)
        if (!drawnUins.count(n))
            left = n;
    for (std::int64_t d : drawnUins)
        if (!nearest.count(d))
            taken = d;
    ASSERT_GE(left, 0);
    ASSERT_GE(taken, 0);
    // Both ranks are read from the table at each call, so a refusal can't come from an outdated
    // rank and must come from the opponent.
    auto challenge = [&](std::int64_t eid) {
        return p.request("start_battle", {{"gs", "0"}, {"eid", std::to_string(eid)}, {"erk", std::to_string(rankOf(eid))},
                                          {"srk", std::to_string(rankOf(uin))}});
    };
    EXPECT_EQ(challenge(left).error, "HintRequestDataError") << "no longer offered";
    EXPECT_TRUE(challenge(taken).ok()) << "a drawn opponent beyond the nearest five";
}

// A new draw offers players above the player's rank only, as long as five of them can be fought: a
// win over a player below gains nothing.
TEST_F(ArenaHubRequestsTest, ANewDrawOffersOnlyPlayersAboveWhileFiveAreThere)
{
    // Made before the rivals, so the player starts above them and has to be moved down for this
    // test.
    auto p = player("hub-4", "HubDog");
    const std::int64_t uin = uinOf(p);
    mainInfo(p);
    rivals(8);
    // The player moves to just below the sixth other player with a full legion: about six above, the
    // rivals below.
    auto last = player("hub-rival-7", "RivalH");
    std::vector<std::int64_t> others;
    for (std::int64_t n : localserver::nearestArenaLegions(*store(), uinOf(last), 100))
        if (n != uin)
            others.push_back(n);
    // others[5] below must exist, and a seventh player makes it likelier that someone is left
    // beneath the new place.
    ASSERT_GE(others.size(), 7u);
    const std::int64_t place = rankOf(others[5]) + 1, own = rankOf(uin);
    {
        // Swaps two ranks by way of -1, so no two rows hold the same rank in between. With own 12
        // and place 18, the player goes to -1, the holder of 18 gets 12, then the player gets 18.
        // The braces close this connection before the server is asked again.
        auto db = store();
        db->prepare("UPDATE arena SET rank = -1 WHERE uin = ?1").bind(1, uin).run();
        db->prepare("UPDATE arena SET rank = ?1 WHERE rank = ?2").bind(1, own).bind(2, place).run();
        db->prepare("UPDATE arena SET rank = ?2 WHERE uin = ?1").bind(1, uin).bind(2, place).run();
    }
    ASSERT_EQ(rankOf(uin), place);
    std::int64_t above = 0, below = 0;
    // The conditional picks which counter to raise. Nobody in the list shares the player's rank,
    // so whoever isn't above is below.
    for (std::int64_t n : localserver::nearestArenaLegions(*store(), uin, localserver::ArenaOpponentPool))
        (rankOf(n) < place ? above : below) += 1;
    ASSERT_GE(above, localserver::ArenaOpponents) << "five players above can be fought";
    // Fewer above than the pool holds means that the pool also contains players below, so a draw
    // from the whole pool could offer one of them.
    ASSERT_LT(above, localserver::ArenaOpponentPool);
    ASSERT_GT(below, 0) << "and players below too";
    // One draw could miss the players below by luck; thirty make that unlikely.
    for (int draw = 0; draw < 30; ++draw) {
        auto reply = p.request("get_pvp_enemy", {});
        ASSERT_TRUE(reply.ok()) << reply.text;
        const auto& list = (*reply.data)["pvp_user_data_list"];
        ASSERT_EQ(list.size(), static_cast<std::size_t>(localserver::ArenaOpponents));
        for (const auto& enemy : list)
            ASSERT_LT(enemy["rank"].get<std::int64_t>(), place) << "draw " << draw << " offers " << enemy.dump();
    }
}

TEST_F(ArenaHubRequestsTest, ASpentDayIsResetFiveTimesForThirtyDiamondsEach)
{
    auto p = player("hub-3", "HubCat");
    const std::int64_t uin = uinOf(p);
    mainInfo(p);
    setGems(uin, 1000);
    auto refresh = [&] { return p.request("refresh_daily_times", {}); };
    EXPECT_EQ(refresh().error, "HintRequestDataError") << "challenges are left";
    EXPECT_EQ(player(p)["gem"], 1000);
    for (std::int64_t n = 1; n <= localserver::ArenaDailyRefreshes; ++n) {
        // The day has to be spent before each reset, because a reset is refused while challenges
        // are left.
        spendChallenges(uin);
        auto reply = refresh();
        ASSERT_TRUE(reply.ok()) << n << ": " << reply.text;
        EXPECT_EQ((*reply.data)["daily_times"], localserver::ArenaDailyChallenges);
        EXPECT_EQ((*reply.data)["daily_refresh_times"], n);
        // The balance falls by 30 each time, from 970 after the first reset to 850 after the
        // fifth.
        EXPECT_EQ((*reply.data)["player"]["gem"], 1000 - 30 * n);
    }
    spendChallenges(uin);
    // 850 diamonds remain, so this refusal is about the number of resets and not the price.
    EXPECT_EQ(refresh().error, "HintNotEnoughRefreshTime");
    EXPECT_EQ(player(p)["gem"], 1000 - 30 * 5);
    EXPECT_EQ(mainInfo(p)["self_pvp_user_data"]["daily_times"], 0) << "the refused reset gave nothing";

    // A new day brings its own challenges and resets.
    later(24 * Hour, {{&p, "hub-3"}});
    const auto info = mainInfo(p);
    EXPECT_EQ(info["self_pvp_user_data"]["daily_times"], localserver::ArenaDailyChallenges);
    // The count of resets starts again with the day, along with the challenges.
    EXPECT_EQ(info["daily_refresh_times"], 0);
}

TEST_F(ArenaHubRequestsTest, AResetShortOfDiamondsIsRefusedAndSpendsNothing)
{
    auto p = player("hub-4", "HubDog");
    const std::int64_t uin = uinOf(p);
    mainInfo(p);
    // One diamond short of the price of 30. With the day spent as well, the price is the only
    // reason left to refuse.
    setGems(uin, 29);
    spendChallenges(uin);
    EXPECT_EQ(p.request("refresh_daily_times", {}).error, "HintInsufficientDiamond");
    EXPECT_EQ(player(p)["gem"], 29);
    const auto info = mainInfo(p);
    EXPECT_EQ(info["self_pvp_user_data"]["daily_times"], 0);
    EXPECT_EQ(info["daily_refresh_times"], 0);
}

TEST_F(ArenaHubRequestsTest, TheRankRewardIsTakenOncePerSettlementByTheRankThatStoodAt20)
{
    auto early = player("hub-5", "HubEel");
    const std::int64_t uin = uinOf(early);
    mainInfo(early);
    const std::int64_t rank = rankOf(uin);
    // The rank must lie beyond 10 for the second band's amounts to apply further down.
    ASSERT_GT(rank, 10) << "the computer-made players rank first";
    auto claim = [](LoopbackClient& p) { return p.request("get_pvp_reward", {}); };
    EXPECT_EQ(claim(early).error, "HintRewardNotAllowDraw") << "no 20:00 has passed since the ranks were made";

    // Ten hours and one second lead to 20:00:01, so the test's clock starts at 10:00 and ends just
    // past the settlement.
    later(10 * Hour + 1, {{&early, "hub-5"}});  // 20:00:01
    auto late = player("hub-6", "HubFox");  // ranked after the settlement
    auto info = mainInfo(early);
    EXPECT_EQ(info["self_pvp_user_data"]["is_reward_ready"], 1);
    // The rank shown for the reward is the one read before the settlement.
    EXPECT_EQ(info["daily_pvp_rank"], rank);
    EXPECT_EQ(userInfo(early, {"competitive"})["competitive"]["is_reward_ready"], 1);
    EXPECT_EQ(mainInfo(late)["self_pvp_user_data"]["is_reward_ready"], 0);
    EXPECT_EQ(claim(late).error, "HintRewardNotAllowDraw");

    // The new player's gold and gems aren't fixed here, so the reward is checked as a gain over
    // this record.
    const auto before = player(early);
    auto taken = claim(early);
    ASSERT_TRUE(taken.ok()) << taken.text;
    // Rank 11 and below: the second band.
    EXPECT_EQ((*taken.data)["merit_point"], 100);
    EXPECT_EQ((*taken.data)["player"]["gold"], before["gold"].get<std::int64_t>() + 1000);
    EXPECT_EQ((*taken.data)["player"]["gem"], before["gem"].get<std::int64_t>() + 10);
    EXPECT_EQ(mainInfo(early)["self_pvp_user_data"]["is_reward_ready"], 0);

    const auto after = player(early);
    EXPECT_EQ(claim(early).error, "HintRewardNotAllowDraw") << "a second claim of one settlement";
    // Comparing the whole record shows that the refused claim changed no field of the player, not
    // just the gold and gems.
    EXPECT_EQ(player(early), after);
    EXPECT_EQ(merit(early), 100);

    // The next 20:00 brings the next reward, for both.
    later(24 * Hour, {{&early, "hub-5"}, {&late, "hub-6"}});
    // A day later the claim is open again, and the merit adds up to 200 from two rewards of 100.
    // The late player now stood in the ranking at a settlement and may claim too.
    EXPECT_TRUE(claim(early).ok());
    EXPECT_EQ(merit(early), 200);
    EXPECT_TRUE(claim(late).ok());
}

TEST_F(ArenaHubRequestsTest, ARankInNoBandIsNoReward)
{
    // The server is already running with both bands by now, so it is restarted to take the
    // shortened list.
    rules.arenaRankRewards.resize(1);  // ranks 1 to 10 only
    stopServer();
    startServer();
    auto p = player("hub-7", "HubGnu");
    // If the player ranked within the first ten, the remaining band would apply and the test would
    // prove nothing.
    ASSERT_GT(rankOf(uinOf(p)), 10);
    mainInfo(p);
    // Passes a settlement, so the missing reward is due to the rank and not to the time.
    later(10 * Hour + 1, {{&p, "hub-7"}});
    EXPECT_EQ(mainInfo(p)["self_pvp_user_data"]["is_reward_ready"], 0);
    const auto before = player(p);
    EXPECT_EQ(p.request("get_pvp_reward", {}).error, "HintRewardNotAllowDraw");
    EXPECT_EQ(player(p), before);
}
