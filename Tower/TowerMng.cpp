// The least tower registry: placing towers and emptying the list.
#include "Tower/TowerMng.hpp"

#include "battle/GameData.hpp"
#include "battle/Grid.hpp"

namespace TowerMng {
namespace {

void removeAll()
{
    for (auto n = towers.first(); n; n = n->mNext)
        if (n->mValue && n->mValue->towerSprite && n->mValue->towerSprite->getParent())
            n->mValue->towerSprite->removeFromParent();
    towers.clear();
    towerNumber = 0;
}

}  // namespace

TowerPtr createTower(const std::string& ID, const OwnedTower::Items& equips, const GridPtr& grid, int level,
                     bool sealFlag)
{
    auto tower = Tower::create(ID, equips, grid, level, sealFlag);
    if (!tower)
        return nullptr;
    towers.pushBack(tower);
    GameData::addBuildCount(*tower);
    grid->setTower(tower);
    ++towerNumber;
    return tower;
}

void sellTower(const TowerPtr& tower)
{
    for (auto n = towers.first(); n; n = n->mNext)
        if (n->mValue == tower) {
            towers.erase(n);
            --towerNumber;
            return;
        }
}

void reset() { removeAll(); }

void clear()
{
    removeAll();
    if (mInstance && mInstance->getParent())
        mInstance->removeFromParent();
    mInstance.reset();
}

}  // namespace TowerMng
