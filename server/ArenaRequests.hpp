// Game requests of the arena battle: starting a challenge against a listed opponent and its report,
// which the server checks by fighting the same battle itself from the seed it gave.
#pragma once

#include "server/ServerContext.hpp"

#include <cstdint>
#include <vector>

namespace localserver {

// Challenges a day.
inline constexpr std::int64_t ArenaDailyChallenges = 5;
// What a report grants: merit points and gold, for a win and for a loss.
inline constexpr std::int64_t ArenaWinMerit = 20, ArenaLossMerit = 5;
inline constexpr std::int64_t ArenaWinGold = 1000, ArenaLossGold = 200;
// The opponents offered: the players just above one's rank.
inline constexpr std::int64_t ArenaOpponents = 5;

// The account's arena rank, every named player (the computer-made first) ranked on first need.
[[nodiscard]] std::int64_t arenaRank(Database& db, std::int64_t uin);
// The uins one may challenge, best rank first.
[[nodiscard]] std::vector<std::int64_t> arenaOpponents(Database& db, std::int64_t uin);

Answer startBattle(GameCall& call);  // "start_battle"
Answer pvpResult(GameCall& call);    // "pvp_result"

} // namespace localserver
