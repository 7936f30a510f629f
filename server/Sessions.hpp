// Login tokens (login server to game server) and game-server sessions. Only their SHA-256 is stored.
#pragma once

#include "server/Sqlite.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace localserver {

inline constexpr std::int64_t TokenLifetimeSeconds = 30 * 60;
// A session not used for this long must log in again ("HintLoginTimeOut").
inline constexpr std::int64_t SessionIdleSeconds = 6 * 60 * 60;

// Issues a fresh token for the account, replacing any earlier one.
[[nodiscard]] std::string issueLoginToken(Database& db, std::int64_t uin, std::int64_t now);
// True when the token is the account's and still good; it is used up then, so a replayed login fails.
[[nodiscard]] bool takeLoginToken(Database& db, std::int64_t uin, std::string_view token, std::int64_t now);

// Opens a session for the account; its earlier sessions are marked as replaced.
[[nodiscard]] std::string openSession(Database& db, std::int64_t uin, std::int64_t now);

struct SessionCheck {
    std::int64_t uin = 0;
    std::string_view error;  // empty when the session is good; otherwise one of the re-login keys
};
// Checks a session id and, when it is good, marks it used at `now`.
[[nodiscard]] SessionCheck checkSession(Database& db, std::string_view sessionId, std::int64_t now);

} // namespace localserver
