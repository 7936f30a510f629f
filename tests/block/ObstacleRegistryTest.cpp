// The obstacle registry: the factory and the list order, strikes and their payout, range and
// sector tests, the focus, the cleared share, and the plain obstacle's fall with its random drop.
#include "Block/NormalBlock.hpp"
#include "battle/SerialKill.hpp"
#include "tests/block/BlockTestSupport.hpp"
#include "tests/support/RecordingTower.hpp"

#include <gtest/gtest.h>

#include <functional>

using blocktest::BlockTest;

namespace {

// A fallen obstacle raises the static kill streak, so the streak goes back to 0 before the next
// test.
class ObstacleRegistryTest : public BlockTest {
protected:
    void TearDown() override
    {
        SerialKill::mKillCount = 0;
        BlockTest::TearDown();
    }
    // Finds the tower's row in the battle report by its ID and gives its obstacle kills. A tower
    // without a row gives 0, the same as a row without kills.
    static long long obstacleKills(const std::string& towerId)
    {
        for (const auto& row : GameData::mReq.data.data_statistics)
            if (row.tower_id == towerId)
                return row.kill_obstacle;
        return 0;
    }
};

TEST_F(ObstacleRegistryTest, TheFactoryPutsOtherKindsInFrontAndMarksEveryCoveredCell)
{
    layOut({{33, "Level1_1x1ob1"}, {35, "Level1_2x2ob1"}, {53, "Level1_2x2ob5"}, {73, "Level1_1x1ob7"}});
    // The map names 33, 35 and 53 in that order. The hive is not a plain obstacle and goes to the
    // front, while the plain ones follow in map order.
    EXPECT_EQ(listIds(), (std::vector<std::string>{"Level1_2x2ob5", "Level1_1x1ob1", "Level1_2x2ob1"}));
    EXPECT_FALSE(at(73)) << "Level1_1x1ob7 leaves its cell free";
    auto big = at(35);
    ASSERT_TRUE(big);
    // The cells share one object, so a strike through any of them takes from the same health.
    for (int cell : {36, 45, 46})
        EXPECT_EQ(at(cell), big) << cell;
    EXPECT_EQ(big->containList, (std::vector<int>{35, 45, 36, 46})) << "columns first, rows upwards";
    EXPECT_EQ(at(64), at(53)) << "the beehive covers four cells too";
    // The count takes in the plain obstacles at 33 and 35, but neither the hive nor the entry for
    // 73.
    EXPECT_EQ(BlockMng::mPlainBlockCount, 2);

    // An unknown ID gives null and must leave the list as it was.
    EXPECT_FALSE(BlockMng::createOneBlock(0, 0, "No_Such_Block", GridTable.find(11), 0));
    EXPECT_EQ(BlockMng::blockList.size(), 3u);
}

TEST_F(ObstacleRegistryTest, RegistrationFollowsEveryWayInAndOutOfTheList)
{
    // Whether an obstacle is registered is kept beside the list: each way in or out must keep it true.
    struct Case {
        const char* way;
        // Changes the registry in one way. The three lookups after it must then agree with
        // `registered`.
        std::function<void(const BlockPtr&)> act;
        bool registered;
    };
    const Case cases[] = {
        {"made by the map", [](const BlockPtr&) {}, true},
        {"cleared", [](const BlockPtr& b) { b->clear(); }, false},
        {"destroyed", [](const BlockPtr& b) { (void)BlockMng::attackBlock(b, 1e9, 0, "", nullptr); }, false},
        {"the registry reset", [](const BlockPtr&) { BlockMng::reset(); }, false},
        {"the registry cleared", [](const BlockPtr&) { BlockMng::clear(); }, false},
        {"pushed twice, one node erased", [](const BlockPtr& b) {
             // For a moment the obstacle has two nodes. Erasing one must leave it registered
             // through the other, which a plain yes-or-no mark cleared at the first erase would
             // get wrong.
             BlockMng::blockList.pushBack(b);
             BlockMng::blockList.erase(BlockMng::blockList.first());
         }, true},
        {"an erased node erased again", [](const BlockPtr& b) {
             // The node is kept after its erase while the obstacle is pushed again on a new one.
             // Erasing the old node a second time must change nothing, or the obstacle would be in
             // the list but read as unregistered.
             auto node = BlockMng::blockList.first();
             BlockMng::blockList.erase(node);
             BlockMng::blockList.pushBack(b);
             BlockMng::blockList.erase(node);
         }, true},
    };
    for (const auto& c : cases) {
        // Several of the acts empty the registry, so each pass makes it anew.
        BlockMng::create();
        layOut({{33, "Level1_1x1ob1"}});
        auto b = at(33);
        ASSERT_TRUE(b) << c.way;
        c.act(b);
        // `b` keeps the object alive after its removal, so the lookups are asked about a live
        // obstacle that the list no longer holds. The range of 1 around its own cell reaches no
        // other cell's centre.
        EXPECT_EQ(BlockMng::getBlock(b), c.registered) << c.way;
        EXPECT_EQ(BlockMng::blockExist(b), c.registered) << c.way;
        EXPECT_EQ(BlockMng::getCanAttackBlock(centre(33), 1), c.registered ? b : nullptr) << c.way;
    }
    // A drop enters through createDropTrap and not through the map's layout, so this way in gets
    // its own check.
    auto trap = BlockMng::createDropTrap(0, 0, "Level1_Spring_1ob");
    ASSERT_TRUE(trap);
    EXPECT_TRUE(BlockMng::getBlock(trap)) << "a dropped trap";
}

TEST_F(ObstacleRegistryTest, NormalHitsTakeTheFeverShareMoreAndOtherSlotsTheDamage)
{
    struct Case {
        int slot;
        double taken;
    };
    // A blow of 10 in slot 1 takes 10 x 1.2 = 12, while slots 0, 2 and 3 take the plain 10.
    const Case cases[] = {{1, 12}, {0, 10}, {2, 10}, {3, 10}};
    for (const auto& c : cases) {
        // The obstacle is laid out again for each case, so the blows do not add up and none of
        // them fells it.
        layOut({{33, "Level1_2x2ob1"}});
        auto b = at(33);
        ASSERT_TRUE(b);
        const double before = b->getHp();
        EXPECT_FALSE(BlockMng::attackBlock(b, 10, c.slot, "", nullptr)) << "slot " << c.slot;
        EXPECT_DOUBLE_EQ(before - b->getHp(), c.taken) << "slot " << c.slot;
    }
}

TEST_F(ObstacleRegistryTest, WhatCannotBeStruckAnswersDownAndPaysNothing)
{
    layOut({{33, "Level1_1x1ob1"}, {35, "Level1_1x1ob1"}, {53, "Level1_2x2ob5"}});
    // Three obstacles give three reasons to refuse a strike: `loose` was created but never put in
    // the list, `held` has its flag switched off, and `spent` has no health left. Each must answer
    // down and keep the health it had.
    auto loose = Block::create("Level1_1x1ob1");
    auto held = at(33);
    held->setCanBeAttacked(false);
    auto spent = at(35);
    spent->setHp(0);
    auto hive = at(53);
    for (const auto& b : {loose, held, spent}) {
        const double hp = b->getHp();
        EXPECT_TRUE(BlockMng::attackBlock(b, 5, 1, "", nullptr));
        EXPECT_DOUBLE_EQ(b->getHp(), hp);
    }
    // Brought to 0, the hive stays registered, so the strike answers down but nothing is paid.
    EXPECT_TRUE(BlockMng::attackBlock(hive, hive->getHp(), 0, "", nullptr));
    // getBlock asks for the registration, while blockExist also turns down an obstacle that was
    // brought to 0. For a cooling hive the two therefore differ.
    EXPECT_TRUE(BlockMng::getBlock(hive));
    EXPECT_FALSE(BlockMng::blockExist(hive));
    EXPECT_EQ(Global::battleGold(), 0);
    EXPECT_EQ(BlockMng::blockList.size(), 3u);
}

TEST_F(ObstacleRegistryTest, TheFallPaysByItsSlotAndTheGoldFlag)
{
    struct Case {
        int slot;
        bool giveMoney;
        double power;
        long long gold;
    };
    const auto* row = Global::BlockCsv.find("Level1_1x1ob1");
    ASSERT_TRUE(row);
    const long long pay = row->GetGold;
    // With a pay of 0, a paid fall and an unpaid one would look alike and the gold checks below
    // would show nothing.
    ASSERT_GT(pay, 0);
    // Power and gold are decided apart. Slots 1 and 2 give powerKill and slot 3 gives none, while
    // the gold follows the flag, so the slot 2 case gains power without pay.
    const Case cases[] = {{1, true, Global::powerKill, pay}, {3, true, 0, pay}, {2, false, Global::powerKill, 0}};
    for (const auto& c : cases) {
        // Kills, gold and streak add up from fall to fall, so each case starts them again. Without
        // this the streak would read 2 in the second case.
        GameData::reset();
        gold->setString("0");
        SerialKill::mKillCount = 0;
        layOut({{33, "Level1_1x1ob1"}});
        auto b = at(33);
        b->setIsGiveMoney(c.giveMoney);
        auto tower = testsupport::RecordingTower::create();
        EXPECT_TRUE(BlockMng::attackBlock(b, 1e6, c.slot, "", tower.get())) << "slot " << c.slot;
        // The recording tower keeps its gains as separate entries. Their sum is what counts, and
        // no entry at all gives the 0 that slot 3 expects.
        double gained = 0;
        for (double g : tower->powerGains)
            gained += g;
        EXPECT_DOUBLE_EQ(gained, c.power) << "slot " << c.slot;
        EXPECT_EQ(obstacleKills(tower->towerID), 1) << "the kill counts in every slot";
        EXPECT_EQ(Global::battleGold(), c.gold) << "slot " << c.slot;
        EXPECT_EQ(SerialKill::mKillCount, 1) << "the streak counts it, gold or not";
        EXPECT_FALSE(BlockMng::getBlock(b));
        EXPECT_FALSE(at(33)) << "its cell is free";
    }
}

TEST_F(ObstacleRegistryTest, RangeBoundsAreInclusiveAndAnyCoveredCellCounts)
{
    layOut({{33, "Level1_2x2ob1"}});
    auto b = at(33);
    const auto from = centre(31);
    // Seen from 31, the 2 x 2 runs from cell 33, two columns away, to cell 44, three columns
    // across and one row up. These two distances are the bounds that the checks play on.
    const double toNearest = centre(33).distance(from);  // two cells
    const double toFarthest = centre(44).distance(from);
    EXPECT_TRUE(BlockMng::judgeBlockDis(from, toNearest, b));
    // Maximum and minimum are both the farthest distance, so the ring has no width and cell 44
    // alone lies on it. It passes only when both bounds are inclusive.
    EXPECT_TRUE(BlockMng::judgeBlockDis(from, toFarthest, b, toFarthest)) << "exactly the minimum";
    EXPECT_FALSE(BlockMng::judgeBlockDis(from, toNearest - 0.01, b));
    // The minimum is now just beyond the farthest cell, so every covered cell is too near.
    EXPECT_FALSE(BlockMng::judgeBlockDis(from, toFarthest, b, toFarthest + 0.01));
    // The obstacle's own centre (the corner of four cells) is never measured.
    const auto middle = b->getPosition();
    EXPECT_TRUE(BlockMng::judgeBlockDis(middle, middle.distance(centre(33)), b));
    EXPECT_EQ(BlockMng::getCanAttackBlock(from, toNearest), b);
    EXPECT_FALSE(BlockMng::getCanAttackBlock(from, toNearest - 0.01));
}

TEST_F(ObstacleRegistryTest, SectorsWrapOverTheDownwardBearing)
{
    // Cells around a point in the middle of cell 66: bearings are clockwise from up.
    layOut({{55, "Level1_1x1ob1"}, {56, "Level1_1x1ob1"}, {57, "Level1_1x1ob1"}, {65, "Level1_1x1ob1"},
            {76, "Level1_1x1ob1"}});
    const auto from = centre(66);
    struct Case {
        int cell;
        // `width` is the whole opening, half on each side of centreAngle: 170 with 40 spans 150 to
        // 190, and 190 is the same bearing as -170.
        double centreAngle, width;
        bool inside;
    };
    // 56 straight down (180), 55 down-left (-135), 57 down-right (135), 65 left (-90), 76 up (0).
    const Case cases[] = {{56, 170, 40, true},  {55, 170, 40, false}, {57, 170, 40, false}, {56, -170, 40, true},
                          {55, -170, 60, false}, {55, -150, 40, true}, {57, 150, 30, true},  {65, -90, 0, true},
                          {76, 0, 10, true},     {76, 170, 40, false}};
    // Straight down, 180, lies within 150 to 190, while -135 equals 225 and falls outside. Around
    // -170 a width of 60 ends at -140 and just misses cell 55. Around 150 a width of 30 ends
    // exactly on the 135 of cell 57 and takes it. A width of 0 still takes a cell that lies on the
    // centre bearing.
    for (const auto& c : cases)
        EXPECT_EQ(BlockMng::judgeBlockDisAndAngle(from, 200, at(c.cell), c.centreAngle, c.width), c.inside)
            << "cell " << c.cell << " sector " << c.centreAngle << "/" << c.width;
    EXPECT_FALSE(BlockMng::judgeBlockDisAndAngle(from, 10, at(56), 180, 40)) << "out of range";
}

TEST_F(ObstacleRegistryTest, TouchingTheFocusAgainAfterAMonsterDropsEveryFocus)
{
    layOut({{33, "Level1_1x1ob1"}, {35, "Level1_1x1ob1"}});
    auto a = at(33);
    EXPECT_TRUE(BlockMng::clickBlock(a));
    EXPECT_EQ(BlockMng::nowBlock, a);
    // clickFlag is 2 while an obstacle has the focus, 1 for a monster and 0 for neither.
    EXPECT_EQ(GameScene::clickFlag, 2);
    // Just the flag changes, so nowBlock still names `a`. Touching `a` in this mixed state clears
    // both, and the touch still counts as taken.
    GameScene::clickFlag = 1;  // the player focused a monster
    EXPECT_TRUE(BlockMng::clickBlock(a));
    EXPECT_FALSE(BlockMng::nowBlock);
    EXPECT_EQ(GameScene::clickFlag, 0);
    EXPECT_TRUE(BlockMng::clickBlock(a));
    EXPECT_EQ(BlockMng::nowBlock, a) << "the next touch focuses it";
    EXPECT_TRUE(BlockMng::judgeClickBlockDis(centre(33), 1));

    // A refused click must leave the earlier focus in place and not clear it.
    at(35)->setCanBeAttacked(false);
    EXPECT_FALSE(BlockMng::clickBlock(at(35))) << "what cannot be struck is not taken";
    EXPECT_EQ(BlockMng::nowBlock, a);
    EXPECT_TRUE(BlockMng::attackBlock(a, 1e6, 0, "", nullptr));
    EXPECT_FALSE(BlockMng::nowBlock) << "a fallen focus goes";
    EXPECT_EQ(GameScene::clickFlag, 0);
}

TEST_F(ObstacleRegistryTest, TheClearedShareCountsTheFactorysPlainObstacles)
{
    layOut({{53, "Level1_2x2ob5"}});
    // With no plain obstacle there is nothing to divide by, and the answer is 0.
    EXPECT_EQ(BlockMng::clearBlockPercent(), 0) << "no plain obstacle";
    layOut({{33, "Level1_1x1ob1"}, {35, "Level1_1x1ob1"}, {37, "Level1_1x1ob1"}, {53, "Level1_2x2ob5"}});
    EXPECT_TRUE(BlockMng::attackBlock(at(33), 1e6, 0, "", nullptr));
    // One of three plain obstacles is 33.3 percent, given as 33. Counting the hive as well would
    // make it one of four, or 25.
    EXPECT_EQ(BlockMng::clearBlockPercent(), 33);
    EXPECT_TRUE(BlockMng::attackBlock(at(35), 1e6, 0, "", nullptr));
    EXPECT_TRUE(BlockMng::attackBlock(at(37), 1e6, 0, "", nullptr));
    EXPECT_EQ(BlockMng::clearBlockPercent(), 100);
    BlockMng::reset();
    EXPECT_EQ(BlockMng::clearBlockPercent(), 0) << "a reset starts the count again";
}

TEST_F(ObstacleRegistryTest, AnAreaStrikeVisitsEachObstacleOnce)
{
    layOut({{33, "Level1_1x1ob1"}, {34, "Level1_2x2ob1"}, {36, "Level1_1x1ob1"}, {53, "Level1_2x2ob5"}});
    // Within 1.01 cells of 34 lie cell 33 and three cells of the 2 x 2 (34, 35 and 44), so the
    // strike meets that obstacle three times and must count it once. Cell 36 is two cells away.
    // The extra 0.01 keeps rounding from losing a cell exactly one width off.
    const auto [down, survived] = BlockMng::attackRangeBlock(nullptr, Global::gridWidth * 1.01, 1e6, 0, "", centre(34));
    EXPECT_EQ(down, 2) << "33 and the 2 x 2 fall";
    EXPECT_EQ(survived, 0);
    EXPECT_TRUE(at(36)) << "out of range";
    layOut({{33, "Level1_2x2ob1"}, {35, "Level1_2x2ob1"}});
    const double full = at(33)->getHp();
    // The ratio stands third and the damage last: the obstacle at 33 takes 10 and the one at 35
    // takes 10 x 0.5 = 5. Both survive, hence 0 down and 2 survived.
    const auto counts = BlockMng::attackRangeBlockWithBlock(nullptr, Global::gridWidth * 2.01, 0.5, 0, "", centre(44),
                                                            at(33), 10);
    EXPECT_EQ(counts, (std::pair<int, int>{0, 2}));
    EXPECT_DOUBLE_EQ(full - at(33)->getHp(), 10) << "the main obstacle takes the damage";
    EXPECT_DOUBLE_EQ(full - at(35)->getHp(), 5) << "the others take damage x ratio";
}

TEST_F(ObstacleRegistryTest, AFallFreesTheCellsAndDropsPastTheLimitOnlyOnce)
{
    // Every tollgate row gets the same limit, so it does not matter which row the battle reads.
    loadTables([](std::string_view name, nlohmann::json& rows) {
        if (name == "TollgateScv")
            for (auto& r : rows)
                r["MaxDrop"] = 1;
    });
    useTollgate(2, 2);
    layOut({{33, "Test_2x2Drop100"}, {37, "Test_1x1Drop100"}});
    EXPECT_EQ(BlockMng::mDropCount, 0);
    EXPECT_TRUE(BlockMng::attackBlock(at(33), 1e6, 0, "", nullptr));
    for (int cell : {33, 34, 43, 44})
        EXPECT_FALSE(GridTable.find(cell)->getBlock()) << cell;
    // The count is 0 when the 2 x 2 falls, below the limit of 1, so all four cells drop and the
    // count goes straight to 4. The next fall compares 4 with 1 and drops nothing.
    EXPECT_EQ(BlockMng::mDropCount, 4) << "one obstacle tests the limit once and drops on all four cells";
    EXPECT_EQ(BlockMng::blockList.size(), 1u) << "before tollgate 9 a trap drop places nothing";
    EXPECT_TRUE(BlockMng::attackBlock(at(37), 1e6, 0, "", nullptr));
    EXPECT_EQ(BlockMng::mDropCount, 4) << "the next obstacle drops nothing";

    loadTables([](std::string_view name, nlohmann::json& rows) {
        if (name == "TollgateScv")
            for (auto& r : rows)
                r["MaxDrop"] = 0;
    });
    useTollgate(2, 2);
    layOut({{37, "Test_1x1Drop100"}});
    EXPECT_TRUE(BlockMng::attackBlock(at(37), 1e6, 0, "", nullptr));
    // A limit of 0 is already reached at a count of 0, so even the first fall drops nothing.
    EXPECT_EQ(BlockMng::mDropCount, 0) << "MaxDrop 0 never drops";
}

TEST_F(ObstacleRegistryTest, ATrapDropOnceTheTrapsAreUnlockedLiesAtTheFrontOfTheList)
{
    loadTables([](std::string_view name, nlohmann::json& rows) {
        if (name == "TollgateScv")
            for (auto& r : rows)
                r["MaxDrop"] = 5;
    });
    useTollgate(2, 22);
    // Roll until a drop picks the trap (even odds against a road buff cell, which tollgate 2 never places).
    for (int tries = 0; tries < 20; ++tries) {
        layOut({{33, "Test_1x1Drop100"}, {35, "Level1_1x1ob1"}});
        ASSERT_TRUE(BlockMng::attackBlock(at(33), 1e6, 0, "", nullptr));
        // The struck obstacle is gone, so one entry means just the obstacle at 35, and two mean
        // that a trap came too. At even odds, twenty tries in a row miss about once in a million
        // runs.
        if (BlockMng::blockList.size() == 2)
            break;
    }
    ASSERT_EQ(BlockMng::blockList.size(), 2u);
    const auto trap = BlockMng::blockList.first()->mValue;
    const auto& id = trap->ID;
    EXPECT_TRUE(id == "Level1_Bomb_1ob" || id == "Level1_Spring_1ob" || id == "Level1_Rock_1ob") << id;
    EXPECT_EQ(trap->containList, (std::vector<int>{33}));
    // Each layout starts the drop count again, so it reads 1 however many tries went before.
    EXPECT_EQ(BlockMng::mDropCount, 1);
}

}  // namespace
