// The expedition: a stage is started only as the current one, its report is checked against the
// server's own fight of the same battle and closes it once, the lords carry what that fight left
// them, and a won stage's chest is taken once. A refusal grants and changes nothing.
#include "PVP/PVPHeadless.hpp"
#include "server/ArenaStanding.hpp"
#include "server/CrusadeRequests.hpp"
#include "tests/server/ArenaServerFixture.hpp"

using namespace servertest;
using testsupport::LoopbackClient;

namespace {

// These tests play the expedition through its four requests: get_crusade shows the map,
// start_crusade opens a battle, end_crusade reports it and get_crusade_reward takes the chest. The
// start answer holds both sides, the seed and the coefficient, from which clientReport fights the
// same battle locally to produce an honest report. Forged reports are edited copies of that one.
// Tests about chests and days skip the fighting by writing the stage straight into the store with
// setStage.
class CrusadeRequestsTest : public ArenaServerFixture {
protected:
    // Puts the account's expedition at a stage with a chest waiting (0: none).
    void setStage(LoopbackClient& p, std::int64_t step, std::int64_t chest)
    {
        // An UPDATE changes nothing when the account has no row, so the tests ask for the
        // expedition once before they call this. Clearing open leaves no battle behind from an
        // earlier start.
        store()->prepare("UPDATE crusade SET step = ?2, chest = ?3, open = 0 WHERE uin = ?1")
            .bind(1, static_cast<std::int64_t>(std::stoll(p.uin)))
            .bind(2, step)
            .bind(3, chest)
            .run();
    }

    nlohmann::json crusade(LoopbackClient& p)
    {
        auto reply = p.request("get_crusade", {});
        EXPECT_TRUE(reply.ok()) << reply.text;
        // After a failed request the caller gets an empty object, so the failure is recorded here
        // without reading an empty optional.
        return reply.data.value_or(nlohmann::json::object());
    }
    testsupport::ServerReply start(LoopbackClient& p, std::int64_t id) { return p.request("start_crusade", {{"Id", std::to_string(id)}}); }
    testsupport::ServerReply report(LoopbackClient& p, std::int64_t id, const nlohmann::json& result)
    {
        // The result is JSON text within the request, and the stage id is sent as text too.
        return p.request("end_crusade", {{"Id", std::to_string(id)}, {"result", result.dump()}});
    }
    testsupport::ServerReply claim(LoopbackClient& p, std::int64_t id) { return p.request("get_crusade_reward", {{"Id", std::to_string(id)}}); }
    // The client's own fight of a start answer, as its report.
    static nlohmann::json clientReport(const nlohmann::json& answer)
    {
        // The sides, seed and coefficient come unchanged from the answer, since the report must
        // agree with the server's own fight. Only first and mode are set here.
        const auto out = PVPHeadless::run({{"self", answer["self"]}, {"enemy", answer["enemy"]}, {"seed", answer["seed"]},
                                           {"first", false}, {"mode", 2}, {"coe", answer["coe"]}});
        EXPECT_FALSE(out.contains("error")) << out.dump();
        // A missing outcome becomes -1, which is neither a win (1) nor a loss (0).
        return {{"win", out.value("win", -1)}, {"self_hp", out["self_hp"]}, {"enemy_hp", out["enemy_hp"]}};
    }
};

}  // namespace

TEST_F(CrusadeRequestsTest, AStageIsFoughtOnceAndItsLordsCarryWhatTheServersFightLeft)
{
    auto p = player("crusade-1", "TrekAce");
    auto map = crusade(p);
    EXPECT_EQ(map["step"], 1);
    // The flag reads backwards: 0 means a chest is waiting to be taken, 1 means there is none.
    EXPECT_EQ(map["is_reward"], 1);
    EXPECT_EQ(map["lord_hp"], nlohmann::json::array()) << "every lord starts whole";
    EXPECT_EQ(map["coe"], localserver::crusadeCoefficient(1));
    ASSERT_EQ(map["enemy_formation"].size(), 5u);
    EXPECT_FALSE(map["enemy_dis_name"].get<std::string>().empty());

    EXPECT_EQ(start(p, 2).error, "HintRequestDataError") << "not the current stage";
    EXPECT_EQ(report(p, 1, {{"win", 1}, {"self_hp", nlohmann::json::object()}, {"enemy_hp", nlohmann::json::object()}}).error,
              "HintBattleVerifyError")
        << "no stage battle is open";
    auto begun = start(p, 1);
    ASSERT_TRUE(begun.ok()) << begun.text;
    const auto& answer = *begun.data;
    EXPECT_EQ(answer["enemy"]["formation"], map["enemy_formation"]) << "the opponent the map showed";
    EXPECT_EQ(answer["coe"], map["coe"]);
    for (const auto& army : answer["self"]["formation"])
        EXPECT_FALSE(army.contains("hp")) << "a whole lord carries nothing";
    const auto honest = clientReport(answer);
    const int win = honest["win"].get<int>();
    // Either outcome is accepted, as it depends on the battle drawn. It must be 0 or 1, though,
    // for 1 - win below to be the opposite result.
    ASSERT_TRUE(win == 0 || win == 1);

    // A forged outcome is refused and the battle stays open for the honest one.
    auto forged = honest;
    forged["win"] = 1 - win;
    EXPECT_EQ(report(p, 1, forged).error, "HintBattleVerifyError");
    auto stranger = honest;
    // Only the extra lord is wrong here; the outcome stays honest. The error therefore differs
    // from that of a false outcome.
    stranger["self_hp"]["999999"] = 5;
    EXPECT_EQ(report(p, 1, stranger).error, "HintRequestDataError") << "a lord of neither side";
    EXPECT_EQ(report(p, 2, honest).error, "HintRequestDataError") << "another stage's report";
    auto done = report(p, 1, honest);
    ASSERT_TRUE(done.ok()) << done.text;
    EXPECT_EQ(report(p, 1, honest).error, "HintBattleVerifyError") << "the battle is closed";

    map = crusade(p);
    // The map lists lords as entries with lord_id and hp, while a report is keyed by lord id. The
    // list is rebuilt in the report's shape so that one comparison also catches a missing or extra
    // lord.
    nlohmann::json carried = nlohmann::json::object();
    for (const auto& entry : map["lord_hp"])
        carried[entry["lord_id"].get<std::string>()] = entry["hp"];
    EXPECT_EQ(carried, honest["self_hp"]) << "each lord keeps what the fight left it";
    if (win) {
        EXPECT_EQ(map["step"], 2);
        EXPECT_EQ(map["is_reward"], 0) << "the won stage's chest waits";
        EXPECT_EQ(start(p, 2).error, "HintNotReward") << "the chest is taken first";
        // The chest belongs to the stage just won, so the claim names stage 1 although the current
        // stage is already 2.
        ASSERT_TRUE(claim(p, 1).ok());
        auto next = start(p, 2);
        ASSERT_TRUE(next.ok()) << next.text;
        // A formation carries hp as text and the report carries it as a number, so 120 left by the
        // fight is expected here as "120".
        for (const auto& army : (*next.data)["self"]["formation"])
            EXPECT_EQ(army["hp"], std::to_string(carried[army["lord_id"].get<std::string>()].get<std::int64_t>()));
    } else {
        EXPECT_EQ(map["step"], 1);
        EXPECT_EQ(map["is_reward"], 1);
        // The opponent keeps what it had left for the next try.
        for (const auto& army : map["enemy_formation"])
            EXPECT_EQ(army["hp"], std::to_string(honest["enemy_hp"][army["lord_id"].get<std::string>()].get<std::int64_t>()));
    }
}

TEST_F(CrusadeRequestsTest, AnOpenStageStartedAgainIsTheSameBattleAndForgeriesCloseItAsLost)
{
    auto p = player("crusade-3", "TrekCat");
    crusade(p);
    auto begun = start(p, 1);
    ASSERT_TRUE(begun.ok()) << begun.text;
    for (int again = 0; again < 3; ++again) {
        auto restarted = start(p, 1);
        ASSERT_TRUE(restarted.ok()) << restarted.text;
        // Comparing the whole answer shows that a restart cannot be used to draw a better battle.
        EXPECT_EQ(*restarted.data, *begun.data) << "the same seed and sides while the battle is open";
    }
    const auto honest = clientReport(*begun.data);
    auto forged = honest;
    forged["win"] = 1 - honest["win"].get<int>();
    // Every forged report gets the same error, including the last one allowed, so the closing
    // shows only in the refusal of the honest report that follows.
    for (std::int64_t n = 1; n <= localserver::MostBattleReports; ++n)
        EXPECT_EQ(report(p, 1, forged).error, "HintBattleVerifyError") << n;
    EXPECT_EQ(report(p, 1, honest).error, "HintBattleVerifyError") << "closed after its last report";
    const auto map = crusade(p);
    // The stage stays at 1 even if the honest fight was a win, because no report of it was
    // accepted in time.
    EXPECT_EQ(map["step"], 1) << "closed as lost";
    EXPECT_EQ(map["is_reward"], 1) << "no chest";
    nlohmann::json carried = nlohmann::json::object();
    for (const auto& entry : map["lord_hp"])
        carried[entry["lord_id"].get<std::string>()] = entry["hp"];
    // No report was accepted, so these values can only come from the server's fight. The honest
    // report serves as the expected value because it is the same battle.
    EXPECT_EQ(carried, honest["self_hp"]) << "the lords keep what the server's fight left them";
    // A closed stage starts a new battle.
    auto next = start(p, 1);
    ASSERT_TRUE(next.ok()) << next.text;
    EXPECT_NE((*next.data)["seed"], (*begun.data)["seed"]);
}

TEST_F(CrusadeRequestsTest, AChestIsTakenOnceAndOnlyForTheLastStageWon)
{
    auto p = player("crusade-2", "TrekBee");
    crusade(p);
    // The current stage is one past the chest's stage, as it is after a real win.
    setStage(p, 4, 3);  // stages 1 to 3 won, the third's chest waiting
    const auto before = userInfo(p, {"player"})["player"];
    struct Case {
        const char* what;
        std::int64_t id;
        const char* key;
    };
    // With the third chest waiting, ids above 3 are not yet won and ids below 3 are already taken,
    // and the two get different errors.
    const Case refused[] = {
        {"the current stage, not won", 4, "HintRewardNotAllowDraw"},
        {"a stage ahead", 12, "HintRewardNotAllowDraw"},
        {"an earlier stage, its chest taken", 2, "HintAllReceived"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(claim(p, c.id).error, c.key);
        EXPECT_EQ(userInfo(p, {"player"})["player"], before);
    }
    // There are twelve stages, so 13 is no stage at all and is a malformed request, unlike stage
    // 12, which is merely ahead. A missing id is treated the same way.
    EXPECT_EQ(p.request("get_crusade_reward", {{"Id", "13"}}).error, "HintRequestDataError");
    EXPECT_EQ(p.request("get_crusade_reward", {}).error, "HintRequestDataError");

    auto taken = claim(p, 3);
    ASSERT_TRUE(taken.ok()) << taken.text;
    const auto chest = localserver::crusadeChest(rules, 3);
    // The sizes must match before single entries are read. The first entry of the chest is gold
    // and the second is gems, as the two sums below rely on.
    ASSERT_EQ((*taken.data)["drop_list"].size(), chest.size());
    EXPECT_EQ((*taken.data)["drop_list"][0], (nlohmann::json{{"drop_id", "gold"}, {"count", chest[0].count}}));
    EXPECT_EQ((*taken.data)["player"]["gold"], before["gold"].get<std::int64_t>() + chest[0].count);
    EXPECT_EQ((*taken.data)["player"]["gem"], before["gem"].get<std::int64_t>() + chest[1].count);
    EXPECT_EQ(crusade(p)["is_reward"], 1);

    const auto after = userInfo(p, {"player"})["player"];
    EXPECT_EQ(claim(p, 3).error, "HintAllReceived") << "a second claim of one chest";
    EXPECT_EQ(userInfo(p, {"player"})["player"], after);

    // Once all twelve are won the last chest is the twelfth's.
    setStage(p, -1, 12);
    EXPECT_EQ(crusade(p)["step"], -1);
    EXPECT_EQ(start(p, 12).error, "HintRequestDataError") << "nothing is left to fight";
    EXPECT_TRUE(claim(p, 12).ok());
    EXPECT_EQ(claim(p, 12).error, "HintAllReceived");
}

TEST_F(CrusadeRequestsTest, ANewDayStartsAFreshExpeditionOnceNoChestWaits)
{
    auto p = player("crusade-3", "TrekCat");
    crusade(p);
    setStage(p, 5, 4);
    // The ASSERTs return only from the lambda, not from the test. Logging in with the same device
    // name keeps to the same account.
    auto relogin = [&] {
        ASSERT_TRUE(p.guestLogin("crusade-3").ok());
        ASSERT_TRUE(p.joinServer().ok());
    };
    // The server's day is moved by 86400 seconds, which is 24 hours, and the player logs in again
    // afterwards.
    now += 86400;
    relogin();
    EXPECT_EQ(crusade(p)["step"], 5) << "yesterday's chest still waits";
    EXPECT_EQ(crusade(p)["is_reward"], 0);
    ASSERT_TRUE(claim(p, 4).ok());
    // The clock has not moved since the claim: taking the chest is what lets the next look at the
    // map start over at stage 1 with whole lords.
    const auto fresh = crusade(p);
    EXPECT_EQ(fresh["step"], 1);
    EXPECT_EQ(fresh["lord_hp"], nlohmann::json::array());
}
