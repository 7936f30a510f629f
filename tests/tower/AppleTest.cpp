#include "Block/BlockMng.hpp"
#include "engine/ArmatureData.hpp"
#include "tests/tower/HeroTestSupport.hpp"

namespace herotest {
namespace {

class Apple : public HeroTest {
protected:
    static bool has(const TowerPtr& t, const char* prop) { return t->buff && t->buff->buffExist(prop); }

    // The hurled body on the projectile layer: a container holding an armature of that name.
    static std::shared_ptr<engine::Armature> corpse(const std::string& model)
    {
        if (!BulletLayer::mInstance)
            return nullptr;
        for (const auto& node : BulletLayer::mInstance->getChildren())
            for (const auto& child : node->getChildren())
                if (auto a = std::dynamic_pointer_cast<engine::Armature>(child); a && a->getArmatureName() == model)
                    return a;
        return nullptr;
    }
};

TEST_F(Apple, TheWarCryBuffsTheTowersInReachAndTheHostWithoutWhatIsMeantForOthers)
{
    auto t = hero(11, kQuiet, "TAppleP0001");
    // Alone: the ready trigger needs no enemy, the host targets itself.
    t->getTriggerSkill()->setTriggerCount(3);
    tick(2.f);
    EXPECT_TRUE(has(t, "speed"));
    EXPECT_FALSE(has(t, "pAtt"));

    auto near = hero(1, kQuiet, "", "", 3, 3, 2);   // one cell away
    auto far = hero(1, kQuiet, "", "", 3, 5, 2);    // three cells away
    t->stopUpdate();
    t->getTower()->triggerSkillAttack();
    EXPECT_TRUE(has(near, "speed"));
    EXPECT_TRUE(has(near, "pAtt"));
    EXPECT_FALSE(has(far, "speed"));
    EXPECT_FALSE(has(far, "pAtt"));
    EXPECT_FALSE(has(t, "pAtt"));
}

TEST_F(Apple, AHurledBodyStrikesEachMonsterItPassesOnceAndAgainAfterEachBounce)
{
    // The hero stands right of the path's row; the victim is smashed at (200, 40), so its body flies
    // left along the row over two more monsters and off the left border.
    struct Case {
        const char* active;
        int strikes;
    };
    for (const Case& c : {Case{"TAppleA0101", 1}, Case{"TAppleA0201", 1}, Case{"TAppleA0202", 2}}) {
        SCOPED_TRACE(c.active);
        auto t = hero(11, kQuiet, "", c.active, 3, 5, 1);
        auto victim = monster(160);
        auto a = monster(80);
        auto b = monster(0);
        victim->mHp = 1;
        const double d = t->getDamage(1, 3) * 0.5;
        t->increasePower(100000);
        ASSERT_TRUE(t->useSkill(0, victim->getPosition()));
        tick(0.5f);
        EXPECT_FALSE(victim->isAlive());
        // The smash itself reaches neither: only the body strikes them, with its fixed share. A
        // straight body flies its whole way, off the screen too.
        tick(13.f);
        EXPECT_NEAR(lost(a), c.strikes * d, 1e-6);
        EXPECT_NEAR(lost(b), c.strikes * d, 1e-6);
        EXPECT_EQ(corpse(victim->getModelID()), nullptr);   // gone off the screen
        t->disappear(t->getPosition());
        a->remove(false);
        b->remove(false);
    }
}

TEST_F(Apple, ABossBodyFliesWithItsOwnModelLoadedWhenNeededAndAnUnknownModelAsItsBox)
{
    struct Case {
        const char* monster;
        const char* model;
        bool described;
    };
    for (const Case& c : {Case{"TMBear", "Level1_Boss_Bear_Act", true}, Case{"TMNoModel", "TestNoSuchModel_Act", false}}) {
        SCOPED_TRACE(c.monster);
        auto t = hero(11, kQuiet, "", "TAppleA0101", 3, 5, 1);
        auto victim = monster(160, c.monster);
        ASSERT_EQ(victim->getModelID(), c.model);
        victim->mHp = 1;
        // Nothing on the map holds the model's description any more.
        engine::ArmatureDataManager::getInstance().removeArmatureFileInfo(victim->getModelFile());
        t->increasePower(100000);
        ASSERT_TRUE(t->useSkill(0, victim->getPosition()));
        tick(0.5f);
        auto body = corpse(c.model);
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->hasData(), c.described);
        t->disappear(t->getPosition());
        tick(13.f);
    }
}

TEST_F(Apple, TheSweepNeverHitsFlyingMonstersAndStrikesObstaclesEverySwing)
{
    auto t = hero(11, "TAppleN0001");
    auto walker = monster(80);
    auto flyer = monster(80, "TMFly");
    auto block = BlockMng::createOneBlock(160, 80, "TB_Bite", GameMap::getGrid(200.f, 120.f), 0);
    ASSERT_NE(block, nullptr);
    block->initHp(1000);
    t->stopUpdate();
    const double hp = block->getHp();
    t->getTower()->normalSkillAttack(1);
    const double once = block->getHp();
    EXPECT_LT(once, hp);
    ASSERT_GT(once, 0);
    t->getTower()->normalSkillAttack(1);
    EXPECT_LT(block->getHp(), once);
    EXPECT_GT(lost(walker), 0);
    EXPECT_EQ(lost(flyer), 0);
}

}  // namespace
}  // namespace herotest
