/*
 * Checks when hero 10's blows, bullets and trigger affect the target and when they reach its
 * neighbour. The splash tests place a second monster 20 px from the target and compare the health
 * both lose. Each first confirms which monster is targeted, since the two stand close enough to be
 * confused.
 */
#include "tests/tower/HeroTestSupport.hpp"

namespace herotest {
namespace {

class Cherry : public HeroTest {};

TEST_F(Cherry, AMissedBlowShowsNothingAndSplashesNothingALandedOneSplashes)
{
    for (const auto& [target, splashes] : {std::pair{"TMDodge", false}, std::pair{"TMPlain", true}}) {
        SCOPED_TRACE(target);
        auto t = hero(10, "TCherryN0001");
        auto m = monster(80, target);
        auto neighbour = monster(100);
        aim(t);
        ASSERT_EQ(t->getTarget().monsterUUID, m->UUID);
        t->getTower()->normalSkillAttack(1);
        EXPECT_EQ(lost(neighbour) > 0, splashes);
        if (splashes) {
            // The splash follows the damage actually dealt, not a new roll: a target losing 40
            // means 20 for the neighbour.
            EXPECT_EQ(lost(neighbour), lost(m) * 0.5);
        }
        m->remove(false);
        neighbour->remove(false);
        t->disappear(t->getPosition());
    }
}

TEST_F(Cherry, ABulletOnATargetThatDiesInFlightStrikesNobodyButStillFlashesAndSplashesNothing)
{
    auto t = hero(10, "ITBulletCherry");
    auto m = monster(80);
    auto neighbour = monster(100);
    aim(t);
    ASSERT_EQ(t->getTarget().monsterUUID, m->UUID);
    t->getTower()->normalSkillAttack(1);
    // Another blow kills the target while the bullet flies; its squashed death plays for 1.5 s.
    ASSERT_EQ(m->beAttackByHurt({nullptr, "ZD"}, 5, 1e9, "", 5), std::optional<bool>(true));
    // The dead target must still be registered, so the bullet meets a dying monster and not a
    // missing one.
    ASSERT_TRUE(MonsterManager::mAllMonsters.count(m->UUID));
    auto flashes = [] {
        int n = 0;
        for (const auto& node : BulletLayer::mInstance->getChildren())
            if (auto* a = dynamic_cast<engine::Armature*>(node.get()); a && a->getArmatureName() == "TestBlastEff")
                ++n;
        return n;
    };
    bool flashed = false;
    // Looks after every frame and stops at the first flash, as the effect may be gone again later.
    // The one-second limit stays within the 1.5 s death animation.
    for (int frame = 0; frame < 60 && !flashed; ++frame) {
        tick(1.f / 60.f);
        flashed = flashes() > 0;
    }
    EXPECT_TRUE(flashed) << "the hit effect shows where the bullet lands";
    EXPECT_EQ(lost(neighbour), 0) << "the neighbour takes neither the blow nor a share of it";
    // The hero still holds the dying monster as its target, so the neighbour was not spared by a
    // change of aim.
    EXPECT_EQ(t->getTarget().monsterUUID, m->UUID);
    neighbour->remove(false);
    t->disappear(t->getPosition());
}

TEST_F(Cherry, TheTriggerMarksOnlyAMonsterTargetAndDealsNoDamage)
{
    auto t = hero(10, "TCherryN0001", "TCherryP0001");
    auto m = monster(80);
    aim(t);
    t->getTower()->triggerSkillAttack();
    EXPECT_TRUE(slowed(m));
    EXPECT_EQ(lost(m), 0);

    auto block = BlockMng::createOneBlock(160, 80, "TB_Bite", GameMap::getGrid(200.f, 120.f), 0);
    ASSERT_NE(block, nullptr);
    // A fresh monster is needed, because the first one already carries the slow from the trigger
    // above.
    auto other = monster(120);
    // Makes the obstacle the one that attackBlock turns to; it is cleared at the end because it is
    // shared static state.
    BlockMng::nowBlock = block;
    t->attackBlock();
    t->stopUpdate();
    t->getTower()->triggerSkillAttack();
    EXPECT_FALSE(slowed(other));
    BlockMng::nowBlock.reset();
}

}  // namespace
}  // namespace herotest
