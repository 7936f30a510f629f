// What the computer-made players do for the real players who befriend them: each accepts a
// friend request once it has waited a short while, and gives each friend energy once a day, the
// first gift with its acceptance. Nothing runs on its own: the requests that show friends, mail
// and the friends' ranking settle what came due since the player last looked.
#pragma once

#include "server/GameRules.hpp"
#include "server/Sqlite.hpp"

#include <cstdint>

namespace localserver {

// Seconds a computer player lets a friend request wait before it accepts.
inline constexpr std::int64_t ComputerAcceptDelay = 60;

[[nodiscard]] bool isComputerPlayer(Database& db, std::int64_t uin);
// Accepts the player's requests to computer players that have waited long enough and sends the
// energy the computer friends owe the player (inside the caller's transaction).
void settleComputerFriends(Database& db, const GameRules& rules, std::int64_t uin, std::int64_t now);

} // namespace localserver
