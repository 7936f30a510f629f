// The activations of the match-3 special tiles and of two special tiles swapped together.
#include "ClearUp/ClearGrid.hpp"
#include "ClearUp/ClearUpMng.hpp"
#include "core/Global.hpp"
#include "engine/Random.hpp"

#include <utility>

namespace ClearUpMng {
namespace {

// A reached tile is marked and sets off its own activation at once; a marked one is passed by.
void reach(ClearCell cell)
{
    auto tile = ClearGrid::getGridByID(cell);
    // A cell off the board gives null, so callers may sweep past the edge. The flag ends the
    // recursion: two clearers that reach each other fire once each, because a tile is marked
    // before it fires.
    if (!tile || tile->getClearFlag() == 1)
        return;
    markTile(tile);
    specialGrid(tile);
}

void removeAllMarked()
{
    // A copy, because a tile without a puff is removed at once and its report can carry the game
    // on while this loop still runs.
    const auto marked = clearList;
    for (const auto& tile : marked)
        removeWithAnimation(tile);
}

// The scale for a bolt over `length`: a board eight cells of width w across gives (8w - w) / w =
// 7.
float stretchAlong(float length) { return (length - Global::gridWidth) / Global::gridWidth; }

// 14, 24, 34: every tile of `kind` turns into `type`, one per tick; then all fire together.
void convertKind(int kind, int type)
{
    changeList.clear();
    for (int x = 1; x <= gridNumberX; ++x)
        for (int y = 1; y <= gridNumberY; ++y)
            if (auto t = ClearGrid::getGridByID({x, y}); t && t->getGridType() == kind)
                changeList.push_back(t);
    // The tick walks the list from its end and counts this down; a count above zero also keeps the
    // board from being at rest.
    changeCount = static_cast<int>(changeList.size());
    changeType = type;
}

}  // namespace

namespace activations {

void column(const ClearTilePtr& tile)
{
    if (!tile)
        return;
    // The tile layer and the effect layer both sit unshifted on the board layer, so a tile's
    // position serves for the effect as it is.
    lightning({tile->getPosition().x, boardHeight / 2.f}, 0.f, stretchAlong(boardHeight));
    const int x = tile->getGridIndexData().x;
    for (int y = 1; y <= gridNumberY; ++y)
        reach({x, y});
}

void row(const ClearTilePtr& tile)
{
    if (!tile)
        return;
    lightning({boardWidth / 2.f, tile->getPosition().y}, 90.f, stretchAlong(boardWidth));
    const int y = tile->getGridIndexData().y;
    for (int x = 1; x <= gridNumberX; ++x)
        reach({x, y});
}

void area(const ClearTilePtr& tile)
{
    if (!tile)
        return;
    lightning(tile->getPosition(), 0.f, 1.f);
    // At the corner (1, 1) the sweep covers columns and rows 0 to 2, and only the four cells on
    // the board are reached.
    const ClearCell c = tile->getGridIndexData();
    for (int x = c.x - 1; x <= c.x + 1; ++x)
        for (int y = c.y - 1; y <= c.y + 1; ++y)
            reach({x, y});
}

void colourBomb(const ClearTilePtr& tile, int kind)
{
    if (!tile)
        return;
    // Kind 0 stands for no chosen partner, as when the bomb is set off by another tile; a swap
    // passes the partner's kind.
    if (kind == 0)
        kind = engine::Random::nextInt(1, gridDiff);
    for (int x = 1; x <= gridNumberX; ++x)
        for (int y = 1; y <= gridNumberY; ++y)
            if (auto t = ClearGrid::getGridByID({x, y}); t && t->getGridType() == kind)
                reach({x, y});
}

void combine(const ClearTilePtr& first, const ClearTilePtr& second)
{
    const ClearCell f = first->getGridIndexData();
    const ClearCell s = second->getGridIndexData();
    // The tiles arrive with the lower type first, so an area bomb swapped with a column clearer is
    // 13 and not 31. Tens are the first tile's type, units the second's.
    switch (10 * first->getSpecialType() + second->getSpecialType()) {
    case 11: column(first); column(second); removeAllMarked(); break;
    case 12: column(first); row(second); removeAllMarked(); break;
    case 13:
        // Three columns around the area bomb. At the edge getGridByID gives null for the column
        // outside, which column() ignores.
        for (int x = s.x - 1; x <= s.x + 1; ++x)
            column(ClearGrid::getGridByID({x, s.y}));
        removeAllMarked();
        break;
    case 22: row(first); row(second); removeAllMarked(); break;
    case 23:
        for (int y = s.y - 1; y <= s.y + 1; ++y)
            row(ClearGrid::getGridByID({s.x, y}));
        removeAllMarked();
        break;
    case 33:
        // Two area bombs clear five by five cells around the first one; special tiles inside that
        // square fire as they are reached.
        lightning(first->getPosition(), 0.f, 1.f);
        for (int x = f.x - 2; x <= f.x + 2; ++x)
            for (int y = f.y - 2; y <= f.y + 2; ++y)
                reach({x, y});
        removeAllMarked();
        break;
    // Nothing is marked or removed yet: the tick converts the tiles one by one, and the last one
    // fires them all.
    case 14: convertKind(first->getGridType(), 1); break;
    case 24: convertKind(first->getGridType(), 2); break;
    case 34: convertKind(first->getGridType(), 3); break;
    case 44:
        // The tiles go one per tick, so the whole number is counted up front. Counted as they go,
        // the step would look finished after the first removal.
        clearCount = 0;
        changeList.clear();
        for (int x = 1; x <= gridNumberX; ++x)
            for (int y = 1; y <= gridNumberY; ++y)
                if (auto t = ClearGrid::getGridByID({x, y})) {
                    changeList.push_back(t);
                    ++clearCount;
                }
        changeCount = clearCount;
        changeType = 4;
        break;
    default: break;
    }
}

}  // namespace activations
}  // namespace ClearUpMng
