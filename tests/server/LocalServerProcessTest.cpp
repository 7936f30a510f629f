// The localserver program itself over HTTP on loopback: a new player's road to the first tollgate,
// a kill in the middle of writes, and a crowd of players at once.
#include "tests/server/ServerFixture.hpp"
#include "tests/server/ServerProcess.hpp"

#include "data/Data.hpp"
#include "data/Tables.hpp"
#include "server/ArenaRequests.hpp"
#include "server/RulesFromTables.hpp"
#include "server/Sqlite.hpp"

#include "tests/support/RawConnection.hpp"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <sys/wait.h>
#include <thread>
#include "TestPaths.hpp"

using servertest::ServerProcess;
using servertest::TempDir;
using testsupport::Fields;
using testsupport::LoopbackClient;
using testsupport::ServerReply;

namespace {

// The sections wanted go as JSON text in one field, for example {"type":["stage"]}.
Fields infoType(const std::vector<std::string>& sections) {
    return {{"info_type", nlohmann::json{{"type", sections}}.dump()}};
}

// The login chain's three user-information requests, in its order.
const std::vector<std::vector<std::string>> LoginSections = {
    {"stage"},
    {"backpack"},
    {"mission", "achievement", "step_guide", "gift_close", "rank_reward_show", "shop", "lottery", "shop_url_pic",
     "competitive", "fate", "unfd_cnt", "month_card"},
};

// A win of the battle an entry answer opened, echoing its seed.
Fields winReport(int tollgate, std::int64_t score, const ServerReply& entry) {
    // Three zeros in gain_star are what the tests below later read back as max_star 3. The germ is
    // taken from the entry answer; a refused entry has none, so null is sent and no missing data
    // is read.
    nlohmann::json report = {{"success", 0},
                             {"data", {{"tollgate_id", tollgate}, {"gain_star", {0, 0, 0}}, {"gain_score", score},
                                       {"germ", entry.ok() ? (*entry.data)["germ"] : nlohmann::json()}}}};
    return {{"ts", "1700000000"}, {"game_data", report.dump()}};
}

// Logs a device in and commits a name; false at the first refused step.
bool newPlayer(LoopbackClient& client, const std::string& device, const std::string& name) {
    // The order matters, since a step uses what the one before it left in the client, and && stops
    // at the first refusal.
    return client.checkVersion(device).ok() && client.guestLogin(device).ok() && client.joinServer().ok() &&
           client.request("commit_disname_icon", {{"dis_name", name}, {"icon", "5"}}).ok();
}

} // namespace

// The server takes no win of tollgate 1 sooner than its escort can walk path 1: how long a client
// waits between entering and winning it.
static std::chrono::seconds firstTollgateWalk() {
    // EXPECT is used since ASSERT cannot return from a function that has a value to give back. A
    // missing rule fails the test and gives a wait of zero.
    EXPECT_TRUE(Data::load().ok());
    const localserver::GameRules rules = localserver::rulesFromLoadedTables();
    const auto* rule = rules.tollgate(1);
    EXPECT_NE(rule, nullptr);
    // Rounded up so that the wait is not shorter than the rule: 4.2 seconds becomes 5.
    return std::chrono::seconds(rule ? static_cast<long>(std::ceil(rule->fastestWinSeconds)) : 0);
}

TEST(LocalServerProcess, ANewPlayerReachesAndClearsTheFirstTollgate) {
    // Before the row below is read: a load frees the rows of the one before.
    const auto walk = firstTollgateWalk();
    ASSERT_TRUE(Data::load().ok());
    const auto* first = Global::TollgateScv.find(1);
    ASSERT_NE(first, nullptr);
    // Declared ahead of the server and so destroyed after it, which keeps the directory in place
    // for as long as the server object exists.
    TempDir dir;
    ServerProcess server(dir.path());
    ASSERT_TRUE(server.start());
    LoopbackClient client(server.port());

    ASSERT_TRUE(client.checkVersion("device-1").ok());
    ASSERT_TRUE(client.guestLogin("device-1").ok());
    auto bundle = client.joinServer();
    ASSERT_TRUE(bundle.ok()) << bundle.text;
    EXPECT_EQ((*bundle.data)["new_user"], 1);
    // The gold before the battle, to be compared with the purse after it.
    std::int64_t gold = (*bundle.data)["player"]["gold"];

    auto names = client.request("get_batch_rand_uname", {{"1", "1"}});
    ASSERT_TRUE(names.ok()) << names.text;
    ASSERT_EQ(names.data->size(), 10u);
    // Commits one of the names the server has just proposed, so its own proposals must also be
    // acceptable to it.
    auto commit = client.request("commit_disname_icon", {{"dis_name", (*names.data)[0]}, {"icon", "5"}});
    ASSERT_TRUE(commit.ok()) << commit.text;

    for (const auto& sections : LoginSections) {
        auto reply = client.request("get_user_info", infoType(sections));
        ASSERT_TRUE(reply.ok()) << reply.text;
        for (const std::string& section : sections) EXPECT_TRUE(reply.data->contains(section)) << section;
    }
    auto stage = client.request("get_user_info", infoType({"stage"}));
    // The stage starts without a cleared tollgate, so the single entry found at the end comes from
    // this win.
    EXPECT_TRUE((*stage.data)["stage"]["base_tollgate"].empty());

    auto enter = client.request("enter_tollgate", {{"tollgate_id", "1"}});
    ASSERT_TRUE(enter.ok()) << enter.text;
    // The wait has to fall between entering and reporting; time spent before the entry would not
    // count towards the walk.
    std::this_thread::sleep_for(walk);
    auto end = client.request("game_end", winReport(1, 100, enter));
    ASSERT_TRUE(end.ok()) << end.text;
    EXPECT_EQ((*end.data)["update_tollgate"][0]["max_star"], 3);
    // The purse grows by exactly the money in the tollgate's own table row.
    EXPECT_EQ((*end.data)["player"]["gold"], gold + first->Money);

    auto progress = client.request("get_user_info", infoType({"stage"}));
    const auto& base = (*progress.data)["stage"]["base_tollgate"];
    ASSERT_EQ(base.size(), 1u);
    // The entry is keyed by the tollgate's number and holds the score first and the stars second.
    EXPECT_EQ(base[0]["1"][1], 3);
    EXPECT_EQ(server.stop(), 0);
}

TEST(LocalServerProcess, AnArenaReportIsCheckedByTheProgramsOwnFightOfTheBattle) {
    // The program fights the report's battle again with its own executable: of a win and a loss
    // for the same battle exactly one is taken, the other refused as not the server's outcome.
    TempDir dir, files;
    {
        // The inner scope closes the stream, so the file is complete on disk before the program is
        // started with it.
        std::ofstream out(files.path() / "arena.json");
        out << R"({"team": ["T0101", "T0201", "T0301", "T0401", "T0601"]})";
    }
    ServerProcess server(dir.path());
    ASSERT_TRUE(server.start({"--fixture", (files.path() / "arena.json").string()}));
    LoopbackClient client(server.port());
    ASSERT_TRUE(newPlayer(client, "arena-device", "ArenaEel"));
    const std::int64_t uin = std::stoll(client.uin);
    std::int64_t eid = 0, erk = 0, srk = 0;
    {
        // The test reads the running server's own database for the opponent and ranks, and closes
        // its connection at the end of the scope.
        auto db = localserver::Database::open((dir.path() / "accounts.db").string());
        ASSERT_TRUE(db);
        const auto listed = localserver::arenaOpponents(*db, uin);
        ASSERT_FALSE(listed.empty());
        eid = listed.front();
        erk = localserver::arenaRank(*db, eid);
        srk = localserver::arenaRank(*db, uin);
    }
    auto start = client.request("start_battle", {{"gs", "0"}, {"eid", std::to_string(eid)},
                                                 {"erk", std::to_string(erk)}, {"srk", std::to_string(srk)}});
    ASSERT_TRUE(start.ok()) << start.text;
    // Both reports name the same battle, and which of them is true is not known here, so the test
    // must hold for either outcome.
    auto loss = client.request("pvp_result", {{"gs", "0"}, {"result", R"({"win":0})"}});
    auto win = client.request("pvp_result", {{"gs", "0"}, {"result", R"({"win":1})"}});
    // Comparing the two flags for inequality demands that exactly one was accepted.
    EXPECT_NE(loss.ok(), win.ok()) << loss.text << "\n" << win.text;
    // Picks whichever report was refused and checks the reason.
    EXPECT_EQ((loss.ok() ? win : loss).error, "HintBattleVerifyError");
    EXPECT_EQ(server.stop(), 0);
}

TEST(LocalServerProcess, AKillInTheMiddleOfWritesLosesNoAnsweredWrite) {
    TempDir dir;
    // Written by the writer thread alone and read after it is joined, so it needs no lock; the
    // atomic count is what the main thread watches meanwhile.
    std::vector<int> answered;
    {
        ServerProcess server(dir.path());
        ASSERT_TRUE(server.start());
        LoopbackClient client(server.port());
        ASSERT_TRUE(newPlayer(client, "device-1", "Writer"));
        std::atomic<int> count{0};
        std::atomic<bool> done{false};
        std::thread writer([&] {
            // Far more writes than the 100 waited for, so that the kill comes while the thread is
            // still sending.
            for (int i = 0; i < 2000; ++i) {
                auto reply = client.request("sync_guide_step", {{"step_id", "Tollgate" + std::to_string(i)}, {"step_val", "1"}});
                // The killed server shows up here as a failed request, which ends the thread.
                if (!reply.ok()) break;
                // A step is noted once its answer has arrived, so the list holds just those writes
                // the server has confirmed.
                answered.push_back(i);
                ++count;
            }
            // Lets the waiting loop end if the writer stops before reaching 100, which would
            // otherwise hang the test.
            done = true;
        });
        while (count < 100 && !done) std::this_thread::yield();
        // The kill comes before the join, while a request may still be under way.
        server.kill();
        writer.join();
    }
    // Tells a real kill in mid-stream from a writer that was refused early.
    ASSERT_GE(answered.size(), 100u);

    // A second process on the same directory has only what the first one left on disk.
    ServerProcess restarted(dir.path());
    ASSERT_TRUE(restarted.start());
    LoopbackClient client(restarted.port());
    ASSERT_TRUE(client.guestLogin("device-1").ok());
    auto bundle = client.joinServer();
    ASSERT_TRUE(bundle.ok()) << bundle.text;
    EXPECT_EQ((*bundle.data)["player"]["dis_name"], "Writer");
    auto steps = client.request("get_user_info", infoType({"step_guide"}));
    ASSERT_TRUE(steps.ok());
    std::set<std::string> stored;
    for (const auto& step : (*steps.data)["step_guide"]) stored.insert(step["key"].get<std::string>());
    // Each confirmed step must be there by name, since a matching count alone could hide a lost
    // one.
    for (int i : answered) EXPECT_TRUE(stored.count("Tollgate" + std::to_string(i))) << i;
    // At most the one request in flight at the kill went through without its answer.
    EXPECT_LE(stored.size(), answered.size() + 1);
}

TEST(LocalServerProcess, TwoHundredPlayersLogInAndClearATollgateAtOnce) {
    constexpr int Players = 200;
    // Worked out once before the threads start, because it loads the tables.
    const auto walk = firstTollgateWalk();
    TempDir dir;
    ServerProcess server(dir.path());
    ASSERT_TRUE(server.start());
    // Sized beforehand so that each thread writes its own element and the vectors never move under
    // them.
    std::vector<std::string> uins(Players);
    std::vector<std::string> failures(Players);
    std::vector<std::thread> threads;
    for (int i = 0; i < Players; ++i) {
        // The index is captured by value, since the loop changes it while the threads run.
        threads.emplace_back([&, i] {
            LoopbackClient client(server.port());
            if (!newPlayer(client, "crowd-" + std::to_string(i), "Crowd" + std::to_string(i))) {
                failures[i] = "login";
                // The uin stays empty here, so a failed login is also missed in the count of
                // distinct players.
                return;
            }
            for (const auto& sections : LoginSections)
                if (!client.request("get_user_info", infoType(sections)).ok()) failures[i] = "user info";
            auto entry = client.request("enter_tollgate", {{"tollgate_id", "1"}});
            if (!entry.ok()) {
                failures[i] = "enter";
            } else {
                // Each thread waits by itself, so the 200 walks overlap and take about the time of
                // one.
                std::this_thread::sleep_for(walk);
                // The score differs from player to player, which lets the check below see a clear
                // stored under the wrong one.
                if (!client.request("game_end", winReport(1, 100 + i, entry)).ok()) failures[i] = "game end";
            }
            uins[i] = client.uin;
        });
    }
    for (auto& thread : threads) thread.join();
    for (int i = 0; i < Players; ++i) EXPECT_EQ(failures[i], "") << "player " << i;
    // Two players given the same account would make the set smaller than 200.
    EXPECT_EQ(std::set<std::string>(uins.begin(), uins.end()).size(), static_cast<std::size_t>(Players));

    // Every player's clear is kept.
    for (int i = 0; i < Players; ++i) {
        // A fresh client logs in with the device alone, so what it reads comes from the server.
        LoopbackClient client(server.port());
        ASSERT_TRUE(client.guestLogin("crowd-" + std::to_string(i)).ok());
        ASSERT_TRUE(client.joinServer().ok());
        auto stage = client.request("get_user_info", infoType({"stage"}));
        ASSERT_TRUE(stage.ok());
        const auto& base = (*stage.data)["stage"]["base_tollgate"];
        ASSERT_EQ(base.size(), 1u) << i;
        EXPECT_EQ(base[0]["1"][0], 100 + i);
        EXPECT_EQ(base[0]["1"][1], 3);
    }
}

namespace {

// The server's resident memory in KiB, from /proc.
long residentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    // Skips the six characters of the label; stol passes over the blanks and stops at the unit, so
    // "VmRSS:   5120 kB" gives 5120.
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    // No such process or no such line, which the caller's check for a positive value catches.
    return -1;
}

} // namespace

TEST(LocalServerProcess, HeaderBlocksThatNeverEndAreRefusedAndLeaveTheMemoryAsItWas) {
    TempDir dir;
    ServerProcess server(dir.path());
    ASSERT_TRUE(server.start());
    LoopbackClient client(server.port());
    // One request is answered before the measurement, so its first-time cost is not counted as
    // growth.
    ASSERT_TRUE(client.checkVersion("device-1").ok());
    long before = residentKiB(server.pid());
    ASSERT_GT(before, 0);
    // Four clients at once, each sending up to 16 MB of header lines.
    std::string lines;
    // 6 bytes * 16384 is 96 KiB, sent up to 170 times by each client. The text is shared by the
    // threads, which only read it.
    for (int i = 0; i < 16384; ++i) lines += "a: b\r\n";
    std::vector<int> statuses(4);
    std::vector<std::thread> floods;
    for (int n = 0; n < 4; ++n)
        floods.emplace_back([&, n] {
            testsupport::RawConnection connection(server.port());
            // The answer is read while the sending goes on, since the refusal is expected before
            // the flood is over.
            std::thread reader([&] { statuses[n] = connection.read(std::chrono::seconds(10)).status; });
            bool open = connection.send("POST /check_version HTTP/1.1\r\n");
            // Ends early once a send fails, as it may when the server has refused the head and
            // closed.
            for (int k = 0; open && k < 170; ++k) open = connection.send(lines);
            reader.join();
        });
    for (auto& flood : floods) flood.join();
    for (int status : statuses) EXPECT_EQ(status, 431);
    // The server must still answer an ordinary request after the floods.
    EXPECT_TRUE(client.checkVersion("device-1").ok());
    // The limit is 32 MiB of growth, about half of what the four clients could send together, so
    // keeping all the headers would exceed it.
    EXPECT_LT(residentKiB(server.pid()) - before, 32 * 1024);
}

TEST(LocalServerProcess, HelpPrintsTheOptionsAndExitsWell) {
    std::FILE* program = ::popen((std::string(GAME_LOCALSERVER_PATH) + " --help").c_str(), "r");
    ASSERT_NE(program, nullptr);
    std::string output;
    // The chunk is not terminated by a zero, so the append takes its length from fread.
    char chunk[512];
    while (std::size_t n = std::fread(chunk, 1, sizeof chunk, program)) output.append(chunk, n);
    // pclose gives a wait status and not the exit code, so it must be seen to be a normal exit
    // before the code is taken from it.
    int status = ::pclose(program);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    for (const char* option : {"--data", "--port", "--game-port", "--port-file", "--tables", "--help"})
        EXPECT_NE(output.find(option), std::string::npos) << option;
}
