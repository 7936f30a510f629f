// The battle map: the cells and paths of the current tollgate's map file, the map's layout at every
// battle start (obstacles, buff cells, preset and sealed towers), the road tiles and the path arrows.
#pragma once
#include "battle/Grid.hpp"
#include "battle/TollgateMapFile.hpp"
#include "core/List.hpp"
#include "engine/Armature.hpp"
#include "engine/Sprite.hpp"

#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace GameMap {

// The node that holds the road tiles; the battle scene puts it on its background layer.
inline engine::SpritePtr mInstance;
// Monster paths by number from 1: GridIDs from the spawn cell to the end cell. A path whose first
// and last ids are equal is a loop.
inline std::map<int, std::vector<int>> mPathArray;
// Rail tracks by number (gaps allowed), in the same form.
inline std::map<int, std::vector<int>> mPathTrack;
// mPathMove[1]: the lever cells; the lever at place k moves track k.
inline std::map<int, std::vector<int>> mPathMove;
// The decoded map file, kept for the layout at every start.
inline std::optional<TollgateMapFile::MapData> mMapData;

// One arrow spot of a path: where the arrow stands (map coordinates), its turn (clockwise degrees of
// art that points left at 0), and the arrow playing there.
struct ArrowSpot {
    float x = 0;
    float y = 0;
    float rotation = 0;
    engine::ArmaturePtr arrow;
};
// The arrow lists, numbered from 1: by path, except in castle and endless tollgates, where list 1
// belongs to the last path.
inline std::map<int, std::vector<ArrowSpot>> mArrowLists;

// Checks the current tollgate's map file (TollgateData::getMapConfig) without building anything:
// the battle asks before it enters a tollgate, so a broken map costs the player nothing.
[[nodiscard]] TollgateMapFile::Result checkMapFile();

// Builds mInstance, GridTable (the 96 cells: rows 1 and 12 Road, the rest Build), the paths, tracks
// and levers from the current tollgate's map file. A file that is refused leaves the empty grid with
// no paths, logs the fault and answers it.
TollgateMapFile::Result create();
// The same from a given map file (the level-start preview, tools and tests).
TollgateMapFile::Result createFromFile(std::string_view file);

// Lays the map out for a battle start or restart: cells back to their kinds, the obstacle registry
// reset, then obstacles and rail carts, levers, fortresses, buff cells and preset or sealed towers.
void initBlock();
// Draws the road tiles of the map id (the tollgate's MapID) after clearing the ground effects.
void setRoadSprite(std::string_view mapId);

// The cell under a map position; null outside the map. A point on a cell's right or top edge
// belongs to that cell.
[[nodiscard]] GridPtr getGrid(float x, float y);
[[nodiscard]] GridPtr getGrid(engine::Vec2 point);
// (8, 12): columns and rows.
[[nodiscard]] std::pair<int, int> getGridSize();
[[nodiscard]] int getPathCount();

// Path positions count from 1. On a loop of n ids a position past n wraps: n is the first cell
// again, n + 1 the second. Past the end of any other path: null.
[[nodiscard]] GridPtr getPathGrid(int path, int index);
// False for a path that does not exist; true on a loop whatever the index; else whether it exists.
[[nodiscard]] bool isPathGrid(int path, int index);
[[nodiscard]] bool isPathLoop(int path);
// The cell k positions before the end (k = 0: the end cell).
[[nodiscard]] GridPtr getPathGridReverse(int path, int k);
[[nodiscard]] GridPtr getEndGrid(int path);
// The number of cells still ahead of a walker at the index.
[[nodiscard]] int getPathTermDistance(int path, int index);
// The GridIDs at positions index + 1 .. index + n, stopping at the end (no wrap on loops).
[[nodiscard]] std::shared_ptr<List<int>> getNextNGrid(int path, int index, int n);
[[nodiscard]] GridPtr getPathTrackGrid(int track, int index);
[[nodiscard]] bool isPathTrackGrid(int track, int index);

// A random cell: of any kind (nothing given), a free road cell of a path but its ends (at most 7
// draws), or the first Build cell from a random place. Other kinds: null.
[[nodiscard]] GridPtr getRandGridByType(std::optional<int> kind = std::nullopt);

// The spot lists of the current paths, as showArrow plays them.
[[nodiscard]] std::map<int, std::vector<ArrowSpot>> makeArrowLists();
// Plays the arrows along every path, one list after the other, until hideArrow.
void showArrow();
// Plays the first five arrows of one list over and over; nothing on a map of one path.
void showPathArrow(int path);
// Stops and removes every arrow and forgets the lists.
void hideArrow();

// Everything back to nothing (tests); GridTable is emptied too.
void reset();

}  // namespace GameMap
