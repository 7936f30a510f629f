// RoadGrid: which tollgates make buff cells, the random kinds, the patch, and the buffs a tower gets.
#include "battle/RoadGrid.hpp"

#include "Block/Block.hpp"
#include "Tower/Tower.hpp"
#include "tests/battle/BattleTestSupport.hpp"

#include <set>

using namespace battletest;

namespace {

// Exercises RoadGrid on a small map whose cell 55 is the shared `cell` and whose cell 66 serves as
// a second, untouched one. useTollgate comes first, since both the current tollgate and the last
// unlocked one decide what RoadGrid makes. createOne then hangs a buff cell on the map cell, and
// setTower or setBlock on that cell drives the patch, the effect and the word. Stat changes take a
// separate road: correctTowerAttribute is called directly on a tower with known round stats.
class RoadGridTest : public BattleMapTest {
protected:
    void SetUp() override
    {
        BattleMapTest::SetUp();
        ASSERT_TRUE(createMap({{{124, 104}}}).ok());
        cell = GridTable.find(55);
    }
    // A tower of the hero row T0101 whose attack kind is made `atkType`.
    TowerPtr towerWith(int atkType)
    {
        // The row is copied because AtkType is overwritten next; writing to the table's own record
        // would change T0101 for every later lookup.
        auto row = std::make_shared<Global::TowerCsvRecord>(*Global::TowerCsv.find("T0101"));
        row->AtkType = atkType;
        auto t = std::make_shared<Tower>(row, cell, 1);
        t->towerID = "T0101";
        t->towerSprite = engine::Node::create();
        t->effectSprite = engine::Node::create();
        t->towerSprite->addChild(t->effectSprite);
        t->pAttack = 100;
        t->mAttack = 50;
        t->critical = 0.2;
        t->cd = 1.2;
        return t;
    }
    size_t wordsShown()
    {
        // Only direct children of BlockMng that are armatures count, so patches, which hang under
        // another node, don't disturb the number.
        size_t n = 0;
        for (const auto& c : BlockMng::mInstance->getChildren())
            n += dynamic_cast<engine::Armature*>(c.get()) != nullptr;
        return n;
    }
    GridPtr cell;
};

}  // namespace

TEST_F(RoadGridTest, NoBuffCellsBeforeTollgateFiveOrInEndlessBattles)
{
    // Only the current tollgate varies. A large number alone does not rule buff cells out: 10001
    // gets none, while 2001 and 20001 do.
    struct Case {
        long long tollgate;
        bool made;
    } cases[] = {{1, false}, {2, false}, {5, true}, {9, true}, {10001, false}, {2001, true}, {20001, true}};
    for (const auto& c : cases) {
        useTollgate(c.tollgate, 9);
        // Clears what the previous case left; otherwise the grid made for 9 would still be on the
        // cell when 10001 expects none.
        cell->setRoadGrid(nullptr);
        const auto grid = RoadGrid::createOne("rg1", cell);
        EXPECT_EQ(grid != nullptr, c.made) << c.tollgate;
        EXPECT_EQ(cell->getRoadGrid() != nullptr, c.made) << c.tollgate;
    }
}

TEST_F(RoadGridTest, RandomCellsOfAPlayerAtTollgateTwelveAreAttackOrSpeed)
{
    useTollgate(9, 12);
    std::set<int> kinds;
    std::set<int> levels;
    // The key rg9 draws its kind at random, so 200 draws are made to let both kinds and all four
    // levels turn up.
    for (int i = 0; i < 200; ++i) {
        const auto grid = RoadGrid::createOne("rg9", cell);
        ASSERT_NE(grid, nullptr);
        kinds.insert(grid->getType());
        levels.insert(grid->getCsv().TypeLevel);
    }
    EXPECT_EQ(kinds, (std::set<int>{1, 3}));
    EXPECT_EQ(levels, (std::set<int>{1, 2, 3, 4}));
}

TEST_F(RoadGridTest, AllowedRandomKindsGrowWithTheLastUnlockedTollgate)
{
    // The cases sit on the steps where the list grows, with 4 and 11 just below one. The vectors
    // compare in order, so the list must stay ascending: kind 7 joins at 72, later than 8, yet
    // stands before it.
    struct Case {
        long long last;
        std::vector<int> kinds;
    } cases[] = {{4, {}},  {5, {1}}, {11, {1}}, {12, {1, 3}}, {26, {1, 2, 3}}, {42, {1, 2, 3, 4}},
                 {56, {1, 2, 3, 4, 8}}, {72, {1, 2, 3, 4, 7, 8}}, {86, {1, 2, 3, 4, 5, 7, 8}}};
    for (const auto& c : cases) {
        useTollgate(9, c.last);
        EXPECT_EQ(RoadGrid::GuildGrid(), c.kinds) << c.last;
    }
}

TEST_F(RoadGridTest, FarAdvancedPlayersNeverDrawTheSameKindTwiceRunningAcrossBattles)
{
    useTollgate(9, 102);
    // Starting from the stored value makes the first draw count too: with 1 stored, it must give
    // another kind.
    int previous = RoadGrid::mPreviousKind;
    EXPECT_EQ(previous, 1) << "the first draw after start-up is never kind 1";
    std::set<int> kinds;
    for (int battle = 0; battle < 3; ++battle) {
        ASSERT_TRUE(createMap({{{124, 104}}}).ok());   // a new battle keeps the last draw
        // The map was built again, so the cell is looked up again. `previous` is kept on purpose:
        // the first draw of this battle is compared with the last of the one before.
        cell = GridTable.find(55);
        for (int i = 0; i < 60; ++i) {
            const int kind = RoadGrid::createOne("rg9", cell)->getType();
            EXPECT_NE(kind, previous);
            kinds.insert(kind);
            previous = kind;
        }
    }
    EXPECT_EQ(kinds.size(), 8u);
}

TEST_F(RoadGridTest, ThePatchShowsOnlyOnFreeGround)
{
    useTollgate(5, 5);
    const auto grid = RoadGrid::createOne("rg3_2", cell);
    ASSERT_NE(grid->getPatch(), nullptr);
    EXPECT_EQ(grid->getPatch()->getParent(), under.get());
    EXPECT_EQ(grid->getPatch()->getLocalZOrder(), 1);
    EXPECT_EQ(grid->getPatch()->getPosition(), cell->getPosition());
    EXPECT_TRUE(grid->getPatch()->isVisible());

    cell->setTower(towerWith(1));
    EXPECT_FALSE(grid->getPatch()->isVisible());
    cell->setTower(nullptr);
    EXPECT_TRUE(grid->getPatch()->isVisible()) << "selling the tower shows the patch again";
    cell->setBlock(Block::create("Level1_1x1ob1"));
    EXPECT_FALSE(grid->getPatch()->isVisible());
    cell->setBlock(nullptr);
    EXPECT_TRUE(grid->getPatch()->isVisible());

    // Under an obstacle placed earlier the patch starts hidden.
    auto other = GridTable.find(66);
    // Here the obstacle comes before the buff cell, so createOne itself must look at what stands
    // on the cell.
    other->setBlock(Block::create("Level1_1x1ob1"));
    EXPECT_FALSE(RoadGrid::createOne("rg3", other)->getPatch()->isVisible());

    // The layout's reset takes the patch off the screen.
    auto patch = grid->getPatch();
    cell->setRoadGrid(nullptr);
    EXPECT_EQ(patch->getParent(), nullptr);
}

TEST_F(RoadGridTest, ATowerOnABuffCellGetsItsWordAndEffectUnlessTheAttackKindDiffers)
{
    useTollgate(5, 5);
    // Kinds 1 and 2 demand a matching attack kind, and a mismatch loses both word and effect.
    // Kinds 4 and 6 show a word but no effect.
    struct Case {
        const char* key;
        int atkType;
        bool effect;
        bool word;
    } cases[] = {
        {"rg1_1", 1, true, true},   {"rg1_1", 2, false, false}, {"rg2_1", 1, false, false},
        {"rg2_1", 2, true, true},   {"rg3_1", 2, true, true},   {"rg4_1", 1, false, true},
        {"rg6_1", 1, false, true},  {"rg7_1", 1, true, true},   {"rg8_1", 2, true, true},
    };
    for (const auto& c : cases) {
        // No time passes in this loop, so the word of the last case would still be counted: the
        // first leaves one and the second expects none.
        BlockMng::mInstance->removeAllChildren();
        cell->setRoadGrid(nullptr);
        RoadGrid::createOne(c.key, cell);
        auto t = towerWith(c.atkType);
        cell->setTower(t);
        EXPECT_EQ(t->effectSprite->getChildByTag(103) != nullptr, c.effect) << c.key << " " << c.atkType;
        EXPECT_EQ(wordsShown(), c.word ? 1u : 0u) << c.key << " " << c.atkType;
        cell->setTower(nullptr);
    }
}

TEST_F(RoadGridTest, TheWordGoesWhenItsAnimationEnds)
{
    useTollgate(5, 5);
    engine::ArmatureData word;
    word.name = "Ex_RoadGridTips_E_Speed02";
    // A single short movement that does not loop, so that it can end within the tick below.
    word.movements.push_back({"play", 6, false, {}});
    engine::ArmatureDataManager::getInstance().addArmatureData({word}, "Eff/All/Ex_RoadGridTips_E_Speed02/Ex_RoadGridTips_E_Speed02.ExportJson");
    RoadGrid::createOne("rg3", cell);
    cell->setTower(towerWith(1));
    EXPECT_EQ(wordsShown(), 1u);
    tick(0.3f);
    EXPECT_EQ(wordsShown(), 0u);
}

TEST_F(RoadGridTest, BuffsChangeTheStatsOfTheirKindOncePerComputation)
{
    useTollgate(5, 5);
    // The tower starts at 100, 50, 0.2 and 1.2, so rg3_4 gives 1.2 / 1.3, about 0.923, and rg8_2
    // raises both attacks, to about 111.1 and 55.6.
    struct Case {
        const char* key;
        int atkType;
        double pAttack, mAttack, critical, cd, power;
    } cases[] = {
        {"rg1_4", 1, 130, 50, 0.2, 1.2, 0},        // physical x 1.3
        {"rg1_4", 2, 130, 50, 0.2, 1.2, 0},        // the stats take it whatever shows
        {"rg2_2", 2, 100, 55, 0.2, 1.2, 0},        // magic x 1.1
        {"rg3_4", 1, 100, 50, 0.2, 1.2 / 1.3, 0},  // the cooldown divided
        {"rg4_3", 1, 100, 50, 0.2, 1.2, 4},        // power per period
        {"rg5_4", 1, 100, 50, 0.2 * 1.12, 1.2, 0},
        {"rg6_1", 1, 100, 50, 0.2, 1.2, 0},        // gold and price: not a stat
        {"rg7_1", 1, 100, 50, 0.2, 1.2, 0},
        {"rg8_2", 1, 100 / 0.9, 50 / 0.9, 0.2, 1.2, 0},   // armour break: divided by 1 - 0.1
    };
    for (const auto& c : cases) {
        cell->setRoadGrid(nullptr);
        RoadGrid::createOne(c.key, cell);
        // A new tower for each case keeps one buff from piling onto the next.
        auto t = towerWith(c.atkType);
        RoadGrid::correctTowerAttribute(cell, *t);
        EXPECT_NEAR(t->pAttack, c.pAttack, 1e-9) << c.key;
        EXPECT_NEAR(t->mAttack, c.mAttack, 1e-9) << c.key;
        EXPECT_NEAR(t->critical, c.critical, 1e-9) << c.key;
        EXPECT_NEAR(t->cd, c.cd, 1e-9) << c.key;
        EXPECT_NEAR(t->powerPerSec, c.power, 1e-9) << c.key;
    }
    auto plain = towerWith(1);
    // This tower was constructed with cell 55, which still carries rg8_2, so an unchanged 100
    // shows that the cell passed in decides, not the tower's own.
    RoadGrid::correctTowerAttribute(GridTable.find(66), *plain);
    EXPECT_EQ(plain->pAttack, 100) << "a cell without a buff cell changes nothing";
}

TEST_F(RoadGridTest, AMagicTowerOnAPhysicalBuffShowsNothingAndKeepsItsMagic)
{
    useTollgate(5, 5);
    RoadGrid::createOne("rg1_2", cell);
    auto t = towerWith(2);
    cell->setTower(t);
    RoadGrid::correctTowerAttribute(cell, *t);
    // The patch is hidden because the cell is occupied, whatever the attack kind.
    EXPECT_FALSE(cell->getRoadGrid()->getPatch()->isVisible());
    EXPECT_EQ(t->effectSprite->getChildByTag(103), nullptr);
    EXPECT_EQ(wordsShown(), 0u);
    // Only the magic attack is checked; the physical one still takes the buff, as rg1_4 with
    // attack kind 2 shows in the stats test.
    EXPECT_EQ(t->mAttack, 50);
}
