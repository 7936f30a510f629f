// The tower menu's flag.
#include "Tower/TowerSell.hpp"

#include "battle/TouchLayer.hpp"

namespace TowerSell {

void create()
{
    openFlag = false;
    clickTowerGrid.reset();
}

void hideTowerSell() { openFlag = false; }

void showTowerSell()
{
    openFlag = true;
    clickTowerGrid = TouchLayer::clickGrid;
}

}  // namespace TowerSell
