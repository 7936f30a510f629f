// Buff cells: making them from the map, their patch, and what they do to the tower on them.
#include "battle/RoadGrid.hpp"

#include "Block/BlockMng.hpp"
#include "Tower/Tower.hpp"
#include "account/TollgateData.hpp"
#include "battle/Grid.hpp"
#include "core/BattleGold.hpp"
#include "core/Effects.hpp"
#include "engine/Log.hpp"
#include "engine/Random.hpp"

#include <string>

namespace {

constexpr int kTowerEffectTag = 103;

// Kinds allowed for a random buff cell, by the last unlocked normal tollgate (first row it reaches).
struct GuildRow {
    long long from;
    std::vector<int> kinds;
};
const std::vector<GuildRow>& guildRows()
{
    static const std::vector<GuildRow> rows = {
        {86, {1, 2, 3, 4, 5, 7, 8}}, {72, {1, 2, 3, 4, 7, 8}}, {56, {1, 2, 3, 4, 8}}, {42, {1, 2, 3, 4}},
        {26, {1, 2, 3}},             {12, {1, 3}},             {5, {1}},
    };
    return rows;
}

// The effect of a registry id; null (logged) for an id the registry lacks, which is a content
// error that must not stop the battle.
engine::ArmaturePtr effectOf(const std::string& id, const char* what)
{
    if (id.size() < 2)
        return nullptr;
    if (!Global::MonsterEffectCsv.find(id)) {
        engine::logError(std::string("buff cell ") + what + " effect \"" + id + "\" has no row in MonsterEffectCsv");
        return nullptr;
    }
    auto effect = Global::createCCSEffect(id);
    return effect ? effect->armature() : nullptr;
}

std::string drawRandomKey()
{
    const long long last = TollgateData::getLastUnlock();
    int kind = 1;
    if (last >= 102) {
        // Far advanced players never get the same kind twice running, across battles too.
        do
            kind = engine::Random::nextInt(1, 1000) % 8 + 1;
        while (kind == RoadGrid::mPreviousKind);
        RoadGrid::mPreviousKind = kind;
    } else {
        const auto kinds = RoadGrid::GuildGrid();
        // Below tollgate 5 no row allows any kind; such a cell gets the lowest row's kind.
        if (!kinds.empty())
            kind = kinds[static_cast<size_t>(engine::Random::nextInt(0, static_cast<int>(kinds.size()) - 1))];
    }
    const int level = engine::Random::nextInt(1, 4);
    return "rg" + std::to_string(kind) + "_" + std::to_string(level);
}

}  // namespace

std::vector<int> RoadGrid::GuildGrid()
{
    const long long last = TollgateData::getLastUnlock();
    for (const auto& row : guildRows())
        if (last >= row.from)
            return row.kinds;
    return {};
}

RoadGridPtr RoadGrid::createOne(std::string_view key, const GridPtr& cell)
{
    const long long id = TollgateData::getCurrentID();
    if (!cell || TollgateData::isEndless(id) || id < 5)
        return nullptr;
    const std::string name = key == "rg9" ? drawRandomKey() : std::string(key);
    auto row = Global::RoadGridConfig.share(name);
    if (!row) {
        engine::logError("buff cell \"" + name + "\" has no row in RoadGridConfig");
        return nullptr;
    }
    auto grid = std::make_shared<RoadGrid>(std::move(row), cell);
    if (auto patch = effectOf(grid->row_->RoadEffect, "ground")) {
        patch->getAnimation().play("lv" + std::to_string(grid->row_->TypeLevel));
        patch->setPosition(cell->getPosition());
        // A patch under an obstacle placed earlier starts hidden.
        patch->setVisible(cell->getGridType() == Grid::TYPE_Build);
        if (Global::battleLink.underLayer)
            if (auto layer = Global::battleLink.underLayer())
                layer->addChild(patch, 1);
        grid->patch_ = patch;
    }
    cell->setRoadGrid(grid);
    return grid;
}

void RoadGrid::correctTowerAttribute(const GridPtr& cell, Tower& tower)
{
    if (!cell || !cell->getRoadGrid())
        return;
    const auto& grid = *cell->getRoadGrid();
    const double e = grid.getEffect();
    switch (grid.getType()) {
    case 1:
        tower.increasePAttByPer(e);
        break;
    case 2:
        tower.increaseMAttByPer(e);
        break;
    case 3:
        tower.increaseSpeedByPer(e);
        break;
    case 4:
        tower.setIncreasePowerPerSec(e);
        break;
    case 5:
        tower.increaseCritByPer(e);
        break;
    case 8:
        // Armour break: both attacks divided by (1 - Effect).
        tower.decreasePAttByPer(-e);
        tower.decreaseMAttByPer(-e);
        break;
    default:
        break;   // gold (6) and price (7) are paid by the tower's timer and its prices
    }
}

RoadGrid::RoadGrid(std::shared_ptr<const Global::RoadGridConfigRecord> row, const GridPtr& cell)
    : row_(std::move(row)), cell_(cell)
{
}

RoadGrid::~RoadGrid() = default;

void RoadGrid::setTower(const TowerPtr& tower)
{
    if (!tower) {
        if (patch_)
            patch_->setVisible(true);
        return;
    }
    if (patch_)
        patch_->setVisible(false);
    const int kind = getType();
    const int attack = tower->getAtkType();
    // An attack buff of the other attack kind does nothing for this hero: no word, no effect.
    if ((kind == 1 && attack == 2) || (kind == 2 && attack == 1))
        return;
    if (kind != 4 && kind != 6 && tower->effectSprite)
        if (auto effect = effectOf(row_->TowerEffect, "tower"))
            tower->effectSprite->addChild(effect, 0, kTowerEffectTag);
    if (!BlockMng::mInstance || !tower->towerSprite)
        return;
    if (auto word = effectOf(row_->WordEffect, "word")) {
        word->setPosition(tower->towerSprite->getPosition());
        word->getAnimation().setMovementEventCallFunc(
            [](engine::Armature& a, engine::MovementEventType type, const std::string&) {
                if (type != engine::MovementEventType::Start)
                    a.removeFromParent();
            });
        BlockMng::mInstance->addChild(word, 100);
    }
}

void RoadGrid::setBlock(const BlockPtr& block)
{
    if (patch_)
        patch_->setVisible(!block);
}

void RoadGrid::clear()
{
    if (patch_ && patch_->getParent())
        patch_->removeFromParent();
    patch_.reset();
}
