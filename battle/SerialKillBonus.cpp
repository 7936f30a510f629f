// The streak awards' count.
#include "battle/SerialKillBonus.hpp"

namespace SerialKillBonus {

void init()
{
    reset();
    mRunning = true;
}

void reset()
{
    mKillCount = 0;
    mBlockKillCount = 0;
    for (int& n : mBlockKillByKind)
        n = 0;
}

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

void killBlockJudge(int kind, int count)
{
    if (!mRunning || count <= 0)
        return;
    mBlockKillCount += count;
    if (kind >= 1 && kind <= 5)
        mBlockKillByKind[kind] += count;
}

}  // namespace SerialKillBonus
