// The handbook against a recording game server: the bottom bar opens it on the hero tab; the grid
// pages by swipes and arrows and selects by taps, each tab keeping its selection; the hero cells
// show borders by rank, the piece gauge or the compose button; composing asks the server; nothing
// acts before the pop-in has opened a tab.
#include "GamePaths.hpp"
#include "account/Backpack.hpp"
#include "account/Fates.hpp"
#include "account/Server.hpp"
#include "account/TollgateData.hpp"
#include "account/TowerCollection.hpp"
#include "core/Dialogs.hpp"
#include "core/GlobalText.hpp"
#include "engine/ControlButton.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Armature.hpp"
#include "engine/Label.hpp"
#include "engine/Log.hpp"
#include "engine/Sprite.hpp"
#include "tests/support/LayoutCheck.hpp"
#include "tests/support/ShotChecks.hpp"
#include "tests/ui/HubTestSupport.hpp"
#include "ui/HandbookUI.hpp"
#include "ui/HomeUI.hpp"
#include "ui/MainUI.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <nlohmann/json.hpp>
#include <cmath>
#include <map>

namespace {

// Opens the handbook from the bottom bar against a game server whose answers the tests choose, and
// checks its pages, selections, cells and details. The base fixture gives the player two heroes
// and two piece counts; a drawing fixture adds rendered pictures to measure, and another one
// changes the monster table. What the monster and prop tabs list follows from the cleared
// tollgates, so those are set before the handbook opens. Helpers wait for the pop-in, the model
// loads and the connecting overlay before touches go out. The handbook remembers its tab and
// selections between openings, so it is reset after a test.
class HandbookUITest : public hubtest::HubFixture {
protected:
    // The heroes and pieces are put in place after the base fixture is set up and before the hub
    // is entered, so the first opening of the handbook already finds them.
    void SetUp() override
    {
        hubtest::HubFixture::SetUp();
        // T0101 at rank 3 (T0103_1), T0201 at rank 1; everyone else not owned.
        engine::Json team = {{"hero", engine::Json::array()}, {"select", engine::Json::array()}};
        const char* heroes[] = {"T0103_1", "T0201"};
        // Gives hero 800 position 1 and hero 801 position 2; the select entries refer to the
        // heroes by these ids.
        for (int n = 0; n < 2; ++n) {
            team["hero"].push_back({{"id", 800 + n}, {"no", heroes[n]}, {"lvl", 3}, {"equipment", engine::Json::array()}});
            team["select"].push_back({{"pos", n + 1}, {"id", 800 + n}});
        }
        PlayerData::initTower(team);
        PlayerData::resetBackpack();
        // A hero takes 30 pieces here, so T0701 has just enough for the compose button and T0801
        // is one short and shows its gauge.
        PlayerData::towerPiece["T0701_pi"] = 30;
        PlayerData::towerPiece["T0801_pi"] = 29;
        PlayerData::FateData.clear();
        ASSERT_NO_FATAL_FAILURE(enterHub());
    }
    // The stored tab and selection would otherwise decide where the next test's handbook opens,
    // and an active fate left in the player data would lift covers there.
    void TearDown() override
    {
        PlayerData::resetBackpack();
        PlayerData::FateData.clear();
        HandbookUI::reset();
        hubtest::HubFixture::TearDown();
    }
    // An open tab of 0 means the pop-in has not finished yet. A later call in the same test lands
    // on the tab that was open last, not on the hero tab.
    void open()
    {
        press(MainUI::bottomUI->outlet("AtlasBTN"));
        // Touches reach the panel once the hub's requests have let go of the connecting overlay.
        ASSERT_TRUE(runUntil([] { return HandbookUI::openTab() != 0 && HandbookUI::pendingLoads() == 0 && !Server::connectingLayer(); }));
        tick(0.5f);  // the cells' pop-in
    }
    // The monster tab with the monsters' models, for a player who has cleared that many tollgates.
    void openMonsters(int cleared)
    {
        // This path makes the monsters' models available. Tests of this fixture that do without it
        // see lock pictures in the monster cells, which a tap does not select.
        engine::FileUtils::getInstance().addSearchPath(GAME_ART_ROOT);
        TollgateData::init(hubtest::clearedUpTo(cleared));
        ASSERT_NO_FATAL_FAILURE(open());
        press(HandbookUI::layout()->outlet("T02Button"));
        ASSERT_TRUE(runUntil([] { return HandbookUI::openTab() == HandbookUI::kMonsterTab && HandbookUI::pendingLoads() == 0; }));
        tick(0.5f);
    }
    static CCBNodePtr cell(int k) { return HandbookUI::cell(k); }
    // Looks at the node's own flag and whether it has a parent, not at the visibility of its
    // ancestors. A missing cell or outlet also counts as not shown.
    static bool shown(const CCBNodePtr& ccb, const std::string& name)
    {
        auto node = ccb ? ccb->outlet(name) : nullptr;
        return node && node->isVisible() && node->getParent() != nullptr;
    }
    static bool panelShows(const std::string& name) { return shown(HandbookUI::layout(), name); }
    // A missing label gives a marker text, so it cannot pass for a label that is there but empty.
    static std::string text(const CCBNodePtr& ccb, const std::string& name)
    {
        auto label = ccb ? ccb->outlet<engine::Label>(name) : nullptr;
        return label ? label->getString() : "<none>";
    }
    // The scale marks the selection: 1.2 on the hero tab, 1.1 on the monster tab and 1 for an
    // unselected cell.
    static float cellScale(int k) { return cell(k)->outlet("NodeBase")->getScaleX(); }
    // The world point of grid cell k (the grid's rows hold cells 1-5 above 6-10).
    static engine::Vec2 cellPoint(int k)
    {
        auto size = HandbookUI::layout()->outlet("Size");
        const auto origin = size->convertToWorldSpace({0.f, 0.f});
        const auto box = size->getContentSize();
        // The y axis points up, so the upper cells 1 to 5 take row 1. Cell 7 gives column 1 and
        // row 0: its point lies at 1.5 fifths of the width and a quarter of the height.
        const int column = (k - 1) % 5;
        const int row = k <= 5 ? 1 : 0;
        return {origin.x + box.width / 5.f * (static_cast<float>(column) + 0.5f), origin.y + box.height / 2.f * (static_cast<float>(row) + 0.5f)};
    }
    // The hub's own requests hold the connecting overlay, which takes every touch meanwhile.
    void settle() { ASSERT_TRUE(runUntil([] { return !Server::connectingLayer(); })); }
    // Waits for the overlay first, as a tap sent too early would be taken by it and select
    // nothing.
    void tap(int k)
    {
        settle();
        tapAt(cellPoint(k));
    }
    // A positive dx moves the finger to the left and so asks for the next page; a negative one
    // asks for the page before. The half second after it lets the page turn finish.
    void swipe(float dx)
    {
        settle();
        const auto from = cellPoint(3);
        touch(from, {from.x - dx, from.y});
        tick(0.5f);
    }
    // Counts the button sounds since the recording began, so the tests compare the number before a
    // touch with the number after it.
    size_t clicks() const
    {
        size_t n = 0;
        for (const auto& c : audio->calls())
            if (c.what == "playEffect" && c.path == Global::kButtonSound)
                ++n;
        return n;
    }
    // Returns copies of the requests to one path in the order they arrived, counting from the
    // start of the recording.
    std::vector<linktest::Received> sentTo(const std::string& path) const
    {
        std::vector<linktest::Received> out;
        for (const auto& r : game.received())
            if (r.path == path)
                out.push_back(r);
        return out;
    }
};

// Fifteen heroes at ten a page give two pages, so the first opening reads 1/2 and offers only the
// right arrow.
TEST_F(HandbookUITest, TheBottomBarOpensTheHeroTabOnItsFirstPageWithTheFirstHeroSelectedAndAWayHome)
{
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_EQ(MainUI::mCurrentPanel, "HandbookUI");
    EXPECT_EQ(HandbookUI::openTab(), HandbookUI::kHeroTab);
    const auto heroes = HandbookUI::entries();
    ASSERT_EQ(heroes.size(), 15u);
    for (size_t i = 0; i < heroes.size(); ++i) {
        const std::string type = std::to_string(i + 1);
        // Types below ten are padded to two digits: index 0 gives T0101, index 9 gives T1001.
        EXPECT_EQ(heroes[i], "T" + std::string(type.size() < 2 ? "0" : "") + type + "01") << "in type order";
    }
    EXPECT_EQ(text(HandbookUI::layout(), "number"), "1/2");
    EXPECT_FALSE(panelShows("LeftSprite"));
    EXPECT_TRUE(panelShows("RightSprite"));
    EXPECT_FLOAT_EQ(cellScale(1), 1.2f);
    EXPECT_FALSE(shown(cell(1), "BG_Focus")) << "the hero tab marks by scale alone";
    for (int k = 1; k <= 10; ++k) {
        EXPECT_TRUE(cell(k)->node()->isVisible()) << k;
        // One child exactly: an empty holder would mean that no model came, and two that a model
        // was added twice.
        EXPECT_EQ(cell(k)->outlet("NodePos")->getChildrenCount(), 1u) << "its model, cell " << k;
    }
    // The open tab shows its highlighted picture in place of the plain one.
    EXPECT_TRUE(panelShows("T01_HL"));
    EXPECT_FALSE(panelShows("T01"));
    EXPECT_EQ(text(HandbookUI::content(1), "TTF_Name"), Global::getTowerName("T0101"));
    EXPECT_EQ(HandbookUI::content(1)->outlet("NodeTower")->getChildrenCount(), 1u) << "the selected hero's model";
    EXPECT_TRUE(panelShows("TipReward")) << "T0701 can be composed";
    press(HandbookUI::layout()->outlet("CancelButton"));
    ASSERT_TRUE(runUntil([] { return MainUI::mShowUI == &HomeUI::panel(); }));
    EXPECT_FALSE(HandbookUI::getPanel());
}

TEST_F(HandbookUITest, ASwipeOfMoreThanFortyPointsTurnsAPageAndATapSelects)
{
    ASSERT_NO_FATAL_FAILURE(open());
    struct Case {
        float dx;
        int page;
        const char* why;
    };
    // The cases build on each other, as each swipe starts from the page the one before left: 1, 1,
    // 2, 2, 1, 1. Reordering them changes the expected pages.
    const Case cases[] = {
        {40.f, 1, "exactly 40 turns nothing"},
        {25.f, 1, "a drag between 10 and 40 turns nothing"},
        {41.f, 2, "41 to the left shows the next page"},
        {41.f, 2, "there is no page after the last"},
        {-41.f, 1, "41 to the right goes back"},
        {-41.f, 1, "there is no page before the first"},
    };
    for (const auto& c : cases) {
        // The count is taken afresh for each swipe, so the check asks for exactly one sound even
        // where the page stays.
        const size_t before = clicks();
        swipe(c.dx);
        EXPECT_EQ(HandbookUI::page(), c.page) << c.why;
        EXPECT_EQ(clicks(), before + 1) << "every touch ending in the grid clicks: " << c.why;
    }
    // The cases ended on page 1, so one more swipe leads to the last page.
    swipe(41.f);
    EXPECT_EQ(text(HandbookUI::layout(), "number"), "2/2");
    EXPECT_FALSE(panelShows("RightSprite"));
    EXPECT_TRUE(panelShows("LeftSprite"));
    // Fifteen heroes leave five for page 2, so its lower row is hidden.
    for (int k = 1; k <= 10; ++k)
        EXPECT_EQ(cell(k)->node()->isVisible(), k <= 5) << k;

    // Cell 3 of page 2, then back to page 1: no mark there, the detail stays on page 2's hero.
    tap(3);
    EXPECT_EQ(HandbookUI::selection(1), (std::pair{2, 3}));
    EXPECT_FLOAT_EQ(cellScale(3), 1.2f);
    // Page 2 starts after ten entries, so its cell 3 is the thirteenth hero, T1301.
    EXPECT_EQ(text(HandbookUI::content(1), "TTF_Name"), Global::getTowerName("T1301"));
    // Cell 7 of page 2 would be entry 17 of 15, so the tap must leave the selection as it is.
    tap(7);
    EXPECT_EQ(HandbookUI::selection(1), (std::pair{2, 3})) << "page 2 has no seventh hero";
    press(engine::findNodeByName(HandbookUI::layout()->node(), "onClickLeftButton"));
    tick(0.5f);
    EXPECT_EQ(HandbookUI::page(), 1);
    // The selection belongs to a page and a cell together: cell 3 of page 1 is another hero and is
    // drawn unmarked.
    EXPECT_FLOAT_EQ(cellScale(3), 1.f);
    EXPECT_EQ(text(HandbookUI::content(1), "TTF_Name"), Global::getTowerName("T1301"));
    press(engine::findNodeByName(HandbookUI::layout()->node(), "onClickLeftButton"));
    EXPECT_EQ(HandbookUI::page(), 1) << "the hidden arrow does nothing";

    // Closed and opened again: the selection's page.
    press(HandbookUI::layout()->outlet("CancelButton"));
    ASSERT_TRUE(runUntil([] { return MainUI::mShowUI == &HomeUI::panel(); }));
    ASSERT_NO_FATAL_FAILURE(open());
    // The handbook was closed on page 1, yet it opens on page 2, because the stored selection
    // decides the page.
    EXPECT_EQ(HandbookUI::page(), 2);
    EXPECT_FLOAT_EQ(cellScale(3), 1.2f);
}

TEST_F(HandbookUITest, NothingActsBeforeThePopInHasOpenedATab)
{
    press(MainUI::bottomUI->outlet("AtlasBTN"));
    // The layout exists before a tab is open. The test needs just this stretch, so it waits for
    // the layout alone and not through open().
    ASSERT_TRUE(runUntil([] { return HandbookUI::layout() != nullptr; }));
    ASSERT_EQ(HandbookUI::openTab(), 0) << "the pop-in is still running";
    const size_t before = clicks();
    press(HandbookUI::layout()->outlet("T01Button"));
    press(engine::findNodeByName(HandbookUI::layout()->node(), "onClickRightButton"));
    press(engine::findNodeByName(HandbookUI::layout()->node(), "onClickLeftButton"));
    EXPECT_EQ(HandbookUI::openTab(), 0) << "a tab button waits for the pop-in";
    // A press that is ignored makes no button sound either.
    EXPECT_EQ(clicks(), before);
    // Once the pop-in is over the first page is still on show, so the early arrow presses were
    // dropped and not kept for later.
    ASSERT_TRUE(runUntil([] { return HandbookUI::openTab() == HandbookUI::kHeroTab; }));
    EXPECT_EQ(HandbookUI::page(), 1);
}

TEST_F(HandbookUITest, CellsShowTheRankBorderThePieceGaugeOrTheComposeButton)
{
    // The gauge turns by 80 times the missing share: 29 of 30 leaves 80 x 1/30, about 2.67, and no
    // pieces leave the full 80. With 45 of 30 the formula alone would give -40, so the result is
    // held at 0.
    EXPECT_NEAR(HandbookUI::gaugeRotation(29, 30), 80.f * (1.f - 29.f / 30.f), 1e-4f);
    EXPECT_NEAR(HandbookUI::gaugeRotation(29, 30), 2.67f, 0.01f);
    EXPECT_FLOAT_EQ(HandbookUI::gaugeRotation(0, 30), 80.f);
    EXPECT_FLOAT_EQ(HandbookUI::gaugeRotation(30, 30), 0.f);
    EXPECT_FLOAT_EQ(HandbookUI::gaugeRotation(45, 30), 0.f);

    ASSERT_NO_FATAL_FAILURE(open());
    // T0101 at rank 3: the second border, no bar.
    EXPECT_TRUE(shown(cell(1), "Boder_2"));
    // The borders exclude each other, and an owned hero has no use for a piece bar, so that is
    // hidden too.
    EXPECT_FALSE(shown(cell(1), "Boder_1"));
    EXPECT_FALSE(shown(cell(1), "NodeBar"));
    // T0201 at rank 1: no border.
    for (const char* b : {"Boder_1", "Boder_2", "Boder_3"})
        EXPECT_FALSE(shown(cell(2), b)) << b;
    // T0701 with 30 of 30 pieces: the compose button; T0801 with 29: the gauge.
    EXPECT_TRUE(shown(cell(7), "NodeButton"));
    // Button and gauge take turns in a cell: enough pieces bring the button, fewer bring the
    // gauge.
    EXPECT_FALSE(shown(cell(7), "NodeBar"));
    EXPECT_FALSE(shown(cell(8), "NodeButton"));
    EXPECT_TRUE(shown(cell(8), "NodeBar"));
    EXPECT_EQ(text(cell(8), "BlueBarT"), "29/30");
    // The holder's first child carries two children, and the second of them is the bar that is
    // turned.
    auto clip = cell(8)->outlet("NodeProgress")->getChildren().at(0);
    ASSERT_EQ(clip->getChildrenCount(), 2u);
    EXPECT_NEAR(clip->getChildren().at(1)->getRotation(), 2.67f, 0.01f) << "the bar turned by 80 x (1 - 29/30)";
    // A hero without an entry among the pieces counts as having none.
    EXPECT_EQ(text(cell(9), "BlueBarT"), "0/30");
}

// Plays a refusal first and then a success on the same cell, so the number of requests grows from
// one to two and must stay there.
TEST_F(HandbookUITest, ComposingAHeroAsksTheServerAndRevealsItOrShowsTheRefusal)
{
    ASSERT_NO_FATAL_FAILURE(open());
    // Refused: the error's dialog, the cell keeps its button.
    answers["compose_character"] = linktest::failedAnswer("HintTowerExist");
    press(engine::findNodeByName(cell(7)->node(), "onClickControlButton"));
    ASSERT_TRUE(runUntil([this] { return !dialogs().empty(); }));
    ASSERT_EQ(sentTo("compose_character").size(), 1u);
    // The request names the hero, T0701, and not the piece T0701_pi that pays for it.
    const auto fields = sentTo("compose_character")[0].pairs();
    EXPECT_NE(std::find(fields.begin(), fields.end(), std::pair<std::string, std::string>{"object_id", "T0701"}), fields.end());
    EXPECT_EQ(dialogTexts().back(), Global::getMessage("HintTowerExist"));
    EXPECT_TRUE(shown(cell(7), "NodeButton"));
    // The dialog is dismissed before the cell's button is pressed a second time.
    pressDialog();

    // Served: the new hero arrives, its reveal plays and the button goes; nothing else can be composed.
    answers["compose_character"] = linktest::signedAnswer(
        {{"update_tower", engine::Json::array({{{"id", 900}, {"no", "T0701"}, {"lvl", 1}, {"equipment", engine::Json::array()}}})},
         {"update_backpack", {{"tower_piece", engine::Json::array({{{"T0701_pi", 0}}})}}}});
    press(engine::findNodeByName(cell(7)->node(), "onClickControlButton"));
    // The hero reaches the player data through the answer, and the cell is waited for separately,
    // so the checks do not depend on both changing in the same frame.
    ASSERT_TRUE(runUntil([] { return PlayerData::hasCatecgoryOfTower("T0701"); }));
    ASSERT_TRUE(runUntil([] { return !shown(cell(7), "NodeButton"); }));
    EXPECT_FALSE(shown(cell(7), "NodeBar"));
    EXPECT_TRUE(engine::findNodeByName(running(), "buy_item_tab4")) << "the new-hero reveal";
    // The remaining candidate, T0801, is one piece short, so nothing is left to point at.
    EXPECT_FALSE(panelShows("TipReward"));
    EXPECT_EQ(PlayerData::getTowerPieceCount("T0701_pi"), 0);
    press(engine::findNodeByName(cell(7)->node(), "onClickControlButton"));
    // Gives a request time to arrive if one were sent; the count of two is the refused one and the
    // served one.
    tick(0.2f);
    EXPECT_EQ(sentTo("compose_character").size(), 2u) << "an owned hero is not composed again";
}

// The expected texts come through the same message keys as the panel's, so the test holds whatever
// the wording of the tables.
TEST_F(HandbookUITest, TheHeroDetailShowsItsNameSkillsAttackTypeAndFatesWithCoversOnHeroesNotOwned)
{
    ASSERT_NO_FATAL_FAILURE(open());
    auto tab = HandbookUI::content(1);
    EXPECT_EQ(text(tab, "TTF_Tip"), Global::getMessage("HintFate"));
    EXPECT_TRUE(shown(tab, "CCSpriteSword"));
    EXPECT_FALSE(shown(tab, "CCSpriteStaff"));
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(tab->outlet("NodeSkill" + std::to_string(i))->getChildrenCount(), 1u) << i;
    // Fate1 binds T0101 (owned), T0801 and T1401 (not): the last two covered while it is not active.
    ASSERT_TRUE(shown(tab, "FateNode1"));
    EXPECT_EQ(text(tab, "FateName1"), Global::getMessage("Fate1_Name") + ":");
    // The covers are numbered by fate and then by member. The player's first hero is T0103_1 and
    // still counts as the fate's T0101, so its cover is off.
    EXPECT_FALSE(shown(tab, "black1_1"));
    EXPECT_TRUE(shown(tab, "black1_2"));
    EXPECT_TRUE(shown(tab, "black1_3"));
    EXPECT_FALSE(shown(tab, "black1_4")) << "no fourth member";
    EXPECT_TRUE(shown(tab, "NodeIcon1_1"));
    // The digits after the underscore are the bonus and then the icon: 17 is the seventh icon of
    // the first bonus.
    EXPECT_TRUE(shown(tab, "Icon1_17")) << "atk is the seventh icon";
    EXPECT_FALSE(shown(tab, "Icon1_11"));
    EXPECT_EQ(text(tab, "TTF_Prop1_1"), "+10%");
    EXPECT_FALSE(shown(tab, "NodeIcon1_2")) << "an empty second bonus";
    EXPECT_FALSE(shown(tab, "TTF_Prop1_2"));

    // Active: no member covered. The attack-type and bonus taps toast.
    PlayerData::FateData.insert("Fate1");
    // Adding the fate to the player data does not redraw the open detail; choosing another hero
    // and coming back lays it out again.
    tap(2);
    tap(1);
    EXPECT_FALSE(shown(tab, "black1_2"));
    EXPECT_FALSE(shown(tab, "black1_3"));
    press(engine::findNodeByName(tab->node(), "onClickAttackTypeIcon"));
    EXPECT_EQ(hubtest::toastText(), Global::getMessage("Tower_Atktype"));
    press(tab->outlet("Icon1_1"));
    EXPECT_EQ(hubtest::toastText(), Global::getMessage("DamageRate"));

    // A magic hero shows the staff.
    tap(2);
    EXPECT_FALSE(shown(tab, "CCSpriteSword"));
    EXPECT_TRUE(shown(tab, "CCSpriteStaff"));
    press(engine::findNodeByName(tab->node(), "onClickAttackTypeIcon"));
    EXPECT_EQ(hubtest::toastText(), Global::getMessage("Tower_Atktype1"));
}

// Checks the lists first on their own, for three stages of progress, and only then opens the tabs
// for a new account.
TEST_F(HandbookUITest, TheMetRuleListsOneEntryPerClassAndGroupAndTheTabsPageThem)
{
    struct Case {
        int cleared;
        std::vector<std::string> monsters;
        std::vector<std::string> props;
    };
    // A new account (frontier 1) meets only tollgate 1's monsters and the props below tollgate 10.
    const Case cases[] = {
        {0, {"M00001", "M00019"}, {"DragVimble01", "Deceleration02", "spring001"}},
        {7, {"M00001", "M00019", "M00110", "M00113"}, {"DragVimble01", "Deceleration02", "spring001"}},
        {14, {"M00001", "M00007", "M00013", "M00019", "M00101", "M00107", "M00110", "M00113"},
         {"DragVimble01", "DragProtect001", "Bomb001", "Deceleration02", "Frozen02", "Rock001", "spring001"}},
    };
    // The lists are worked out from the cleared tollgates alone, with no panel open. From 0 to 7
    // cleared two monster classes are added and the props stay the same; at 14 both lists have
    // grown.
    for (const auto& c : cases) {
        TollgateData::init(hubtest::clearedUpTo(c.cleared));
        EXPECT_EQ(HandbookUI::monsterClasses(), c.monsters) << c.cleared;
        EXPECT_EQ(HandbookUI::propGroups(), c.props) << c.cleared;
    }
    // The last case left 14 tollgates cleared, so tollgate 1 has been met and tollgate 21 has not.
    EXPECT_TRUE(HandbookUI::isMet(1, false));
    EXPECT_FALSE(HandbookUI::isMet(1 + 20, false));
    EXPECT_TRUE(HandbookUI::isMet(9, true));

    // Back to a new account before the handbook opens, so the tabs list the first case again.
    TollgateData::init(hubtest::clearedUpTo(0));
    ASSERT_NO_FATAL_FAILURE(open());
    press(HandbookUI::layout()->outlet("T02Button"));
    ASSERT_TRUE(runUntil([] { return HandbookUI::openTab() == HandbookUI::kMonsterTab && HandbookUI::pendingLoads() == 0; }));
    EXPECT_EQ(HandbookUI::entries(), (std::vector<std::string>{"M00001", "M00019"}));
    EXPECT_EQ(text(HandbookUI::layout(), "number"), "1/1");
    EXPECT_FALSE(panelShows("LeftSprite"));
    EXPECT_FALSE(panelShows("RightSprite"));
    EXPECT_TRUE(panelShows("T02_HL"));
    EXPECT_FALSE(shown(HandbookUI::content(1), "NodeBase")) << "the hero tab's content hides";
    // The monster tab scales its selected cell less than the hero tab does and puts a focus
    // picture behind it.
    EXPECT_FLOAT_EQ(cellScale(1), 1.1f);
    EXPECT_TRUE(shown(cell(1), "BG_Focus"));
    // Two classes fill two cells; the other eight must not show an empty disc.
    for (int k = 1; k <= 10; ++k)
        EXPECT_EQ(cell(k)->node()->isVisible(), k <= 2) << k;
    // Without the built art no model file holds a model: the lock picture, and no selection by a tap.
    auto lock = std::dynamic_pointer_cast<engine::Sprite>(cell(2)->outlet("NodePos")->getChildren().at(0));
    // The cast fails for anything but a plain sprite, so it tells the lock picture from a model.
    ASSERT_TRUE(lock);
    EXPECT_EQ(lock->getAnchorPoint(), (engine::Vec2{0.5f, 0.5f}));
    tap(2);
    // The tap on the locked cell was refused, so the first cell keeps the selection.
    EXPECT_EQ(HandbookUI::selection(HandbookUI::kMonsterTab), (std::pair{1, 1}));
    press(HandbookUI::layout()->outlet("T04Button"));
    // Checked without a wait, unlike the monster tab: the prop tab is open as soon as its button
    // has been pressed.
    ASSERT_EQ(HandbookUI::openTab(), HandbookUI::kPropTab);
    EXPECT_EQ(HandbookUI::entries(), (std::vector<std::string>{"DragVimble01", "Deceleration02", "spring001"}));
    EXPECT_EQ(text(HandbookUI::layout(), "number"), "1/1");
    // The springs' group of three: its picture holds three sprites, the detail three members.
    EXPECT_EQ(cell(3)->outlet("NodePos")->getChildren().at(0)->getChildrenCount(), 3u);
    tap(3);
    auto props = HandbookUI::content(HandbookUI::kPropTab);
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(shown(props, "Node" + std::to_string(i))) << i;
    // Each member has its own name, while the group's name comes from the family key: spring001
    // without its last three characters is spring.
    EXPECT_EQ(text(props, "TTFLabel2"), Global::getMessage("spring002_Name"));
    EXPECT_EQ(text(props, "TTF_Name"), Global::getMessage("spring_Name"));
    tap(1);
    EXPECT_FALSE(shown(props, "Node2"));
    // The description uses the cut family key, DragVimble01 giving DragVimbl; the tap on the item
    // below uses the full id.
    EXPECT_EQ(text(props, "TTF_Desc"), Global::getMessage("DragVimbl_Describe"));
    press(engine::findNodeByName(props->node(), "onClickItem1"));
    EXPECT_EQ(hubtest::toastText(), Global::getMessage("DragVimble01_Describe"));

    // Closed on the prop tab and opened again: the prop tab, at its stored selection.
    press(HandbookUI::layout()->outlet("CancelButton"));
    ASSERT_TRUE(runUntil([] { return MainUI::mShowUI == &HomeUI::panel(); }));
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_EQ(HandbookUI::openTab(), HandbookUI::kPropTab);
    EXPECT_EQ(HandbookUI::selection(HandbookUI::kPropTab), (std::pair{1, 1}));
}

// The handbook as the player sees it, drawn by the software renderer over the built art.
class HandbookDrawn : public HandbookUITest {
protected:
    // Turns on the drawing that the tests of this fixture measure through shots.
    bool drawn() const override { return true; }
    // Opens the handbook on the tab it remembers, then goes to the wanted one and waits for its
    // models, so that the shots show a finished tab.
    void openTab(const char* button, int tab)
    {
        ASSERT_NO_FATAL_FAILURE(open());
        press(HandbookUI::layout()->outlet(button));
        ASSERT_TRUE(runUntil([tab] { return HandbookUI::openTab() == tab && HandbookUI::pendingLoads() == 0; }));
        tick(0.5f);
    }
};

// However large a class's boss or elite is drawn, its model stands inside the detail's well, on
// its parchment clear of the well's frame (a crown touching the frame line reads as cut), and so
// clear of the tabs and the title above it.
TEST_F(HandbookDrawn, EveryMonsterModelOfTheFirstPageStandsInsideTheDetail)
{
    // The well's picture draws its frame 6 points wide; a model keeps 4 more points of parchment.
    constexpr float kFrame = 6.f;
    // Both margins add up to 10 points: in a well from 100 to 400 a model may reach from 110 to
    // 390.
    constexpr float kClear = 4.f;
    // Enough tollgates are cleared for the first page to hold at least nine classes.
    TollgateData::init(hubtest::clearedUpTo(30));
    ASSERT_NO_FATAL_FAILURE(openTab("T02Button", HandbookUI::kMonsterTab));
    auto tab = HandbookUI::content(HandbookUI::kMonsterTab);
    // The well is taken in world coordinates, the same as the drawn areas it is compared with.
    const auto well = dimmed::worldArea(*engine::findNodeByName(tab->outlet("NodeBase"), "bg"));
    // Only the first page is measured, because a tap takes a cell number from 1 to 10.
    const size_t classes = std::min<size_t>(HandbookUI::entries().size(), 10);
    ASSERT_GE(classes, 9u) << "the bear's class among them";
    int larger = 0;
    for (size_t k = 1; k <= classes; ++k) {
        tap(static_cast<int>(k));
        ASSERT_TRUE(runUntil([] { return HandbookUI::pendingLoads() == 0; }));
        tick(0.1f);
        // The start values are chosen so that a class without a shown member is not counted as
        // having a larger one: 0 is not above 1.1 times a billion.
        float smallest = 1e9f, largest = 0.f;
        for (int i = 1; i <= 3; ++i) {
            auto holder = tab->outlet("NodePos_" + std::to_string(i));
            // A holder counts only while its label is visible, so a slot that the selected class
            // does not use is passed over.
            if (holder->getChildren().empty() || !tab->outlet("Label" + std::to_string(i))->isVisible())
                continue;
            auto model = holder->getChildren().front();
            smallest = std::min(smallest, model->getScaleX());
            largest = std::max(largest, model->getScaleX());
            // Measures the pixels the model draws, not the size its node claims, so a crown or a
            // wing counts.
            const auto area = shot::drawnArea(*shots, *model);
            ASSERT_TRUE(area) << HandbookUI::entries()[k - 1] << " member " << i << " draws nothing";
            EXPECT_GE(area->getMinX(), well.getMinX() + kFrame + kClear) << HandbookUI::entries()[k - 1] << " member " << i;
            EXPECT_LE(area->getMaxX(), well.getMaxX() - kFrame - kClear) << HandbookUI::entries()[k - 1] << " member " << i;
            EXPECT_LE(area->getMaxY(), well.getMaxY() - kFrame - kClear)
                << HandbookUI::entries()[k - 1] << " member " << i << " reaches the well's frame";
        }
        // Adds 1 when the largest member is more than a tenth bigger than the smallest. An elite
        // at 1.2 times the ordinary size counts, a class with one member does not.
        larger += largest > 1.1f * smallest;
    }
    // Shrinking every member to the same size would pass the checks above; this one keeps the
    // difference in rank visible.
    EXPECT_GT(larger, 0) << "a boss or elite still stands larger than the ordinary member of its class";
}

// The hero, monster and equipment lists share one round cell; every model drawn in one (a
// hero's sword and shield, a boss's crown) stands inside the cell's ring at its top and sides.
TEST_F(HandbookDrawn, EveryModelOfAListStandsInsideItsCell)
{
    // The cell's picture draws its ring 8 points in from its edge at its top and sides.
    constexpr float kRing = 8.f;
    TollgateData::init(hubtest::clearedUpTo(30));
    const std::tuple<const char*, int, const char*> lists[] = {{"T01Button", HandbookUI::kHeroTab, "hero"},
                                                               {"T02Button", HandbookUI::kMonsterTab, "monster"},
                                                               {"T03Button", HandbookUI::kEquipTab, "equipment"}};
    for (const auto& [button, tab, list] : lists) {
        ASSERT_NO_FATAL_FAILURE(openTab(button, tab));
        int drawn = 0;
        for (int k = 1; k <= HandbookUI::kCells; ++k) {
            auto c = cell(k);
            auto holder = c->outlet("NodePos");
            // Hidden and empty cells are passed over here, which is why the number of measured
            // cells is checked after the loop.
            if (!c->node()->isVisible() || !holder || holder->getChildren().empty())
                continue;
            const auto disc = dimmed::worldArea(*engine::findNodeByName(c->node(), "disc"));
            // The ring grows with the cell: 8 points belong to a disc 88 high, so a selected
            // hero's disc, 1.2 times as large at 105.6, has its ring 9.6 points in.
            const float ring = kRing * disc.size.height / 88.f;
            const auto area = shot::drawnArea(*shots, *holder->getChildren().front());
            ASSERT_TRUE(area) << list << " cell " << k << " draws nothing";
            ++drawn;
            EXPECT_LE(area->getMaxY(), disc.getMaxY() - ring) << list << " cell " << k << " reaches over its cell's top";
            EXPECT_GE(area->getMinX(), disc.getMinX() + ring) << list << " cell " << k;
            EXPECT_LE(area->getMaxX(), disc.getMaxX() - ring) << list << " cell " << k;
        }
        // Without this count a list whose cells were all passed over would go through with nothing
        // measured.
        EXPECT_GE(drawn, 9) << "the " << list << " list's first page is full";
    }
}

// Every word and button of a tab stands on its well's parchment, clear of the well's frame, in
// either language: the slot names beside the best items, the movement mark's name, the fates'
// heading and their members.
TEST_F(HandbookDrawn, EachTabsWordsStandClearOfItsWellsFrame)
{
    // The well's picture draws its frame 6 points wide; the words keep 4 more points of parchment.
    constexpr float kFrame = 6.f;
    // This margin already contains the frame's 6 points; it is not added to them. Words are held
    // to 10 points, buttons only to the frame's 6.
    constexpr float kClear = 10.f;
    // A rectangle that lies exactly on the margin still counts as inside.
    auto inside = [](const engine::Rect& r, const engine::Rect& well, float clear) {
        return r.getMinX() >= well.getMinX() + clear && r.getMaxX() <= well.getMaxX() - clear && r.getMinY() >= well.getMinY() + clear &&
               r.getMaxY() <= well.getMaxY() - clear;
    };
    // The buttons shown on stage under a node.
    std::function<void(const engine::NodePtr&, std::vector<engine::NodePtr>&)> buttons = [&](const engine::NodePtr& n,
                                                                                            std::vector<engine::NodePtr>& out) {
        // A hidden node ends the search of its whole branch, so a visible button under a hidden
        // parent is not collected.
        if (!n->isVisible())
            return;
        if (std::dynamic_pointer_cast<engine::ControlButton>(n))
            out.push_back(n);
        // The search goes on below a button too, so buttons nested in other nodes are found at
        // whatever depth they stand.
        for (const auto& c : n->getChildren())
            buttons(c, out);
    };
    TollgateData::init(hubtest::clearedUpTo(30));
    // The language is a global setting that the loop changes; this object holds the old one for as
    // long as the test runs.
    const layoutcheck::KeepLanguage keep;
    const std::pair<const char*, int> tabs[] = {{"T01Button", HandbookUI::kHeroTab},
                                                {"T02Button", HandbookUI::kMonsterTab},
                                                {"T03Button", HandbookUI::kEquipTab},
                                                {"T04Button", HandbookUI::kPropTab}};
    for (const char* language : {"EN", "CN"}) {
        Config::LanguageID = language;
        // The handbook is opened after the language is set and closed at the end of the round, so
        // each round builds its texts anew.
        ASSERT_NO_FATAL_FAILURE(open());
        for (const auto& [button, tab] : tabs) {
            press(HandbookUI::layout()->outlet(button));
            // The tab is copied into a capture of its own, because a C++17 lambda cannot capture a
            // structured binding by name.
            ASSERT_TRUE(runUntil([t = tab] { return HandbookUI::openTab() == t && HandbookUI::pendingLoads() == 0; }));
            tick(0.5f);
            auto content = HandbookUI::content(tab);
            const auto well = dimmed::worldArea(*engine::findNodeByName(content->outlet("NodeBase"), "bg"));
            // The monster tab's movement mark changes with the class: every class of the first page.
            const int classes = tab == HandbookUI::kMonsterTab ? static_cast<int>(std::min<size_t>(HandbookUI::entries().size(), 10)) : 1;
            for (int k = 1; k <= classes; ++k) {
                if (classes > 1) {
                    tap(k);
                    ASSERT_TRUE(runUntil([] { return HandbookUI::pendingLoads() == 0; }));
                }
                for (const auto& shown : layoutcheck::shownLabels(*content->node())) {
                    // The area of the drawn letters is compared, not the label's box, which may be
                    // wider than its text. A label that draws nothing has no area and is passed
                    // over.
                    const auto ink = shot::drawnArea(*shots, const_cast<engine::Label&>(*shown.label));
                    if (!ink)
                        continue;
                    EXPECT_TRUE(inside(*ink, well, kClear))
                        << language << " tab " << tab << " entry " << k << ": " << layoutcheck::describe(shown) << " draws "
                        << ink->getMinX() << ".." << ink->getMaxX() << ", " << ink->getMinY() << ".." << ink->getMaxY()
                        << " in a well of " << well.getMinX() << ".." << well.getMaxX() << ", " << well.getMinY() << ".."
                        << well.getMaxY();
                }
                std::vector<engine::NodePtr> shownButtons;
                buttons(content->node(), shownButtons);
                for (const auto& b : shownButtons) {
                    // Buttons are measured by their node's area, since they are touched there as
                    // well as seen.
                    const auto area = dimmed::worldArea(*b);
                    EXPECT_TRUE(inside(area, well, kFrame)) << language << " tab " << tab << " entry " << k << ": button " << b->getName()
                                                            << " at " << area.getMinX() << ".." << area.getMaxX() << ", "
                                                            << area.getMinY() << ".." << area.getMaxY();
                }
            }
        }
        press(HandbookUI::layout()->outlet("CancelButton"));
        ASSERT_TRUE(runUntil([] { return MainUI::mShowUI == &HomeUI::panel(); }));
    }
}

// A name on its plate keeps clear of the plate's frame and rounded ends, for the widest and the
// narrowest name of each tab's first page in either language: the hero's name over its model and
// the members' names under the monsters and the props.
TEST_F(HandbookDrawn, EachNameStandsClearOfItsPlatesFrame)
{
    using Plates = std::vector<std::pair<std::string, std::string>>;
    // The monster and prop details name their members through the same three label and plate
    // outlets.
    const Plates members = {{"TTFLabel1", "BGLabel1"}, {"TTFLabel2", "BGLabel2"}, {"TTFLabel3", "BGLabel3"}};
    struct Tab {
        const char* button;
        int tab;
        Plates plates;
    };
    const Tab tabs[] = {{"T01Button", HandbookUI::kHeroTab, {{"TTF_Name", "BGName"}}},
                        {"T02Button", HandbookUI::kMonsterTab, members},
                        {"T04Button", HandbookUI::kPropTab, members}};
    // Keeps the cell number with the width, so that the entry can be selected again once the
    // extremes are known.
    struct Name {
        int k;
        std::string label, plate;
        float width;
    };
    TollgateData::init(hubtest::clearedUpTo(30));
    const layoutcheck::KeepLanguage keep;
    for (const char* language : {"EN", "CN"}) {
        Config::LanguageID = language;
        ASSERT_NO_FATAL_FAILURE(open());
        for (const auto& t : tabs) {
            press(HandbookUI::layout()->outlet(t.button));
            ASSERT_TRUE(runUntil([&t] { return HandbookUI::openTab() == t.tab && HandbookUI::pendingLoads() == 0; }));
            tick(0.5f);
            auto content = HandbookUI::content(t.tab);
            // An assertion in here leaves only this lambda, so each call is wrapped to stop the
            // test as well.
            auto select = [&](int k) {
                tap(k);
                ASSERT_TRUE(runUntil([] { return HandbookUI::pendingLoads() == 0; }));
            };
            // Both stay empty until a name has been seen. The first pass only compares label
            // widths; just the two names kept here are then drawn and checked in pixels.
            std::optional<Name> widest, narrowest;
            const int entries = static_cast<int>(std::min<size_t>(HandbookUI::entries().size(), HandbookUI::kCells));
            for (int k = 1; k <= entries; ++k) {
                ASSERT_NO_FATAL_FAILURE(select(k));
                for (const auto& [label, plate] : t.plates) {
                    // A class with fewer than three members leaves labels unused, and these must
                    // not become the narrowest name.
                    auto word = content->outlet<engine::Label>(label);
                    if (!word || word->getString().empty() || !word->isVisibleOnStage())
                        continue;
                    const Name name{k, label, plate, word->getContentSize().width};
                    // Only a strictly wider or narrower name replaces the one kept, so the first
                    // of equal names stays. With a single name on the tab both are the same.
                    if (!widest || name.width > widest->width)
                        widest = name;
                    if (!narrowest || name.width < narrowest->width)
                        narrowest = name;
                }
            }
            ASSERT_TRUE(widest && narrowest) << language << " tab " << t.tab << " shows no name";
            for (const Name& name : {*widest, *narrowest}) {
                // The first pass ended on the last entry, so the detail must go back to the chosen
                // one before its label is read.
                ASSERT_NO_FATAL_FAILURE(select(name.k));
                auto word = content->outlet<engine::Label>(name.label);
                const auto seen = shot::wordOnField(*shots, *word, *content->outlet(name.plate));
                const std::string what = std::string(language) + " tab " + std::to_string(t.tab) + " entry " + std::to_string(name.k) +
                                         " " + name.label + " \"" + word->getString() + "\"";
                // Asserted first, because a name without a single pixel could not touch the frame
                // and would pass the last check.
                ASSERT_GT(seen.ink, 0) << what << " draws nothing";
                EXPECT_TRUE(seen.face) << what << " stands off its plate";
                EXPECT_EQ(seen.touching, 0) << what << ": of its " << seen.ink << " pixels these touch the plate's frame";
            }
        }
        press(HandbookUI::layout()->outlet("CancelButton"));
        ASSERT_TRUE(runUntil([] { return MainUI::mShowUI == &HomeUI::panel(); }));
    }
}

// A glowing item's picture reads clear: the glow shines from behind it.
TEST_F(HandbookDrawn, TheBestItemsPicturesAreDrawnOverTheirGlow)
{
    ASSERT_NO_FATAL_FAILURE(openTab("T03Button", HandbookUI::kEquipTab));
    auto tab = HandbookUI::content(HandbookUI::kEquipTab);
    for (int i = 1; i <= 3; ++i) {
        auto holder = tab->outlet("NodeBest" + std::to_string(i));
        engine::NodePtr glow;
        // Walks the whole branch under the slot, as the glow's depth is not fixed here. It is
        // recognised by its armature's name.
        std::function<void(const engine::NodePtr&)> find = [&](const engine::NodePtr& n) {
            if (auto a = std::dynamic_pointer_cast<engine::Armature>(n); a && a->getArmatureName() == "eff_ui_time")
                glow = a;
            for (const auto& c : n->getChildren())
                find(c);
        };
        find(holder);
        ASSERT_TRUE(glow) << "a star-4 item glows";
        // The holder's origin is the item's middle; the compared square reaches 8 points from it
        // to each side, well within the picture.
        const engine::Vec2 mid = holder->convertToWorldSpace({0.f, 0.f});
        const engine::Rect middle(mid.x - 8.f, mid.y - 8.f, 16.f, 16.f);
        // No frame runs between the two shots, so the glow's visibility is the only thing that
        // differs. It is switched on again for the next slot.
        const auto with = shots->shoot();
        glow->setVisible(false);
        const auto without = shots->shoot();
        glow->setVisible(true);
        // Behind the item the glow cannot change a pixel of its middle; drawn over it, it would.
        EXPECT_EQ(shot::differing(with, without, middle), 0) << "slot " << i << ": the glow dims the item";
    }
}

// The sets popup has its own way out.
TEST_F(HandbookDrawn, TheSetsPopupClosesByItsCloseButton)
{
    ASSERT_NO_FATAL_FAILURE(openTab("T03Button", HandbookUI::kEquipTab));
    auto tab = HandbookUI::content(HandbookUI::kEquipTab);
    press(tab->outlet("SetsButton"));
    ASSERT_TRUE(tab->outlet("TipsNode")->isVisible());
    auto tip = tab->outlet("TipsNode")->getChildren().at(0);
    auto close = engine::findNodeByName(tip, "CloseButton");
    ASSERT_TRUE(close);
    // The middle of what the button draws must lie on the popup's panel, so the button is both
    // there to see and in its place.
    const auto area = shot::drawnArea(*shots, *close);
    ASSERT_TRUE(area) << "the close button is drawn";
    EXPECT_TRUE(dimmed::worldArea(*engine::findNodeByName(tip, "panel")).containsPoint({area->getMidX(), area->getMidY()}))
        << "on the popup";
    press(close);
    EXPECT_FALSE(tab->outlet("TipsNode")->isVisible());
    // Closing hides the popup and must not stop the button from showing it again.
    press(tab->outlet("SetsButton"));
    EXPECT_TRUE(tab->outlet("TipsNode")->isVisible()) << "and opens again";
}

// Props are no figures standing on the cell's floor: each group's picture sits in the middle of
// its cell's disc.
TEST_F(HandbookDrawn, ThePropPicturesSitInTheMiddleOfTheirCells)
{
    TollgateData::init(hubtest::clearedUpTo(20));
    ASSERT_NO_FATAL_FAILURE(openTab("T04Button", HandbookUI::kPropTab));
    const size_t groups = std::min<size_t>(HandbookUI::entries().size(), 10);
    // At least five groups, so that the loop does not pass on a nearly empty tab.
    ASSERT_GE(groups, 5u);
    for (size_t k = 1; k <= groups; ++k) {
        auto c = cell(static_cast<int>(k));
        const auto disc = dimmed::worldArea(*engine::findNodeByName(c->node(), "disc"));
        auto holder = c->outlet("NodePos");
        ASSERT_FALSE(holder->getChildren().empty()) << HandbookUI::entries()[k - 1];
        const auto area = shot::drawnArea(*shots, *holder->getChildren().front());
        ASSERT_TRUE(area) << HandbookUI::entries()[k - 1];
        // The middle may be off by 15 percent of the disc: 13.2 points on a disc 88 high.
        EXPECT_NEAR(area->getMidY(), disc.getMidY(), 0.15f * disc.size.height) << HandbookUI::entries()[k - 1];
        EXPECT_NEAR(area->getMidX(), disc.getMidX(), 0.15f * disc.size.width) << HandbookUI::entries()[k - 1];
    }
}

// A class of four met members is more than the detail lays out: it says so as a warning, which the
// game's log keeps, and leaves the detail as it was.
class HandbookFourMembers : public HandbookUITest {
protected:
    // Wraps the usual table source and changes a single table. Moving M00101 and M00102 into class
    // 1 brings the number of its met members to four.
    Data::TableSource tables() override
    {
        // The base source is copied into the lambda, which is still called after this function has
        // returned.
        return [base = hubtest::hubTables()](std::string_view name) -> std::optional<std::string> {
            auto text = base(name);
            // Other tables, and a table the base does not have, go through unchanged.
            if (!text || name != "MonsterCsv")
                return text;
            auto doc = nlohmann::json::parse(*text);
            for (auto& row : doc["rows"])
                if (row["ID"] == "M00101" || row["ID"] == "M00102")
                    row["Class"] = 1;
            // The changed table goes out as text again, the form in which the base source gives
            // it.
            return doc.dump();
        };
    }
};

TEST_F(HandbookFourMembers, AClassOfFourIsLoggedAsAWarning)
{
    TollgateData::init(hubtest::clearedUpTo(20));
    std::vector<std::pair<engine::LogLevel, std::string>> lines;
    // Set before the handbook opens, so that no line written on the way is lost.
    engine::setLogSink([&](engine::LogLevel level, std::string_view line) { lines.emplace_back(level, std::string(line)); });
    // The sink writes into a local list, so it has to be taken away before that list goes. This
    // object is declared after the list and is therefore destroyed first, also when an assertion
    // leaves the test early.
    struct Unsink {
        ~Unsink() { engine::setLogSink({}); }
    } unsink;
    ASSERT_NO_FATAL_FAILURE(open());
    press(HandbookUI::layout()->outlet("T02Button"));
    ASSERT_TRUE(runUntil([] { return HandbookUI::openTab() == HandbookUI::kMonsterTab && HandbookUI::pendingLoads() == 0; }));
    // The class with four members comes first and is therefore selected when the tab opens,
    // without a tap.
    ASSERT_EQ(HandbookUI::entries().at(0), "M00001");
    bool warned = false;
    for (const auto& [level, line] : lines)
        warned = warned || (level == engine::LogLevel::Warning && line.find("length of classIds = 4") != std::string::npos);
    EXPECT_TRUE(warned);
    EXPECT_FALSE(HandbookUI::content(HandbookUI::kMonsterTab)->outlet("Label1")->isVisible()) << "the detail stays as it was";
}

TEST_F(HandbookUITest, PropFamiliesAreTheFirstMembersIdWithoutItsLastThreeCharacters)
{
    // The cut is always three characters long, whatever the number's length. Bomb002 loses just
    // its digits, while CandyBomb01 also loses a letter and becomes CandyBom.
    const std::pair<const char*, const char*> cases[] = {
        {"Bomb002", "Bomb"}, {"CandyBomb01", "CandyBom"}, {"Deceleration02", "Deceleratio"}, {"DragVimble01", "DragVimbl"},
        {"Frozen02", "Froze"}, {"Supply002", "Supply"}};
    for (const auto& [id, family] : cases)
        EXPECT_EQ(HandbookUI::propFamily(id), family) << id;
    // Asking with a member from the middle gives the whole family in order, the first member
    // included.
    EXPECT_EQ(HandbookUI::propMembers("Rock002"), (std::vector<std::string>{"Rock001", "Rock002", "Rock003"}));
    EXPECT_EQ(HandbookUI::propMembers("Supply001"), (std::vector<std::string>{"Supply001", "Supply002"}));
    EXPECT_NE(Global::getMessage("CandyBom_Name"), "CandyBom_Name") << "the cut keys have their texts";
    EXPECT_NE(Global::getMessage("Froze_Describe"), "Froze_Describe");
}

TEST_F(HandbookUITest, AMonsterClassShowsItsMetMembersSkillsWeaknessAndMovement)
{
    ASSERT_NO_FATAL_FAILURE(openMonsters(14));
    const auto classes = HandbookUI::entries();
    // The class is looked up by its id, since its place depends on the classes met before it. With
    // 14 tollgates cleared it is the fifth entry, index 4, and so cell 5.
    const auto bee = std::find(classes.begin(), classes.end(), "M00101");
    ASSERT_NE(bee, classes.end());
    const int k = static_cast<int>(bee - classes.begin()) + 1;
    tap(k);
    ASSERT_TRUE(runUntil([] { return HandbookUI::pendingLoads() == 0; }));
    auto tab = HandbookUI::content(HandbookUI::kMonsterTab);
    const float width = tab->outlet("NodeBase")->getContentSize().width;
    // Only M00101 is met (M00102 occurs in 15): one member in the middle.
    EXPECT_TRUE(shown(tab, "Label1"));
    EXPECT_FALSE(shown(tab, "Label2"));
    // Positions are fractions of the detail's width: one member stands at a half.
    EXPECT_FLOAT_EQ(tab->outlet("Label1")->getPositionX(), 0.5f * width);
    EXPECT_EQ(text(tab, "TTFLabel1"), Global::getMessage("MonsterName_M00101"));
    EXPECT_EQ(tab->outlet("NodePos_1")->getChildrenCount(), 1u);
    EXPECT_TRUE(shown(tab, "NodeType2")) << "a flying class";
    EXPECT_FALSE(shown(tab, "NodeType3"));
    EXPECT_TRUE(shown(tab, "NodeIcon1")) << "its one skill";
    EXPECT_FALSE(shown(tab, "NodeIcon2"));
    // Skills and weaknesses have separate icon places: the first skill is icon 1 and the first
    // weakness icon 4.
    EXPECT_TRUE(shown(tab, "NodeIcon4")) << "its weakness digit";
    EXPECT_FALSE(shown(tab, "NodeIcon5"));
    press(tab->outlet("ButtonIcon1"));
    EXPECT_EQ(hubtest::toastText(), Global::getMessage("MonsterSkillDescription_MSVS03"));

    // One tollgate on, the class lists two members at 0.32 and 0.68.
    press(HandbookUI::layout()->outlet("CancelButton"));
    ASSERT_TRUE(runUntil([] { return MainUI::mShowUI == &HomeUI::panel(); }));
    // Progress is changed while the handbook is closed; opening it again builds the class list
    // from the new state.
    TollgateData::init(hubtest::clearedUpTo(15));
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_EQ(HandbookUI::openTab(), HandbookUI::kMonsterTab);
    // The handbook was closed in between, so the tab's content is fetched again instead of using
    // the old pointer.
    tab = HandbookUI::content(HandbookUI::kMonsterTab);
    const auto now = HandbookUI::entries();
    const auto at = std::find(now.begin(), now.end(), "M00101");
    ASSERT_NE(at, now.end());
    tap(static_cast<int>(at - now.begin()) + 1);
    ASSERT_TRUE(runUntil([] { return HandbookUI::pendingLoads() == 0; }));
    EXPECT_TRUE(shown(tab, "Label2"));
    EXPECT_FLOAT_EQ(tab->outlet("Label1")->getPositionX(), 0.32f * width);
    EXPECT_FLOAT_EQ(tab->outlet("Label2")->getPositionX(), 0.68f * width);
    // The pair shrinks alike to stand in the well, the elite 1.2 times the size of the ordinary one.
    const float normal = tab->outlet("NodePos_1")->getChildren().at(0)->getScaleX();
    EXPECT_LE(normal, 1.f);
    // The ratio is checked rather than fixed sizes: if the ordinary one shrinks to 0.8, the elite
    // must be 0.96.
    EXPECT_FLOAT_EQ(tab->outlet("NodePos_2")->getChildren().at(0)->getScaleX(), 1.2f * normal) << "an elite";
}

// A heading stands only over what it names: a class without skills or weaknesses shows no empty
// heading where their icons would be.
TEST_F(HandbookUITest, TheSkillAndWeaknessHeadingsStandOnlyOverIcons)
{
    ASSERT_NO_FATAL_FAILURE(openMonsters(20));
    struct Case {
        const char* monster;
        bool skills;
        bool weakness;
    };
    const Case cases[] = {
        {"M00001", false, true},     // the watermelons: a weakness, no skill
        {"M00101", true, true},      // the bees: both
        {"ExA10101", false, false},  // an activity monster: neither
        {"ExA10102", true, false},
    };
    auto tab = HandbookUI::content(HandbookUI::kMonsterTab);
    for (const auto& c : cases) {
        const auto classes = HandbookUI::entries();
        const auto at = std::find(classes.begin(), classes.end(), c.monster);
        ASSERT_NE(at, classes.end()) << c.monster;
        const int index = static_cast<int>(at - classes.begin());
        // Index 12 is on page 12 / 10 + 1 = 2, in cell 12 % 10 + 1 = 3.
        const int page = index / HandbookUI::kCells + 1;
        // Turns one page at a time by the shortest swipe that works. The limit of four ends the
        // loop if the page does not change, and the check after it reports that.
        for (int turns = 0; HandbookUI::page() != page && turns < 4; ++turns)
            swipe(HandbookUI::page() < page ? 41.f : -41.f);
        ASSERT_EQ(HandbookUI::page(), page) << c.monster;
        ASSERT_TRUE(runUntil([] { return HandbookUI::pendingLoads() == 0; }));
        tick(0.5f);
        tap(index % HandbookUI::kCells + 1);
        // A tap that selects nothing would leave the previous monster on show, and the checks
        // below would then judge the wrong one.
        ASSERT_EQ(HandbookUI::selection(HandbookUI::kMonsterTab), (std::pair{page, index % HandbookUI::kCells + 1})) << c.monster;
        EXPECT_EQ(shown(tab, "NodeIcon1"), c.skills) << c.monster;
        EXPECT_EQ(shown(tab, "SkillTitle"), c.skills) << c.monster;
        EXPECT_EQ(shown(tab, "NodeIcon4"), c.weakness) << c.monster;
        EXPECT_EQ(shown(tab, "FearTitle"), c.weakness) << c.monster;
    }
}

TEST_F(HandbookUITest, TheEquipmentTabShowsTheBestItemsTheSlotChainAndTheSets)
{
    // One item for each of the three slots, which differ in the digit after B alone. A hero's
    // leading zero is dropped in these ids, so T0101 gives 1B1S4T1.
    EXPECT_EQ(HandbookUI::bestItems("T1001"), (std::array<std::string, 3>{"10B1S4T1", "10B2S4T1", "10B3S4T1"}));
    // The chain runs through S1 to S4 of T1 and then S3 and S4 of T2. The sets' own items are
    // therefore the fourth and the sixth.
    EXPECT_EQ(HandbookUI::slotChain("T1001", 1),
              (std::array<std::string, 6>{"10B1S1T1", "10B1S2T1", "10B1S3T1", "10B1S4T1", "10B1S3T2", "10B1S4T2"}));
    EXPECT_EQ(HandbookUI::bestItems("T0101")[0], "1B1S4T1");

    ASSERT_NO_FATAL_FAILURE(open());
    press(HandbookUI::layout()->outlet("T03Button"));
    ASSERT_TRUE(runUntil([] { return HandbookUI::openTab() == HandbookUI::kEquipTab && HandbookUI::pendingLoads() == 0; }));
    // The heroes stand in type order, so cell 10 is T1001.
    tap(10);
    ASSERT_TRUE(runUntil([] { return HandbookUI::pendingLoads() == 0; }));
    auto tab = HandbookUI::content(HandbookUI::kEquipTab);
    EXPECT_TRUE(shown(tab, "NodeTab1"));
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(tab->outlet("NodeBest" + std::to_string(i))->getChildrenCount(), 1u) << i;
    EXPECT_EQ(tab->outlet("NodeTower")->getChildrenCount(), 1u);
    // The popup is already built when a hero is selected and is only made visible by the button.
    ASSERT_EQ(tab->outlet("TipsNode")->getChildrenCount(), 1u);
    EXPECT_FALSE(tab->outlet("TipsNode")->isVisible());
    press(tab->outlet("SetsButton"));
    EXPECT_TRUE(tab->outlet("TipsNode")->isVisible());
    // T1001 is not owned: every item of its sets under a cover.
    auto tip = tab->outlet("TipsNode")->getChildren().at(0);
    for (const char* cover : {"black1_1", "black1_2", "black1_3", "black2_1", "black2_2", "black2_3"}) {
        auto node = engine::findNodeByName(tip, cover);
        ASSERT_TRUE(node) << cover;
        EXPECT_TRUE(node->isVisible()) << cover;
    }

    // The weapon chain; item 4 shows set 1 in the tab, 5 nothing, 6 set 2.
    press(engine::findNodeByName(tab->node(), "onClickMain"));
    EXPECT_TRUE(shown(tab, "NodeTab2"));
    for (int p = 1; p <= 6; ++p)
        EXPECT_EQ(tab->outlet("NodeEquip" + std::to_string(p))->getChildrenCount(), 1u) << p;
    // The slot view starts at the first item of the chain, which belongs to no set, so no set is
    // shown beside it.
    EXPECT_EQ(text(tab, "TTF_EquipName"), Global::getMessage("EquipName_10B1S1T1"));
    EXPECT_FALSE(shown(tab, "FateNode1"));
    press(engine::findNodeByName(tab->node(), "onClickEquip4"));
    EXPECT_TRUE(shown(tab, "FateNode1"));
    EXPECT_EQ(hubtest::toastText(), Global::getMessage("EquipName_10B1S4T1Describe"));
    // The expected bonus is read from the tables: of the hero's four fates those of type 2 are its
    // sets, in the order of the columns. A name the fate table does not have is passed over.
    const auto* row = Global::TowerCsv.find("T1001");
    std::vector<const Global::fateCsvRecord*> sets;
    for (const std::string* f : {&row->Fate1, &row->Fate2, &row->Fate3, &row->Fate4})
        if (const auto* fate = Global::fateCsv.find(*f); fate && fate->Type == 2)
            sets.push_back(fate);
    ASSERT_EQ(sets.size(), 2u);
    press(tab->outlet("Icon3_1"));
    const std::map<std::string, std::string> keys = {{"hit", "HitRate"}, {"crit", "CritRate"}, {"hp", "HealthPoint"}, {"spd", "SpeedRate"},
                                                     {"pDef", "ArmorClass"}, {"mDef", "SpellResistance"}, {"atk", "DamageRate"}};
    // The map leads from the table's bonus name to its message key; a name it lacks makes at()
    // throw and fails the test.
    EXPECT_EQ(hubtest::toastText(), Global::getMessage(keys.at(sets[0]->Prop1)));
    press(engine::findNodeByName(tab->node(), "onClickEquip5"));
    EXPECT_FALSE(shown(tab, "FateNode1"));
    // The last toast's text is kept, because a press without effect shows only by that text
    // staying the same.
    const auto toast = hubtest::toastText();
    press(tab->outlet("Icon3_1"));
    EXPECT_EQ(hubtest::toastText(), toast) << "no set on show, no bonus toast";
    // A set button of the tip: the slot view of that slot at its set item.
    press(engine::findNodeByName(tip, "onClickEquipButton2_3"));
    // Button 2_3 means set 2 and slot 3, which gives B3 and T2: the sixth item of that slot's
    // chain.
    EXPECT_EQ(text(tab, "TTF_EquipName"), Global::getMessage("EquipName_10B3S4T2"));
    EXPECT_TRUE(shown(tab, "FateNode1"));
    press(tab->outlet("BackButton"));
    EXPECT_TRUE(shown(tab, "NodeTab1"));
    // Another hero: one tip panel.
    tap(1);
    // The popup of the hero before is replaced; adding to it would leave two children here.
    EXPECT_EQ(tab->outlet("TipsNode")->getChildrenCount(), 1u);
}

}  // namespace
