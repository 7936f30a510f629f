// The arena's half-cell occupancy map.
#include "PVP/PVPGrid.hpp"

#include "PVP/PVPPlayer.hpp"
#include "core/Global.hpp"

#include <array>
#include <cmath>

namespace PVPGrid {

// The cell's former unit is neither asked nor told, and the unit's former cell stays taken;
// setPlayerEnter frees that one first.
void Cell::playerEnter(const std::shared_ptr<PVPPlayer>& unit)
{
    state_ = exist;
    unit_ = unit;
    if (unit)
        unit->setNowInGrid(std::pair{i_, j_});
}

// Only the cell forgets. The unit still holds its recorded cell until setPlayerEnter clears or
// replaces it.
void Cell::playerExit()
{
    state_ = none;
    unit_.reset();
}

void Cell::reset() { playerExit(); }

engine::Vec2 Cell::getPosition() const
{
    // With battle cells 80 wide, column 1 starts at x 0 and column 3 at x 80.
    return {static_cast<float>(i_ - 1) * Global::gridWidth / 2.f, static_cast<float>(j_ - 1) * Global::gridHeight / 2.f};
}

// Part cells are cut off: a screen 1136 wide with cells of 80 gives 28.4, so 28 columns. An unset
// cell size gives 0 and an empty grid.
int columns() { return Global::gridWidth > 0 ? static_cast<int>(Global::winSize.width * 2.f / Global::gridWidth) : 0; }
int rows() { return Global::gridHeight > 0 ? static_cast<int>(Global::winSize.height * 2.f / Global::gridHeight) : 0; }

// Rebuilding destroys the old cells, so a Cell pointer kept from getCell or getNearGrid must not
// outlive this call.
void createMng()
{
    grid.clear();
    const int n = columns(), m = rows();
    grid.reserve(static_cast<size_t>(n));
    for (int i = 1; i <= n; ++i) {
        std::vector<Cell> column;
        column.reserve(static_cast<size_t>(m));
        for (int j = 1; j <= m; ++j)
            column.emplace_back(i, j);
        grid.push_back(std::move(column));
    }
}

Cell* getCell(int i, int j)
{
    if (i < 1 || j < 1 || i > static_cast<int>(grid.size()))
        return nullptr;
    auto& column = grid[static_cast<size_t>(i - 1)];
    return j > static_cast<int>(column.size()) ? nullptr : &column[static_cast<size_t>(j - 1)];
}

std::pair<int, int> cellOf(engine::Vec2 point)
{
    if (Global::gridWidth <= 0 || Global::gridHeight <= 0)
        return {0, 0};
    // Rounding up makes the columns start at 1 and gives a border point to the lower cell: with
    // cells of 80, x 40 is column 1 and x 41 column 2. At x 0 the column is 0, which getCell
    // refuses.
    return {static_cast<int>(std::ceil(point.x * 2.f / Global::gridWidth)),
            static_cast<int>(std::ceil(point.y * 2.f / Global::gridHeight))};
}

Cell* getGrid(engine::Vec2 point)
{
    const auto [i, j] = cellOf(point);
    return getCell(i, j);
}

bool judgeGridIsNone(engine::Vec2 point)
{
    const Cell* cell = getGrid(point);
    return cell && cell->isNone();
}

bool setPlayerEnter(const std::shared_ptr<PVPPlayer>& unit)
{
    if (!unit)
        return false;
    // The old cell is freed only if it still holds this unit, since another may have entered it
    // meanwhile.
    if (const auto now = unit->getNowInGrid())
        if (Cell* old = getCell(now->first, now->second); old && old->getPlayer() == unit)
            old->playerExit();
    unit->setNowInGrid(std::nullopt);
    Cell* cell = getGrid(unit->getPosition());
    if (!cell)
        return false;
    cell->playerEnter(unit);
    return true;
}

Cell* getNearGrid(int i, int j)
{
    static constexpr std::array<std::pair<int, int>, 8> kAround{
        {{0, 1}, {0, -1}, {1, 0}, {1, 1}, {1, -1}, {-1, 0}, {-1, 1}, {-1, -1}}};
    for (const auto& [di, dj] : kAround)
        if (Cell* cell = getCell(i + di, j + dj); cell && cell->isNone())
            return cell;
    // With a centre off the grid and no free neighbour this is null, so callers must check.
    return getCell(i, j);
}

void reset()
{
    for (auto& column : grid)
        for (auto& cell : column)
            cell.reset();
}

}  // namespace PVPGrid
