// The least battle tower: its row, cell, level and nodes.
#include "Tower/Tower.hpp"

#include "Tower/TowerMng.hpp"
#include "battle/Grid.hpp"
#include "engine/Log.hpp"

TowerPtr Tower::create(const std::string& ID, const OwnedTower::Items& equips, const GridPtr& grid, int level,
                       bool sealFlag)
{
    auto csv = Global::TowerCsv.share(ID);
    if (!csv || !grid) {
        engine::logError("ID:" + ID);
        return nullptr;
    }
    auto tower = std::make_shared<Tower>(std::move(csv), grid, level);
    tower->towerID = ID;
    tower->mEquips = equips;
    tower->sealFlag = sealFlag;
    tower->towerSprite = engine::Node::create();
    tower->towerSprite->setPosition(grid->getPosition());
    tower->effectSprite = engine::Node::create();
    tower->towerSprite->addChild(tower->effectSprite, 1);
    // Lower rows are drawn in front.
    if (TowerMng::mInstance)
        TowerMng::mInstance->addChild(tower->towerSprite, 12 - grid->gridY);
    return tower;
}

Tower::Tower(std::shared_ptr<const Global::TowerCsvRecord> row, const GridPtr& grid, int level)
    : csv(std::move(row)), grid_(grid), level_(level)
{
}
