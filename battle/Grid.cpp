// The battle map's cells: placing and removing towers and obstacles, and the ice walls.
#include "battle/Grid.hpp"

#include "Block/Block.hpp"
#include "Monster/Monster.hpp"
#include "Tower/Tower.hpp"
#include "battle/RoadGrid.hpp"
#include "core/Global.hpp"

// Keeps a cell's kind in step with what stands on it: placing something first strips the cell back
// to its ground kind, then moves it to the matching occupied kind. Monsters held by ice wait in
// the cell's list until its wall count falls to zero. The table holds the same shared cells twice,
// by id and in insertion order, and insert and clear change both together.
GridPtr Grid::create(int column, int row) { return std::make_shared<Grid>(column, row); }

// Columns and rows count from 1, so half a cell is taken off: at a width of 80, column 1 is
// centred at 40 and column 2 at 120.
Grid::Grid(int column, int row)
    : gridX(column),
      gridY(row),
      positionX(static_cast<float>(column) * Global::gridWidth - Global::gridWidth / 2.f),
      positionY(static_cast<float>(row) * Global::gridHeight - Global::gridHeight / 2.f)
{
}

Grid::~Grid() = default;

engine::Vec2 Grid::getWorldPosition() const { return {positionX + Global::diffX, positionY + Global::diffY}; }

void Grid::setRoadGrid(const RoadGridPtr& grid)
{
    if (!grid && roadGrid)
        roadGrid->clear();
    roadGrid = grid;
}

void Grid::removeUpperObjects()
{
    switch (type) {
    case TYPE_Tower:
        type = TYPE_Build;
        tower.reset();
        break;
    case TYPE_Block:
        type = TYPE_Build;
        block.reset();
        break;
    case TYPE_TowerOnRoad:
        type = TYPE_Road;
        tower.reset();
        break;
    case TYPE_BlockOnRoad:
        type = TYPE_Road;
        block.reset();
        break;
    case TYPE_BlockOnLandmark:
        type = TYPE_Landmark;
        block.reset();
        break;
    default:
        break;
    }
}

bool Grid::setTower(const TowerPtr& t)
{
    // Stripping first leaves a ground kind for the tests below, so replacing a tower on a road
    // goes 6, 1, 6.
    removeUpperObjects();
    if (roadGrid)
        roadGrid->setTower(t);
    if (!t)
        return true;
    if (type == TYPE_Road)
        type = TYPE_TowerOnRoad;
    else if (type == TYPE_Build)
        type = TYPE_Tower;
    else
        return false;
    tower = t;
    return true;
}

bool Grid::setBlock(const BlockPtr& b)
{
    removeUpperObjects();
    if (roadGrid)
        roadGrid->setBlock(b);
    if (!b)
        return true;
    if (type == TYPE_Road)
        type = TYPE_BlockOnRoad;
    else if (type == TYPE_Build)
        type = TYPE_Block;
    else if (type == TYPE_Landmark)
        type = TYPE_BlockOnLandmark;
    else
        return false;
    block = b;
    return true;
}

void Grid::blockMonster(const MonsterPtr& monster) { iceBlockMonsterList.pushBack(monster); }

int Grid::decreaseIcNumber()
{
    --iceNumber;
    if (iceNumber <= 0) {
        for (auto n = iceBlockMonsterList.first(); n; n = n->mNext)
            if (n->mValue && !n->mValue->mDeleted)
                n->mValue->continueMoving();
        // A call with no wall left would otherwise leave -1, and the next wall would count as
        // none.
        iceNumber = 0;
        iceBlockMonsterList.clear();
    }
    return iceNumber;
}

void GridTableMap::insert(const GridPtr& grid)
{
    // Column 8 of row 12 gives 128, exactly kMaxId.
    const int id = grid->getID();
    if (id <= 0 || id > kMaxId)
        return;
    auto& slot = byId_[static_cast<size_t>(id)];
    if (slot) {
        // A repeated id takes over the old cell's place, keeping order and size.
        for (auto& c : cells_)
            if (c == slot)
                c = grid;
    } else {
        cells_.push_back(grid);
    }
    slot = grid;
}

void GridTableMap::clear()
{
    byId_.fill(nullptr);
    cells_.clear();
}
