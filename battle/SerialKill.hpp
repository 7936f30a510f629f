// The kill streak as the battle starts, resets and ends it: the streak count and its multiplier.
// Its display, stages and drops are not built yet.
#pragma once

namespace SerialKill {

inline int mKillCount = 0;
inline double bonues = 1;          // the score multiplier of the current stage
inline bool showBonusFlag = false;
inline bool mRunning = false;

void init();
// Back to the first stage.
void reset();
void clear();
// Counts one kill while the streak runs and shows the count, which offers it to the thief trigger.
void killMonsterJudge();
// Draws the count again on the head-up display (after a multiplier banner), offering it to the
// thief trigger once more; nothing at 0 or while a banner shows.
void showKillNumber();

}  // namespace SerialKill
