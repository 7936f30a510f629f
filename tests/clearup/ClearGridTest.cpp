// The match-3 board: new boards, the move test and its hint pair, the shuffle, and the timing of
// swaps, falls and refills.
#include "tests/clearup/Match3Fixture.hpp"

#include "engine/Random.hpp"

namespace {

using namespace match3test;

class ClearGridTest : public Match3Test {};

// Whether swapping two neighbouring cells of a board of kinds makes a line of three.
bool swapMakesLine(Kinds k, Cell a, Cell b)
{
    // The board comes in by value, so the swap stays in this copy and the caller's kinds are
    // untouched. Cells count from 1, column first, while the arrays count from 0: cell (4, 1) is
    // k[3][0].
    std::swap(k[static_cast<size_t>(a.first - 1)][static_cast<size_t>(a.second - 1)],
              k[static_cast<size_t>(b.first - 1)][static_cast<size_t>(b.second - 1)]);
    return hasLine(k);
}

TEST_F(ClearGridTest, ANewBoardIsFullHasNoLineAndItsHintPairIsARealMove)
{
    for (uint64_t seed = 1; seed <= 60; ++seed) {
        // A fixed seed makes each round repeatable, and the trace below names it when a check
        // fails.
        engine::Random::seed(seed);
        ClearGrid::clear();
        ClearGrid::create();
        SCOPED_TRACE("seed " + std::to_string(seed));
        ASSERT_TRUE(full());
        EXPECT_FALSE(hasLine(kinds()));
        ASSERT_TRUE(ClearUpMng::judgeWhetherMove());
        EXPECT_FLOAT_EQ(ClearUpMng::waitTime, 8.f);
        ASSERT_EQ(ClearUpMng::noticePair.size(), 2u);
        const ClearCell a = ClearUpMng::noticePair[0], b = ClearUpMng::noticePair[1];
        EXPECT_EQ(std::abs(a.x - b.x) + std::abs(a.y - b.y), 1) << "the hint names two neighbours";
        // The hint is proved by swapping the pair on a copy of the kinds and looking for a line,
        // independently of the move test that named it.
        EXPECT_TRUE(swapMakesLine(kinds(), {a.x, a.y}, {b.x, b.y}));
    }
}

TEST_F(ClearGridTest, TheMoveTestTakesTheFirstPatternOfTheFirstCellInScanOrder)
{
    // (1, 1), (2, 1) and (4, 1) hold kind 1; (7, 8) to (8, 7) allow a later move too.
    setBoard({"......1.", ".......1", ".......1", "........", "........", "........", "........", "11.1...."});
    ASSERT_TRUE(ClearUpMng::judgeWhetherMove());
    // The order within the pair counts: first the tile to move, (4, 1), then the gap it fills, (3,
    // 1), which completes columns 1 to 3 of row 1.
    EXPECT_EQ(ClearUpMng::noticePair, (std::vector<ClearCell>{{4, 1}, {3, 1}}));
    // Colour bombs are a kind of their own.
    setBoard({"........", "........", "........", "........", "........", "........", "........", "bb.b...."});
    EXPECT_TRUE(ClearUpMng::judgeWhetherMove());
    EXPECT_EQ(ClearGrid::getGridByID({1, 1})->getGridType(), 6);
    setBoard({"........", "........", "........", "........", "........", "........", "........", "........"});
    // A copy, so that a failed move test that emptied or rewrote the pair would show in the
    // comparison below.
    const auto before = ClearUpMng::noticePair;
    EXPECT_FALSE(ClearUpMng::judgeWhetherMove()) << "the filler allows no move";
    EXPECT_EQ(ClearUpMng::noticePair, before) << "no move leaves the hint pair as it was";
}

TEST_F(ClearGridTest, CellsOffTheBoardHoldNoTile)
{
    // One cell just past each side: column 0, column 9, row 0 and row 9. The corner (8, 8) below
    // is the last valid cell.
    for (ClearCell c : {ClearCell{0, 5}, {9, 5}, {5, 0}, {5, 9}})
        EXPECT_FALSE(ClearGrid::getGridByID(c)) << c.x << "," << c.y;
    EXPECT_TRUE(ClearGrid::getGridByID({8, 8}));
}

TEST_F(ClearGridTest, ABoardWithoutAMoveIsShuffledUntilItHasOne)
{
    setBoard({"........", "........", "........", "........", "........", "........", "........", "........"});
    auto count = [](int kind) {
        int n = 0;
        for (auto& column : kinds())
            for (int k : column)
                n += k == kind;
        return n;
    };
    const int threes = count(3);
    // Zeroed first, so that the 8 seconds found below must have been set after this point and are
    // not left over from the setup.
    ClearUpMng::setWaitTime(0.f);
    ClearGrid::reset();
    EXPECT_TRUE(full());
    EXPECT_TRUE(ClearUpMng::judgeWhetherMove());
    EXPECT_FLOAT_EQ(ClearUpMng::waitTime, 8.f);
    EXPECT_EQ(count(3), threes) << "the shuffle moves tiles, it makes none";
}

TEST_F(ClearGridTest, AShuffleThatCanNeverFindAMoveGivesWayToANewBoard)
{
    // Four tiles of four kinds: no shuffle of them makes a move.
    ClearGrid::clear();
    // Kind n goes to column n of row 1 and the other 60 cells stay empty. A line needs three tiles
    // of one kind, so no arrangement of these four can offer a move, and a full board afterwards
    // means new tiles were made.
    for (int kind = 1; kind <= 4; ++kind)
        ClearGrid::setGrid({kind, 1}, kind);
    ClearGrid::reset();
    EXPECT_TRUE(full());
    EXPECT_FALSE(hasLine(kinds()));
    EXPECT_TRUE(ClearUpMng::judgeWhetherMove());
}

TEST_F(ClearGridTest, SwapsTakeAThirdOfASecondAndFallsAThirdOfASecondPerRow)
{
    struct Case {
        const char* what;
        ClearCell a, b;
    };
    for (const Case& c : {Case{"along a row", {2, 2}, {3, 2}}, Case{"along a column", {2, 2}, {2, 3}}}) {
        SCOPED_TRACE(c.what);
        setBoard({"........", "........", "........", "........", "........", "........", "........", "........"});
        // The filler makes no line from this swap, yet with kReportNone the tiles stay where they
        // arrive: the count of moving tiles drops from 2 to 0 with no way back.
        ClearGrid::changeGridByID(c.a, c.b, ClearTile::kReportNone);
        EXPECT_EQ(ClearUpMng::canMoveFlag, 2);
        // The two runs bracket the arrival: still moving at 0.29 s, arrived by 0.31 s.
        run(0.29f);
        EXPECT_EQ(ClearUpMng::canMoveFlag, 2);
        run(0.02f);
        EXPECT_EQ(ClearUpMng::canMoveFlag, 0);
        EXPECT_EQ(ClearGrid::getGridByID(c.b)->getPosition(), ClearGrid::getGridPostion(c.b));
    }
    setBoard({"........", "........", "........", "........", "........", "........", "........", "........"});
    auto tile = ClearGrid::getGridByID({4, 5});
    // The grid changes at once and the picture follows: (4, 5) is empty and (4, 2) holds the tile
    // before any time has run.
    ClearGrid::moveToGridByGrid(tile, {4, 2});
    EXPECT_FALSE(ClearGrid::getGridByID({4, 5}));
    EXPECT_EQ(ClearGrid::getGridByID({4, 2}), tile);
    // Three rows at 0.3 s each make 0.9 s, bracketed here by 0.89 s and 0.91 s.
    run(0.89f);
    EXPECT_EQ(ClearUpMng::canMoveFlag, 1);
    run(0.02f);
    EXPECT_EQ(ClearUpMng::canMoveFlag, 0);
}

TEST_F(ClearGridTest, AColumnThatLostItsTopThreeTilesIsRefilledFromRowsNineToEleven)
{
    setBoard({"........", "........", "........", "........", "........", "........", "........", "........"});
    // Holds on to the removed tiles until the test ends, although the grid lets go of them.
    std::vector<ClearTilePtr> gone;
    for (int y = 6; y <= 8; ++y) {
        gone.push_back(ClearGrid::getGridByID({5, y}));
        gone.back()->clear();
        ClearGrid::gridData[4][static_cast<size_t>(y - 1)] = nullptr;
    }
    ClearGrid::existGridSort({5});
    for (int y = 6; y <= 8; ++y) {
        auto tile = ClearGrid::getGridByID({5, y});
        ASSERT_TRUE(tile);
        // New tiles already belong to their final cells but are drawn three rows higher, so rows
        // 6, 7 and 8 start at 9, 10 and 11.
        EXPECT_EQ(tile->getPosition(), ClearGrid::getGridPostion({5, y + 3})) << "starts above the board";
        // A refill draws from the plain kinds 1 to 5; kind 6 belongs to colour bombs.
        EXPECT_GE(tile->getGridType(), 1);
        EXPECT_LE(tile->getGridType(), 5);
    }
    EXPECT_EQ(ClearUpMng::canMoveFlag, 3);
    run(0.89f);
    EXPECT_EQ(ClearUpMng::canMoveFlag, 3);
    run(0.02f);
    for (int y = 6; y <= 8; ++y)
        EXPECT_EQ(ClearGrid::getGridByID({5, y})->getPosition(), ClearGrid::getGridPostion({5, y}));
}

}  // namespace
