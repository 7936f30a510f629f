// The bosses' shared base (attachment by id, the side test, breaks and knock-backs), the beehive's
// bites and cool-down, and the bear's hunt on its fixture map.
#include "Monster/BossBear.hpp"
#include "tests/monster/BossTestSupport.hpp"

using battletest::MapDraft;
using bosstest::BossTest;

namespace {

// The tests let a bear walk a road past a hive and follow its states: Look until a hive is beside
// the road, Run up to the cell where it stops, RunTo off the path, EatWait at the meal, RunBack,
// then Look again. Most wait for a state with runUntil and check the monster, the hive and the
// behaviour at that moment.
class BossBearTest : public BossTest {
protected:
    // The cast is to a reference, so a monster with another boss's behaviour throws std::bad_cast.
    // mBoss must not be null, which rules out ordinary monsters.
    static BossBear& bear(const MonsterPtr& m) { return dynamic_cast<BossBear&>(*m->mBoss); }
};

}  // namespace

TEST_F(BossBearTest, TheRegistryAttachesEachBossItsOwnBehaviourById)
{
    loadBossMap("boss_bear_road.json");
    struct Case {
        const char* id;
        bool bear;
    };
    for (const Case c : {Case{"M00113", true}, Case{"M00114", true}, Case{"M00101", false}, Case{"M09100", false}}) {
        auto m = spawnBoss(c.id);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(dynamic_cast<BossBear*>(m->mBoss.get()) != nullptr, c.bear) << c.id;
        // A failed cast to BossBear would also fit some other boss's behaviour, so for the
        // ordinary monsters the pointer itself must be null.
        if (!c.bear) {
            EXPECT_EQ(m->mBoss, nullptr) << c.id;
        }
    }
    auto a = spawnBoss("M00113");
    auto b = spawnBoss("M00113");
    EXPECT_NE(a->mBoss, b->mBoss) << "one behaviour per monster";
}

TEST_F(BossBearTest, TheSideTestWantsTheRoadAlongTheObstacleForTwoCells)
{
    struct Case {
        const char* name;
        std::vector<std::vector<int>> paths;
        int hiveCorner;
        int found;  // the path cell beside it, 0 for none
    };
    // Cell ids read as ten times the row plus the column: {104, 24, 21} runs down column 4 from
    // row 10 to row 2, then left to column 1. It passes the hive at cells 64 and 54, and the first
    // one reached, 64, is the answer. In the last case the road turns left at 64, so only that
    // cell touches the hive and nothing is found.
    const Case cases[] = {
        {"right of a downward stretch", {{104, 24, 21}}, 55, 64},
        {"left of an upward stretch", {{25, 105, 108}}, 53, 55},
        {"above a horizontal stretch", {{41, 48, 108}}, 53, 0},
        {"below a horizontal stretch", {{71, 78, 108}}, 53, 0},
        {"touched at a single cell", {{104, 64, 61}}, 55, 0},
    };
    for (const auto& c : cases) {
        MapDraft draft{c.paths};
        draft.records[c.hiveCorner] = {{"Block", BossBear::kHive}};
        layOut(draft);
        // An ordinary monster will do, because the side test is static and takes the monster as an
        // argument.
        auto m = spawnBoss("M00101");
        int found = 0;
        // The distance from the first point counts steps, so one is added to get the number of
        // cells.
        const int cells = GameMap::getPathTermDistance(1, 1) + 1;
        for (int point = 1; point <= cells && !found; ++point) {
            // Only the path index moves, the monster itself does not walk. The loop ends at the
            // first hit, so found holds the earliest cell on the way.
            m->mCurPoint = point;
            if (const auto hit = BossBehaviour::sideTest(*m, BossBear::kHive)) {
                found = hit->cell;
                EXPECT_EQ(hit->block, blockAt(c.hiveCorner)) << c.name;
            }
        }
        EXPECT_EQ(found, c.found) << c.name;
        MonsterManager::reset();
        MonsterManager::start();
    }
}

TEST_F(BossBearTest, AHiveThatIsNoTargetIsIgnored)
{
    loadBossMap("boss_bear_road.json");
    auto m = spawnBoss("M00101");
    // From this point the hive's cell is the next one on the road.
    m->mCurPoint = 4;
    const auto hive = blockAt(55);
    ASSERT_NE(hive, nullptr);
    // This shows that place and id fit, so each refusal below comes from the one thing changed
    // before it.
    ASSERT_TRUE(BossBehaviour::sideTest(*m, BossBear::kHive));
    EXPECT_FALSE(BossBehaviour::sideTest(*m, "Level3_Bog")) << "another obstacle's id";
    hive->setBossAttackFlag(true);
    EXPECT_FALSE(BossBehaviour::sideTest(*m, BossBear::kHive)) << "marked by another boss";
    // The mark is taken off first, otherwise it could be the reason for the last refusal instead
    // of the fall.
    hive->setBossAttackFlag(false);
    hive->die();
    EXPECT_FALSE(BossBehaviour::sideTest(*m, BossBear::kHive)) << "fallen and cooling";
}

TEST_F(BossBearTest, TheHiveGivesThreeBitesThenCoolsAndRegenerates)
{
    loadBossMap("boss_bear_road.json");
    const auto hive = blockAt(55);
    ASSERT_NE(hive, nullptr);
    const double full = hive->getHp();
    ASSERT_GT(full, 0);
    // The mark alone takes the hive off the target list, while its hit points are still full.
    hive->setBossAttackFlag(true);
    EXPECT_FALSE(hive->getCanBeAttacked()) << "a boss is at it";
    struct Bite {
        double heal;
        bool finished;
        double hpAfter;
    };
    // Each bite costs a third of the full hit points and heals 5. A hive of 300 would go to 200,
    // 100 and 0, and only the third bite reports the end of the meal.
    for (const Bite expected : {Bite{5, false, full * 2 / 3}, Bite{5, false, full / 3}, Bite{5, true, 0}}) {
        const auto answer = hive->interactionAttack();
        EXPECT_DOUBLE_EQ(answer.heal, expected.heal);
        EXPECT_EQ(answer.finished, expected.finished);
        // Thirds are not exact in floating point, so the hit points are compared with a small
        // tolerance.
        EXPECT_NEAR(hive->getHp(), expected.hpAfter, 1e-6);
    }
    EXPECT_TRUE(hive->spent);
    EXPECT_FALSE(hive->bossAttackFlag) << "the fall clears the mark";
    // A bite at a hive that is already down heals nothing but still answers finished, so a boss
    // that waits for that answer is not kept at an empty hive.
    const auto late = hive->interactionAttack();
    EXPECT_EQ(late.heal, 0);
    EXPECT_TRUE(late.finished) << "a cooling hive gives nothing";
    // Halfway through the cool-down the hit points must lie strictly between none and full, which
    // tells gradual regrowth from a jump at the end.
    tick(30.f, 0.1f);
    EXPECT_FALSE(hive->getCanBeAttacked());
    EXPECT_GT(hive->getHp(), 0) << "it regenerates while cooling";
    EXPECT_LT(hive->getHp(), full);
    // 30 s and 31 s make 61 s, one second past the cool-down to allow for the steps in which time
    // advances.
    tick(31.f, 0.1f);
    EXPECT_TRUE(hive->getCanBeAttacked()) << "60 s later it is a target again";
    EXPECT_DOUBLE_EQ(hive->getHp(), full);
}

TEST_F(BossBearTest, AnAnimationBeforeIdleEndsInTheIdleOneAndThenReports)
{
    loadBossMap("boss_bear_road.json");
    const auto hive = blockAt(55);
    auto& animation = hive->getAnimation()->getAnimation();
    // This is the idle movement to which both cases below must return.
    EXPECT_EQ(animation.getCurrentMovementID(), "jihuo");
    struct Case {
        const char* movement;
        int framesToDone;  // 0: at once
    };
    // The first movement plays for about 12 frames, or 0.2 s at 60 frames a second. The second
    // does not exist, and the callback must come all the same, or whoever waits for it would hang.
    for (const Case c : {Case{"wanjiajizhong", 12}, Case{"no_such_movement", 0}}) {
        int done = 0;
        hive->playAnimBeforeIdle(c.movement, [&] { ++done; });
        int frames = 0;
        // The limit of 60 frames turns a callback that never comes into a failed check instead of
        // an endless loop.
        while (!done && frames < 60) {
            engine::Director::getInstance().tick(1.f / 60.f);
            ++frames;
        }
        EXPECT_EQ(done, 1) << c.movement;
        EXPECT_NEAR(frames, c.framesToDone, 1) << c.movement;
        EXPECT_EQ(animation.getCurrentMovementID(), "jihuo") << c.movement;
        // Half a second more of the idle movement shows that the callback belongs to the first
        // movement alone.
        tick(0.5f);
        EXPECT_EQ(done, 1) << "reported once: " << c.movement;
    }
}

TEST_F(BossBearTest, TheBearEatsFromTheHiveHealsAndWalksOn)
{
    struct Case {
        const char* name;
        std::vector<std::vector<int>> paths;
        int hiveCorner;
        int stopCell;
        float goalDx;  // from the hive's centre; 25 below it in both
    };
    // With a hive centred at (300, 200), the bear would run to (240, 175) from the road on its
    // left and to (290, 175) from the road on its right. The second road runs down column 5, where
    // cell 65 is the first beside the hive.
    const Case cases[] = {
        {"hive right of the road", {{104, 24, 21}}, 55, 64, -60},
        {"hive left of the road", {{105, 25, 28}}, 53, 65, -10},
    };
    for (const auto& c : cases) {
        MapDraft draft{c.paths};
        draft.records[c.hiveCorner] = {{"Block", BossBear::kHive}};
        layOut(draft);
        MonsterManager::start();
        auto m = spawnBoss("M00113");
        const auto hive = blockAt(c.hiveCorner);
        ASSERT_NE(hive, nullptr);
        auto& b = bear(m);
        // Starting at 50 leaves room for the meal: three heals of 5 bring it to the 65 checked
        // below.
        m->mHp = 50;
        // The plain walking speed is taken before the hunt raises it, to check later that it comes
        // back unchanged.
        const double walk = m->mCurrentSpeed;

        ASSERT_TRUE(runUntil([&] { return b.getState() == "Run"; }, 10)) << c.name;
        EXPECT_TRUE(m->mIsInteractionBlock) << c.name;
        EXPECT_GT(m->mCurrentSpeed, walk) << c.name;
        EXPECT_EQ(m->mDisplay->getAnimationName(), "faxianL") << c.name;

        ASSERT_TRUE(runUntil([&] { return b.getState() == "RunTo"; }, 10)) << c.name;
        const auto centre = hive->getPosition();
        EXPECT_EQ(b.getGoal(), (engine::Vec2{centre.x + c.goalDx, centre.y - 25})) << c.name;
        EXPECT_EQ(GameMap::getGrid(b.getStopPoint())->getID(), c.stopCell) << c.name;
        // On the first frame of RunTo the bear has not moved yet, so its position still equals the
        // stored stop point, to which RunBack has to return.
        EXPECT_EQ(m->getPosition(), b.getStopPoint()) << "the run starts where it left the path";
        EXPECT_FALSE(hive->getCanBeAttacked()) << "towers leave it alone meanwhile";

        ASSERT_TRUE(runUntil([&] { return b.getState() == "RunBack"; }, 10)) << c.name;
        EXPECT_NEAR(m->mHp, 65, 1e-9) << "three bites of 5 %";
        EXPECT_TRUE(hive->spent) << c.name;

        ASSERT_TRUE(runUntil([&] { return b.getState() == "Look"; }, 10)) << c.name;
        // The road is vertical beside the hive, so the x coordinate alone tells whether the bear
        // is back on its line.
        EXPECT_NEAR(m->getPosition().x, b.getStopPoint().x, 1) << "back on the path's line";
        // Speed, interaction block and stop are all changed by the hunt and must all be undone. A
        // leftover stop would keep the bear standing and a leftover speed would make it too fast
        // for the rest of the road.
        EXPECT_DOUBLE_EQ(m->mCurrentSpeed, walk);
        EXPECT_FALSE(m->mIsInteractionBlock);
        EXPECT_EQ(m->mStopMove, 0);
        // The exact comparison works because runUntil returns as soon as the state is Look, before
        // the cool-down has begun to run off.
        EXPECT_DOUBLE_EQ(b.getCoolDown(), BossBear::kCoolDown);
        const auto at = m->getPosition();
        tick(0.5f);
        EXPECT_GT(at.distance(m->getPosition()), 10) << "walks on";
        MonsterManager::reset();
        MonsterManager::start();
    }
}

TEST_F(BossBearTest, AHiveDownAtArrivalIsGivenUpAndOneDownLaterEndsTheMealWithoutAHeal)
{
    loadBossMap("boss_bear_road.json");
    MonsterManager::start();
    // Both parts use this same hive. The resets in between remove the monsters but leave the map
    // and its blocks.
    const auto hive = blockAt(55);
    {
        auto m = spawnBoss("M00113");
        auto& b = bear(m);
        ASSERT_TRUE(runUntil([&] { return b.getState() == "Run"; }, 10));
        // Only the hit points are taken away here. The bear does not react at once but keeps its
        // state Run until it reaches the target cell, and finds out there.
        hive->setHp(0);
        ASSERT_TRUE(runUntil([&] { return b.getState() != "Run"; }, 10));
        EXPECT_EQ(b.getState(), "Look") << "given up at the target cell";
        EXPECT_EQ(b.getCoolDown(), BossBear::kCoolDown);
        EXPECT_EQ(m->mStopMove, 0);
        EXPECT_FALSE(m->mIsInteractionBlock);
        MonsterManager::reset();
        MonsterManager::start();
    }
    // Filling the hit points makes the hive a target again for the second bear.
    hive->setHp(hive->maxHp);
    {
        auto m = spawnBoss("M00113");
        auto& b = bear(m);
        m->mHp = 50;
        // The bear has begun its meal but not yet been healed, so its hit points must still be 50
        // when the hive falls under it.
        ASSERT_TRUE(runUntil([&] { return b.getState() == "EatWait"; }, 20));
        hive->die();
        ASSERT_TRUE(runUntil([&] { return b.getState() == "RunBack"; }, 5));
        EXPECT_DOUBLE_EQ(m->mHp, 50) << "no heal from a fallen hive";
    }
}

TEST_F(BossBearTest, TheBearDoesNotLookAtItsFirstPointWhileCastingOrCoolingDown)
{
    loadBossMap("boss_bear_road.json");
    struct Case {
        const char* name;
        std::function<void(Monster&, BossBear&)> hold;
        std::function<void(Monster&)> release;
    };
    // Each hold keeps the bear from hunting although a hive is beside its next cell, and the
    // matching release removes just that obstacle. An empty function in mSkillFuncList is enough
    // to count as casting.
    const Case cases[] = {
        {"first point", [](Monster& m, BossBear&) { m.mCurPoint = 1; }, [](Monster& m) { m.mCurPoint = 4; }},
        {"casting", [](Monster& m, BossBear&) { m.mSkillFuncList.push_back([] {}); },
         [](Monster& m) { m.mSkillFuncList.clear(); }},
        {"cooling down after a hunt",
         [](Monster& m, BossBear& b) {
             // An update of zero seconds is enough to begin a hunt. Breaking it off at once starts
             // the cool-down.
             b.scheduleUpdate(m, 0.f);
             // A failed ASSERT inside a lambda leaves the lambda only, and the test goes on with
             // the checks after it.
             ASSERT_EQ(b.getState(), "Run");
             b.doBreak();
             ASSERT_EQ(b.getState(), "Look");
         },
         [](Monster& m) {
             // 31 steps of 0.1 s make 3.1 s, enough to outlast the cool-down.
             for (int i = 0; i < 31; ++i)
                 m.mBoss->scheduleUpdate(m, 0.1f);
         }},
    };
    for (const auto& c : cases) {
        auto m = spawnBoss("M00113");
        m->mCurPoint = 4;  // the hive's cell is next
        auto& b = bear(m);
        c.hold(*m, b);
        // The behaviour is updated by hand and the monster is not ticked, so it stays at point 4.
        // Two updates make sure that a refusal is more than a delay of one frame.
        b.scheduleUpdate(*m, 0.1f);
        b.scheduleUpdate(*m, 0.1f);
        EXPECT_EQ(b.getState(), "Look") << c.name;
        c.release(*m);
        b.scheduleUpdate(*m, 0.1f);
        EXPECT_EQ(b.getState(), "Run") << c.name;
        MonsterManager::reset();
        MonsterManager::start();
    }
}

TEST_F(BossBearTest, BreaksGiveUpBeforeTheStopAndSendTheBearBackAfterIt)
{
    loadBossMap("boss_bear_road.json");
    MonsterManager::start();
    const auto hive = blockAt(55);
    {
        // A stun while it walks to the hive: the hunt ends, the walk goes on.
        auto m = spawnBoss("M00113");
        auto& b = bear(m);
        // Run begins with a short stop while the bear notices the hive. Waiting for mStopMove to
        // be 0 as well puts the stun into the walk that follows.
        ASSERT_TRUE(runUntil([&] { return b.getState() == "Run" && m->mStopMove == 0; }, 10));
        // The third argument is the length in seconds. The break acts inside this call, so the
        // state is checked without a tick in between.
        m->propertyChange("Dizzy", 0, 0.5, "stun", "", 0, "", 3);
        EXPECT_EQ(b.getState(), "Look");
        EXPECT_FALSE(m->mIsInteractionBlock);
        // One second outlasts the stun of 0.5 s, so the stops of both the hunt and the stun must
        // be gone.
        tick(1.f);
        EXPECT_EQ(m->mStopMove, 0) << "no stop left behind";
        MonsterManager::reset();
        MonsterManager::start();
    }
    hive->setHp(hive->maxHp);
    {
        // A stun while it runs to the hive: the hive is let go and the bear goes back after it.
        auto m = spawnBoss("M00113");
        auto& b = bear(m);
        ASSERT_TRUE(runUntil([&] { return b.getState() == "RunTo"; }, 20));
        // A short way into the run the bear is off the path, so it cannot simply walk on and has
        // to go back first.
        tick(0.2f);
        const auto off = m->getPosition();
        m->propertyChange("Dizzy", 0, 1, "stun", "", 0, "", 3);
        EXPECT_TRUE(hive->getCanBeAttacked()) << "unmarked";
        EXPECT_EQ(b.getState(), "RunBack");
        // Half of the stun has passed: the state is already RunBack, but the way back begins only
        // when the stun is over.
        tick(0.5f);
        EXPECT_EQ(m->getPosition(), off) << "the state waits while the stun lasts";
        ASSERT_TRUE(runUntil([&] { return b.getState() == "Look"; }, 10));
        EXPECT_EQ(m->mStopMove, 0);
    }
}

TEST_F(BossBearTest, AKnockBackRunsTheBreakFunctionsAndTheHuntGoesOn)
{
    loadBossMap("boss_bear_road.json");
    MonsterManager::start();
    auto m = spawnBoss("M00113");
    auto& b = bear(m);
    ASSERT_TRUE(runUntil([&] { return b.getState() == "Run" && m->mStopMove == 0; }, 10));
    bool broke = false;
    // This extra function shows whether the knock-back runs the monster's list of break functions.
    m->mBreakFuncList.push_back([&] { broke = true; });
    const auto before = m->getPosition();
    // The break functions run, yet the bear stays in Run. A knock-back therefore does not end the
    // hunt as the stun in the test above does.
    BossBehaviour::knockBack(*m, 20);
    EXPECT_TRUE(broke);
    // The straight distance equals the distance along the path only while the road has no bend
    // there, as is the case on this stretch.
    EXPECT_NEAR(before.distance(m->getPosition()), 20, 1e-3) << "pushed back along the path";
    EXPECT_EQ(b.getState(), "Run") << "the hunt goes on";
    ASSERT_TRUE(runUntil([&] { return b.getState() == "RunTo"; }, 10));
}

TEST_F(BossBearTest, ABearKilledAtItsMealPlaysItsOwnDeathAndLetsTheHiveGo)
{
    loadBossMap("boss_bear_road.json");
    MonsterManager::start();
    auto m = spawnBoss("M00113");
    auto& b = bear(m);
    const auto hive = blockAt(55);
    ASSERT_TRUE(runUntil([&] { return b.getState() == "EatWait"; }, 20));
    ASSERT_FALSE(hive->getCanBeAttacked());
    bool broke = false;
    m->mBreakFuncList.push_back([&] { broke = true; });
    // The damage is far beyond the bear's hit points, so this one hit kills it in the middle of
    // the meal.
    m->beAttackByHurt({}, 1, 1e6);
    EXPECT_TRUE(broke);
    ASSERT_NE(m->mDisplay, nullptr);
    EXPECT_EQ(m->mDisplay->getAnimationName(), "DeathL");
    EXPECT_FALSE(m->mDisplay->isHpBarVisible());
    EXPECT_TRUE(MonsterManager::mAllMonsters.count(m->UUID)) << "still there while the death plays";
    tick(1.f);
    // The manager has dropped the monster by now, while m still keeps the object itself alive.
    EXPECT_FALSE(MonsterManager::mAllMonsters.count(m->UUID));
    EXPECT_TRUE(hive->getCanBeAttacked()) << "a target for the towers again";
    // The hive was let go and not eaten up: a spent one would be cooling down and no target
    // either.
    EXPECT_FALSE(hive->spent);
}
