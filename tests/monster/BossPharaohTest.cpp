// The pharaoh: the sphinx beside its cell, the charge with the beam, the summoning skill and the
// cancel.
#include "Block/Block.hpp"
#include "Block/BlockMng.hpp"
#include "Monster/BossPharaoh.hpp"
#include "Monster/BossSnowDespot.hpp"
#include "tests/monster/BossTestRows.hpp"

#include <cmath>

namespace {

using desertsnow::DesertSnowTest;

constexpr const char* kSphinx = "Level2_Sphinx01_4ob3";

// Adds what the pharaoh needs to the desert and snow fixture: a top layer for the beam, roads with
// sphinxes and, on request, a tower for the summoning skill. The tests follow the hunt from Look
// to WaitCanUseSkill beside the sphinx, Power for the charge with the beam, and back to Look with
// the cool-down running.
class PharaohTest : public DesertSnowTest {
protected:
    void SetUp() override
    {
        DesertSnowTest::SetUp();
        top = engine::Layer::create();
        scene->addChild(top);
        // The beam is attached to this layer, so it has to be in place before a pharaoh charges.
        GameScene::mLayerTopMain = top;
    }

    void TearDown() override
    {
        // Taken down in the reverse of the order of setting up: the towers replaced what the base
        // had installed and go before it. The layer is held by a static member, which would
        // otherwise carry it into the next test.
        towers.reset();
        GameScene::mLayerTopMain.reset();
        DesertSnowTest::TearDown();
    }

    // A road up column 3 from row 1 to row 9, with sphinxes whose bottom-left cells are given.
    void road(const std::vector<int>& sphinxes, std::vector<std::vector<int>> paths = {{13, 93}})
    {
        battletest::MapDraft draft(std::move(paths));
        for (int corner : sphinxes)
            draft.records[corner] = {{"Block", kSphinx}};
        ASSERT_TRUE(createMap(draft).ok());
        // The blocks are made from the map's records, so this has to follow the creation of the
        // map. Only then does blockAt find a sphinx.
        GameMap::initBlock();
    }

    // The pharaoh's fixture map: that road with a sphinx on cells 44, 45, 54 and 55.
    void fixtureRoad()
    {
        ASSERT_TRUE(GameMap::createFromFile(battletest::kFixtures + "/boss_pharaoh_road.json").ok());
        GameMap::initBlock();
    }

    // The cell must exist on the current map, since the result of the lookup is used directly.
    static BlockPtr blockAt(int cell) { return GridTable.find(cell)->getBlock(); }

    MonsterPtr pharaoh()
    {
        auto m = MonsterManager::spawnMonster("M00219", 1, 1, 0, 1);
        EXPECT_TRUE(m && dynamic_cast<BossPharaoh*>(m->mBoss.get()));
        return m;
    }

    // The cast is unchecked, so only monsters that pharaoh() has verified may be passed.
    static BossPharaoh& of(const MonsterPtr& m) { return static_cast<BossPharaoh&>(*m->mBoss); }

    // Frames until the pharaoh's state is `state` (at most `limit` seconds); false when it never is.
    bool until(const MonsterPtr& m, const std::string& state, float limit = 10.f)
    {
        // The state is tested before each frame. A state already reached returns without any time
        // passing, and otherwise the caller gets control on the frame that reaches it. The last
        // test after the loop covers the final frame.
        for (float t = 0; t < limit; t += 1.f / 60.f) {
            if (of(m).getState() == state)
                return true;
            frames(1.f / 60.f);
        }
        return of(m).getState() == state;
    }

    // A tower within the summoning skill's reach, so the skill can start.
    void towerNearby()
    {
        towers = std::make_unique<monstertest::SkillTowers>();  // after the registry installed its own
        towers->add(42);
    }

    engine::NodePtr top;
    std::unique_ptr<monstertest::SkillTowers> towers;
};

TEST_F(PharaohTest, FindsOnlyASphinxRightLeftAboveOrBelowItsCell)
{
    struct Case {
        const char* what;
        std::vector<std::vector<int>> paths;
        std::vector<int> sphinxes;
        int from;
        int found;  // the sphinx's bottom-left cell, 0 for none
    } cases[] = {
        {"right", {{13, 93}}, {44}, 43, 44},
        {"right, its upper cell", {{13, 93}}, {44}, 53, 44},
        {"diagonal", {{13, 93}}, {44}, 33, 0},
        {"two cells away", {{13, 93}}, {45}, 43, 0},
        {"left", {{13, 93}}, {41}, 43, 41},
        {"right before left", {{13, 93}}, {41, 44}, 43, 44},
        {"above", {{21, 28}}, {34}, 24, 34},
        {"below", {{51, 58}}, {33}, 53, 33},
    };
    for (const auto& c : cases) {
        // Both map and blocks are cleared before each road, or a sphinx of the previous case could
        // still be found.
        GameMap::reset();
        BlockMng::reset();
        road(c.sphinxes, c.paths);
        const auto hit = BossPharaoh::findSphinx(c.from);
        if (c.found == 0)
            EXPECT_EQ(hit, nullptr) << c.what;
        else
            EXPECT_EQ(hit, blockAt(c.found)) << c.what;
    }
    // A sphinx another boss is draining is no target.
    GameMap::reset();
    BlockMng::reset();
    road({44});
    // Cell 43 finds this sphinx in the first case above, so only the mark can be the reason for
    // finding none.
    blockAt(44)->setBossAttackFlag(true);
    EXPECT_EQ(BossPharaoh::findSphinx(43), nullptr);
}

TEST_F(PharaohTest, ChargesWithTheBeamCastsWalksOnAndUsesTheSphinxUp)
{
    fixtureRoad();
    towerNearby();
    auto m = pharaoh();
    ASSERT_TRUE(until(m, "WaitCanUseSkill"));
    const auto sphinx = blockAt(44);
    EXPECT_EQ(GameMap::getGrid(m->getPosition())->getID(), 43);
    EXPECT_FALSE(sphinx->getCanBeAttacked()) << "marked: the towers leave it alone";
    // Nothing forbids casting here, so one frame is enough to go from waiting to charging, and the
    // beam is there from the start of the charge.
    frames(1.f / 60.f);
    ASSERT_EQ(of(m).getState(), "Power");
    ASSERT_NE(of(m).getBeam(), nullptr);
    EXPECT_EQ(of(m).getBeam()->getParent(), top.get());
    EXPECT_FALSE(m->mSkillFuncList.empty()) << "the charge counts as a running skill";
    {
        // Halfway between the two bones, stretched to their distance and turned along the line.
        const auto& beam = *of(m).getBeam();
        const auto from = m->mDisplay->getBonePosition("tx_001");
        const auto to = sphinx->getAnimation()->getBoneWorldPosition("baoshihongguang");
        EXPECT_EQ(beam.getPosition(), top->convertToNodeSpace((from + to) / 2.f));
        EXPECT_NEAR(beam.getScaleX() * beam.getContentSize().width, from.distance(to), 0.01f);
        // With bones at (100, 100) and (200, 150) the beam sits at (150, 125), is about 111.8 long
        // and is turned by -26.6 degrees. The formula needs bones with different x coordinates,
        // which holds with the sphinx to the right of the road.
        EXPECT_NEAR(beam.getRotation(), -std::atan((to.y - from.y) / (to.x - from.x)) * 180.f / M_PI, 0.01f);
    }
    const auto at = m->getPosition();
    // 4.9 s and the 0.2 s below enclose the end of the charge, which lasts about 5 s.
    frames(4.9f);
    EXPECT_EQ(of(m).getState(), "Power");
    EXPECT_EQ(m->getPosition(), at) << "it stands still while it charges";
    frames(0.2f);
    EXPECT_EQ(of(m).getBeam(), nullptr) << "the beam goes at the charge's end";
    // The beam is really taken off the layer, not just forgotten by the pharaoh.
    EXPECT_EQ(top->getChildrenCount(), 0u);
    ASSERT_TRUE(until(m, "Look", 2.f)) << "the skill completes";
    EXPECT_NEAR(of(m).getCoolDown(), BossPharaoh::kCoolDown, 0.2f);
    EXPECT_EQ(m->mStopMove, 0);
    // The mark is gone after the hunt, but the bite has left the sphinx cooling, so it is still no
    // target.
    EXPECT_FALSE(sphinx->getCanBeAttacked()) << "used up by the bite: cooling down";
    frames(0.5f);
    EXPECT_GT(m->getPosition().y, at.y) << "it walks on";

    // A second pharaoh passing during the sphinx's cool-down walks by.
    auto next = pharaoh();
    frames(8.f);
    EXPECT_EQ(of(next).getState(), "Look");
    // The road climbs column 3, so an id above 53 means that the second pharaoh has passed both
    // rows of the sphinx.
    EXPECT_GT(GameMap::getGrid(next->getPosition())->getID(), 53);
}

TEST_F(PharaohTest, ARefusedSkillEndsTheHuntWithoutTheBite)
{
    road({44});  // no tower: the summoning skill finds nothing to act on
    auto m = pharaoh();
    ASSERT_TRUE(until(m, "Power"));
    const auto at = m->getPosition();
    // The refusal shows only when the charge is over, so the limit has to be longer than those 5
    // s.
    ASSERT_TRUE(until(m, "Look", 6.f));
    EXPECT_NEAR(of(m).getCoolDown(), BossPharaoh::kCoolDown, 0.05f);
    EXPECT_TRUE(m->mSkillFuncList.empty());
    // Without a cast there is no bite, so taking off the mark makes the sphinx a target at once.
    EXPECT_TRUE(blockAt(44)->getCanBeAttacked()) << "unmarked and not bitten";
    frames(0.5f);
    EXPECT_GT(m->getPosition().y, at.y) << "it does not stand still for ever";
}

TEST_F(PharaohTest, AMissingSummoningSkillIsLoggedAndTheHuntEnds)
{
    // These tables are loaded before the pharaoh is spawned, so that it is built from data without
    // the summoning skill.
    const auto status = Data::load(desertsnow::bossTables(false));
    ASSERT_TRUE(status.ok()) << status.message;
    road({44});
    // With a tower in reach, the missing skill is the only reason left for the cast to fail.
    towerNearby();
    auto m = pharaoh();
    ASSERT_TRUE(until(m, "Power"));
    ASSERT_TRUE(until(m, "Look", 6.f));
    EXPECT_TRUE(m->mSkillFuncList.empty()) << "not left busy";
    EXPECT_EQ(m->mStopMove, 0);
    EXPECT_TRUE(blockAt(44)->getCanBeAttacked());
}

TEST_F(PharaohTest, ASkillForbiddingStatusHoldsTheChargeABreakingOneCancelsIt)
{
    road({44});
    towerNearby();
    auto m = pharaoh();
    ASSERT_TRUE(until(m, "WaitCanUseSkill"));
    // The status lasts 2 s. After 1.5 s it still holds the charge back, and 1 s later it has run
    // out and the charge has begun.
    m->propertyChange("PDefence", 0, 2, "test", "", 0, "", 3);
    frames(1.5f);
    EXPECT_EQ(of(m).getState(), "WaitCanUseSkill") << "no charge while it may not cast";
    EXPECT_EQ(of(m).getBeam(), nullptr);
    frames(1.f);
    ASSERT_EQ(of(m).getState(), "Power");

    m->propertyChange("Dizzy", 0, 1, "test", "", 0, "", 3);
    // No frame passes between the stun and these checks: state, beam, cool-down and mark are all
    // settled inside the call.
    EXPECT_EQ(of(m).getState(), "Look") << "a break cancels at once";
    EXPECT_EQ(of(m).getBeam(), nullptr) << "and takes the beam away";
    EXPECT_FLOAT_EQ(of(m).getCoolDown(), BossPharaoh::kCoolDown);
    EXPECT_TRUE(blockAt(44)->getCanBeAttacked()) << "the sphinx is free and not bitten";
    // The stun of 1 s is over by now, so neither its stop nor the hunt's may be left.
    frames(1.5f);
    EXPECT_EQ(m->mStopMove, 0) << "it walks on once the stun is over";
}

TEST_F(PharaohTest, TheCancelStaysArmedAfterAFinishedHunt)
{
    road({44});
    towerNearby();
    auto m = pharaoh();
    ASSERT_TRUE(until(m, "Power"));
    ASSERT_TRUE(until(m, "Look", 7.f));
    // The cool-down has to run down by 3 s first, otherwise the break setting it back to its full
    // length could not be seen.
    frames(3.f);
    EXPECT_NEAR(of(m).getCoolDown(), BossPharaoh::kCoolDown - 3.f, 0.05f);
    // This raises the count of stops from 0 to 1, and the cancel brings it back to 0.
    m->stopMoving();  // someone else's stop: the late cancel lifts one
    m->mBoss->doBreak();
    EXPECT_FLOAT_EQ(of(m).getCoolDown(), BossPharaoh::kCoolDown);
    EXPECT_EQ(m->mStopMove, 0);
    m->mBoss->doBreak();
    EXPECT_FLOAT_EQ(of(m).getCoolDown(), BossPharaoh::kCoolDown) << "disarmed once it has run";
}

TEST_F(PharaohTest, RemovalTakesTheBeamAndFreesTheSphinx)
{
    road({44});
    towerNearby();
    auto m = pharaoh();
    ASSERT_TRUE(until(m, "Power"));
    // The one child is the beam, which makes the 0 after the death meaningful.
    ASSERT_EQ(top->getChildrenCount(), 1u);
    (void)m->beAttackByHurt({}, 1, 1e9);
    // Half a second leaves time for the death to end in removal. m still holds the object, so
    // mDeleted can be read.
    frames(0.5f);
    EXPECT_TRUE(m->mDeleted);
    EXPECT_EQ(top->getChildrenCount(), 0u);
    EXPECT_TRUE(blockAt(44)->getCanBeAttacked());
}

TEST_F(DesertSnowTest, TheRegistryGivesTheDesertAndSnowBossesTheirBehaviours)
{
    struct Case {
        const char* id;
        const char* kind;  // "pharaoh", "despot", "other" (another boss's) or "" for none
    } cases[] = {
        {"M00217", "pharaoh"}, {"M00219", "pharaoh"}, {"M00413", "despot"}, {"M00414", "despot"},
        {"M00415", "despot"},  {"M00416", "despot"},  {"M00318", "other"},  {"M00101", ""},
    };
    for (const auto& c : cases) {
        auto m = MonsterManager::spawnMonster(c.id, 1, 1, 0, 1);
        ASSERT_NE(m, nullptr) << c.id;
        // Made a std::string so that the comparisons below compare text and not pointers.
        const std::string kind = c.kind;
        EXPECT_EQ(dynamic_cast<BossPharaoh*>(m->mBoss.get()) != nullptr, kind == "pharaoh") << c.id;
        EXPECT_EQ(dynamic_cast<BossSnowDespot*>(m->mBoss.get()) != nullptr, kind == "despot") << c.id;
        // This tells "other" from "": both fail the two casts above, but another boss has a
        // behaviour and an ordinary monster has none.
        EXPECT_EQ(m->mBoss != nullptr, !kind.empty()) << c.id;
    }
    auto a = MonsterManager::spawnMonster("M00219", 1, 1, 0, 1);
    auto b = MonsterManager::spawnMonster("M00219", 1, 1, 0, 1);
    EXPECT_NE(a->mBoss, b->mBoss) << "one behaviour per monster";
}

}  // namespace
