// The match-3 rules: lines and the special tiles they leave, activations and combinations, the
// conversion sequences, the swap back and the hint, cascades, the busy state and Retry.
#include "tests/clearup/Match3Fixture.hpp"

#include "ClearUp/ClearLayers.hpp"

#include <map>

namespace {

using namespace match3test;

// A fixture board: the filler with the given tiles on it.
std::vector<std::string> board(std::initializer_list<std::pair<Cell, char>> tiles)
{
    // The strings run from row 8 down to row 1, so cell (3, 2) is written to rows[6][2]. A cell
    // listed twice keeps its last character.
    std::vector<std::string> rows(8, std::string(8, '.'));
    for (const auto& [c, ch] : tiles)
        rows[static_cast<size_t>(8 - c.second)][static_cast<size_t>(c.first - 1)] = ch;
    return rows;
}

// Whole columns (or rows) of the board.
std::set<Cell> lines(std::initializer_list<int> indices, bool columnsOf)
{
    // Each index gives eight cells; where lines cross, the set holds the shared cell once.
    std::set<Cell> out;
    for (int i : indices)
        for (int j = 1; j <= 8; ++j)
            out.insert(columnsOf ? Cell{i, j} : Cell{j, i});
    return out;
}
std::set<Cell> columns(std::initializer_list<int> xs) { return lines(xs, true); }
std::set<Cell> rowsOf(std::initializer_list<int> ys) { return lines(ys, false); }

std::set<Cell> square(Cell centre, int reach)
{
    // Cells off the board are left out: reach 1 around (1, 1) gives 4 cells instead of 9, while
    // reach 2 around (5, 4) gives the full 25.
    std::set<Cell> out;
    for (int x = centre.first - reach; x <= centre.first + reach; ++x)
        for (int y = centre.second - reach; y <= centre.second + reach; ++y)
            if (x >= 1 && x <= 8 && y >= 1 && y <= 8)
                out.insert({x, y});
    return out;
}

std::set<Cell> join(std::set<Cell> a, const std::set<Cell>& b)
{
    a.insert(b.begin(), b.end());
    return a;
}

class ClearUpMngTest : public Match3Test {
protected:
    // Drags `from` onto `to` and runs until the swap has arrived and its clear step has run.
    void swapAndStep(Cell from, Cell to)
    {
        // A failed ASSERT leaves this helper but not the test that called it, so the checks after
        // the call still run.
        ASSERT_TRUE(drag(from, to));
        // A swap takes 0.3 s; the extra tick lets the arrival be handled. The removals have then
        // been marked but not yet scored, which is the moment the tests look at.
        run(0.3f + kDt);
        ASSERT_EQ(ClearUpMng::moveEndCount, 0);
    }
    // Runs until the step's last removal has scored and gravity has started.
    int scoreOfTheStep()
    {
        // Moving tiles are the sign that gravity has begun, so no tile may be moving when this is
        // called, or it returns at once. The score is read here because a later cascade would add
        // to it. EXPECT is used since ASSERT cannot stand in a function that returns a value.
        EXPECT_TRUE(runUntil([] { return ClearUpMng::canMoveFlag > 0; }, 20.f));
        return ClearUpUI::score;
    }
};

// One swap and what its clear step must do. The tests compare `removed` with the marked cells
// while the tiles are still on the board.
struct LineCase {
    const char* what;
    std::vector<std::string> rows;
    Cell from, to;
    std::set<Cell> removed;
    int pivotType;   // what the tile that moved into `to` becomes (0: removed with its line)
    int score;
};

TEST_F(ClearUpMngTest, LinesThroughTheSwappedTilesAreRemovedAndLongOrCrossedOnesLeaveASpecialTile)
{
    // Lines of four leave type 1 from a row and type 2 from a column, crossed lines leave type 3
    // and lines of five type 4. The tile that stays is not scored: a row of four removes three
    // tiles for 30 points, a row of five removes four for 60. Two lines made by one swap score as
    // one step, so six tiles give 30 + 3 * 30 = 120.
    const std::vector<LineCase> cases = {
        {"a row of three", board({{{1, 1}, '1'}, {{2, 1}, '1'}, {{3, 2}, '1'}}), {3, 2}, {3, 1},
         {{1, 1}, {2, 1}, {3, 1}}, 0, 30},
        {"a column of three", board({{{5, 1}, '1'}, {{5, 2}, '1'}, {{6, 3}, '1'}}), {6, 3}, {5, 3},
         {{5, 1}, {5, 2}, {5, 3}}, 0, 30},
        {"a row of four", board({{{1, 4}, '1'}, {{2, 4}, '1'}, {{4, 4}, '1'}, {{3, 5}, '1'}}), {3, 5}, {3, 4},
         {{1, 4}, {2, 4}, {4, 4}}, 1, 30},
        {"a column of four", board({{{6, 1}, '1'}, {{6, 2}, '1'}, {{6, 4}, '1'}, {{7, 3}, '1'}}), {7, 3}, {6, 3},
         {{6, 1}, {6, 2}, {6, 4}}, 2, 30},
        {"a row of five", board({{{1, 6}, '1'}, {{2, 6}, '1'}, {{4, 6}, '1'}, {{5, 6}, '1'}, {{3, 7}, '1'}}), {3, 7},
         {3, 6}, {{1, 6}, {2, 6}, {4, 6}, {5, 6}}, 4, 60},
        {"a column of five", board({{{8, 1}, '1'}, {{8, 2}, '1'}, {{8, 4}, '1'}, {{8, 5}, '1'}, {{7, 3}, '1'}}), {7, 3},
         {8, 3}, {{8, 1}, {8, 2}, {8, 4}, {8, 5}}, 4, 60},
        {"an L", board({{{1, 1}, '1'}, {{2, 1}, '1'}, {{3, 2}, '1'}, {{3, 3}, '1'}, {{4, 1}, '1'}}), {4, 1}, {3, 1},
         {{1, 1}, {2, 1}, {3, 2}, {3, 3}}, 3, 60},
        {"a T", board({{{3, 2}, '1'}, {{5, 2}, '1'}, {{4, 3}, '1'}, {{4, 4}, '1'}, {{4, 1}, '1'}}), {4, 1}, {4, 2},
         {{3, 2}, {5, 2}, {4, 3}, {4, 4}}, 3, 60},
        {"a line through each swapped tile",
         board({{{1, 3}, '1'}, {{1, 4}, '2'}, {{2, 4}, '1'}, {{3, 4}, '1'}, {{2, 3}, '2'}, {{3, 3}, '2'}}), {1, 3},
         {1, 4}, {{1, 3}, {2, 3}, {3, 3}, {1, 4}, {2, 4}, {3, 4}}, 0, 120},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        start(7);
        setBoard(c.rows);
        swapAndStep(c.from, c.to);
        EXPECT_EQ(marked(), c.removed);
        if (c.pivotType != 0) {
            EXPECT_EQ(special(c.to), c.pivotType);
            EXPECT_EQ(ClearGrid::getGridByID(cell(c.to))->getClearFlag(), 0) << "the new special tile stays";
            // A colour bomb gives up its kind and becomes kind 6; the other special tiles keep the
            // kind of their line, here 1.
            EXPECT_EQ(ClearGrid::getGridByID(cell(c.to))->getGridType(), c.pivotType == 4 ? 6 : 1);
        }
        EXPECT_EQ(scoreOfTheStep(), c.score);
    }
}

TEST_F(ClearUpMngTest, EachSpecialTileSetOffClearsItsCellsAndSetsOffTheSpecialTilesItReaches)
{
    // In these boards c, r, a and b stand for a column clearer, a row clearer, an area bomb and a
    // colour bomb. Scores follow from the size of the removed set: a column clearer in a row takes
    // 8 + 2 = 10 tiles, so 30 + 7 * 30 = 240. The colour bomb's case also chains: it takes the
    // clearer at (7, 2), which then empties column 7. A bomb that finds one tile removes two in
    // all, too few to score.
    const std::vector<LineCase> cases = {
        {"a column clearer in a row", board({{{1, 4}, '1'}, {{2, 4}, '1'}, {{3, 5}, 'c'}}), {3, 5}, {3, 4},
         join(columns({3}), {{1, 4}, {2, 4}}), 0, 240},
        {"a row clearer in a row", board({{{1, 4}, '1'}, {{2, 4}, '1'}, {{3, 5}, 'r'}}), {3, 5}, {3, 4}, rowsOf({4}), 0,
         180},
        {"an area bomb in a row", board({{{1, 4}, '1'}, {{2, 4}, '1'}, {{3, 5}, 'a'}}), {3, 5}, {3, 4},
         join(square({3, 4}, 1), {{1, 4}}), 0, 240},
        {"a colour bomb swapped with a tile of kind 1",
         board({{{4, 4}, 'b'}, {{5, 4}, '1'}, {{1, 1}, '1'}, {{8, 8}, '1'}, {{7, 2}, 'c'}}), {4, 4}, {5, 4},
         join(columns({7}), {{1, 1}, {4, 4}, {8, 8}, {5, 4}}), 0, 300},
        {"a colour bomb swapped with the only tile of its kind", board({{{4, 4}, 'b'}, {{5, 4}, '1'}}), {4, 4}, {5, 4},
         {{4, 4}, {5, 4}}, 0, 0},
        {"two column clearers", board({{{3, 4}, 'c'}, {{4, 4}, 'C'}}), {3, 4}, {4, 4}, columns({3, 4}), 0, 420},
        {"a column and a row clearer", board({{{3, 4}, 'c'}, {{4, 4}, 'R'}}), {3, 4}, {4, 4},
         join(columns({4}), rowsOf({4})), 0, 390},
        {"a column clearer and an area bomb", board({{{3, 4}, 'c'}, {{4, 4}, 'A'}}), {3, 4}, {4, 4},
         columns({2, 3, 4}), 0, 660},
        {"two row clearers", board({{{3, 4}, 'r'}, {{3, 5}, 'R'}}), {3, 4}, {3, 5}, rowsOf({4, 5}), 0, 420},
        {"a row clearer and an area bomb", board({{{3, 4}, 'r'}, {{3, 5}, 'A'}}), {3, 4}, {3, 5}, rowsOf({3, 4, 5}), 0,
         660},
        {"two area bombs, centred on the pressed one", board({{{4, 4}, 'a'}, {{5, 4}, 'A'}}), {4, 4}, {5, 4},
         square({5, 4}, 2), 0, 690},
        {"two area bombs pressed the other way", board({{{4, 4}, 'a'}, {{5, 4}, 'A'}}), {5, 4}, {4, 4},
         square({4, 4}, 2), 0, 690},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        start(7);
        setBoard(c.rows);
        swapAndStep(c.from, c.to);
        EXPECT_EQ(marked(), c.removed);
        // Areas may overlap without counting a tile twice: column 4 and row 4 share (4, 4), so 15
        // tiles are counted, not 16.
        EXPECT_EQ(ClearUpMng::clearCount, static_cast<int>(c.removed.size())) << "each tile counted once";
        EXPECT_EQ(scoreOfTheStep(), c.score);
    }
}

TEST_F(ClearUpMngTest, AClearerSwappedWithAColourBombConvertsItsKindOneTilePerTickLastFoundFirstThenAllFire)
{
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        Cell from, to;
        int type;
        std::vector<Cell> found;
        std::set<Cell> removed;
    };
    // After the swap the clearer stands in `to` and is itself one of the three tiles found, while
    // the bomb stands at (3, 4), outside the three lines that are cleared.
    const std::vector<Case> cases = {
        {"column clearers", board({{{3, 4}, 'c'}, {{4, 4}, 'b'}, {{1, 1}, '1'}, {{6, 6}, '1'}}), {3, 4}, {4, 4}, 1,
         {{1, 1}, {4, 4}, {6, 6}}, columns({1, 4, 6})},
        {"row clearers", board({{{3, 4}, 'r'}, {{3, 5}, 'b'}, {{1, 1}, '1'}, {{6, 6}, '1'}}), {3, 4}, {3, 5}, 2,
         {{1, 1}, {3, 5}, {6, 6}}, rowsOf({1, 5, 6})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        start(7);
        setBoard(c.rows);
        swapAndStep(c.from, c.to);
        ASSERT_EQ(ClearUpMng::changeCount, 3);
        EXPECT_TRUE(marked().empty()) << "nothing is marked before the tiles are converted";
        // A copy, so that the tiles can still be looked up in their found order while the
        // conversion works through the list.
        const auto list = ClearUpMng::changeList;
        std::vector<Cell> found;
        for (const auto& t : list)
            found.push_back({t->getGridIndexData().x, t->getGridIndexData().y});
        EXPECT_EQ(found, c.found) << "column by column, row by row";
        // One tile a tick, the last found first.
        ASSERT_TRUE(runUntil([] { return ClearUpMng::changeCount == 2; }, 0.2f + kDt));
        // The back of the list, (6, 6), is converted first, and the front, (1, 1), has to wait for
        // the third tick.
        EXPECT_EQ(list.back()->getSpecialType(), c.type);
        EXPECT_EQ(list.front()->getSpecialType(), 0);
        // Stops just short of the next 0.2 s tick, so the count must still be 2; the two small
        // steps after it cross the tick.
        run(0.2f - 2 * kDt);
        EXPECT_EQ(ClearUpMng::changeCount, 2);
        run(2 * kDt);
        EXPECT_EQ(ClearUpMng::changeCount, 1);
        EXPECT_EQ(list.front()->getSpecialType(), 0);
        run(0.2f);
        EXPECT_EQ(ClearUpMng::changeCount, 0);
        EXPECT_EQ(list.front()->getSpecialType(), c.type);
        EXPECT_EQ(marked(), c.removed) << "all fired together";
        EXPECT_EQ(special({3, 4}), 4) << "the bomb stays: no activation reached it";
        // Three separate lines of eight make 24 tiles, scored as one step: 30 for the first three
        // and 30 for each of the other 21.
        EXPECT_EQ(scoreOfTheStep(), 30 + 21 * 30);
    }
}

TEST_F(ClearUpMngTest, AnAreaBombSwappedWithAColourBombConvertsAndTheAreasSetTheBombOff)
{
    setBoard(board({{{3, 4}, 'a'}, {{4, 4}, 'b'}, {{1, 1}, '1'}, {{6, 6}, '1'}}));
    swapAndStep({3, 4}, {4, 4});
    // Taken after the swap but before any removal, so it shows where each kind stood when the bomb
    // went off.
    const Kinds before = kinds();
    ASSERT_TRUE(runUntil([] { return ClearUpMng::changeCount == 0; }, 2.f));
    // The bomb at (3, 4) lies within the square around (4, 4), which is how it is set off. The
    // squares around (4, 4) and (6, 6) share (5, 5).
    const std::set<Cell> areas = join(join(square({1, 1}, 1), square({4, 4}, 1)), square({6, 6}, 1));
    bool oneKind = false;
    // The kind the bomb draws is not known to the test, so it tries the five plain kinds and
    // passes if the marked cells match the areas plus the tiles of one of them.
    for (int k = 1; k <= 5 && !oneKind; ++k) {
        std::set<Cell> expected = join(areas, {{3, 4}});
        for (int x = 1; x <= 8; ++x)
            for (int y = 1; y <= 8; ++y)
                if (before[static_cast<size_t>(x - 1)][static_cast<size_t>(y - 1)] == k)
                    expected.insert({x, y});
        oneKind = marked() == expected;
    }
    EXPECT_TRUE(oneKind) << "the three areas, the bomb and every tile of the kind it drew";
}

TEST_F(ClearUpMngTest, TwoColourBombsRemoveTheWholeBoardOneTilePerTickThenEveryColumnRefills)
{
    setBoard(board({{{4, 4}, 'b'}, {{5, 4}, 'b'}}));
    swapAndStep({4, 4}, {5, 4});
    EXPECT_EQ(ClearUpMng::clearCount, 64);
    EXPECT_EQ(ClearUpMng::changeCount, 64);
    auto dying = [](Cell c) { return ClearGrid::getGridByID(cell(c))->getClearFlag() == 1; };
    // The rules are ticked directly with a full 0.2 s, so each call removes exactly one tile. They
    // go from the last cell back: (8, 8), then (8, 7), with (1, 1) at the end.
    ClearUpMng::tick(0.2f);
    EXPECT_TRUE(dying({8, 8}));
    EXPECT_FALSE(dying({8, 7}));
    ClearUpMng::tick(0.2f);
    EXPECT_TRUE(dying({8, 7}));
    EXPECT_FALSE(dying({1, 1}));
    // 64 tiles at 0.2 s each take 12.8 s, which fits the limit of 20 s.
    ASSERT_TRUE(runUntil([] { return ClearUpMng::canMoveFlag > 0; }, 20.f));
    EXPECT_EQ(ClearUpUI::score, 30 + 61 * 30) << "one score for all 64, no activation fired";
    EXPECT_EQ(ClearUpMng::canMoveFlag, 64);
    for (int x = 1; x <= 8; ++x)
        EXPECT_EQ(ClearGrid::getGridByID({x, 1})->getPosition(), ClearGrid::getGridPostion({x, 9}));
    // With the columns empty, the new tiles fall eight rows at 0.3 s each, 2.4 s in all; the two
    // runs bracket that landing.
    run(2.4f - kDt);
    EXPECT_GT(ClearUpMng::canMoveFlag, 0);
    run(2 * kDt);
    EXPECT_TRUE(full());
    for (int x = 1; x <= 8; ++x)
        EXPECT_EQ(ClearGrid::getGridByID({x, 1})->getPosition(), ClearGrid::getGridPostion({x, 1}));
}

TEST_F(ClearUpMngTest, ASwapThatMakesNoLineSwapsBackAndTheHintShowsEightSecondsLater)
{
    // Row 1 offers the one move the hint should name, (4, 1) to (3, 1), well away from the tiles
    // swapped below.
    setBoard(board({{{1, 1}, '1'}, {{2, 1}, '1'}, {{4, 1}, '1'}}));
    const Kinds before = kinds();
    ASSERT_TRUE(drag({6, 6}, {7, 6}));
    run(0.3f + kDt);
    EXPECT_EQ(ClearUpMng::canMoveFlag, 2) << "both tiles on their way back";
    // The wait starts when the failed swap is judged, not when the tiles are back in place.
    EXPECT_FLOAT_EQ(ClearUpMng::waitTime, 8.f);
    run(0.3f);
    EXPECT_TRUE(ClearUpMng::isAtRest());
    EXPECT_EQ(kinds(), before);
    EXPECT_EQ(ClearUpUI::score, 0);
    auto glowing = [](ClearCell c) { return ClearGrid::getGridByID(c)->node()->getChildByTag(ClearTile::kTagNotice) != nullptr; };
    // With the 0.3 s of the way back this makes 7.8 s of the 8 s wait; the next half second passes
    // the end of it.
    run(7.5f);
    EXPECT_FALSE(glowing({4, 1}));
    run(0.5f);
    EXPECT_TRUE(glowing({4, 1}));
    EXPECT_TRUE(glowing({3, 1}));
    // A press takes the hint away and stops the wait.
    auto& d = engine::Director::getInstance().getEventDispatcher();
    d.dispatchTouchBegan(1, world({6, 6}));
    // Released over the same tile, so no swap follows that would start a new wait.
    d.dispatchTouchEnded(1, world({6, 6}));
    EXPECT_FALSE(glowing({4, 1}));
    EXPECT_FLOAT_EQ(ClearUpMng::waitTime, 0.f);
    // Longer than a whole wait: a wait of 0 means that none is running, not that the hint is due.
    run(9.f);
    EXPECT_FALSE(glowing({4, 1})) << "the hint returns only after the next swap";
}

TEST_F(ClearUpMngTest, TilesThatLandInALineClearWithoutATouchUntilTheBoardIsAtRest)
{
    // Column 1 loses three tiles; the tile of kind 2 above them lands beside two more.
    setBoard(board({{{1, 1}, '1'}, {{1, 2}, '1'}, {{2, 3}, '1'}, {{1, 4}, '2'}, {{2, 1}, '2'}, {{3, 1}, '2'}}));
    // A weak pointer watches the tile without keeping it alive, so its expiry below proves that
    // the tile was really let go after the cascade.
    std::weak_ptr<ClearTile> beside = ClearGrid::getGridByID({2, 1});
    swapAndStep({2, 3}, {1, 3});
    EXPECT_EQ(marked().size(), 3u);
    ASSERT_TRUE(runUntil([] { return ClearUpMng::canMoveFlag > 0; }));
    // The tile of kind 2 falls from (1, 4) to (1, 1), three rows in 0.9 s, and the extra tick lets
    // the landing be judged. It then lies in row 1 beside (2, 1) and (3, 1).
    run(0.9f + kDt);
    for (Cell c : {Cell{1, 1}, Cell{2, 1}, Cell{3, 1}})
        EXPECT_TRUE(marked().count(c)) << "the landed tile's line";
    ASSERT_TRUE(runToRest());
    EXPECT_TRUE(beside.expired());
    // A lower bound: two steps of three tiles give 30 each, and the random refills may form
    // further lines.
    EXPECT_GE(ClearUpUI::score, 60);
    EXPECT_EQ(ClearUpMng::canMoveFlag, 0);
    EXPECT_TRUE(full());
    EXPECT_TRUE(ClearUpMng::dropEndList.empty());
    EXPECT_FLOAT_EQ(ClearUpMng::waitTime, 8.f);
}

TEST_F(ClearUpMngTest, NoSwapIsTakenWhileRemovalsOrAConversionAreUnderWay)
{
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        Cell from, to;
        float after;
    };
    // The times fall inside the phase under test: 0.1 s is within the puffs, and 0.25 s comes
    // after the first of three conversions, which are 0.2 s apart.
    const std::vector<Case> cases = {
        {"removal puffs", board({{{1, 1}, '1'}, {{2, 1}, '1'}, {{3, 2}, '1'}, {{7, 7}, '2'}}), {3, 2}, {3, 1}, 0.1f},
        {"a conversion", board({{{3, 4}, 'c'}, {{4, 4}, 'b'}, {{1, 1}, '1'}, {{6, 6}, '1'}}), {3, 4}, {4, 4}, 0.25f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        start(7);
        setBoard(c.rows);
        swapAndStep(c.from, c.to);
        run(c.after);
        ASSERT_EQ(ClearUpMng::canMoveFlag, 0) << "no tile moves";
        // A count of 0 moving tiles is not enough for rest; pending removals and conversions keep
        // the board busy too.
        EXPECT_FALSE(ClearUpMng::isAtRest());
        EXPECT_FALSE(drag({7, 7}, {8, 7}));
        EXPECT_EQ(ClearUpMng::canMoveFlag, 0);
        ASSERT_TRUE(runToRest());
        EXPECT_TRUE(full()) << "the step went on to its gravity";
        // Read after the board has come to rest, when the pair names a move on the board as it now
        // stands.
        const ClearCell a = ClearUpMng::noticePair[0], b = ClearUpMng::noticePair[1];
        EXPECT_TRUE(drag({a.x, a.y}, {b.x, b.y})) << "at rest again, a swap is taken";
    }
}

TEST_F(ClearUpMngTest, RetryAtAnyMomentLeavesANewBoardAtRestThatTakesEverySwap)
{
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        Cell from, to;
        // Tells when to press Retry; it is asked again as time runs after the drag.
        std::function<bool()> moment;
    };
    // Each condition singles out one phase. More than two moving tiles means falls, since a swap
    // moves just two. A count of 40 is reached after 24 of the 64 single removals, about 4.8 s
    // into that phase and within the 20 s limit.
    const std::vector<Case> cases = {
        {"during the swap", board({{{1, 1}, '1'}, {{1, 2}, '1'}, {{2, 3}, '1'}}), {2, 3}, {1, 3},
         [] { return ClearUpMng::canMoveFlag == 2; }},
        {"during the removal puffs", board({{{1, 1}, '1'}, {{1, 2}, '1'}, {{2, 3}, '1'}}), {2, 3}, {1, 3},
         [] { return ClearUpMng::clearCount == 3 && ClearUpMng::canMoveFlag == 0; }},
        {"during the falls of a cascade",
         board({{{1, 1}, '1'}, {{1, 2}, '1'}, {{2, 3}, '1'}, {{1, 4}, '2'}, {{2, 1}, '2'}, {{3, 1}, '2'}}), {2, 3}, {1, 3},
         [] { return ClearUpMng::canMoveFlag > 2; }},
        {"during a conversion", board({{{3, 4}, 'c'}, {{4, 4}, 'b'}, {{1, 1}, '1'}, {{6, 6}, '1'}}), {3, 4}, {4, 4},
         [] { return ClearUpMng::changeCount == 2; }},
        {"during a whole-board removal", board({{{4, 4}, 'b'}, {{5, 4}, 'b'}}), {4, 4}, {5, 4},
         [] { return ClearUpMng::changeCount == 40; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        start(7);
        setBoard(c.rows);
        // Gives 30 points before the swap, so that the score of 0 after Retry is a real change
        // even where the interrupted step had not scored yet.
        ClearUpUI::addScore(3);
        ASSERT_TRUE(drag(c.from, c.to));
        ASSERT_TRUE(runUntil(c.moment, 20.f));
        pressRetry();
        EXPECT_TRUE(ClearUpMng::isAtRest());
        EXPECT_EQ(ClearUpMng::canMoveFlag, 0);
        EXPECT_EQ(ClearUpMng::changeCount, 0);
        EXPECT_TRUE(ClearUpMng::moveEndList.empty());
        EXPECT_TRUE(ClearUpMng::dropEndList.empty());
        EXPECT_EQ(ClearUpUI::score, 0);
        EXPECT_EQ(ClearUpUI::scoreLabel()->getString(), "0");
        EXPECT_TRUE(full());
        EXPECT_FALSE(hasLine(kinds()));
        EXPECT_EQ(ClearUpEffectLayer::layer()->getChildrenCount(), 0u);
        const Kinds fresh = kinds();
        // Time enough for a leftover fall, removal tick or conversion to show itself, yet short of
        // the 8 s after which the hint would appear.
        run(3.f);
        EXPECT_EQ(kinds(), fresh) << "nothing of the old game reaches the new board";
        EXPECT_EQ(ClearUpMng::canMoveFlag, 0);
        // The new game plays: its hint move clears.
        const ClearCell a = ClearUpMng::noticePair[0], b = ClearUpMng::noticePair[1];
        ASSERT_TRUE(drag({a.x, a.y}, {b.x, b.y}));
        ASSERT_TRUE(runToRest());
        // The smallest step that scores removes three tiles for 30 points; cascades can only add
        // to it.
        EXPECT_GE(ClearUpUI::score, 30);
    }
}

}  // namespace
