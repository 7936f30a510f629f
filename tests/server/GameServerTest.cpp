// The game server's request envelope: signature, session, fields, body size and retries.
#include "tests/server/ServerFixture.hpp"

#include "engine/Md5.hpp"
#include "server/Sessions.hpp"
#include "server/Sqlite.hpp"
#include "tests/support/RawConnection.hpp"

#include <chrono>
#include <map>
#include <set>
#include <thread>

using servertest::ServerFixture;
using testsupport::Fields;
using testsupport::LoopbackClient;

namespace {

class GameServer : public ServerFixture {
protected:
    // Energy and tollgate 1 as the player sees them, to show a refused request changed nothing.
    nlohmann::json state(LoopbackClient& client) {
        auto info = userInfo(client, {"daily_energy", "stage", "backpack"});
        info["player"].erase("strength_cd");
        return info;
    }
};

const std::set<std::string> ReloginKeys = {"HintReLogin",      "HintSystemError",  "HintSystemDataError",
                                           "HintLoginInfoNonExist", "HintLoginTimeOut", "HintAccountReLogin"};

} // namespace

TEST_F(GameServer, RequestWithoutFieldsIsTheSessionIdAlone) {
    auto client = player("device-1", "Alice");
    auto reply = client.postGame("get_activity_tollgate", "session_id=" + client.session);
    ASSERT_TRUE(reply.ok()) << reply.text;
    EXPECT_EQ((*reply.data)["activity_tollgate"].size(), 1u);
}

TEST_F(GameServer, BrokenEnvelopesAreRefusedAndChangeNothing) {
    auto client = player("device-1", "Alice");
    nlohmann::json before = state(client);
    std::string s = client.session;
    std::string fields = "session_id=" + s + "&tollgate_id=1";
    std::string sign = engine::md5Hex(fields);
    const std::string bodies[] = {
        fields,                                                          // fields without a signature
        fields + "&sign=" + engine::md5Hex(fields + "x") + "&ts=5",       // wrong signature
        fields + "&sign=" + sign + "0&ts=5",                             // signature one digit longer
        "tollgate_id=1&session_id=" + s + "&sign=" + engine::md5Hex("tollgate_id=1&session_id=" + s),  // session not first
        fields + "&sign=" + sign + "&ts=5&tollgate_id=2",                // a field after the counter
        fields + "&sign=" + sign + "&ts=five",                           // counter not a number
        fields + "&tollgate_id=2&sign=" + engine::md5Hex(fields + "&tollgate_id=2"),  // a field twice
        "session_id=" + s + "&tollgate_id=%zz&sign=" + engine::md5Hex("session_id=" + s + "&tollgate_id=%zz"),
    };
    for (const std::string& body : bodies) {
        auto reply = client.postGame("enter_tollgate", body);
        EXPECT_EQ(reply.result, 1) << body;
        EXPECT_EQ(reply.error, "HintInvalidRequest") << body;
    }
    EXPECT_EQ(state(client), before);
}

// A reading request never waits behind a writing one. Here the store is held from outside the
// server, so a write waits for it on the server's own writer; the mail is read meanwhile, and
// the write goes through once the store is let go. A read that queued behind the write would
// keep the store held past the write's wait, and the write would fail.
TEST_F(GameServer, AReadIsAnsweredWhileAWriteWaitsForTheStore) {
    auto writer = player("device-1", "Alice");
    auto reader = player("device-2", "Bob");
    auto outside = store();
    outside->exec("BEGIN IMMEDIATE");
    testsupport::ServerReply written;
    std::thread write([&] { written = writer.request("enter_tollgate", {{"tollgate_id", "1"}}); });
    // Long enough for the write to reach the store and wait there.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    auto mail = reader.request("get_mail", {});
    auto info = userInfo(reader, {"player"});
    outside->exec("COMMIT");
    write.join();
    EXPECT_TRUE(mail.ok()) << mail.text;
    EXPECT_TRUE(info.contains("player")) << info.dump();
    EXPECT_TRUE(written.ok()) << "the write waited for the store and went through: " << written.text;
}

TEST_F(GameServer, BadOrOldSessionsGetReloginKeys) {
    auto client = player("device-1", "Alice");
    Fields enter = {{"tollgate_id", "1"}};

    LoopbackClient stranger = client;
    stranger.session = "0123456789abcdef0123456789abcdef";
    auto unknown = stranger.request("enter_tollgate", enter);
    EXPECT_EQ(unknown.error, "HintLoginInfoNonExist");

    // A second login of the same account replaces the first session.
    LoopbackClient second(server->loginPort());
    ASSERT_TRUE(second.guestLogin("device-1").ok());
    ASSERT_TRUE(second.joinServer().ok());
    auto replaced = client.request("enter_tollgate", enter);
    EXPECT_EQ(replaced.error, "HintAccountReLogin");

    now += 7 * 3600;
    auto idle = second.request("enter_tollgate", enter);
    EXPECT_EQ(idle.error, "HintLoginTimeOut");

    for (const auto* reply : {&unknown, &replaced, &idle}) {
        EXPECT_EQ(reply->result, 1);
        EXPECT_TRUE(ReloginKeys.count(reply->error)) << reply->error;
    }
    // None of them entered the tollgate.
    LoopbackClient fresh(server->loginPort());
    ASSERT_TRUE(fresh.guestLogin("device-1").ok());
    ASSERT_TRUE(fresh.joinServer().ok());
    EXPECT_EQ(userInfo(fresh, {"daily_energy"})["player"]["strength"], 100);
}

TEST_F(GameServer, MissingOrMistypedFieldsGetRequestDataErrorAndChangeNothing) {
    auto client = player("device-1", "Alice");
    nlohmann::json before = state(client);
    struct Case {
        std::string path;
        Fields fields;
        std::string error = "HintRequestDataError";
    } cases[] = {
        {"enter_tollgate", {}},
        {"enter_tollgate", {{"tollgate", "1"}}},
        {"enter_tollgate", {{"tollgate_id", "abc"}}},
        {"enter_tollgate", {{"tollgate_id", "1.5"}}},
        {"enter_tollgate", {{"tollgate_id", ""}}},
        {"enter_tollgate", {{"tollgate_id", "+1"}}},
        {"enter_tollgate", {{"tollgate_id", "99999999999999999999"}}},
        {"get_user_info", {{"info_type", "not json"}}},
        {"get_user_info", {{"info_type", "{\"type\":\"stage\"}"}}},
        {"get_user_info", {{"info_type", "{\"type\":[1,2]}"}}},
        {"commit_disname_icon", {{"dis_name", "Bob"}, {"icon", "x"}}},
        {"commit_disname_icon", {{"dis_name", "Bob"}, {"icon", "15"}}},
        {"tollgate_sweep", {{"tid", "1"}, {"count", "-1"}}},
        {"sync_guide_step", {{"step_id", "Tollgate 1"}, {"step_val", "1"}}},
        {"game_end", {{"ts", "1700000000"}}, "HintBattleVerifyError"},
    };
    for (const Case& c : cases) {
        auto reply = client.request(c.path, c.fields);
        EXPECT_EQ(reply.result, 1) << c.path << " " << testsupport::formBody(c.fields);
        EXPECT_EQ(reply.error, c.error) << c.path << " " << testsupport::formBody(c.fields);
    }
    EXPECT_EQ(state(client), before);
}

TEST_F(GameServer, HugeBodiesAreRefusedWithAnErrorAnswer) {
    auto client = player("device-1", "Alice");
    // Refused before the body is read, with the envelope every refusal has.
    auto large = client.request("sync_guide_step", {{"step_id", "Tollgate1"}, {"step_val", std::string(300 * 1024, '1')}});
    EXPECT_EQ(large.httpStatus, 413);
    EXPECT_EQ(large.error, "HintInvalidRequest");
    // An enormous one is refused on its head alone: the answer comes while the body is still on its
    // way (the server drops only a bounded share of it, so the sender reads as it writes).
    const auto body = client.gameBody({{"step_id", "Tollgate1"}, {"step_val", std::string(2 << 20, '1')}}, true);
    testsupport::RawConnection raw(client.gamePort);
    ASSERT_TRUE(raw.send("POST /sync_guide_step HTTP/1.1\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n"));
    raw.sendSome(body);
    const auto enormous = raw.read(std::chrono::seconds(10));
    EXPECT_EQ(enormous.status, 413);
    const auto envelope = nlohmann::json::parse(enormous.body, nullptr, false);
    ASSERT_TRUE(envelope.is_object()) << enormous.body;
    EXPECT_EQ(envelope.value("result", -1), 1);
    EXPECT_EQ(envelope.value("error", ""), "HintInvalidRequest");
    EXPECT_TRUE(userInfo(client, {"step_guide"})["step_guide"].empty());
}

TEST_F(GameServer, PathsOfLaterScreensAnswerInvalidOperation) {
    auto client = player("device-1", "Alice");
    auto later = client.postGame("get_pvp_mgr_info", "session_id=" + client.session);
    EXPECT_EQ(later.httpStatus, 200);
    EXPECT_EQ(later.error, "HintInvalidOperation");
    // The mailbox is served, and a new account's is empty.
    auto mail = client.request("get_mail", {});
    ASSERT_TRUE(mail.ok()) << mail.text;
    for (const char* list : {"friend_mail", "notice_mail", "system_mail"})
        EXPECT_EQ((*mail.data)[list], nlohmann::json::array()) << list;
    auto unknown = client.postGame("no_such_request", "session_id=" + client.session);
    EXPECT_EQ(unknown.httpStatus, 404);
    EXPECT_EQ(unknown.error, "HintInvalidRequest");
}

TEST_F(GameServer, RetriedRequestGetsTheFirstAnswerAndIsAppliedOnce) {
    auto client = player("device-1", "Alice");
    std::string body = client.gameBody({{"tollgate_id", "1"}}, true);
    auto first = client.postGame("enter_tollgate", body);
    auto retry = client.postGame("enter_tollgate", body);
    ASSERT_TRUE(first.ok()) << first.text;
    EXPECT_EQ(retry.text, first.text);
    EXPECT_EQ(userInfo(client, {"daily_energy"})["player"]["strength"], 95);
    // The same fields with the next counter are a new request.
    ASSERT_TRUE(client.request("enter_tollgate", {{"tollgate_id", "1"}}).ok());
    EXPECT_EQ(userInfo(client, {"daily_energy"})["player"]["strength"], 89);
}

TEST_F(GameServer, AnswersCarryTheirDataAsSignedText) {
    auto client = player("device-1", "Alice");
    auto reply = client.request("enter_tollgate", {{"tollgate_id", "1"}});
    ASSERT_TRUE(reply.envelope["data"].is_string());
    EXPECT_EQ(reply.envelope["sign"], engine::md5Hex(reply.envelope["data"].get<std::string>()));
    EXPECT_EQ(reply.envelope["result"], 0);
    EXPECT_TRUE(reply.signatureOk);
}

TEST_F(GameServer, ARetryAfterManyOtherRequestsIsStillAnsweredFromTheFirstAnswer) {
    auto client = player("device-1", "Alice");
    std::string body = client.gameBody({{"tollgate_id", "1"}}, true);
    auto first = client.postGame("enter_tollgate", body);
    ASSERT_TRUE(first.ok()) << first.text;
    for (int i = 0; i < 60; ++i)
        ASSERT_TRUE(client.request("sync_guide_step", {{"step_id", "Tollgate" + std::to_string(i)}, {"step_val", "1"}}).ok());
    now += 1800;
    for (int i = 0; i < 3; ++i) {
        auto retry = client.postGame("enter_tollgate", body);
        EXPECT_EQ(retry.text, first.text) << "retry " << i;
    }
    // One try and its energy were spent, whatever came between.
    nlohmann::json info = userInfo(client, {"daily_energy", "stage"});
    EXPECT_EQ(info["player"]["strength"], 100 - 5 + 1800 / 900);
    // Once a new login replaced the session, its kept answers are no longer handed out.
    ASSERT_TRUE(client.guestLogin("device-1").ok());
    ASSERT_TRUE(client.joinServer().ok());
    EXPECT_EQ(client.postGame("enter_tollgate", body).error, "HintAccountReLogin");
}

// The answers the store keeps for retries, for an account.
static std::int64_t keptAnswers(const std::filesystem::path& dataDir, const std::string& uin) {
    auto db = localserver::Database::open((dataDir / "accounts.db").string());
    auto st = db->prepare("SELECT COUNT(*) FROM replay WHERE uin = ?1");
    st.bind(1, static_cast<std::int64_t>(std::stoll(uin)));
    return st.step() ? st.getInt(0) : -1;
}

TEST_F(GameServer, OnlyTheLastAnswersOfALiveSessionAreKeptForRetries) {
    auto client = player("device-1", "Alice");
    std::string oldBody = client.gameBody({{"tollgate_id", "1"}}, true);
    auto old = client.postGame("enter_tollgate", oldBody);
    ASSERT_TRUE(old.ok()) << old.text;
    std::string lastBody;
    testsupport::ServerReply last;
    for (int i = 0; i < 200; ++i) {
        lastBody = client.gameBody({{"step_id", "Tollgate" + std::to_string(i)}, {"step_val", "1"}}, true);
        last = client.postGame("sync_guide_step", lastBody);
        ASSERT_TRUE(last.ok()) << last.text;
    }
    EXPECT_EQ(keptAnswers(dir->path(), client.uin), 64);
    EXPECT_EQ(client.postGame("sync_guide_step", lastBody).text, last.text) << "a recent one is still answered";
    // One too old to tell from a new request is refused, not applied again.
    EXPECT_EQ(client.postGame("enter_tollgate", oldBody).error, "HintInvalidRequest");
    EXPECT_EQ(userInfo(client, {"daily_energy"})["player"]["strength"], 95);

    // A session that ran out drops its answers once it is seen again ...
    now += localserver::SessionIdleSeconds + 1;
    EXPECT_EQ(client.postGame("sync_guide_step", lastBody).error, "HintLoginTimeOut");
    EXPECT_EQ(keptAnswers(dir->path(), client.uin), 0);
    // ... and one that is never seen again drops them at the next login of anyone.
    auto other = player("device-2", "Bob");
    ASSERT_TRUE(other.request("sync_guide_step", {{"step_id", "Tollgate1"}, {"step_val", "1"}}).ok());
    EXPECT_GE(keptAnswers(dir->path(), other.uin), 1);
    now += localserver::SessionIdleSeconds + 1;
    player("device-3", "Carol");
    EXPECT_EQ(keptAnswers(dir->path(), other.uin), 0);
}

TEST_F(GameServer, AGuideStepIsStoredOnlyInTheFormTheClientSends) {
    auto client = player("device-1", "Alice");
    struct Case {
        std::string id;
        std::string val;
        bool accepted;
    } cases[] = {
        {"Tollgate1", "1", true},     {"Tollgate1003", "1", true}, {"Endless", "1", true},
        {"Tollgate9999", "1", true},  {"Tollgate1", "1", true},    // again: accepted, nothing new
        {"Tollgate", "1", false},     {"Tollgate12345", "1", false}, {"Tollgate1x", "1", false},
        {"Tollgate-1", "1", false},   {"Endless2", "1", false},    {"mMainStage", "1", false},
        {"Tollgate5", "0", false},    {"Tollgate5", "2", false},   {"Tollgate5", "1.0", false},
    };
    for (const Case& c : cases) {
        auto reply = client.request("sync_guide_step", {{"step_id", c.id}, {"step_val", c.val}});
        EXPECT_EQ(reply.ok(), c.accepted) << c.id << "=" << c.val;
        if (!c.accepted) {
            EXPECT_EQ(reply.error, "HintRequestDataError") << c.id << "=" << c.val;
        }
    }
    nlohmann::json steps = userInfo(client, {"step_guide"})["step_guide"];
    std::map<std::string, nlohmann::json> stored;
    for (const auto& step : steps) stored[step["key"].get<std::string>()] = step["val"];
    EXPECT_EQ(stored.size(), 4u) << steps.dump();
    for (const char* key : {"Tollgate1", "Tollgate1003", "Endless", "Tollgate9999"}) EXPECT_EQ(stored[key], 1) << key;
}
