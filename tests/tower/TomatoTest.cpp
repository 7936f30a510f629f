#include "tests/tower/HeroTestSupport.hpp"

namespace herotest {
namespace {

class Tomato : public HeroTest {
protected:
    // Throws the axes at the point (map space) and says when they were back, in seconds.
    double throwAndWait(const TowerPtr& t, engine::Vec2 point)
    {
        t->increasePower(100000);
        EXPECT_TRUE(t->useSkill(0, point));
        double waited = 0;
        while (t->getIsSkilling() != 0 && waited < 5) {
            tick(0.05f);
            waited += 0.05;
        }
        return waited;
    }
};

TEST_F(Tomato, FamilyTwoComesStraightBackFamilyZeroSpinsFirstAndStrikesEachPulse)
{
    // 2 cells away at 0.5 s a cell: 1 s out, 1 s back; the spin lasts 1 s with pulses every 0.3 s.
    const engine::Vec2 point{120 + 160, 120};
    auto straight = hero(8, kQuiet, "", "TTomatoA0201");
    const double back = throwAndWait(straight, point);
    EXPECT_NEAR(back, 2.2, 0.4);
    straight->disappear(straight->getPosition());

    auto spinner = hero(8, kQuiet, "", "TTomatoA0001");
    auto under = monster(280);   // the path's cell 14, 1 cell below the aimed point
    under->setAllPosition(point);
    const double spun = throwAndWait(spinner, point);
    EXPECT_GT(spun, back + 0.8);
    // Pulses at the spin's first tick and every 0.3 s after within its second: 3 x damage x 0.5,
    // besides the axes' contact strikes.
    EXPECT_GE(lost(under), 3 * spinner->getDamage(1, 3) * 0.5 - 1e-6);
}

TEST_F(Tomato, TheAxesVanishWithTheirUnit)
{
    auto t = hero(8, kQuiet, "", "TTomatoA0001");
    const engine::Vec2 point{280, 120};
    auto under = monster(280);
    under->setAllPosition(point);
    t->increasePower(100000);
    ASSERT_TRUE(t->useSkill(0, point));
    tick(0.5f);
    t->disappear(t->getPosition());
    t.reset();
    const double hp = under->getHp();
    tick(3.f);
    EXPECT_EQ(under->getHp(), hp);
}

}  // namespace
}  // namespace herotest
