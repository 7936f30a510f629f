// The in-process server of the server tests.
#include "tests/server/ServerFixture.hpp"

#include <atomic>
#include <random>
#include <unistd.h>

namespace servertest {

using localserver::GameRules;
using localserver::TollgateRule;

// Gives each server test a private folder, a small set of rules and a running server, and offers
// helpers to log in players and read their data. SetUp makes the folder and then calls
// startServer, which builds the options from the fixture's fields; TearDown goes the other way.
// The folder outlives stopServer, so a test can restart on the same data with changed fields.
TempDir::TempDir() {
    static std::atomic<int> counter{0};
    std::random_device device;
    // The process id separates test processes running together, the counter separates folders
    // within one process, and the random number avoids a folder left by an earlier process with
    // the same id. create_directories accepts an existing folder, so the name alone has to ensure
    // a fresh one.
    path_ = std::filesystem::temp_directory_path() /
            ("localserver-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
             std::to_string(device()));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    // With an error_code, remove_all reports a failed removal there instead of throwing out of the
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

GameRules testRules() {
    GameRules rules;
    // Returns a reference to the stored rule, so later changes through first or endless land in
    // rules itself.
    auto tollgate = [&](int id, std::string unlock) -> TollgateRule& {
        TollgateRule& rule = rules.tollgates[id];
        rule.id = id;
        rule.unlock = std::move(unlock);
        rule.money = 300;
        rule.roleExp = 30;
        rule.scoreLimit = 50000;
        return rule;
    };
    TollgateRule& first = tollgate(1, "0");
    // Drops and probabilities pair up by position; the empty third slot has 0.
    first.normalDrop = {"T0101_pi", "1B1S1T1", ""};
    first.probability = {10000, 10000, 0};
    first.sweepDrop = {"DJ014*3"};
    first.sweepPro = {10000};
    TollgateRule& second = tollgate(2, "1;");
    second.normalDrop = {"T0601", "", ""};
    second.probability = {10000, 0, 0};
    tollgate(3, "2;");
    tollgate(2001, "10;1");
    TollgateRule& endless = tollgate(10001, "0");
    endless.classification = 5;
    endless.restrictions = 100;
    endless.money = 0;
    TollgateRule& activity = tollgate(20001, "1");
    activity.restrictions = 1;
    activity.extraTimes = 0;
    // The last two values are the energy of a try and of a sweep: times 2 gives 6 and 5.
    for (int times = 1; times <= 3; ++times) rules.energy.push_back({1, 1, times, 4 + times, 3 + times});
    // The keys must equal the strings in normalDrop and sweepDrop, including the "*3" of
    // "DJ014*3".
    rules.drops["T0101_pi"] = {"T0101_pi", 1, 3};
    rules.drops["1B1S1T1"] = {"1B1S1T1", 3, 1};
    rules.drops["T0601"] = {"T0601", 2, 1};
    rules.drops["DJ014*3"] = {"DJ014*3", 0, 3};
    rules.heroes["T0101"] = {"T0101", "T0101", 1, "T0101_pi", 10};
    rules.heroes["T0601"] = {"T0601", "T0601", 6, "T0601_pi", 20};
    rules.names = {{"蘑菇", "的", "能干", "Pea", "Able"}, {"土豆", "的", "勇敢", "Spud", "Brave"},
                   {"南瓜", "的", "聪明", "Fig", "Wise"}, {"番茄", "的", "快乐", "Yam", "Glad"}};
    rules.thiefBosses = {"ExM10101"};
    // One task, chest and sign-in day, none of them reached by a new account but day 1.
    rules.rewards.tasks[101] = {101, 1, 100, {1, "", 100}};
    rules.rewards.chests[20] = {localserver::RewardItem{1, "", 2000}, localserver::RewardItem{}, localserver::RewardItem{}};
    rules.rewards.signIn[1] = {1, "", 100};
    return rules;
}

void ServerFixture::SetUp() {
    dir = std::make_unique<TempDir>();
    startServer();
}

// The server stops before its folder is removed.
void ServerFixture::TearDown() {
    stopServer();
    dir.reset();
}

// Needs dir to be set, and a running server to be stopped first. A failed ASSERT_TRUE returns from
// this method alone, not from its caller.
void ServerFixture::startServer() {
    localserver::LocalServerOptions options;
    options.dataDir = dir->path();
    options.rules = std::make_shared<const GameRules>(rules);
    // The server reads the fixture's now through this pointer, so a test moves the server's time
    // by assigning to it.
    options.clock = localserver::Clock::manual(&now);
    options.seed = 7;
    options.version = version;
    options.http = http;
    options.fixture = fixture;
    options.platformKey = platformKey;
    options.pictures = pictures;
    std::string error;
    server = localserver::LocalServer::create(std::move(options), error);
    ASSERT_TRUE(server) << error;
    ASSERT_TRUE(server->start(error)) << error;
}

// Does nothing when no server exists, so TearDown may call it after a failed start or a test's own
// stop.
void ServerFixture::stopServer() {
    if (server) server->stop();
    server.reset();
}

testsupport::LoopbackClient ServerFixture::player(const std::string& device, const std::string& name) {
    testsupport::LoopbackClient client(server->loginPort());
    // EXPECT_TRUE is used because ASSERT_TRUE cannot be used in a function that returns a value.
    EXPECT_TRUE(client.guestLogin(device).ok());
    EXPECT_TRUE(client.joinServer().ok());
    if (!name.empty()) {
        EXPECT_TRUE(client.request("commit_disname_icon", {{"dis_name", name}, {"icon", "3"}}).ok());
    }
    return client;
}

std::unique_ptr<localserver::Database> ServerFixture::store() const {
    return localserver::Database::open((dir->path() / "accounts.db").string());
}

nlohmann::json ServerFixture::userInfo(testsupport::LoopbackClient& client, const std::vector<std::string>& sections) {
    // info_type carries JSON as text within the request: for the section player it is
    // {"type":["player"]}.
    auto reply = client.request("get_user_info", {{"info_type", nlohmann::json{{"type", sections}}.dump()}}, false);
    EXPECT_TRUE(reply.ok()) << reply.text;
    // A reply without data gives a JSON null.
    return reply.data.value_or(nlohmann::json());
}

} // namespace servertest
