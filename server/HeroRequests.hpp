// Game requests of the heroes: the automatic upgrade of the whole team.
#pragma once

#include "server/ServerContext.hpp"

namespace localserver {

// "upgrade_select_character": `type` "fee" prices the upgrade, "normal" carries it out.
Answer upgradeSelectCharacter(GameCall& call);

} // namespace localserver
