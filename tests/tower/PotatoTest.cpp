/*
 * Tests the edges of the potato hero's cone shot and the rope of its trigger skill. The cone is
 * probed with monsters placed by angle just inside and just outside its limit. The rope is checked
 * for tying, for dealing no damage and for buffing the hero even when its target is gone.
 */
#include "tests/tower/HeroTestSupport.hpp"

#include <cmath>

namespace herotest {
namespace {

class Potato : public HeroTest {};

TEST_F(Potato, TheShotStrikesInsideItsSixtyDegreeConeAndNotBeyond)
{
    auto t = hero(6, "TPotatoN0001");
    auto ahead = monster(80);   // straight below the tower, 1 cell away
    // Along the path, x = 40 + along; at 1 cell below, a bearing of 180 - a needs 80 tan a across.
    const double kDeg = 3.14159265358979323846 / 180;
    // Half of sixty degrees is the limit: 29.5 degrees gives about 45 px across and 31 degrees
    // about 48, so the two monsters stand 3 px apart on either side of it.
    auto inside = monster(80 + 80 * std::tan(29.5 * kDeg));
    auto outside = monster(80 + 80 * std::tan(31.0 * kDeg));
    aim(t);
    // The offsets above are measured from straight below, so they hold only while the hero aims at
    // this monster.
    ASSERT_EQ(t->getTarget().monsterUUID, ahead->UUID);
    t->getTower()->normalSkillAttack(1);
    EXPECT_GT(lost(ahead), 0);
    EXPECT_GT(lost(inside), 0);
    EXPECT_EQ(lost(outside), 0);
}

TEST_F(Potato, TheRopeTiesAtMostChainNumberAndAlwaysBuffsTheHero)
{
    struct Case {
        const char* trigger;
        bool targetGone;
        bool tied;
    };
    for (const Case& c : {Case{"TPotatoP0001", false, true}, Case{"TPotatoP0000", false, false},
                          Case{"TPotatoP0001", true, false}}) {
        SCOPED_TRACE(testing::Message() << c.trigger << c.targetGone);
        auto t = hero(6, "TPotatoN0001", c.trigger);
        auto m = monster(80);
        aim(t);
        t->getTower()->triggerSkillAttack();
        if (c.targetGone)
            m->remove(false);
        tick(0.5f);
        EXPECT_TRUE(buffed(t));
        if (!c.targetGone) {
            EXPECT_EQ(slowed(m), c.tied);
            EXPECT_EQ(lost(m), 0);   // the rope deals no damage
            m->remove(false);
        }
        t->disappear(t->getPosition());
    }
}

}  // namespace
}  // namespace herotest
