// Game requests of the heroes: levelling one hero, and the automatic upgrade of the whole team.
#pragma once

#include "server/ServerContext.hpp"

namespace localserver {

// "upgrade_select_character": `type` "fee" prices the upgrade, "normal" carries it out.
Answer upgradeSelectCharacter(GameCall& call);

// "upgrade_character": hero `id` gains `count` levels, each paid in gold and below the player's level;
// all of them or none.
Answer upgradeCharacter(GameCall& call);

} // namespace localserver
