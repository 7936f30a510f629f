// The kill-streak awards as the battle starts, resets and ends them: their kill count. The awards
// themselves are not built yet.
#pragma once

namespace SerialKillBonus {

inline int mKillCount = 0;
inline bool mRunning = false;

void init();
void reset();
void clear();
// Counts a kill of a kind (the damage type) while the awards are open.
void killMonsterJudge(int kind, int unit);

}  // namespace SerialKillBonus
