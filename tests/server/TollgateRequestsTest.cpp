// The battle road on the game server: entering tollgates, game-end reports, sweeps and the endless
// and activity runs, with the rules of the fixture (energy 5, 6, 7 for the day's three tries).
#include "tests/server/ServerFixture.hpp"

#include "GamePaths.hpp"
#include "server/BattleRequests.hpp"
#include "server/Fixture.hpp"
#include "server/RulesFromTables.hpp"

#include <cmath>
#include <map>
#include <set>

using servertest::ServerFixture;
using testsupport::LoopbackClient;
using testsupport::ServerReply;

namespace {

// The helpers share `germ`: whatever opens a battle stores its seed there and report() sends it
// back. A report therefore belongs to the battle opened last, and a test that opens runs for two
// players has to report each before opening the next.
class TollgateRequests : public ServerFixture {
protected:
    ServerReply enter(LoopbackClient& client, int tollgate) {
        return seeded(client.request("enter_tollgate", {{"tollgate_id", std::to_string(tollgate)}}));
    }
    // Takes its session as a form field through postGame. Besides endless runs it also gives an
    // activity restart its new seed.
    ServerReply endlessSeed(LoopbackClient& client) {
        return seeded(client.postGame("get_endless_germ", "session_id=" + client.session));
    }
    // Keeps the seed an answer hands out: the reports echo it.
    ServerReply seeded(ServerReply reply) {
        // A refused answer leaves the old seed in place, so a report after a refused entry still
        // names the battle opened before it.
        if (reply.ok() && reply.data->contains("germ")) germ = (*reply.data)["germ"];
        return reply;
    }

    // A game-end report as the battle sends it; `data` adds or replaces members of its data.
    ServerReply report(LoopbackClient& client, int tollgate, int success, std::vector<int> gainStar, long score,
                       nlohmann::json data = nlohmann::json::object(), const std::string& path = "game_end") {
        nlohmann::json body = {{"tollgate_id", tollgate}, {"gain_star", gainStar}, {"gain_score", score},
                               {"gain_gold", 1}, {"fever_use", 0}, {"use_props", nlohmann::json::array()},
                               {"germ", germ}};
        // A `{}` passed for the data becomes a null json, and update() throws on anything but an
        // object, so null means nothing to change.
        if (data.is_object()) body.update(data);
        // The outcomes are 0 for a win, 1 for a loss, -1 for a quit and 2 for a restart. The
        // report travels as JSON text inside the game_data field, hence the dump().
        nlohmann::json gameData = {{"success", success}, {"data", body}};
        return client.request(path, {{"ts", std::to_string(now)}, {"game_data", gameData.dump()}});
    }

    // Endless reports on runs in turn: a refused one leaves its run open for the next, a kept one
    // ends it.
    struct EndlessCase {
        std::int64_t waves;
        std::int64_t after;  // seconds since the run began
        long score;
        bool kept;
    };
    // Needs at least one case per run to be kept if a later case is to start fresh; until then all
    // cases report on the same seed and measure their time from the same start.
    void reportRuns(LoopbackClient& client, const std::vector<EndlessCase>& cases) {
        bool open = false;
        std::int64_t began = now;
        for (const EndlessCase& c : cases) {
            if (!open) {
                ASSERT_TRUE(endlessSeed(client).ok());
                began = now;
                open = true;
            }
            // Set from the start of the run and not added to the last case's time, so the `after`
            // values of one run do not add up: 0, 0, 1 means one second in all.
            now = began + c.after;
            auto reply = report(client, 10001, 0, {0, 0, 0}, c.score, {{"enddless_tollgate_count", c.waves}}, "endless_game_end");
            if (c.kept) {
                EXPECT_TRUE(reply.ok()) << c.waves << " waves, " << c.score << " after " << c.after << " s: " << reply.text;
                // A kept report has closed the run, so the next case has to ask for a new seed and
                // start its own clock.
                open = false;
            } else {
                EXPECT_EQ(reply.error, "HintBattleVerifyError") << c.waves << " waves, " << c.score << " after " << c.after << " s";
            }
        }
    }

    // Enters and reports within the same second, which the fixture's rules allow as long as a test
    // sets no fastest win. Star flags of 0 are won ones, so the default is a three-star win. The
    // entry is checked with EXPECT because ASSERT cannot be used in a function that returns a
    // value.
    ServerReply win(LoopbackClient& client, int tollgate, std::vector<int> gainStar = {0, 0, 0}, long score = 1000) {
        EXPECT_TRUE(enter(client, tollgate).ok());
        return report(client, tollgate, 0, gainStar, score);
    }

    std::int64_t germ = 0;  // of the last battle opened

    std::int64_t energy(LoopbackClient& client) { return userInfo(client, {"daily_energy"})["player"]["strength"]; }

    // base_tollgate is a list of objects with the tollgate's id as key. A record starts with
    // score, stars, star flags and bonus flags; a tollgate without a record gives null.
    nlohmann::json stageRecord(LoopbackClient& client, int tollgate) {
        nlohmann::json stage = userInfo(client, {"stage"})["stage"];
        for (const auto& entry : stage["base_tollgate"])
            if (entry.contains(std::to_string(tollgate))) return entry[std::to_string(tollgate)];
        return nullptr;
    }
};

} // namespace

TEST_F(TollgateRequests, EachTryOfTheDayCostsItsEnergyUntilNoneIsLeft) {
    auto client = player("device-1", "Alice");
    std::int64_t expected = 100;
    // From 100 the energy goes to 95, 89 and 82. The fourth try is refused for want of tries, with
    // energy left, and must not take any.
    for (int cost : {5, 6, 7}) {
        auto reply = enter(client, 1);
        ASSERT_TRUE(reply.ok()) << reply.text;
        expected -= cost;
        EXPECT_EQ((*reply.data)["player"]["strength"], expected);
    }
    EXPECT_EQ(enter(client, 1).error, "HintTollgateNoTimes");
    EXPECT_EQ(energy(client), expected);
    // A new local day brings the tries back (the idle session logs in again).
    now += 24 * 3600;
    client = player("device-1");
    EXPECT_TRUE(enter(client, 1).ok());
}

TEST_F(TollgateRequests, EnteringHandsOutTheBoxesSeedStarsAndThief) {
    auto client = player("device-1", "Alice");
    auto reply = enter(client, 1);
    ASSERT_TRUE(reply.ok()) << reply.text;
    const auto& data = *reply.data;
    EXPECT_GT(data["germ"].get<std::int64_t>(), 0);
    // Two boxes were drawn, and star_list names the star of each in order. The thief in "bt" is
    // the one a report may later name as "bear".
    EXPECT_EQ(data["cnt"], 2);
    EXPECT_EQ(data["star_list"], nlohmann::json::array({3, 1}));
    EXPECT_EQ(data["bt"], "ExM10101");
}

TEST_F(TollgateRequests, LockedOrUnknownTollgatesAreRefused) {
    auto client = player("device-1", "Alice");
    // Two refusals are told apart: 2, 2001 and 20001 exist but are locked, while 55 and 0 name no
    // tollgate. The endless 10001 exists too, but is not entered by this request, so it counts as
    // wrong data.
    EXPECT_EQ(enter(client, 2).error, "HintTollgateUnlock");
    EXPECT_EQ(enter(client, 2001).error, "HintTollgateUnlock");
    EXPECT_EQ(enter(client, 20001).error, "HintTollgateUnlock");
    EXPECT_EQ(enter(client, 55).error, "HintTollgateDataError");
    EXPECT_EQ(enter(client, 0).error, "HintTollgateDataError");
    EXPECT_EQ(enter(client, 10001).error, "HintTollgateDataError");
    EXPECT_EQ(energy(client), 100);
}

TEST_F(TollgateRequests, TooLittleEnergyIsRefused) {
    // The server is stopped while the rules change and started again with the new ones; the other
    // tests that alter rules keep this order.
    stopServer();
    // At 60 a try the first entry leaves 40 of 100, so the second fails on energy although tries
    // are left.
    for (auto& row : rules.energy) row.energy = 60;
    startServer();
    auto client = player("device-1", "Alice");
    ASSERT_TRUE(enter(client, 1).ok());
    EXPECT_EQ(enter(client, 1).error, "HintInsufficientEnergy");
    EXPECT_EQ(energy(client), 40);
    // Energy comes back one point per 900 seconds in the day.
    now += 20 * 900;
    // Twenty periods of 900 seconds bring 40 up to 60, exactly the price, so the entry that
    // follows also shows that the last point may be spent.
    EXPECT_EQ(energy(client), 60);
    EXPECT_TRUE(enter(client, 1).ok());
}

TEST_F(TollgateRequests, AWinKeepsStarsPaysTheRewardsAndOpensTheNextTollgate) {
    auto client = player("device-1", "Alice");
    ASSERT_TRUE(enter(client, 1).ok());
    // The third star is missed, which gives two stars: a flag of 1 means not won.
    auto reply = report(client, 1, 0, {0, 0, 1}, 1234);
    ASSERT_TRUE(reply.ok()) << reply.text;
    const auto& data = *reply.data;
    const auto& record = data["update_tollgate"][0];
    EXPECT_EQ(record["id"], 1);
    EXPECT_EQ(record["max_star"], 2);
    EXPECT_EQ(record["star_seq"], nlohmann::json::array({0, 0, 1}));
    EXPECT_EQ(record["max_score"], 1234);
    EXPECT_EQ(record["remain_times"], 2);
    EXPECT_EQ(data["update_ac_tollgate"], data["update_tollgate"]);
    EXPECT_EQ(data["player"]["gold"], rules.newAccount.gold + 300);
    EXPECT_EQ(data["player"]["exp"], 30);
    // Each drop came out of a box the result panel opens (effect 1); neither is gold nor diamonds.
    EXPECT_EQ(data["drop_list"], nlohmann::json::parse(R"([{"drop_id":"T0101_pi","count":1,"type":0,"effect":1},
                                                           {"drop_id":"1B1S1T1","count":1,"type":0,"effect":1}])"));
    EXPECT_EQ(data["update_backpack"]["tower_piece"], nlohmann::json::parse(R"([{"T0101_pi":1}])"));
    EXPECT_EQ(data["update_backpack"]["equipment"]["add"][0].begin().value()[0], "1B1S1T1");
    ASSERT_EQ(data["tollgate_rank"].size(), 1u);
    EXPECT_EQ(data["tollgate_rank"][0]["dis_name"], "Alice");
    EXPECT_EQ(data["tollgate_rank"][0]["score"], 1234);

    // The stored record has to agree with the answer above: score 1234, two stars, their flags, no
    // bonus won (three flags of 1) and two tries left.
    EXPECT_EQ(stageRecord(client, 1), nlohmann::json::parse("[1234, 2, [0,0,1], [1,1,1], 2, 3]"));
    auto backpack = userInfo(client, {"backpack"})["backpack"];
    EXPECT_EQ(backpack["tower_piece"], nlohmann::json::parse(R"([{"T0101_pi":1}])"));
    EXPECT_EQ(backpack["equipment"].size(), 1u);
    // Tollgate 2 is locked for a new account, so this entry shows that the win opened it.
    EXPECT_TRUE(enter(client, 2).ok());
}

TEST_F(TollgateRequests, StarsAndScoreAreTheBestOfAllRuns) {
    auto client = player("device-1", "Alice");
    ASSERT_TRUE(win(client, 1, {0, 0, 1}, 1234).ok());
    // The second run wins just the star the first one missed. The flags are merged star by star
    // and become all won, but max_star is the best single run and stays at 2. Merging must not
    // turn two partial wins into a three-star record.
    auto second = win(client, 1, {1, 1, 0}, 100);
    ASSERT_TRUE(second.ok()) << second.text;
    const auto& record = (*second.data)["update_tollgate"][0];
    EXPECT_EQ(record["max_star"], 2);
    EXPECT_EQ(record["star_seq"], nlohmann::json::array({0, 0, 0}));
    EXPECT_EQ(record["max_score"], 1234);
}

// The boxes of a battle are drawn from its seed when it is entered; a win is paid exactly those,
// and the entry answer named their stars.
TEST_F(TollgateRequests, AWinPaysExactlyTheBoxesTheEntryAnnounced) {
    stopServer();
    // Chances are out of 10000: each of the first two boxes comes in half the battles and the
    // third in none, so a battle has 0, 1 or 2 boxes.
    rules.tollgates[1].probability = {5000, 5000, 0};
    startServer();
    auto client = player("device-1", "Alice");
    std::set<std::size_t> counts;
    for (int battle = 0; battle < 12; ++battle) {
        // Twelve battles at three tries a day take four days; the login after each jump replaces
        // the session that sat idle.
        if (battle > 0 && battle % 3 == 0) {
            now += 24 * 3600;  // three tries a day
            client = player("device-1");
        }
        auto entry = enter(client, 1);
        ASSERT_TRUE(entry.ok()) << entry.text;
        const auto announced = (*entry.data)["star_list"];
        EXPECT_EQ((*entry.data)["cnt"], announced.size());
        auto won = report(client, 1, 0, {1, 1, 1}, 100);
        ASSERT_TRUE(won.ok()) << won.text;
        nlohmann::json stars = nlohmann::json::array();
        // The answer names drops by id, so each is turned into its star through the rules. The
        // order is compared too, which means the boxes have to be paid in the order they were
        // announced.
        for (const auto& drop : (*won.data)["drop_list"]) stars.push_back(rules.drops[drop["drop_id"]].star);
        EXPECT_EQ(stars, announced) << "battle " << battle;
        counts.insert(announced.size());
    }
    // If every seed drew the same number of boxes, the comparison above would prove little, so at
    // least two different counts have to occur.
    EXPECT_GT(counts.size(), 1u) << "the seeds drew different boxes";
}

TEST_F(TollgateRequests, ABonusPaysItsRewardOnlyTheFirstTimeItIsWon) {
    stopServer();
    rules.tollgates[1].bonuses = {"Bonus2", "Bonus5", "Bonus4"};
    // The second number picks what is paid: 2 pays 10 diamonds, 1 pays 1000 gold and 4 pays one
    // DJ016. The three differ in kind so that each shows in its own balance.
    rules.bonuses["Bonus2"] = {"Bonus2", 2, 10, ""};
    rules.bonuses["Bonus5"] = {"Bonus5", 1, 1000, ""};
    rules.bonuses["Bonus4"] = {"Bonus4", 4, 1, "DJ016"};
    startServer();
    auto client = player("device-1", "Alice");
    struct Case {
        // Like the star flags, 0 means won. The first case wins bonuses one and three, so 10
        // diamonds and one tool are paid.
        std::vector<int> addition;
        std::int64_t gold, gem, tools;  // what the win adds beyond the tollgate's own 300 gold
        std::vector<int> stored;
    } cases[] = {
        {{0, 1, 0}, 0, 10, 1, {0, 1, 0}},
        {{0, 0, 0}, 1000, 0, 0, {0, 0, 0}},  // only the second is new
        {{1, 1, 1}, 0, 0, 0, {0, 0, 0}},     // a flag once won stays won
        {{0, 0, 0}, 0, 0, 0, {0, 0, 0}},
    };
    // Running totals: each case adds its own win, so a bonus paid twice would also upset all later
    // cases.
    std::int64_t gold = rules.newAccount.gold, gem = rules.newAccount.gem;
    for (const Case& c : cases) {
        now += 24 * 3600;  // tries again
        client = player("device-1");
        ASSERT_TRUE(enter(client, 1).ok());
        auto won = report(client, 1, 0, {0, 0, 0}, 100, {{"addition", c.addition}});
        ASSERT_TRUE(won.ok()) << won.text;
        const auto& data = *won.data;
        gold += 300 + c.gold;
        gem += c.gem;
        EXPECT_EQ(data["player"]["gold"], gold) << c.addition[1];
        EXPECT_EQ(data["player"]["gem"], gem);
        // The backpack's tools may appear in the answer exactly when a tool was paid; the other
        // drops of the win may still bring an update_backpack.
        EXPECT_EQ(data.contains("update_backpack") && data["update_backpack"].contains("property"), c.tools > 0);
        EXPECT_EQ(stageRecord(client, 1)[3], nlohmann::json(c.stored));
    }
    // After four wins with the third bonus reported won in three of them, there is one DJ016.
    EXPECT_EQ(userInfo(client, {"backpack"})["backpack"]["property"], nlohmann::json::parse(R"([{"DJ016":1}])"));
}

TEST_F(TollgateRequests, ReportsTheServerCanDisproveAreRefusedAndChangeNothing) {
    auto client = player("device-1", "Alice");
    EXPECT_EQ(report(client, 1, 0, {0, 0, 0}, 100).error, "HintBattleVerifyError");  // never entered
    ASSERT_TRUE(enter(client, 1).ok());
    std::int64_t energyAfterEnter = energy(client);
    struct Case {
        const char* what;
        int tollgate;
        int success;
        std::vector<int> gainStar;
        long score;
        nlohmann::json data;
        std::string path;
    } cases[] = {
        {"another tollgate", 2, 0, {0, 0, 0}, 100, {}, "game_end"},
        {"a star flag of 2", 1, 0, {0, 0, 2}, 100, {}, "game_end"},
        {"two star flags", 1, 0, {0, 0}, 100, {}, "game_end"},
        {"a score beyond the tollgate", 1, 0, {0, 0, 0}, 50001, {}, "game_end"},
        {"a negative score", 1, 0, {0, 0, 0}, -1, {}, "game_end"},
        {"an unknown outcome", 1, 5, {0, 0, 0}, 100, {}, "game_end"},
        {"a thief this battle never had", 1, 0, {0, 0, 0}, 100, {{"bear", "ExM10102"}}, "game_end"},
        {"a score that is text", 1, 0, {0, 0, 0}, 100, {{"gain_score", "100"}}, "game_end"},
        {"a null seed", 1, 0, {0, 0, 0}, 100, {{"germ", nullptr}}, "game_end"},
        {"another seed", 1, 0, {0, 0, 0}, 100, {{"germ", -1}}, "game_end"},
        {"the seed as text", 1, 0, {0, 0, 0}, 100, {{"germ", "seed"}}, "game_end"},
        {"the endless report path", 1, 0, {0, 0, 0}, 100, {}, "endless_game_end"},
        {"the activity report path", 1, 0, {0, 0, 0}, 100, {}, "activity_game_end"},
    };
    // Except where a case replaces it, the report carries the true seed of the open battle, so the
    // changed field is what gets it refused. The last two cases are good reports sent to the
    // request of another kind of run.
    for (const Case& c : cases) {
        auto reply = report(client, c.tollgate, c.success, c.gainStar, c.score, c.data, c.path);
        EXPECT_EQ(reply.error, "HintBattleVerifyError") << c.what;
    }
    auto notJson = client.request("game_end", {{"ts", "1"}, {"game_data", "{not json"}});
    EXPECT_EQ(notJson.error, "HintBattleVerifyError");
    // A refused report must leave no trace: no score, no star and no energy taken or returned.
    auto record = stageRecord(client, 1);
    EXPECT_EQ(record[0], 0);  // score
    EXPECT_EQ(record[1], 0);  // stars
    EXPECT_EQ(energy(client), energyAfterEnter);
    // The battle is still open for its true report, which may name the thief it was given.
    auto honest = report(client, 1, 0, {0, 1, 1}, 50000, {{"bear", "ExM10101"}, {"ckp", 30}});
    EXPECT_TRUE(honest.ok()) << honest.text;
}

TEST_F(TollgateRequests, LossesQuitsAndRestartsPayNothingAndCloseTheBattle) {
    auto client = player("device-1", "Alice");
    // Each outcome takes one of the day's three tries, so a fourth outcome would need a new day.
    for (int success : {-1, 1, 2}) {
        ASSERT_TRUE(enter(client, 1).ok());
        auto reply = report(client, 1, success, {1, 1, 1}, 0);
        ASSERT_TRUE(reply.ok()) << reply.text;
        EXPECT_EQ((*reply.data)["player"]["gold"], rules.newAccount.gold);
        EXPECT_EQ((*reply.data)["update_tollgate"][0]["max_star"], 0);
        EXPECT_TRUE((*reply.data)["drop_list"].empty());
        // The same seed is reported again, now as a win. The first report closed the battle, so a
        // quit or a loss cannot be turned into a win afterwards.
        EXPECT_EQ(report(client, 1, 0, {0, 0, 0}, 10).error, "HintBattleVerifyError");
    }
    EXPECT_EQ(enter(client, 2).error, "HintTollgateUnlock");
}

TEST_F(TollgateRequests, AHeroOfATypeAlreadyOwnedTurnsIntoPieces) {
    auto client = player("device-1", "Alice");
    // The first tollgate has to be won before the second, whose drop is the hero T0601, can be
    // entered.
    ASSERT_TRUE(win(client, 1).ok());
    auto first = win(client, 2);
    ASSERT_TRUE(first.ok()) << first.text;
    ASSERT_EQ((*first.data)["update_tower"].size(), 1u);
    EXPECT_EQ((*first.data)["update_tower"][0]["no"], "T0601");
    EXPECT_EQ((*first.data)["update_tower"][0]["equipment"].size(), 3u);
    EXPECT_EQ((*first.data)["update_tower_team"].size(), 5u);
    auto second = win(client, 2);
    ASSERT_TRUE(second.ok());
    // The second T0601 must not become another hero: update_tower is missing and the answer
    // carries 20 of its pieces instead.
    EXPECT_FALSE((*second.data).contains("update_tower"));
    EXPECT_EQ((*second.data)["update_backpack"]["tower_piece"], nlohmann::json::parse(R"([{"T0601_pi":20}])"));
    EXPECT_EQ(userInfo(client, {"stage"})["stage"]["base_tollgate"].size(), 2u);
}

TEST_F(TollgateRequests, SweepingNeedsThreeStarsSweepTicketsAndEnergy) {
    stopServer();
    rules.tollgates[1].normalDrop[2] = "DJ012";
    // 10000 makes the third box certain, so each win and each sweep brings one DJ012, the sweep
    // ticket.
    rules.tollgates[1].probability[2] = 10000;
    rules.drops["DJ012"] = {"DJ012", 0, 2};
    startServer();
    auto client = player("device-1", "Alice");
    auto sweep = [&](int count) {
        return client.request("tollgate_sweep", {{"tid", "1"}, {"count", std::to_string(count)}});
    };
    ASSERT_TRUE(win(client, 1, {0, 0, 1}).ok());  // two stars, one ticket
    EXPECT_EQ(sweep(1).error, "HintNothreeStar");
    ASSERT_TRUE(win(client, 1, {0, 0, 0}).ok());  // three stars, two tickets, one try left
    // There are tickets for two sweeps here but one try left, so the tries are what refuses it.
    EXPECT_EQ(sweep(2).error, "HintTollgateNoTimes");
    now += 24 * 3600;  // three tries again; sweeping all three costs 4 + 5 + 6
    client = player("device-1");
    std::int64_t before = energy(client);
    // Now there are three tries but two tickets, so the tools are what refuses it. No ticket or
    // try may be spent, or the sweep of two below would fail.
    EXPECT_EQ(sweep(3).error, "HintInsufficientTool");
    auto reply = sweep(2);
    ASSERT_TRUE(reply.ok()) << reply.text;
    const auto& data = *reply.data;
    ASSERT_EQ(data["drop_list"].size(), 2u);
    // There is one list per sweep. "DJ014*3" with a count of 1 stands for three pieces, so two
    // sweeps put six DJ014 into the backpack.
    EXPECT_EQ(data["drop_list"][0], nlohmann::json::parse(
        R"([{"drop_id":"T0101_pi","count":1},{"drop_id":"1B1S1T1","count":1},{"drop_id":"DJ012","count":1},{"drop_id":"DJ014*3","count":1}])"));
    EXPECT_EQ(data["player"]["strength"], before - 4 - 5);
    EXPECT_EQ(data["update_tollgate"][0]["remain_times"], 1);
    // The two tickets spent are replaced by the two the sweeps dropped, so DJ012 is back at 2.
    EXPECT_EQ(data["update_backpack"]["property"], nlohmann::json::parse(R"([{"DJ012":2},{"DJ014":6}])"));
    // Two wins and two sweeps at 300 gold each; a sweep pays as much gold as a win.
    EXPECT_EQ(data["player"]["gold"], rules.newAccount.gold + 4 * 300);
}

TEST_F(TollgateRequests, TheEndlessRunKeepsItsBestScore) {
    stopServer();
    rules.tollgates[10001].maxDrop = 2;
    startServer();
    auto client = player("device-1", "Alice");
    auto endless = [&](long score) {
        auto start = endlessSeed(client);
        EXPECT_TRUE(start.ok()) << start.text;
        EXPECT_EQ((*start.data)["count"], 2) << "the endless row's boxes";
        // Gives the run a minute, more than the seven waves it reports need.
        now += 60;
        return report(client, 10001, 0, {0, 0, 0}, score, {{"enddless_tollgate_count", 7}}, "endless_game_end");
    };
    auto first = endless(500);
    ASSERT_TRUE(first.ok()) << first.text;
    EXPECT_EQ((*first.data)["endless_tollgate"]["max_score"], 500);
    auto second = endless(200);
    EXPECT_EQ((*second.data)["endless_tollgate"]["max_score"], 500);
    EXPECT_EQ(userInfo(client, {"stage"})["stage"]["endless_tollgate"]["max_score"], 500);
    // Two endless runs have been played and the energy is still full, so they cost none.
    EXPECT_EQ(energy(client), 100);
}

TEST_F(TollgateRequests, AnEndlessRunFartherThanItsTimeAllowsIsRefused) {
    auto client = player("device-1", "Alice");
    // Seven waves need (1 + 2 * 1.5) / 2 = 2 s. The clock counts whole seconds, so a report at 1 s
    // may really have come at 2 and is kept, while one at 0 s is refused. For 100000 waves it is
    // (1 + 33,333 * 1.5) / 2 = 25,000.25 s, which a report at 25000 may have reached.
    reportRuns(client, {
                           {100000, 0, 100, false},
                           {7, 0, 100, false},
                           {7, 1, 100, true},  // the first second and two boss warnings of 1.5 s, at twice the speed
                           {100000, 3600, 100, false},
                           {100000, 25000, 100, true},  // 33,333 warnings
                           {1, 0, 100, true},
                       });
}

TEST_F(TollgateRequests, TheEndlessRankRewardsNameTheAskersOwnRankAmongBestScores) {
    auto alice = player("device-1", "Alice");
    auto bob = player("device-2", "Bob");
    auto carol = player("device-3", "Carol");
    auto endless = [&](LoopbackClient& client, long score) {
        ASSERT_TRUE(endlessSeed(client).ok());
        ASSERT_TRUE(report(client, 10001, 0, {0, 0, 0}, score, {{"enddless_tollgate_count", 3}}, "endless_game_end").ok());
    };
    endless(alice, 500);
    endless(bob, 800);
    auto ask = [](LoopbackClient& client, const std::string& uin) {
        return client.request("get_endless_rank_reward_config", {{"UIN", uin}});
    };
    struct Case {
        LoopbackClient* who;
        // Carol has no endless score yet, and a rank of 0 says so.
        std::int64_t rank;
    } cases[] = {{&bob, 1}, {&alice, 2}, {&carol, 0}};
    for (const Case& c : cases) {
        auto reply = ask(*c.who, c.who->uin);
        ASSERT_TRUE(reply.ok()) << reply.text;
        EXPECT_EQ((*reply.data)["rank"], c.rank) << c.who->uin;
        const auto& config = (*reply.data)["config"];
        ASSERT_GE(config.size(), 4u);
        for (const auto& row : config) EXPECT_EQ(row.size(), 14u) << row.dump();
    }
    endless(carol, 800);  // a tie goes to the earlier account
    // Bob had 800 first and keeps rank 1, so Carol comes second and Alice drops behind both.
    EXPECT_EQ((*ask(carol, carol.uin).data)["rank"], 2);
    EXPECT_EQ(ask(alice, bob.uin).error, "HintInvalidRequest") << "only the own rank";
    // A uin that is not a plain number is refused as bad data, which is another error than a
    // well-formed uin of someone else.
    EXPECT_EQ(ask(alice, "").error, "HintRequestDataError");
    EXPECT_EQ(ask(alice, "1 OR 1=1").error, "HintRequestDataError");
}

TEST_F(TollgateRequests, AnActivityTollgateOpensOnlyOnItsDaysAndTheListSaysWhenToAskAgain) {
    stopServer();
    // The copy is made before 20001 gets its days, so 20002 keeps the row without a schedule.
    rules.tollgates[20002] = rules.tollgates[20001];
    rules.tollgates[20002].id = 20002;
    // One bit per weekday, with Tuesday at bit 2 and therefore Monday at bit 1, which is not set.
    rules.tollgates[20001].openDays = (1 << 2) | (1 << 4) | (1 << 6);  // Tuesday, Thursday, Saturday
    startServer();
    now = 1699833600 + 5 * 3600;  // a Monday, 05:00 local (UTC)
    auto client = player("device-1", "Alice");
    ASSERT_TRUE(win(client, 1).ok());
    // Asks the server anew on each call, so the checks see the present clock and tries. A tollgate
    // that is not listed gives null, and the comparisons then fail.
    auto listed = [&](int id) {
        auto reply = client.request("get_activity_tollgate", {});
        EXPECT_TRUE(reply.ok()) << reply.text;
        for (const auto& row : (*reply.data)["activity_tollgate"])
            if (row["id"] == id) return row;
        return nlohmann::json();
    };
    EXPECT_EQ(listed(20001)["is_open"], 0);
    // From 05:00 to midnight are 19 hours, and Tuesday is an open day. The count runs in seconds.
    EXPECT_EQ(listed(20001)["count_down"], 19 * 3600);
    EXPECT_EQ(listed(20002)["is_open"], 1) << "without a schedule of its own a stage opens daily";
    const auto tries = listed(20001)["remain_times"];
    EXPECT_EQ(enter(client, 20001).error, "HintTollgateNotOpen");
    EXPECT_EQ(listed(20001)["remain_times"], tries) << "a refused entry spends no try";
    now += 19 * 3600;  // Tuesday midnight
    // The 19 hours also end the idle session, so the client logs in before it asks again.
    client = player("device-1");
    EXPECT_EQ(listed(20001)["is_open"], 1);
    EXPECT_TRUE(enter(client, 20001).ok());
    EXPECT_EQ(listed(20001)["remain_times"], tries.get<int>() - 1);
}

TEST_F(TollgateRequests, AnActivityTollgateOpensAfterItsCampaignTollgateAndRestartsInPlace) {
    auto client = player("device-1", "Alice");
    ASSERT_TRUE(win(client, 1).ok());
    ASSERT_TRUE(enter(client, 20001).ok());
    // An activity restart reports the abandoned run, then asks its new seed without entering again.
    ASSERT_TRUE(report(client, 20001, 2, {1, 1, 1}, 0, {}, "activity_game_end").ok());
    // The restart closed the first run, so its seed is spent; this one opens the next run under
    // the same entry.
    auto restart = endlessSeed(client);
    ASSERT_TRUE(restart.ok()) << restart.text;
    auto won = report(client, 20001, 0, {0, 0, 0}, 800, {}, "activity_game_end");
    ASSERT_TRUE(won.ok()) << won.text;
    const auto& record = (*won.data)["update_ac_tollgate"][0];
    EXPECT_EQ(record["max_star"], 3);
    // The tollgate has one try a day here. The entry took it and the restart took no second one,
    // since the win was still accepted; a new entry is refused below.
    EXPECT_EQ(record["remain_times"], 0);
    EXPECT_EQ(record["is_open"], 1);
    EXPECT_EQ(enter(client, 20001).error, "HintTollgateNoTimes");
    auto stage = userInfo(client, {"stage"})["stage"];
    ASSERT_EQ(stage["activity_tollgate"].size(), 1u);
    EXPECT_EQ(stage["activity_tollgate"][0]["20001"][0], 800);
}

TEST_F(TollgateRequests, ReportNumbersAreCheckedAtAndPastEveryEdgeInTheirOwnType) {
    auto client = player("device-1", "Alice");
    ASSERT_TRUE(enter(client, 1).ok());
    std::int64_t energyAfterEnter = energy(client);
    // A win report written as text, so numbers beyond every C++ type can be sent; one member changed.
    auto send = [&](const std::string& member, const std::string& number) {
        std::map<std::string, std::string> values = {{"success", "0"}, {"tollgate_id", "1"}, {"star", "0"},
                                                     {"gain_score", "100"}, {"enddless_tollgate_count", "0"}};
        // The number goes into the text as written, with no C++ type in between that could round
        // or cut it.
        values[member] = number;
        std::string text = "{\"success\":" + values["success"] + ",\"data\":{\"tollgate_id\":" + values["tollgate_id"] +
                           ",\"gain_star\":[0," + values["star"] + ",0],\"gain_score\":" + values["gain_score"] +
                           ",\"enddless_tollgate_count\":" + values["enddless_tollgate_count"] +
                           ",\"germ\":" + std::to_string(germ) + "}}";
        return client.request("game_end", {{"ts", std::to_string(now)}, {"game_data", text}});
    };
    // Most numbers would pass if read in a narrower or signed type. 4294967297 is 1 when cut to 32
    // bits, a valid star flag and the tollgate entered; 18446744073709551617 is 1 when cut to 64
    // bits. 9223372036854775808 is one past the signed 64-bit range. 0.0 equals a win's 0 in value
    // but is not an integer.
    struct Case {
        const char* member;
        const char* number;
    } refused[] = {
        {"success", "3"},
        {"success", "-2"},
        {"success", "18446744073709551615"},  // -1 when read as a signed number
        {"success", "18446744073709551616"},
        {"success", "9223372036854775807"},
        {"success", "-9223372036854775808"},
        {"success", "4294967296"},            // 0 when cut to 32 bits
        {"success", "0.0"},
        {"star", "2"},
        {"star", "-1"},
        {"star", "18446744073709551615"},
        {"star", "4294967297"},
        {"tollgate_id", "4294967297"},
        {"tollgate_id", "18446744073709551617"},
        {"gain_score", "50001"},
        {"gain_score", "-1"},
        {"gain_score", "9223372036854775808"},
        {"gain_score", "18446744073709551615"},
        {"enddless_tollgate_count", "100001"},
        {"enddless_tollgate_count", "18446744073709551615"},
    };
    // One battle stays open for all of these, so a single wrongly accepted report would close it
    // and make the report at the edge fail.
    for (const Case& c : refused) EXPECT_EQ(send(c.member, c.number).error, "HintBattleVerifyError") << c.member << " " << c.number;
    EXPECT_EQ(energy(client), energyAfterEnter);
    EXPECT_EQ(stageRecord(client, 1)[1], 0);
    // The edges themselves are good.
    auto atEdges = send("gain_score", "50000");
    ASSERT_TRUE(atEdges.ok()) << atEdges.text;
    EXPECT_EQ((*atEdges.data)["update_tollgate"][0]["max_score"], 50000);
    // With the entry above this uses up the day's three tries.
    for (const char* success : {"-1", "2"}) {
        ASSERT_TRUE(enter(client, 1).ok());
        EXPECT_TRUE(send("success", success).ok()) << success;
    }
}

TEST_F(TollgateRequests, AWinSoonerThanTheWavesCanComeIsRefusedAndALossIsNot) {
    stopServer();
    // The half second tests the rounding. A report at 89 s may have come at 90 at the latest,
    // which is short of 90.5; one at 90 s may have come at 91 and gets the benefit of the doubt.
    rules.tollgates[1].fastestWinSeconds = 90.5;
    startServer();
    auto client = player("device-1", "Alice");
    ASSERT_TRUE(enter(client, 1).ok());
    struct Case {
        std::int64_t after;  // seconds since the entry
        bool paid;
    } cases[] = {{0, false}, {5, false}, {89, false}, {90, true}};
    // All cases count from this moment, as refused reports neither close the battle nor restart
    // its clock.
    std::int64_t entered = now;
    for (const Case& c : cases) {
        now = entered + c.after;
        auto reply = report(client, 1, 0, {0, 0, 0}, 1000);
        if (!c.paid) {
            EXPECT_EQ(reply.error, "HintBattleVerifyError") << c.after;
            continue;
        }
        ASSERT_TRUE(reply.ok()) << reply.text;
        // The refused reports paid nothing and left the battle open for this one.
        EXPECT_EQ((*reply.data)["player"]["gold"], rules.newAccount.gold + 300);
    }
    // A loss or a quit ends the battle at any time.
    for (int success : {1, -1}) {
        // These report in the same second as the entry, so the minimum time must apply to wins
        // alone.
        ASSERT_TRUE(enter(client, 1).ok());
        EXPECT_TRUE(report(client, 1, success, {1, 1, 1}, 0).ok()) << success;
    }
}

TEST_F(TollgateRequests, EscortAndCastleWinsSoonerThanTheirOwnRulesAllowAreRefused) {
    // The installed rules and maps, for a player past tollgates 1 to 29: the escort tollgate 1, the
    // one-path castles 9, 10 and 11 and the three-path castle 30.
    stopServer();
    std::string message;
    auto installed = localserver::loadGameRules({}, message);
    ASSERT_TRUE(installed) << message;
    // The rules are moved in before the account is loaded, because loadFixture() reads the account
    // against them.
    rules = std::move(*installed);
    auto account = localserver::loadFixture(std::string(GAME_SOURCE_ROOT) + "/tests/fixtures/screens/castle.json", rules, message);
    ASSERT_TRUE(account) << message;
    fixture = std::make_shared<const localserver::AccountFixture>(std::move(*account));
    startServer();
    auto client = player("device-1", "Alice");
    // The castle's fastest win depends on the player's towers in the store, so the number of the
    // logged-in account is needed.
    const std::int64_t uin = std::stoll(client.uin);
    for (int id : {1, 9, 10, 11, 30}) {
        const auto* rule = rules.tollgate(id);
        // A castle falls no sooner than this team's towers can bring its fortresses down.
        const double fastest =
            std::max(rule->fastestWinSeconds, localserver::fastestCastleWin(*store(), rules, *rule, uin));
        if (id != 1) {
            EXPECT_GT(rule->fortressHp, 0) << id;
            EXPECT_GT(fastest, rule->fastestWinSeconds) << id << ": the fortresses take longer than their openings";
        }
        // An instant win, up to 2 s after the entry, is refused.
        ASSERT_GT(fastest, 3.0) << id;
        ASSERT_TRUE(enter(client, id).ok()) << id;
        // The clock counts whole seconds, so a report `after` seconds on may have come after + 1.
        const auto last = static_cast<std::int64_t>(std::ceil(fastest)) - 1;
        const std::int64_t entered = now;
        // The order matters: the three early reports leave the battle open, and the last one is
        // paid and ends it before the next tollgate is entered.
        for (std::int64_t after : {std::int64_t{0}, std::int64_t{2}, last - 1, last}) {
            now = entered + std::max<std::int64_t>(after, 0);
            auto reply = report(client, id, 0, {0, 0, 0}, 1000);
            if (after < last)
                EXPECT_EQ(reply.error, "HintBattleVerifyError") << id << " after " << after << " s";
            else
                EXPECT_TRUE(reply.ok()) << id << " after " << after << " s: " << reply.text;
        }
    }
}

TEST_F(TollgateRequests, AnEndlessScoreAboveWhatItsSpawnsCouldKillIsRefused) {
    stopServer();
    std::string message;
    auto installed = localserver::loadGameRules({}, message);
    ASSERT_TRUE(installed) << message;
    rules = std::move(*installed);
    startServer();
    auto client = player("device-1", "Alice");
    // Sent at once no monster has come yet; five minutes of double speed make room for a real run,
    // never for the old limit of every tollgate without wave rows.
    EXPECT_EQ(rules.endlessScoreLimit(0, 1), 0);
    // The run is reported at 300 s, but with whole seconds it may have lasted 301, so the limit is
    // taken for 301.
    const std::int64_t run = rules.endlessScoreLimit(20, 301);
    EXPECT_GT(run, 18400) << "the best computer player's score";
    EXPECT_LT(run, rules.fallbackScoreLimit);
    // The first run shows that at 0 s even one point is too much and 0 is accepted. The second
    // puts the limit between run and run + 1. The third starts fresh, so its 5,000,000 is refused
    // for the score and not for a closed run.
    reportRuns(client, {
                           {0, 0, 5'000'000, false},
                           {0, 0, 1, false},
                           {0, 0, 0, true},
                           {20, 300, static_cast<long>(run + 1), false},
                           {20, 300, static_cast<long>(run), true},
                           {20, 300, 5'000'000, false},
                       });
}
