// The account store's file: refused, and left untouched, when it is not a store of ours.
#include "server/GameStore.hpp"
#include "tests/server/ServerFixture.hpp"

#include <fstream>
#include <sstream>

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
