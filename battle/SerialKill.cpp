// The kill streak's count.
#include "battle/SerialKill.hpp"

namespace SerialKill {

void init()
{
    reset();
    mRunning = true;
}

void reset()
{
    mKillCount = 0;
    bonues = 1;
    showBonusFlag = false;
}

void clear()
{
    reset();
    mRunning = false;
}

void killMonsterJudge()
{
    if (mRunning)
        ++mKillCount;
}

}  // namespace SerialKill
