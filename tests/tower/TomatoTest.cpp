#include "battle/BulletLayer.hpp"
#include "tests/tower/HeroTestSupport.hpp"

#include <memory>
#include <set>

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

TEST_F(Tomato, AMonsterWalkingWithTheAxesIsStruckEveryTenthOfASecondOutAndBack)
{
    // Family 2 flies out 2 cells and straight back at 0.5 s a cell: 2 s of flight in all.
    auto t = hero(8, kQuiet, "", "TTomatoA0201");
    auto walker = monster(80);
    walker->mMaxHp = walker->mHp = 1e9;
    // By owner, not address: a freed bullet's place may be the axes' own.
    std::set<std::weak_ptr<engine::Node>, std::owner_less<std::weak_ptr<engine::Node>>> before;
    for (auto n = BulletLayer::bulletList.first(); n; n = n->mNext)
        before.insert(n->mValue->value);
    t->increasePower(100000);
    ASSERT_TRUE(t->useSkill(0, engine::Vec2{120 + 160, 120}));
    engine::NodePtr axes;
    for (int i = 0; i < 60 && !axes; ++i) {
        tick(1.f / 60.f);
        for (auto n = BulletLayer::bulletList.first(); n && !axes; n = n->mNext)
            if (n->mValue->tag == BulletLayer::kTagContainer && !before.contains(n->mValue->value))
                axes = n->mValue->value;
    }
    ASSERT_TRUE(axes) << "the throw's container is on the projectile layer";
    // The monster keeps to the axes every frame; each strike is one contact, never two at once.
    std::vector<int> strikeFrames;
    double hp = walker->getHp();
    int frame = 0;
    for (; frame < 60 * 4 && t->getIsSkilling() != 0; ++frame) {
        const auto at = axes->getPosition();
        walker->setAllPosition({at.x - Global::diffX, at.y - Global::diffY});
        tick(1.f / 60.f);
        if (walker->getHp() < hp) {
            strikeFrames.push_back(frame);
            expectRolled(hp - walker->getHp(), t->getDamage(1, 3));
        }
        hp = walker->getHp();
    }
    ASSERT_EQ(t->getIsSkilling(), 0) << "the axes came back";
    EXPECT_NEAR(frame / 60.0, 2.0, 0.3);
    ASSERT_GE(strikeFrames.size(), 17u) << "about one strike a tenth of a second over 2 s";
    EXPECT_LE(strikeFrames.size(), 21u);
    for (size_t i = 1; i < strikeFrames.size(); ++i)
        EXPECT_NEAR(strikeFrames[i] - strikeFrames[i - 1], 6, 1) << "strike " << i;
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
