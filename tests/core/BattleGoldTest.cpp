// Battle gold: the pop-ups, the sound, and the price marks of the open menus.
#include "GamePaths.hpp"
#include "core/BattleGold.hpp"

#include "core/Global.hpp"
#include "engine/ControlButton.hpp"
#include "engine/Director.hpp"
#include "engine/FileUtils.hpp"
#include "engine/null/NullAudio.hpp"

#include <gtest/gtest.h>

namespace {

// Stands in for a running battle: the battleLink hooks lead to plain nodes, a label and a counter
// owned by the fixture, which the tests then inspect.
class BattleGoldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::Director::getInstance().reset();
        engine::FileUtils::getInstance().reset();
        engine::FileUtils::getInstance().setResourceRoot(GAME_SOURCE_ROOT);
        Global::reset();
        Global::battleLink = {};
        auto made = std::make_unique<engine::NullAudio>();
        // The raw pointer is taken before ownership moves to Audio. It stays good until TearDown
        // puts another instance in place.
        audio = made.get();
        engine::Audio::setInstance(std::move(made));
        scene = engine::Scene::create();
        engine::Director::getInstance().runWithScene(scene);
        under = engine::Node::create();
        scene->addChild(under);
        // Every test starts with 95 gold, and the sums below build on it: a payment of 10 gives
        // 105.
        gold = engine::Label::create("95");
        Global::battleLink.goldLabel = [this] { return gold; };
        Global::battleLink.underLayer = [this] { return under; };
        Global::battleLink.judgeCanUpgrade = [this](bool) { ++judged; };
    }
    void TearDown() override
    {
        // The hooks capture the fixture or locals of a test, so they are cleared before a later
        // call could reach objects that no longer exist.
        Global::battleLink = {};
        engine::Director::getInstance().reset();
        engine::FileUtils::getInstance().reset();
        engine::Audio::setInstance(engine::createNullAudio());
    }
    int goldSounds() const
    {
        int n = 0;
        // The comparison adds 1 for a matching call and 0 for others, so other sounds do not
        // disturb the count.
        for (const auto& c : audio->calls())
            n += c.what == "playEffect" && c.path == "sound/effectsound/sound_getgold.mp3";
        return n;
    }
    Global::PriceIcon icon(long long price)
    {
        Global::PriceIcon i{engine::Node::create(), price, engine::Node::create(), engine::Node::create(),
                            engine::Node::create()};
        // Begins in the state of a hero that cannot be paid for yet. Becoming affordable shows
        // Price1 and hides Price2 and Mask.
        i.Price1->setVisible(false);
        return i;
    }
    engine::NullAudio* audio = nullptr;
    engine::ScenePtr scene;
    engine::NodePtr under;
    std::shared_ptr<engine::Label> gold;
    int judged = 0;
};

} // namespace

TEST_F(BattleGoldTest, AKillWorthNothingShowsNoPopUpAndPlaysNoSound)
{
    Global::dieGetMoney(0, {100, 100});
    EXPECT_EQ(under->getChildrenCount(), 0u);
    EXPECT_EQ(goldSounds(), 0);
    EXPECT_EQ(gold->getString(), "95");
    // A payment of zero does not even ask for the upgrade check, which a real payment does once.
    EXPECT_EQ(judged, 0);
}

TEST_F(BattleGoldTest, AKillPaysShowsTheAmountAndRemovesItsPopUp)
{
    Global::dieGetMoney(10, {100, 200});
    EXPECT_EQ(gold->getString(), "105");
    EXPECT_EQ(Global::battleGold(), 105);
    EXPECT_EQ(judged, 1);
    EXPECT_EQ(goldSounds(), 1);
    // An ASSERT, because front() on an empty list is undefined.
    ASSERT_EQ(under->getChildrenCount(), 1u);
    auto popUp = under->getChildren().front();
    EXPECT_EQ(popUp->getLocalZOrder(), Global::UNDER_ZORDER_MONSTER_MONEY);
    EXPECT_EQ(popUp->getPosition(), engine::Vec2(100, 200));
    // Thirty ticks of 0.1 make three seconds, enough for the pop-up's timeline to finish.
    for (int i = 0; i < 30; ++i)
        engine::Director::getInstance().tick(0.1f);
    EXPECT_EQ(under->getChildrenCount(), 0u) << "its timeline ends by removing it";
}

TEST_F(BattleGoldTest, AnEarlyWaveBonusOfZeroStillShowsAndSounds)
{
    auto holder = engine::Node::create();
    auto button = engine::Node::create();
    button->setPosition(300, 50);
    holder->addChild(button);
    scene->addChild(holder);
    // Unlike a kill worth nothing, a zero bonus is still announced.
    Global::clickGetMoney(0, button);
    EXPECT_EQ(goldSounds(), 1);
    // The button and its pop-up: the pop-up joins the button's parent, so its position is in the
    // same coordinates, 300 - 20 = 280 across and level with the button.
    ASSERT_EQ(holder->getChildrenCount(), 2u);
    auto popUp = holder->getChildren().back();
    EXPECT_EQ(popUp->getLocalZOrder(), 1);
    EXPECT_EQ(popUp->getPosition(), engine::Vec2(280, 50));
}

TEST_F(BattleGoldTest, APaymentMarksNewlyAffordableHeroesAndNeverUnmarksThem)
{
    std::vector<Global::PriceIcon> icons = {icon(100), icon(90)};
    bool open = true;
    Global::battleLink.buildMenuOpen = [&] { return open; };
    Global::battleLink.buildMenuIcons = [&] { return icons; };
    Global::dieGetMoney(10, {0, 0});   // 95 -> 105
    EXPECT_TRUE(icons[0].Price1->isVisible());
    EXPECT_FALSE(icons[0].Price2->isVisible());
    EXPECT_FALSE(icons[0].Mask->isVisible());
    // 50 is below both prices, yet the marks stay: this call only ever switches icons to
    // affordable.
    Global::refreshAffordablePrices(50);   // a build spent the gold
    EXPECT_TRUE(icons[0].Price1->isVisible()) << "nothing is switched back here";
}

TEST_F(BattleGoldTest, HiddenIconsAndAClosedMenuAreLeftAlone)
{
    std::vector<Global::PriceIcon> icons = {icon(10)};
    icons[0].icon->setVisible(false);
    bool open = true;
    Global::battleLink.buildMenuOpen = [&] { return open; };
    Global::battleLink.buildMenuIcons = [&] { return icons; };
    // 500 is far above the price of 10, so only the hidden icon can hold the mark back. Below, the
    // icon is shown and the closed menu is the only reason left.
    Global::refreshAffordablePrices(500);
    EXPECT_FALSE(icons[0].Price1->isVisible());
    icons[0].icon->setVisible(true);
    open = false;
    Global::refreshAffordablePrices(500);
    EXPECT_FALSE(icons[0].Price1->isVisible());
}

TEST_F(BattleGoldTest, TheUpgradeButtonIsEnabledByThePaymentThatReachesItsPrice)
{
    auto button = engine::ControlButton::create();
    button->setEnabled(false);
    Global::battleLink.towerMenuOpen = [] { return true; };
    Global::battleLink.towerMenuUpgradePrice = [] { return 110LL; };
    Global::battleLink.towerMenuUpgradeButton = [&] { return button; };
    Global::dieGetMoney(10, {0, 0});   // 105
    EXPECT_FALSE(button->isEnabled());
    // The second payment brings the gold to exactly 110, so reaching the price is enough and it
    // need not be passed.
    Global::dieGetMoney(5, {0, 0});    // 110
    EXPECT_TRUE(button->isEnabled());
}

TEST_F(BattleGoldTest, BuildCellMarksAreTaggedAndReplaced)
{
    auto hud = engine::Node::create();
    scene->addChild(hud);
    Global::battleLink.hudRoot = [&] { return hud; };
    Global::battleLink.buildCells = [] {
        // Each pair is a cell number and its position. The mark's tag is 130 plus the number, so
        // these two become 142 and 164.
        return std::vector<std::pair<int, engine::Vec2>>{{12, {120, 140}}, {34, {360, 300}}};
    };
    Global::showCanSelectGrid();
    Global::showCanSelectGrid();   // an older mark of the same cell goes first
    // Still two after two calls, since the second call replaces the marks and does not add to
    // them.
    EXPECT_EQ(hud->getChildrenCount(), 2u);
    ASSERT_TRUE(hud->getChildByTag(130 + 12));
    EXPECT_EQ(hud->getChildByTag(130 + 12)->getLocalZOrder(), -1);
    Global::hideCanSelectGrid();
    EXPECT_EQ(hud->getChildrenCount(), 0u);
}

TEST_F(BattleGoldTest, TheTargetMarkerAndLabelsStartHidden)
{
    auto ui = engine::Node::create();
    scene->addChild(ui);
    int dropped = 0;
    Global::battleLink.uiLayer = [&] { return ui; };
    Global::battleLink.removeMonsterTarget = [&] { ++dropped; };
    Global::createTargetEff();
    ASSERT_TRUE(Global::mBlockTargetEff);
    EXPECT_EQ(Global::mBlockTargetEff->getLocalZOrder(), -1);
    EXPECT_FALSE(Global::mBlockTargetEff->isVisible());
    EXPECT_FLOAT_EQ(Global::mLevelLabel->getPositionY(), 200.f);
    // Both start hidden, so they are shown first; otherwise the checks after hideTarget() would
    // pass even if it did nothing.
    Global::mBlockTargetEff->setVisible(true);
    Global::mHpLabel->setVisible(true);
    Global::hideTarget();
    EXPECT_FALSE(Global::mBlockTargetEff->isVisible());
    EXPECT_FALSE(Global::mHpLabel->isVisible());
    // Hiding the marker also lets go of the targeted monster, through the hook and exactly once.
    EXPECT_EQ(dropped, 1);
}
