// Game requests of the heroes: levelling one hero, and the automatic upgrade of the whole team.
#pragma once

#include "server/ServerContext.hpp"

namespace localserver {

// "upgrade_select_character": `type` "fee" prices the upgrade, "normal" carries it out.
Answer upgradeSelectCharacter(GameCall& call);

// "upgrade_character": hero `id` gains `count` levels, each paid in gold and below the player's level;
// all of them or none.
Answer upgradeCharacter(GameCall& call);

// "advance_character": hero `id` takes its next form, spending the pieces its row asks for.
Answer advanceCharacter(GameCall& call);

// "auto_one_character": hero `id` puts on the better pieces of the bag, is levelled as far as the
// gold and the player's level allow, then its worn items are fed weapon oils up to its level;
// refused when nothing would change. Answers the fates the swaps made or broke.
Answer autoOneCharacter(GameCall& call);

// "update_tower_team": `tower_team` {"team": [hero ids]}, as many distinct owned heroes as the team
// has positions, in position order; the answer carries the new team.
Answer updateTowerTeam(GameCall& call);

// "replace_equipment": hero `id` takes the unworn item `dest` of its class for the slot of the
// item `src` it wears, which goes back to the bag; answers `del_fate` (the fates the swap breaks)
// and `update_fate` (those it makes).
Answer replaceEquipment(GameCall& call);

// "upgrade_equipment": the item `id` worn by hero `tower_id` is fed `cost` {"DJ013"|"DJ014"|"DJ015": n}
// of oils the player holds, its experience capped where its level meets the hero's.
Answer upgradeEquipment(GameCall& call);

} // namespace localserver
