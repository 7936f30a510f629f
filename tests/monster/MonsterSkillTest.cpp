// Rules of monster skills: triggers and cool-downs, target choice and tower locks, idle phases and
// their breaks, the skill kinds and the placements of summons.
#include "tests/monster/MonsterTestSupport.hpp"

#include "Monster/MonsterSkillRun.hpp"
#include "engine/Random.hpp"

#include <cmath>

using monstertest::MonsterTest;
using monstertest::SkillTowers;

namespace {

// One step at sixty frames a second: 70 steps last about 1.17 s and 120 last 2 s, both longer than
// the 1 s idle phase of TS_TowerSlow.
constexpr float kFrame = 1.f / 60.f;

}  // namespace

TEST_F(MonsterTest, AScheduleSkillWithNoCoolDownStartsInTheFirstUpdate)
{
    auto m = spawn("MT0001");
    ASSERT_EQ(m->mSkills.size(), 1u);
    const double defence = m->mPDefenceLv;
    // Set before the cast so that the result has a known base: the row's Delta of 1 doubles 10 to
    // 20.
    m->mPDefenceLv = 10;
    m->update(kFrame);
    ASSERT_TRUE(MonsterBuff::isExistBuff(*m, "ShieldMove"));
    EXPECT_DOUBLE_EQ(m->mPDefenceLv, 20);
    EXPECT_EQ(m->mScheduleRecover["ShieldMove"].count("Buff_Monster" + std::to_string(m->UUID)), 1u)
        << "the tag names the caster";
    EXPECT_NEAR(m->mSkills[0].mCoolDown, 5, 1e-9) << "the cool-down restarts when the skill starts";
    EXPECT_TRUE(m->mSkillFuncList.empty()) << "a cast without animation completes at once";
    (void)defence;
}

TEST_F(MonsterTest, ASkillWithoutARowIsLoggedAndTheMonsterFightsWithoutIt)
{
    // MT0005 names the skill TS_NoRow, for which skillRows() adds nothing, so the lookup fails
    // while the monster itself is still created.
    auto m = spawn("MT0005");
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->mSkills.empty());
    m->update(kFrame);
    EXPECT_FALSE(m->mDeleted);
}

TEST_F(MonsterTest, TwoCastersOneTowerTheSecondWaitsForTheFirstToLand)
{
    SkillTowers towers;
    auto tower = towers.add(23);
    // Both casters start on point 2, cell 12, one column and one row from the tower on 23 and so
    // inside the skill's Range of 2. It is the sole tower, so the order of the two updates decides
    // who gets it.
    auto first = spawn("MT0002", 2);
    auto second = spawn("MT0002", 2);
    first->update(kFrame);
    second->update(kFrame);
    EXPECT_TRUE(first->mSkillSchedule) << "the first is in its idle phase";
    EXPECT_FALSE(second->mSkillSchedule) << "the tower is locked: nothing for the second";
    EXPECT_TRUE(towers.locked.count(tower.get()));
    EXPECT_TRUE(towers.marked.count(tower.get())) << "the target shows the surprise mark";
    // Seventy frames outlast the idle phase. The second caster is updated just while the first is
    // still busy; otherwise it could take the tower in the same pass that frees it, and the checks
    // below would find it locked again.
    for (int i = 0; i < 70 && first->mSkillSchedule; ++i) {
        first->update(kFrame);
        if (first->mSkillSchedule)
            second->update(kFrame);
    }
    EXPECT_EQ(std::count(tower->calls.begin(), tower->calls.end(), "propChange:speed"), 1);
    EXPECT_FALSE(towers.locked.count(tower.get())) << "landing unlocks the tower";
    EXPECT_FALSE(towers.marked.count(tower.get()));
    second->update(kFrame);
    EXPECT_TRUE(second->mSkillSchedule) << "now the second finds it";
}

TEST_F(MonsterTest, ABounceInTheIdlePhaseBreaksTheSkillOff)
{
    SkillTowers towers;
    auto tower = towers.add(23);
    auto m = spawn("MT0002", 2);
    bool completed = false;
    // A long cool-down keeps the schedule from casting again in the time that follows, so the
    // direct call below, with its own completion callback, is the cast under test.
    m->mSkills[0].mCoolDown = 100;
    ASSERT_TRUE(MonsterSkill(m, m->mSkills[0].mSkillCsv, [&] { completed = true; }));
    ASSERT_TRUE(m->mSkillSchedule);
    EXPECT_FALSE(m->canMove(0)) << "the caster stands during its idle phase";
    // The bounce has to give back what the cast took: the schedule flag, the pending completion,
    // the tower's lock and its mark. A lock left behind would keep other casters off this tower.
    m->bounce(50, 1);
    EXPECT_FALSE(m->mSkillSchedule);
    EXPECT_TRUE(m->mSkillFuncList.empty()) << "the completion is dropped";
    EXPECT_FALSE(towers.locked.count(tower.get()));
    EXPECT_FALSE(towers.marked.count(tower.get()));
    tick(0.5f);  // the throw up and down
    // These 2 s run past the moment the idle phase would have ended, so a completion or debuff
    // that survived the bounce would show here.
    for (int i = 0; i < 120; ++i)
        m->update(kFrame);
    EXPECT_FALSE(completed);
    EXPECT_EQ(std::count(tower->calls.begin(), tower->calls.end(), "propChange:speed"), 0);
    EXPECT_TRUE(m->canMove(0)) << "after landing it walks on";
}

TEST_F(MonsterTest, ASplitterMakesTwoSmallerPiecesWithoutSkillsAndPaysNothing)
{
    waves->end = false;
    auto m = spawn("MT0003", 2);
    // TS_Split fires on BelowHp with TriggerData 1, a share of full health: 50 of 100 is 0.5 and
    // so below it.
    m->mHp = 50;
    const long long score = GameScene::getCurrScore();
    m->update(kFrame);
    EXPECT_TRUE(m->mDeleted);
    std::vector<MonsterPtr> pieces;
    for (const auto& [id, other] : MonsterManager::mAllMonsters)
        pieces.push_back(other);
    ASSERT_EQ(pieces.size(), 2u);
    for (const auto& p : pieces) {
        EXPECT_EQ(p->mName, "MT0003");
        EXPECT_DOUBLE_EQ(p->mHpRate, 0.6);
        EXPECT_DOUBLE_EQ(p->mMaxHp, 60);
        EXPECT_TRUE(p->mSkills.empty());
        EXPECT_FLOAT_EQ(p->mDisplay->getScale(), 0.75f * static_cast<float>(p->mMonsterCsv->Scale));
        EXPECT_EQ(p->mCurPoint, m->mCurPoint);
    }
    // The row's Range of 0.5 puts one piece half a cell to each side, so they stand one grid width
    // apart.
    EXPECT_NEAR(std::abs(pieces[0]->getPosition().x - pieces[1]->getPosition().x), Global::gridWidth, 1e-3);
    EXPECT_EQ(GameScene::getCurrScore(), score) << "the caster pays no score";
}

TEST_F(MonsterTest, ASummonWithoutItsArrivalEventStillDelivers)
{
    auto m = spawn("MT0004", 5);
    m->update(kFrame);
    EXPECT_EQ(MonsterManager::mSpawnNumber, 0) << "no art sends onSpawn: the summons arrive at once";
    EXPECT_EQ(MonsterManager::mAllMonsters.size(), 3u);

    // With art whose movement ends without "onSpawn" they come when it ends.
    engine::ArmatureDataManager::getInstance().addArmatureData(
        engine::parseArmatureFile(R"({"name": "test_summon", "movements": [{"name": "play", "duration": 12}]})"),
        "Eff/Test/test_summon.ExportJson");
    auto again = spawn("MT0004", 5);
    again->update(kFrame);
    EXPECT_EQ(MonsterManager::mSpawnNumber, 2) << "two summons on their way";
    waves->end = true;
    EXPECT_FALSE(MonsterManager::allDead());
    tick(0.5f);
    EXPECT_EQ(MonsterManager::mSpawnNumber, 0);
    // Three from the first cast, plus the second caster and its two.
    EXPECT_EQ(MonsterManager::mAllMonsters.size(), 6u);
}

TEST_F(MonsterTest, ATowerSoldDuringThePullDoesNotDisappearTwice)
{
    SkillTowers towers;
    auto kept = towers.add(23);
    auto m = spawn("MT0006", 2);
    m->update(kFrame);
    EXPECT_EQ(kept->disappearCount, 1) << "without a tower node the pull ends at once";

    auto sold = towers.add(24);
    auto node = engine::Node::create();
    under->addChild(node);
    // Returning a real node gives the pull something to move, so it takes time and the tower can
    // be sold meanwhile.
    struct SpriteTower : testsupport::RecordingTower {
        engine::NodePtr sprite;
        engine::NodePtr getTowerSprite() const override { return sprite; }
    };
    auto slow = std::make_shared<SpriteTower>();
    slow->sprite = node;
    slow->position = GridTable.find(22)->getPosition();
    towers.towers = {slow};
    towers.byCell = {{22, slow}};
    auto caster = spawn("MT0006", 2);
    caster->update(kFrame);
    tick(1.f);
    // The tower enters the deleted set but stays in the vector, so the object remains alive for
    // the running pull while isDeleted() answers true for it.
    towers.deleted.insert(slow.get());
    tick(2.5f);
    EXPECT_EQ(slow->disappearCount, 0);
    (void)sold;
}

TEST_F(MonsterTest, PlacementsOfSummons)
{
    // 30 points: row 1 left to right, row 2 back, row 3 again, then six cells of row 4.
    ASSERT_TRUE(createMap({{{11, 18, 28, 21, 31, 38, 48, 43}}}).ok());
    // Three rows of 8 cells and 6 cells of the fourth give 3 * 8 + 6 = 30, with cell 44 at point
    // 29 and cell 43 at point 30.
    ASSERT_EQ(GameMap::mPathArray[1].size(), 30u);
    MonsterSkillRun::Run run;
    run.path = 1;
    run.P = {100, 100};
    run.direction = "R";
    run.curPoint = 2;
    auto points = [](const std::vector<MonsterSkillRun::Placement>& list) {
        std::vector<int> out;
        for (const auto& p : list)
            out.push_back(p.point);
        return out;
    };
    // Five points centred on 2 would be 0 to 4; there is no point 0, so the window moves up to 1
    // to 5.
    EXPECT_EQ(points(MonsterSkillRun::placements(run, "round", 0, 5)), (std::vector<int>{1, 2, 3, 4, 5}));
    run.curPoint = 30;
    // Centred on 30 the window would be 28 to 32; it moves down to end at 29, as the last point is
    // not used.
    EXPECT_EQ(points(MonsterSkillRun::placements(run, "round", 0, 5)), (std::vector<int>{25, 26, 27, 28, 29}));
    run.curPoint = 4;
    // The list begins two points behind the current one, at 2, and ends at point 1. That gives two
    // places although five were asked for.
    EXPECT_EQ(points(MonsterSkillRun::placements(run, "back", 0, 5)), (std::vector<int>{2, 1}));
    run.curPoint = 27;
    // Here the list starts at the current point itself and stops before the last one: three places
    // out of five.
    EXPECT_EQ(points(MonsterSkillRun::placements(run, "front", 0, 5)), (std::vector<int>{27, 28, 29}));
    const auto cur = MonsterSkillRun::placements(run, "curpos", 0.5, 2);
    ASSERT_EQ(cur.size(), 2u);
    EXPECT_FLOAT_EQ(cur[0].position.x, 99.5f) << "half a point behind a caster walking right";
    EXPECT_EQ(cur[0].point, 27);
    EXPECT_EQ(cur[0].direction, "R");

    SkillTowers towers;
    towers.add(53);
    towers.add(54);
    // Both towers border cell 44, point 29, as well as 43, the last point; 45 touches just one of
    // them. The three summons share the chosen cell.
    const auto guided = MonsterSkillRun::placements(run, "guid", 0, 3);
    ASSERT_EQ(guided.size(), 3u);
    for (const auto& p : guided)
        EXPECT_EQ(GameMap::getPathGrid(1, p.point)->getID(), 44) << "the cell with most towers around";
}

TEST_F(MonsterTest, TheSameSeedGivesTheSameBattle)
{
    auto play = [&] {
        // Seeding comes first, so that a random draw in the reset, the spawning or the walk
        // follows the same sequence in both runs.
        engine::Random::seed(77);
        MonsterManager::reset();
        std::vector<std::string> log;
        auto a = spawn("MT0003", 2);
        auto b = spawn("MT0001", 1);
        a->mHp = 30;
        for (int i = 0; i < 120; ++i)
            MonsterManager::DropBlockDel(kFrame);
        for (const auto& [id, m] : MonsterManager::mAllMonsters)
            log.push_back(m->mName + "@" + std::to_string(m->getPosition().x) + "," +
                          std::to_string(m->getPosition().y) + ":" + std::to_string(m->mSkills.empty()));
        return log;
    };
    const auto first = play();
    // The splitter at 30 HP is replaced by its two pieces, and MT0001 makes three.
    EXPECT_EQ(first.size(), 3u);
    EXPECT_EQ(play(), first);
}

TEST_F(MonsterTest, EatingAnObstacleBesideItsRowHealsAndBitesOffTheKindsShare)
{
    // The caster stands on cell 24 walking up: its sides are 23 and 25; 34 lies ahead.
    const auto row = Global::MonsterSkillCsv.share("TS_Eat");
    ASSERT_NE(row, nullptr);
    struct Case {
        const char* block;
        int cell;
        bool starts;
        double hpAfter;
        double healed;
    };
    // TB_Bite has BossAttackTimes 2 and loses 100 / 2 = 50; TB_Gulp has 0 and goes whole. TB_Hive
    // is refused for its IsInteractionOrNot of 1, and cell 34 because it lies ahead rather than
    // beside.
    for (const Case c : {Case{"TB_Bite", 25, true, 50, 20}, Case{"TB_Bite", 23, true, 50, 20},
                         Case{"TB_Gulp", 25, true, 0, 10}, Case{"TB_Hive", 25, false, 100, 0},
                         Case{"TB_Bite", 34, false, 100, 0}}) {
        BlockMng::reset();
        const auto cell = GridTable.find(c.cell);
        auto block = BlockMng::createOneBlock(cell->positionX, cell->positionY, c.block, cell, 0);
        ASSERT_NE(block, nullptr);
        ASSERT_DOUBLE_EQ(block->getHp(), 100);
        auto m = spawn("M00101", 5);
        m->stopMoving();
        m->mHp = 10;
        EXPECT_EQ(MonsterSkill(m, row), c.starts) << c.block << " on " << c.cell;
        if (c.starts) {
            EXPECT_FALSE(block->getCanBeAttacked()) << "held while it is swallowed";
        }
        tick(0.4f);
        EXPECT_DOUBLE_EQ(block->getHp(), c.hpAfter) << c.block << " on " << c.cell;
        EXPECT_DOUBLE_EQ(m->mHp, 10 + c.healed) << c.block << " on " << c.cell;
        EXPECT_EQ(BlockMng::getBlockByGID(c.cell) != nullptr, c.hpAfter > 0) << c.block << " on " << c.cell;
        EXPECT_EQ(block->isGiveMoney(), !c.starts) << "a swallowed obstacle pays no gold";
        if (c.starts && c.hpAfter > 0) {
            EXPECT_TRUE(block->getCanBeAttacked()) << "towers may strike what is left";
        }
        m->remove(false);
    }
}

TEST_F(MonsterTest, AStruckObstacleGivesItsKillerPowerOnlyForSlotsOneAndTwo)
{
    // Normal hits (slot 1) also take the fever's 0.2 share.
    struct Case {
        int slot;
        double damage;
        bool down;
        double hpLeft;
        double power;
    };
    auto tower = testsupport::RecordingTower::create();
    const auto cell = GridTable.find(25);
    // Slot 1 adds the 0.2 share: 50 becomes 60 and leaves 40, 90 becomes 108 and leaves -8, so
    // health is not clamped at 0. Slot 2 deals the plain number. Slot 3 destroys as well but pays
    // no power.
    for (const Case c : {Case{1, 50, false, 40, 0}, Case{2, 50, false, 50, 0}, Case{1, 90, true, -8, Global::powerKill},
                         Case{2, 100, true, 0, Global::powerKill}, Case{3, 100, true, 0, 0}}) {
        BlockMng::reset();
        // One tower serves all the cases, so gains from an earlier one must not count into this
        // sum.
        tower->powerGains.clear();
        auto block = BlockMng::createOneBlock(cell->positionX, cell->positionY, "TB_Bite", cell, 0);
        EXPECT_EQ(BlockMng::attackBlock(block, c.damage, c.slot, "", tower.get()), c.down) << c.slot << " " << c.damage;
        EXPECT_NEAR(block->getHp(), c.hpLeft, 1e-9);
        EXPECT_EQ(BlockMng::getBlockByGID(25) == nullptr, c.down);
        double power = 0;
        for (double g : tower->powerGains)
            power += g;
        EXPECT_DOUBLE_EQ(power, c.power) << c.slot << " " << c.damage;
    }
    BlockMng::reset();
    auto held = BlockMng::createOneBlock(cell->positionX, cell->positionY, "TB_Bite", cell, 0);
    held->setCanBeAttacked(false);
    // True is also the answer for a destroyed obstacle, so a caller cannot take it alone as proof
    // of a kill.
    EXPECT_TRUE(BlockMng::attackBlock(held, 10, 1, "", nullptr)) << "an obstacle that cannot be struck answers done";
    EXPECT_DOUBLE_EQ(held->getHp(), 100);
}
