// The tower menu: the ring of buttons around a tapped tower (upgrade, or the active skill at level
// 3, and sell), its two range circles and its power bar.
#pragma once
#include "battle/BattlePtrs.hpp"
#include "core/CCBNode.hpp"
#include "engine/Node.hpp"
#include "engine/ProgressTimer.hpp"

#include <memory>

class Tower;

namespace TowerSell {

inline engine::NodePtr mInstance;
inline bool openFlag = false;
// The cell whose tower the menu is open on.
inline GridPtr clickTowerGrid;
// The upgrade price of the tower the menu was last opened on (the tower's sentinel at level 3).
inline long long money = 1000000;
inline CCBNodePtr UI;
inline CCBNodePtr upBtn;
inline CCBNodePtr sellBtn;
inline engine::NodePtr energyWidget;
inline std::shared_ptr<engine::ProgressTimer> energyBar;
inline std::shared_ptr<engine::ProgressTimer> cdBar;

// Builds the menu on the battle's interface layer, closed.
void create();
// Opens the menu on the tower of TouchLayer::clickGrid; a tower that cannot be selected gets none.
void showTowerSell();
// True when it was open.
bool hideTowerSell();
[[nodiscard]] inline bool isOpened() { return openFlag; }
// The buttons.
void upGrade();
void sell();
void sellyes();
void onClickSkillBtn();
// The power bar and the skill ring follow the tower's power while its menu is open on it.
void refreshPower(const Tower& tower);
void showPower(const Tower& tower);
// Where the two buttons go for a cell of column 1..8 and row 1..12: the upgrade (or skill) anchor
// and the sell anchor.
struct Anchors {
    const char* upgrade;
    const char* sell;
};
[[nodiscard]] Anchors placeFor(int column, int row);
// The module forgets its nodes (the scene's exit; tests).
void clear();

}  // namespace TowerSell
