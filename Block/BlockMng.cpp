// The least obstacle registry: the layer, the list, and the creators the map layout calls.
#include "Block/BlockMng.hpp"

#include "Block/BlockMngBattle.hpp"
#include "Block/DropBlockMng.hpp"
#include "Monster/Fortresses.hpp"
#include "account/TollgateData.hpp"
#include "battle/Fever.hpp"
#include "battle/GameData.hpp"
#include "battle/WaveDelegate.hpp"
#include "core/BattleGold.hpp"
#include "engine/Audio.hpp"
#include "battle/GameMap.hpp"
#include "battle/GameScene.hpp"
#include "core/BattleHelpers.hpp"
#include "battle/Grid.hpp"
#include "core/Global.hpp"
#include "core/BattleGold.hpp"
#include "Tower/TowerHost.hpp"
#include "engine/Layer.hpp"
#include "engine/Sprite.hpp"
#include "engine/SpriteFrameCache.hpp"

#include <algorithm>

namespace BlockMng {
namespace {

// The extra cells a plain or interactive obstacle covers beside its own (GridNumber and Width).
std::vector<int> coveredCells(int id, const Global::BlockCsvRecord& row)
{
    std::vector<int> cells{id};
    if (row.GridNumber == 2 && row.Width >= 160)
        cells.push_back(id + 1);
    else if (row.GridNumber == 2)
        cells.push_back(id + 10);
    else if (row.GridNumber == 4)
        cells.insert(cells.end(), {id + 1, id + 10, id + 11});
    return cells;
}

void clearAll()
{
    std::vector<BlockPtr> blocks;
    for (auto n = blockList.first(); n; n = n->mNext)
        blocks.push_back(n->mValue);
    for (const auto& b : blocks)
        if (b)
            b->clear();
    blockList.clear();
    nowBlock.reset();
    mClearAllBlock = false;
    for (auto& cart : towerPosAll)
        if (cart.cart && cart.cart->getParent())
            cart.cart->removeFromParent();
    towerPosAll.clear();
}

}  // namespace

void create()
{
    mInstance = engine::Layer::create();
    blockList.clear();
    towerPosAll.clear();
    nowBlock.reset();
    mClearAllBlock = false;
}

void reset()
{
    clearAll();
    DropBlockMng::reset();
    if (mInstance)
        mInstance->removeAllChildren();
    CastleBlock::reset();
}

void clear()
{
    clearAll();
    DropBlockMng::reset();
    if (mInstance && mInstance->getParent())
        mInstance->removeFromParent();
    mInstance.reset();
    CastleBlock::reset();
}

BlockPtr createOneBlock(float x, float y, const std::string& id, const GridPtr& grid, int)
{
    // This obstacle of world 1 is built by no map: the cell stays free.
    if (id == "Level1_1x1ob7" || !grid)
        return nullptr;
    auto block = Block::create(id, {x, y});
    if (!block)
        return nullptr;
    const int kind = block->getIfCanInteraction();
    if (kind == 0) {
        const auto& row = block->getCsv();
        const double level = GameScene::IsInfinite() ? mHpLevel
                             : GameScene::WaveDelegate ? static_cast<double>(GameScene::WaveDelegate->getBlockLevel())
                                                       : static_cast<double>(TollgateData::getTollgateBlockLevel());
        const auto* tollgate = TollgateData::getCurrentCsv();
        block->initHp((row.HP + row.HPperLevel * level) * (tollgate ? tollgate->ObstacleHP : 1.0));
    }
    if (kind == 0 || kind == 1) {
        block->containList = coveredCells(grid->getID(), block->getCsv());
        for (int cell : block->containList)
            if (auto g = GridTable.find(cell))
                g->setBlock(block);
    } else {
        block->containList = {grid->getID()};
    }
    blockList.pushBack(block);
    return block;
}

void crateMoveBlockCase(int track, const GridPtr& grid, const std::string&)
{
    if (!grid)
        return;
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("level1/obstacle.plist");
    auto cart = engine::Sprite::createWithSpriteFrameName("bogie_1x1ob1.png");
    cart->setAnchorPoint({0.5f, 0.5f});
    cart->setPosition(grid->getPosition());
    if (mInstance)
        mInstance->addChild(cart, 1);
    towerPosAll.push_back({grid, cart, track});
}

void createMoveTower(int column, int row)
{
    const auto it = GameMap::mPathMove.find(1);
    if (it == GameMap::mPathMove.end())
        return;
    const int id = row * 10 + column;
    const auto& levers = it->second;
    for (size_t k = 0; k < levers.size(); ++k)
        if (levers[k] == id) {
            createOneBlock(static_cast<float>(column - 1) * Global::gridWidth,
                           static_cast<float>(row - 1) * Global::gridHeight, "Level1_Handle_1ob1", GridTable.find(id),
                           static_cast<int>(k) + 1);
            return;
        }
}

namespace {

bool registered(const BlockPtr& block)
{
    for (auto n = blockList.first(); n; n = n->mNext)
        if (n->mValue == block)
            return true;
    return false;
}

template <typename Near>
bool anyCell(const BlockPtr& block, Near near)
{
    if (!block || !registered(block) || !block->getCanBeAttacked() || block->getHp() <= 0)
        return false;
    for (int id : block->containList)
        if (auto grid = GridTable.find(id); grid && near(grid->getPosition()))
            return true;
    return false;
}

}  // namespace

bool judgeBlockDis(engine::Vec2 point, double range, const BlockPtr& block, double minimum)
{
    return anyCell(block, [&](engine::Vec2 centre) {
        const double d = centre.distance(point);
        return d <= range && d >= minimum;
    });
}

bool judgeClickBlockDis(engine::Vec2 point, double range, double minimum)
{
    return judgeBlockDis(point, range, nowBlock, minimum);
}

bool blockExist(const BlockPtr& block) { return block && registered(block) && block->getCanBeAttacked(); }

BlockPtr getCanAttackBlock(engine::Vec2 point, double range)
{
    for (auto n = blockList.first(); n; n = n->mNext)
        if (judgeBlockDis(point, range, n->mValue))
            return n->mValue;
    return nullptr;
}

bool judgeBlockDisAndAngle(engine::Vec2 point, double range, const BlockPtr& block, double angle, double width)
{
    return anyCell(block, [&](engine::Vec2 centre) {
        return centre.distance(point) <= range &&
               Global::judgeAngleIsInAngle(Global::countAngleForUp(point, centre), angle, width);
    });
}

BlockPtr getBlockByGID(int gridId)
{
    for (auto n = blockList.first(); n; n = n->mNext)
        if (n->mValue && std::find(n->mValue->containList.begin(), n->mValue->containList.end(), gridId) !=
                             n->mValue->containList.end())
            return n->mValue;
    return nullptr;
}

bool clickBlock(const BlockPtr& block)
{
    if (!block || !block->getCanBeAttacked())
        return false;
    if (nowBlock == block) {
        cancelClickBlock(block);
        return true;
    }
    // Every other focus goes, the monster's with it.
    Global::hideTarget();
    nowBlock = block;
    GameScene::clickFlag = 2;
    if (auto marker = Global::mBlockTargetEff) {
        marker->setPosition(block->getPosition());
        marker->setVisible(true);
    }
    return true;
}

bool cancelClickBlock(const BlockPtr& block)
{
    if (!block || nowBlock != block)
        return false;
    if (Global::mBlockTargetEff)
        Global::mBlockTargetEff->setVisible(false);
    GameScene::clickFlag = 0;
    nowBlock.reset();
    return true;
}

}  // namespace BlockMng
