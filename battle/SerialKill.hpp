// The kill streak: kills that follow each other closely climb through the stages of SerialKillCsv,
// whose multiplier scales every monster kill's score; a bar refilled by each kill drains in a few
// seconds, and when it runs dry or a monster hurts the end points the streak starts over.
#pragma once
#include "engine/Node.hpp"

namespace Global {
struct SerialKillCsvRecord;
}
namespace engine {
class ProgressTimer;
}

namespace SerialKill {

inline int stage = 1;
// The stage's row, held: a reload of the tables must not free it under the battle.
inline std::shared_ptr<const Global::SerialKillCsvRecord> csv;
inline int mKillCount = 0;          // the streak count, 0 to 9999
inline double barCount = 0;         // the bar's fill, 0 to 100
inline double decreaseNumber = 1;   // drain per 0.1 s tick: 10 / Time
inline double judgeTime = 10;
inline double bonues = 1;           // the score multiplier of the current stage
inline int serialStage = 41;
inline bool showBonusFlag = false;  // a stage banner is on screen
inline std::shared_ptr<engine::ProgressTimer> bar;
inline engine::NodePtr sprite;      // owns the 0.1 s tick

void init();
// The streak starts over (an end point was hurt, or a restart); a stopped tick starts again.
void reset();
// Game over: the tick stops.
void clear();
// Counts one kill.
void killMonsterJudge();
// Draws the count again (after a banner), offering it to the thief trigger once more; nothing at 0.
void showKillNumber();
// The 0.1 s tick (skipped while the battle is not started).
void tick();

}  // namespace SerialKill
