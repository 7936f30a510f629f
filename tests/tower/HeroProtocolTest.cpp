// What every hero behaviour relies on: the frame events that call it, the double attack's split,
// the cast loops, the retarget, and a type without a behaviour.
#include "tests/tower/HeroTestSupport.hpp"

namespace herotest {
namespace {

class HeroProtocol : public HeroTest {};

// Counts the behaviour's calls, striking as the plain behaviour does.
class Counting : public TowerCharacter {
public:
    using TowerCharacter::TowerCharacter;
    std::vector<std::string> calls;
    void normalSkillAttack(int hit) override { calls.push_back("normal" + std::to_string(hit)); }
    void skillAttack(int hit) override
    {
        // Asking for the aimed point tells the tower the cast has one.
        if (auto h = host())
            (void)h->getTargetPt();
        calls.push_back("skill" + std::to_string(hit));
    }
    void triggerSkillAttack() override { calls.push_back("trigger"); }
};

TEST_F(HeroProtocol, TwoStrikeFramesStrikeTwiceInFullWhenTheHitIsIgnoredAndSplitWhenPassed)
{
    // Onion ignores the hit number; Broccoli passes it on, and at level 2 its swing is the double
    // attack (its off-hand item can attack).
    struct Case {
        int type;
        std::string normal;
        std::string trigger;
        int level;
        double first;
        double second;
    };
    for (const Case& c : {Case{1, "TOnionN0001", "", 1, 1.0, 1.0}, Case{3, "TBroccoliN0001", "TBroccoliP0001", 2, 0.6, 0.4}}) {
        SCOPED_TRACE(c.type);
        auto m = monster(80);
        auto t = hero(c.type, c.normal, c.trigger, "", c.level);
        aim(t);
        t->playNormalSkillAnimation();
        tick(0.2f);   // frame 10: the first strike
        const double first = lost(m);
        tick(0.2f);   // frame 20: the second
        const double second = lost(m) - first;
        ASSERT_GT(second, 0);
        // Each strike rolls within 5 %: the shares' ratio shows the split.
        const double ratio = first / second;
        EXPECT_GE(ratio, c.first / c.second * 0.95 / 1.05);
        EXPECT_LE(ratio, c.first / c.second * 1.05 / 0.95);
        t->disappear(t->getPosition());
        m->remove(false);
    }
}

TEST_F(HeroProtocol, EveryPlayOfTheCastStrikesUnlessItIsSustained)
{
    // The tower plays a cast's animation AttackAnimationLoops + 1 times (3 here: 4 plays).
    for (const auto& [skill, expected] : {std::pair{"TProtoA0001", 4}, std::pair{"TProtoA0101", 1}}) {
        SCOPED_TRACE(skill);
        auto t = hero(1, "TProtoN0001", "", skill);
        auto counting = std::make_shared<Counting>(t);
        t->setCharacter(counting);
        t->increasePower(100000);
        ASSERT_TRUE(t->useSkill(0, engine::Vec2{120, 40}));
        tick(3.f);
        EXPECT_EQ(std::count(counting->calls.begin(), counting->calls.end(), "skill1"), expected);
        t->disappear(t->getPosition());
    }
}

TEST_F(HeroProtocol, AMonsterDeadBeforeTheStrikeIsReplacedByOneWithinACellElseNothingIsStruck)
{
    auto t = hero(1, "TOnionN0001");
    auto first = monster(80);
    aim(t);
    ASSERT_EQ(t->getTarget().monsterUUID, first->UUID);
    auto near = monster(120);   // half a cell further along
    first->remove(false);
    t->getTower()->normalSkillAttack(1);
    // The tower's check before the strike makes the near one its target.
    ASSERT_TRUE(t->judgeTargetExist(1));
    t->getTower()->normalSkillAttack(1);
    EXPECT_GT(lost(near), 0);
    EXPECT_EQ(t->getTarget().monsterUUID, near->UUID);

    near->remove(false);
    auto far = monster(400);
    EXPECT_FALSE(t->judgeTargetExist(1));
    EXPECT_EQ(lost(far), 0);
}

TEST_F(HeroProtocol, ADyingMonsterIsNeitherDroppedNorBuffed)
{
    auto t = hero(2, "TMushroomN0001");
    auto m = monster(80);
    aim(t);
    m->mHp = 0;   // dying: no hit lands any more
    t->getTower()->normalSkillAttack(1);
    EXPECT_EQ(t->getTarget().monsterUUID, m->UUID);
    EXPECT_FALSE(slowed(m));
    EXPECT_FALSE(buffed(t));
}

TEST_F(HeroProtocol, ATypeWithoutABehaviourGetsNoneAndSaysSoOnce)
{
    logged.clear();
    auto t = hero(21, "TProtoN0001");
    EXPECT_EQ(t->getTower(), nullptr);
    auto m = monster(80);
    aim(t);
    t->playNormalSkillAnimation();
    tick(0.6f);
    EXPECT_EQ(lost(m), 0);
    EXPECT_EQ(std::count_if(logged.begin(), logged.end(),
                            [](const std::string& l) { return l.find("tower type 21") != std::string::npos; }),
              1);
}

}  // namespace
}  // namespace herotest
