// The account store's file: refused, and left untouched, when it is not a store of ours.
#include "server/GameStore.hpp"
#include "server/Sqlite.hpp"
#include "tests/server/ServerFixture.hpp"

#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace {

std::string readAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST(GameStore, ADamagedFileIsRefusedWithAMessageAndLeftAsItWas) {
    servertest::TempDir dir;
    std::filesystem::path file = dir.path() / "accounts.db";
    const std::string garbage = "this is not a database, but it may be all that is left of one";
    std::ofstream(file, std::ios::binary) << garbage;

    localserver::LocalServerOptions options;
    options.dataDir = dir.path();
    options.rules = std::make_shared<const localserver::GameRules>(servertest::testRules());
    std::string error;
    EXPECT_FALSE(localserver::LocalServer::create(std::move(options), error));
    EXPECT_NE(error.find("database"), std::string::npos) << error;
    EXPECT_EQ(readAll(file), garbage);
}

TEST(GameStore, AccountsSurviveAServerRestart) {
    servertest::TempDir dir;
    std::int64_t now = servertest::MorningTen;
    auto start = [&] {
        localserver::LocalServerOptions options;
        options.dataDir = dir.path();
        options.rules = std::make_shared<const localserver::GameRules>(servertest::testRules());
        options.clock = localserver::Clock::manual(&now);
        std::string error;
        auto server = localserver::LocalServer::create(std::move(options), error);
        EXPECT_TRUE(server && server->start(error)) << error;
        return server;
    };
    std::string uin;
    {
        auto server = start();
        testsupport::LoopbackClient client(server->loginPort());
        ASSERT_TRUE(client.guestLogin("device-1").ok());
        ASSERT_TRUE(client.joinServer().ok());
        ASSERT_TRUE(client.request("commit_disname_icon", {{"dis_name", "Keeper"}, {"icon", "2"}}).ok());
        ASSERT_TRUE(client.request("enter_tollgate", {{"tollgate_id", "1"}}).ok());
        uin = client.uin;
    }
    auto server = start();
    testsupport::LoopbackClient client(server->loginPort());
    ASSERT_TRUE(client.guestLogin("device-1").ok());
    EXPECT_EQ(client.uin, uin);
    auto bundle = client.joinServer();
    ASSERT_TRUE(bundle.ok());
    EXPECT_EQ((*bundle.data)["player"]["dis_name"], "Keeper");
    EXPECT_EQ((*bundle.data)["player"]["strength"], 95);
}

// The log is copied into the file while requests go on; the copier never waits for the writer,
// even while a request holds a group of it open, however long the log it finds.
TEST(GameStore, TheLogIsCopiedIntoTheFileWhileARequestHoldsTheStore) {
    using namespace std::chrono_literals;
    servertest::TempDir dir;
    auto store = localserver::GameStore::open(dir.path());
    auto& writer = store->writer();
    writer.run([](localserver::Database& db) { db.exec("CREATE TABLE filler(page BLOB)"); });
    const std::filesystem::path file = dir.path() / "accounts.db";
    // Each round logs some 1,500 pages (more than the copier once called a long log), then waits,
    // inside a request's job on the writer, until they are in the file.
    for (int round = 1; round <= 2; ++round) {
        for (int i = 0; i < 1500; ++i)
            writer.run([](localserver::Database& db) { db.prepare("INSERT INTO filler(page) VALUES(zeroblob(4000))").run(); });
        const auto want = static_cast<std::uintmax_t>(round) * 1500 * 4000;
        writer.run([&](localserver::Database&) {
            const auto until = std::chrono::steady_clock::now() + 20s;
            while (std::filesystem::file_size(file) < want && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(20ms);
        });
        EXPECT_GE(std::filesystem::file_size(file), want) << "round " << round;
    }
}

// Writers that never stop leave the copier no moment when the whole log is in the file; past its
// bound the log is copied and started again from nothing while they wait, so it never grows past
// it. (A long test: a minute of writing, the time the unbounded log took to reach gigabytes.)
TEST(GameStore, TheLogStaysUnderItsBoundWhileWritersNeverStop) {
    using namespace std::chrono_literals;
    servertest::TempDir dir;
    auto store = localserver::GameStore::open(dir.path());
    auto& writer = store->writer();
    writer.run([](localserver::Database& db) { db.exec("CREATE TABLE filler(n INTEGER PRIMARY KEY, page BLOB)"); });
    const std::filesystem::path log = dir.path() / "accounts.db-wal";
    std::atomic<bool> done{false};
    std::atomic<std::int64_t> writes{0};
    std::atomic<std::uintmax_t> longest{0};
    std::vector<std::thread> writers;
    for (int w = 0; w < 4; ++w)
        writers.emplace_back([&, w] {
            for (std::int64_t i = 0; !done; ++i) {
                writer.run([&](localserver::Database& db) {
                    // Rows replaced in turn keep the file small while every write still logs its pages.
                    db.prepare("INSERT OR REPLACE INTO filler(n, page) VALUES(?1, zeroblob(4000))")
                        .bind(1, w * 1000 + i % 1000)
                        .run();
                });
                ++writes;
            }
        });
    std::thread watcher([&] {
        while (!done) {
            std::error_code missing;
            const auto size = std::filesystem::file_size(log, missing);
            if (!missing && size > longest) longest = size;
            std::this_thread::sleep_for(2ms);
        }
    });
    std::this_thread::sleep_for(60s);
    done = true;
    for (auto& writer : writers) writer.join();
    watcher.join();
    EXPECT_GT(writes.load(), 1000);
    EXPECT_LT(longest.load(), localserver::GameStore::MaxLogBytes) << writes.load() << " writes";
    const std::string checked = writer.run([](localserver::Database& db) {
        auto check = db.prepare("PRAGMA quick_check");
        return check.step() ? check.getText(0) : std::string();
    });
    EXPECT_EQ(checked, "ok");
}
