// The tower registry as far as the map and the report need it until the tower code lands: the
// tower layer, the towers in the order they were placed, and placing one.
#pragma once
#include "Tower/Tower.hpp"
#include "core/List.hpp"

#include <string>

namespace TowerMng {

// The tower layer on the battle's under layer (z 200); null outside a battle.
inline engine::NodePtr mInstance;
// Standing towers, in the order they were created.
inline List<TowerPtr> towers;
inline int towerNumber = 0;

// Builds the tower (Tower::create), appends it, counts the build in the battle-end report and sets
// it on the cell. Nothing for an id without a hero row.
TowerPtr createTower(const std::string& ID, const OwnedTower::Items& equips, const GridPtr& grid, int level,
                     bool sealFlag);
// Takes a tower out of the list (its sale or removal).
void sellTower(const TowerPtr& tower);
// Empties the list (restart).
void reset();
// The same at the battle scene's exit, also dropping the layer.
void clear();

}  // namespace TowerMng
