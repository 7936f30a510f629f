// What the battle scene asks of the obstacle registry beyond the map's needs: the endless obstacle
// level from the player's heroes, and the share of the map's obstacles cleared for the report.
#pragma once
#include "battle/BattlePtrs.hpp"

#include <vector>

namespace BlockMng {

// The endless mode's obstacle level.
inline double mHpLevel = 0;
// Plain obstacles the factory made since the last create, reset or clear.
inline long long mPlainBlockCount = 0;

// mHpLevel = (the sum of the owned heroes' levels - the lowest of them) / 4.
void getEquipLevel();
// The share of the plain obstacles the factory made that are gone, in per cent, rounded down; 0 when
// it made none.
[[nodiscard]] long long clearBlockPercent();
// The monsters still alive, in the monster registry's order: what the strikes and traps act on.
[[nodiscard]] std::vector<MonsterPtr> liveMonsters();

}  // namespace BlockMng
