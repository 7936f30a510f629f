// The kill streak's count.
#include "battle/SerialKill.hpp"

#include "Monster/MonsterManager.hpp"
#include "battle/GameBattleMain.hpp"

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

void showKillNumber()
{
    if (mKillCount == 0 || showBonusFlag)
        return;
    MonsterManager::spawnRandBoss(mKillCount);
    GameBattleMain::drawKillNumber(mKillCount);
}

}  // namespace SerialKill
