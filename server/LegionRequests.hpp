// Game requests of the arena legion: raising a lord's corps for gold, up to its hero's level, and
// choosing the five lords the player fights with.
#pragma once

#include "server/ServerContext.hpp"

namespace localserver {

Answer upgradeCorps(GameCall& call);      // "upgrade_corps"
Answer updateBattleTeam(GameCall& call);  // "update_battle_team"

} // namespace localserver
