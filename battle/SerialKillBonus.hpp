// The kill-streak awards as the battle starts, resets and ends them: their kill counts, of
// monsters and of destroyed obstacles. The awards themselves are not built yet.
#pragma once

namespace SerialKillBonus {

inline int mKillCount = 0;
// Obstacles destroyed while the awards are open, in all and by kill kind (1 unless the reporter
// says otherwise).
inline int mBlockKillCount = 0;
inline int mBlockKillByKind[6] = {};
inline bool mRunning = false;

void init();
void reset();
void clear();
// Counts a kill of a kind (the damage type) while the awards are open.
void killMonsterJudge(int kind, int unit);
// Counts `count` destroyed obstacles of a kill kind while the awards are open.
void killBlockJudge(int kind = 1, int count = 1);

}  // namespace SerialKillBonus
