// The match-3 board: filling, the move test, the shuffle, and the tile moves.
#include "ClearUp/ClearGrid.hpp"

#include "ClearUp/ClearLayers.hpp"
#include "ClearUp/ClearUpMng.hpp"
#include "core/Global.hpp"
#include "engine/Log.hpp"
#include "engine/Random.hpp"

#include <array>

namespace ClearGrid {
namespace {

// Keeps the eight by eight match-3 board in gridData and makes sure that it offers a move. A new
// board is filled without ready lines, tested by judgeWhetherMove, and shuffled or replaced while
// the test fails. During play, removed tiles leave gaps; existGridSort closes them downwards and
// dropNewGrid fills the top of each column. The table is changed at once while tiles are still
// running to their places, so it shows the coming layout and not the one on screen.
constexpr int kSize = 8;
// New boards tried after a capped shuffle before the board is left as it is (one without a move
// is rare enough that this never runs out in play).
constexpr int kNewBoardLimit = 10;

// Cells count from 1 and the array from 0. There is no range check, so callers must pass a cell on
// the board; the result is a reference, so the slot can be assigned through it.
ClearTilePtr& at(ClearCell c) { return gridData[static_cast<size_t>(c.x - 1)][static_cast<size_t>(c.y - 1)]; }

int kindAt(ClearCell c)
{
    // Gives 0 for an empty cell and for one off the board, so that neighbours can be compared
    // without testing the edges first.
    auto tile = getGridByID(c);
    return tile ? tile->getGridType() : 0;
}

// The fill of a new board: column by column, bottom to top, no kind that would end a line of
// three below or to the left.
void fill()
{
    for (int x = 1; x <= kSize; ++x)
        for (int y = 1; y <= kSize; ++y) {
            // Indexed by kind, which limits gridDiff to 6. At most two entries get set, one from
            // below and one from the left, so three kinds are enough to find a free one.
            std::array<bool, 7> forbidden{};
            if (y > 2 && kindAt({x, y - 1}) == kindAt({x, y - 2}))
                forbidden[static_cast<size_t>(kindAt({x, y - 1}))] = true;
            if (x > 2 && kindAt({x - 1, y}) == kindAt({x - 2, y}))
                forbidden[static_cast<size_t>(kindAt({x - 1, y}))] = true;
            int kind = engine::Random::nextInt(1, ClearUpMng::gridDiff);
            if (forbidden[static_cast<size_t>(kind)]) {
                // A forbidden kind moves up by one, and the highest moves down instead. With six
                // kinds, 5 and 6 forbidden and 6 drawn, this gives 5, which is forbidden too, so
                // the search from 1 settles on 1.
                kind = kind + 1 == ClearUpMng::gridDiff + 1 ? ClearUpMng::gridDiff - 1 : kind + 1;
                if (forbidden[static_cast<size_t>(kind)]) {
                    kind = 1;
                    while (forbidden[static_cast<size_t>(kind)])
                        ++kind;
                }
            }
            setGrid({x, y}, kind);
        }
}

// Whether the tile in `c` stands in a line of three of its kind.
bool standsInLine(ClearCell c)
{
    const int k = kindAt(c);
    auto same = [&](int dx, int dy) { return kindAt({c.x + dx, c.y + dy}) == k; };
    // The cell may be the right end, the middle or the left end of a horizontal line; the second
    // row tests the same three places vertically.
    return (same(-2, 0) && same(-1, 0)) || (same(-1, 0) && same(1, 0)) || (same(1, 0) && same(2, 0))
           || (same(0, -2) && same(0, -1)) || (same(0, -1) && same(0, 1)) || (same(0, 1) && same(0, 2));
}

void shufflePass()
{
    for (int x = 1; x <= kSize; ++x)
        for (int y = 1; y <= kSize; ++y) {
            const int drawn = engine::Random::nextInt(0, kSize * kSize - 1);
            // One draw covers the whole board: 19 gives column 19 / 8 + 1 = 3 and row 19 % 8 + 1 =
            // 4.
            const ClearCell other{drawn / kSize + 1, drawn % kSize + 1};
            // Only the drawn cell is tested; the tile at {x, y} is swapped even when it stands in
            // a line.
            if (standsInLine(other))
                continue;
            auto a = at({x, y});
            auto b = at(other);
            if (!a || !b)
                continue;
            // Each tile is told its new cell and the table is changed to match; the two must stay
            // in agreement, because later moves look a tile up by its own index.
            a->setNextID(other);
            b->setNextID({x, y});
            at(other) = a;
            at({x, y}) = b;
        }
}

}  // namespace

void create()
{
    fill();
    ClearUpMng::setWaitTime(ClearUpMng::kHintSeconds);
    if (!ClearUpMng::judgeWhetherMove())
        reset();
}

void reset()
{
    // Each round tries kShuffleLimit passes and then one new board. A new board without a move is
    // what the next round shuffles.
    for (int board = 0; board < kNewBoardLimit; ++board) {
        for (int pass = 0; pass < kShuffleLimit; ++pass) {
            shufflePass();
            ClearUpMng::setWaitTime(ClearUpMng::kHintSeconds);
            if (ClearUpMng::judgeWhetherMove())
                return;
        }
        // The shuffle keeps the board's kinds, which may allow no move at all: a new board.
        clear();
        fill();
        ClearUpMng::setWaitTime(ClearUpMng::kHintSeconds);
        if (ClearUpMng::judgeWhetherMove())
            return;
    }
    engine::logError("ClearGrid: no board with a move after " + std::to_string(kNewBoardLimit) + " new boards");
}

void clear()
{
    for (auto& column : gridData)
        for (auto& tile : column) {
            // The tile is cleared before its slot is emptied, whereas `forget` drops the pointers
            // without clearing the tiles.
            if (tile)
                tile->clear();
            tile = nullptr;
        }
}

void forget() { gridData = {}; }

ClearTilePtr createTile(ClearCell cell, int kind)
{
    auto tile = ClearTile::create(cell, kind);
    // The tile is shown but not entered in gridData; the caller does that, which allows tiles to
    // start above the board.
    ClearGridLayer::addChild(tile->node());
    return tile;
}

ClearTilePtr setGrid(ClearCell cell, int kind)
{
    if (!onBoard(cell))
        return nullptr;
    if (auto old = at(cell))
        old->clear();
    return at(cell) = createTile(cell, kind);
}

bool onBoard(ClearCell cell) { return cell.x >= 1 && cell.x <= kSize && cell.y >= 1 && cell.y <= kSize; }

ClearTilePtr getGridByID(ClearCell cell) { return onBoard(cell) ? at(cell) : nullptr; }

void changeGridByID(ClearCell a, ClearCell b, int report)
{
    auto ta = getGridByID(a);
    auto tb = getGridByID(b);
    if (!ta || !tb)
        return;
    at(a) = tb;
    at(b) = ta;
    // Both positions are read before either tile is sent off, so each one heads for the place the
    // other had at the start.
    const engine::Vec2 pa = ta->getPosition();
    const engine::Vec2 pb = tb->getPosition();
    ta->runTo(pb, b, report);
    tb->runTo(pa, a, report);
}

void moveToGridByGrid(const ClearTilePtr& tile, ClearCell cell)
{
    const ClearCell old = tile->getGridIndexData();
    // The old slot is emptied only while it still holds this tile, and before the new one is set,
    // so a move onto its own cell does not lose the tile.
    if (getGridByID(old) == tile)
        at(old) = nullptr;
    at(cell) = tile;
    tile->runTo(getGridPostion(cell), cell, ClearTile::kReportDrop);
}

void removeGrid(const ClearTilePtr& tile)
{
    tile->clear();
    // The index is copied because `tile` may refer to the very slot that is emptied next; after
    // that only the copy is used.
    const ClearCell cell = tile->getGridIndexData();
    if (getGridByID(cell) == tile)
        at(cell) = nullptr;
    ClearUpMng::logRemoveData(cell.x);
}

void existGridSort(const std::set<int>& columns)
{
    std::map<int, int> counts;
    for (int x : columns) {
        if (x < 1 || x > kSize)
            continue;
        int empty = 0;
        // Going upwards, each target cell is already empty. With gaps at 2 and 5, tiles 3 and 4
        // fall by one, 6 to 8 fall by two, and cells 7 and 8 are left for new tiles.
        for (int y = 1; y <= kSize; ++y) {
            auto tile = at({x, y});
            if (!tile)
                ++empty;
            else if (empty > 0)
                moveToGridByGrid(tile, {x, y - empty});
        }
        counts[x] = empty;
    }
    dropNewGrid(counts);
}

void dropNewGrid(const std::map<int, int>& counts)
{
    for (const auto& [x, n] : counts)
        for (int i = 1; i <= n; ++i) {
            // With two gaps the first tile starts in row 9 and runs to 7, the second starts in row
            // 10 and runs to 8, so they fall in order from above the board.
            const ClearCell to{x, kSize - n + i};
            auto tile = createTile({x, kSize + i}, engine::Random::nextInt(1, ClearUpMng::gridDiff));
            at(to) = tile;
            tile->runTo(getGridPostion(to), to, ClearTile::kReportDrop);
        }
}

engine::Vec2 getGridPostion(ClearCell cell)
{
    // Gives the centre of the cell: column 1 lies half a cell width from the left edge.
    return {(static_cast<float>(cell.x) - 0.5f) * Global::gridWidth, (static_cast<float>(cell.y) - 0.5f) * Global::gridHeight};
}

}  // namespace ClearGrid

namespace ClearUpMng {
namespace {

// One pattern of the move test: two cells that must hold the scanned cell's kind (the group is
// tried only when its first cell does), and the hint pair it gives.
struct MovePattern {
    int group;
    // All four are offsets from the scanned cell; hintFrom is the tile to move and hintTo the
    // place where it completes the line.
    ClearCell first, second, hintFrom, hintTo;
};

// In the first pattern, tiles at 0, 1 and 3 of a row become a line when the one at 3 moves to 2.
// In groups 5 and 6 the scanned tile itself moves, into the gap between two others.
constexpr std::array<MovePattern, 16> kMovePatterns = {{
    {1, {1, 0}, {3, 0}, {3, 0}, {2, 0}},     {1, {1, 0}, {2, 1}, {2, 1}, {2, 0}},
    {1, {1, 0}, {2, -1}, {2, -1}, {2, 0}},   {2, {-1, 0}, {-3, 0}, {-3, 0}, {-2, 0}},
    {2, {-1, 0}, {-2, 1}, {-2, 1}, {-2, 0}}, {2, {-1, 0}, {-2, -1}, {-2, -1}, {-2, 0}},
    {3, {0, 1}, {0, 3}, {0, 3}, {0, 2}},     {3, {0, 1}, {1, 2}, {1, 2}, {0, 2}},
    {3, {0, 1}, {-1, 2}, {-1, 2}, {0, 2}},   {4, {0, -1}, {0, -3}, {0, -3}, {0, -2}},
    {4, {0, -1}, {1, -2}, {1, -2}, {0, -2}}, {4, {0, -1}, {-1, -2}, {-1, -2}, {0, -2}},
    {5, {1, 1}, {1, -1}, {0, 0}, {1, 0}},    {5, {1, 1}, {-1, 1}, {0, 0}, {0, 1}},
    {6, {-1, -1}, {1, -1}, {0, 0}, {0, -1}}, {6, {-1, -1}, {-1, 1}, {0, 0}, {-1, 0}},
}};

}  // namespace

bool judgeWhetherMove()
{
    for (int x = 1; x <= gridNumberX; ++x)
        for (int y = 1; y <= gridNumberY; ++y) {
            auto tile = ClearGrid::getGridByID({x, y});
            if (!tile)
                continue;
            const int k = tile->getGridType();
            auto holds = [&](ClearCell offset) {
                // Cells off the board come back as null, so patterns reaching over the edge simply
                // fail.
                auto t = ClearGrid::getGridByID({x + offset.x, y + offset.y});
                return t && t->getGridType() == k;
            };
            for (const auto& p : kMovePatterns) {
                if (!holds(p.first) || !holds(p.second))
                    continue;
                // The test also sets the hint: a scanned tile at {4, 5} matching the first pattern
                // gives {7, 5} to {6, 5}. Without a move the previous pair is left unchanged.
                noticePair = {{x + p.hintFrom.x, y + p.hintFrom.y}, {x + p.hintTo.x, y + p.hintTo.y}};
                return true;
            }
        }
    return false;
}

}  // namespace ClearUpMng
