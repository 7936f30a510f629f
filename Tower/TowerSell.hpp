// The tower menu as the battle scene makes and closes it; the menu itself is not built yet, so it
// never opens.
#pragma once

namespace TowerSell {

inline bool openFlag = false;

void create();
void hideTowerSell();

}  // namespace TowerSell
