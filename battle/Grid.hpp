// One cell of the 8 x 12 battle map (Grid) and the table of the 96 cells by GridID (GridTable).
#pragma once
#include "battle/BattlePtrs.hpp"
#include "core/List.hpp"
#include "engine/Types.hpp"

#include <array>
#include <memory>
#include <utility>
#include <vector>

class Grid {
public:
    // Cell kinds; other parts of the battle compare with the bare numbers too.
    enum Types : int {
        TYPE_Road = 1,              // a path or track cell, and every cell of the bottom and top rows
        TYPE_Build = 2,             // free ground a tower may be built on
        TYPE_Tower = 3,             // a tower on buildable ground
        TYPE_Block = 4,             // an obstacle (or sealed tower) on buildable ground
        TYPE_BlockOnRoad = 5,
        TYPE_TowerOnRoad = 6,
        TYPE_Landmark = 7,          // the first or last cell of a monster path
        TYPE_BlockOnLandmark = 8,
    };

    // The cell of column 1..8 (from the left) and row 1..12 (from the bottom), centred by the cell
    // size of Global; its kind is unset (0) until the map gives it one.
    [[nodiscard]] static GridPtr create(int column, int row);
    Grid(int column, int row);
    ~Grid();
    Grid(const Grid&) = delete;
    Grid& operator=(const Grid&) = delete;

    int gridX = 0;          // column
    int gridY = 0;          // row
    float positionX = 0;    // centre in map coordinates
    float positionY = 0;
    int type = 0;
    TowerPtr tower;
    BlockPtr block;         // an obstacle covering several cells is the block of each of them
    RoadGridPtr roadGrid;
    int iceNumber = 0;      // ice walls holding monsters on the cell
    List<MonsterPtr> iceBlockMonsterList;

    // row x 10 + column.
    int getID() const { return gridX + gridY * 10; }
    engine::Vec2 getPosition() const { return {positionX, positionY}; }
    // The centre on the screen: plus Global::diffX and diffY.
    engine::Vec2 getWorldPosition() const;
    std::pair<int, int> getGridXY() const { return {gridX, gridY}; }
    void setGridType(int kind) { type = kind; }
    int getGridType() const { return type; }

    // nil clears the buff cell present (its patch goes); a new one over an old one leaves the old
    // patch on screen.
    void setRoadGrid(const RoadGridPtr& grid);
    RoadGridPtr getRoadGrid() const { return roadGrid; }

    // Both first drop what stands on the cell and tell its buff cell. A tower goes on Road (becoming
    // TowerOnRoad) or Build (Tower); an obstacle on Road, Build or Landmark. On any other kind nothing
    // is stored and the answer is false; nil answers true.
    bool setTower(const TowerPtr& t);
    TowerPtr getTower() const { return tower; }
    bool setBlock(const BlockPtr& b);
    BlockPtr getBlock() const { return block; }
    // Tower and Block become Build, TowerOnRoad and BlockOnRoad Road, BlockOnLandmark Landmark, and
    // that tower or obstacle is dropped; other kinds stay.
    void removeUpperObjects();

    void increaseIceNumber() { ++iceNumber; }
    void blockMonster(const MonsterPtr& monster);
    // One wall less. When none is left, every held monster still in the battle walks on and the
    // list empties. Answers the count.
    int decreaseIcNumber();
};

// The 96 cells of the current map by GridID, rebuilt by every GameMap::create.
class GridTableMap {
public:
    static constexpr int kMaxId = 128;

    // The cell of an id, or null.
    GridPtr find(int id) const { return id > 0 && id <= kMaxId ? byId_[static_cast<size_t>(id)] : nullptr; }
    GridPtr operator[](int id) const { return find(id); }
    // The same without taking a reference, for hot loops that only look.
    Grid* at(int id) const { return id > 0 && id <= kMaxId ? byId_[static_cast<size_t>(id)].get() : nullptr; }
    // Cells in the order they were added (GameMap adds them row by row from the bottom).
    const std::vector<GridPtr>& cells() const { return cells_; }
    auto begin() const { return cells_.begin(); }
    auto end() const { return cells_.end(); }
    size_t size() const { return cells_.size(); }
    bool empty() const { return cells_.empty(); }

    void insert(const GridPtr& grid);
    void clear();

private:
    std::array<GridPtr, kMaxId + 1> byId_{};
    std::vector<GridPtr> cells_;
};

inline GridTableMap GridTable;
