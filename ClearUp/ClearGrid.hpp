// The match-3 board model: the tiles by cell, a new board without ready lines, the shuffle, and
// the tile moves (swap, fall, refill, removal) the rules drive.
#pragma once
#include "ClearUp/ClearTile.hpp"

#include <array>
#include <map>
#include <set>

namespace ClearGrid {

// gridData[x - 1][y - 1] holds the tile of cell (x, y), or null while the cell is empty.
using Board = std::array<std::array<ClearTilePtr, 8>, 8>;
inline Board gridData;

// A shuffle that finds no move this many times in a row gives way to a new board.
inline constexpr int kShuffleLimit = 20;

// Fills a new board (no line of three) and sets the hint wait; a board without a move is
// shuffled.
void create();
// The shuffle: tiles that stand in no line trade places with random ones, until a move exists
// (at most kShuffleLimit passes, then a new board).
void reset();
// Takes every tile off the board.
void clear();
// Forgets the board without touching its nodes (tests).
void forget();

// A plain tile of `kind` in `cell`, on the grid layer; the caller stores it.
[[nodiscard]] ClearTilePtr createTile(ClearCell cell, int kind);
// Puts a new tile of `kind` into `cell` of the board (fixture boards and refills).
ClearTilePtr setGrid(ClearCell cell, int kind);

[[nodiscard]] bool onBoard(ClearCell cell);
// The tile in the cell; null for an empty cell or one off the board.
[[nodiscard]] ClearTilePtr getGridByID(ClearCell cell);
// The swap: each tile is stored in the other's cell at once and moves there with `report`.
void changeGridByID(ClearCell a, ClearCell b, int report);
// A fall of `tile` into `cell`, reported to dropEnd.
void moveToGridByGrid(const ClearTilePtr& tile, ClearCell cell);
// The tile leaves the board; its column is reported to logRemoveData.
void removeGrid(const ClearTilePtr& tile);
// Gravity over the columns that lost tiles, then the refill of each.
void existGridSort(const std::set<int>& columns);
// New tiles of random kinds fall in from above into the empty top cells: counts by column.
void dropNewGrid(const std::map<int, int>& counts);
[[nodiscard]] engine::Vec2 getGridPostion(ClearCell cell);

}  // namespace ClearGrid
