// The snow despot: its splits into smaller forms carrying the lost hit points.
#include "Monster/BossSnowDespot.hpp"
#include "Block/Block.hpp"
#include "Block/BlockMng.hpp"
#include "tests/monster/BossTestRows.hpp"

namespace {

using desertsnow::DesertSnowTest;

// Walks despot forms along cells 31 to 38 and drives them by frames and hits. A split removes the
// old monster object and registers a new one, so tests find the successor by id through live() and
// not through the pointer they hold.
class SnowDespotTest : public DesertSnowTest {
protected:
    void SetUp() override
    {
        DesertSnowTest::SetUp();
        // A straight road along row 3, far from any pond.
        ASSERT_TRUE(createMap({{{31, 38}}}).ok());
    }

    // A despot form walking the road, with its behaviour.
    MonsterPtr despot(const std::string& id)
    {
        // The cast checks that the row's id was given the despot behaviour. EXPECT is used because
        // gtest's ASSERT macros need a void function, so a failed spawn is reported and the null
        // still reaches the caller.
        auto m = MonsterManager::spawnMonster(id, 1, 1, 0, 1);
        EXPECT_TRUE(m && dynamic_cast<BossSnowDespot*>(m->mBoss.get()));
        return m;
    }

    // Lets every split under way finish.
    void settle() { frames(1.f); }
};

TEST(SnowDespotRule, WhichFormSplitsIntoWhich)
{
    struct Case {
        const char* id;
        double ratio;
        const char* into;
    } cases[] = {
        {"M00413", 1.0, ""},       {"M00413", 0.75, ""},      {"M00413", 0.74, "M00414"},
        {"M00413", 0.5, "M00414"}, {"M00413", 0.49, "M00415"}, {"M00414", 0.74, ""},
        {"M00414", 0.49, "M00415"}, {"M00415", 0.1, ""},       {"M00416", 0.1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BossSnowDespot::splitInto(c.id, c.ratio), c.into) << c.id << " at " << c.ratio;
}

// The first three forms share a maximum of 1000, so the new form stands at 1000 less everything
// lost. For {400, 150}, 600 left is a ratio of 0.6 and gives M00414 at 600; the next hit leaves
// 450, a ratio of 0.45, and gives M00415 at 450.
TEST_F(SnowDespotTest, HurtFormsBecomeSmallerOnesWithTheSameLostHitPoints)
{
    struct Case {
        const char* id;
        std::vector<double> hurts;  // hit points taken, a split settling after each
        const char* becomes;
        double hp;
    } cases[] = {
        {"M00413", {400}, "M00414", 600},
        {"M00413", {400, 150}, "M00415", 450},
        {"M00413", {600}, "M00415", 400},
        {"M00414", {200}, "M00414", 800},
        {"M00415", {900}, "M00415", 100},
    };
    for (const auto& c : cases) {
        // The previous case's survivor would otherwise still be registered and break the count of
        // one below.
        MonsterManager::reset();
        (void)despot(c.id);
        frames(0.2f);
        const auto score = GameScene::getCurrScore();
        for (double hurt : c.hurts) {
            // A copy, because a hit may change the registry while the loop walks it. Taking it
            // anew for every hurt makes the second hit land on the form that the first one
            // produced.
            const auto registered = MonsterManager::mAllMonsters;
            for (const auto& [uuid, each] : registered)
                (void)each->beAttackByHurt({}, 1, hurt);
            settle();
        }
        const auto now = live(c.becomes);
        ASSERT_EQ(MonsterManager::mAllMonsters.size(), 1u) << c.id;
        ASSERT_EQ(now.size(), 1u) << c.id << " should end as " << c.becomes;
        EXPECT_DOUBLE_EQ(now[0]->mHp, c.hp) << c.id;
        EXPECT_EQ(GameScene::getCurrScore(), score) << "a split pays nothing";
    }
}

TEST_F(SnowDespotTest, TheNewFormTakesOverWhereTheOldOneStood)
{
    // Losing 300 of 1000 leaves a ratio of 0.7, which is inside the range that turns into M00414.
    auto m = despot("M00413");
    frames(1.0f);
    (void)m->beAttackByHurt({}, 1, 300);
    frames(1.f / 60.f);
    auto behaviour = std::static_pointer_cast<BossSnowDespot>(m->mBoss);
    ASSERT_TRUE(behaviour->isSplitting());
    // A prefix test: rfind from position 0 returns 0 when the name begins with "Shake", whatever
    // follows it.
    EXPECT_EQ(m->mDisplay->getAnimationName().rfind("Shake", 0), 0u);
    EXPECT_FALSE(m->canMove(0)) << "it stands still while it shakes";
    EXPECT_FALSE(m->mSkillFuncList.empty()) << "and counts as busy";
    const auto at = m->getPosition();
    const auto point = m->mCurPoint;
    const auto direction = m->mMoveDirection;
    // Stepping single frames and stopping on the one that deletes the old form gives the new one
    // no time to walk off. At 50 points a second a frame covers about 0.83 points, which is why x
    // may differ by up to 1 and y, on a level road, not at all.
    for (int i = 0; i < 60 && !m->mDeleted; ++i)
        frames(1.f / 60.f);
    ASSERT_TRUE(m->mDeleted);
    EXPECT_EQ(m->getPosition(), at) << "the old form stood still to the end";
    const auto next = live("M00414");
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0]->mCurPoint, point);
    EXPECT_EQ(next[0]->mMoveDirection, direction);
    EXPECT_NEAR(next[0]->getPosition().x, at.x, 1.f) << "placed where the old one stood (one frame's walk at most)";
    EXPECT_FLOAT_EQ(next[0]->getPosition().y, at.y);
    // The old form has left the boss count and the new one has joined it; a missed step on either
    // side would give 0 or 2.
    EXPECT_EQ(MonsterManager::mBossNumber, 1);
}

// The hit leaves 0.6 of the hit points, enough for a split, yet nothing happens 0.5 s into the
// stun. By 1.5 s the stun has ended and the whole change is done without a further hit, so the
// loss is not forgotten.
TEST_F(SnowDespotTest, NoSplitWhileStunnedButOnceTheStunEnds)
{
    auto m = despot("M00413");
    frames(0.2f);
    m->propertyChange("Dizzy", 0, 1, "test", "", 0, "", 3);
    (void)m->beAttackByHurt({}, 1, 400);
    frames(0.5f);
    EXPECT_FALSE(m->mDeleted);
    EXPECT_TRUE(live("M00414").empty());
    frames(1.0f);
    EXPECT_TRUE(m->mDeleted);
    EXPECT_EQ(live("M00414").size(), 1u);
}

TEST_F(SnowDespotTest, TheSnowballShowsOverTheDespotAndCallsBackHalfASecondLater)
{
    auto m = despot("M00416");
    const auto& bodies = MonsterDisplay::mLayers[2];
    const auto before = bodies->getChildrenCount();
    int calls = 0;
    m->mDisplay->hitCssEffect("test_summon", MonsterDisplay::HitEffectOptions{1.f, 0.f, 20.f, [&] { ++calls; }});
    ASSERT_EQ(bodies->getChildrenCount(), before + 1);
    // Checked on both sides of the half second: no call after 0.4 s, one call after 0.6 s, with
    // the effect's node gone from the layer by then.
    frames(0.4f);
    EXPECT_EQ(calls, 0);
    frames(0.2f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(bodies->getChildrenCount(), before);
    // Without the effect's row the caller still hears back.
    m->mDisplay->hitCssEffect("no_such_effect", MonsterDisplay::HitEffectOptions{1.f, 0.f, 20.f, [&] { ++calls; }});
    EXPECT_EQ(bodies->getChildrenCount(), before);
    frames(0.6f);
    EXPECT_EQ(calls, 2);
}

// Follows the hunt through its states: Run along the road, RunTo towards the pond, Wait beside it,
// or RunBack and Look when the pond falls first.
class SnowDespotHuntTest : public SnowDespotTest {
protected:
    void SetUp() override
    {
        SnowDespotTest::SetUp();
        layPond();
    }

    // A fresh map: a road up column 3, the pond right of it on cells 44, 45, 54 and 55.
    void layPond(std::vector<std::vector<int>> paths = {{13, 93}}, int corner = 44)
    {
        MonsterManager::reset();
        GameMap::reset();
        BlockMng::reset();
        battletest::MapDraft draft(std::move(paths));
        draft.records[corner] = {{"Block", BossSnowDespot::kPondId}};
        ASSERT_TRUE(createMap(draft).ok());
        GameMap::initBlock();
        pond = GridTable.find(corner)->getBlock();
        ASSERT_NE(pond, nullptr);
    }

    // The cast is unchecked, so pass a monster from despot(), whose behaviour type has been
    // tested.
    static BossSnowDespot& of(const MonsterPtr& m) { return static_cast<BossSnowDespot&>(*m->mBoss); }

    // Looks at the state before running a frame, so a state already reached costs no time. A
    // monster deleted on the way gives false, and a state that begins and ends within one frame
    // goes unseen.
    bool until(const MonsterPtr& m, const std::string& state, float limit = 10.f)
    {
        for (float t = 0; t < limit && !m->mDeleted; t += 1.f / 60.f) {
            if (of(m).getState() == state)
                return true;
            frames(1.f / 60.f);
        }
        return !m->mDeleted && of(m).getState() == state;
    }

    // The snow despot's fixture map: the same road and pond.
    void fixtureRoad()
    {
        MonsterManager::reset();
        GameMap::reset();
        BlockMng::reset();
        ASSERT_TRUE(GameMap::createFromFile(battletest::kFixtures + "/boss_snow_road.json").ok());
        GameMap::initBlock();
        pond = GridTable.find(44)->getBlock();
        ASSERT_NE(pond, nullptr);
    }

    BlockPtr pond;
};

// The smallest form has 500 hit points, less what was lost: 300 lost leaves 200, and 600 lost
// leaves nothing to spawn. The hurts are chosen so that no ordinary split comes first: M00414 at
// 0.7 is above its limit and M00415 has none.
TEST_F(SnowDespotHuntTest, SmashingThePondMakesTheSmallestFormWithTheLostHitPoints)
{
    struct Case {
        const char* id;
        double hurt;
        bool survives;
        double hp;
    } cases[] = {
        {"M00413", 0, true, 500},
        {"M00414", 300, true, 200},
        {"M00415", 600, false, 0},  // more lost than the smallest form has
    };
    for (const auto& c : cases) {
        fixtureRoad();
        auto m = despot(c.id);
        if (c.hurt > 0)
            (void)m->beAttackByHurt({}, 1, c.hurt);
        ASSERT_TRUE(until(m, "Run")) << c.id;
        EXPECT_EQ(m->mSpeedLv, 6) << "it hurries to the pond";
        EXPECT_TRUE(m->mIsInteractionBlock);
        ASSERT_TRUE(until(m, "RunTo")) << c.id;
        EXPECT_EQ(GameMap::getGrid(m->getPosition())->getID(), 43);
        EXPECT_FALSE(pond->getCanBeAttacked()) << "marked";
        ASSERT_TRUE(until(m, "Wait")) << c.id;
        EXPECT_LT(m->getPosition().distance(of(m).getGoal()), 5.f);
        const auto at = m->getPosition();
        for (int i = 0; i < 120 && !m->mDeleted; ++i)
            frames(1.f / 60.f);
        ASSERT_TRUE(m->mDeleted) << c.id << " turns into the smallest form";
        const auto small = live(BossSnowDespot::kSmallest);
        ASSERT_EQ(small.size(), c.survives ? 1u : 0u) << c.id;
        if (c.survives) {
            EXPECT_DOUBLE_EQ(small[0]->mHp, c.hp) << c.id;
            EXPECT_NEAR(small[0]->getPosition().distance(at), 0.f, 1.f);
        }
        EXPECT_FALSE(pond->getCanBeAttacked()) << "the pond is used up";
    }
}

// The two places are not mirror images: the goal lies 140 to the left of the pond's position but
// 50 to the right, both scaled, and the sign of the vertical shift flips with the side.
TEST_F(SnowDespotHuntTest, ItTakesItsPlaceBesideThePondOnEitherSide)
{
    const float s = Global::scaleFactor;
    struct Case {
        const char* side;
        std::vector<std::vector<int>> paths;
        int corner;
        int cell;          // where it leaves the road
        engine::Vec2 goal;  // from the pond's centre
        float stopShift;    // the stop point's y from where it left the road
    } cases[] = {
        {"road left of the pond", {{13, 93}}, 44, 43, {-140 * s, 25 * s}, -25 * s},
        {"road right of the pond", {{15, 95}}, 33, 35, {50 * s, -25 * s}, 25 * s},
    };
    for (const auto& c : cases) {
        layPond(c.paths, c.corner);
        auto m = despot("M00413");
        ASSERT_TRUE(until(m, "RunTo")) << c.side;
        const auto left = m->getPosition();
        EXPECT_EQ(GameMap::getGrid(left)->getID(), c.cell) << c.side;
        EXPECT_EQ(of(m).getGoal(), pond->getPosition() + c.goal) << c.side;
        EXPECT_EQ(of(m).getStopPoint(), left + engine::Vec2(0, c.stopShift)) << c.side;
    }
}

TEST_F(SnowDespotHuntTest, APondThatFallsSendsItBackToThePath)
{
    auto m = despot("M00413");
    ASSERT_TRUE(until(m, "Run"));
    pond->setHp(0);
    frames(1.f / 60.f);
    EXPECT_EQ(of(m).getState(), "Look") << "fallen before the target cell: it gives up";
    EXPECT_EQ(m->mSpeedLv, 3);
    EXPECT_FALSE(m->mIsInteractionBlock);
    EXPECT_EQ(m->mStopMove, 0);

    layPond();
    m = despot("M00413");
    ASSERT_TRUE(until(m, "RunTo"));
    const auto stop = of(m).getStopPoint();
    // Gives it time to leave the stop point, so that RunBack has a way to go and can be observed.
    frames(0.3f);
    pond->setHp(0);
    ASSERT_TRUE(until(m, "RunBack", 0.1f));
    EXPECT_EQ(m->mSpeedLv, 3);
    ASSERT_TRUE(until(m, "Look", 5.f));
    EXPECT_LT(m->getPosition().distance(stop), 1.f);
    EXPECT_EQ(m->mMoveDirection, Monster::MoveDirection::Up) << "its walking direction back";
    EXPECT_EQ(m->mStopMove, 0);
    EXPECT_FALSE(m->mIsInteractionBlock);
}

TEST_F(SnowDespotHuntTest, AStunOnlyHoldsTheHunt)
{
    auto m = despot("M00413");
    ASSERT_TRUE(until(m, "RunTo"));
    m->propertyChange("Dizzy", 0, 1, "test", "", 0, "", 3);
    const auto at = m->getPosition();
    // Still inside the stun, so both the state and the position must be exactly those it had when
    // stunned.
    frames(0.8f);
    EXPECT_EQ(of(m).getState(), "RunTo");
    EXPECT_EQ(m->getPosition(), at);
    ASSERT_TRUE(until(m, "Wait", 5.f)) << "it goes on once the stun is over";
}

}  // namespace
