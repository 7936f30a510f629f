/*
 * Checks the onion tower's single blow, its trigger blow and its chain of bolts, mostly by
 * comparing hit points lost with the tower's own attack value. Chain tests go through the power
 * gauge and then tick, because the bolts strike some time after the cast. Where a test sells the
 * hero or aims at empty ground, it is the absence of damage or the state of the gauge that counts.
 */
#include "tests/tower/HeroTestSupport.hpp"

namespace herotest {
namespace {

class Onion : public HeroTest {
protected:
    // Casts the chain at `point` (map space) and lets the bolts play out.
    void cast(const TowerPtr& t, engine::Vec2 point)
    {
        t->increasePower(100000);
        // A failed ASSERT in a helper leaves the helper alone; the calling test runs on and fails
        // at its own checks.
        ASSERT_TRUE(t->useSkill(0, point));
        // The cast's frame event and its bolts, before the tower's own attack comes back.
        tick(0.5f);
    }
};

TEST_F(Onion, TheBlowBuffsASurvivorAndTheHeroLast)
{
    auto t = hero(1, "TOnionN0001", "TOnionP0001");
    auto m = monster(80);
    aim(t);
    t->getTower()->triggerSkillAttack();
    EXPECT_GT(lost(m), 0);
    EXPECT_TRUE(slowed(m));
    EXPECT_TRUE(buffed(t));
}

TEST_F(Onion, AChainOfOneStrikesOnceInFull)
{
    auto t = hero(1, "TOnionN0001", "", "TOnionA0001");
    auto a = monster(80);
    auto b = monster(120);
    cast(t, a->getPosition());
    const double struck = lost(a) + lost(b);
    EXPECT_GT(struck, 0);
    // One of the two must be untouched; only then is the sum above a single strike that can be
    // held against one roll.
    EXPECT_TRUE(lost(a) == 0 || lost(b) == 0);
    expectRolled(struck, t->getAtt(3, 1).physical);
}

TEST_F(Onion, ABossWithinReachIsTheFirstTargetAndTheDamageFallsByJump)
{
    auto t = hero(1, "TOnionN0001", "", "TOnionA0003");
    auto plain = monster(80);
    // The boss stands 80 px further down the path than the monster aimed at, so being struck first
    // comes from its rank and not from its place.
    auto boss = monster(160, "TMBoss");
    auto third = monster(200);
    cast(t, plain->getPosition());
    const double full = t->getAtt(3, 1).physical;
    // Boss first at 1, then the nearest unstruck at 0.85, then the last at 0.70.
    expectRolled(lost(boss), full);
    expectRolled(lost(plain), full * 0.85);
    expectRolled(lost(third), full * 0.70);
}

TEST_F(Onion, AChainOnMonstersNeverJumpsToObstacles)
{
    auto t = hero(1, "TOnionN0001", "", "TOnionA0003");
    auto m = monster(80);
    // The obstacle's centre is one cell above the monster, nearer than many a jump, so distance
    // alone would not spare it.
    auto block = BlockMng::createOneBlock(80, 80, "TB_Bite", GameMap::getGrid(120.f, 120.f), 0);
    ASSERT_NE(block, nullptr);
    const double hp = block->getHp();
    cast(t, m->getPosition());
    EXPECT_GT(lost(m), 0);
    EXPECT_EQ(block->getHp(), hp);
}

TEST_F(Onion, AimedAtNothingTheGaugeFillsAgain)
{
    auto t = hero(1, "TOnionN0001", "", "TOnionA0001");
    t->increasePower(100000);
    ASSERT_TRUE(t->useSkill(0, engine::Vec2{600, 900}));
    tick(2.f);
    // The cast emptied the gauge; finding no target, it gives the power back in full.
    EXPECT_EQ(t->getNowPower(), t->getMaxPower());
}

TEST_F(Onion, FamilyTwoCritsAtOneFifthOfTheHitPointsAndRollsAtRateOneAbove)
{
    auto t = hero(1, "TOnionN0201");
    // The two shares sit on either side of the limit: 0.20 itself already crits, 0.21 does not.
    for (const auto& [share, rate] : {std::pair{0.21, 1.0}, std::pair{0.20, 1.5}}) {
        SCOPED_TRACE(share);
        auto m = monster(80);
        m->mHp = m->getMaxHp() * share;
        aim(t);
        // Read after the hit points were lowered by hand, so the difference is the blow alone.
        const double before = m->getHp();
        t->getTower()->normalSkillAttack(1);
        const double dealt = before - m->getHp();
        const double attack = t->getAtt(1, 1).physical;
        // A roll of 5 percent either way puts a critical hit at 1.425 or more and a plain one at
        // 1.05 or less, so 1.4 parts the two.
        if (rate > 1)
            EXPECT_GT(dealt, attack * 1.4);   // a critical hit at 1.5
        else
            expectRolled(dealt, attack);
        m->remove(false);
    }
}

TEST_F(Onion, SellingTheHeroWithTheBoltsOutStrikesNothingMore)
{
    auto t = hero(1, "TOnionN0001", "", "TOnionA0003");
    auto a = monster(80);
    auto b = monster(120);
    t->increasePower(100000);
    ASSERT_TRUE(t->useSkill(0, a->getPosition()));
    // Long enough for the cast to be under way, too short for a bolt to have struck.
    tick(0.05f);
    t->disappear(t->getPosition());
    // Drops the test's own reference, so the pending bolts cannot lean on a hero that the test
    // keeps alive.
    t.reset();
    tick(2.f);
    EXPECT_EQ(lost(a) + lost(b), 0);
}

}  // namespace
}  // namespace herotest
