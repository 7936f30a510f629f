/*
 * Runs road effects on a small map with scripted casters and reads the outcome from hit points,
 * buffs, canMove and the list of running effects. Cells are 80 px wide; the path starts at (40,
 * 40), goes right to (280, 40) and then turns up, and monsters are placed by their distance along
 * it. Time moves on by short runs, chosen to stop just before or just after a tick, a frame event
 * or an effect's end. An effect in the list is still running or playing its end movement; one that
 * is over has left it.
 */
#include "Tower/RoadSkill.hpp"
#include "Block/BlockMng.hpp"
#include "tests/tower/RoadSkillTestSupport.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using roadskilltest::Caster;
using RoadSkillTest = roadskilltest::RoadSkillTest;

// The tests keep their own handle on an effect, so the handle outlives the effect and membership
// in the list is what tells whether it is still running.
bool listed(const RoadSkillEffectPtr& e)
{
    return RoadSkill::skillList.find(e) != nullptr;
}

TEST_F(RoadSkillTest, IceWallHoldsWalkersAtItsReachAndPushesBackThoseInside)
{
    const double w = Global::gridWidth;
    const auto c = centre(3);
    // Distance along the path from its start to the wall: 160 px.
    const double toWall = c.x - centre(1).x;
    auto caster = Caster::create("TestIceHold");
    auto cell = GridTable.find(13);
    auto walker = monsterAt(0, true);
    // Starts at x = 176, 24 px before the wall's centre and so within its hold; it has to be moved
    // back to x = 120.
    auto inside = monsterAt(toWall - 0.3 * w, true);
    // Starts at x = 232, already past the centre and walking off, so the wall must leave it alone.
    auto away = monsterAt(toWall + 0.4 * w, true);
    // Raising the count is the caller's part. The wall gives back one when its time is up, so a
    // wall made without this would leave the count one too low.
    cell->increaseIceNumber();
    auto wall = RoadSkill::createIceWall("TestIceWall", 40, c.x, c.y, caster, cell);
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->getEffect()->armature()->getAnimation().getCurrentMovementID(), "a1");

    run(0.075);
    EXPECT_NEAR(inside->getPosition().x, c.x - w, 3) << "pushed back to the wall's outer edge";
    const double awayStart = away->mPathDistance;

    run(2.0);
    EXPECT_NEAR(walker->getPosition().x, c.x - w, 3) << "stopped one cell width before the centre";
    EXPECT_FALSE(walker->canMove(0));
    EXPECT_DOUBLE_EQ(walker->mHp, 100 - 40 * 0.5) << "family 1: the given damage times the hit factor";
    EXPECT_FALSE(inside->canMove(0)) << "once back at the edge it is held too";
    EXPECT_GT(away->mPathDistance, awayStart + 90) << "walking away it is never held";
    EXPECT_DOUBLE_EQ(away->mHp, 100);
    // The walker and the one pushed back are on the cell's list; the one walking away never got
    // there.
    EXPECT_EQ(cell->iceBlockMonsterList.size(), 2u);

    // 3.075 s have passed, just beyond the wall's time, so the hold is off while the end movement
    // still plays.
    run(1.0);  // the wall's 3 s are up
    EXPECT_EQ(cell->iceNumber, 0);
    EXPECT_TRUE(walker->canMove(0));
    EXPECT_TRUE(listed(wall)) << "still playing its end movement";
    const double heldAt = walker->getPosition().x;
    run(0.5);
    EXPECT_GT(walker->getPosition().x, heldAt + 10) << "walks on";
    run(0.1);
    EXPECT_FALSE(listed(wall));
    EXPECT_EQ(wall->getNode()->getParent(), nullptr);
}

TEST_F(RoadSkillTest, TwoWallsOnACellHoldUntilBothAreGoneAndEachLowersTheCountOnce)
{
    const auto c = centre(3);
    auto caster = Caster::create("TestIceHold");
    auto cell = GridTable.find(13);
    auto walker = monsterAt(0, true);
    cell->increaseIceNumber();
    auto first = RoadSkill::createIceWall("TestIceWall", 0, c.x, c.y, caster, cell);
    run(1.0);
    // The second wall comes a second after the first, so their times run out at 3 s and at 4 s.
    cell->increaseIceNumber();
    auto second = RoadSkill::createIceWall("TestIceWall", 0, c.x, c.y, caster, cell);
    run(1.0);
    ASSERT_FALSE(walker->canMove(0));

    // This brings the clock to 3.1 s, between the two ends.
    run(1.1);  // the first wall is up and plays its end movement
    EXPECT_EQ(cell->iceNumber, 1);
    EXPECT_TRUE(listed(first));
    first->clear();  // cleared during its end movement: its count is already given back
    EXPECT_EQ(cell->iceNumber, 1);
    EXPECT_FALSE(walker->canMove(0)) << "the second wall still holds it";
    EXPECT_FALSE(listed(first));

    // At 4.1 s the second wall is up as well and the count reaches zero, which frees the walker.
    run(1.0);
    EXPECT_EQ(cell->iceNumber, 0);
    EXPECT_TRUE(walker->canMove(0));
    (void)second;
}

TEST_F(RoadSkillTest, ClearingEveryEffectReleasesTheIceAndEmptiesTheList)
{
    const auto c = centre(3);
    auto caster = Caster::create("TestIceHold");
    auto cell = GridTable.find(13);
    // Starts at x = 80 and has 40 px to go to the edge of the hold, so it is held well before the
    // 1.5 s are over.
    auto walker = monsterAt(0.5 * Global::gridWidth, true);
    for (int i = 0; i < 2; ++i) {
        cell->increaseIceNumber();
        (void)RoadSkill::createIceWall("TestIceWall", 0, c.x, c.y, caster, cell);
    }
    auto skill = TowerSkill::createSkill("TestGround");
    auto patch = RoadSkill::damageRoad(*skill, centre(5), caster);
    run(1.5);
    ASSERT_FALSE(walker->canMove(0));
    // Two walls and one patch.
    ASSERT_EQ(RoadSkill::skillList.size(), 3u);

    RoadSkill::clear();
    EXPECT_EQ(RoadSkill::skillList.size(), 0u);
    EXPECT_EQ(cell->iceNumber, 0);
    EXPECT_TRUE(walker->canMove(0));
    EXPECT_EQ(patch->getNode()->getParent(), nullptr);
    // Taken after the clearing, so a pulse from an effect that had kept running would show as a
    // loss.
    const double hp = walker->mHp;
    run(1.0);
    EXPECT_EQ(cell->iceNumber, 0) << "a cleared wall never lowers the count again";
    EXPECT_DOUBLE_EQ(walker->mHp, hp);
}

TEST_F(RoadSkillTest, PatchPulsesAtEveryTickFromTheFirstAndEnds)
{
    auto caster = Caster::create("TestGround");
    auto m = monsterAt(0);
    auto patch = RoadSkill::damageRoad(*caster->active, centre(1), caster);
    ASSERT_NE(patch, nullptr);
    // Ticks come every 0.1 s, so this stops short of the first one.
    run(0.075);
    EXPECT_DOUBLE_EQ(m->mHp, 100) << "nothing before the first tick";
    run(0.05);
    EXPECT_DOUBLE_EQ(m->mHp, 99) << "the first pulse comes with the first tick";
    // At 2.125 s twenty ticks have passed. Nineteen of them took 1 each, which leaves 81.
    run(2.0);
    EXPECT_DOUBLE_EQ(m->mHp, 81) << "a pulse at each of the first 19 ticks; the 20th ends it";
    EXPECT_FALSE(listed(patch));
    EXPECT_FALSE(MonsterBuff::isExistBuff(*m, "SlowByPercent")) << "XiGuai 0 lifts and buffs nothing";
}

TEST_F(RoadSkillTest, ConeStrikesOnlyWithinHalfItsApertureOfTheCastAngle)
{
    // From (200, 120) the path's cells lie at these bearings; the cone is 60 degrees around 90.
    const double w = Global::gridWidth;
    const engine::Vec2 point{static_cast<float>(2.5 * w), static_cast<float>(1.5 * w)};
    struct Case {
        double along;  // px down the path
        bool struck;
    };
    // Bearings run clockwise from straight up, and the cone covers 60 to 120. The cell point (280,
    // 160) lies 80 px right and 40 up, which is 63 degrees; (280, 170) lies 80 right and 50 up,
    // which is 58 and just outside.
    const Case cases[] = {
        {3 * w + 1.5 * w, true},    // (280, 160): 63 degrees
        {3 * w + 0.5 * w, true},    // (280, 80): 117 degrees
        {3 * w + 1.625 * w, false}, // (280, 170): 58 degrees
        {3 * w + 0.25 * w, false},  // (280, 60): 127 degrees
        {2 * w, false},             // (200, 40): 180 degrees
    };
    auto caster = Caster::create();
    caster->normal = TowerSkill::createSkill("TestGroundCone");
    std::vector<MonsterPtr> ms;
    for (const auto& c : cases)
        ms.push_back(monsterAt(c.along));
    ASSERT_NE(RoadSkill::damageRoad(*caster->normal, point, caster, 90.0), nullptr);
    // Time for one tick. A struck monster dies from that single pulse, so the hit points alone
    // show who was in the cone.
    run(0.15);
    for (size_t i = 0; i < ms.size(); ++i)
        EXPECT_EQ(ms[i]->mHp <= 0, cases[i].struck) << "case " << i;
}

TEST_F(RoadSkillTest, LiftPatchLiftsAndBuffsSurvivorsThatAreNotBouncing)
{
    auto caster = Caster::create("TestGroundLift");
    auto plain = monsterAt(0);
    auto bouncing = monsterAt(0);
    // Marked as already in the air. It shares the other's spot, so any difference between them
    // comes from this mark.
    bouncing->mIsBouncing = 1;
    auto patch = RoadSkill::damageRoad(*caster->active, centre(1), caster);
    run(0.125);
    EXPECT_DOUBLE_EQ(plain->mHp, 90);
    EXPECT_DOUBLE_EQ(bouncing->mHp, 90) << "struck all the same";
    EXPECT_EQ(plain->mIsBouncing, 1) << "lifted";
    EXPECT_TRUE(MonsterBuff::isExistBuff(*plain, "SlowByPercent"));
    EXPECT_FALSE(MonsterBuff::isExistBuff(*bouncing, "SlowByPercent"));
    (void)patch;
}

TEST_F(RoadSkillTest, PatchesAtGameOverEndOrIdleByKind)
{
    auto caster = Caster::create("TestGround");
    auto m = monsterAt(0);
    auto patch = RoadSkill::damageRoad(*caster->active, centre(1), caster);
    auto replay = RoadSkill::damageRoadPlayEffect("TestReplay", centre(1), caster);
    ASSERT_NE(replay, nullptr);
    // Past the first tick, so both patches have pulsed once before the status changes.
    run(0.125);
    EXPECT_EQ(replay->getEffect()->armature()->getAnimation().getCurrentMovementID(), "Play")
        << "each pulse replays it";
    // The reference for both checks below: neither the pause nor the end of the game may cost the
    // monster anything more.
    const double hp = m->mHp;

    GameScene::setStatus(GameScene::GS_Pause);
    // Five ticks' worth of time passes without a pulse, and the patch stays in the list.
    run(0.5);
    EXPECT_DOUBLE_EQ(m->mHp, hp) << "paused, both idle";
    EXPECT_TRUE(listed(patch));

    GameScene::setStatus(GameScene::GS_Over);
    run(0.2);
    EXPECT_FALSE(listed(patch)) << "a damage patch ends at game over";
    EXPECT_TRUE(listed(replay)) << "the replaying patch only idles";
    EXPECT_DOUBLE_EQ(m->mHp, hp);
}

TEST_F(RoadSkillTest, GhostFrightensEachUnitOnceAndLateComersToo)
{
    const double w = Global::gridWidth;
    auto caster = Caster::create();
    // Set by hand, so that its fall at the ghost's end can be seen.
    caster->sustainSing = true;
    auto early = monsterAt(0);
    // The ghost stands at (120, 40), so this monster is 160 px away and the early one 80.
    auto far = monsterAt(3 * w);
    auto ghost = RoadSkill::createSummonGhost("TestGhost", centre(2), "Fear", caster);
    ASSERT_NE(ghost, nullptr);
    run(0.3);
    EXPECT_TRUE(MonsterBuff::isExistBuff(*early, "Fear"));
    EXPECT_FALSE(MonsterBuff::isExistBuff(*far, "Fear")) << "out of reach";
    run(0.7);
    EXPECT_FALSE(MonsterBuff::isExistBuff(*early, "Fear")) << "the fright lasts SpecialTime";
    // Put down 80 px on the other side of the ghost after it has been out for a second, to show
    // that it goes on looking for new units.
    auto late = monsterAt(2 * w);
    run(0.3);
    EXPECT_TRUE(MonsterBuff::isExistBuff(*late, "Fear"));
    EXPECT_FALSE(MonsterBuff::isExistBuff(*early, "Fear")) << "struck once per ghost";
    EXPECT_TRUE(caster->sustainSing);
    run(2.0);
    EXPECT_FALSE(listed(ghost));
    EXPECT_FALSE(caster->sustainSing) << "the caster is told its skill is over";
}

TEST_F(RoadSkillTest, GravityBallPullsAlongThePathOrByTheDisplayAndReleasesAtTheEnd)
{
    const double w = Global::gridWidth;
    auto caster = Caster::create("TestGravityBurst");
    // Pulses without damage keep both monsters alive through the ball's whole time; at 50 a pulse
    // they would be dead after two.
    caster->damage = 0;
    auto onRow = monsterAt(w, true);          // (120, 40) walking right towards (200, 40)
    auto offPath = monsterAt(4 * w, true);    // (280, 120) walking up, beside the ball's column
    auto ball = RoadSkill::createGravityBall("TestGravity", centre(3), caster);
    ASSERT_NE(ball, nullptr);
    run(0.125);
    ASSERT_FALSE(onRow->canMove(0)) << "held at the first tick";
    const double heldAt = onRow->getPosition().x;
    const auto offStart = offPath->getPosition();
    // Covers the ticks at 0.2, 0.3, 0.4 and 0.5 s: four pulls of 5 px make the 20 expected below.
    run(0.4);
    EXPECT_NEAR(onRow->getPosition().x, heldAt + 20, 1e-3) << "pulled 5 px along its path a tick";
    EXPECT_EQ(offPath->getPosition(), offStart) << "off the path only its display is moved";
    EXPECT_FALSE(onRow->canMove(0));
    EXPECT_FALSE(offPath->canMove(0));
    // The slowing buff belongs to the ball's end, so it must be missing while the ball still holds
    // the unit.
    EXPECT_FALSE(MonsterBuff::isExistBuff(*onRow, "SlowByPercent"));

    run(0.5);  // the ball's second is up
    EXPECT_FALSE(listed(ball));
    for (const auto& m : {onRow, offPath}) {
        EXPECT_TRUE(m->canMove(0)) << "walks on";
        EXPECT_TRUE(MonsterBuff::isExistBuff(*m, "SlowByPercent")) << "buffed as it goes";
    }
}

TEST_F(RoadSkillTest, GravityBallTakenAwayEarlyLetsItsHeldUnitsWalkOn)
{
    const double w = Global::gridWidth;
    for (const bool byTower : {false, true}) {
        SCOPED_TRACE(byTower ? "its node removed, as the tower clears its after-skill" : "cleared");
        auto caster = Caster::create("TestGravityBurst");
        caster->damage = 0;
        auto held = monsterAt(w, true);
        auto ball = RoadSkill::createGravityBall("TestGravity", centre(3), caster);
        run(0.125);
        ASSERT_FALSE(held->canMove(0));
        // The ball can go in two ways, by its own clear or with its node. Both have to release the
        // units, or they would stand still for good.
        if (byTower)
            ball->getNode()->removeFromParent();
        else
            ball->clear();
        EXPECT_TRUE(held->canMove(0));
        EXPECT_FALSE(listed(ball));
        EXPECT_FALSE(MonsterBuff::isExistBuff(*held, "SlowByPercent")) << "no buffs without its end";
        // Takes the monster off the path, so the second pass holds a single one again.
        MonsterManager::reset();
    }
}

TEST_F(RoadSkillTest, GravityPulseKillIsNotPulledAndSplashesAround)
{
    const double w = Global::gridWidth;
    auto caster = Caster::create("TestGravityBurst");
    auto weak = monsterAt(w + 40);   // (160, 40)
    // Low enough for the first pulse of 50 to kill it, which sets off the splash.
    weak->mHp = 10;
    auto near = monsterAt(w + 10);   // (130, 40): 30 px from the kill
    auto beyond = monsterAt(4 * w);  // (280, 120): beyond the splash
    auto ball = RoadSkill::createGravityBall("TestGravity", centre(3), caster);
    const auto killedAt = weak->getPosition();
    // Exactly one tick. A second pulse would kill the distant monster too and hide the difference.
    run(0.125);
    EXPECT_TRUE(weak->mHp <= 0);
    EXPECT_EQ(weak->getPosition(), killedAt) << "a pulse's kill is not pulled";
    // The pulse alone would leave it at 50, so its death proves the splash reached it.
    EXPECT_TRUE(near->mHp <= 0) << "pulse 50 and splash 100";
    // About 144 px from the kill, it stays outside the splash but inside the ball's reach.
    EXPECT_DOUBLE_EQ(beyond->mHp, 50) << "the pulse alone";
    (void)ball;
}

TEST_F(RoadSkillTest, ThunderStrikesOneMonsterAPulseInBattleAndEveryEnemyInTheArena)
{
    const double w = Global::gridWidth;
    for (const bool arena : {false, true}) {
        SCOPED_TRACE(arena ? "arena" : "battle");
        auto caster = Caster::create("TestGround");
        // Placed at (200, 120), with the three monsters on the row below at x = 120, 200 and 280.
        caster->position = {static_cast<float>(2.5 * w), static_cast<float>(1.5 * w)};
        caster->attackFlag = arena ? AttackFlagArena : AttackFlagMonster;
        std::vector<MonsterPtr> ms{monsterAt(w), monsterAt(2 * w), monsterAt(3 * w)};
        auto cloud = RoadSkill::summonThunder("TestThunder", caster);
        ASSERT_NE(cloud, nullptr);
        // The cloud hangs half a cell above its caster, here at (200, 160).
        EXPECT_EQ(cloud->getNode()->getPosition(),
                  (engine::Vec2{caster->position.x, static_cast<float>(caster->position.y + Global::gridHeight / 2)}));
        run(0.15);  // pulses at 0.1 s and 0.6 s
        const auto& body = ms[0]->mDisplay->getArmature();
        EXPECT_NE(body->isVisible(), !arena) << "the bolt's stroke hides the struck body in battle only";
        run(0.95);
        EXPECT_TRUE(body->isVisible()) << "and shows it again at the stroke's \"onEffect\"";
        // Two pulses of 10 each. In battle both fall on the first monster and the others stay at
        // 100; in the arena all three take both.
        EXPECT_DOUBLE_EQ(ms[0]->mHp, 80);
        EXPECT_DOUBLE_EQ(ms[1]->mHp, arena ? 80 : 100);
        EXPECT_DOUBLE_EQ(ms[2]->mHp, arena ? 80 : 100);
        EXPECT_FALSE(listed(cloud));
        // The first pass leaves wounded monsters, which would otherwise be targets for the second.
        MonsterManager::reset();
    }
}

TEST_F(RoadSkillTest, BlastStrikesAtItsFrameEventAndGoesWithItsMovement)
{
    const double w = Global::gridWidth;
    auto caster = Caster::create();
    caster->sustainSing = true;
    auto inReach = monsterAt(0);
    // Stands 160 px from the blast, twice a cell's width, and must not be touched.
    auto outside = monsterAt(2 * w);
    auto blast = RoadSkill::damageByOnEffect("TestBlast", centre(1), caster, 3);
    ASSERT_NE(blast, nullptr);
    run(0.2);
    EXPECT_DOUBLE_EQ(inReach->mHp, 100) << "not before \"onEffect\"";
    run(0.1);
    EXPECT_DOUBLE_EQ(inReach->mHp, 50);
    EXPECT_DOUBLE_EQ(outside->mHp, 100);
    EXPECT_TRUE(listed(blast));
    // At 0.6 s the movement is over. The blast leaves the list and its parent node, and the caster
    // is told that its skill has ended.
    run(0.3);
    EXPECT_FALSE(listed(blast));
    EXPECT_FALSE(caster->sustainSing);
    EXPECT_EQ(blast->getNode()->getParent(), nullptr);
}

// A plain one-cell obstacle on the map's cell `id` (column + 10 x row).
BlockPtr obstacleOn(int id)
{
    auto cell = GridTable.find(id);
    // EXPECT and a plain return, because the fatal ASSERT cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(cell && !cell->getBlock()) << id;
    if (!cell)
        return nullptr;
    // The position handed over is the cell's lower left corner, not its centre: cell 23, column 3
    // and row 2, gives (160, 80).
    return BlockMng::createOneBlock(static_cast<float>(cell->gridX - 1) * Global::gridWidth,
                                    static_cast<float>(cell->gridY - 1) * Global::gridHeight, "Level1_1x1ob1", cell, 0);
}

TEST_F(RoadSkillTest, PatchesBlastsAndBurstingWallsStrikeTheObstaclesInReach)
{
    const double h = Global::gridHeight;
    // Half a cell above cell 11: cell 21 is half a cell away, cell 31 one and a half.
    const auto c = centre(1);
    // The point is (40, 80), with the near obstacle's centre 40 px above it and the far one's 120
    // px.
    const engine::Vec2 point{c.x, static_cast<float>(c.y + h / 2)};
    auto near = obstacleOn(21);
    auto far = obstacleOn(31);
    ASSERT_TRUE(near && far);
    const double full = near->getHp();
    auto caster = Caster::create("TestGround");
    auto patch = RoadSkill::damageRoad(*caster->active, point, caster);
    run(0.325);
    EXPECT_DOUBLE_EQ(near->getHp(), full - 3) << "the monsters' pulse, 1 at each of three ticks";
    EXPECT_DOUBLE_EQ(far->getHp(), full);
    // Ended here so that the loss measured next is the blast's alone: 3 from the patch and 50 from
    // the blast make 53.
    patch->clear();

    // The blast's 50 at its frame event.
    auto blast = RoadSkill::damageByOnEffect("TestBlast", point, caster, 3);
    // Stops just past the frame event, which comes between 0.2 and 0.3 s.
    run(0.3);
    EXPECT_DOUBLE_EQ(near->getHp(), full - 53);
    EXPECT_DOUBLE_EQ(far->getHp(), full);
    blast->clear();

    // A bursting wall strikes within its splash range (one cell) of its centre, with the damage given.
    auto wallCell = GridTable.find(13);
    // Cell 23 lies 80 px above the wall's centre, right at the splash range of one cell; cell 33
    // lies 160 px above and out of it.
    auto beside = obstacleOn(23);
    auto wide = obstacleOn(33);
    ASSERT_TRUE(beside && wide);
    caster->active = TowerSkill::createSkill("TestIceBurst");
    const auto at = centre(3);
    wallCell->increaseIceNumber();
    ASSERT_NE(RoadSkill::createIceWall("TestIceWall", 30, at.x, at.y, caster, wallCell), nullptr);
    // Just short of the wall's 3 s. The burst comes when its time is up, so the obstacle must
    // still be whole here, and damaged after the next 0.2 s.
    run(2.9);
    EXPECT_DOUBLE_EQ(beside->getHp(), full);
    run(0.2);
    EXPECT_DOUBLE_EQ(beside->getHp(), full - 30);
    EXPECT_DOUBLE_EQ(wide->getHp(), full);
}

TEST_F(RoadSkillTest, AConePatchStrikesObstaclesInTheConeSeenFromTheCaster)
{
    // The caster stands on cell 31; the cone of 60 degrees points right (90) with a reach of 2 cells.
    auto caster = Caster::create();
    caster->normal = TowerSkill::createSkill("TestGroundCone");
    // At (40, 200), well away from the patch's point at (40, 40), so that measuring from one or
    // the other gives different answers.
    caster->position = GridTable.find(31)->getPosition();
    auto right = obstacleOn(32);   // 90 degrees from the caster, but 27 from the patch's point
    auto above = obstacleOn(41);   // straight up from the caster
    auto beyond = obstacleOn(35);  // right, four cells off
    ASSERT_TRUE(right && above && beyond);
    const double full = above->getHp();
    // Seen from the patch's point, cell 32 would lie at about 27 degrees, outside the cone of 60
    // to 120. Its damage below therefore shows that the caster is where the angle is measured
    // from.
    ASSERT_NE(RoadSkill::damageRoad(*caster->normal, centre(1), caster, 90.0), nullptr);
    run(0.15);
    EXPECT_LE(right->getHp(), full - 100);
    EXPECT_DOUBLE_EQ(above->getHp(), full);
    EXPECT_DOUBLE_EQ(beyond->getHp(), full);
}

TEST_F(RoadSkillTest, MissingRowsAndGoneCastersEndQuietly)
{
    auto caster = Caster::create("TestGroundNoRow");
    // A row that does not exist gives a null effect and a log line, and nothing enters the list.
    EXPECT_EQ(RoadSkill::createIceWall("NoSuchWall", 1, 0, 0, caster, GridTable.find(13)), nullptr);
    EXPECT_TRUE(loggedLine("skillID:NoSuchWall"));
    EXPECT_EQ(RoadSkill::damageRoad(*caster->active, centre(1), caster), nullptr);
    EXPECT_TRUE(loggedLine("skillID:TestNoSuchRow")) << "the patch names its skill's after-skill";
    EXPECT_EQ(RoadSkill::skillList.size(), 0u);

    // A caster sold while its patch runs: the patch ends instead of striking for nobody.
    auto seller = Caster::create("TestGround");
    auto m = monsterAt(0);
    auto patch = RoadSkill::damageRoad(*seller->active, centre(1), seller);
    // One pulse while the caster is still there, which accounts for the single point lost in the
    // end.
    run(0.125);
    // Gives up the test's reference. The patch must not keep its caster alive, or it would go on
    // striking.
    seller.reset();
    // The next tick finds no caster, and the patch ends without a second pulse.
    run(0.2);
    EXPECT_FALSE(listed(patch));
    EXPECT_DOUBLE_EQ(m->mHp, 99);
}

}  // namespace
