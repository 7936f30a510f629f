// The fever gauge as the battle resets it: its amount and the speed and scale it gives towers. The
// gauge's display and the fever itself are not built yet, so no fever ever runs.
#pragma once
#include "battle/BattlePtrs.hpp"

class Monster;
class TowerHost;

namespace Fever {

inline double mNumber = 0;     // the amount gathered
inline double maxNumber = 100; // a full gauge (the constants row's FeverMaxNumber)
inline double speed = 0;       // 0 outside a fever
inline double scale = 1;       // 1 outside a fever

// Makes the gauge for a battle (empty).
void create();
// Empties the gauge.
void reset();
// Adds to the gauge.
void increase(double amount);
// An early next wave: the constants row's FeverNextWave x percent / 100, unless the gauge already
// holds its three charges.
void inscreaseByNextWave(double percent);
// Charges a value holds: ceil(v / 100) - 1, at most 3.
[[nodiscard]] int charges(double value);
// The fever button: without a built fever there is nothing to fire.
void clickFeverButton();

// True while a fever runs.
inline bool mFeverTime = false;
// A normal hit during a fever may call lightning: with the constants row's ShinyPercent the monster
// is struck for damage × ShinyDamge, then up to ShinyNumbers − 1 further monsters, each the first
// live one not yet struck within 3 cells of the one before.
void thunderAttack(Monster& monster, TowerHost& tower, double damage);
// The same after a normal hit on an obstacle, which itself takes no bolt: up to ShinyNumbers - 1
// further obstacles, each the first registered one not yet struck within 3 cells of the one
// before, are struck for damage x ShinyDamge as trigger-skill hits (which call no further bolt).
void thunderAttackBlock(const BlockPtr& block, TowerHost* tower, double damage);

}  // namespace Fever
