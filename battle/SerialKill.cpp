// The kill streak's count.
#include "battle/SerialKill.hpp"

#include "Monster/MonsterManager.hpp"
#include "battle/GameBattleMain.hpp"

#include <algorithm>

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
    if (!mRunning)
        return;
    mKillCount = std::min(mKillCount + 1, 9999);
    showKillNumber();
}

void showKillNumber()
{
    if (mKillCount == 0 || showBonusFlag)
        return;
    MonsterManager::spawnRandBoss(mKillCount);
    GameBattleMain::drawKillNumber(mKillCount);
}

}  // namespace SerialKill
