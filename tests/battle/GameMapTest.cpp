// GameMap: cells and paths from the map file, the layout at every start, road tiles and arrows.
#include "battle/GameMap.hpp"

#include "Block/BlockMng.hpp"
#include "Tower/TowerMng.hpp"
#include "engine/ArmatureData.hpp"
#include "tests/battle/BattleTestSupport.hpp"

#include <set>

using namespace battletest;

namespace {

// Cell ids are ten times the row plus the column, with rows 1 to 12 counted from the bottom and
// columns 1 to 8, so 124 is row 12, column 4. The helpers read whatever grid the last created map
// left behind, so a test has to create its map before it uses them.
class GameMapTest : public BattleMapTest {
protected:
    // The found cell is used without a check, so the id must be on the grid. 19, for example,
    // would be column 9 and has no cell.
    int kind(int id) { return GridTable.find(id)->getGridType(); }
    std::vector<int> pathCells(int p)
    {
        std::vector<int> ids;
        // Positions start at 1. The limit of 200 matters for loops: isPathGrid wraps their
        // positions and stays true, so without the limit the walk would not end, and with it a
        // loop yields 200 ids instead of one lap.
        for (int i = 1; GameMap::isPathGrid(p, i) && i <= 200; ++i)
            ids.push_back(GameMap::getPathGrid(p, i)->getID());
        return ids;
    }
    int countKind(int k)
    {
        int n = 0;
        // The comparison binds tighter than +=, so each cell adds 1 when its kind matches and 0
        // otherwise.
        for (const auto& g : GridTable)
            n += g->getGridType() == k;
        return n;
    }
};

// An arrow armature with the frame event "onEffect" at frame 5 of a 10-frame movement.
void registerArrow()
{
    engine::ArmatureData arrow;
    // arrowsOn filters on this same name. If the two strings differ, the arrow tests see an empty
    // layer.
    arrow.name = "Level_T_Arrow_Act";
    engine::ArmatureMovementData move;
    move.name = "play";
    move.duration = 10;
    move.loop = false;
    move.events.push_back({5, "onEffect"});
    arrow.movements.push_back(move);
    engine::ArmatureDataManager::getInstance().addArmatureData({arrow}, "Wujian/Level_T_Arrow/Level_T_Arrow_Act.ExportJson");
}

// The arrows on the under layer, as (x, y, rotation).
std::vector<std::tuple<float, float, float>> arrowsOn(const engine::NodePtr& layer)
{
    std::vector<std::tuple<float, float, float>> out;
    // The layer may hold other nodes too, so the cast and the name check both have to pass before
    // a child counts as an arrow.
    for (const auto& c : layer->getChildren())
        if (auto* a = dynamic_cast<engine::Armature*>(c.get()); a && a->getArmatureName() == "Level_T_Arrow_Act")
            out.emplace_back(a->getPositionX(), a->getPositionY(), a->getRotation());
    return out;
}

}  // namespace

TEST_F(GameMapTest, APathRunsCellByCellWithLandmarksAtItsEnds)
{
    // Each inner list is one path given by its corner points, and the cells between two corners
    // are filled in: 11 to 31 adds 21, and 31 to 33 adds 32.
    ASSERT_TRUE(createMap({{{11, 31, 33}, {47}}}).ok());
    EXPECT_EQ(GameMap::getPathCount(), 2);
    EXPECT_EQ(pathCells(1), (std::vector<int>{11, 21, 31, 32, 33}));
    EXPECT_EQ(kind(11), Grid::TYPE_Landmark);
    EXPECT_EQ(kind(21), Grid::TYPE_Road);
    EXPECT_EQ(kind(32), Grid::TYPE_Road);
    EXPECT_EQ(kind(33), Grid::TYPE_Landmark);
    EXPECT_EQ(pathCells(2), (std::vector<int>{47})) << "a path of one point is one landmark";
    EXPECT_EQ(kind(47), Grid::TYPE_Landmark);
    EXPECT_FALSE(GameMap::isPathLoop(2)) << "one cell is no loop";
    // Rows 1 and 12 are road, everything else buildable.
    EXPECT_EQ(kind(15), Grid::TYPE_Road);
    EXPECT_EQ(kind(125), Grid::TYPE_Road);
    EXPECT_EQ(kind(55), Grid::TYPE_Build);
    // Eight columns times twelve rows.
    EXPECT_EQ(GridTable.size(), 96u);
}

TEST_F(GameMapTest, LaterPathsOverwriteTheKindsOfEarlierOnes)
{
    // Path 2 runs over path 1's end cell 54 and starts on its road cell 74.
    ASSERT_TRUE(createMap({{{104, 54}, {74, 71}, {51, 58}}}).ok());
    // Path 1 is 104, 94, 84, 74, 64, 54, which first makes 74 a road. Path 2 is 74, 73, 72, 71,
    // and as its first cell 74 then becomes a landmark. The paths therefore have to be applied in
    // their order.
    EXPECT_EQ(kind(74), Grid::TYPE_Landmark);
    // Path 3 runs from 51 to 58 and crosses 54 in its middle, so the landmark that path 1 left
    // there turns back into road.
    EXPECT_EQ(kind(54), Grid::TYPE_Road) << "path 3 ran over path 1's end";
    EXPECT_EQ(kind(58), Grid::TYPE_Landmark);
}

TEST_F(GameMapTest, TracksAreRoadAndLeversNameTheCellAbove)
{
    MapDraft draft{{{124, 104}}};
    // The key is the track's number, and tracks are filled in between corners just as paths are:
    // along row 6 from 61 to 64, then down column 4 through 54 and 44 to 34.
    draft.tracks[2] = {61, 64, 34};
    draft.levers = {56, 86};
    ASSERT_TRUE(createMap(draft).ok());
    EXPECT_EQ(GameMap::mPathTrack.at(2), (std::vector<int>{61, 62, 63, 64, 54, 44, 34}));
    EXPECT_EQ(kind(61), Grid::TYPE_Road);
    EXPECT_EQ(kind(34), Grid::TYPE_Road) << "track ends are road, not landmarks";
    EXPECT_EQ(GameMap::mPathMove.at(1), (std::vector<int>{56, 86}));
    EXPECT_EQ(GameMap::getPathTrackGrid(2, 3)->getID(), 63);
    EXPECT_TRUE(GameMap::isPathTrackGrid(2, 7));
    // Track 2 has seven cells and its positions start at 1, so 7 is the last one. Unlike a path
    // that loops, nothing wraps here.
    EXPECT_FALSE(GameMap::isPathTrackGrid(2, 8));
    // Asking for a track that the map does not have answers false and does not throw.
    EXPECT_FALSE(GameMap::isPathTrackGrid(1, 1));
}

TEST_F(GameMapTest, LoopPositionsWrapPastTheEnd)
{
    // 33 -> 35 -> 55 -> 53 -> 33: nine ids, the first and the last the same.
    ASSERT_TRUE(createMap({{{33, 35, 55, 53, 33}}}).ok());
    // The ids are 33, 34, 35, 45, 55, 54, 53, 43 and 33 again. Only eight cells are distinct, so
    // one lap is eight positions, not nine.
    ASSERT_EQ(GameMap::mPathArray.at(1).size(), 9u);
    EXPECT_TRUE(GameMap::isPathLoop(1));
    EXPECT_EQ(GameMap::getPathGrid(1, 9)->getID(), 33);
    // 10 mod 8 is 2, the second cell. The closing 33 is not counted twice when the position wraps.
    EXPECT_EQ(GameMap::getPathGrid(1, 10)->getID(), 34);
    EXPECT_EQ(GameMap::getPathGrid(1, 16)->getID(), 43) << "16 mod 8 is 0: the eighth cell";
    EXPECT_TRUE(GameMap::isPathGrid(1, 500));
    // Position 7 is cell 53, and the result leaves it out. Five cells are asked for, but only
    // positions 8 and 9 follow in the stored path, so the list is shorter than the request.
    const auto next = GameMap::getNextNGrid(1, 7, 5);
    std::vector<int> got;
    for (auto n = next->first(); n; n = n->mNext)
        got.push_back(n->mValue);
    EXPECT_EQ(got, (std::vector<int>{43, 33})) << "the next cells stop at the end of a loop too";
}

TEST_F(GameMapTest, PositionsCountFromTheStartAndFromTheEnd)
{
    ASSERT_TRUE(createMap({{{124, 104, 101}}}).ok());
    EXPECT_EQ(GameMap::getPathGrid(1, 1)->getID(), 124);
    // 124, 114, 104, 103, 102, 101.
    EXPECT_EQ(GameMap::getPathGrid(1, 6)->getID(), 101);
    // Positions outside 1 to 6 give null on a path that is no loop, at both ends, and so does a
    // path number the map does not have. Callers have to check before they use the cell.
    EXPECT_EQ(GameMap::getPathGrid(1, 7), nullptr);
    EXPECT_EQ(GameMap::getPathGrid(1, 0), nullptr);
    EXPECT_EQ(GameMap::getPathGrid(2, 1), nullptr);
    EXPECT_TRUE(GameMap::isPathGrid(1, 6));
    EXPECT_FALSE(GameMap::isPathGrid(1, 7));
    EXPECT_FALSE(GameMap::isPathGrid(3, 1));
    EXPECT_EQ(GameMap::getEndGrid(1)->getID(), 101);
    // Counting from the end starts at 0, while counting from the start begins at 1. Reverse
    // position 2 is therefore the third cell from the end, 103.
    EXPECT_EQ(GameMap::getPathGridReverse(1, 0)->getID(), 101);
    EXPECT_EQ(GameMap::getPathGridReverse(1, 2)->getID(), 103);
    EXPECT_EQ(GameMap::getPathTermDistance(1, 6), 0);
    // The distance is the number of steps left to the last cell: six cells minus position 2 is 4.
    EXPECT_EQ(GameMap::getPathTermDistance(1, 2), 4);
}

TEST_F(GameMapTest, TheCellUnderAPointIncludesItsRightAndTopEdges)
{
    ASSERT_TRUE(createMap({{{124, 104}}}).ok());
    Global::scaleFactor = 1.5f;
    // A cell is 80 units wide before scaling, and 80 times 1.5 is 120. The grid size has to be set
    // along with the scale, or the points below would fall into other cells.
    Global::gridWidth = Global::gridHeight = 120.f;
    const float s = 1.5f;
    // The left edge of a cell does not belong to it, so x = 0 is outside even column 1.
    EXPECT_EQ(GameMap::getGrid(0, 40 * s), nullptr);
    // This point is the corner shared by 11, 12, 21 and 22. As right and top edges belong to the
    // cell, it goes to 11, and one pixel further right at the height of row 1 is already 12.
    EXPECT_EQ(GameMap::getGrid(80 * s, 80 * s)->getID(), 11);
    EXPECT_EQ(GameMap::getGrid(80 * s + 1, 40 * s)->getID(), 12);
    // 640 is 8 times 80 and 960 is 12 times 80, so this is the outermost corner of the grid. It
    // still counts as cell 128, and one pixel beyond it in either direction gives null.
    EXPECT_EQ(GameMap::getGrid(engine::Vec2(640 * s, 960 * s))->getID(), 128);
    EXPECT_EQ(GameMap::getGrid(640 * s + 1, 40 * s), nullptr);
    EXPECT_EQ(GameMap::getGrid(40 * s, 960 * s + 1), nullptr);
    EXPECT_EQ(GameMap::getGrid(40 * s, -5), nullptr);
    EXPECT_EQ(GameMap::getGridSize(), std::make_pair(8, 12));
}

TEST_F(GameMapTest, ABrokenMapLeavesAnEmptyGridAndTheFault)
{
    const auto r = GameMap::createFromFile(kFixtures + "/broken/points_off_one_line.json");
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(GameMap::getPathCount(), 0);
    // The cells exist even when the paths could not be read, so code that looks up a cell by its
    // id keeps working after a failed load.
    EXPECT_EQ(GridTable.size(), 96u);
    EXPECT_EQ(GameMap::getPathGrid(1, 1), nullptr);
    // These calls have no paths, records or tiles to work on after the failed load. They must pass
    // without touching a null cell, and they must not build anything.
    GameMap::initBlock();
    GameMap::setRoadSprite("1");
    GameMap::showArrow();
    EXPECT_EQ(BlockMng::blockList.size(), 0u);
}

TEST_F(GameMapTest, TheCurrentTollgateNamesItsMapFile)
{
    // The shipped maps name obstacles the test tables leave out.
    ASSERT_TRUE(Data::load(Data::defaultSource()).ok());
    useTollgate(9);
    // The file name is worked out from the current tollgate, so useTollgate has to come first.
    // Tollgate 9 is padded to three digits, and 10001 becomes number 1 of the endless maps.
    const auto check = GameMap::checkMapFile();
    ASSERT_TRUE(check.ok()) << check.message;
    EXPECT_EQ(check.map->file, "tollgate/009road.json");
    EXPECT_TRUE(GameMap::create().ok());
    EXPECT_EQ(GameMap::getPathCount(), 1);
    useTollgate(10001);
    EXPECT_EQ(GameMap::checkMapFile().map->file, "tollgate/inf001road.json");
    EXPECT_TRUE(GameMap::create().ok());
    EXPECT_EQ(GameMap::getPathCount(), 3);
    useTollgate(2001);
    const auto elite = GameMap::checkMapFile();
    ASSERT_TRUE(elite.ok()) << elite.message;
    EXPECT_EQ(elite.map->file, "tollgate/2001road.json") << "elite maps print every digit";
}

TEST_F(GameMapTest, TheLayoutPlacesObstaclesByColumnsAndCoversTheirCells)
{
    MapDraft draft{{{124, 104, 101}}};
    draft.records[11] = {{"Block", "Level1_1x1ob1"}};    // on the bottom road row
    draft.records[53] = {{"Block", "Level1_2x2ob1"}};
    draft.records[37] = {{"Block", "Level1_2x1ob1"}};
    draft.records[25] = {{"Block", "Level1_1x2ob2"}};
    draft.records[28] = {{"Block", "Level1_1x1ob7"}};    // builds nothing
    draft.records[102] = {{"Block", "Level1_1x1ob3"}};   // on path 1
    ASSERT_TRUE(createMap(draft).ok());
    GameMap::initBlock();
    std::vector<std::string> order;
    // The block list is a linked list in the order of creation. The first id in containList is the
    // cell on which the record was placed.
    for (auto n = BlockMng::blockList.first(); n; n = n->mNext)
        order.push_back(n->mValue->ID + "@" + std::to_string(n->mValue->containList.front()));
    // The layout goes through the columns from left to right: 11 is in column 1, 102 in 2, 53 in
    // 3, 25 in 5 and 37 in 7. Sorted by id, 25 and 37 would come before 53 and 102 would be last.
    EXPECT_EQ(order, (std::vector<std::string>{"Level1_1x1ob1@11", "Level1_1x1ob3@102", "Level1_2x2ob1@53",
                                               "Level1_1x2ob2@25", "Level1_2x1ob1@37"}));
    // An obstacle on a road cell gets a kind of its own, both on the bottom row and on a path. An
    // obstacle on buildable ground makes its cells TYPE_Block.
    EXPECT_EQ(kind(11), Grid::TYPE_BlockOnRoad);
    EXPECT_EQ(kind(102), Grid::TYPE_BlockOnRoad);
    // The record's cell is the bottom left one, and the size in the name is width by height. 2x2
    // on 53 covers 53, 54, 63 and 64, 2x1 on 37 covers 37 and 38, and 1x2 on 25 covers 25 and 35.
    for (int id : {53, 54, 63, 64, 37, 38, 25, 35})
        EXPECT_EQ(kind(id), Grid::TYPE_Block) << id;
    EXPECT_EQ(kind(28), Grid::TYPE_Build) << "Level1_1x1ob7 builds nothing";
    EXPECT_EQ(kind(55), Grid::TYPE_Build);
}

TEST_F(GameMapTest, ARestartLaysTheSameMapOutAgain)
{
    MapDraft draft{{{124, 104, 101}}};
    draft.records[103] = {{"Block", "Level1_1x1ob1"}};
    draft.records[56] = {{"Tower", presetTower(2)}};
    ASSERT_TRUE(createMap(draft).ok());
    GameMap::initBlock();
    ASSERT_EQ(kind(103), Grid::TYPE_BlockOnRoad);
    // Play: the obstacle is destroyed, a tower is built on free ground.
    GridTable.find(103)->getBlock()->clear();
    // Clearing an obstacle gives the cell back the kind it had beneath, which is road here because
    // 103 lies on path 1.
    EXPECT_EQ(kind(103), Grid::TYPE_Road);
    TowerMng::createTower("T0101", {}, GridTable.find(77), 1, false);
    ASSERT_EQ(kind(77), Grid::TYPE_Tower);
    TowerMng::reset();

    // The map is not created again. The second layout works from what the first creation kept, so
    // it must first undo the kinds that play has changed.
    GameMap::initBlock();
    EXPECT_EQ(kind(103), Grid::TYPE_BlockOnRoad) << "road again before the layout, then the obstacle's";
    EXPECT_EQ(kind(77), Grid::TYPE_Build);
    EXPECT_EQ(kind(56), Grid::TYPE_Tower);
    EXPECT_EQ(BlockMng::blockList.size(), 1u);
    // Only the preset tower of cell 56 is there. The one built on 77 during play does not come
    // back.
    EXPECT_EQ(TowerMng::towers.size(), 1u);
}

TEST_F(GameMapTest, CartMarksNeedATrackAndLeversAreBuiltOnTheirCells)
{
    MapDraft draft{{{124, 104}}};
    draft.tracks[1] = {61, 65};
    // Track 1 is 61 to 65 and track 3 is 63, 73, 83, 93, so they share cell 63. One mark must give
    // one cart place, not one for each track.
    draft.tracks[3] = {63, 93};
    draft.levers = {56};
    draft.records[63] = {{"Block", "flag_cart"}};    // on tracks 1 and 3: the first wins
    // Cell 72 is beside track 3, which runs down column 3, so the mark yields no cart place and
    // the cell simply stays buildable.
    draft.records[72] = {{"Block", "flag"}};         // on no track
    ASSERT_TRUE(createMap(draft).ok());
    GameMap::initBlock();
    ASSERT_EQ(BlockMng::towerPosAll.size(), 1u);
    EXPECT_EQ(BlockMng::towerPosAll[0].grid->getID(), 63);
    EXPECT_EQ(BlockMng::towerPosAll[0].track, 1);
    EXPECT_EQ(kind(63), Grid::TYPE_Build) << "a cart's cell is buildable";
    EXPECT_EQ(kind(72), Grid::TYPE_Build);
    ASSERT_EQ(BlockMng::blockList.size(), 1u);
    // No record asks for this obstacle. It is made from the lever list alone and stands on the
    // lever's cell.
    EXPECT_EQ(BlockMng::blockList.first()->mValue->ID, "Level1_Handle_1ob1");
    EXPECT_EQ(BlockMng::blockList.first()->mValue->containList, (std::vector<int>{56}));
}

TEST_F(GameMapTest, TowerRecordsMakeSealedOrPresetTowersAndABuffCellWins)
{
    useTollgate(5, 5);
    MapDraft draft{{{124, 104}}};
    draft.records[33] = {{"Tower", sealedTower(2)}};
    // The additional field does not change the outcome: the record still makes an obstacle and no
    // tower.
    draft.records[34] = {{"Tower", [] { auto t = sealedTower(1); t["Ice"] = 1; return t; }()}};
    draft.records[35] = {{"Tower", presetTower(3)}};
    // Both records name the same cell. The buff cell is made and the tower is dropped, so the cell
    // stays buildable and getTower stays null.
    draft.records[36] = {{"Grid", "rg2_1"}, {"Tower", presetTower(1)}};
    ASSERT_TRUE(createMap(draft).ok());
    GameMap::initBlock();
    EXPECT_EQ(kind(33), Grid::TYPE_Block);
    EXPECT_EQ(GridTable.find(33)->getBlock()->ID, "Level1_Tower");
    EXPECT_EQ(GridTable.find(33)->getBlock()->getIfCanInteraction(), 3);
    EXPECT_EQ(kind(34), Grid::TYPE_Block);
    EXPECT_EQ(kind(35), Grid::TYPE_Tower);
    const auto preset = GridTable.find(35)->getTower();
    ASSERT_NE(preset, nullptr);
    EXPECT_EQ(preset->towerID, "T0101");
    EXPECT_EQ(preset->getLevel(), 3);
    EXPECT_TRUE(preset->sealFlag);
    // Equipment slots count from 1 but the container counts from 0, so slot 3 is mEquips[2].
    for (int slot = 1; slot <= 3; ++slot)
        ASSERT_NE(preset->mEquips[static_cast<size_t>(slot - 1)], nullptr) << slot;
    EXPECT_EQ(preset->mEquips[2]->getEquipID(), "1B3S1T1");
    EXPECT_EQ(kind(36), Grid::TYPE_Build);
    EXPECT_EQ(GridTable.find(36)->getTower(), nullptr);
    ASSERT_NE(GridTable.find(36)->getRoadGrid(), nullptr);
    EXPECT_EQ(GridTable.find(36)->getRoadGrid()->getType(), 2);
    // Of the four tower records only the one on 35 counts. The two sealed towers became obstacles,
    // and the one on the buff cell was never built.
    EXPECT_EQ(GameData::mReq.data.data_statistics.at(0).build_count, 1) << "a preset tower counts as built";
}

TEST_F(GameMapTest, RandomRoadCellsAreFreeInnerPathCellsOrNothingAfterSevenDraws)
{
    ASSERT_TRUE(createMap({{{104, 101}}}).ok());
    std::set<int> seen;
    // With only two cells to find, fifty draws make it very unlikely that one of them never comes
    // up.
    for (int i = 0; i < 50; ++i)
        if (auto g = GameMap::getRandGridByType(Grid::TYPE_Road))
            seen.insert(g->getID());
    // The path is 104, 103, 102, 101. Its ends are landmarks and drop out. The cells of rows 1 and
    // 12 are road as well, but they lie on no path and are not drawn.
    EXPECT_EQ(seen, (std::set<int>{102, 103}));
    for (int id : {102, 103})
        GridTable.find(id)->setBlock(Block::create("Level1_1x1ob1"));
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(GameMap::getRandGridByType(Grid::TYPE_Road), nullptr);
    // Towers and obstacles cannot be asked for and give null, while no kind at all still finds a
    // cell although both inner path cells are blocked.
    EXPECT_EQ(GameMap::getRandGridByType(Grid::TYPE_Tower), nullptr);
    EXPECT_EQ(GameMap::getRandGridByType(Grid::TYPE_Block), nullptr);
    EXPECT_NE(GameMap::getRandGridByType(std::nullopt), nullptr);
}

TEST_F(GameMapTest, ARandomBuildCellIsTheFirstFreeOneFromARandomPlace)
{
    ASSERT_TRUE(createMap({{{124, 104}}}).ok());
    // Every buildable cell except 57 is taken away, so wherever the search starts it has to wrap
    // around the grid to reach that one cell.
    for (const auto& g : GridTable)
        if (g->getGridType() == Grid::TYPE_Build && g->getID() != 57)
            g->setGridType(Grid::TYPE_Block);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(GameMap::getRandGridByType(Grid::TYPE_Build)->getID(), 57);
    GridTable.find(57)->setGridType(Grid::TYPE_Tower);
    // With no buildable cell left, the search has to end after one round with null.
    EXPECT_EQ(GameMap::getRandGridByType(Grid::TYPE_Build), nullptr);
}

TEST_F(GameMapTest, RoadTilesAreDrawnByTheirCodes)
{
    MapDraft draft{{{124, 104}}};
    draft.records[124] = {{"Road", "3"}};
    draft.records[114] = {{"Road", "05"}};
    // The code is a number here and text in the other two records. Both forms have to draw the
    // same way.
    draft.records[104] = {{"Road", 12}};
    ASSERT_TRUE(createMap(draft).ok());
    // Tiles are matched to cells by their position, so the order of the children does not matter.
    // The cast is not checked, which means that each child of the map node has to be a sprite.
    auto frames = [] {
        std::map<int, std::string> out;
        for (const auto& c : GameMap::mInstance->getChildren()) {
            auto* tile = dynamic_cast<engine::Sprite*>(c.get());
            out[GameMap::getGrid(tile->getPosition())->getID()] = tile->getPlaceholderLabel();
        }
        return out;
    };
    GameMap::setRoadSprite("2");
    // A leading 0 picks the EX set of tiles and is dropped from the number, so 05 becomes
    // EXMapRoad5.png. Codes without it go into the name as they are.
    EXPECT_EQ(frames(), (std::map<int, std::string>{{124, "MapRoad3.png"}, {114, "EXMapRoad5.png"}, {104, "MapRoad12.png"}}));
    GameMap::setRoadSprite("2");
    EXPECT_EQ(GameMap::mInstance->getChildrenCount(), 3u) << "the old tiles go first";
    useTollgate(10001);
    GameMap::setRoadSprite("1");
    // With map id 1, code 3 turns into 1, and 12 turns into 1 followed by 2, which is 12 again.
    // Code 05 keeps its EX tile.
    EXPECT_EQ(frames(), (std::map<int, std::string>{{124, "MapRoad1.png"}, {114, "EXMapRoad5.png"}, {104, "MapRoad12.png"}}))
        << "endless maps put the map id in place of the code's first character";
}

TEST_F(GameMapTest, ArrowSpotsDoubleOnStraightsAndStandAloneAtCorners)
{
    // 124 down to 104, then right to 106.
    ASSERT_TRUE(createMap({{{124, 104, 106}}}).ok());
    // The lists are keyed by number from 1. The last cell of a path, 106 here, gets no spot, so
    // this path of five cells has six spots: one each for the first cell and the corner, and two
    // each for 114 and 105.
    const auto lists = GameMap::makeArrowLists();
    ASSERT_EQ(lists.size(), 1u);
    std::vector<std::tuple<float, float, float>> got;
    for (const auto& s : lists.at(1))
        got.emplace_back(s.x, s.y, s.rotation);
    // Cells: 124 (280, 920), 114 (280, 840), 104 (280, 760), 105 (360, 760); a quarter cell is 20.
    EXPECT_EQ(got, (std::vector<std::tuple<float, float, float>>{
                       {280, 900, 270},                   // the first cell: far spot only
                       {280, 860, 270}, {280, 820, 270},  // straight through 114: near and far
                       {300, 760, 180},                   // the corner 104: far only, moving right
                       {340, 760, 180}, {380, 760, 180},  // straight through 105
                   }));
}

TEST_F(GameMapTest, CastleAndEndlessArrowListsStartWithTheLastPath)
{
    useTollgate(9);
    ASSERT_TRUE(createMap({{{124, 104}, {128, 108}, {126, 106}}}).ok());
    auto lists = GameMap::makeArrowLists();
    // The x value shows which path a list belongs to: 280 is column 4 and path 1, 440 is column 6
    // and path 3. Path 1 and path 3 change places, which list 3 confirms.
    EXPECT_EQ(lists.at(1).front().x, 440.f) << "list 1 is path 3's, in column 6";
    EXPECT_EQ(lists.at(3).front().x, 280.f);
    useTollgate(10001);
    lists = GameMap::makeArrowLists();
    EXPECT_EQ(lists.at(1).front().x, 440.f);
    // The lists are worked out afresh at each call from the current tollgate, so the same map
    // gives the paths in their own order again.
    useTollgate(2);
    lists = GameMap::makeArrowLists();
    EXPECT_EQ(lists.at(1).front().x, 280.f);
}

TEST_F(GameMapTest, ArrowsChainAlongEveryListUntilHidden)
{
    registerArrow();
    ASSERT_TRUE(createMap({{{124, 114}, {128, 118}}}).ok());   // one spot per list
    GameMap::showArrow();
    std::vector<float> columns;
    for (int frame = 0; frame < 90; ++frame) {
        // The layer is read before the tick, so the first arrow has to be there as soon as
        // showArrow returns. Ending the test on any other count also keeps now[0] valid.
        const auto now = arrowsOn(under);
        ASSERT_EQ(now.size(), 1u) << "each list has one spot: one arrow at a time";
        // An arrow lasts for several frames, so a column is noted only when it differs from the
        // last one.
        if (columns.empty() || columns.back() != std::get<0>(now[0]))
            columns.push_back(std::get<0>(now[0]));
        tick(1.f / 60.f);
    }
    // List 1 (path 1, column 4), then list 2 (column 8), then list 1 again.
    ASSERT_GE(columns.size(), 4u);
    EXPECT_EQ(std::vector<float>(columns.begin(), columns.begin() + 4), (std::vector<float>{280, 600, 280, 600}));
    GameMap::hideArrow();
    EXPECT_TRUE(arrowsOn(under).empty());
    // A full second would be enough for a leftover callback to chain the next arrow.
    tick(1.f);
    EXPECT_TRUE(arrowsOn(under).empty()) << "nothing starts again once hidden";
}

TEST_F(GameMapTest, OnePathsArrowsRepeatItsFirstFiveSpots)
{
    registerArrow();
    // Path 2 has twelve cells: one spot for the first, two for each of the ten inner cells and
    // none for the last, which makes 21.
    ASSERT_TRUE(createMap({{{124, 104}, {128, 18}}}).ok());   // path 2 has 21 spots
    GameMap::showPathArrow(2);
    std::set<float> ys;
    for (int frame = 0; frame < 240; ++frame) {
        tick(1.f / 60.f);
        for (const auto& a : arrowsOn(under)) {
            // x = 600 is column 8, so an arrow of path 1, in column 4, would fail here.
            EXPECT_EQ(std::get<0>(a), 600.f);
            ys.insert(std::get<1>(a));
        }
    }
    // Cell 128 gives its far spot 900, 118 gives 860 and 820, and 108 gives 780 and 740. Four
    // seconds of frames pass, and no sixth spot may turn up.
    EXPECT_EQ(ys, (std::set<float>{900, 860, 820, 780, 740})) << "the first five spots of path 2, over and over";
    GameMap::hideArrow();

    ASSERT_TRUE(createMap({{{124, 104}}}).ok());
    GameMap::showPathArrow(1);
    EXPECT_TRUE(arrowsOn(under).empty()) << "a map of one path shows no path arrows";
}

TEST_F(GameMapTest, TheShippedMapsLayOut)
{
    // The shipped maps name obstacles the test tables leave out.
    ASSERT_TRUE(Data::load(Data::defaultSource()).ok());
    useTollgate(1);
    ASSERT_TRUE(GameMap::create().ok());
    GameMap::initBlock();
    ASSERT_EQ(GameMap::getPathCount(), 3);
    // This refers into mPathArray itself, so p1 and the lambda that captures it are meant only for
    // the checks before the next create.
    const auto& p1 = GameMap::mPathArray.at(1);
    // Paths 2 and 3 leave path 1 where she passes them, in that order, and end on its end cell.
    const auto at = [&](int id) { return std::find(p1.begin(), p1.end(), id) - p1.begin(); };
    const int start2 = GameMap::mPathArray.at(2).front();
    const int start3 = GameMap::mPathArray.at(3).front();
    // An id that is not on path 1 gets the index p1.size(), so the two comparisons together also
    // prove that both start cells lie on path 1.
    EXPECT_LT(at(start2), at(start3));
    EXPECT_LT(at(start3), static_cast<long>(p1.size()));
    // The cells themselves are compared, not their ids: the paths share one grid object at the
    // end.
    EXPECT_EQ(GameMap::getEndGrid(2), GameMap::getEndGrid(1));
    EXPECT_EQ(GameMap::getEndGrid(3), GameMap::getEndGrid(1));
    const auto& p3 = GameMap::mPathArray.at(3);
    EXPECT_NE(std::find(p3.begin(), p3.end(), 62), p3.end());
    for (int id : {94, 75, 54})
        EXPECT_EQ(kind(id), Grid::TYPE_Build) << id;
    for (int id : {95, 76, 53})
        EXPECT_EQ(GridTable.find(id)->getBlock()->ID, "Level1_Tower") << id;

    useTollgate(2, 5);
    // create has to come before initBlock in each of these rounds, because the layout is built
    // from the map that was read last.
    ASSERT_TRUE(GameMap::create().ok());
    GameMap::initBlock();
    EXPECT_GE(countKind(Grid::TYPE_Block), 6);
    EXPECT_EQ(kind(121), Grid::TYPE_BlockOnRoad);
    EXPECT_EQ(TowerMng::towers.size(), 2u) << "two preset towers";
    EXPECT_EQ(kind(92), Grid::TYPE_Build);
    EXPECT_EQ(GridTable.find(93)->getBlock()->ID, "Level1_Tower");
    EXPECT_EQ(BlockMng::towerPosAll.size(), 1u);

    useTollgate(9, 9);
    ASSERT_TRUE(GameMap::create().ok());
    GameMap::initBlock();
    EXPECT_EQ(GameMap::getPathCount(), 1);
    EXPECT_EQ(GridTable.find(94)->getBlock()->ID, "Level1_Spring_1ob");
    int buffCells = 0;
    for (const auto& g : GridTable)
        buffCells += g->getRoadGrid() != nullptr;
    EXPECT_EQ(buffCells, 1);

    useTollgate(10001, 9);
    ASSERT_TRUE(GameMap::create().ok());
    GameMap::initBlock();
    EXPECT_EQ(GameMap::getPathCount(), 3);
    for (const auto& g : GridTable)
        EXPECT_EQ(g->getRoadGrid(), nullptr) << "endless maps make no buff cells";
}
