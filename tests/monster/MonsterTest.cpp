// Rules of a monster's walk: directions, arrival, escape, holds and walking back.
#include "tests/monster/MonsterTestSupport.hpp"

#include "battle/SkillControl.hpp"

#include <cmath>

using monstertest::MonsterTest;

TEST_F(MonsterTest, DirectionsCompareColumnsFirst)
{
    struct Case {
        int index;
        const char* forward;
        const char* back;
    };
    // 11 12 13 14 24 34 44.
    for (const Case c : {Case{1, "R", ""}, Case{3, "R", "L"}, Case{4, "T", "L"}, Case{5, "T", "B"}, Case{7, "", "B"}}) {
        // Index 4 is the corner cell 14: the next cell, 24, shares its column and lies a row
        // higher, giving "T", while the one before, 13, is a column to the left, giving "L". A
        // missing neighbour at either end gives an empty string.
        EXPECT_EQ(Monster::getDirection(1, c.index), c.forward) << c.index;
        EXPECT_EQ(Monster::getBackDirection(1, c.index), c.back) << c.index;
    }
    EXPECT_EQ(Monster::getOppositeDirection("L"), "R");
    EXPECT_EQ(Monster::getOppositeDirection("T"), "B");
    EXPECT_EQ(Monster::getOppositeDirection("X"), "");
}

TEST_F(MonsterTest, CreationTakesTheRowAndStandsOnItsCell)
{
    auto m = MonsterManager::spawnMonster("M00101", 1, 2, 5, 1.5);
    ASSERT_NE(m, nullptr);
    // The fourth argument, 5, adds 100 * 0.2 * 5 to the base 100, and the floor is taken before
    // the rate: 200 * 1.5 = 300.
    EXPECT_DOUBLE_EQ(m->mMaxHp, std::floor(100 + 100 * 0.2 * 5) * 1.5);
    EXPECT_DOUBLE_EQ(m->mHp, m->mMaxHp);
    EXPECT_DOUBLE_EQ(m->mCurrentSpeed, 50);
    EXPECT_EQ(m->mCurPoint, 2);
    EXPECT_EQ(m->mMoveDirection, "R");
    EXPECT_EQ(m->mBackDirection, "L");
    EXPECT_EQ(m->getPosition(), centre(1, 2));
    EXPECT_EQ(MonsterManager::spawnMonster("M99999", 1, 1, 0, 1), nullptr) << "an id without a row makes no monster";
}

TEST_F(MonsterTest, FirstUpdateArrivesAtOnceAndKeepsTheRestOfTheFrame)
{
    auto m = spawn();
    m->update(0.1f);
    EXPECT_EQ(m->mCurPoint, 2) << "arrived at cell 1 and walks towards cell 2";
    // The monster already stands on its first point and spends no distance on arriving, so the
    // whole step of 50 * 0.1 = 5 goes towards cell 2.
    EXPECT_NEAR(m->getPosition().x, centre(1, 1).x + 5.f, 1e-3);
    EXPECT_NEAR(m->mPathDistance, 5.0, 1e-6);
}

TEST_F(MonsterTest, ALongStepCrossesEveryCellAndEscapesHurtingTheEnd)
{
    auto m = spawn();
    const double pathLength = std::abs(centre(1, 4).x - centre(1, 1).x) + std::abs(centre(1, 7).y - centre(1, 4).y);
    // One second at this speed exceeds the whole path, so a single update has to carry the monster
    // through the corner and out.
    m->mCurrentSpeed = 100000;
    m->update(1.f);
    EXPECT_TRUE(m->mDeleted);
    // The path has seven points; 8, one past the last, is where an escaped monster's counter
    // stops.
    EXPECT_EQ(m->mCurPoint, 8);
    EXPECT_NEAR(m->mPathDistance, pathLength, 1e-3) << "the distance past the end is not counted";
    EXPECT_EQ(GameData::mReq.data.miss_mon, (std::vector<std::string>{"M00101"}));
    EXPECT_DOUBLE_EQ(terminal->HP, 9);
    EXPECT_TRUE(MonsterManager::hasNoMonsters());
    ASSERT_EQ(waves->died.size(), 1u);
    EXPECT_FALSE(GameScene::isOver()) << "the waves are not over: no win";
}

TEST_F(MonsterTest, TheLastEscapeWithHitPointsLeftWinsAtThatCell)
{
    waves->end = true;
    // Point 7 is the last cell, so the first update arrives at once and even 0.01 s is enough to
    // escape.
    auto m = spawn("M00101", 7);
    m->update(0.01f);
    EXPECT_TRUE(m->mDeleted);
    EXPECT_DOUBLE_EQ(terminal->HP, 9);
    EXPECT_TRUE(GameScene::isOver());
}

TEST_F(MonsterTest, ALoopPathNeverEnds)
{
    ASSERT_TRUE(createMap({{{33, 35, 55, 53, 33}}}).ok());
    auto m = spawn();
    for (int i = 0; i < 600; ++i)
        m->update(1.f / 10.f);
    EXPECT_FALSE(m->mDeleted);
    // The ring has 9 points, with 33 counted at both ends; the counter runs on past them instead
    // of starting again at 1.
    EXPECT_GT(m->mCurPoint, 9) << "it went round at least once";
}

TEST_F(MonsterTest, EveryStopNeedsItsOwnContinue)
{
    auto m = spawn();
    m->stopMoving();
    m->stopMoving();
    m->continueMoving();
    EXPECT_FALSE(m->canMove(0));
    // Two stops less one continue leave one hold. The argument is the number of holds to overlook,
    // so 1 passes where 0 does not.
    EXPECT_TRUE(m->canMove(1));
    const auto before = m->getPosition();
    m->update(0.5f);
    EXPECT_EQ(m->getPosition(), before) << "held monsters do not walk";
    m->continueMoving();
    m->continueMoving();
    EXPECT_EQ(m->mStopMove, 0) << "a surplus continue leaves no debt";
    EXPECT_TRUE(m->canMove(0));
}

TEST_F(MonsterTest, WalkingBackStopsOnTheFirstCell)
{
    auto m = spawn();
    m->moveForward(1.5 * std::abs(centre(1, 2).x - centre(1, 1).x));  // past cell 2, towards cell 3
    ASSERT_EQ(m->mCurPoint, 3);
    const double walked = m->mPathDistance;
    m->moveBack(0);
    m->moveBack(-5);
    EXPECT_DOUBLE_EQ(m->mPathDistance, walked) << "no distance, no move";
    m->moveBack(10000);
    EXPECT_EQ(m->mCurPoint, 1);
    EXPECT_EQ(m->getPosition(), centre(1, 1));
    EXPECT_NEAR(m->mPathDistance, 0, 1e-3) << "the part behind the first cell is given back";
}

TEST_F(MonsterTest, OnlyBurrowedSandwormsWithTheFlagCountAsBurrowed)
{
    auto worm = spawn("M00210");
    EXPECT_TRUE(worm->getIsBurrowed());
    worm->mBurrowedAttack = false;
    EXPECT_FALSE(worm->getIsBurrowed());
    EXPECT_FALSE(spawn()->getIsBurrowed());
}

TEST_F(MonsterTest, AnAimedSkillTintsTheMonstersInsideItsAreaOrCone)
{
    auto m = spawn("M00101", 2);
    // The hold keeps the monster on `at` through the updates, so the cases differ by the aim
    // alone.
    m->stopMoving();
    const auto at = m->getPosition();
    SkillControl::effectMonster = 1;
    SkillControl::point = engine::Vec2{at.x, at.y - 200};  // the aimed tower, straight below
    SkillControl::range = 300;
    SkillControl::damageRange = 50;
    struct Case {
        int shape;
        bool valid;
        engine::Vec2 aim;
        double angle;
        bool selected;
    };
    // 160 to the side is outside the damage radius of 50, while the monster itself stays 200 from
    // the tower, within the range of 300.
    const engine::Vec2 off{at.x + 160, at.y};
    // Shape 1 tests the distance to the aimed point, shape 2 the angle. Angles of 25 and -20 still
    // reach the monster and 40 does not, so the cone opens to both sides and its edge lies between
    // 25 and 40.
    for (const Case c : {Case{1, true, at, 0, true}, Case{1, true, off, 0, false}, Case{1, false, at, 0, false},
                         Case{2, true, at, 0, true}, Case{2, true, at, 25, true}, Case{2, true, at, 40, false},
                         Case{2, true, at, -20, true}, Case{2, false, at, 0, false}}) {
        SkillControl::targetRangeType = c.shape;
        SkillControl::inRangeFlag = c.valid;
        SkillControl::nowPoint = c.aim;
        SkillControl::angle = c.angle;
        m->update(1.f / 60.f);
        EXPECT_EQ(m->mSkillSelect, c.selected) << "shape " << c.shape << " angle " << c.angle;
    }
    // Any other aim, or an aim at towers only, leaves the tint as it is.
    SkillControl::targetRangeType = 1;
    SkillControl::inRangeFlag = true;
    SkillControl::nowPoint = at;
    m->update(1.f / 60.f);
    ASSERT_TRUE(m->mSkillSelect);
    // With shape 1 and monsters affected, aiming at `off` clears the tint, as the second case
    // above shows. That it stays here means the aim was not applied to the monster.
    for (const auto& [shape, monsters] : {std::pair{3, 1}, std::pair{1, 0}}) {
        SkillControl::targetRangeType = shape;
        SkillControl::effectMonster = monsters;
        SkillControl::nowPoint = off;
        m->update(1.f / 60.f);
        EXPECT_TRUE(m->mSkillSelect) << shape << " " << monsters;
    }
    // These values are static and would otherwise carry over into the tests that follow.
    SkillControl::reset();
}
