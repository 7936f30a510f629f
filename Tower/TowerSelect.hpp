// The build menu as the battle scene makes, resets and closes it; the menu itself is not built yet,
// so it never opens.
#pragma once
#include <map>
#include <string>

namespace TowerSelect {

// True while the menu is open.
inline bool openFlag = false;
// The build cooldowns by hero id: the share still to run, 0 when ready.
inline std::map<std::string, double> cdTime;

void create();
void reset();
void hideTowerSelect();
// Opens the menu on TouchLayer::clickGrid (the least menu only raises the flag).
void showTowerSelect();
[[nodiscard]] inline bool isOpened() { return openFlag; }
// Every running build cooldown ends.
void endCooldowns();

}  // namespace TowerSelect
