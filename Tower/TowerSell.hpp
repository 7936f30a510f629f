// The tower menu as the battle scene makes and closes it; the menu itself is not built yet, so it
// never opens.
#pragma once
#include <memory>

class Grid;
namespace engine {
class ProgressTimer;
}

namespace TowerSell {

inline bool openFlag = false;
// The cell whose tower the menu is open on.
inline std::shared_ptr<Grid> clickTowerGrid;
// The menu's power bar and skill ring (percentages); null while the menu has none.
inline std::shared_ptr<engine::ProgressTimer> energyBar;
inline std::shared_ptr<engine::ProgressTimer> cdBar;

void create();
void hideTowerSell();
// Opens the menu on TouchLayer::clickGrid (the least menu only raises the flag and keeps the cell).
void showTowerSell();
[[nodiscard]] inline bool isOpened() { return openFlag; }

}  // namespace TowerSell
