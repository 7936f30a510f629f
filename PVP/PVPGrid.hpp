// An occupancy map of the arena field in half-cells: which unit stands where, and the nearest free
// half-cell beside a taken one. The live battle places its units without it.
#pragma once
#include "engine/Types.hpp"

#include <memory>
#include <utility>
#include <vector>

class PVPPlayer;

namespace PVPGrid {

enum State : int { none = 1, exist = 2 };

class Cell {
public:
    Cell(int i, int j) : i_(i), j_(j) {}
    [[nodiscard]] bool isNone() const { return state_ == none; }
    [[nodiscard]] int getState() const { return state_; }
    // The cell is taken by the unit, which is told its cell.
    void playerEnter(const std::shared_ptr<PVPPlayer>& unit);
    void playerExit();
    [[nodiscard]] std::shared_ptr<PVPPlayer> getPlayer() const { return unit_.lock(); }
    void reset();
    [[nodiscard]] std::pair<int, int> getID() const { return {i_, j_}; }
    // The lower left corner.
    [[nodiscard]] engine::Vec2 getPosition() const;

private:
    int i_ = 1;
    int j_ = 1;
    int state_ = none;
    std::weak_ptr<PVPPlayer> unit_;
};

// Columns 1..n by rows 1..m, each half a battle cell wide and high: grid[i - 1][j - 1].
inline std::vector<std::vector<Cell>> grid;

// Every cell of the screen, free.
void createMng();
// The number of columns and rows.
[[nodiscard]] int columns();
[[nodiscard]] int rows();
// The cell (i, j), or null outside the grid.
[[nodiscard]] Cell* getCell(int i, int j);
// The column and row a point falls in (its cell may lie outside the grid).
[[nodiscard]] std::pair<int, int> cellOf(engine::Vec2 point);
// The point's cell, or null outside the grid.
[[nodiscard]] Cell* getGrid(engine::Vec2 point);
// Whether the point's cell is free; a point off the grid has no room.
[[nodiscard]] bool judgeGridIsNone(engine::Vec2 point);
// The unit leaves the cell it stands in and takes the cell of its position; false when that
// position is off the grid (it then stands in none).
bool setPlayerEnter(const std::shared_ptr<PVPPlayer>& unit);
// The first free neighbour of (i, j): above, below, right, upper right, lower right, left, upper
// left, lower left, skipping cells off the grid; (i, j) itself when none is free.
[[nodiscard]] Cell* getNearGrid(int i, int j);
// Every cell free again.
void reset();

}  // namespace PVPGrid
