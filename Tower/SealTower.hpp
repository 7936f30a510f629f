// Sealed towers as far as the map layout needs them until the tower code lands: the frozen hero is
// an obstacle of the world's "Level<map id>_Tower" row on its one cell, kept by the obstacle registry.
#pragma once
#include "battle/BattlePtrs.hpp"
#include "Block/Block.hpp"
#include "engine/Json.hpp"

#include <memory>

namespace SealTower {

// The sealed tower of a map `Tower` record on `grid`, its corner at (x, y); appended to the obstacle
// registry and returned; the caller sets it as the cell's obstacle. Nothing (logged) when the world
// has no sealed-tower row.
BlockPtr createOneSealTower(float x, float y, const GridPtr& grid, const engine::Json& record);

}  // namespace SealTower
