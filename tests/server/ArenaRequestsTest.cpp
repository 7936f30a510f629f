// The arena's start and report: a challenge against a listed opponent spends one of the day's, the
// report is checked against the server's own fight of the same battle from the seed it gave, and a
// second or forged report is refused with its key, granting nothing.
#include "PVP/PVPHeadless.hpp"
#include "server/ArenaRequests.hpp"
#include "tests/server/ArenaServerFixture.hpp"
#include "TestPaths.hpp"
#include "tests/support/ScratchFolder.hpp"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

using namespace servertest;
using testsupport::LoopbackClient;

namespace {

class ArenaRequestsTest : public ArenaServerFixture {
protected:
    // What the store says: an account's rank and the opponents it may challenge.
    std::int64_t rankOf(std::int64_t uin)
    {
        return localserver::arenaRank(*store(), uin);
    }
    std::vector<std::int64_t> opponentsOf(std::int64_t uin)
    {
        return localserver::arenaOpponents(*store(), uin);
    }

    testsupport::ServerReply challenge(LoopbackClient& p, std::int64_t eid, std::int64_t erk, std::int64_t srk,
                                       int gs = 0)
    {
        return p.request("start_battle", {{"gs", std::to_string(gs)}, {"eid", std::to_string(eid)},
                                          {"erk", std::to_string(erk)}, {"srk", std::to_string(srk)}});
    }
    // A player, the first opponent it may challenge and both ranks as they stand.
    struct Standing {
        std::int64_t uin = 0, eid = 0, own = 0, theirs = 0;
    };
    Standing standingOf(LoopbackClient& p)
    {
        Standing s;
        s.uin = std::stoll(p.uin);
        const auto listed = opponentsOf(s.uin);
        EXPECT_FALSE(listed.empty());
        if (listed.empty())
            return s;
        s.eid = listed.front();
        s.own = rankOf(s.uin);
        s.theirs = rankOf(s.eid);
        return s;
    }
    // A challenge of the first listed opponent at the current ranks.
    testsupport::ServerReply challengeFirst(LoopbackClient& p, int gs = 0)
    {
        const auto s = standingOf(p);
        return challenge(p, s.eid, s.theirs, s.own, gs);
    }
    // Whether the open battle the server keeps for the account is the guided one.
    std::optional<bool> storedFirst(std::int64_t uin)
    {
        auto db = store();
        auto st = db->prepare("SELECT first FROM arena_battle WHERE uin = ?1 AND open = 1");
        st.bind(1, uin);
        if (!st.step())
            return std::nullopt;
        return st.getInt(0) != 0;
    }
    testsupport::ServerReply report(LoopbackClient& p, int win)
    {
        return p.request("pvp_result", {{"gs", "0"}, {"result", "{\"win\":" + std::to_string(win) + "}"}});
    }
    // The client's own fight of a start answer.
    static int clientWin(const nlohmann::json& answer, bool first = false)
    {
        const auto out = PVPHeadless::run({{"self", answer["self"]}, {"enemy", answer["enemy"]},
                                           {"seed", answer["seed"]}, {"first", first}});
        EXPECT_FALSE(out.contains("error")) << out.dump();
        return out.value("win", -1);
    }
};

}  // namespace

TEST_F(ArenaRequestsTest, AChallengeIsFoughtOnceAndTheServersOwnFightDecidesIt)
{
    auto p = player("arena-1", "ArenaAce");
    const auto [uin, eid, own, theirs] = standingOf(p);
    ASSERT_NE(eid, 0);
    auto start = challenge(p, eid, theirs, own);
    ASSERT_TRUE(start.ok()) << start.text;
    const auto& answer = *start.data;
    EXPECT_EQ(answer["self"]["formation"].size(), 5u);
    EXPECT_EQ(answer["enemy"]["formation"].size(), 5u);
    EXPECT_EQ(answer["self"]["rank"], own);
    ASSERT_TRUE(answer["seed"].is_number_integer());
    const int win = clientWin(answer);
    ASSERT_TRUE(win == 0 || win == 1);

    const std::int64_t gold = userInfo(p, {"player"})["player"]["gold"];
    auto done = report(p, win);
    ASSERT_TRUE(done.ok()) << done.text;
    EXPECT_EQ((*done.data)["gain_score"], win ? localserver::ArenaWinMerit : localserver::ArenaLossMerit);
    EXPECT_EQ((*done.data)["gain_money"], win ? localserver::ArenaWinGold : localserver::ArenaLossGold);
    EXPECT_EQ((*done.data)["player"]["gold"], gold + (*done.data)["gain_money"].get<std::int64_t>())
        << "the answer brings the gold it paid";
    EXPECT_EQ(userInfo(p, {"player"})["player"]["gold"], (*done.data)["player"]["gold"]);
    if (win && theirs < own) {
        EXPECT_EQ((*done.data)["self_rank"], theirs);
        EXPECT_EQ((*done.data)["enemy_rank"], own);
        EXPECT_EQ(rankOf(uin), theirs);
    } else {
        EXPECT_EQ((*done.data)["self_rank"], own);
        EXPECT_EQ(rankOf(uin), own);
    }
    // The battle is closed: the same report again is refused.
    auto again = report(p, win);
    EXPECT_FALSE(again.ok());
    EXPECT_EQ(again.error, "HintBattleVerifyError");
}

TEST_F(ArenaRequestsTest, AForgedWinIsRefusedAndTheHonestReportStillCounts)
{
    auto p = player("arena-2", "ArenaBee");
    auto start = challengeFirst(p);
    ASSERT_TRUE(start.ok()) << start.text;
    const int win = clientWin(*start.data);
    const auto gold = userInfo(p, {"player"});
    auto forged = report(p, 1 - win);
    EXPECT_FALSE(forged.ok());
    EXPECT_EQ(forged.error, "HintBattleVerifyError");
    EXPECT_EQ(userInfo(p, {"player"}), gold) << "a refused report grants nothing";
    EXPECT_TRUE(report(p, win).ok());
}

TEST_F(ArenaRequestsTest, ABattleTakesAFewForgedReportsAndTheLastClosesItAsLostWithNothingPaid)
{
    auto p = player("arena-3", "ArenaCat");
    const auto s = standingOf(p);
    // Twice, so the second battle shows a new one counts its own reports.
    for (int battle = 0; battle < 2; ++battle) {
        SCOPED_TRACE(battle);
        auto start = challenge(p, s.eid, rankOf(s.eid), rankOf(s.uin));
        ASSERT_TRUE(start.ok()) << start.text;
        const int win = clientWin(*start.data);
        const auto before = userInfo(p, {"player"});
        for (std::int64_t n = 1; n <= localserver::MostBattleReports; ++n) {
            EXPECT_EQ(report(p, 1 - win).error, "HintBattleVerifyError") << n;
            EXPECT_EQ(storedFirst(s.uin).has_value(), n < localserver::MostBattleReports) << "open after " << n;
        }
        EXPECT_EQ(report(p, win).error, "HintBattleVerifyError") << "closed: even the honest report comes too late";
        EXPECT_EQ(userInfo(p, {"player"}), before) << "a battle closed as lost pays nothing";
        EXPECT_EQ(rankOf(s.uin), s.own);
    }
}

TEST_F(ArenaRequestsTest, AReportBeingFoughtHoldsUpNoOtherPlayer)
{
    // The server's simulator waits at a gate this test opens, so the fight lasts as long as the
    // test needs; meanwhile another player reads and writes.
    ScratchFolder folder;
    const std::string gate = folder / "gate";
    const std::string held = folder / "held";
    std::ofstream(held) << "#!/bin/sh\nwhile [ ! -e '" << gate << "' ]; do sleep 0.05; done\nexec '"
                        << GAME_LOCALSERVER_PATH << "' \"$@\"\n";
    std::filesystem::permissions(held, std::filesystem::perms::owner_all);
    stopServer();
    rules.arenaSimulator = held;
    startServer();
    auto p = player("arena-4", "ArenaOwl");
    auto other = player("arena-5", "ArenaElk");
    auto start = challengeFirst(p);
    ASSERT_TRUE(start.ok()) << start.text;
    const int win = clientWin(*start.data);
    testsupport::ServerReply reported;
    std::thread fight([&] { reported = report(p, win); });
    // Long enough for the report to reach its fight.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    std::atomic<bool> served{false};
    testsupport::ServerReply mail, entered;
    std::thread bystander([&] {
        mail = other.request("get_mail", {});
        entered = other.request("enter_tollgate", {{"tollgate_id", "1"}});
        served = true;
    });
    // A bystander queued behind the fight would wait for the gate; it is opened only after this.
    for (int waited = 0; !served && waited < 200; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const bool servedDuringTheFight = served;
    std::ofstream{gate};
    bystander.join();
    fight.join();
    EXPECT_TRUE(servedDuringTheFight) << "the other player was served while the report was fought";
    EXPECT_TRUE(mail.ok()) << mail.text;
    EXPECT_TRUE(entered.ok()) << entered.text;
    EXPECT_TRUE(reported.ok()) << "the report is taken once its fight is over: " << reported.text;
}

TEST_F(ArenaRequestsTest, AChallengeIsCheckedBeforeItIsSpent)
{
    auto p = player("arena-3", "ArenaCat");
    const auto [uin, eid, own, theirs] = standingOf(p);
    ASSERT_NE(eid, 0);
    struct Case {
        const char* what;
        std::int64_t eid, erk, srk;
        const char* key;
    };
    const Case refused[] = {
        {"oneself", uin, own, own, "HintRequestDataError"},
        {"nobody listed", 999999, 1, own, "HintRequestDataError"},
        {"their rank moved", eid, theirs + 1, own, "HintEnemyRankChange"},
        {"the own rank moved", eid, theirs, own + 1, "HintEnemyRankChange"},
    };
    for (const auto& c : refused)
        EXPECT_EQ(challenge(p, c.eid, c.erk, c.srk).error, c.key) << c.what;
    EXPECT_EQ(report(p, 1).error, "HintBattleVerifyError") << "no battle is open";
    EXPECT_EQ(p.request("pvp_result", {{"gs", "0"}, {"result", "{\"win\":7}"}}).error, "HintRequestDataError");
    // Five a day; a start left unreported still spends its challenge.
    for (int i = 0; i < localserver::ArenaDailyChallenges; ++i)
        ASSERT_TRUE(challenge(p, eid, theirs, own).ok()) << i;
    EXPECT_EQ(challenge(p, eid, theirs, own).error, "HintRunOutOfDailyTimes");
}

TEST_F(ArenaRequestsTest, TheGuidedFirstBattleIsFoughtOnlyUntilItsStepIsRecorded)
{
    // The client fights the guided battle while step 1011 is due and says so with gs 1; the server's
    // own fight must be the same one, and never the guided one once the step is recorded.
    struct Case {
        const char* what;
        bool recorded;
        int gs;
        bool guided;
    };
    const Case cases[] = {
        {"due, gs 1", false, 1, true},
        {"due, gs 0", false, 0, false},
        {"recorded, gs 1", true, 1, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto f = std::make_shared<localserver::AccountFixture>(*fixture);
        if (c.recorded)
            f->guideSteps = {"Tollgate1011"};
        fixture = f;
        stopServer();
        startServer();
        auto p = player("arena-guided-" + std::to_string(n), "Guided" + std::to_string(n));
        ++n;
        auto start = challengeFirst(p, c.gs);
        ASSERT_TRUE(start.ok()) << start.text;
        EXPECT_EQ(storedFirst(std::stoll(p.uin)), c.guided);
        const int win = clientWin(*start.data, c.guided);
        auto done = report(p, win);
        EXPECT_TRUE(done.ok()) << "the honest report of the fight the client fought: " << done.text;
    }
}

TEST_F(ArenaRequestsTest, AReportTheServerCannotCheckGrantsNothingAndStaysOpen)
{
    rules.arenaSimulator = (dir->path() / "no-such-localserver").string();
    stopServer();
    startServer();
    auto p = player("arena-4", "ArenaDog");
    auto start = challengeFirst(p);
    ASSERT_TRUE(start.ok()) << start.text;
    const int win = clientWin(*start.data);
    const auto before = userInfo(p, {"player"});
    auto refused = report(p, win);
    EXPECT_EQ(refused.error, "HintSystemError");
    EXPECT_EQ(userInfo(p, {"player"}), before);
    EXPECT_EQ(storedFirst(std::stoll(p.uin)), false) << "the battle is still open";

    rules.arenaSimulator = GAME_LOCALSERVER_PATH;
    stopServer();
    startServer();
    p.gamePort = server->gamePort();
    EXPECT_TRUE(report(p, win).ok()) << "the same report, once the server can fight the battle";
}
