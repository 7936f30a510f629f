// The fever gauge of the head-up display: three charges filled by kills, attacks, obstacles, an
// early next wave and kill items; a spent charge runs a fever that speeds up and enlarges every
// tower and lets normal hits throw chain lightning.
#pragma once
#include "battle/BattlePtrs.hpp"
#include "core/CCBNode.hpp"
#include "engine/Node.hpp"

#include <array>
#include <memory>

class Monster;
class TowerHost;
namespace Global {
struct globalCsvRecord;
}
namespace engine {
class ProgressTimer;
class Armature;
}  // namespace engine

namespace Fever {

inline double mNumber = 0;     // the gauge value
inline double maxNumber = 300; // the constants row's FeverMaxNumber
inline int number = 0;         // charges ready, 0 to 3
inline double speed = 0;       // FeverSpeed while a fever runs, else 0 (towers read it)
inline double scale = 1;       // 1.15 while a fever runs, else 1
// True while a fever runs.
inline bool flag = false;
inline double bounusTime = 0;  // bonus seconds left; they pause the drain
inline double decrease = 0;    // drain per 0.05 s tick
// What the running fever must drain (100 per spent charge) and has drained.
inline double amountToDrain = 0;
inline double drained = 0;
// What the animated fill still has to add.
inline double pendingFill = 0;
inline bool readyMark = false;
// The gauge's layout (outlets FeverNode, FeverCircle, FeverEffect1, FeverPoint1..3) and its root.
inline CCBNodePtr main;
inline engine::NodePtr root;
// The three charge bars of the bar widget, by tag.
inline std::array<std::shared_ptr<engine::ProgressTimer>, 3> bars{};

// Builds the gauge into the head-up display's "FeverNode" (the display need not exist).
void create();
// Empties the gauge (restart and game over); the towers are left as they are.
void reset();
// Fills by an amount: nothing with three charges ready or while a fever runs.
void increase(double amount);
// An early next wave: an animated fill of FeverNextWave x percent / 100 (with the display's effects).
void inscreaseByNextWave(double percent);
// A "Vimble" kill item: an animated fill of the amount.
void inscreaseByValue(double amount);
// Charges a value holds: ceil(v / 100) - 1 (uncapped; the charge update caps at 3).
[[nodiscard]] int charges(double value);
// Spends one charge (nothing without one).
void clickFeverButton();
// Fever for extra seconds without spending a charge.
void addFeverBonusTime(double seconds);
// Lights the first `count` charge lamps; with `animate` the accumulation effect plays.
void setFeverNumber(int count, bool animate);
// Ends a running fever on the towers and empties the gauge, keeping the charge count.
void monsterRunOut();
// The tower glow's effect id, and the constants row.
[[nodiscard]] std::string getEffectName();
[[nodiscard]] const Global::globalCsvRecord* getCsv();

// The bars as drawn: how many are full and the percent of the next one (at most three bars).
struct BarState {
    int full = 0;
    double percent = 0;
};
[[nodiscard]] BarState barsFor(double value);

// A normal hit during a fever may throw lightning: with ShinyPercent the monster is struck for
// damage x ShinyDamge, then a bolt jumps to up to ShinyNumbers - 1 further monsters, each the first
// attackable one not yet struck within 3 cells of the last; a target is struck when its bolt ends.
void thunderAttack(Monster& monster, TowerHost& tower, double damage);
// The same after a normal hit on an obstacle, which itself takes no bolt: the jumps go to the first
// registered obstacles within 3 cells, struck as trigger-skill hits (which call no further bolt).
void thunderAttackBlock(const BlockPtr& block, TowerHost* tower, double damage);

}  // namespace Fever
