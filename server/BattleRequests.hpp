// Game requests of the battle road: entering a tollgate, the endless start, the three game-end
// reports, sweeps, the purchase of a day's attempts and the activity tollgate list.
#pragma once

#include "server/ServerContext.hpp"

namespace localserver {

Answer enterTollgate(GameCall& call);       // "enter_tollgate"
Answer getEndlessGerm(GameCall& call);      // "get_endless_germ"
Answer gameEnd(GameCall& call);             // "game_end": normal and hard tollgates
Answer endlessGameEnd(GameCall& call);      // "endless_game_end"
Answer activityGameEnd(GameCall& call);     // "activity_game_end"
Answer tollgateSweep(GameCall& call);       // "tollgate_sweep"
Answer getActivityTollgate(GameCall& call); // "get_activity_tollgate"
Answer fastPurchase(GameCall& call);        // "fast_purchase": type 1 energy, 2 gold, 3 a tollgate's attempts for the day

// The least wall-clock seconds a castle takes to fall to the account's towers at the fastest
// speed: after the countdown each hero of the team (and the strongest a friend may lend) is built
// at once and again each time its build button has rested, the map's own towers strike from the
// start as hard as the strongest, and no fortress takes damage while the next one opens. 0 for a
// tollgate without fortresses.
[[nodiscard]] double fastestCastleWin(Database& db, const GameRules& rules, const TollgateRule& rule, std::int64_t uin);

} // namespace localserver
