// A local server run in-process on loopback for the server tests: small rules of its own, a clock
// the test sets, and players made through the real protocol.
#pragma once

#include "server/GameRules.hpp"
#include "server/LocalServer.hpp"
#include "server/Sqlite.hpp"
#include "tests/support/LoopbackClient.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace servertest {

// 10:00 local (UTC offset 0) on some day: energy regenerates at 900 s a point.
inline constexpr std::int64_t MorningTen = 1699920000 + 10 * 3600;

// A folder under the system's temporary folder, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Tollgates 1-3 in a chain, hard 2001 behind tollgate 10, endless 10001, activity 20001 behind
// tollgate 1; energy 5, 6, 7 for a day's first, second and third try (sweeps 4, 5, 6).
[[nodiscard]] localserver::GameRules testRules();

class ServerFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // (Re)starts the server on the fixture's folder with `rules`.
    void startServer();
    void stopServer();

    // A logged-in player: guest login, game-server login and, when `name` is given, a committed name.
    testsupport::LoopbackClient player(const std::string& device, const std::string& name = {});
    // The answer's data of get_user_info for the sections, sent silently (no counter).
    nlohmann::json userInfo(testsupport::LoopbackClient& client, const std::vector<std::string>& sections);
    // The server's store, opened beside it: what it says, or a state a test puts it in.
    [[nodiscard]] std::unique_ptr<localserver::Database> store() const;

    std::int64_t now = MorningTen;
    localserver::GameRules rules = testRules();
    localserver::VersionSettings version;
    localserver::HttpLimits http;
    std::shared_ptr<const localserver::AccountFixture> fixture;  // new accounts' progress, when set
    std::string platformKey = "0123456789abcdef-test-platform";  // signs the test store's notices
    localserver::PictureSource pictures;  // the notice pictures served; none: each one missing
    std::unique_ptr<TempDir> dir;
    std::unique_ptr<localserver::LocalServer> server;
};

} // namespace servertest
