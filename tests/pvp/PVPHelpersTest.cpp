// The arena helpers nothing calls yet: the half-cell occupancy map, the projectile and the area
// blow, an army's lord made on its own, the opponent's own start of the fight with its unit on the
// ground, and a unit's walk back to where it was built.
#include "PVP/PVPArmy.hpp"
#include "PVP/PVPAttack.hpp"
#include "PVP/PVPGrid.hpp"
#include "Tower/TowerSkill.hpp"
#include "account/Equip.hpp"
#include "tests/pvp/PVPTestSupport.hpp"

#include <cmath>

using namespace pvptest;

namespace {

// Only teardown is added to the shared fixture. The tests that need the grid make it themselves
// with createMng, after build when they also need units.
class PVPHelpersTest : public PVPTest {
protected:
    // The grid is static and outlives a test, so it is emptied here. Otherwise cells marked as
    // taken by one test would still be there for the next.
    void TearDown() override
    {
        PVPGrid::grid.clear();
        PVPTest::TearDown();
    }
    // Answers {-1, -1} for no cell, so that a failed lookup shows as a plain mismatch instead of a
    // null dereference. Real cells are numbered from 1.
    static std::pair<int, int> id(const PVPGrid::Cell* cell) { return cell ? cell->getID() : std::pair{-1, -1}; }
};

}  // namespace

TEST_F(PVPHelpersTest, TheFieldIsCutIntoHalfCellsAndAPointFallsInTheCellItsCornerClosesOn)
{
    PVPGrid::createMng();
    const float w = Global::gridWidth, h = Global::gridHeight;
    // A cell is half a gridWidth wide, hence the factor two. The cast drops a part column at the
    // edge: a screen 10.3 gridWidths wide has 20 columns, not 21.
    ASSERT_EQ(PVPGrid::columns(), static_cast<int>(Global::winSize.width * 2 / w));
    ASSERT_EQ(PVPGrid::rows(), static_cast<int>(Global::winSize.height * 2 / h));
    EXPECT_EQ(PVPGrid::grid.size(), static_cast<size_t>(PVPGrid::columns()));
    EXPECT_EQ(PVPGrid::grid.back().size(), static_cast<size_t>(PVPGrid::rows()));
    // A cell's position is its lower left corner, counted from cell 1: (3 - 1) * w / 2 = w and (2
    // - 1) * h / 2 = h / 2.
    EXPECT_EQ(PVPGrid::getCell(3, 2)->getPosition(), (engine::Vec2{w, h / 2}));
    // The expected number is the coordinate divided by half a cell and rounded up. In the last
    // case 2w gives exactly 4, while 3h + 1 lies just past 6 and gives 7.
    const struct {
        engine::Vec2 point;
        std::pair<int, int> cell;
    } cases[] = {
        {{w / 2, h / 2}, {1, 1}},           // a corner belongs to the cell below and left of it
        {{w / 2 + 0.5f, h / 2}, {2, 1}},
        {{1, 1}, {1, 1}},
        {{w * 2, h * 3 + 1}, {4, 7}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PVPGrid::cellOf(c.point), c.cell) << c.point.x << "," << c.point.y;
        EXPECT_EQ(id(PVPGrid::getGrid(c.point)), c.cell);
        EXPECT_TRUE(PVPGrid::judgeGridIsNone(c.point));
    }
    // The left and bottom edges and anything past the screen are off the grid: no room there.
    for (engine::Vec2 off : {engine::Vec2{0, 100}, engine::Vec2{100, 0}, engine::Vec2{-5, 100},
                             engine::Vec2{Global::winSize.width + w, 100}}) {
        // A coordinate of 0 would round up to cell 0, which does not exist. False from
        // judgeGridIsNone therefore means "no room", which covers both a taken cell and a point
        // off the grid.
        EXPECT_EQ(PVPGrid::getGrid(off), nullptr);
        EXPECT_FALSE(PVPGrid::judgeGridIsNone(off));
    }
}

TEST_F(PVPHelpersTest, AUnitTakesTheCellOfItsPositionAndLeavesItsOldOneWhenItMoves)
{
    ASSERT_TRUE(build(fiveOf("T0101"), fiveOf("T0101")));
    PVPGrid::createMng();
    const auto lord = unit(1, 1, 0);
    const auto other = unit(1, 2, 0);
    // The quarter cells put the point in the middle of a half cell, away from any border: 2.25 * 2
    // = 4.5 rounds up to column 5, and 3.25 * 2 = 6.5 to row 7.
    const engine::Vec2 first{Global::gridWidth * 2.25f, Global::gridHeight * 3.25f};
    lord->setPosition(first);
    ASSERT_TRUE(PVPGrid::setPlayerEnter(lord));
    const auto [i, j] = PVPGrid::cellOf(first);
    EXPECT_EQ(lord->getNowInGrid(), (std::pair{i, j}));
    EXPECT_EQ(PVPGrid::getCell(i, j)->getPlayer(), lord);
    EXPECT_FALSE(PVPGrid::judgeGridIsNone(first));

    // One whole gridWidth is two half cells, so the column goes up by two and the row stays.
    // Moving a unit does not touch the grid until setPlayerEnter is called again.
    lord->setPosition({first.x + Global::gridWidth, first.y});
    ASSERT_TRUE(PVPGrid::setPlayerEnter(lord));
    EXPECT_TRUE(PVPGrid::judgeGridIsNone(first)) << "the old cell is free again";
    EXPECT_EQ(lord->getNowInGrid(), (std::pair{i + 2, j}));

    // A unit that has left the cell its record names does not free the one now standing there.
    other->setPosition({first.x + Global::gridWidth, first.y});
    // The lord still stands in this cell by its own record, but the cell now names the later unit.
    // When the lord leaves, the cell may only be freed if it still holds the lord.
    ASSERT_TRUE(PVPGrid::setPlayerEnter(other));
    lord->setPosition(first);
    ASSERT_TRUE(PVPGrid::setPlayerEnter(lord));
    EXPECT_EQ(PVPGrid::getCell(i + 2, j)->getPlayer(), other);

    // Entering fails off the grid, yet the unit still gives up its old cell and its record is
    // emptied. A caller must not take false to mean that nothing changed.
    lord->setPosition({-10, -10});
    EXPECT_FALSE(PVPGrid::setPlayerEnter(lord));
    EXPECT_EQ(lord->getNowInGrid(), std::nullopt);
    EXPECT_TRUE(PVPGrid::judgeGridIsNone(first));
    // Reset frees the cells but keeps them, so getCell still answers afterwards.
    PVPGrid::reset();
    EXPECT_EQ(PVPGrid::getCell(i + 2, j)->getPlayer(), nullptr);
    EXPECT_TRUE(PVPGrid::getCell(i + 2, j)->isNone());
}

TEST_F(PVPHelpersTest, TheNearestFreeCellIsSearchedInItsOrderSkippingCellsOffTheGrid)
{
    PVPGrid::createMng();
    // Entering with no unit marks the cell as taken all the same, so the search needs no battle to
    // be built.
    auto take = [](int i, int j) { PVPGrid::getCell(i, j)->playerEnter(nullptr); };
    // The order is above and below in the same column, then the column to the right (level, above,
    // below), then the one to the left in the same way.
    const std::pair<int, int> order[] = {{5, 6}, {5, 4}, {6, 5}, {6, 6}, {6, 4}, {4, 5}, {4, 6}, {4, 4}};
    // Each answer is taken before the next question, so every round has to give the next free
    // neighbour in the list.
    for (const auto& expected : order) {
        EXPECT_EQ(id(PVPGrid::getNearGrid(5, 5)), expected);
        take(expected.first, expected.second);
    }
    // The middle cell was free all along but is offered only when its eight neighbours are taken.
    // The answer is not null here, so it does not tell a caller that the search failed.
    EXPECT_EQ(id(PVPGrid::getNearGrid(5, 5)), (std::pair{5, 5})) << "none free: the cell itself";
    // In the corner the cells below and left do not exist.
    take(1, 2);
    // With (1, 2) taken, the search passes over (1, 0), which is off the grid, and comes to (2,
    // 1).
    EXPECT_EQ(id(PVPGrid::getNearGrid(1, 1)), (std::pair{2, 1}));
    take(2, 1);
    take(2, 2);
    EXPECT_EQ(id(PVPGrid::getNearGrid(1, 1)), (std::pair{1, 1}));
}

TEST_F(PVPHelpersTest, TheAreaBlowOfItsSkillStrikesOnlyTheUnitsWithinTwoThirdsOfItsRange)
{
    // The apple's basic attack is the one skill kind with the area blow.
    ASSERT_TRUE(build(fiveOf("T1101", 10, 5, 2), fiveOf("T0101", 10, 5, 2)));
    const auto attacker = unit(1, 1, 0);
    const TowerSkill* skill = attacker->getNormalSkill();
    ASSERT_NE(skill, nullptr);
    ASSERT_EQ(skill->getSpecialEffect(), 14);
    // With a range of 150 the blow would reach 100. The units below are placed at 95 or 105, close
    // on either side of that limit.
    const double radius = skill->getRange() * 2.0 / 3.0;
    const engine::Vec2 centre{320, 480};
    std::vector<PVPPlayerPtr> near, far;
    // The count runs over all fifteen units and puts every other one inside: eight near and seven
    // far. It also turns the angle by 0.7 radians a unit, so that reach is tried in many
    // directions.
    int n = 0;
    for (int army = 1; army <= 5; ++army)
        for (int id = 0; id <= 2; ++id) {
            auto u = unit(2, army, id);
            const bool inside = n++ % 2 == 0;
            const double d = inside ? radius * 0.95 : radius * 1.05;
            const double angle = n * 0.7;
            u->setPosition({static_cast<float>(centre.x + d * std::cos(angle)), static_cast<float>(centre.y + d * std::sin(angle))});
            (inside ? near : far).push_back(u);
        }
    // A unit on the ground outside the armies is struck too when it stands within reach.
    std::string error;
    auto ground = PVPPlayer::create(1, centre + engine::Vec2{static_cast<float>(radius / 2), 0}, PVPPlayer::ENEMY, "0", &error);
    ASSERT_TRUE(ground) << error;
    // The blow finds this unit through the registry's own slot for it, not through the armies, so
    // it has to be set by hand.
    pvpRegistry(2).nowOnGround = ground;
    const double total = pvpRegistry(2).getHp();
    auto struck = PVPAttack::roundAttack(*skill, centre, pvpRegistry(2), *attacker, {1, 1, 1});
    ASSERT_EQ(struck.size(), near.size() + 1);
    // The unit on the ground is the last in the answer, after those of the armies.
    EXPECT_EQ(struck.back(), ground);
    EXPECT_LT(ground->hp, ground->maxHp);
    struck.pop_back();
    for (const auto& u : near)
        EXPECT_LT(u->hp, u->maxHp) << u->getArmyID() << "/" << u->getID();
    for (const auto& u : far)
        EXPECT_EQ(u->hp, u->maxHp) << u->getArmyID() << "/" << u->getID();
    EXPECT_LT(pvpRegistry(2).getHp(), total);
    ground->setPosition(centre + engine::Vec2{static_cast<float>(radius * 1.5), 0});
    // It was already hurt by the first blow, so the second is measured against this value and not
    // against its maximum.
    const double groundHp = ground->hp;
    EXPECT_EQ(PVPAttack::roundAttack(*skill, centre, pvpRegistry(2), *attacker, {1, 1, 1}).size(), near.size())
        << "out of reach it is spared";
    EXPECT_EQ(ground->hp, groundHp);

    // Another skill's blow strikes nobody.
    const TowerSkill* plain = unit(2, 1, 0)->getNormalSkill();
    ASSERT_NE(plain->getSpecialEffect(), 14);
    EXPECT_TRUE(PVPAttack::roundAttack(*plain, centre, pvpRegistry(1), *unit(2, 1, 0), {1, 1, 1}).empty());
}

TEST_F(PVPHelpersTest, TheBulletLandsItsBlowAfterItsFlightAndAKillDropsTheShootersTarget)
{
    ASSERT_TRUE(build(fiveOf("T0201"), fiveOf("T0101", 10, 5, 1)));
    const auto shooter = unit(1, 1, 0);
    const auto target = unit(2, 1, 1);
    const Equip* hand = shooter->getMainHand();
    ASSERT_NE(hand, nullptr);
    const engine::Vec2 from{100, 400}, to{100 + Global::gridWidth * 3, 400};
    // The bullet speed is in seconds per cell, so a greater value is a slower bullet: at 0.2 the
    // three cells take 0.6 s.
    const double flight = 3 * hand->getBulletSpeed();
    PVPAttack::createNormalBulletPointToPoint(shooter, from, to, target, {1, 1, 1});
    ASSERT_EQ(BulletLayer::bulletList.size(), 1) << "the bullet rides on the projectile layer";
    run(static_cast<float>(flight) * 0.9f);
    EXPECT_EQ(target->hp, target->maxHp) << "not before it arrives";
    // The two runs together make 1.1 flights and one step, enough for the landing to be handled
    // whatever the rounding of the steps.
    run(static_cast<float>(flight) * 0.2f + PVPControl::kStep);
    EXPECT_LT(target->hp, target->maxHp);
    EXPECT_EQ(BulletLayer::bulletList.size(), 0);

    // Gives the shooter a target to lose, so that the -1 at the end tells of a drop.
    PVPPlayerTestAccess::aim(*shooter, 2, 1);
    target->hp = 1;
    PVPAttack::createNormalBulletPointToPoint(shooter, from, to, target, {1, 1, 1});
    run(static_cast<float>(flight) + 2 * PVPControl::kStep);
    EXPECT_TRUE(target->getDieFlag());
    EXPECT_EQ(shooter->getTargetIdNumber(), -1) << "a target that died of the bullet is dropped";
}

TEST_F(PVPHelpersTest, AnArmysLordMadeOnItsOwnStandsForThePlayerInNoRegistry)
{
    ASSERT_TRUE(build(fiveOf("T0101", 12), fiveOf("T0201")));
    // Counted before the lord is made, to show below that making it adds no entry.
    const auto registered = pvpRegistry(1).allArmy.size();
    std::string error;
    const auto lord = PVPArmy::create(3, {200, 300}, &error);
    ASSERT_TRUE(lord) << error;
    EXPECT_TRUE(lord->isLord());
    EXPECT_EQ(lord->getSide(), PVPPlayer::PLAYER);
    EXPECT_EQ(lord->getArmyID(), 3);
    EXPECT_EQ(lord->getPosition(), (engine::Vec2{200, 300}));
    // No side or level is passed to create. The 12 comes from the player's formation built above.
    EXPECT_EQ(lord->getCorpsOrLordLevel(), 12);
    EXPECT_EQ(pvpRegistry(1).allArmy.size(), registered);
}

TEST_F(PVPHelpersTest, TheOpponentsOwnStartBeginsItsUnitOnTheGroundThenEveryArmysUnits)
{
    ASSERT_TRUE(build(fiveOf("T0101", 10, 5, 2), fiveOf("T0201", 10, 5, 2)));
    std::string error;
    auto ground = PVPPlayer::create(2, {300, 300}, PVPPlayer::ENEMY, "0", &error);
    ASSERT_TRUE(ground) << error;
    PVPEnemyMng::mInstance.nowOnGround = ground;
    // This is the opponent's own start and not PVPControl's, which is why the player's units must
    // still be idle below.
    PVPEnemyMng::beginFight();
    EXPECT_TRUE(ground->isTicking());
    EXPECT_EQ(ground->getTargetArmyID(), 2) << "it aims at the army of its own number";
    for (const auto& [army, units] : PVPEnemyMng::mInstance.armyData)
        for (const auto& [id, u] : units)
            EXPECT_TRUE(u->isTicking()) << army << "/" << id;
    for (const auto& [army, units] : PVPPlayerMng::mInstance.armyData)
        for (const auto& [id, u] : units)
            EXPECT_FALSE(u->isTicking()) << "the player's side is not its to begin";
    // The instance is static, so clear has to let go of the unit on the ground as well.
    PVPEnemyMng::clear();
    EXPECT_FALSE(PVPEnemyMng::mInstance.nowOnGround);
}

TEST_F(PVPHelpersTest, ReturningReadyWalksAUnitBackToWhereItWasBuiltFacingTheOtherSideAndALordReports)
{
    // Units stand still while the fight has not begun: only the walk back moves them.
    ASSERT_TRUE(build(fiveOf("T0101", 10, 5, 2), fiveOf("T0101", 10, 5, 2)));
    const float cell = Global::gridWidth;
    // A lord and a soldier of one side and a lord of the other cover both the report and the two
    // ways of facing.
    for (const auto& u : {unit(1, 2, 0), unit(1, 2, 1), unit(2, 3, 0)}) {
        SCOPED_TRACE(std::to_string(u->getSide()) + "/" + std::to_string(u->getArmyID()) + "/" + u->getID());
        const auto home = u->getStartPt();
        // Two cells away from home, turned round, mid-cooldown with a target.
        u->setPosition(home + engine::Vec2{u->getSide() == PVPPlayer::PLAYER ? 2 * cell : -2 * cell, cell});
        u->setScaleX(-u->getScaleX());
        u->cooldown = 0.4;
        u->attackKind = PVPPlayer::NORMAL;
        // Gives the unit a target and sets it ticking, which the two asserts check. Without that,
        // finding both gone after returnReady would prove nothing.
        u->beginFight();
        ASSERT_TRUE(u->getTargetUnit());
        ASSERT_TRUE(u->isTicking());
        // The list is shared and keeps the reports of the units before, so growth is measured from
        // here and not from zero.
        const size_t reported = PVPControl::readyLords.size();

        u->returnReady();
        EXPECT_FALSE(u->isTicking());
        EXPECT_FALSE(u->getTargetUnit());
        EXPECT_EQ(u->cooldown, 0);
        EXPECT_EQ(u->attackKind, PVPPlayer::NONE);
        EXPECT_EQ(u->getSkillFLag(), 0);
        EXPECT_TRUE(u->isMoving());
        // Walked at the row's pace: the distance in cells times its seconds per cell.
        const double seconds = u->getPosition().distance(home) / cell * u->getRow().MoveSpeed;
        run(static_cast<float>(seconds) * 0.5f);
        EXPECT_TRUE(u->isMoving());
        EXPECT_EQ(PVPControl::readyLords.size(), reported);
        run(static_cast<float>(seconds) * 0.5f + 2 * PVPControl::kStep);
        EXPECT_TRUE(u->isReady());
        EXPECT_NEAR(u->getPosition().distance(home), 0, 1e-3);
        // The player's side faces right, the opponent's left.
        EXPECT_EQ(u->getScaleX() < 0, u->getSide() == PVPPlayer::PLAYER);
        if (u->isLord())
            EXPECT_EQ(PVPControl::readyLords.back(), (std::pair{u->getSide(), u->getArmyID()}));
        else
            EXPECT_EQ(PVPControl::readyLords.size(), reported) << "a soldier reports nothing";
        // More time passes after the arrival, to show that a unit which is ready does not set out
        // again.
        run(0.5f);
        EXPECT_EQ(u->getStartPt(), home) << "it stays out of the fight";
        EXPECT_NEAR(u->getPosition().distance(home), 0, 1e-3);
    }
}
