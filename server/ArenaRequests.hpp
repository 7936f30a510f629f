// Game requests of the arena (its lists are in ArenaListRequests): the paid resets of the day's
// challenges and the daily rank reward; starting a challenge against a listed opponent and its
// report, which the server checks by fighting the same battle itself from the seed it gave.
#pragma once

#include "server/ArenaStanding.hpp"
#include "server/ServerContext.hpp"

#include <cstdint>
#include <vector>

namespace localserver {

// What a report grants: merit points and gold, for a win and for a loss.
inline constexpr std::int64_t ArenaWinMerit = 20, ArenaLossMerit = 5;
inline constexpr std::int64_t ArenaWinGold = 1000, ArenaLossGold = 200;
// Paid resets of the day's challenges, and the diamonds each costs.
inline constexpr std::int64_t ArenaDailyRefreshes = 5, ArenaRefreshPrice = 30;

Answer refreshDailyTimes(GameCall& call);  // "refresh_daily_times"
Answer getPvpReward(GameCall& call);       // "get_pvp_reward"
Answer startBattle(GameCall& call);        // "start_battle"
Answer pvpResult(GameCall& call);          // "pvp_result"
// "pvp_result" with its battle fought off the store's writer.
extern const CheckedHandler PvpResult;

} // namespace localserver
