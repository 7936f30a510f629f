// The least obstacle registry: the layer, the list, and the creators the map layout calls.
#include "Block/BlockMng.hpp"

#include "Block/BlockMngBattle.hpp"
#include "Block/DropBlock.hpp"
#include "Block/DropBlockMng.hpp"
#include "Block/BlockInteraction.hpp"
#include "Block/InteractionBlock.hpp"
#include "Block/MoveBlock.hpp"
#include "Block/NormalBlock.hpp"
#include "Block/OrganBlock.hpp"
#include "engine/Director.hpp"
#include "engine/Events.hpp"
#include "engine/Log.hpp"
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
    // Cell ids rise by 1 per column and by 10 per row. From cell 23, two cells give 23 and 24 when
    // the width is at least 160, else 23 and 33; four give 23, 24, 33 and 34. Any other GridNumber
    // leaves the single cell.
    std::vector<int> cells{id};
    if (row.GridNumber == 2 && row.Width >= 160)
        cells.push_back(id + 1);
    else if (row.GridNumber == 2)
        cells.push_back(id + 10);
    else if (row.GridNumber == 4)
        cells.insert(cells.end(), {id + 1, id + 10, id + 11});
    return cells;
}

std::vector<BlockPtr> listed()
{
    // A copy that holds a reference to each obstacle, so the caller may clear obstacles and change
    // blockList while walking it.
    std::vector<BlockPtr> out;
    for (auto n = blockList.first(); n; n = n->mNext)
        if (n->mValue)
            out.push_back(n->mValue);
    return out;
}

// The obstacle that holds the current touch, when it offered to.
BlockPtr touchedBlock;

void clearAll()
{
    // Unit::clear erases the unit from interactionList, which would upset a walk over the list
    // itself.
    for (const auto& unit : std::vector(interactionList))
        unit->clear();
    interactionList.clear();
    // Each obstacle gets its own clear() while it is still registered; the list is emptied
    // afterwards, whatever those calls left in it.
    for (const auto& b : listed())
        b->clear();
    blockList.clear();
    nowBlock.reset();
    touchedBlock.reset();
    mClearAllBlock = false;
    mPlainBlockCount = 0;
    // The cart nodes are children of the layer, so dropping the records alone would leave them on
    // screen.
    for (auto& cart : towerPosAll)
        if (cart.cart && cart.cart->getParent())
            cart.cart->removeFromParent();
    towerPosAll.clear();
    OrganBlock::clear();
}

// Touches that begin on a cell whose obstacle answers them go to that obstacle.
void listenForTouches(const engine::NodePtr& layer)
{
    auto listener = engine::EventListenerTouchOneByOne::create();
    // A touch an obstacle takes goes no further; one that onTouchBegan refuses stays open to the
    // other listeners.
    listener->setSwallowTouches(true);
    std::weak_ptr<engine::Node> weak = layer;
    listener->onTouchBegan = [weak](engine::Touch& touch) {
        auto node = weak.lock();
        if (!node)
            return false;
        const auto at = node->convertToNodeSpace(touch.getLocation());
        auto grid = GameMap::getGrid(at);
        auto block = grid ? grid->getBlock() : nullptr;
        if (!block)
            return false;
        const auto taken = block->onTouch("began", at.x, at.y);
        // No answer and an answer of false are treated alike: the obstacle did not want the touch,
        // so it is not remembered either.
        if (!taken || !*taken)
            return false;
        touchedBlock = block;
        return true;
    };
    // Later phases go to the obstacle where the touch began, even when the finger has moved over
    // another cell. On the last phase the global is emptied before the call, and the local copy
    // keeps the obstacle alive through onTouch.
    auto pass = [weak](const char* phase, engine::Touch& touch, bool last) {
        auto node = weak.lock();
        auto block = touchedBlock;
        if (last)
            touchedBlock.reset();
        if (!node || !block)
            return;
        const auto at = node->convertToNodeSpace(touch.getLocation());
        (void)block->onTouch(phase, at.x, at.y);
    };
    listener->onTouchMoved = [pass](engine::Touch& t) { pass("moved", t, false); };
    listener->onTouchEnded = [pass](engine::Touch& t) { pass("ended", t, true); };
    // A cancelled touch is reported as "ended", so an obstacle that took the beginning gets a
    // closing phase either way.
    listener->onTouchCancelled = [pass](engine::Touch& t) { pass("ended", t, true); };
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener,
                                                                                                 layer.get());
}

}  // namespace

void create()
{
    mInstance = engine::Layer::create();
    // These variables belong to the namespace and outlive a battle, so a new layer has to start by
    // emptying what the last one left.
    blockList.clear();
    interactionList.clear();
    towerPosAll.clear();
    nowBlock.reset();
    touchedBlock.reset();
    mClearAllBlock = false;
    mPlainBlockCount = 0;
    DropBlockMng::reset();
    OrganBlock::clear();
    listenForTouches(mInstance);
    std::weak_ptr<engine::Node> weak = mInstance;
    mInstance->setOnExitCallback([weak] {
        // Only the layer of this battle empties the lists; a newer one may already own them.
        if (weak.lock() != mInstance)
            return;
        blockList.clear();
        interactionList.clear();
        towerPosAll.clear();
        nowBlock.reset();
        touchedBlock.reset();
    });
}

void reset()
{
    // The obstacles are cleared before the layer loses its children, so each one's clear() runs
    // with the layer still filled.
    clearAll();
    DropBlockMng::reset();
    if (mInstance)
        mInstance->removeAllChildren();
    CastleBlock::reset();
}

void clear()
{
    // Here the references are simply dropped, without a clear() on each obstacle or unit; the
    // carts go with the layer they hang on.
    blockList.clear();
    interactionList.clear();
    nowBlock.reset();
    touchedBlock.reset();
    mClearAllBlock = false;
    mPlainBlockCount = 0;
    towerPosAll.clear();
    DropBlockMng::reset();
    OrganBlock::clear();
    // mInstance is emptied before the layer is detached. An exit callback fired by the removal
    // then finds that its layer is no longer the current one and returns without touching the
    // lists.
    auto layer = std::move(mInstance);
    mInstance.reset();
    if (layer && layer->getParent())
        layer->removeFromParent();
    CastleBlock::reset();
}

double blockLevel()
{
    if (GameScene::IsInfinite())
        return mHpLevel;
    if (GameScene::WaveDelegate)
        return static_cast<double>(GameScene::WaveDelegate->getBlockLevel());
    return static_cast<double>(TollgateData::getTollgateBlockLevel());
}

double blockHp(const Global::BlockCsvRecord& row)
{
    // Without a current tollgate the factor is 1. For example, HP 100 and HPperLevel 20 at level 5
    // make 200, and an ObstacleHP of 1.5 raises that to 300.
    const auto* tollgate = TollgateData::getCurrentCsv();
    return (row.HP + row.HPperLevel * blockLevel()) * (tollgate ? tollgate->ObstacleHP : 1.0);
}

BlockPtr createOneBlock(float x, float y, const std::string& id, const GridPtr& grid, int track)
{
    auto row = Global::BlockCsv.share(id);
    if (!row || id.empty()) {
        engine::logError("name:" + id + " is nil");
        return nullptr;
    }
    // This obstacle of world 1 is built by no map: the cell stays free.
    if (id == "Level1_1x1ob7" || !grid)
        return nullptr;
    // 1, 3, 4 and 5 to 7 have kinds of their own; every other value, not just 0, ends in the plain
    // branch. A creator that returns null ends the call before the list or the drop count changes.
    const int kind = row->IsInteractionOrNot;
    BlockPtr block;
    if (kind == 1) {
        block = InteractionBlock::create(row, {x, y});
        // The front matters to targeting: getCanAttackBlock returns the first match from the head,
        // so obstacles put here are found before the plain ones at the back.
        blockList.pushFront(block);
    } else if (kind == 3) {
        block = OrganBlock::create(x, y, id);
        if (!block)
            return nullptr;
        blockList.pushFront(block);
    } else if (kind == 4) {
        block = MoveBlock::create(x, y, id, track);
        if (!block)
            return nullptr;
        blockList.pushFront(block);
    } else if (kind >= 5 && kind <= 7) {
        block = DropBlock::create(x, y, id);
        if (!block)
            return nullptr;
        blockList.pushFront(block);
    } else {
        block = NormalBlock::create(x, y, id);
        // The map cell names the cells it covers, whatever point the caller gave.
        if (!block->containList.empty() && block->containList.front() != grid->getID()) {
            // Only cells that still point to this obstacle are freed, so a neighbour that has
            // claimed one of them keeps it.
            for (int cell : block->containList)
                if (auto g = GridTable.find(cell); g && g->getBlock() == block)
                    g->setBlock(nullptr);
            // Rounds to the nearest whole number of 80-unit cells and never below one: a width of
            // 100 gives 1, 120 gives 2 and 160 gives 2.
            const int columns = std::max(1, static_cast<int>(row->Width / 80 + 0.5));
            const int rows = std::max(1, static_cast<int>(row->Height / 80 + 0.5));
            block->containList.clear();
            // Filled column by column: two columns and two rows from cell 23 give 23, 33, 24, 34.
            // The first entry is the given cell, which is what the test above compares.
            for (int c = 0; c < columns; ++c)
                for (int r = 0; r < rows; ++r)
                    block->containList.push_back(grid->getID() + c + 10 * r);
            for (int cell : block->containList)
                if (auto g = GridTable.find(cell))
                    g->setBlock(block);
        }
        blockList.pushBack(block);
        ++mPlainBlockCount;
    }
    if (kind == 0 || kind == 1) {
        // The table's cell count marks the cells again; a plain obstacle keeps its own order of them.
        const auto cells = coveredCells(grid->getID(), *row);
        // An obstacle that already names its cells keeps that list; the cells from the table are
        // still marked in the grid below, replacing whatever obstacle they held.
        if (block->containList.empty())
            block->containList = cells;
        for (int cell : cells)
            if (auto g = GridTable.find(cell))
                g->setBlock(block);
    }
    // Reached only when an obstacle was made, so a refused id does not restart the count.
    mDropCount = 0;
    return block;
}

BlockPtr createDropTrap(float x, float y, const std::string& id)
{
    // No cell is passed in and mDropCount is left as it is, unlike in createOneBlock, so dropping
    // a trap does not restart the count of drops.
    auto trap = DropBlock::create(x, y, id);
    if (!trap)
        return nullptr;
    trap->setIsDie(true);
    blockList.pushFront(trap);
    return trap;
}

void crateMoveBlockCase(int track, const GridPtr& grid, const std::string&)
{
    if (!grid)
        return;
    // The sheet must be loaded before the sprite is made, since the sprite is looked up by its
    // frame name.
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("level1/obstacle.plist");
    auto cart = engine::Sprite::createWithSpriteFrameName("bogie_1x1ob1.png");
    cart->setAnchorPoint({0.5f, 0.5f});
    cart->setPosition(grid->getPosition());
    if (mInstance)
        mInstance->addChild(cart, 1);
    // Recorded even when there is no layer to show it on; clearAll uses the record to detach the
    // cart.
    towerPosAll.push_back({grid, cart, track});
}

void createMoveTower(int column, int row)
{
    const auto it = GameMap::mPathMove.find(1);
    if (it == GameMap::mPathMove.end())
        return;
    // Row 2 and column 3 make cell 23, whose bottom-left corner is 2 cell widths across and 1 cell
    // height up. If 23 is the first entry of the lever list, the lever serves track 1.
    const int id = row * 10 + column;
    const auto& levers = it->second;
    for (size_t k = 0; k < levers.size(); ++k)
        if (levers[k] == id) {
            createOneBlock(static_cast<float>(column - 1) * Global::gridWidth,
                           static_cast<float>(row - 1) * Global::gridHeight, "Level1_Handle_1ob1", GridTable.find(id),
                           static_cast<int>(k) + 1);
            // Stops at the first match, so a cell listed twice gets one lever, for the earlier
            // track.
            return;
        }
}

namespace {

bool registered(const BlockPtr& block) { return blockList.contains(block.get()); }

// The shared filter of the range checks. It tests the centres of the covered cells and not the
// obstacle's own position, so a wide obstacle is in reach as soon as one cell is; one without
// cells is never in reach.
template <typename Near>
bool anyCell(const BlockPtr& block, Near near)
{
    if (!block || !registered(block) || !block->getCanBeAttacked() || block->getHp() <= 0)
        return false;
    for (int id : block->containList)
        if (const Grid* grid = GridTable.at(id); grid && near(grid->getPosition()))
            return true;
    return false;
}

}  // namespace

bool judgeBlockDis(engine::Vec2 point, double range, const BlockPtr& block, double minimum)
{
    // One and the same cell has to meet both bounds. With centres 100 and 180 away, a range of 120
    // and a minimum of 110 find nothing: the first is too near and the second too far.
    return anyCell(block, [&](engine::Vec2 centre) {
        const double d = centre.distance(point);
        return d <= range && d >= minimum;
    });
}

bool judgeClickBlockDis(engine::Vec2 point, double range, double minimum)
{
    return judgeBlockDis(point, range, nowBlock, minimum);
}

// Hit points are not looked at, so an obstacle at 0 that is still attackable counts as existing;
// the range checks above do refuse it.
bool blockExist(const BlockPtr& block) { return block && registered(block) && block->getCanBeAttacked(); }

bool getBlock(const BlockPtr& block) { return block && registered(block); }

BlockPtr getCanAttackBlock(engine::Vec2 point, double range)
{
    // Asked by every tower on every attack tick and nothing changes on the way: no references taken.
    for (auto* n = blockList.head(); n; n = n->mNext.get())
        if (judgeBlockDis(point, range, n->mValue))
            return n->mValue;
    return nullptr;
}

bool judgeBlockDisAndAngle(engine::Vec2 point, double range, const BlockPtr& block, double angle, double width)
{
    // Distance and bearing must fit the same cell; one cell in range and another in the sector do
    // not add up to a hit.
    return anyCell(block, [&](engine::Vec2 centre) {
        return centre.distance(point) <= range &&
               Global::judgeAngleIsInAngle(Global::countAngleForUp(point, centre), angle, width);
    });
}

BlockPtr getBlockByGID(int gridId)
{
    // Goes by the obstacles' own cell lists and not by the grid's marks. When two lists name the
    // cell, the one nearer the head wins.
    for (auto* n = blockList.head(); n; n = n->mNext.get())
        if (n->mValue && std::find(n->mValue->containList.begin(), n->mValue->containList.end(), gridId) !=
                             n->mValue->containList.end())
            return n->mValue;
    return nullptr;
}

bool clickBlock(const BlockPtr& block)
{
    if (!block || !block->getCanBeAttacked())
        return false;
    // A second tap on the focused obstacle drops the focus, and the tap still counts as handled.
    if (nowBlock == block) {
        cancelClickBlock(block);
        return true;
    }
    // Every other focus goes, the monster's with it.
    Global::hideTarget();
    // Set only after the old focus has been cleared, so that the clearing cannot undo the new one.
    nowBlock = block;
    GameScene::clickFlag = 2;
    // The marker is optional: without it the focus still holds, only unseen.
    if (auto marker = Global::mBlockTargetEff) {
        marker->setPosition(block->getArmaturePosition());
        marker->setVisible(true);
    }
    return true;
}

bool cancelClickBlock(const BlockPtr& block)
{
    // The null test comes first because with no focus set a null argument would equal nowBlock and
    // pass for a match.
    if (!block || nowBlock != block)
        return false;
    Global::hideTarget();
    GameScene::clickFlag = 0;
    nowBlock.reset();
    return true;
}

}  // namespace BlockMng
