// Tower: creation, stats, prices, the paid and free upgrade, the sale, removal and the voice throttle.
#include "Tower/Tower.hpp"

#include "account/TowerCollection.hpp"
#include "battle/RoadGrid.hpp"
#include "engine/null/NullAudio.hpp"
#include "tests/tower/TowerTestSupport.hpp"

#include <cmath>

using namespace towertest;

namespace {

// Adds to TowerTest the probes these tests share: a buff put on a built tower's cell, a count of
// played sounds and a lookup of the running upgrade effect. Several tests also read or set state
// that outlives one tower, such as TowerMng's list and counter and the Fever values, which the
// base TearDown clears again.
class TowerEconomyTest : public TowerTest {
protected:
    // Puts a buff cell of that key under the tower's cell.
    static void putBuffCell(const Tower& t, const std::string& key)
    {
        // Works on the grid the tower already stands on, so it is called after build. The tower's
        // prices follow at the next call, because they are worked out on demand.
        auto g = t.getGrid();
        g->setRoadGrid(std::make_shared<RoadGrid>(Global::RoadGridConfig.share(key), g));
    }
    static int voices(const std::string& part)
    {
        auto* audio = dynamic_cast<engine::NullAudio*>(&engine::Audio::getInstance());
        int n = 0;
        // With another audio backend the count stays 0, which is why the voice test asserts the
        // cast before it relies on this.
        if (audio)
            for (const auto& c : audio->calls())
                if (c.what == "playEffect" && c.path.find(part) != std::string::npos)
                    ++n;
        return n;
    }
    // Gives null when no upgrade effect is running. It needs a live effectSprite, so it can't be
    // used after disappear or gameOverClear, which both leave that pointer null.
    static engine::NodePtr upgradeEffect(const Tower& t) { return t.effectSprite->getChildByTag(104); }
};

}  // namespace

TEST_F(TowerEconomyTest, ATowerStandsOnItsCellDrawnByRowAndFacingAwayFromTheEdge)
{
    auto left = build(1, 4);
    auto right = build(5, 7);
    ASSERT_TRUE(left && right);
    EXPECT_EQ(left->towerSprite->getParent(), TowerMng::mInstance.get());
    // Both expected orders fit 12 minus the row: 12 - 4 = 8 and 12 - 7 = 5, so the tower on the
    // lower row number is drawn in front.
    EXPECT_EQ(left->towerSprite->getLocalZOrder(), 8);
    EXPECT_EQ(right->towerSprite->getLocalZOrder(), 5);
    EXPECT_EQ(left->rotationFlag, 12);
    EXPECT_LT(left->towerSprite->getScaleX(), 0) << "column 1 faces right, mirrored";
    EXPECT_EQ(right->rotationFlag, 6);
    EXPECT_GT(right->towerSprite->getScaleX(), 0);
    EXPECT_EQ(left->getPosition(), left->getGrid()->getPosition());
    // The effect layers sit in front of and behind the hero.
    EXPECT_EQ(left->effectSprite->getLocalZOrder(), 1);
    EXPECT_EQ(left->backEffect->getLocalZOrder(), -1);
    // Registered, counted, on its cell; the first tick may attack at once.
    EXPECT_EQ(TowerMng::towers.size(), 2u);
    EXPECT_EQ(TowerMng::towerNumber, 2);
    EXPECT_EQ(left->getGrid()->getTower(), left);
    // The timer starts full rather than at 0, so a new tower doesn't sit through one cooldown
    // before its first attack.
    EXPECT_DOUBLE_EQ(left->count, left->getCD());
    EXPECT_TRUE(left->isUpdating());
    ASSERT_TRUE(left->pattern);
    EXPECT_FALSE(left->pattern->isVisible());
}

TEST_F(TowerEconomyTest, AnUnknownHeroMakesNoTower)
{
    EXPECT_EQ(TowerMng::createTower("NoSuchHero", {}, cell(3, 3), 1, true), nullptr);
    EXPECT_EQ(TowerMng::towers.size(), 0u);
    EXPECT_EQ(TowerMng::towerNumber, 0);
}

TEST_F(TowerEconomyTest, AMapTowerStartsWithTheSaleValueOfItsLevelsAndTheSealedLevel)
{
    // NormalPrice 100, Upgrade1 120, Upgrade2 180.
    const std::pair<int, double> cases[] = {{1, 80}, {2, 176}, {3, 320}};
    int column = 2;
    for (const auto& [level, price] : cases) {
        auto t = build(column++, 5, level);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->getLevel(), level);
        EXPECT_DOUBLE_EQ(t->sellPrice, price) << "level " << level;
        EXPECT_EQ(t->upgradeLevel, PlayerData::getSealTowerLevel());
    }
}

TEST_F(TowerEconomyTest, StatsScaleWithTheLevelAndTheCooldownComesFromTheNormalSkill)
{
    const double props[] = {0.3, 0.6, 1.0};
    for (int level = 1; level <= 3; ++level) {
        auto t = build(level + 1, 6, level);
        ASSERT_TRUE(t && t->owned);
        const auto atk = t->owned->calcAtk();
        EXPECT_DOUBLE_EQ(t->pAttack, atk.physical * props[level - 1]);
        EXPECT_DOUBLE_EQ(t->mAttack, atk.magic * props[level - 1]);
        // Unlike the two attacks, the hit level is a sum: the hero's own value plus a flat 9500,
        // the same at each of the three levels.
        EXPECT_DOUBLE_EQ(t->hitLevel, t->owned->calcHitLv() + 9500) << "the hit level is not scaled";
        EXPECT_DOUBLE_EQ(t->getCD(), 1) << "TestNormal's CD, not the hero's AtkTime";
        EXPECT_DOUBLE_EQ(t->getPlaySlow(), 1);
    }
    EXPECT_GT(TowerMng::towers.first()->mValue->pAttack, 0);
}

TEST_F(TowerEconomyTest, SpeedChangesMoveTheCooldownAndTheAnimationFactor)
{
    auto t = build(3, 3);
    // The cooldown is the base divided by 1 plus the speed change: 1 / (1 - 0.5) = 2. The
    // animation factor stays at 1 as long as the cooldown is longer than AtkTime.
    t->increaseSpeedByPer(-0.5);   // a slow of -0.5 doubles the cooldown
    EXPECT_DOUBLE_EQ(t->getCD(), 2);
    EXPECT_DOUBLE_EQ(t->getPlaySlow(), 1);
    // Changes add up, so taking off the same amount restores the cooldown exactly.
    t->decreaseSpeedByPer(-0.5);
    EXPECT_DOUBLE_EQ(t->getCD(), 1);
    t->increaseSpeedByPer(1);      // faster than the hero's AtkTime of 0.8: animations speed up
    EXPECT_DOUBLE_EQ(t->getCD(), 0.5);
    EXPECT_DOUBLE_EQ(t->getPlaySlow(), 0.8 / 0.5);
}

TEST_F(TowerEconomyTest, ATowerBuiltDuringAFeverTakesItsSpeedAndSize)
{
    // Set before build, because the tower takes the fever's speed and size while it is being
    // created.
    Fever::speed = 0.25;
    Fever::scale = 1.15;
    auto t = build(3, 3);
    EXPECT_DOUBLE_EQ(t->getCD(), 1 / 1.25);
    EXPECT_FLOAT_EQ(t->towerSprite->getScaleX(), 1.15f);
    EXPECT_FLOAT_EQ(t->towerSprite->getScaleY(), 1.15f);
    // A "big" buff ending during the fever leaves the fever's size.
    t->feverPlayScale(1);
    tick(1);
    EXPECT_FLOAT_EQ(t->towerSprite->getScaleX(), 1.15f);
}

TEST_F(TowerEconomyTest, UpgradePricesByLevelAndOnACheaperCell)
{
    auto t = build(3, 3, 1, {"TestMain", "TestOff", "TestHelm"}, "TestHero_Cell");   // Upgrade1 155
    EXPECT_EQ(t->getUpgradePrice(), 155);
    putBuffCell(*t, "rg7");   // 0.9
    EXPECT_EQ(t->getUpgradePrice(), 140) << "139.5 rounded up";
    t->setLevel(2);
    EXPECT_EQ(t->getUpgradePrice(), 180);   // 200 x 0.9
    t->setLevel(3);
    // At the top level the price is a fixed 1000000, and the cell's 0.9 is not applied to it.
    EXPECT_EQ(t->getUpgradePrice(), 1000000);
}

TEST_F(TowerEconomyTest, ASaleOnACheaperCellPaysTheFactorRoundedUp)
{
    auto t = build(3, 3);
    putBuffCell(*t, "rg7");
    t->sellPrice = 124.8;
    // getSellPrice drops the fraction and leaves the cell's factor out; sell applies that factor
    // to the whole number afterwards.
    EXPECT_EQ(t->getSellPrice(), 124);
    setGold(0);
    t->sell();
    EXPECT_EQ(goldNow(), 112) << "124 x 0.9 = 111.6, rounded up";
}

TEST_F(TowerEconomyTest, ExactGoldBuysTheUpgradeAndTheTopLevelRefusesMore)
{
    auto t = build(3, 3);
    setGold(119);
    t->upGrade();
    EXPECT_EQ(t->getLevel(), 1) << "one gold short";
    setGold(120);
    t->upGrade();
    EXPECT_EQ(t->getLevel(), 2);
    EXPECT_EQ(goldNow(), 0);
    // Each paid upgrade adds 0.8 of its price to the sale value, here 80 + 96 = 176, the same as a
    // map tower that starts at level 2.
    EXPECT_DOUBLE_EQ(t->sellPrice, 80 + 0.8 * 120);
    EXPECT_DOUBLE_EQ(t->pAttack, t->owned->calcAtk().physical * 0.6);
    EXPECT_EQ(GameData::mReq.data.jelly_consume_count, 120);
    tick(1);   // the effect ends
    // More than the top level's price of 1000000, so the refusal below comes from the level and
    // not from a lack of gold.
    setGold(10000000);
    t->upGrade();
    tick(1);
    EXPECT_EQ(t->getLevel(), 3);
    t->upGrade();
    EXPECT_EQ(t->getLevel(), 3);
    EXPECT_EQ(goldNow(), 10000000 - 180);
}

TEST_F(TowerEconomyTest, FreeUpgradesStopAtTheTopAndOnlyCountInAStartedBattle)
{
    auto t = build(3, 3);
    GameScene::setStatus(GameScene::GS_Prepare);
    t->upGradeFree(1);
    EXPECT_EQ(t->getLevel(), 1);
    GameScene::setStatus(GameScene::GS_Start);
    setGold(0);
    // Five steps from level 1 are cut off at level 3. The sale value still grows as if the two
    // upgrades had been paid: 80 + 240 = 320.
    t->upGradeFree(5);
    EXPECT_EQ(t->getLevel(), 3);
    EXPECT_DOUBLE_EQ(t->sellPrice, 80 + 0.8 * (120 + 180));
    EXPECT_EQ(goldNow(), 0) << "no gold is taken";
    t->upGradeFree(0);
    EXPECT_EQ(t->getLevel(), 3);
}

TEST_F(TowerEconomyTest, ASecondUpgradeDuringTheEffectFinishesTheFirstAtOnce)
{
    auto t = build(3, 3, 1, {"TestMain", "TestOff", "TestHelm"});
    setGold(1000);
    t->upGrade();
    ASSERT_TRUE(t->upgrading);
    EXPECT_FALSE(t->isUpdating()) << "the attack timer waits for the effect";
    EXPECT_TRUE(upgradeEffect(*t));
    EXPECT_FALSE(t->getDisplay()->getDoubleAttackFlag()) << "the item change waits for the effect's onEffect";
    tick(0.1f);
    // Comes while the first effect still runs. The pending item step has to run now, or removing
    // that effect would lose it.
    t->upGrade();
    EXPECT_EQ(t->getLevel(), 3);
    EXPECT_TRUE(t->getDisplay()->getDoubleAttackFlag()) << "the first upgrade's item step ran at once";
    int effects = 0;
    for (const auto& c : t->effectSprite->getChildren())
        effects += c->getTag() == 104;
    // The first effect is taken off before the second is added, so they don't pile up under the
    // same tag.
    EXPECT_EQ(effects, 1);
    tick(1);
    EXPECT_FALSE(t->upgrading);
    EXPECT_FALSE(upgradeEffect(*t));
    EXPECT_TRUE(t->isUpdating());
    EXPECT_GE(t->count, t->getCD()) << "ready to attack at the next tick";
}

TEST_F(TowerEconomyTest, ATowerSoldDuringItsUpgradeStaysStillAndPaysOnce)
{
    auto t = build(3, 3);
    setGold(120);
    t->upGrade();
    ASSERT_EQ(goldNow(), 0);
    t->sell();
    EXPECT_TRUE(t->getReadyToSell());
    // The sale value rises when the upgrade is bought, not when its effect ends: 80 + 0.8 x 120 =
    // 176.
    EXPECT_EQ(goldNow(), 176);
    t->sell();
    EXPECT_EQ(goldNow(), 176) << "a second sale pays nothing";
    t->upGrade();
    EXPECT_EQ(t->getLevel(), 2) << "no upgrade once sold";
    // Long enough for both the upgrade effect and the Sell animation to end. The end of the effect
    // must not restart the attack timer of a sold tower.
    tick(2);
    EXPECT_FALSE(t->isUpdating());
    EXPECT_TRUE(t->mDeleted) << "the Sell animation removed it";
    EXPECT_EQ(TowerMng::towers.size(), 0u);
    EXPECT_EQ(goldNow(), 176);
}

TEST_F(TowerEconomyTest, NoSaleDuringTheActiveSkill)
{
    auto t = build(3, 3);
    setGold(0);
    t->isSkilling = 1;
    t->sell();
    EXPECT_FALSE(t->getReadyToSell());
    EXPECT_EQ(goldNow(), 0);
    // The refused sale leaves no mark on the tower, so the same call succeeds once the skill is
    // over.
    t->isSkilling = 0;
    t->sell();
    EXPECT_EQ(goldNow(), 80);
}

TEST_F(TowerEconomyTest, RemovalRunsOnceWhenASaleAndAThrowBothEndTheTower)
{
    auto t = build(3, 3);
    // A second tower keeps the counter above zero, so a removal counted twice would show as 0
    // instead of 1.
    auto other = build(4, 3);
    // Held separately so that the cell's link to its tower can be read after the removal.
    auto cellOf = t->getGrid();
    t->sell();
    t->disappear(t->getPosition());
    t->disappear(t->getPosition());
    EXPECT_TRUE(t->mDeleted);
    EXPECT_EQ(TowerMng::towerNumber, 1);
    EXPECT_EQ(TowerMng::towers.size(), 1u);
    EXPECT_EQ(cellOf->getTower(), nullptr);
    EXPECT_EQ(t->effectSprite, nullptr);
    EXPECT_EQ(t->towerSprite->getParent(), nullptr);
    tick(1);   // the Sell animation's end finds it gone
    EXPECT_EQ(TowerMng::towerNumber, 1);
    EXPECT_EQ(other->getGrid()->getTower(), other);
}

TEST_F(TowerEconomyTest, OneTowerVoiceInAnyTwoSeconds)
{
    auto* audio = dynamic_cast<engine::NullAudio*>(&engine::Audio::getInstance());
    ASSERT_TRUE(audio);
    audio->clearCalls();
    auto first = build(3, 3);
    auto second = build(4, 3);
    EXPECT_EQ(voices("_levelup_"), 1);
    EXPECT_NE(first->musicID, 0);
    // A voice that was held back leaves musicID at 0, which tells it apart from one that played.
    EXPECT_EQ(second->musicID, 0);
    tick(1.9f);
    EXPECT_TRUE(TowerMng::soundFlag);
    build(5, 3);
    EXPECT_EQ(voices("_levelup_"), 1);
    // Brings the total to 2.05 seconds after the first voice. The build at 1.9 seconds was silent
    // and did not start the wait again, or the flag would still be set.
    tick(0.15f);
    EXPECT_FALSE(TowerMng::soundFlag);
    build(6, 3);
    EXPECT_EQ(voices("_levelup_"), 2);
}

TEST_F(TowerEconomyTest, TheCanUpgradeMarkShowsOnceAndNothingHangsOnAClearedHolder)
{
    auto t = build(3, 3);
    t->showCanUpgrade();
    t->showCanUpgrade();
    int marks = 0;
    for (const auto& c : t->effectSprite->getChildren())
        marks += c->getTag() == 101;
    EXPECT_EQ(marks, 1);
    t->hideCanUpgrade();
    EXPECT_FALSE(t->effectSprite->getChildByTag(101));

    // Game over stops the tower and drops its effect holder but, unlike disappear, keeps it in
    // TowerMng's list.
    t->gameOverClear();
    EXPECT_FALSE(t->isUpdating());
    EXPECT_EQ(t->effectSprite, nullptr);
    auto late = engine::Node::create();
    // With the holder gone the child is dropped without being attached, so late callers need no
    // check of their own.
    t->addChild(late, 2, 0, 5);
    t->showCanUpgrade();
    EXPECT_EQ(late->getParent(), nullptr);
    EXPECT_EQ(TowerMng::towers.size(), 1u) << "game over leaves the towers listed";
}
