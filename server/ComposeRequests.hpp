// Game requests that make things from what the player holds: an equipment item's next grade, and a
// hero from its pieces.
#pragma once

#include "server/ServerContext.hpp"

namespace localserver {

// "advance_equipment": the item `id` (worn by hero `tower_id`, or unworn when `tower_id` is empty)
// becomes `target`, one of its next grades, keeping its experience. `cost` {"equip": [uuids],
// "material": {}} names the unworn items the recipe's equipment inputs take, each id as often as the
// recipe asks; its materials are taken from the recipe.
Answer advanceEquipment(GameCall& call);

// "compose_character": the hero prototype `object_id`, not owned yet, made from its pieces.
Answer composeCharacter(GameCall& call);

} // namespace localserver
