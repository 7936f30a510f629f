// The four rankings (tollgate stars, arena power, endless and activity scores), among a player and
// their friends or among every player.
#pragma once
#include "server/ServerContext.hpp"

#include <string_view>

namespace localserver {

// "get_ranklist" {type, mode "friend" or "world", start, ending}: the ranks from start to ending,
// each row positional (uin, rank, name, icon, then by type: furthest normal and elite tollgate and
// stars; arena power; or score). Friend rows add the friend's gift refusal and the seconds since
// this player last gave them energy; friend tollgate rows also the avatar address and level.
// "self_rank" is the player's own rank, 0 when unranked.
[[nodiscard]] Answer getRankList(GameCall& call);

// Keeps the account's values in the world rankings as they stand now (a player without a name, or
// with 0, ranks nowhere); every transaction that may change them calls it.
void refreshStanding(Database& db, const GameRules& rules, std::int64_t uin);
// Works every named player's values out afresh (a store of an older server, seeded players).
void rebuildStandings(Database& db, const GameRules& rules);

// The player's rank among every player in that ranking, 0 when unranked; ties go to the earlier
// account.
[[nodiscard]] std::int64_t worldRank(Database& db, std::string_view type, std::int64_t uin);

} // namespace localserver
