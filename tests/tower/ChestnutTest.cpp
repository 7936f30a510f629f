#include "tests/tower/HeroTestSupport.hpp"

namespace herotest {
namespace {

class Chestnut : public HeroTest {
protected:
    // Frame by frame until the cast is over (at most `seconds`): the corners it leapt to since the
    // cast began (its first leap comes with it) and the frames in which the monster lost hit points.
    struct Cast {
        std::vector<int> corners;
        int strikes = 0;
    };
    Cast follow(const TowerPtr& t, const MonsterPtr& m, float seconds)
    {
        Cast c;
        int corner = 0;
        double hp = m->getHp();
        for (int i = 0; i < static_cast<int>(seconds * 60) && t->getIsSkilling() != 0; ++i) {
            tick(1 / 60.f);
            if (const int now = t->getTower()->skillPositionFlag; now != corner) {
                if (now != 0)
                    c.corners.push_back(now);
                corner = now;
            }
            if (m->getHp() < hp)
                ++c.strikes;
            hp = m->getHp();
        }
        return c;
    }
};

TEST_F(Chestnut, EachLoopLeapsToAnotherCornerAndStrikesOnce)
{
    auto t = hero(14, kQuiet, "", "TChestnutA0001");
    auto m = monster(80);
    const auto cell = t->getPosition();
    t->increasePower(100000);
    ASSERT_TRUE(t->useSkill(0, m->getPosition()));
    const Cast c = follow(t, m, 10.f);
    // The row's six loops follow the cast's own play of the animation, and every play leaps. Only a
    // change of corner is counted, so a leap to the corner it stood at would make the count short.
    EXPECT_EQ(c.corners.size(), 7u);
    EXPECT_EQ(c.strikes, static_cast<int>(c.corners.size()));
    EXPECT_EQ(t->getIsSkilling(), 0);
    EXPECT_EQ(t->getTower()->skillPositionFlag, 0);
    EXPECT_EQ(t->getPosition(), cell);
}

TEST_F(Chestnut, AKillWithNoEnemyWithinTheChainEndsTheCastAndTheKillNearOneGoesOnToIt)
{
    for (const bool another : {false, true}) {
        SCOPED_TRACE(another);
        auto t = hero(14, kQuiet, "", "TChestnutA0002");
        auto victim = monster(80);
        victim->mHp = 1;
        // Half a cell further along: within the chain's one cell.
        MonsterPtr next = another ? monster(120) : nullptr;
        const auto cell = t->getPosition();
        t->increasePower(100000);
        ASSERT_TRUE(t->useSkill(0, victim->getPosition()));
        tick(0.3f);   // the first strike
        EXPECT_FALSE(victim->isAlive());
        if (another) {
            EXPECT_EQ(t->getTarget().monsterUUID, next->UUID);
            tick(2.f);
            EXPECT_GT(lost(next), 0);
        } else {
            EXPECT_EQ(t->getIsSkilling(), 0);
            EXPECT_EQ(t->getPosition(), cell);
        }
        tick(2.f);
        if (next)
            next->remove(false);
        t->disappear(t->getPosition());
    }
}

TEST_F(Chestnut, AGrabbedMonsterThatSurvivesWalksOnAndOneThatDiedIsLeftAlone)
{
    for (const bool dies : {false, true}) {
        SCOPED_TRACE(dies);
        auto t = hero(14, kQuiet, "", "TChestnutA0201");
        auto m = monster(80, "TMPlain");
        m->continueMoving();
        if (dies)
            m->mHp = 1;
        t->increasePower(100000);
        ASSERT_TRUE(t->useSkill(0, m->getPosition()));
        EXPECT_EQ(t->getPosition(), m->getPosition()) << "the hero stands on it";
        EXPECT_GT(m->mStopMove, 0);
        tick(4.f);
        EXPECT_EQ(t->getIsSkilling(), 0);
        if (dies) {
            EXPECT_FALSE(m->isAlive());
        } else {
            EXPECT_TRUE(m->isAlive());
            EXPECT_GT(lost(m), 0);
            EXPECT_EQ(m->mStopMove, 0);
            m->remove(false);
        }
        t->disappear(t->getPosition());
    }
}

}  // namespace
}  // namespace herotest
