// The endless obstacle level and the cleared share.
#include "Block/BlockMngBattle.hpp"

#include "Block/BlockMng.hpp"
#include "Monster/Monster.hpp"
#include "Monster/MonsterManager.hpp"
#include "account/TowerCollection.hpp"

#include <algorithm>

namespace BlockMng {

void getEquipLevel()
{
    // With levels 10, 20, 30, 40 and 50 the sum is 150, the lowest is 10, and the result is 140 /
    // 4 = 35. A single tower gives 0, since it is also the lowest.
    long long sum = 0;
    int lowest = 0;
    bool any = false;
    for (const auto& tower : PlayerData::getAllOwnedTowers()) {
        if (!tower)
            continue;
        const int level = tower->getCurrLevel();
        sum += level;
        // The first tower seeds the minimum; compared with the starting 0, no positive level would
        // ever be taken.
        lowest = any ? std::min(lowest, level) : level;
        any = true;
    }
    mHpLevel = any ? static_cast<double>(sum - lowest) / 4.0 : 0.0;
}

namespace {

// The clean-up objective counts plain obstacles only: not sealed towers, fortresses or traps.
long long plainBlocks()
{
    long long n = 0;
    for (auto node = blockList.first(); node; node = node->mNext)
        n += node->mValue && node->mValue->getIfCanInteraction() == 0;
    return n;
}

}  // namespace

long long clearBlockPercent()
{
    if (mPlainBlockCount <= 0)
        return 0;
    // Clamped at 0 in case the list holds more plain obstacles than were counted. With 12 made and
    // 5 standing, 7 * 100 / 12 gives 58.
    const long long gone = std::max(0LL, mPlainBlockCount - plainBlocks());
    return gone * 100 / mPlainBlockCount;
}

std::vector<MonsterPtr> liveMonsters()
{
    std::vector<MonsterPtr> out;
    for (const auto& [id, m] : MonsterManager::mAllMonsters)
        if (m && !m->mDeleted && m->mHp > 0)
            out.push_back(m);
    return out;
}

}  // namespace BlockMng
