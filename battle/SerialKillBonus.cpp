// The streak awards' count.
#include "battle/SerialKillBonus.hpp"

namespace SerialKillBonus {

void init()
{
    reset();
    mRunning = true;
}

void reset() { mKillCount = 0; }

void clear()
{
    reset();
    mRunning = false;
}

void killMonsterJudge(int /*kind*/, int /*unit*/)
{
    if (mRunning)
        ++mKillCount;
}

}  // namespace SerialKillBonus
