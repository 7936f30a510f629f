// A small client of the local server for tests: builds request bodies exactly as the game's server
// link does (session_id first, the fields, "&sign=" MD5 of the body so far, "&ts=" the counter),
// with keys and values percent-encoded, and talks to the server over HTTP on loopback.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

using Fields = std::vector<std::pair<std::string, std::string>>;

// A decoded answer envelope.
struct ServerReply {
    int httpStatus = 0;                 // 0 when nothing came back
    std::string text;                   // the answer as sent
    nlohmann::json envelope;            // decoded; null when the text was not JSON
    int result = -1;
    std::string error;
    std::optional<nlohmann::json> data; // decoded `data` (a JSON text on the game server)
    bool signatureOk = false;           // `sign` is the MD5 of the `data` text (true without data)

    [[nodiscard]] bool ok() const { return httpStatus == 200 && result == 0 && signatureOk; }
};

class LoopbackClient {
public:
    explicit LoopbackClient(int loginPort, std::int64_t counterStart = 1000);

    // Login server.
    ServerReply checkVersion(const std::string& dev, const std::string& version = "desktop-1.0.0.1");
    // Guest login, with the client's text language when one is given; remembers the uin, token and
    // game-server port of the answer.
    ServerReply guestLogin(const std::string& dev, const std::string& language = {});
    // Game-server login; remembers the session.
    ServerReply joinServer();

    // The body of a game request as the overlay transport builds it (the counter only with fields).
    [[nodiscard]] std::string gameBody(const Fields& fields, bool withCounter);
    // A game request on the overlay transport (withCounter) or the silent one.
    ServerReply request(const std::string& path, const Fields& fields, bool withCounter = true);
    // Sends a body exactly as given.
    ServerReply postGame(const std::string& path, const std::string& body);
    ServerReply postLogin(const std::string& path, const std::string& body);

    // The counter value the last built body carried.
    [[nodiscard]] std::int64_t lastCounter() const { return counter_; }
    std::string session;
    std::string uin;
    std::string token;
    int gamePort = 0;

private:
    ServerReply post(int port, const std::string& path, const std::string& body);
    int loginPort_;
    std::int64_t counter_;
};

// Percent-encodes all but letters, digits and "-._~".
[[nodiscard]] std::string formEncode(const std::string& text);
// The body "k=v&k=v" of encoded pairs, without signature.
[[nodiscard]] std::string formBody(const Fields& fields);

} // namespace testsupport
