// The battle map: cells and paths from the map file, the layout, road tiles, path arrows.
#include "battle/GameMap.hpp"

#include "Block/BlockMng.hpp"
#include "Monster/Fortresses.hpp"
#include "Tower/RoadSkill.hpp"
#include "Tower/SealTower.hpp"
#include "Tower/TowerMng.hpp"
#include "account/Equip.hpp"
#include "account/TollgateData.hpp"
#include "battle/RoadGrid.hpp"
#include "core/BattleGold.hpp"
#include "core/Global.hpp"
#include "engine/ArmatureData.hpp"
#include "engine/Log.hpp"
#include "engine/Random.hpp"
#include "engine/SpriteFrameCache.hpp"

#include <cmath>

namespace GameMap {
namespace {

using TollgateMapFile::kColumns;
using TollgateMapFile::kRows;

// prepareArrows registers this file before playSpot creates any armature under the name below, so
// the two must be changed together.
const std::string kArrowFile = "Wujian/Level_T_Arrow/Level_T_Arrow_Act.ExportJson";
const std::string kArrowName = "Level_T_Arrow_Act";

// Raised by every hideArrow, so a handler of an arrow from before never plays on.
unsigned arrowGeneration = 0;

// An unknown number and an empty list both give null, so a caller holding a pointer may use
// front(), back() and size() - 1 without another check. The pointer leads into the map and lasts
// only until the lists are rebuilt.
const std::vector<int>* pathOf(const std::map<int, std::vector<int>>& lists, int number)
{
    const auto it = lists.find(number);
    return it == lists.end() || it->second.empty() ? nullptr : &it->second;
}

// A single cell is no loop: wrapping it would divide by zero.
bool loops(const std::vector<int>& ids) { return ids.size() >= 2 && ids.front() == ids.back(); }

// Turns a position counted from 1 into a cell. On a loop the last id repeats the first, so a lap
// has n - 1 different cells: with n = 5, index 5 becomes 5 % 4 = 1, the first cell, and index 8
// becomes 0, which is put back to 4. An open path gets no wrapping and ends in null.
GridPtr positionOf(const std::vector<int>* ids, int index)
{
    if (!ids || index < 1)
        return nullptr;
    const int n = static_cast<int>(ids->size());
    if (loops(*ids) && index >= n) {
        index %= n - 1;
        if (index == 0)
            index = n - 1;
    }
    if (index > n)
        return nullptr;
    return GridTable.find((*ids)[static_cast<size_t>(index - 1)]);
}

bool isEndlessBattle() { return TollgateData::isEndless(TollgateData::getCurrentID()); }
bool isCastleBattle() { return TollgateData::getClass() == Global::TollgateTypeCastle && !isEndlessBattle(); }

// Null while no battle has set the hook; playSpot then draws nothing.
engine::NodePtr underLayer() { return Global::battleLink.underLayer ? Global::battleLink.underLayer() : nullptr; }

// Must run before buildPaths, which only changes the kind of cells already in GridTable. A cell's
// id is row * 10 + column, so column 3 of row 12 is 123.
void buildGrid()
{
    GridTable.clear();
    for (int r = 1; r <= kRows; ++r)
        for (int c = 1; c <= kColumns; ++c) {
            auto g = Grid::create(c, r);
            g->setGridType(r == 1 || r == kRows ? Grid::TYPE_Road : Grid::TYPE_Build);
            GridTable.insert(g);
        }
}

void setKind(int id, int kind)
{
    if (auto g = GridTable.find(id))
        g->setGridType(kind);
}

void buildPaths(const TollgateMapFile::MapData& map)
{
    // Paths go in number order and each overwrites what came before it: a later path over an
    // earlier one's end cell makes it Road again.
    for (const auto& [number, points] : map.pathPoints) {
        auto ids = TollgateMapFile::expandRun(points);
        // The loop stops one short and the last id is set separately, so a path of one cell still
        // becomes a Landmark.
        for (size_t i = 0; i + 1 < ids.size(); ++i)
            setKind(ids[i], i == 0 ? Grid::TYPE_Landmark : Grid::TYPE_Road);
        setKind(ids.back(), Grid::TYPE_Landmark);
        mPathArray[number] = std::move(ids);
    }
    // Tracks come after all paths, so a track that crosses a path's end cell turns that Landmark
    // into Road. Unlike paths, tracks get no Landmark at their own ends.
    for (const auto& [number, points] : map.trackPoints) {
        auto ids = TollgateMapFile::expandRun(points);
        for (int id : ids)
            setKind(id, Grid::TYPE_Road);
        mPathTrack[number] = std::move(ids);
    }
    if (!map.levers.empty())
        mPathMove[1] = map.levers;
}

// The old state is cleared and the grid rebuilt before the result is looked at; this is what
// leaves a refused file with an empty grid and no paths instead of the previous map.
TollgateMapFile::Result build(TollgateMapFile::Result result)
{
    mInstance = engine::Sprite::create();
    mPathArray.clear();
    mPathTrack.clear();
    mPathMove.clear();
    mMapData.reset();
    buildGrid();
    if (!result.ok()) {
        engine::logError("map file refused: " + result.message);
        return result;
    }
    mMapData = std::move(result.map);
    // A moved-from optional still counts as filled, so it is emptied by hand: the caller gets the
    // outcome without a hollow map.
    result.map.reset();
    buildPaths(*mMapData);
    engine::logDebug("map " + mMapData->file + ": " + std::to_string(mPathArray.size()) + " paths");
    return result;
}

// The first rail track, in track order, that runs through the cell.
std::optional<int> trackOf(int id)
{
    for (const auto& [number, ids] : mPathTrack)
        for (int v : ids)
            if (v == id)
                return number;
    return std::nullopt;
}

void placeTower(const TollgateMapFile::TowerRecord& record, const GridPtr& cell)
{
    // positionX and positionY are the cell's centre; half a cell less on both axes gives its
    // corner, which is where the seal is created.
    const float x = cell->positionX - Global::gridWidth / 2.f;
    const float y = cell->positionY - Global::gridHeight / 2.f;
    cell->setGridType(Grid::TYPE_Block);
    if (record.sealed) {
        if (auto seal = SealTower::createOneSealTower(x, y, cell, record.raw))
            cell->setBlock(seal);
        else
            cell->setGridType(Grid::TYPE_Build);  // a seal the tables cannot make leaves free ground
        return;
    }
    OwnedTower::Items items;
    // Each item goes to the place its own slot names, not to the place of its field: slot 1 fills
    // items[0]. An id that yields no item, or a slot outside 1 to 3, leaves its place empty, and
    // of two items with the same slot the later one stays.
    for (const auto* id : {&record.Head, &record.MainHand, &record.OffHand})
        if (auto e = Equip::createLocal(*id, 0); e && e->getSlot() >= 1 && e->getSlot() <= 3)
            items[static_cast<size_t>(e->getSlot() - 1)] = e;
    if (auto tower = TowerMng::createTower(record.ID, items, cell, record.Level, true))
        cell->setTower(tower);
}

// Builds the frame name from a road code, which must not be empty. With map id 7, code "012" gives
// EXMapRoad12.png in any mode; code "112" gives MapRoad712.png in an endless battle and
// MapRoad112.png elsewhere. The leading 0 is tested first, so those shared tiles work in endless
// battles too.
std::string roadFrame(const std::string& code, std::string_view mapId)
{
    if (code.front() == '0')
        return "EXMapRoad" + code.substr(1) + ".png";
    if (isEndlessBattle())
        return "MapRoad" + std::string(mapId) + code.substr(1) + ".png";
    return "MapRoad" + code + ".png";
}

// --- arrows ---------------------------------------------------------------------------------

void removeArrow(engine::ArmaturePtr& arrow)
{
    if (!arrow)
        return;
    // Holds the armature through its own removal: the spot lets go first, and leaving the parent
    // may drop the last other reference. The handlers are emptied before that, so a removed arrow
    // starts nothing more.
    auto keep = arrow;
    arrow.reset();
    keep->getAnimation().setMovementEventCallFunc({});
    keep->getAnimation().setFrameEventCallFunc({});
    keep->removeFromParent();
}

// Looks up with find, so asking for an unknown list does not create one. Null for k outside 1 to
// size is also what ends a run of arrows in playSpot.
ArrowSpot* spotAt(int list, int k)
{
    auto it = mArrowLists.find(list);
    if (it == mArrowLists.end() || k < 1 || k > static_cast<int>(it->second.size()))
        return nullptr;
    return &it->second[static_cast<size_t>(k - 1)];
}

// Which arrow follows spot k and what its end does: the cycle over every list, or the first five
// spots of one list.
enum class ArrowMode { AllLists, FirstFive };

void playSpot(int list, int k, ArrowMode mode);

// Runs on the arrow's "onEffect" frame, so the next arrow starts while this one is still playing.
// In FirstFive the run wraps: with eight spots, spot 5 leads back to 1; with three spots, spot 3
// does.
void afterEffect(int list, int k, ArrowMode mode)
{
    if (mode == ArrowMode::AllLists) {
        playSpot(list, k + 1, mode);   // nothing after the last spot
        return;
    }
    const int size = static_cast<int>(mArrowLists[list].size());
    const int last = std::min(5, size);
    playSpot(list, k >= last ? 1 : k + 1, mode);
}

void afterComplete(engine::Armature& arm, int list, int k, ArrowMode mode)
{
    // The armature is taken off its parent inside its own callback; this reference keeps it alive
    // until the function returns.
    const auto keep = arm.shared_from_this();
    // The spot is cleared only if it still holds this very armature, so a newer arrow placed there
    // is left alone.
    if (auto* spot = spotAt(list, k); spot && spot->arrow.get() == &arm)
        removeArrow(spot->arrow);
    else
        arm.removeFromParent();
    // Within a list the frame event does the advancing; only the end of the last spot's animation
    // moves on to another list. FirstFive stops here, since afterEffect does its wrapping.
    if (mode != ArrowMode::AllLists || k != static_cast<int>(mArrowLists[list].size()))
        return;
    // upper_bound finds the next list even when numbers are missing, and the last list is followed
    // by the first. With a single list this starts the same list again.
    auto next = mArrowLists.upper_bound(list);
    if (next == mArrowLists.end())
        next = mArrowLists.begin();
    playSpot(next->first, 1, mode);
}

void playSpot(int list, int k, ArrowMode mode)
{
    ArrowSpot* spot = spotAt(list, k);
    auto layer = underLayer();
    if (!spot || !layer)
        return;
    // In a repeating run the spot may still hold its arrow from the round before; it goes first so
    // that two never stand on one spot.
    removeArrow(spot->arrow);
    auto arm = engine::Armature::create(kArrowName);
    arm->setPosition(spot->x, spot->y);
    arm->setRotation(spot->rotation);
    layer->addChild(arm, 0);
    spot->arrow = arm;
    // The handlers carry this copy but read arrowGeneration live, so one hideArrow makes the
    // comparison fail for every arrow created before it.
    const unsigned generation = arrowGeneration;
    arm->getAnimation().setFrameEventCallFunc([=](engine::Armature&, const std::string& event, int) {
        if (generation == arrowGeneration && event == "onEffect")
            afterEffect(list, k, mode);
    });
    arm->getAnimation().setMovementEventCallFunc(
        [=](engine::Armature& a, engine::MovementEventType type, const std::string&) {
            // Every movement event except Start counts as the end of the arrow, because it is
            // meant to play once.
            if (generation != arrowGeneration || type == engine::MovementEventType::Start)
                return;
            afterComplete(a, list, k, mode);
        });
    // Playback begins after both handlers are set, so no early event is lost.
    arm->getAnimation().playWithIndex(0);
}

void prepareArrows()
{
    engine::ArmatureDataManager::getInstance().addArmatureFileInfo(kArrowFile);
    // The lists own the arrows on the layer. Replacing them without this call would leave old
    // arrows standing with no spot through which to remove them.
    hideArrow();
    mArrowLists = makeArrowLists();
}

}  // namespace

TollgateMapFile::Result checkMapFile() { return TollgateMapFile::read(TollgateData::getMapConfig()); }

TollgateMapFile::Result create() { return createFromFile(TollgateData::getMapConfig()); }

TollgateMapFile::Result createFromFile(std::string_view file) { return build(TollgateMapFile::read(file)); }

void initBlock()
{
    // Upper objects of the last battle leave every cell first, before the kinds and the obstacle
    // registry are reset.
    for (const auto& g : GridTable)
        g->removeUpperObjects();
    // Road and Landmark come from the map file and must survive a restart, as nothing here would
    // set them again. Any other kind, such as the Block under a preset tower, returns to Build.
    for (const auto& g : GridTable)
        if (g->getGridType() != Grid::TYPE_Road && g->getGridType() != Grid::TYPE_Landmark) {
            g->setGridType(Grid::TYPE_Build);
            g->setRoadGrid(nullptr);
        }
    BlockMng::reset();
    if (!mMapData)
        return;
    const auto& map = *mMapData;
    // Columns first, rows within a column: this order is the order of the obstacle registry.
    for (int c = 1; c <= kColumns; ++c)
        for (int r = 1; r <= kRows; ++r) {
            const auto& record = map.record(c, r);
            auto cell = GridTable.find(r * 10 + c);
            if (record.isCartMark()) {
                // A cart mark on a cell that no track runs through places nothing.
                if (auto track = trackOf(cell->getID())) {
                    cell->setGridType(Grid::TYPE_Build);
                    // The text after the first five characters is passed on, so a mark of seven
                    // characters gives its last two. The size test matters because substr(5)
                    // throws on a text shorter than five.
                    BlockMng::crateMoveBlockCase(*track, cell, record.Block->size() > 5 ? record.Block->substr(5) : "");
                }
            } else if (record.Block) {
                // This is the cell's corner, not its centre: column 3 starts at 2 * gridWidth.
                BlockMng::createOneBlock(static_cast<float>(c - 1) * Global::gridWidth,
                                         static_cast<float>(r - 1) * Global::gridHeight, *record.Block, cell, 0);
            }
            BlockMng::createMoveTower(c, r);
        }
    OnionGridBlock::create();
    CastleBlock::create();
    CastleInfinite::create();
    // A second pass, so buff cells and towers are laid only after every obstacle, lever and
    // fortress is in place. A cell whose record has both Grid and Tower gets only the Grid.
    for (int c = 1; c <= kColumns; ++c)
        for (int r = 1; r <= kRows; ++r) {
            const auto& record = map.record(c, r);
            auto cell = GridTable.find(r * 10 + c);
            if (record.Grid)
                RoadGrid::createOne(*record.Grid, cell);
            else if (record.Tower)
                placeTower(*record.Tower, cell);
        }
}

void setRoadSprite(std::string_view mapId)
{
    RoadSkill::clear();
    // The tiles may be asked for before create has made the node. Emptying it next keeps repeated
    // calls from stacking tiles on each other.
    if (!mInstance)
        mInstance = engine::Sprite::create();
    mInstance->removeAllChildren();
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("level" + std::string(mapId) + "/road.plist");
    if (!mMapData)
        return;
    for (int c = 1; c <= kColumns; ++c)
        for (int r = 1; r <= kRows; ++r) {
            const auto& record = mMapData->record(c, r);
            auto cell = GridTable.find(r * 10 + c);
            if (!record.Road || !cell)
                continue;
            auto tile = engine::Sprite::createWithSpriteFrameName(roadFrame(*record.Road, mapId),
                                                                  {Global::gridWidth, Global::gridHeight});
            // Road art is drawn pixel for pixel: smoothing blurs the tile seams.
            tile->setNearestFilter(true);
            tile->setAnchorPoint({0.5f, 0.5f});
            tile->setPosition(cell->getPosition());
            mInstance->addChild(tile);
        }
}

GridPtr getGrid(float x, float y)
{
    const float w = Global::gridWidth;
    const float h = Global::gridHeight;
    // Written as !(x > 0) so that NaN is refused as well. Zero must be refused because ceil would
    // give column or row 0.
    if (!(x > 0.f) || !(y > 0.f) || x > w * kColumns || y > h * kRows)
        return nullptr;
    // With cells of 100 by 100, the point (250, 100) gives column 3 and row 1, id 13. Since
    // ceil(100 / 100) is 1, a point on the top edge stays in its row.
    return GridTable.find(static_cast<int>(std::ceil(x / w)) + static_cast<int>(std::ceil(y / h)) * 10);
}

GridPtr getGrid(engine::Vec2 point) { return getGrid(point.x, point.y); }

std::pair<int, int> getGridSize() { return {kColumns, kRows}; }

int getPathCount() { return static_cast<int>(mPathArray.size()); }

GridPtr getPathGrid(int path, int index) { return positionOf(pathOf(mPathArray, path), index); }

bool isPathGrid(int path, int index)
{
    const auto* ids = pathOf(mPathArray, path);
    if (!ids)
        return false;
    // A loop passes with any index, yet getPathGrid still gives null below 1, so callers must keep
    // their index at 1 or more.
    return loops(*ids) || (index >= 1 && index <= static_cast<int>(ids->size()));
}

bool isPathLoop(int path)
{
    const auto* ids = pathOf(mPathArray, path);
    return ids && loops(*ids);
}

GridPtr getPathGridReverse(int path, int k)
{
    const auto* ids = pathOf(mPathArray, path);
    if (!ids || k < 0 || k >= static_cast<int>(ids->size()))
        return nullptr;
    // With six cells, k = 0 reads place 5, the end, and k = 5 reads place 0, the spawn cell.
    return GridTable.find((*ids)[ids->size() - 1 - static_cast<size_t>(k)]);
}

GridPtr getEndGrid(int path) { return getPathGridReverse(path, 0); }

int getPathTermDistance(int path, int index)
{
    const auto* ids = pathOf(mPathArray, path);
    // The index is not clamped: on ten cells, index 10 gives 0 and index 12 gives -2, which also
    // happens to a walker past the first lap of a loop. An unknown path gives 0.
    return ids ? static_cast<int>(ids->size()) - index : 0;
}

std::shared_ptr<List<int>> getNextNGrid(int path, int index, int n)
{
    // The list is never null, only empty for an unknown path or at the end. On ten cells, index 8
    // with n = 5 gives positions 9 and 10.
    auto list = std::make_shared<List<int>>();
    const auto* ids = pathOf(mPathArray, path);
    if (!ids)
        return list;
    const int size = static_cast<int>(ids->size());
    for (int i = std::max(index + 1, 1); i <= index + n && i <= size; ++i)
        list->pushBack((*ids)[static_cast<size_t>(i - 1)]);
    return list;
}

GridPtr getPathTrackGrid(int track, int index) { return positionOf(pathOf(mPathTrack, track), index); }

bool isPathTrackGrid(int track, int index)
{
    const auto* ids = pathOf(mPathTrack, track);
    if (!ids)
        return false;
    return loops(*ids) || (index >= 1 && index <= static_cast<int>(ids->size()));
}

GridPtr getRandGridByType(std::optional<int> kind)
{
    if (!kind) {
        const int c = engine::Random::nextInt(1, kColumns);
        const int r = engine::Random::nextInt(1, kRows);
        return GridTable.find(r * 10 + c);
    }
    if (*kind == Grid::TYPE_Road) {
        if (mPathArray.empty())
            return nullptr;
        // Each draw picks a path evenly and then an inner position, 2 to size - 1, so a path of
        // three cells offers only position 2. The kind is checked again because an inner cell may
        // have become another path's Landmark. After seven misses the answer is null even if a
        // free road cell exists.
        for (int draw = 0; draw < 7; ++draw) {
            auto it = mPathArray.begin();
            std::advance(it, engine::Random::nextInt(0, static_cast<int>(mPathArray.size()) - 1));
            const int size = static_cast<int>(it->second.size());
            // A path of fewer than three cells has no inner cell: the draw misses.
            if (size < 3)
                continue;
            const int index = engine::Random::nextInt(2, size - 1);
            auto g = GridTable.find(it->second[static_cast<size_t>(index - 1)]);
            if (g && g->getGridType() == Grid::TYPE_Road)
                return g;
        }
        return nullptr;
    }
    if (*kind == Grid::TYPE_Build) {
        // Scans all cells once from a random start, column by column with wrap-around: offset 6
        // visits columns 7, 8, 1, 2 and so on. Null therefore means that no Build cell is left.
        const int columnOffset = engine::Random::nextInt(0, kColumns - 1);
        const int rowOffset = engine::Random::nextInt(0, kRows - 1);
        for (int i = 0; i < kColumns; ++i)
            for (int j = 0; j < kRows; ++j) {
                const int c = (columnOffset + i) % kColumns + 1;
                const int r = (rowOffset + j) % kRows + 1;
                auto g = GridTable.find(r * 10 + c);
                if (g && g->getGridType() == Grid::TYPE_Build)
                    return g;
            }
        return nullptr;
    }
    return nullptr;
}

std::map<int, std::vector<ArrowSpot>> makeArrowLists()
{
    std::map<int, std::vector<ArrowSpot>> lists;
    const bool reversed = isCastleBattle() || isEndlessBattle();
    const int count = getPathCount();
    // Spots stand a quarter cell before and after the centre, which spaces them half a cell apart
    // along a straight run.
    const float q = Global::gridWidth / 4.f;
    for (const auto& [number, ids] : mPathArray) {
        std::vector<ArrowSpot> spots;
        for (size_t j = 0; j + 1 < ids.size(); ++j) {
            auto c = GridTable.find(ids[j]);
            auto n = GridTable.find(ids[j + 1]);
            if (!c || !n)
                continue;
            const float x = c->positionX;
            const float y = c->positionY;
            ArrowSpot nearSpot, farSpot;
            // Rows grow with y, so a step to a lower row heads towards smaller y. nearSpot is
            // always on the side the walker enters a straight cell, farSpot on the side it leaves
            // by.
            if (c->gridX == n->gridX && c->gridY > n->gridY) {
                nearSpot = {x, y + q, 270.f, nullptr};
                farSpot = {x, y - q, 270.f, nullptr};
            } else if (c->gridX == n->gridX) {
                nearSpot = {x, y - q, 90.f, nullptr};
                farSpot = {x, y + q, 90.f, nullptr};
            } else if (c->gridX < n->gridX) {
                nearSpot = {x - q, y, 180.f, nullptr};
                farSpot = {x + q, y, 180.f, nullptr};
            } else {
                nearSpot = {x + q, y, 0.f, nullptr};
                farSpot = {x - q, y, 0.f, nullptr};
            }
            // The spawn cell and corner cells get only the far spot, as the near one would lie off
            // the incoming direction. The last cell has no next cell and gets none. Four cells in
            // a line give 1 + 2 + 2 = 5 spots; with a bend in the third, 4.
            if (j > 0) {
                auto p = GridTable.find(ids[j - 1]);
                const bool straight = p && ((p->gridX == c->gridX && c->gridX == n->gridX) ||
                                            (p->gridY == c->gridY && c->gridY == n->gridY));
                if (straight)
                    spots.push_back(nearSpot);
            }
            spots.push_back(farSpot);
        }
        // Reversed, three paths become lists 3, 2 and 1.
        lists[reversed ? count - number + 1 : number] = std::move(spots);
    }
    return lists;
}

void showArrow()
{
    prepareArrows();
    if (!mArrowLists.empty())
        playSpot(mArrowLists.begin()->first, 1, ArrowMode::AllLists);
}

void showPathArrow(int path)
{
    // On a map of one path this returns before prepareArrows, so arrows already playing carry on.
    if (getPathCount() <= 1)
        return;
    prepareArrows();
    // Checked after the lists are rebuilt; by then any earlier arrows are already gone, even when
    // the number is unknown.
    if (mArrowLists.find(path) == mArrowLists.end()) {
        engine::logError("showPathArrow: the map has no path " + std::to_string(path));
        return;
    }
    playSpot(path, 1, ArrowMode::FirstFive);
}

void hideArrow()
{
    // Raised before anything is removed, so a handler that still fires during the removal finds
    // itself out of date.
    ++arrowGeneration;
    for (auto& [number, spots] : mArrowLists)
        for (auto& spot : spots)
            removeArrow(spot.arrow);
    mArrowLists.clear();
}

void reset()
{
    // Comes first because it reaches the arrows through mArrowLists.
    hideArrow();
    mInstance.reset();
    mPathArray.clear();
    mPathTrack.clear();
    mPathMove.clear();
    mMapData.reset();
    GridTable.clear();
}

}  // namespace GameMap
