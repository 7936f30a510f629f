#include "tests/tower/RowHeroTestSupport.hpp"

namespace herotest {
namespace {

class Radish : public RowHeroTest {
protected:
    void SetUp() override
    {
        RowHeroTest::SetUp();
        // An image whose both movements strike: once in its flight, once where it lands.
        addEffect("TestRadishImage", {{"Copy1", 6, false, {{3, "onEffect"}}},
                                      {"Copy2", 30, false, {{10, "onEffect"}, {30, "onComplete"}}}});
    }
};

TEST_F(Radish, TheSwordWaveCutsItsOwnLengthAtTheFrameEventBeforeTheWaveIsDrawnOut)
{
    // The hero three cells above the path: the monster below lies beyond the short wave.
    for (const auto& [trigger, reaches] : {std::pair{"TRadishP0001", false}, std::pair{"TRadishP0101", true}}) {
        SCOPED_TRACE(trigger);
        auto t = rowHero("T2001", "TRadishN0001", trigger, "", 3, 2, 4);
        auto m = at(80);
        aim(t);
        ASSERT_EQ(t->getTarget().monsterUUID, m->UUID);
        t->getTower()->triggerSkillAttack();
        EXPECT_NEAR(lost(m), reaches ? t->getDamage(1, 2) : 0, 1e-6);
        EXPECT_EQ(onLayer("TestBoltEff"), 1) << "the wave still flies";
        tick(2.f);
        EXPECT_NEAR(lost(m), reaches ? t->getDamage(1, 2) : 0, 1e-6) << "its arrival strikes nothing more";
        m->remove(false);
        t->disappear(t->getPosition());
    }
}

TEST_F(Radish, TheCutStrikesAtOnceAndTheImageOncePerOnEffect)
{
    struct Case {
        const char* active;
        int landings;
    };
    // The drawn image strikes where it lands; the test image in both its movements.
    for (const Case& c : {Case{"TRadishA0001", 1}, Case{"TRadishA0101", 2}}) {
        SCOPED_TRACE(c.active);
        auto t = rowHero("T2001", kQuiet, "", c.active);
        auto m = at(80);
        // The frame event: the cut, and the image sets off.
        ASSERT_TRUE(castAt(t, m->getPosition(), [&] { return lost(m) > 0; }));
        const double D = t->getDamage(1, 3);
        EXPECT_NEAR(lost(m), D, 1e-6);
        EXPECT_EQ(onLayer("TestRadishImage"), c.landings - 1) << "the test image flies";
        tick(1.f);
        EXPECT_NEAR(lost(m), D * (1 + c.landings), 1e-6);
        EXPECT_EQ(onLayer("TestRadishImage"), 0) << "gone when its landing ends";
        m->remove(false);
        t->disappear(t->getPosition());
    }
}

TEST_F(Radish, TheBlowStrikesItsTargetAndDropsItOnAKill)
{
    auto t = rowHero("T2001", "TRadishN0001");
    auto m = at(80);
    m->mHp = 1;
    aim(t);
    t->getTower()->normalSkillAttack(1);
    EXPECT_LE(m->getHp(), 0);
    EXPECT_TRUE(t->getTarget().empty());
}

}  // namespace
}  // namespace herotest
