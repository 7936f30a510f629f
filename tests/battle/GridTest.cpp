// Grid: the kinds a cell takes as towers and obstacles come and go, and the ice walls.
#include "battle/Grid.hpp"

#include "Block/Block.hpp"
#include "Monster/Monster.hpp"
#include "Tower/Tower.hpp"
#include "tests/battle/BattleTestSupport.hpp"

using namespace battletest;

namespace {

// Puts real towers, obstacles and monsters on single cells and reads back the cell's state. A
// cell's kind records both the ground and what stands on it, so placing, replacing and removing
// have to move between matching kinds without losing the ground.
class GridTest : public BattleMapTest {
protected:
    // Creating a tower for a cell does not place it there; that takes setTower, which may refuse.
    TowerPtr tower(const GridPtr& g) { return Tower::create("T0101", {}, g, 1, false); }
    BlockPtr block() { return Block::create("Level1_1x1ob1"); }
};

}  // namespace

TEST_F(GridTest, ACellKnowsItsIdCentreAndScreenPosition)
{
    Global::diffX = 40;
    Global::diffY = 88;
    auto g = Grid::create(3, 5);
    // The id is y * 10 + x, here 5 * 10 + 3 = 53. The centre fits cells of 80 units counted from
    // 1: 3 * 80 - 40 = 200 and 5 * 80 - 40 = 360. The diff offsets enter only the world position:
    // 200 + 40 = 240 and 360 + 88 = 448.
    EXPECT_EQ(g->getID(), 53);
    EXPECT_EQ(g->getPosition(), engine::Vec2(200, 360));
    EXPECT_EQ(g->getWorldPosition(), engine::Vec2(240, 448));
    EXPECT_EQ(g->getGridXY(), std::make_pair(3, 5));
    EXPECT_EQ(g->getGridType(), 0) << "unset until the map gives it a kind";
}

TEST_F(GridTest, PlacingATowerOrObstacleFollowsTheGroundBeneath)
{
    // withTower and withBlock are the kinds expected after the attempt, even a refused one. A
    // tower on BlockOnLandmark is refused, yet the kind ends as Landmark, because the old obstacle
    // is dropped before the ground is judged.
    struct Case {
        int kind;
        bool towerTaken;
        int withTower;
        bool blockTaken;
        int withBlock;
    } cases[] = {
        {Grid::TYPE_Road, true, Grid::TYPE_TowerOnRoad, true, Grid::TYPE_BlockOnRoad},
        {Grid::TYPE_Build, true, Grid::TYPE_Tower, true, Grid::TYPE_Block},
        {Grid::TYPE_Landmark, false, Grid::TYPE_Landmark, true, Grid::TYPE_BlockOnLandmark},
        // A cell holding something drops it first, so the new one replaces it.
        {Grid::TYPE_Tower, true, Grid::TYPE_Tower, true, Grid::TYPE_Block},
        {Grid::TYPE_BlockOnRoad, true, Grid::TYPE_TowerOnRoad, true, Grid::TYPE_BlockOnRoad},
        {Grid::TYPE_BlockOnLandmark, false, Grid::TYPE_Landmark, true, Grid::TYPE_BlockOnLandmark},
    };
    for (const auto& c : cases) {
        auto g = Grid::create(2, 2);
        g->setGridType(c.kind);
        auto t = tower(g);
        EXPECT_EQ(g->setTower(t), c.towerTaken) << c.kind;
        EXPECT_EQ(g->getGridType(), c.withTower) << c.kind;
        EXPECT_EQ(g->getTower() == t, c.towerTaken) << c.kind;

        // The obstacle half must start from the row's own kind again; the tower half has already
        // turned Build into Tower, for example.
        g->setGridType(c.kind);
        g->tower.reset();
        auto b = block();
        EXPECT_EQ(g->setBlock(b), c.blockTaken) << c.kind;
        EXPECT_EQ(g->getGridType(), c.withBlock) << c.kind;
        EXPECT_EQ(g->getBlock() == b, c.blockTaken) << c.kind;
    }
}

TEST_F(GridTest, RemovingWhatStandsOnACellGivesItsGroundBack)
{
    struct Case {
        int kind;
        int after;
    } cases[] = {
        {Grid::TYPE_Tower, Grid::TYPE_Build},       {Grid::TYPE_Block, Grid::TYPE_Build},
        {Grid::TYPE_TowerOnRoad, Grid::TYPE_Road},  {Grid::TYPE_BlockOnRoad, Grid::TYPE_Road},
        {Grid::TYPE_BlockOnLandmark, Grid::TYPE_Landmark}, {Grid::TYPE_Road, Grid::TYPE_Road},
        {Grid::TYPE_Landmark, Grid::TYPE_Landmark}, {Grid::TYPE_Build, Grid::TYPE_Build},
    };
    for (const auto& c : cases) {
        auto g = Grid::create(4, 4);
        g->setGridType(c.kind);
        // Both objects are filled in for every kind, even bare ground, so the expected ground
        // follows from the kind alone and not from which pointer is set.
        g->tower = tower(g);
        g->block = block();
        g->removeUpperObjects();
        EXPECT_EQ(g->getGridType(), c.after) << c.kind;
    }
    auto g = Grid::create(4, 4);
    g->setGridType(Grid::TYPE_Build);
    ASSERT_TRUE(g->setTower(tower(g)));
    // Passing null counts as a successful call that clears the cell: Build became Tower with the
    // line above and goes back to Build here.
    EXPECT_TRUE(g->setTower(nullptr));
    EXPECT_EQ(g->getGridType(), Grid::TYPE_Build);
    EXPECT_EQ(g->getTower(), nullptr);
}

TEST_F(GridTest, OnlyTheLastIceWallLetsTheHeldMonstersWalkOn)
{
    auto g = Grid::create(5, 5);
    auto held = std::make_shared<Monster>();
    auto gone = std::make_shared<Monster>();
    held->stopMoving();
    gone->stopMoving();
    // This monster stands still like the other but is flagged as deleted, so it would start moving
    // if the release ignored the flag.
    gone->mDeleted = true;
    // Two walls on one cell make the count 2. The first removal brings it to 1 and must keep both
    // monsters listed; the second brings it to 0, which releases them and empties the list.
    g->increaseIceNumber();
    g->increaseIceNumber();
    g->blockMonster(held);
    g->blockMonster(gone);

    EXPECT_EQ(g->decreaseIcNumber(), 1);
    EXPECT_FALSE(held->isMoving());
    EXPECT_EQ(g->iceBlockMonsterList.size(), 2u);

    EXPECT_EQ(g->decreaseIcNumber(), 0);
    EXPECT_TRUE(held->isMoving());
    EXPECT_FALSE(gone->isMoving()) << "a monster that left the battle is not touched";
    EXPECT_EQ(g->iceBlockMonsterList.size(), 0u);
    EXPECT_EQ(g->decreaseIcNumber(), 0) << "the count never goes below 0";
}
