// What the battle scene asks of the obstacle registry beyond the map's needs: the endless obstacle
// level from the player's heroes, and the share of the map's obstacles cleared for the report.
#pragma once

namespace BlockMng {

// The endless mode's obstacle level.
inline double mHpLevel = 0;
// The plain obstacles registered when the map was laid out for this battle.
inline long long mStartBlockCount = 0;

// mHpLevel = (the sum of the owned heroes' levels - the lowest of them) / 4.
void getEquipLevel();
// Remembers how many obstacles the map starts with (after every layout).
void markBattleStart();
// The share of the plain obstacles present at the start that are gone, in per cent, rounded down; 0 when
// the map started without obstacles.
[[nodiscard]] long long clearBlockPercent();

}  // namespace BlockMng
