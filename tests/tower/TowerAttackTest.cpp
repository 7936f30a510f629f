// The tower's attack loop: the tick, the target search and keeping, the trigger, facing, damage
// numbers, the transformation and the debuff routing.
#include "Tower/Tower.hpp"

#include "battle/RoadGrid.hpp"
#include "battle/SkillControl.hpp"
#include "battle/TouchLayer.hpp"
#include "tests/tower/TowerTestSupport.hpp"

#include <algorithm>
#include <cmath>
#include <map>

using namespace towertest;

namespace {

// Adds two helpers to the tower fixture: one places monsters by distance from a tower, the other
// counts entries in a scripted hero's call record.
class TowerAttackTest : public TowerTest {
protected:
    // A point `cells` cell widths to the right of the tower.
    static engine::Vec2 beside(const Tower& t, double cells)
    {
        // Only x moves, so the distance is exactly the given number of cells. A negative number
        // goes to the left, as with -1.5 below.
        const auto p = t.getPosition();
        return {p.x + static_cast<float>(cells * Global::gridWidth), p.y};
    }
    static int count(const std::vector<std::string>& calls, const std::string& name)
    {
        return static_cast<int>(std::count(calls.begin(), calls.end(), name));
    }
};

}  // namespace

TEST_F(TowerAttackTest, TheTickAttacksAMonsterInRangeAndTheCooldownRunsDuringTheAnimation)
{
    auto t = build(4, 5);
    // The scripted hero records the name of every skill call, which lets the test check the order
    // of the strikes as well as the hits.
    auto& hero = script(*t);
    monsters.add(1, beside(*t, 1));
    // The ticks add up to 0.15, 0.65, 0.95 and 1.55 s. One attack has struck twice by 0.65 s,
    // nothing new may land by 0.95 s, and the second attack must have struck twice by 1.55 s. A
    // cooldown counted from the end of the animation would come later.
    tick(0.15f);
    EXPECT_EQ(t->skillFlag, 3) << "the normal attack animation plays";
    EXPECT_EQ(t->getAttackFlag(), AttackFlagMonster);
    EXPECT_EQ(t->getTarget().monsterUUID, 1);
    tick(0.5f);
    EXPECT_EQ(t->skillFlag, 0);
    EXPECT_EQ(hero.calls, (std::vector<std::string>{"normal1", "normal2"}));
    ASSERT_EQ(monsters.find(1)->hits.size(), 2u);
    EXPECT_EQ(monsters.find(1)->hits[0].hit, 1);
    EXPECT_EQ(monsters.find(1)->hits[1].hit, 2);
    // The next attack comes one cooldown after the first began, animation time included.
    tick(0.3f);
    EXPECT_EQ(monsters.find(1)->hits.size(), 2u);
    tick(0.6f);
    EXPECT_EQ(monsters.find(1)->hits.size(), 4u);
    EXPECT_EQ(t->getNowPower(), 0) << "no power below level 3";
}

TEST_F(TowerAttackTest, NoTickActsOutsideAStartedBattle)
{
    auto t = build(4, 5);
    monsters.add(1, beside(*t, 1));
    // The monster stands in range, so the pause alone must keep the tower idle.
    GameScene::setStatus(GameScene::GS_Pause);
    tick(1);
    EXPECT_EQ(monsters.totalHits(), 0);
    EXPECT_EQ(t->skillFlag, 0);
}

TEST_F(TowerAttackTest, AMonsterOutOfRangeIsNeverTakenAndTheSearchRepeatsEveryTick)
{
    auto t = build(4, 5);   // range 2.5 cells
    // 2.6 cells is just past the range of 2.5, and the later move to 2.4 is just inside it.
    monsters.add(1, beside(*t, 2.6));
    tick(1);
    EXPECT_EQ(monsters.totalHits(), 0);
    EXPECT_TRUE(t->getTarget().empty());
    // The count stays at or above the cooldown while no target is found. That is why the attack
    // follows within 0.15 s once the monster comes into range, with no fresh wait.
    EXPECT_GE(t->count, t->getCD());
    monsters.find(1)->position = beside(*t, 2.4);
    tick(0.15f);
    EXPECT_EQ(t->getTarget().monsterUUID, 1);
}

TEST_F(TowerAttackTest, TheFocusedMonsterWinsWhenInRangeAndIsIgnoredOutsideIt)
{
    auto t = build(4, 5);
    monsters.add(1, beside(*t, 1));
    monsters.add(2, beside(*t, 4));
    monsters.add(3, beside(*t, -1.5));
    // The focus needs both the click flag and the monster's id. Monster 2 at 4 cells is out of
    // range, so the search falls back to monster 1.
    GameScene::clickFlag = 1;
    MonsterManager::nowMonsterUUID = 2;   // out of range
    tick(0.15f);
    EXPECT_EQ(t->getTarget().monsterUUID, 1);
    tick(1);   // the next decision keeps the current target
    EXPECT_EQ(t->getTarget().monsterUUID, 1);
    // Monster 3 is 1.5 cells away on the left, within range, so it replaces a current target that
    // is still alive and in range.
    MonsterManager::nowMonsterUUID = 3;
    tick(1);
    EXPECT_EQ(t->getTarget().monsterUUID, 3) << "the focus in range wins at the next decision";
    EXPECT_TRUE(monsters.find(2)->hits.empty());
}

TEST_F(TowerAttackTest, AGroundOnlySkillPassesOverFlyingMonsters)
{
    auto t = build(4, 5, 1, {"TestMainGround", "TestOff", "TestHelm"});
    // Both monsters are within range, so only their flags can keep them from being hit.
    monsters.add(1, beside(*t, 1)).flying = true;
    monsters.add(2, beside(*t, 2)).hidden = true;
    tick(1);
    EXPECT_EQ(monsters.totalHits(), 0);
    // An ordinary monster at the hidden one's distance is struck, which shows that the tower was
    // able to attack all along.
    monsters.add(3, beside(*t, 2));
    tick(1);
    EXPECT_FALSE(monsters.find(3)->hits.empty());
    EXPECT_TRUE(monsters.find(1)->hits.empty());
}

TEST_F(TowerAttackTest, OnlyHeroType13KeepsMonstersInsideItsBlindRangeAway)
{
    // TestNormalBlind: range 3.5 cells, blind range 1.5 cells.
    auto blind = build(4, 5, 1, {"TestMainBlind", "TestOff", "TestHelm"}, "TestHero_Blind");
    // One cell lies inside the blind range of 1.5, so nothing is targeted; the next monster at 2
    // cells lies between 1.5 and 3.5 and is taken.
    monsters.add(1, beside(*blind, 1));
    tick(0.15f);
    EXPECT_TRUE(blind->getTarget().empty());
    monsters.add(2, beside(*blind, 2));
    tick(0.15f);
    EXPECT_EQ(blind->getTarget().monsterUUID, 2);

    // The same skill on the default hero type takes a monster at 1 cell, so the blind range
    // depends on the hero as well as on the skill's row.
    auto plain = build(4, 11, 1, {"TestMainBlind", "TestOff", "TestHelm"});
    monsters.add(3, beside(*plain, 1));
    tick(0.15f);
    EXPECT_EQ(plain->getTarget().monsterUUID, 3);
}

TEST_F(TowerAttackTest, TheTriggerFiresFromLevelTwoAfterItsCountOfAttacks)
{
    auto low = build(4, 3, 1);
    auto high = build(4, 8, 2);
    auto& lowHero = script(*low);
    auto& highHero = script(*high);
    // The huge health keeps both monsters alive through every attack, so neither tower loses its
    // target and its rhythm.
    monsters.add(1, beside(*low, 1), 1e9);
    monsters.add(2, beside(*high, 1), 1e9);
    tick(2.9f);   // three normal attacks; the trigger comes at the fourth decision
    EXPECT_EQ(count(highHero.calls, "trigger"), 0);
    // Ready but not yet fired: the count is full after the third attack, and the trigger waits for
    // the next decision.
    EXPECT_TRUE(high->getTriggerSkill()->canPlayTriggerSkill());
    tick(2.f);
    EXPECT_EQ(count(highHero.calls, "trigger"), 1);
    EXPECT_FALSE(high->getTriggerSkill()->canPlayTriggerSkill()) << "its strike set the count back";
    EXPECT_EQ(count(lowHero.calls, "trigger"), 0);
    EXPECT_EQ(low->getTriggerSkill()->getTriggerCount(), 0) << "level 1 counts nothing";
    EXPECT_GE(count(lowHero.calls, "normal1"), 4);
}

TEST_F(TowerAttackTest, ATargetThatDiesBeforeTheStrikeIsReplacedByOneWithinACell)
{
    // Level 3 is needed for the power check at the end, since lower levels gain none.
    auto t = build(4, 5, 3);
    monsters.add(1, beside(*t, 1));
    // Long enough for the animation to start and too short for its first strike, so the target
    // dies between the two.
    tick(0.12f);
    ASSERT_EQ(t->skillFlag, 3);
    // The position is copied before the kill, because the replacement is measured from where the
    // dead target stood.
    const auto last = monsters.find(1)->position;
    monsters.kill(1);
    monsters.add(2, {last.x + 0.9f * Global::gridWidth, last.y});
    tick(0.2f);
    ASSERT_FALSE(monsters.find(2)->hits.empty());
    EXPECT_EQ(t->getTarget().monsterUUID, 2);
    // Exactly one strike has landed by 0.32 s, and a strike on a replacement earns the same power
    // as one on the first target.
    EXPECT_DOUBLE_EQ(t->getNowPower(), Global::powerHit);
}

TEST_F(TowerAttackTest, ATargetThatDiesWithNothingNearLosesTheStrikeAndItsPower)
{
    // Same course as the test before, with the second monster at 1.0 instead of 0.9 cells; the
    // limit itself is excluded.
    auto t = build(4, 5, 3);
    monsters.add(1, beside(*t, 1));
    tick(0.12f);
    ASSERT_EQ(t->skillFlag, 3);
    const auto last = monsters.find(1)->position;
    monsters.kill(1);
    monsters.add(2, {last.x + 1.0f * Global::gridWidth, last.y});   // exactly one cell: too far
    tick(0.5f);
    EXPECT_TRUE(monsters.find(2)->hits.empty());
    EXPECT_EQ(t->getNowPower(), 0);
    EXPECT_EQ(t->skillFlag, 0) << "the animation still ends";
}

TEST_F(TowerAttackTest, FacingFollowsTheAngleTable)
{
    auto t = build(4, 5);
    // Angles run from straight up, positive to the right. Flags 1 to 6 cover the left side from
    // top to bottom and 7 to 12 the right side; straight up counts as right.
    const std::pair<double, int> cases[] = {{-10, 1}, {-40, 2}, {-80, 3},  {-100, 4}, {-130, 5}, {-170, 6},
                                            {5, 7},   {40, 8},  {80, 9},   {100, 10}, {130, 11}, {170, 12},
                                            {0, 7}};
    const auto at = t->getPosition();
    for (const auto& [angle, flag] : cases) {
        const double r = angle * M_PI / 180;
        // Sine gives x and cosine gives y, so 40 degrees is a point about 64 to the right and 77
        // up, which must give flag 8.
        t->judgeRotationFlag(engine::Vec2{at.x + static_cast<float>(100 * std::sin(r)),
                                          at.y + static_cast<float>(100 * std::cos(r))});
        EXPECT_EQ(t->rotationFlag, flag) << "angle " << angle;
        t->correctArmature();
        // The right-hand flags reuse the left-hand pictures, mirrored by a negative x scale.
        EXPECT_EQ(t->towerSprite->getScaleX() < 0, flag > 6) << "angle " << angle;
    }
    // Without a point to face, the last direction is kept.
    t->rotationFlag = 4;
    t->judgeRotationFlag(std::nullopt);
    EXPECT_EQ(t->rotationFlag, 4);
}

TEST_F(TowerAttackTest, AnimationDirectionsFollowTheModeTable)
{
    auto t = build(4, 5);
    // Per mode: the suffixes of flags 1..6 (7..12 the same, mirrored); '=' keeps the node's side.
    const char* suffix[4][6] = {{"", "", "", "", "", ""},
                                {"_LT", "_LT", "_LT", "_LB", "_LB", "_LB"},
                                {"_LT", "_LT", "", "", "_LB", "_LB"},
                                {"_T", "_LT", "", "", "_LB", "_B"}};
    for (int mode = 0; mode < 4; ++mode)
        for (int flag = 1; flag <= 12; ++flag) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " flag " << flag);
            // Flags 7 to 12 share the suffixes of 1 to 6: flag 8 gives (8 - 1) % 6 = 1, the same
            // entry as flag 2.
            const int i = (flag - 1) % 6;
            // Both starting sides are tried, because with one alone a scale that was kept could
            // not be told from one that was set to the same value.
            for (float start : {1.f, -1.f}) {
                t->towerSprite->setScaleX(start);
                t->rotationFlag = flag;
                EXPECT_EQ(t->judgeAnimationDirection(mode), suffix[mode][i]);
                // In mode 3 the straight up and straight down pictures, flags 1, 6, 7 and 12,
                // leave the mirroring as it was. Everywhere else the flag decides it.
                const bool keeps = mode == 3 && (i == 0 || i == 5);
                const float expected = keeps ? start : (flag > 6 ? -1.f : 1.f);
                EXPECT_FLOAT_EQ(t->towerSprite->getScaleX(), expected);
            }
        }
    // A mode beyond the table gives no suffix.
    t->rotationFlag = 3;
    EXPECT_EQ(t->judgeAnimationDirection(4), "");
}

TEST_F(TowerAttackTest, DamageNumbersFollowTheSlotSkillAndTheDoubleFlag)
{
    auto t = build(4, 5, 2);   // TestOff can attack: the double flag is on from level 2
    ASSERT_TRUE(t->getDisplay()->getDoubleAttackFlag());
    // Every expected number is a share of the tower's own attack, so the checks hold whatever the
    // hero's table gives as long as it is above zero.
    const double P = t->pAttack;
    ASSERT_GT(P, 0);
    // The first argument is the strike and the second the skill slot. With the double flag on, the
    // strikes split the attack 0.6 and 0.4; the trigger skill doubles its share, 0.6 x 2 = 1.2
    // times the attack.
    EXPECT_DOUBLE_EQ(t->getDamage(1, 1), 0.6 * P);
    EXPECT_DOUBLE_EQ(t->getDamage(2, 1), 0.4 * P);
    EXPECT_DOUBLE_EQ(t->getAtt(1, 1).physical, 0.6 * P);
    EXPECT_DOUBLE_EQ(t->getDamage(1, 2), 0.6 * 2 * P) << "the trigger skill's PDamage 2";

    auto single = build(5, 5, 2, {"TestMain", "TestOffStill", "TestHelm"});
    ASSERT_FALSE(single->getDisplay()->getDoubleAttackFlag());
    // Without the double flag there is no split, so the second strike carries the full attack.
    // getAtt for slot 2 still gives 0.4 of it.
    EXPECT_DOUBLE_EQ(single->getDamage(2, 1), single->pAttack);
    EXPECT_DOUBLE_EQ(single->getAtt(1, 2).physical, 0.4 * single->pAttack);
}

TEST_F(TowerAttackTest, HeroType8RaisesTheCriticalChanceOfItsFamilyOneSkill)
{
    auto crit = build(4, 5, 3, {"TestMainFamily1", "TestOff", "TestHelm"}, "TestHero_Crit");
    // Set by hand to make the result plain: slot 1 gives 0.2 x 1.5 = 0.3, while slot 3 stays at
    // 0.2.
    crit->critical = 0.2;
    EXPECT_DOUBLE_EQ(crit->getAttAttri(1, false).crit, 0.2 * 1.5);
    EXPECT_DOUBLE_EQ(crit->getAttAttri(1, false).hit, crit->hitLevel);
    EXPECT_DOUBLE_EQ(crit->getAttAttri(3, false).crit, 0.2);
    // The same skill on the default hero gets no raise, so skill family and hero type are both
    // required.
    auto plain = build(5, 5, 3, {"TestMainFamily1", "TestOff", "TestHelm"});
    plain->critical = 0.2;
    EXPECT_DOUBLE_EQ(plain->getAttAttri(1, true).crit, 0.2);
}

TEST_F(TowerAttackTest, ATransformedTowerMakesNoAttackButStillPaysItsGoldCell)
{
    auto t = build(4, 5);
    auto g = t->getGrid();
    g->setRoadGrid(std::make_shared<RoadGrid>(Global::RoadGridConfig.share("rg6"), g));   // 10 gold every 5 s
    monsters.add(1, beside(*t, 1), 1e9);
    // Starting from zero makes the balance equal to what the cell has paid.
    setGold(0);
    t->propChange("", "Trans", 0, 15, 1, "", "");
    EXPECT_TRUE(t->getTransfiguration());
    EXPECT_FALSE(t->getDisplay()->getArmature()->isVisible());
    // Stops just short of both the third payment and the end of the 15 s change, so exactly two
    // payments of 10 have been made.
    tick(14.8f, 0.05f);
    EXPECT_EQ(monsters.totalHits(), 0);
    EXPECT_EQ(goldNow(), 20) << "paid at 5 and 10 seconds";
    EXPECT_FALSE(t->effectSprite->getChildByTag(101)) << "gold 20 does not buy the upgrade";
    // Brings the total to 15.4 s, past the end of the change.
    tick(0.6f, 0.05f);
    EXPECT_FALSE(t->getTransfiguration());
    EXPECT_TRUE(t->getDisplay()->getArmature()->isVisible());
    EXPECT_FALSE(t->effectSprite->getChildByTag(106)) << "the cake goes";

    // Now gold is plentiful, so only the transformation can be what refuses the upgrade.
    setGold(500);
    t->propChange("", "Trans", 0, 1, 1, "", "");
    t->upGrade();
    EXPECT_EQ(t->getLevel(), 1) << "no upgrade while transformed";
    // Past the 1 s change; the mark must come back by itself on recovery, without a change in
    // gold.
    tick(1.3f, 0.05f);
    EXPECT_TRUE(t->effectSprite->getChildByTag(101)) << "recovered with enough gold: the mark shows";
}

TEST_F(TowerAttackTest, ATransformationDuringTheActiveSkillEndsTheSkillSoTheTowerComesBack)
{
    auto t = build(4, 5, 3, {"TestMain", "TestOff", "TestHelmNoTarget"});
    monsters.add(1, beside(*t, 1), 1e9);
    // Writes the power directly, since useSkill needs it full and earning it would take many
    // attacks.
    t->nowPower = 100;
    ASSERT_TRUE(t->useSkill(0, beside(*t, 1)));
    ASSERT_EQ(t->getIsSkilling(), 1);
    // The change must end the skill at once and leave updates running; otherwise the
    // transformation would never count down and the tower would stay idle.
    t->propChange("", "Trans", 0, 2, 1, "", "");
    EXPECT_EQ(t->getIsSkilling(), 0);
    EXPECT_TRUE(t->isUpdating());
    tick(2.5f);
    // Read only after the 2 s change has run out, so the later hits can come only from the
    // recovered tower.
    const auto before = monsters.totalHits();
    tick(1.5f);
    EXPECT_GT(monsters.totalHits(), before) << "the tower attacks again after the transformation";
}

TEST_F(TowerAttackTest, HeroType18StrikesBackBeforeADebuffOrIgnoresIt)
{
    auto t = build(4, 5, 1, {"TestMain", "TestOff", "TestHelm"}, "TestHero_Durian");
    auto& hero = script(*t);
    monsters.add(1, beside(*t, 1));
    monsters.add(2, beside(*t, 3));
    // The flag decides the answer to a debuff: at 1 no strike follows, at 2 the hero strikes
    // first.
    hero.normalSkillFlag = 1;
    t->propChange("b1", "hit", -0.3, 5, 1, "", "");
    EXPECT_EQ(monsters.totalHits(), 0);
    hero.normalSkillFlag = 2;
    t->propChange("b1", "hit", -0.3, 5, 1, "", "");
    ASSERT_EQ(monsters.find(1)->hits.size(), 1u);
    // The counterstrike deals a fixed amount equal to the first strike of the normal skill, and
    // reaches only monsters in normal range: 1 cell away is hit, 3 cells is not.
    EXPECT_TRUE(monsters.find(1)->hits[0].fixed);
    EXPECT_DOUBLE_EQ(monsters.find(1)->hits[0].amount, t->getDamage(1, 1));
    EXPECT_TRUE(monsters.find(2)->hits.empty()) << "beyond the normal range";
    // The sign of the value makes the difference: -0.3 is treated as a debuff, +0.3 is not and
    // brings no second hit.
    t->propChange("b2", "hit", 0.3, 5, 1, "", "");
    EXPECT_EQ(monsters.find(1)->hits.size(), 1u) << "a buff is no debuff";
}

TEST_F(TowerAttackTest, AThrowEndsTheAimingFromTheTowerAndAnImmuneTowerStays)
{
    auto immune = build(2, 3, 3);
    // Immunity makes beginThrow refuse and leave the tower updating, whereas a successful throw
    // stops its updates.
    immune->propChange("item", "immunity", 0, 30, 1, "", "");
    EXPECT_FALSE(immune->beginThrow());
    EXPECT_TRUE(immune->isUpdating());

    auto t = build(4, 3, 3);
    auto other = build(6, 3, 3);
    SkillControl::useSkillFlag = true;
    // Aiming belongs to the tower on the clicked cell, so throwing t must leave it on and throwing
    // other must end it.
    TouchLayer::clickGrid = other->getGrid();
    EXPECT_TRUE(t->beginThrow());
    EXPECT_FALSE(t->isUpdating());
    EXPECT_TRUE(SkillControl::useSkillFlag) << "aiming from another tower goes on";
    TouchLayer::clickGrid = other->getGrid();
    EXPECT_TRUE(other->beginThrow());
    EXPECT_FALSE(SkillControl::useSkillFlag);
    // These are static and outlive the test, so they are put back for the ones that follow.
    TouchLayer::clickGrid.reset();
    SkillControl::reset();
}

// The target search looks each monster up once, through the link's one lookup of position and
// flags, and still passes over what the tower may not strike.
TEST_F(TowerAttackTest, TheTargetSearchLooksEachMonsterUpOnce)
{
    auto t = build(4, 5, 1, {"TestMainGround", "TestOff", "TestHelm"});
    monsters.add(1, beside(*t, 4));                   // out of range
    monsters.add(2, beside(*t, 1)).flying = true;     // the sky, for a ground-only skill
    monsters.add(3, beside(*t, 1.5)).hidden = true;   // a hider
    monsters.add(4, beside(*t, 2));
    // A reference to the shared link, so the replacements below are what the tower's search really
    // calls.
    auto& link = TowerMng::monsterLink;
    std::map<int, int> lookups;
    // The capture takes the old lookup before the new function is assigned, so the wrapper counts
    // each call and still returns the real answer.
    link.target = [inner = link.target, &lookups](int uuid) {
        ++lookups[uuid];
        return inner(uuid);
    };
    int otherAsks = 0;
    // The single-purpose queries are replaced by counters that answer false. A search relying on
    // them would both raise the count and take the flying or hidden monster.
    link.isFlying = link.isHidden = link.isBurrowed = link.isLive = [&otherAsks](int) {
        ++otherAsks;
        return false;
    };
    link.hideType = [&otherAsks](int) {
        ++otherAsks;
        return 0;
    };
    const auto [trigger, found] = t->findTargetForAttack();
    EXPECT_TRUE(found);
    EXPECT_FALSE(trigger);
    EXPECT_EQ(t->getTarget().monsterUUID, 4);
    // The three rejected monsters and the accepted one each cost exactly one lookup, even though
    // range, flying and hiding are all judged.
    EXPECT_EQ(lookups, (std::map<int, int>{{1, 1}, {2, 1}, {3, 1}, {4, 1}}));
    EXPECT_EQ(otherAsks, 0);
}
