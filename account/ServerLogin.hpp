// The login chain's own requests: the version check and the account login at the login server,
// and the login at the game server that opens the session.
#pragma once
#include "account/Server.hpp"

#include <string>

namespace Server {

// "check_version" at Config::ServerURL, with the overlay in the login scene. `handler` gets the
// decoded answer ("HintSystemError" is retried by the transport and never reaches it).
void CheckDevice(AnswerHandler handler);

// What the account login sends besides its kind and the device id.
struct PlatformAccount {
    std::string id;                  // the platform user id
    std::string name;                // the platform user name
    engine::Json friends = engine::Json::object();  // sent as JSON text: {"friend": list}
    std::string token;               // sent only when not empty
    Fields extras;                   // each present entry as its own field (the bridge's `avtar`)
};

// "login" at the login server, then the game-server login. tp 0 is a guest (no platform account),
// tp 1 a platform login. The callback gets (0, the login bundle) once the session is open, or
// (-1, a message key).
void Login(int tp, const std::string& dev, const PlatformAccount& account, Callback callback);

// "login" at Server.GameUrl with Server.Uin and Server.Token; sets Server.Session.
void JoinServer(Callback callback);

// The game server's base address from the login answer's server list: the first server in state 1,
// "http://" ip ":" port. Nothing, with the message key in `key`, when there is none or its address
// is not a plain host and port.
[[nodiscard]] std::optional<std::string> gameServerAddress(const engine::Json& serverList, std::string& key);

}  // namespace Server
