/*
 * Checks the pear hero's holding field over time, and which normal blows slow their target. The
 * field test adds a second monster halfway, to show that the hold ends with the field and not a
 * fixed time after capture.
 */
#include "tests/tower/HeroTestSupport.hpp"

namespace herotest {
namespace {

class Pear : public HeroTest {};

TEST_F(Pear, AFieldOffTheRoadHoldsEveryoneInReachForItsTimeAndLateOnesForWhatIsLeft)
{
    auto t = hero(9, kQuiet, "", "TPearA0001");
    auto early = monsterAt(80, true);
    t->increasePower(100000);
    // The cell above the path's second cell: no road, its centre one cell from the monster.
    ASSERT_TRUE(t->useSkill(0, engine::Vec2{120, 120}));
    tick(0.5f);
    EXPECT_GT(early->mStopMove, 0);
    auto late = monsterAt(0, true);
    tick(0.3f);
    EXPECT_GT(late->mStopMove, 0);
    // By now 1.4 s have passed. The late monster came at 0.5 s, so a full second of its own would
    // last beyond 1.5 s; being free already shows it got the remainder.
    tick(0.6f);   // past the field's second
    EXPECT_EQ(early->mStopMove, 0);
    EXPECT_EQ(late->mStopMove, 0);
    EXPECT_TRUE(slowed(early));
    EXPECT_TRUE(slowed(late));
}

TEST_F(Pear, FamilyTwoBuffsOnlyAfterCriticalHitsFamilyOneAfterEveryBlow)
{
    struct Case {
        const char* normal;
        bool crit;
        bool buffed;
    };
    // A plain hit is enough for family one; family two needs the forced critical hit.
    for (const Case& c : {Case{"TPearN0101", false, true}, Case{"TPearN0201", false, false},
                          Case{"TPearN0201", true, true}}) {
        SCOPED_TRACE(testing::Message() << c.normal << c.crit);
        auto t = hero(9, c.normal);
        auto m = monster(80);
        m->mForceCrit = c.crit;
        aim(t);
        t->getTower()->normalSkillAttack(1);
        EXPECT_EQ(slowed(m), c.buffed);
        m->remove(false);
        t->disappear(t->getPosition());
    }
}

}  // namespace
}  // namespace herotest
