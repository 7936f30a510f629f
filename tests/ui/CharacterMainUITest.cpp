// The hero screen against a recording game server: the bottom bar opens it, holding the level-up
// button levels on this device at 0.25 s steps and the batch goes out once, for the hero it was
// gathered on, before anything else; a refused batch reloads that hero and the gold; the buttons
// show what the focused hero can do.
#include "account/Backpack.hpp"
#include "account/TowerCollection.hpp"
#include "core/GlobalText.hpp"
#include "account/OwnedTower.hpp"
#include "core/CCBNode.hpp"
#include "core/CommonFunc.hpp"
#include "core/Dialogs.hpp"
#include "engine/ControlButton.hpp"
#include "engine/Label.hpp"
#include "tests/support/DimmedPanel.hpp"
#include "tests/ui/HubTestSupport.hpp"
#include "ui/CharacterMainUI.hpp"
#include "ui/HomeUI.hpp"
#include "ui/MainUI.hpp"
#include "ui/TowerPreview.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Logs a level 10 player into the hub with five level 3 heroes and checks what the hero screen
// shows, spends and sends. Heroes 701 to 705 stand in positions 1 to 5, so position n holds id 700
// + n. Most tests open the screen through the bottom bar, while those about its look call show and
// afterShowUI themselves. Level-ups change the local hero and gold at once and gather in one
// pending batch. The tests therefore compare three things: the local record, pendingLevelUps and
// the requests the server recorded.
class CharacterMainUITest : public hubtest::HubFixture {
protected:
    void SetUp() override
    {
        hubtest::HubFixture::SetUp();
        // A hero cannot pass the player's level, so level 10 leaves a level 3 hero room for the
        // holds below. Tests about that limit set their own level.
        PlayerData::mLevel = 10;
        // Past the level-up lesson: a press is a hold, not the lesson's single level.
        GuildHelper::mStages["Tollgate1002"] = 1;
        engine::Json team = {{"hero", engine::Json::array()}, {"select", engine::Json::array()}};
        for (int n = 1; n <= 5; ++n) {
            team["hero"].push_back({{"id", 700 + n}, {"no", "T0" + std::to_string(n) + "01"}, {"lvl", 3}, {"equipment", engine::Json::array()}});
            team["select"].push_back({{"pos", n}, {"id", 700 + n}});
        }
        // The team goes in before the hub is entered, so the hub and the hero screen already find
        // five heroes.
        PlayerData::initTower(team);
        PlayerData::resetBackpack();
        // A fatal assertion inside a helper returns only from that helper; the wrapper makes the
        // caller stop as well.
        ASSERT_NO_FATAL_FAILURE(enterHub());
    }
    void TearDown() override
    {
        // PlayerData is static and outlives the fixture, so the bag is reset on both sides of a
        // test.
        PlayerData::resetBackpack();
        hubtest::HubFixture::TearDown();
    }
    void openFromTheBottomBar()
    {
        ASSERT_TRUE(MainUI::bottomUI);
        press(MainUI::bottomUI->outlet("CharacterBTN"));
        // Both conditions matter: the panel must be built and the hub must have made it the
        // current screen.
        ASSERT_TRUE(runUntil([] { return CharacterMainUI::getPanel() && MainUI::mShowUI == &CharacterMainUI::panel(); }));
        tick(0.6f);  // the pop-in, after which the screen focuses its slot
    }
    static std::string toastText() { return hubtest::toastText(); }
    static OwnedTowerPtr hero(int slot) { return PlayerData::getMainTowerBySlot(slot); }
    // Passes the control event straight to the handler. A hold therefore lasts exactly as long as
    // the ticks between TouchDown and TouchUpInside.
    static void button(int event) { CharacterMainUI::onClickUpgradeButton2(event); }
    static std::string text(const std::string& name)
    {
        auto label = std::dynamic_pointer_cast<engine::Label>(CharacterMainUI::outlet(name));
        return label ? label->getString() : "<none>";
    }
    static bool shown(const std::string& name)
    {
        // A name without an outlet counts as hidden.
        auto node = CharacterMainUI::outlet(name);
        return node && node->isVisible();
    }
    // The gold for levels from `level` on, `count` of them.
    static long long goldFor(int level, int count)
    {
        long long gold = 0;
        // Each cost row is keyed by the level being left: goldFor(3, 3) adds rows 3, 4 and 5, the
        // price from level 3 to level 6. All the levels asked for must be in the table.
        for (int n = 0; n < count; ++n)
            gold += Global::TowerUpgrade.find(level + n)->TowerCost;
        return gold;
    }
};

TEST_F(CharacterMainUITest, TheBottomBarOpensTheHeroScreenOnTheFirstHeroWithItsModelAndWayHome)
{
    ASSERT_NO_FATAL_FAILURE(openFromTheBottomBar());
    EXPECT_EQ(MainUI::mCurrentPanel, "CharacterMainUI");
    EXPECT_EQ(CharacterMainUI::FocusedTowerSlot, 1);
    EXPECT_EQ(text("TowerName"), Global::getMessage("TowerName_T0101"));
    EXPECT_EQ(text("CharacterLevel"), "3");
    EXPECT_TRUE(shown("T01HL"));
    EXPECT_FALSE(shown("T02HL"));
    EXPECT_EQ(TowerPreview::currentHolder(), CharacterMainUI::outlet("Tower")) << "the preview stands on the screen";
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(CharacterMainUI::outlet("TowerNode" + std::to_string(i))->getChildrenCount(), 1u) << i;
    EXPECT_EQ(text("AttackSpeed"), std::to_string(static_cast<long long>(hero(1)->calcHitPoint()))) << "the speed row shows hit points";
    press(CharacterMainUI::outlet("CloseButton"));
    ASSERT_TRUE(runUntil([] { return MainUI::mShowUI == &HomeUI::panel(); }));
    EXPECT_FALSE(CharacterMainUI::getPanel());
}

TEST_F(CharacterMainUITest, HoldingWithGoldForExactlyThreeLevelsLevelsEveryQuarterSecondThenCommitsOnceAndOffersGoldOnce)
{
    // Exactly the price of three levels, so the third brings the gold to 0 and the fourth tick
    // cannot pay.
    PlayerData::mGold = goldFor(3, 3);
    ASSERT_NO_FATAL_FAILURE(openFromTheBottomBar());
    button(engine::ControlEvent::TouchDown);
    EXPECT_EQ(hero(1)->getCurrLevel(), 4) << "a level at once";
    tick(0.2f);
    EXPECT_EQ(hero(1)->getCurrLevel(), 4);
    // The hold is now 0.3 s long, past the 0.25 s step; at 0.2 s it was still short of it.
    tick(0.1f);
    EXPECT_EQ(hero(1)->getCurrLevel(), 5) << "the next at 0.25 s";
    // 0.55 s in all, past the second step at 0.5 s.
    tick(0.25f);
    EXPECT_EQ(hero(1)->getCurrLevel(), 6);
    EXPECT_EQ(PlayerData::mGold, 0);
    EXPECT_EQ(CharacterMainUI::pendingLevelUps(), 3);
    EXPECT_TRUE(sentTo("upgrade_character").empty()) << "nothing goes out while holding";
    EXPECT_EQ(text("StatusBoost2"), "+" + std::to_string(static_cast<long long>(3 * hero(1)->getHPPer())));
    // The fourth tick finds the gold short: the batch goes out, then the gold dialog, once.
    ASSERT_TRUE(runUntil([this] { return !sentTo("upgrade_character").empty() && !dialogs().empty(); }));
    // Still held for another second, the length of four steps, to show that neither a second batch
    // nor a second dialog follows.
    tick(1.f);
    const auto sent = sentTo("upgrade_character");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].field("id"), "701");
    EXPECT_EQ(sent[0].field("count"), "3");
    EXPECT_EQ(dialogTexts(), (std::vector<std::string>{Global::getMessage("HintInsufficientGold_2")}));
    EXPECT_EQ(CharacterMainUI::pendingLevelUps(), 0);
    button(engine::ControlEvent::TouchUpInside);
    EXPECT_TRUE(shown("oButtonNode"));
    tick(1.1f);
    EXPECT_EQ(text("StatusBoost2"), "") << "the gains clear a second after the release";
}

TEST_F(CharacterMainUITest, OneLevelBelowThePlayerGivesOneLevelThenTheHintAndNoFurtherTick)
{
    PlayerData::mLevel = 4;
    // Plenty of gold, so only the player's level can end this hold.
    PlayerData::mGold = 100000;
    ASSERT_NO_FATAL_FAILURE(openFromTheBottomBar());
    button(engine::ControlEvent::TouchDown);
    // Long enough for six more steps if the hold went on. The one level stays pending, unlike the
    // gold shortage, which sends the batch at once.
    tick(1.5f);
    EXPECT_EQ(hero(1)->getCurrLevel(), 4);
    EXPECT_EQ(toastText(), Global::getMessage("HintCharacterUpgrade"));
    EXPECT_EQ(CharacterMainUI::pendingLevelUps(), 1);
}

TEST_F(CharacterMainUITest, HoldsOnOneHeroAddUpAndChoosingAnotherSendsTheirTotalForTheFirst)
{
    PlayerData::mGold = 100000;
    ASSERT_NO_FATAL_FAILURE(openFromTheBottomBar());
    // Pressed and released with no time between: one level. The second hold gives one at once and
    // one at 0.25 s, which makes three.
    button(engine::ControlEvent::TouchDown);
    button(engine::ControlEvent::TouchUpInside);
    button(engine::ControlEvent::TouchDown);
    tick(0.3f);
    button(engine::ControlEvent::TouchUpInside);
    EXPECT_EQ(CharacterMainUI::pendingLevelUps(), 3);
    EXPECT_EQ(CharacterMainUI::pendingHeroId(), "701");
    // The pending batch belongs to hero 701, so it has to go out under that id before the focus
    // moves to position 2.
    CharacterMainUI::onClickChooseSlot(2);
    ASSERT_TRUE(runUntil([] { return CharacterMainUI::FocusedTowerSlot == 2; }));
    const auto sent = sentTo("upgrade_character");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].field("id"), "701");
    EXPECT_EQ(sent[0].field("count"), "3");
    EXPECT_EQ(text("TowerName"), Global::getMessage("TowerName_T0201"));
    // The hub switching away commits what the second hero gathered.
    button(engine::ControlEvent::TouchDown);
    button(engine::ControlEvent::TouchUpInside);
    MainUI::showUI(HomeUI::panel());
    ASSERT_TRUE(runUntil([this] { return sentTo("upgrade_character").size() == 2; }));
    EXPECT_EQ(sentTo("upgrade_character")[1].field("id"), "702");
    EXPECT_EQ(sentTo("upgrade_character")[1].field("count"), "1");
}

TEST_F(CharacterMainUITest, ARefusedBatchShowsItsKeyReloadsTheHeroAndGoldAndIsNeverSentForAnotherHero)
{
    PlayerData::mGold = 100000;
    answers["upgrade_character"] = linktest::failedAnswer("HintCharacterUpgrade");
    ASSERT_NO_FATAL_FAILURE(openFromTheBottomBar());
    button(engine::ControlEvent::TouchDown);
    // Two levels on this device, from 3 to 5, which the refusal must undo.
    tick(0.3f);
    button(engine::ControlEvent::TouchUpInside);
    ASSERT_EQ(hero(1)->getCurrLevel(), 5);
    // Only the reload after the refusal reads this record (the hub's own asks came before).
    engine::Json reload = {{"player", {{"gold", 100000}}},
                           {"update_tower", engine::Json::array({{{"id", 701}, {"no", "T0101"}, {"lvl", 3}, {"equipment", engine::Json::array()}}})}};
    answers["get_user_info"] = linktest::signedAnswer(reload);
    CharacterMainUI::onClickChooseSlot(2);
    ASSERT_TRUE(runUntil([this] { return !sentTo("get_user_info").empty() && !dialogs().empty(); }));
    // The request is recorded before its answer has been applied, so the hero's level needs a wait
    // of its own.
    ASSERT_TRUE(runUntil([] { return hero(1)->getCurrLevel() == 3; })) << "the server's record again";
    EXPECT_EQ(PlayerData::mGold, 100000);
    EXPECT_EQ(dialogTexts().back(), Global::getMessage("HintCharacterUpgrade"));
    EXPECT_EQ(CharacterMainUI::FocusedTowerSlot, 2) << "the choice still goes through";
    EXPECT_EQ(CharacterMainUI::pendingLevelUps(), 0);
    // Nothing gathered on the second hero: leaving sends nothing more.
    CharacterMainUI::hide();
    tick(0.5f);
    // Still one request: the refused levels were dropped, not kept for a later commit.
    EXPECT_EQ(sentTo("upgrade_character").size(), 1u);
}

TEST_F(CharacterMainUITest, TheButtonsShowTheCapTheGoldShortTheAdvanceAndThePieces)
{
    // One row is one state of the focused hero and what the screen must show for it. Five pieces
    // hide the level-up button although it stays enabled, the level cap only disables it, and
    // short gold only turns the price red. Missing pieces leave the advance button enabled; only a
    // hero with no further form disables it.
    struct Case {
        const char* what;
        const char* no;
        int level;
        long long gold;
        long long pieces;
        bool upgradeShown, upgradeEnabled, fullScale, red, evolveEnabled;
        const char* piecesText;
    } cases[] = {
        {"gold short", "T0101", 3, 0, 0, true, true, false, true, true, "0/5"},
        {"at the level cap", "T0101", 60, 100000, 0, true, false, true, false, true, "0/5"},
        {"enough pieces to advance", "T0101", 3, 100000, 5, false, true, false, false, true, "5/5"},
        {"no further form", "T0104_4", 3, 100000, 0, true, true, false, false, false, "0/160"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Closed before the data changes, so each case is built afresh from its own level, gold
        // and pieces.
        CharacterMainUI::hide();
        PlayerData::mLevel = 60;
        PlayerData::mGold = c.gold;
        PlayerData::towerPiece["T0101_pi"] = c.pieces;
        hero(1)->update({{"id", 701}, {"no", c.no}, {"lvl", c.level}, {"equipment", engine::Json::array()}});
        CharacterMainUI::show(nullptr);
        // Called by hand because the screen is shown directly here, not through the hub.
        CharacterMainUI::afterShowUI();
        EXPECT_EQ(shown("UpgradeButton2"), c.upgradeShown);
        auto up = std::dynamic_pointer_cast<engine::ControlButton>(CharacterMainUI::outlet("UpgradeButton2"));
        EXPECT_EQ(up->isEnabled(), c.upgradeEnabled);
        EXPECT_EQ(shown("FullScale"), c.fullScale);
        const auto colour = CharacterMainUI::outlet("UpgradeGold2")->getColor();
        EXPECT_EQ(colour.r == 255 && colour.g == 0 && colour.b == 0, c.red);
        auto evolve = std::dynamic_pointer_cast<engine::ControlButton>(CharacterMainUI::outlet("EvolveButton"));
        EXPECT_EQ(evolve->isEnabled(), c.evolveEnabled);
        EXPECT_EQ(shown("FullOrder"), !c.evolveEnabled);
        EXPECT_EQ(CharacterMainUI::outlet("EvolveNode")->getChildrenCount() > 0, c.pieces >= 5) << "the advance glow";
        EXPECT_EQ(text("BlueBarT"), c.piecesText);
    }
}

// The level-up price reads on its dark bar: the price's pixels against the bar they cover, drawn
// over the built art. (Too little gold turns it the plain red the screen has always used.)
TEST_F(CharacterMainUITest, TheLevelUpPriceStandsOutFromItsBar)
{
    // In place before the screen is built, so the layout already uses the built art.
    dimmed::Shots shots;
    CharacterMainUI::hide();
    CharacterMainUI::show(nullptr);
    CharacterMainUI::afterShowUI();
    auto price = CharacterMainUI::outlet("UpgradeGold2");
    ASSERT_TRUE(price && price->isVisibleOnStage());
    // Relative luminance, as the contrast of text to its ground is judged.
    const auto luminance = [](engine::Color4B c) {
        // Undoes the sRGB curve before the channels are weighted: 0 stays 0, 255 becomes 1, and
        // 128 becomes about 0.22, not 0.5.
        const auto linear = [](int v) {
            const double x = v / 255.0;
            return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
    };
    {
        // Enough gold keeps the price in its normal colour; the refresh applies it to the label.
        PlayerData::mGold = 100000;
        CharacterMainUI::refreshTowerInfo(1);
        const auto shown = shots.shoot();
        // The same screen with and without the price: pixels that differ belong to the glyphs, and
        // the bare shot gives the ground beneath each one.
        price->setVisible(false);
        const auto bare = shots.shoot();
        price->setVisible(true);
        const auto box = dimmed::worldArea(*price);
        double text = 0, ground = 0;
        int pixels = 0;
        for (float x = box.getMinX(); x < box.getMaxX(); x += 1.f)
            for (float y = box.getMinY(); y < box.getMaxY(); y += 1.f) {
                const auto a = dimmed::at(shown, {x, y}), b = dimmed::at(bare, {x, y});
                // The three channel differences are added: 29 in each makes 87 and is skipped, 30
                // in each makes 90 and counts.
                if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 90)
                    continue;  // the glyphs' soft edges and the gaps between them
                text += luminance(a);
                ground += luminance(b);
                ++pixels;
            }
        // Being fatal, this also keeps the averages below from dividing by zero.
        ASSERT_GT(pixels, 20) << "the price draws";
        text /= pixels;
        ground /= pixels;
        // The lighter value goes on top, so light text on dark and dark on light are judged alike.
        // Luminances of 0.55 and 0.05 give 0.60 / 0.10 = 6.
        const double ratio = (std::max(text, ground) + 0.05) / (std::min(text, ground) + 0.05);
        EXPECT_GE(ratio, 3.0) << "text " << text << " on " << ground;
    }
}

// The hub's advance and team lessons have their screens now.
TEST_F(CharacterMainUITest, TheAdvanceAndTeamLessonsStartNowThatTheirScreensExist)
{
    GuildHelper::mStages.erase("Tollgate1015");
    // Five pieces are the full price of this hero's next form, which makes the advance lesson due
    // once its record is erased.
    PlayerData::towerPiece["T0101_pi"] = 5;
    ASSERT_TRUE(GuildHelper::needGuildCanAdvance());
    EXPECT_TRUE(HomeUI::lessonDue(1015));
    // Records the advance lesson as done before the team lesson is set up.
    GuildHelper::mStages["Tollgate1015"] = 1;
    TollgateData::init(hubtest::clearedUpTo(3));
    GuildHelper::mStages.erase("Tollgate1004");
    ASSERT_TRUE(GuildHelper::needGuildChangeCharacter());
    EXPECT_TRUE(HomeUI::lessonDue(1004));
}

}  // namespace
