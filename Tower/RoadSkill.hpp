// Ground effects as far as the map needs them until the tower code lands: clearing them.
#pragma once

namespace RoadSkill {

// Removes every ground effect of the battle. No skill makes ground effects yet, so there is none.
void clear();

}  // namespace RoadSkill
