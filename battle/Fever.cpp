// The fever gauge's amount.
#include "battle/Fever.hpp"

#include "Block/BlockMng.hpp"
#include "Monster/Monster.hpp"
#include "Monster/MonsterManager.hpp"
#include "Tower/TowerHost.hpp"
#include "Tower/TowerMng.hpp"
#include "core/Global.hpp"
#include "data/Tables.hpp"
#include "engine/Audio.hpp"
#include "engine/Random.hpp"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace Fever {

void create()
{
    reset();
    if (const auto* row = Global::globalCsv.find(1); row && row->FeverMaxNumber > 0)
        maxNumber = row->FeverMaxNumber;
}

void reset()
{
    mNumber = 0;
    speed = 0;
    scale = 1;
    mFeverTime = false;
}

void increase(double amount)
{
    if (amount > 0)
        mNumber += amount;
}

int charges(double value)
{
    if (value <= 0)
        return 0;
    return std::clamp(static_cast<int>(std::ceil(value / 100.0)) - 1, 0, 3);
}

void inscreaseByNextWave(double percent)
{
    if (charges(mNumber) >= 3 || percent <= 0)
        return;
    const auto* row = Global::globalCsv.find(1);
    if (!row)
        return;
    engine::Audio::getInstance().playEffect("music/Vimbleincrease.mp3", false);
    mNumber += row->FeverNextWave * percent / 100.0;
}

void clickFeverButton() {}

void thunderAttack(Monster& monster, TowerHost& tower, double damage)
{
    const auto* row = Global::globalCsv.find(1);
    if (!mFeverTime || !row || engine::Random::nextReal() >= row->ShinyPercent)
        return;
    const MonsterAttacker attacker{&tower, tower.getHostTowerID()};
    const double strike = damage * row->ShinyDamge;
    std::set<int> struck{monster.UUID};
    engine::Vec2 from = monster.getDisplayPosition();
    if (monster.mHp > 0)
        (void)monster.beAttackByHurt(attacker, 1, strike, row->HitEffect);
    const float reach = 3.f * Global::gridWidth;
    for (int bolt = 1; bolt < row->ShinyNumbers; ++bolt) {
        MonsterPtr next;
        // Flying and bouncing monsters draw the bolt; burrowed and hidden ones do not.
        for (const auto& [id, other] : MonsterManager::mAllMonsters)
            if (!struck.count(id) && other->isAlive() && TowerMng::judgeMonsterTypeAttack(id, 1, 0) &&
                other->getDisplayPosition().distance(from) <= reach) {
                next = other;
                break;
            }
        if (!next)
            return;
        struck.insert(next->UUID);
        from = next->getDisplayPosition();
        (void)next->beAttackByHurt(attacker, 1, strike, row->HitEffect);
    }
}

void thunderAttackBlock(const BlockPtr& block, TowerHost* tower, double damage)
{
    const auto* row = Global::globalCsv.find(1);
    if (!block || !mFeverTime || !row || engine::Random::nextReal() >= row->ShinyPercent)
        return;
    const double strike = damage * row->ShinyDamge;
    const float reach = 3.f * Global::gridWidth;
    std::vector<BlockPtr> chain{block};
    engine::Vec2 from = block->getPosition();
    for (int bolt = 1; bolt < row->ShinyNumbers; ++bolt) {
        BlockPtr next;
        for (auto n = BlockMng::blockList.first(); n && !next; n = n->mNext)
            if (n->mValue && std::find(chain.begin(), chain.end(), n->mValue) == chain.end() &&
                BlockMng::judgeBlockDis(from, reach, n->mValue))
                next = n->mValue;
        if (!next)
            return;
        chain.push_back(next);
        // A struck obstacle may leave the list: the next bolt starts from where it stood.
        from = next->getPosition();
        (void)BlockMng::attackBlock(next, strike, 2, row->HitEffect, tower);
    }
}

}  // namespace Fever
