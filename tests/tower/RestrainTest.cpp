#include "Tower/Restrain.hpp"
#include "account/Formula.hpp"
#include "engine/Random.hpp"
#include "tests/tower/RoadSkillTestSupport.hpp"
#include "tests/tower/TowerBuffTestSupport.hpp"

#include <gtest/gtest.h>

namespace {

using RestrainTest = towerbufftest::BuffTablesTest;
namespace Hit = Formula::HitResult;

TEST_F(RestrainTest, WeaknessCountsOnlyForNormalAttacksOfACounteringType)
{
    struct Case {
        int hero, weak, skill;
        double damage;
        int die;
    };
    const Case cases[] = {
        {1, 1, 1, 150, 1},   // slash weakness, countered
        {3, 5, 1, 140, 5},   // squash weakness at 1.4
        {1, 1, 2, 100, 0},   // trigger skill: neither
        {1, 1, 3, 100, 0},   // active skill: neither
        {2, 1, 1, 100, 0},   // no counter for this hero type
        {1, 0, 1, 100, 0},   // no weakness
        {1, 99, 1, 100, 0},  // a class the table lacks
    };
    for (const auto& c : cases) {
        const auto [damage, die] = Restrain::getDamagePer(c.hero, c.weak, 100, c.skill);
        EXPECT_DOUBLE_EQ(damage, c.damage) << c.hero << "/" << c.weak << "/" << c.skill;
        EXPECT_EQ(die, c.die) << c.hero << "/" << c.weak << "/" << c.skill;
    }
}

TEST_F(RestrainTest, SlowHideAndClearingAnswerNeutrallyWithoutACounter)
{
    EXPECT_DOUBLE_EQ(Restrain::getSlowTime(2, 101), 2);
    EXPECT_DOUBLE_EQ(Restrain::getSlowTime(3, 101), 0);
    EXPECT_DOUBLE_EQ(Restrain::getSlowTime(2, 0), 0);
    EXPECT_TRUE(Restrain::getCanAttackHide(7, 201));
    EXPECT_FALSE(Restrain::getCanAttackHide(7, 202));  // counters only the other hiding class
    EXPECT_FALSE(Restrain::getCanAttackHide(10, 201));
    EXPECT_FALSE(Restrain::getCanAttackHide(7, 0));
}

// Real monsters of the battle, struck by scripted towers of a given hero type.
class RestrainMonsterTest : public roadskilltest::RoadSkillTest {
protected:
    // A plain monster whose row carries the given trait classes.
    MonsterPtr withClasses(const std::string& id, int hide, int stun, int clearing)
    {
        auto m = monsterAt(0, false, id);
        auto row = std::make_shared<Global::MonsterCsvRecord>(*m->mMonsterCsv);
        row->FanYin = hide;
        row->XuanYun = stun;
        row->KeBuff = clearing;
        m->mMonsterCsv = row;
        return m;
    }
    // Whether a normal attack reaches the monster at all.
    static bool struck(Monster& m, TowerHost& t) { return m.beAttacked(t, "", 1, 1, 1).killed.has_value(); }
    static std::shared_ptr<testsupport::RecordingTower> hero(int type)
    {
        auto t = testsupport::RecordingTower::create();
        t->type = type;
        return t;
    }
};

TEST_F(RestrainMonsterTest, StunCounterStunsAboutItsShareOfLandedNormalHitsAndReachesBosses)
{
    engine::Random::seed(14);
    auto m = withClasses("M00101", 0, 301, 0);
    auto stunner = hero(3);  // Damage 0.2 against class 301
    // The counter's row TB00706 roots the monster (status "Move"): a stun by name, not by effect.
    ASSERT_EQ(Global::TowerBuff.find("TB00706")->Flag, 3);
    auto countStuns = [&](TowerHost& t, int hit, int skillType, const MonsterPtr& target, int tries) {
        int n = 0;
        for (int i = 0; i < tries; ++i) {
            Restrain::dizzy(t, target, hit, skillType);
            if (MonsterBuff::isExistBuff(*target, "Move")) {
                ++n;
                MonsterBuff::clearBuff(*target, "Move");
            }
        }
        return n;
    };
    const int stunned = countStuns(*stunner, Hit::Hit, 1, m, 1000);
    EXPECT_GT(stunned, 150);  // about 200
    EXPECT_LT(stunned, 250);
    EXPECT_EQ(countStuns(*stunner, Hit::Miss, 1, m, 200), 0);
    EXPECT_EQ(countStuns(*stunner, Hit::Hit, 2, m, 200), 0) << "only normal attacks";
    EXPECT_EQ(countStuns(*hero(1), Hit::Hit, 1, m, 200), 0) << "no counter for this hero type";
    EXPECT_EQ(countStuns(*stunner, Hit::Hit, 1, withClasses("M00101", 0, 0, 0), 200), 0) << "class 0";
    EXPECT_GT(countStuns(*stunner, Hit::Hit, 1, withClasses("M09100", 0, 301, 0), 200), 0)
        << "given as an active skill, the stun reaches a boss";
}

TEST_F(RestrainMonsterTest, ClearingCounterStripsItsStatusOnLandedNormalHits)
{
    struct Case {
        int heroType, hit, skillType;
        bool stripped;
    };
    const Case cases[] = {
        {5, Hit::Hit, 1, true},
        {5, Hit::Critical, 1, true},
        {5, Hit::Miss, 1, false},
        {5, Hit::Hit, 2, false},
        {1, Hit::Hit, 1, false},
    };
    auto m = withClasses("M00101", 0, 0, 401);
    for (const auto& c : cases) {
        m->propertyChange("Hp", 0.1, 5, "heal");
        ASSERT_TRUE(MonsterBuff::isExistBuff(*m, "Hp"));
        Restrain::clearBuffJudge(c.heroType, *m, c.hit, c.skillType);
        EXPECT_EQ(!MonsterBuff::isExistBuff(*m, "Hp"), c.stripped) << c.heroType << "/" << c.hit << "/" << c.skillType;
        MonsterBuff::clearBuff(*m, "Hp");
    }
}

TEST_F(RestrainMonsterTest, TheMonstersOwnDamageAndTheTargetSearchAskTheCounters)
{
    // Attack 80 deals 76 to 84: a countered weakness (x 1.5 for hero type 5 on class 4) kills.
    struct Strike {
        int heroType, skillType;
        bool kills;
    };
    const Strike strikes[] = {{5, 1, true}, {5, 2, false}, {1, 1, false}};
    for (const auto& s : strikes) {
        auto m = monsterAt(0);
        auto t = hero(s.heroType);
        t->att = {80, 0};
        (void)m->beAttacked(*t, "", s.skillType, 1, 1);
        EXPECT_EQ(m->mHp <= 0, s.kills) << s.heroType << "/" << s.skillType;
    }

    // A burrowed or hidden monster of hiding class 201 is seen by hero type 7 alone.
    struct Sight {
        int hideClass, heroType;
        bool seen;
    };
    const Sight sights[] = {{201, 7, true}, {201, 10, false}, {0, 7, false}};
    for (const auto& c : sights) {
        auto burrowed = withClasses("M00101", c.hideClass, 0, 0);
        burrowed->mIsBurrowed = burrowed->mBurrowedAttack = true;
        auto t = hero(c.heroType);
        EXPECT_EQ(struck(*burrowed, *t), c.seen) << c.hideClass << "/" << c.heroType;
        auto hidden = withClasses("M00101", c.hideClass, 0, 0);
        hidden->mIsHidden = true;
        EXPECT_EQ(TowerMng::judgeMonsterCanAttack(hidden->UUID, 1, c.heroType), c.seen)
            << c.hideClass << "/" << c.heroType;
    }
}

}  // namespace
