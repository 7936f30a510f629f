// The centipede's hunt on its fixture map: the bog grasped and plucked once, the second form, the
// bog falling on the way, a stun during the run, and the two deaths.
#include "Monster/BossCentipede.hpp"
#include "engine/null/NullAudio.hpp"
#include "tests/monster/BossTestSupport.hpp"

using bosstest::BossTest;

namespace {

// Each test starts with the bog's map loaded, the waves' manager running and a fresh null audio
// whose list of calls can be read. The hunt has the bear's states, but one bite ends the meal, and
// a completed hunt changes the centipede's form for good and is not repeated.
class BossCentipedeTest : public BossTest {
protected:
    void SetUp() override
    {
        BossTest::SetUp();
        auto made = std::make_unique<engine::NullAudio>();
        // The raw pointer has to be taken before the move. The audio system owns the object
        // afterwards, so the pointer is good only until TearDown installs another one.
        audio = made.get();
        engine::Audio::setInstance(std::move(made));
        loadBossMap("boss_centipede_road.json", true);
        MonsterManager::start();
        bog = blockAt(53);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use bog
        // without checking it.
        ASSERT_NE(bog, nullptr);
    }
    void TearDown() override
    {
        // The base is torn down first, while the recording audio is still installed for whatever
        // that may play or stop.
        BossTest::TearDown();
        engine::Audio::setInstance(engine::createNullAudio());
    }
    static BossCentipede& centipede(const MonsterPtr& m) { return dynamic_cast<BossCentipede&>(*m->mBoss); }
    // Finds the row held by the monster's own skill slot, not the one in the shared table. The
    // pointer is borrowed from the slot, and null means that the monster has no such skill.
    static const Global::MonsterSkillCsvRecord* slotRow(const MonsterPtr& m, const std::string& id)
    {
        for (const auto& slot : m->mSkills)
            if (slot.mSkillCsv && slot.mSkillCsv->ID == id)
                return slot.mSkillCsv.get();
        return nullptr;
    }

    // The calls for one sound path.
    std::vector<engine::AudioCall> sound(const std::string& path) const
    {
        std::vector<engine::AudioCall> found;
        // A stop call is matched by id, so the id of the latest play of this path is remembered.
        // With plays of A as 3 and B as 4 followed by stops of 4 and 3, asking for A gives its
        // play and the stop of 3. As long as the id is 0 nothing has been played and stops are
        // skipped.
        int id = 0;
        for (const auto& call : audio->calls()) {
            if (call.what == "playEffect" && call.path == path) {
                id = call.id;
                found.push_back(call);
            } else if (call.what == "stopEffect" && id && call.id == id) {
                found.push_back(call);
            }
        }
        return found;
    }

    std::shared_ptr<InteractionBlock> bog;
    engine::NullAudio* audio = nullptr;
};

}  // namespace

TEST_F(BossCentipedeTest, ItGraspsAndPlucksTheBogOnceAndFightsOnInItsSecondForm)
{
    auto m = spawnBoss("M00314");
    ASSERT_NE(dynamic_cast<BossCentipede*>(m->mBoss.get()), nullptr);
    auto& c = centipede(m);
    const double walk = m->mCurrentSpeed;
    EXPECT_FALSE(c.canUseSkill("MS0602")) << "locked in the first form";
    EXPECT_TRUE(c.canUseSkill("MS0601"));

    ASSERT_TRUE(runUntil([&] { return c.getState() == "Run"; }, 10));
    EXPECT_EQ(m->mDisplay->getAnimationName(), "Cast_1L");
    EXPECT_TRUE(m->mIsInteractionBlock);
    EXPECT_GT(m->mCurrentSpeed, walk);

    ASSERT_TRUE(runUntil([&] { return c.getState() == "RunTo"; }, 10));
    const auto centre = bog->getPosition();
    // The bog's corner is cell 53 and the road runs down column 5, so 65 is the first cell beside
    // it.
    EXPECT_EQ(GameMap::getGrid(c.getStopPoint())->getID(), 65);
    EXPECT_EQ(c.getGoal(), (engine::Vec2{centre.x + 50, centre.y - 25})) << "the bog is left of the road";
    EXPECT_FALSE(bog->getCanBeAttacked());

    ASSERT_TRUE(runUntil([&] { return c.getState() == "EatWait"; }, 10));
    EXPECT_EQ(m->mDisplay->getAnimationName(), "GraspL");
    // One entry means that the sound has been started and not yet stopped.
    EXPECT_EQ(sound(BossCentipede::kSound).size(), 1u) << "the grasp's sound starts";
    // The bog is used up as the grasp begins, but the form changes only when the pluck ends. The
    // two moments are checked apart.
    EXPECT_TRUE(bog->spent) << "one bite eats the bog";
    EXPECT_FALSE(c.isSecondForm()) << "not before the pluck";

    ASSERT_TRUE(runUntil([&] { return c.getState() == "RunBack"; }, 10));
    const auto calls = sound(BossCentipede::kSound);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].what, "stopEffect") << "and stops with it";
    EXPECT_TRUE(c.isSecondForm());
    // The name kept by the monster has no direction, while the display adds the L for the side it
    // faces.
    EXPECT_EQ(m->getMoveAnim(), "Move_2");
    EXPECT_EQ(m->mDisplay->getAnimationName(), "Move_2L");
    EXPECT_TRUE(c.canUseSkill("MS0602"));
    struct Look {
        const char* skill;
        const char* idle;
        const char* caster;
    };
    // The second form gives these skills other animations by changing the slot's own row. Were the
    // row in the shared table changed instead, centipedes still in their first form would get the
    // new looks too.
    for (const Look l : {Look{"MS0601", "Cast_2", "Eat_2"}, Look{"MS0603", "Spell_2", "Cast_2"}}) {
        const auto* own = slotRow(m, l.skill);
        ASSERT_NE(own, nullptr) << l.skill;
        EXPECT_EQ(own->IdleAnimation, l.idle) << l.skill;
        EXPECT_EQ(own->CasterAnimation, l.caster) << l.skill;
        EXPECT_NE(Global::MonsterSkillCsv.find(l.skill)->IdleAnimation, l.idle) << "the shared row stays";
    }

    ASSERT_TRUE(runUntil([&] { return c.isFinished(); }, 10));
    EXPECT_EQ(m->mStopMove, 0);
    EXPECT_FALSE(m->mIsInteractionBlock);
    EXPECT_DOUBLE_EQ(m->mCurrentSpeed, walk);

    // A fresh bog beside it later is left alone.
    bog->sprite->unschedule("cool");
    // With the cool-down unscheduled, the flag and the hit points are set by hand, which makes the
    // bog a full target without the wait.
    bog->canBeAttacked = true;
    bog->setHp(bog->maxHp);
    // Path index and position are set together, so that the centipede comes past the bog once
    // more.
    m->mCurPoint = 4;
    m->setAllPosition(GameMap::getPathGrid(1, 3)->getPosition());
    tick(0.5f);
    // A new hunt would mark the bog and take it off the target list.
    EXPECT_TRUE(bog->getCanBeAttacked()) << "never hunts again";
    EXPECT_EQ(c.getTarget(), nullptr);
}

TEST_F(BossCentipedeTest, ABogFallingBeforeTheTargetCellIsGivenUpAndLaterSendsItBack)
{
    {
        auto m = spawnBoss("M00314");
        auto& c = centipede(m);
        const double walk = m->mCurrentSpeed;
        ASSERT_TRUE(runUntil([&] { return c.getState() == "Run" && m->mStopMove == 0; }, 10));
        bog->die();
        // A single frame is enough here: the centipede drops a fallen bog at once, where the bear
        // walks on to the target cell first.
        tick(1.f / 60.f);
        EXPECT_EQ(c.getState(), "Look");
        EXPECT_EQ(c.getTarget(), nullptr);
        EXPECT_DOUBLE_EQ(m->mCurrentSpeed, walk);
        EXPECT_FALSE(m->mIsInteractionBlock);
        const auto at = m->getPosition();
        tick(0.3f);
        EXPECT_GT(at.distance(m->getPosition()), 5) << "it never stopped";
        MonsterManager::reset();
        MonsterManager::start();
    }
    // The fallen bog swallows for 30 s, then cools for 60 s.
    tick(91.f, 0.1f);
    // 30 s and 60 s make 90 s, so after 91 s the bog is ready for the second part.
    ASSERT_TRUE(bog->getCanBeAttacked());
    {
        auto m = spawnBoss("M00314");
        auto& c = centipede(m);
        // The fallen bog swallows at the boss beside it; enough hit points to outlive that.
        m->mHp = m->mMaxHp = 1e12;
        ASSERT_TRUE(runUntil([&] { return c.getState() == "RunTo"; }, 20));
        // The bog has to fall after the centipede has left the path, so that going back is the
        // only way on.
        tick(0.1f);
        bog->die();
        // The limit of one second makes sure that it turns back soon after the fall.
        ASSERT_TRUE(runUntil([&] { return c.getState() == "RunBack"; }, 1));
        ASSERT_TRUE(runUntil([&] { return c.getState() == "Look"; }, 10));
        // Only a completed meal uses up its single hunt, so after this one it may look again.
        EXPECT_FALSE(c.isFinished()) << "looks for a bog again";
        EXPECT_FALSE(c.isSecondForm());
        EXPECT_EQ(m->mStopMove, 0);
    }
}

TEST_F(BossCentipedeTest, AStunDuringTheRunLetsTheBogGoAndTheHuntGoesOnAfterIt)
{
    auto m = spawnBoss("M00314");
    auto& c = centipede(m);
    ASSERT_TRUE(runUntil([&] { return c.getState() == "RunTo"; }, 20));
    tick(0.1f);
    const auto at = m->getPosition();
    m->propertyChange("Dizzy", 0, 1, "stun", "", 0, "", 3);
    // The mark goes for the length of the stun, but the state stays RunTo, where the bear would
    // change to RunBack.
    EXPECT_TRUE(bog->getCanBeAttacked()) << "towers may attack it meanwhile";
    tick(0.5f);
    EXPECT_EQ(c.getState(), "RunTo");
    // The stun lasts 1 s, so halfway through it the centipede must not have moved at all.
    EXPECT_EQ(m->getPosition(), at);
    ASSERT_TRUE(runUntil([&] { return c.getState() == "EatWait"; }, 10)) << "on to the bog after the stun";
}

TEST_F(BossCentipedeTest, ItDiesWithTheDeathOfItsForm)
{
    struct Case {
        bool plucked;
        const char* death;
    };
    // The first one is killed shortly after it appears, still in its first form. The second is
    // killed as soon as the pluck has changed its form, which selects the other death animation.
    for (const Case k : {Case{false, "DeathL"}, Case{true, "Death_2L"}}) {
        auto m = spawnBoss("M00314");
        auto& c = centipede(m);
        if (k.plucked)
            ASSERT_TRUE(runUntil([&] { return c.isSecondForm(); }, 20));
        else
            tick(0.2f);
        m->beAttackByHurt({}, 1, 1e6);
        ASSERT_NE(m->mDisplay, nullptr);
        EXPECT_EQ(m->mDisplay->getAnimationName(), k.death);
        tick(1.f);
        EXPECT_FALSE(MonsterManager::mAllMonsters.count(m->UUID));
        MonsterManager::reset();
        MonsterManager::start();
        tick(61.f, 0.5f);
    }
}
