// The match-3 input and score: the hit test, the drag that swaps, the score rule and Retry.
#include "tests/clearup/Match3Fixture.hpp"

#include "ClearUp/ClearTouchLayer.hpp"
#include "engine/Label.hpp"

#include <optional>

namespace {

using namespace match3test;

class ClearTouchLayerTest : public Match3Test {
protected:
    void SetUp() override
    {
        // The base setup has to come first, since the filler board is laid over what it prepares.
        // The filler has no line and no move, so a swap made on it changes nothing beyond the two
        // tiles.
        Match3Test::SetUp();
        setBoard({"........", "........", "........", "........", "........", "........", "........", "........"});
    }
};

TEST_F(ClearTouchLayerTest, TheHitTestGivesTheCellUnderAPointAndNothingOnTheLeftAndBottomEdges)
{
    struct Case {
        engine::Vec2 point;
        std::optional<Cell> cell;
    };
    // Cells are 80 wide and own their right and top edges: x = 80 is still column 1, 80.5 is
    // column 2 and 640 is column 8. The value 0 belongs to no cell, and neither does anything
    // beyond 640.
    const std::vector<Case> cases = {
        {{0.f, 40.f}, std::nullopt},   {{40.f, 0.f}, std::nullopt},    {{-0.5f, 40.f}, std::nullopt},
        {{40.f, 640.5f}, std::nullopt}, {{640.5f, 40.f}, std::nullopt}, {{0.5f, 0.5f}, Cell{1, 1}},
        {{80.f, 80.f}, Cell{1, 1}},     {{80.5f, 80.f}, Cell{2, 1}},    {{640.f, 640.f}, Cell{8, 8}},
        {{639.f, 1.f}, Cell{8, 1}},
    };
    for (const auto& c : cases) {
        auto tile = ClearUpMng::getGridByPt(c.point);
        SCOPED_TRACE(std::to_string(c.point.x) + ", " + std::to_string(c.point.y));
        ASSERT_EQ(tile != nullptr, c.cell.has_value());
        if (tile) {
            EXPECT_EQ(tile, ClearGrid::getGridByID(cell(*c.cell)));
        }
    }
}

TEST_F(ClearTouchLayerTest, ADragSwapsThePressedTileWithOneNeighbourChosenByColumnFirst)
{
    struct Case {
        Cell pressed, under, swapsWith;
    };
    // A difference in column decides before one in row, and the step is a single cell. From (3, 4)
    // towards (1, 8) the columns differ, so the swap is with (2, 4); towards (3, 1) they agree, so
    // it is with (3, 3).
    const std::vector<Case> cases = {
        {{3, 4}, {5, 6}, {4, 4}}, {{3, 4}, {3, 1}, {3, 3}}, {{3, 4}, {1, 8}, {2, 4}},
        {{3, 4}, {3, 8}, {3, 5}}, {{3, 4}, {4, 4}, {4, 4}}, {{3, 4}, {2, 3}, {2, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.under.first) + "," + std::to_string(c.under.second));
        // No time runs after a drag, so without a fresh start the swap of the case before would
        // still be moving and the next press would be refused.
        start(7);
        setBoard({"........", "........", "........", "........", "........", "........", "........", "........"});
        // Both tiles are fetched before the drag, so the checks compare the tiles themselves and
        // not their kinds, which could be equal.
        auto pressed = ClearGrid::getGridByID(cell(c.pressed));
        auto other = ClearGrid::getGridByID(cell(c.swapsWith));
        ASSERT_TRUE(drag(c.pressed, c.under));
        EXPECT_EQ(ClearGrid::getGridByID(cell(c.swapsWith)), pressed);
        EXPECT_EQ(ClearGrid::getGridByID(cell(c.pressed)), other);
        EXPECT_EQ(ClearTouchLayer::neighbourTowards(cell(c.pressed), cell(c.under)), cell(c.swapsWith));
    }
}

TEST_F(ClearTouchLayerTest, OneTouchMakesOneSwapEvenWhenItLeavesTheBoardAndComesBack)
{
    auto& d = engine::Director::getInstance().getEventDispatcher();
    d.dispatchTouchBegan(1, world({3, 4}));
    d.dispatchTouchMoved(1, world({3, 4}) + engine::Vec2{10.f, 10.f});
    EXPECT_EQ(ClearUpMng::canMoveFlag, 0) << "still over the pressed tile";
    // Leaving the board neither swaps nor ends the touch: the pressed tile is kept, and the return
    // over (3, 1) swaps it with (3, 3).
    d.dispatchTouchMoved(1, ClearUpMainScene::boardOrigin() + engine::Vec2{-30.f, 200.f});
    EXPECT_EQ(ClearUpMng::canMoveFlag, 0) << "off the board";
    d.dispatchTouchMoved(1, world({3, 1}));
    EXPECT_EQ(ClearUpMng::canMoveFlag, 2);
    EXPECT_TRUE(ClearTouchLayer::swapMade);
    d.dispatchTouchMoved(1, world({6, 6}));
    d.dispatchTouchEnded(1, world({6, 6}));
    EXPECT_EQ(ClearUpMng::canMoveFlag, 2) << "further moves and the release do nothing";
    // Long enough for 0.3 s out and 0.3 s back, since this swap makes no line.
    run(0.7f);
    EXPECT_TRUE(ClearUpMng::isAtRest());
}

TEST_F(ClearTouchLayerTest, ATouchIsRefusedOffTheBoardOnItsEdgesAndWhileATileMoves)
{
    auto& d = engine::Director::getInstance().getEventDispatcher();
    const engine::Vec2 origin = ClearUpMainScene::boardOrigin();
    // A point on the left edge, one on the bottom edge and one outside. The press takes no tile
    // there, so the move onto (4, 4) has nothing to swap.
    for (engine::Vec2 p : {origin + engine::Vec2{0.f, 300.f}, origin + engine::Vec2{300.f, 0.f}, origin + engine::Vec2{-5.f, 5.f}}) {
        d.dispatchTouchBegan(1, p);
        d.dispatchTouchMoved(1, world({4, 4}));
        d.dispatchTouchEnded(1, world({4, 4}));
        EXPECT_EQ(ClearUpMng::canMoveFlag, 0);
    }
    ASSERT_TRUE(drag({2, 2}, {3, 2}));
    // A press that is taken sets the wait to 0, so a value of 5 that survives shows that this one
    // was turned away before it touched the hint.
    ClearUpMng::setWaitTime(5.f);
    EXPECT_FALSE(drag({6, 6}, {7, 6}));
    EXPECT_FLOAT_EQ(ClearUpMng::waitTime, 5.f) << "the refused touch leaves the hint alone";
    // A cancelled touch forgets its tile.
    run(0.7f);
    d.dispatchTouchBegan(2, world({5, 5}));
    EXPECT_TRUE(ClearTouchLayer::pressedTile);
    d.dispatchTouchCancelled(2);
    EXPECT_FALSE(ClearTouchLayer::pressedTile);
}

TEST_F(ClearTouchLayerTest, AClearStepScoresThirtyForThreeTilesAndThirtyMoreForEachTileAbove)
{
    // From three tiles up the score is 30 + 30 * (n - 3), so 64 tiles give 30 + 61 * 30 = 1860;
    // fewer than three give nothing.
    const std::vector<std::pair<int, int>> cases = {{3, 30}, {4, 60}, {5, 90}, {64, 1860}, {2, 0}, {1, 0}, {0, 0}};
    // The score adds up over the cases, 30, 90, 180, 2040, and stays there for the last three.
    int total = 0;
    for (const auto& [n, points] : cases) {
        EXPECT_EQ(ClearUpUI::scoreFor(n), points) << n << " tiles";
        ClearUpUI::addScore(n);
        total += points;
        EXPECT_EQ(ClearUpUI::score, total);
        EXPECT_EQ(ClearUpUI::scoreLabel()->getString(), std::to_string(total));
    }
}

TEST_F(ClearTouchLayerTest, RetryShowsScoreZeroAnEmptyTipLineAndANewBoard)
{
    ClearUpUI::addScore(5);
    ClearUpUI::tipLabel()->setString("tip");
    std::set<ClearTilePtr> old;   // kept alive, so no new tile can take an old one's address
    for (int x = 1; x <= 8; ++x)
        for (int y = 1; y <= 8; ++y)
            old.insert(ClearGrid::getGridByID({x, y}));
    pressRetry();
    EXPECT_EQ(ClearUpUI::score, 0);
    EXPECT_EQ(ClearUpUI::scoreLabel()->getString(), "0");
    EXPECT_EQ(ClearUpUI::tipLabel()->getString(), "");
    // Must hold before the tiles are compared: an empty cell is not among the old tiles either and
    // would pass as new.
    ASSERT_TRUE(full());
    for (int x = 1; x <= 8; ++x)
        for (int y = 1; y <= 8; ++y)
            EXPECT_FALSE(old.count(ClearGrid::getGridByID({x, y})));
    EXPECT_FLOAT_EQ(ClearUpMng::waitTime, 8.f) << "no hint before 8 s";
}

}  // namespace
