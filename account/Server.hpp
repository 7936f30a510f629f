// The server link: session, the connecting overlay, the overlay and silent transports, signed game
// requests with their answer checks and player update, re-login, and plain image downloads.
#pragma once

#include "account/ServerProtocol.hpp"
#include "engine/Json.hpp"
#include "engine/Node.hpp"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Server {

using Fields = ServerProtocol::Fields;
using FieldValue = ServerProtocol::FieldValue;

// Session fields, filled by the login chain. They survive load(); a new login overwrites them.
inline std::string GameUrl;   // "http://" ip ":" port of the game server; empty before a login
inline std::string Uin;       // the account's user id as the login server sent it
inline std::string Token;     // the login token for the game-server login
inline std::string Session;   // opens every game request body; empty: no session

// A game request's outcome: status 0 with the decoded data (null when the answer had none), or -1
// with a message key (a JSON text) to show.
using Callback = std::function<void(int status, const engine::Json& payload)>;
// A silent request's outcome: nothing on failure, else the data (an empty object when none came).
using SilentCallback = std::function<void(const std::optional<engine::Json>& data)>;
// The decoded answer object of the overlay transport.
using AnswerHandler = std::function<void(const engine::Json& answer)>;
// The decoded answer of the silent transport; nothing when nothing usable came back.
using SilentHandler = std::function<void(const std::optional<engine::Json>& answer)>;

// The overlay transport's two forms: the login chain's also answers "HintSystemError" with a retry.
enum class Form { Login, Game };

// Time-out of every request of the link, in seconds.
inline constexpr int kTimeoutSeconds = 10;
// A downloaded picture (a notice picture, a web avatar) may be this large at most.
inline constexpr size_t kImageMaxBytes = 1024 * 1024;
// The z-order and tag of the connecting overlay.
inline constexpr int kConnectingZ = 2048;
inline constexpr int kConnectingTag = 100;

// Loads the module: the request counter starts from the clock, the overlay is forgotten. The
// session fields are carried over (the second loading wave reloads the link).
void load();
// Everything back to before any load, the session fields too (tests).
void reset();

// The next request counter value: the load time in seconds plus 1 for the first use, then one more
// for each use.
[[nodiscard]] long long nextCounter();

// One hold on the connecting overlay; the first creates it in `parent` (the running scene when
// none). The overlay swallows touches at once and dims with a spinner after 1 s.
void showConnecting(const engine::NodePtr& parent = nullptr);
// Drops one hold; the last removes the overlay. Nothing when no overlay exists.
void removeConnecting();
[[nodiscard]] int connectingHolds();
[[nodiscard]] engine::NodePtr connectingLayer();

// Sends `body` to `url` with the overlay in `parent`. An empty answer (no connection, time-out,
// an error status) or one that is no JSON object is reported to the host's error report and
// offered again in a retry dialog that resends the identical body; the handler is not called.
// The login form also retries a "HintSystemError" failure.
void doRequestWithConnecting(const engine::NodePtr& parent, Form form, std::string url, std::string body,
                             AnswerHandler handler);
// The same without overlay or dialogs: a failure is reported and the handler gets nothing.
void doRequestWithSilence(std::string url, std::string body, SilentHandler handler);

// A game request over the overlay transport: signed body with the counter, re-login keys end the
// session (dialog, logout, new login scene, no callback), the data's signature is checked and its
// player sections are applied before the callback.
void DoGameRequest(const std::string& path, const Fields& fields, Callback callback);
// A signed game request without counter, overlay, dialogs or re-login handling.
void DoRequestSilence(const std::string& path, const Fields& fields, SilentCallback callback);
// The same, telling only whether the server took the request: result 0 with its data intact.
void DoRequestSilenceChecked(const std::string& path, const Fields& fields, std::function<void(bool taken)> done);
// A file by plain GET: (0, the local path) or (-1, "HintNetRequestError").
void GetHttpImage(const std::string& url, Callback callback);

// The six error keys after which the game server drops the session: the transport itself shows
// them and starts a new login.
inline constexpr std::array<std::string_view, 6> ReloginErrorKeys = {
    "HintReLogin", "HintSystemError", "HintSystemDataError", "HintLoginInfoNonExist", "HintLoginTimeOut", "HintAccountReLogin"};
// True for the keys of ReloginErrorKeys.
[[nodiscard]] bool isReloginKey(std::string_view key);

// Applies the player sections of a verified game answer in their fixed order: player, missions,
// backpack, achievements, heroes and team (always called), fates.
void applyPlayerUpdate(const engine::Json& data);

// The message key of a failed callback's payload ("" for any other payload).
[[nodiscard]] std::string errorKey(const engine::Json& payload);

}  // namespace Server
