// Draggable traps: the drops a trap refuses, a bomb on free ground, the rock's hold and regrowth,
// the single-use drop, the tutorial hold, and the blasts of the trap registry.
#include "Block/DropBlock.hpp"
#include "Block/DropBlockMng.hpp"
#include "Monster/Monster.hpp"
#include "Monster/MonsterManager.hpp"
#include "account/Formula.hpp"
#include "battle/GameData.hpp"
#include "battle/GameScene.hpp"
#include "guide/GuildHelper.hpp"
#include "tests/block/BlockTestSupport.hpp"

#include <gtest/gtest.h>

using blocktest::BlockTest;

namespace {

// The trap's state carries these tests: 0 is a trap at rest, 1 one that is placed and armed, 2 one
// that has been used. A map trap returns home and goes from 2 back to 0, while a single-use drop
// leaves the registry.
class TrapTest : public BlockTest {
protected:
    void SetUp() override
    {
        // The shared set-up runs first, so it cannot overwrite the status and window size set
        // after it.
        BlockTest::SetUp();
        GameScene::setStatus(GameScene::GS_Start);
        Global::winSize = {640.f, 960.f};  // the design area, as a running battle has it
    }
    void TearDown() override
    {
        // These flags are static. The tutorial test switches isShowMonster off and ends with a
        // trap still picked up, so both go back to rest for the next test.
        GuildHelper::isShowMonster = true;
        DropBlock::touched = false;
        GameScene::setStatus(GameScene::GS_Over);
        BlockTest::TearDown();
    }
    // Path 1 down column 2 from row 11 to row 1, a track 34 to 36, the traps of `traps` at home.
    void layOutTraps(const std::map<int, std::string>& traps, std::vector<std::vector<int>> paths = {{112, 12}})
    {
        battletest::MapDraft draft{std::move(paths)};
        draft.tracks[1] = {34, 36};
        for (const auto& [cell, id] : traps)
            draft.records[cell] = {{"Block", id}};
        ASSERT_TRUE(createMap(draft).ok());
        GameMap::initBlock();
    }
    // A map trap stays registered on its home cell while it lies elsewhere, so it is found by its
    // home even after a drag.
    std::shared_ptr<TrapBlock> trap(int home) { return std::dynamic_pointer_cast<TrapBlock>(at(home)); }
    // Touches come in window points while the map is shifted by diffX and diffY, so the cell's
    // centre gets that shift added.
    static engine::Vec2 screen(int cell)
    {
        const auto p = centre(cell);
        return {p.x + Global::diffX, p.y + Global::diffY};
    }
    // Picks the trap up at home and drops it on the window point.
    static bool drag(TrapBlock& t, engine::Vec2 to)
    {
        // False means that the trap could not be picked up. A drop that the cell refuses still
        // returns true, so callers judge it by position and state.
        if (!t.touchBegan(t.sprite->convertToWorldSpaceAR({0, 0})))
            return false;
        t.touchMoved(to);
        t.touchEnded(to);
        return true;
    }
};

TEST_F(TrapTest, ASpringFliesBackFromEveryCellThatRefusesIt)
{
    layOutTraps({{55, "Level1_Spring_1ob"}, {57, "Level1_Rock_1ob"}});
    auto rock = trap(57);
    // The rock is placed first to give the spring an occupied road cell to be refused by.
    ASSERT_TRUE(drag(*rock, screen(72)));
    ASSERT_EQ(rock->getState(), 1);
    auto spring = trap(55);
    ASSERT_TRUE(spring);
    const auto home = spring->getPosition();
    struct Case {
        const char* what;
        engine::Vec2 to;
    };
    const Case cases[] = {{"the path's first cell", screen(112)}, {"its end cell", screen(12)},
                          {"a track cell", screen(35)},          {"a placed trap's cell", screen(72)},
                          {"a build cell", screen(53)},          {"the first row", screen(13)},
                          {"the twelfth row", screen(122)},      {"outside the window", {-10, screen(62).y}}};
    // The same spring is used throughout, so picking it up at home again also shows that the
    // refusal before left it ready.
    for (const auto& c : cases) {
        ASSERT_TRUE(drag(*spring, c.to)) << c.what;
        EXPECT_EQ(spring->getPosition(), home) << c.what;
        EXPECT_EQ(spring->getState(), 0) << c.what;
        EXPECT_FALSE(spring->getGirdID()) << c.what;
    }
    // The same spring then settles on 62, so the refusals came from the cells and not from the
    // trap.
    ASSERT_TRUE(drag(*spring, screen(62)));
    EXPECT_EQ(spring->getState(), 1) << "a road cell takes it";
    EXPECT_EQ(spring->getPosition(), centre(62));
    EXPECT_TRUE(DropBlockMng::ByIsGirdExit(GridTable.find(62))) << "no second trap there";
    EXPECT_FALSE(spring->touchBegan(spring->sprite->convertToWorldSpaceAR({0, 0}))) << "a placed trap stays";
}

TEST_F(TrapTest, ABombOnFreeGroundBlocksBuildingUntilItsCastEnds)
{
    layOutTraps({{55, "Level1_Bomb_1ob"}});
    auto bomb = trap(55);
    // Build cell 53, which refuses a spring, takes a bomb.
    ASSERT_TRUE(drag(*bomb, screen(53)));
    EXPECT_EQ(bomb->getState(), 1);
    EXPECT_EQ(GridTable.find(53)->getGridType(), Grid::TYPE_Block);
    EXPECT_FALSE(GridTable.find(53)->getBlock()) << "no obstacle is registered there";
    tick(0.6f);
    EXPECT_EQ(bomb->getState(), 2) << "its cast went off";
    // The type has to return to Build after the cast, or the cell would stay lost to towers.
    EXPECT_EQ(GridTable.find(53)->getGridType(), Grid::TYPE_Build);
    EXPECT_EQ(bomb->getPosition(), centre(55)) << "a map bomb goes home";
    tick(0.6f);
    EXPECT_EQ(bomb->getState(), 0) << "and regrows";
}

TEST_F(TrapTest, AMapRockDrainsItsBarOverEightSecondsThenRegrowsAtHome)
{
    layOutTraps({{55, "Level1_Rock_1ob"}});
    auto rock = trap(55);
    ASSERT_TRUE(drag(*rock, screen(62)));
    ASSERT_EQ(rock->getState(), 1);
    tick(4.f, 0.1f);
    // 4 of 8 s is half. The tolerance of 0.03 is worth 0.24 s, so the drain may be off by a step
    // or two of 0.1 s.
    EXPECT_NEAR(rock->getHp() / rock->maxHp, 0.5, 0.03);
    EXPECT_TRUE(rock->hpBar->isVisible());
    tick(4.1f, 0.1f);
    // At 8.1 s the hold has just ended. The check asks merely that the rock is no longer placed,
    // since it may already be in either of the other states.
    EXPECT_NE(rock->getState(), 1) << "its time is up";
    EXPECT_EQ(rock->getPosition(), centre(55));
    EXPECT_FALSE(DropBlockMng::ByIsGirdExit(GridTable.find(62))) << "the cell is free again";
    tick(0.6f, 0.1f);
    EXPECT_EQ(rock->getState(), 0) << "ready to drag again";
    EXPECT_DOUBLE_EQ(rock->getHp(), rock->maxHp);
}

TEST_F(TrapTest, ASingleUseTrapFreesItsHomeAtTheDropAndGoesAfterItsUse)
{
    layOutTraps({});
    // createDropTrap takes the lower left corner of the cell, so half a cell is subtracted from
    // the centre.
    auto spring = std::dynamic_pointer_cast<TrapBlock>(
        BlockMng::createDropTrap(centre(55).x - Global::gridWidth / 2, centre(55).y - Global::gridHeight / 2,
                                 "Level1_Spring_1ob"));
    ASSERT_TRUE(spring);
    EXPECT_EQ(at(55), spring);
    ASSERT_TRUE(drag(*spring, screen(62)));
    EXPECT_FALSE(at(55)) << "its home cell is free";
    // The use is played by hand, with state 2 and the end effect, so no monster has to step on the
    // spring.
    spring->setState(2);
    spring->playDieEff();
    tick(0.6f);
    EXPECT_FALSE(BlockMng::getBlock(spring)) << "used up";
}

TEST_F(TrapTest, TheTrapsAMonsterMeetsFollowTheListBetweenChecks)
{
    // The monsters' checks keep the traps they found until the list changes: a rock dropped after a
    // check holds at the next one, and one cleared away holds no more although it stays armed.
    layOutTraps({});
    auto m = MonsterManager::spawnMonster("M00101", 1, 2, 0, 1);
    ASSERT_TRUE(m);
    // The first check runs with no trap on the map, so the later ones show whether a change of the
    // list renews what was found here.
    DropBlockMng::stopMonster(*m, 1.f / 60);
    // Going by its use, IsMoving turns true when a rock holds the monster and is false here for a
    // free one.
    EXPECT_FALSE(m->IsMoving) << "no trap yet";
    const auto cell = GameMap::getGrid(m->getPosition());
    ASSERT_TRUE(cell);
    const auto p = cell->getPosition();
    auto rock = std::dynamic_pointer_cast<TrapBlock>(
        BlockMng::createDropTrap(p.x - Global::gridWidth / 2, p.y - Global::gridHeight / 2, "Level1_Rock_1ob"));
    ASSERT_TRUE(rock);
    // These steps arm the rock under the monster without a drag: it gets its cell, the cell joins
    // the shared list, and the state changes last.
    rock->grid = cell;
    DropBlock::list.pushBack(cell);
    rock->changeState(cell);
    ASSERT_EQ(rock->getState(), 1);
    DropBlockMng::stopMonster(*m, 1.f / 60);
    EXPECT_TRUE(m->IsMoving) << "held by the rock dropped since the last check";
    rock->clear();
    // The flag is still true from the check before. It is lowered by hand, so a true value
    // afterwards could come only from a fresh hold.
    m->IsMoving = false;
    DropBlockMng::stopMonster(*m, 1.f / 60);
    EXPECT_FALSE(m->IsMoving) << "a rock off the list holds nobody";
    EXPECT_EQ(rock->getState(), 1);
}

TEST_F(TrapTest, DuringATutorialHoldABombOrRockOnlyMovesAndASpringArms)
{
    // The lesson's cells on the road: 113 and 104 by two more paths.
    layOutTraps({{55, "Level1_Bomb_1ob"}, {57, "Level1_Rock_1ob"}, {77, "Level1_Spring_1ob"}},
                {{112, 12}, {115, 113, 13}, {106, 104, 14}});
    GuildHelper::isShowMonster = false;
    struct Case {
        int home;
        int other;
        int lesson;
        int state;
    };
    // Outside the hold a bomb settles on 53 and a rock or spring on 62, as the tests above show,
    // so their return home here comes from the hold.
    const Case cases[] = {{55, 53, 75, 0}, {57, 62, 113, 0}, {77, 62, 104, 1}};
    for (const auto& c : cases) {
        auto t = trap(c.home);
        ASSERT_TRUE(drag(*t, screen(c.other)));
        EXPECT_EQ(t->getPosition(), centre(c.home)) << "only the lesson's cell, " << c.home;
        ASSERT_TRUE(drag(*t, screen(c.lesson)));
        EXPECT_EQ(t->getPosition(), centre(c.lesson)) << c.home;
        EXPECT_EQ(t->getState(), c.state) << c.home;
    }
    // The bomb lies on 75 in state 0 and still answers a touch there, unlike a placed trap in
    // state 1.
    EXPECT_TRUE(trap(55)->touchBegan(trap(55)->sprite->convertToWorldSpaceAR({0, 0}))) << "it can be picked up again";
}

TEST_F(TrapTest, TheFirstBlastSetsOffEveryArmedBombAndHitsABigObstacleOncePerCell)
{
    // A garlic bomb's 3 x 3 around 63 covers two cells (54, 64) of the 2 x 2 at 54; a plain bomb armed at 77
    // has a plus that stops at the map's edge.
    battletest::MapDraft draft{{{112, 12}}};
    draft.records[54] = {{"Block", "Level1_2x2ob1"}};
    draft.records[57] = {{"Block", "Level1_Bomb_dasuan1ob"}};
    draft.records[87] = {{"Block", "Level1_Bomb_1ob"}};
    ASSERT_TRUE(createMap(draft).ok());
    GameMap::initBlock();
    auto big = at(54);
    auto garlic = trap(57), plain = trap(87);
    ASSERT_TRUE(big && garlic && plain);
    big->initHp(1e6);  // sturdy enough to take both blows
    for (const auto& [t, cell] : {std::pair{garlic, 63}, std::pair{plain, 77}}) {
        // Setting the cell and the state directly arms both bombs without a drag, so they go off
        // together at the check below.
        t->grid = GridTable.find(cell);
        t->setState(1);
    }
    EXPECT_EQ(DropBlockMng::areaOf(*garlic), (std::vector<int>{52, 53, 54, 62, 63, 64, 72, 73, 74}));
    // The plus reaches two cells each way from 77. To the right it has just 78, since column 8 is
    // the last one.
    EXPECT_EQ(DropBlockMng::areaOf(*plain), (std::vector<int>{57, 67, 75, 76, 77, 78, 87, 97}));
    const double full = big->getHp();
    DropBlockMng::checkBlomAllBlock();
    // The blow comes from the game's own formula, so the test checks the number of blows: one each
    // for cells 54 and 64. The plain bomb's cells miss the 2 x 2, which covers 54, 55, 64 and 65.
    const double blow = Formula::getBombABlockHurt(2, garlic->getHp(), TollgateData::getCurrentID(), garlic->getDamage());
    EXPECT_DOUBLE_EQ(full - big->getHp(), 2 * blow);
    EXPECT_EQ(garlic->getState(), 2);
    EXPECT_EQ(plain->getState(), 2) << "both went off at once";
    DropBlockMng::checkBlomAllBlock();
    EXPECT_DOUBLE_EQ(full - big->getHp(), 2 * blow) << "a spent bomb is skipped";
}

TEST_F(TrapTest, TheReportCountsTheMonstersABombBlastKillsAndNotThoseItSpares)
{
    // Two monsters on the bomb's cell: one the blast kills, one too strong for it.
    layOutTraps({{87, "Level1_Bomb_1ob"}});
    // The resets start the report's counts at 0 and leave no earlier monster for the blast to
    // kill.
    MonsterManager::reset();
    GameData::reset();
    auto weak = MonsterManager::spawnMonster("M00101", 1, 2, 0, 1);
    auto strong = MonsterManager::spawnMonster("M00101", 1, 2, 0, 1);
    ASSERT_TRUE(weak && strong);
    const auto cell = GameMap::getGrid(weak->getPosition());
    ASSERT_TRUE(cell);
    // Both must stand on the same cell, or the strong one's survival could merely mean that the
    // blast missed it.
    ASSERT_EQ(GameMap::getGrid(strong->getPosition()), cell);
    weak->mHp = 1;
    // The maximum is raised together with the health, so the health does not exceed it.
    strong->mHp = strong->mMaxHp = 1e9;
    auto bomb = trap(87);
    bomb->grid = cell;
    bomb->setState(1);
    DropBlockMng::checkBlomAllBlock();
    EXPECT_TRUE(weak->mHp <= 0);
    EXPECT_GT(strong->mHp, 0);
    EXPECT_EQ(GameData::mReq.data.bomb_kill, 1);
    // The written report is checked too, since a kill that is counted but not written out would
    // pass the line above.
    EXPECT_EQ(GameData::mReq.toJson()["data"]["bomb_kill"], 1);
}

}  // namespace
