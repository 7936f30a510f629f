// Strikes on obstacles: one obstacle, or every obstacle around a point.
#include "Block/BlockMng.hpp"

#include "Tower/TowerHost.hpp"
#include "battle/Fever.hpp"
#include "battle/GameData.hpp"
#include "battle/Mission.hpp"
#include "battle/SerialKillBonus.hpp"
#include "engine/Audio.hpp"
#include "core/BattleGold.hpp"
#include "core/Global.hpp"

#include <vector>

namespace BlockMng {

namespace {

bool plainBlockLeft()
{
    for (auto n = blockList.first(); n; n = n->mNext)
        if (n->mValue && n->mValue->getIfCanInteraction() == 0)
            return true;
    return false;
}

}  // namespace

bool attackBlock(const BlockPtr& block, double damage, int skillType, const std::string& hitEffect,
                 TowerHost* tower)
{
    // What is not there to be struck counts as down, so the striker lets go of it.
    if (!blockExist(block) || block->getHp() <= 0)
        return true;
    double hp = block->getHp() - damage;
    block->setHp(hp);
    // Normal hits take the fever's extra share, in or out of a fever, and may call its lightning.
    if (skillType == 1) {
        if (const auto* g = Global::globalCsv.find(1))
            hp -= damage * g->ShinyDamge;
        block->setHp(hp);
        Fever::thunderAttackBlock(block, tower, damage);
    }
    if (hp > 0) {
        // No effect given: "" stands for none.
        if (!hitEffect.empty())
            block->playHitAnimation(hitEffect);
        return false;
    }
    auto keep = block;
    // An obstacle that stays (it cools down, regenerates or waits) is down for this strike but paid
    // for only when it goes for good.
    if (!block->die())
        return true;
    SerialKillBonus::killBlockJudge();
    if (hitEffect.size() > 1)
        if (const auto* fx = Global::MonsterEffectCsv.find(hitEffect); fx && !fx->Sound.empty())
            engine::Audio::getInstance().playEffect("music/" + fx->Sound + ".mp3");
    if (const auto* g = Global::globalCsv.find(1))
        Fever::increase(g->FeverKillNormal);
    if (tower) {
        if (skillType != 3)
            tower->increasePower(Global::powerKill);
        GameData::addKillObstacle(tower->getHostTowerID());
    }
    if (const long long gold = block->getGold(); gold > 0)
        Global::dieGetMoney(gold, block->getPosition());
    if (nowBlock == block)
        cancelClickBlock(block);
    block->clear();
    if (!mClearAllBlock && !plainBlockLeft()) {
        Mission::judgeBlockCleanUpComplete();
        Bonus::judgeBlockCleanUpComplete();
    }
    return true;
}

namespace {

std::vector<BlockPtr> listed()
{
    std::vector<BlockPtr> out;
    for (auto n = blockList.first(); n; n = n->mNext)
        if (n->mValue)
            out.push_back(n->mValue);
    return out;
}

}  // namespace

std::pair<int, int> attackRangeBlock(TowerHost* unit, double range, double damage, int skillType,
                                     const std::string& hitEffect, engine::Vec2 point)
{
    return attackRangeBlockWithBlock(unit, range, 1, skillType, hitEffect, point, nullptr, damage);
}

std::pair<int, int> attackRangeBlockWithBlock(TowerHost* unit, double range, double factor, int skillType,
                                              const std::string& hitEffect, engine::Vec2 point,
                                              const BlockPtr& block, double damage)
{
    std::pair<int, int> counts{0, 0};
    // A strike may clear an obstacle from the list: walk a copy.
    for (const auto& b : listed()) {
        if (!judgeBlockDis(point, range, b))
            continue;
        if (attackBlock(b, b == block ? damage : damage * factor, skillType, hitEffect, unit))
            ++counts.first;
        else
            ++counts.second;
    }
    return counts;
}

void attackRangeAngleBlock(double range, double angle, double width, double damage, int skillType,
                           const std::string& hitEffect, TowerHost& unit)
{
    const auto from = unit.getPosition();
    for (const auto& b : listed())
        if (judgeBlockDisAndAngle(from, range, b, angle, width))
            (void)attackBlock(b, damage, skillType, hitEffect, &unit);
}

}  // namespace BlockMng
