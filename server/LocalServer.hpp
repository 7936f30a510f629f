// The local server: the login server and the game server, each on its own port of 127.0.0.1,
// over one account store. The login answer names the game server's port.
#pragma once

#include "server/Clock.hpp"
#include "server/Fixture.hpp"
#include "server/GameRules.hpp"
#include "server/HttpServer.hpp"
#include "server/OptionRequests.hpp"
#include "server/ServerContext.hpp"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace localserver {

struct LocalServerOptions {
    std::filesystem::path dataDir;
    int loginPort = 0;  // 0 picks a free port
    int gamePort = 0;
    std::shared_ptr<const GameRules> rules;
    Clock clock = Clock::system();
    std::uint64_t seed = 0;  // 0: seeded from the system's random source
    VersionSettings version;
    HttpLimits http;
    std::shared_ptr<const AccountFixture> fixture;  // none: new accounts start as the rules say
    // The key the desktop host's test store signs payments with (its "PlatformKey" setting; the
    // program's is made at its first start). Empty: every payment notice is refused.
    std::string platformKey;
    // The notice pictures the game server hands out by GET; none: every picture is missing (404).
    PictureSource pictures;
};

class LocalServer {
public:
    // Opens the store in the data folder. Nothing (and a message) when it cannot be opened.
    [[nodiscard]] static std::unique_ptr<LocalServer> create(LocalServerOptions options, std::string& error);
    ~LocalServer();
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;

    // Binds both servers to 127.0.0.1 and serves on background threads until stop().
    [[nodiscard]] bool start(std::string& error);
    void stop();
    [[nodiscard]] int loginPort() const;
    [[nodiscard]] int gamePort() const;
    // Both HTTP sides' connections and buffered requests together (the peaks are each side's
    // own, added).
    [[nodiscard]] HttpCounts httpCounts();

    // One request as the HTTP side hands it over; tests may call these directly.
    struct Reply {
        int status = 200;
        std::string body;
    };
    [[nodiscard]] Reply loginRequest(std::string_view path, std::string_view body);
    [[nodiscard]] Reply gameRequest(std::string_view path, std::string_view body);

    // Bodies above this are refused by the HTTP side (413) before they are read.
    static constexpr std::size_t MaxBodyBytes = 256 * 1024;

private:
    struct Impl;
    explicit LocalServer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace localserver
