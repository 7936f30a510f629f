// The tower menu as the battle scene makes and closes it; the menu itself is not built yet, so it
// never opens.
#pragma once
#include <memory>

class Grid;

namespace TowerSell {

inline bool openFlag = false;
// The cell whose tower the menu is open on.
inline std::shared_ptr<Grid> clickTowerGrid;

void create();
void hideTowerSell();
// Opens the menu on TouchLayer::clickGrid (the least menu only raises the flag and keeps the cell).
void showTowerSell();
[[nodiscard]] inline bool isOpened() { return openFlag; }

}  // namespace TowerSell
