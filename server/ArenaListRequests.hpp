// What the arena shows before a challenge: the player's own arena record, the top three, every lord,
// and the opponents a challenge may name (a new draw on request), each as `pvp_user_data` with its
// five lords.
#pragma once

#include "server/ServerContext.hpp"

namespace localserver {

Answer getMainPvpInfo(GameCall& call);  // "main_pvp_info"
Answer getPvpEnemy(GameCall& call);     // "get_pvp_enemy"

} // namespace localserver
