// The trap registry: what placed traps do to the monsters and obstacles around them. Rocks and
// bombs hold monsters back, springs fling them, bombs blow up an area (garlic slows, cactus pushes
// back, candy splits), the mushroom rock poisons, the cactus rock punches.
#pragma once
#include "battle/BattlePtrs.hpp"
#include "engine/Types.hpp"

#include <memory>
#include <vector>

class Monster;
class TrapBlock;

namespace DropBlockMng {

// The cactus rocks' shared punch cycle.
inline double restLeft = 0;
inline double activeTime = 0;
inline double punchCountdown = 0;

// Resets the punch cycle and empties the placed-trap cells.
void create();
inline void reset() { create(); }
// Every armed trap acts on the monster for this frame.
void stopMonster(Monster& monster, float dt);
// Every held monster walks again.
void reMonsterWalk();
// Every armed bomb explodes.
void checkBlomAllBlock();
// A rock's time is over.
void rockAllMonster(TrapBlock& rock);
void blomEffect(TrapBlock& trap);
void playEffect(TrapBlock& trap);
// The spring's aiming tint on the monster under the point (map coordinates); flag 0 clears it.
void rangeSeleMonster(int flag, engine::Vec2 point);
// True when the cell refuses a trap: a path's first or end cell, a track cell, a placed trap's cell.
[[nodiscard]] bool ByIsGirdExit(const GridPtr& cell);
// The cell ids of a trap's area (3 x 3 for DamageGrid 2, else a plus of radius 2), on the map only.
[[nodiscard]] std::vector<int> areaOf(const TrapBlock& trap);

}  // namespace DropBlockMng
