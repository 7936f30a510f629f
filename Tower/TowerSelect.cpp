// The build menu's flags and cooldowns.
#include "Tower/TowerSelect.hpp"

namespace TowerSelect {

void create()
{
    openFlag = false;
    cdTime.clear();
}

void reset() { create(); }

void hideTowerSelect() { openFlag = false; }

void showTowerSelect() { openFlag = true; }

void endCooldowns()
{
    for (auto& [id, percent] : cdTime)
        percent = 0;
}

}  // namespace TowerSelect
