// The level-start panel over the world map: what it shows of the tollgate and the player, the Battle
// checks, the attempt purchase, the ranking tab, the drops, the team's screens and the automatic
// upgrade, against a recording game server.
#include "tests/ui/HubTestSupport.hpp"
#include "tests/support/LayoutCheck.hpp"
#include "tests/support/TextFit.hpp"

#include "account/Backpack.hpp"
#include "account/TowerCollection.hpp"
#include "battle/LevelStartUI.hpp"
#include "ui/CharacterMainUI.hpp"
#include "core/GameLinks.hpp"
#include "core/GlobalText.hpp"
#include "engine/Armature.hpp"
#include "engine/ControlButton.hpp"
#include "core/HeadData.hpp"
#include "engine/Label.hpp"
#include "engine/Sprite.hpp"

#include <map>
#include "ui/ShownArea.hpp"

namespace {

using hubtest::clearedUpTo;

// Drives the level-start panel through its static functions over a running world map, then reads
// the outcome from the panel's outlets, the dialogs, the toast and the requests the server
// received. Panel, map, player and tollgate state are all global, so the fixture resets the panel
// both before and after a test. Tests put tries, energy and cleared tollgates in place before they
// call show, and set a server answer before the click that asks for it. Clicks mostly call the
// panel's handlers directly; the touch test alone goes through screen positions. A derived fixture
// at the end swaps the rewritten tables for the shipped ones and measures the drawn text.
class LevelStartTest : public hubtest::HubFixture {
protected:
    // Tollgates 2 and 8 ask no power, 8 drops one piece; tollgate 9 asks 1 power and drops a hero and
    // an item. (Only tollgates 1, 2 and 9 have map files, which entering a battle needs.)
    Data::TableSource tables() override
    {
        // The base source is captured by value, because the returned function is called after
        // tables() has ended. A missing table and every table but TollgateScv pass through
        // untouched.
        return [base = hubtest::hubTables()](std::string_view name) -> std::optional<std::string> {
            auto text = base(name);
            if (!text || name != "TollgateScv")
                return text;
            auto doc = nlohmann::json::parse(*text);
            // The rows are taken by reference so that the edits land in doc; copies would leave
            // the dumped text as it was.
            for (auto& row : doc["rows"]) {
                if (row["ID"] == 2)
                    row["ExpectationsCombat"] = 0;
                if (row["ID"] == 8) {
                    row["ExpectationsCombat"] = 0;
                    row["NormalDrop1"] = "T0101_pi";
                    row["NormalDrop2"] = "";
                    row["NormalDrop3"] = "";
                }
                if (row["ID"] == 9) {
                    row["ExpectationsCombat"] = 1;
                    row["NormalDrop1"] = "T0601";
                    row["NormalDrop2"] = "1B1S1T1";
                    row["NormalDrop3"] = "";
                }
            }
            // A table source hands out text, so the edited document is turned back into a string
            // for the table loader to parse as usual.
            return doc.dump();
        };
    }
    void SetUp() override
    {
        // The base fixture goes first, as the steps below need its running game. The map is then
        // entered through the loading scene, which takes time, so SetUp waits until the map has
        // its UI and is the running scene. The tests read WorldMap::mMaskLayer straight away.
        hubtest::HubFixture::SetUp();
        LevelStartUI::reset();
        LoadingScene::start(WorldMap::create(), [] { WorldMap::show(); });
        ASSERT_TRUE(runUntil([] { return WorldMap::mUI && running() == WorldMap::mInstance; }));
        shownDrops.clear();
        // Records the id instead of opening a detail screen, so a test can read which drop a press
        // stands for. The function holds this test's address and must not be called once the test
        // is over.
        LevelStartUI::links.showDropDetail = [this](const std::string& id) { shownDrops.push_back(id); };
    }
    void TearDown() override
    {
        // The panel goes before the base fixture takes the game down. The assist friend is global
        // and one test sets it, so it is dropped here even when that test stops halfway.
        LevelStartUI::reset();
        PlayerData::mAssistPlayer.reset();
        hubtest::HubFixture::TearDown();
    }
    // Sets today's tries left of a tollgate.
    static void triesLeft(long long id, int remain)
    {
        // The two flag lists are opposites: place 2 differs from places 1 and 3 in both. A test
        // can therefore tell whether the panel mixed up the stars and the bonus marks. Only the id
        // and the tries left change between calls.
        auto list = engine::Json::parse(R"([{"max_score": 900, "max_star": 3, "star_seq": [0, 1, 0],
            "addition": [1, 0, 1], "remain_times": 0, "addition_times": 3}])");
        list[0]["id"] = id;
        list[0]["remain_times"] = remain;
        TollgateData::update(&list);
    }
    // Reads through mInstance without a check, so the helpers built on it may be called only while
    // a panel is open. After a step that closes the panel, test mInstance itself.
    static engine::NodePtr outlet(const std::string& name) { return LevelStartUI::mInstance->outlet(name); }
    // A missing outlet reads as not shown rather than crashing the test.
    static bool shown(const std::string& name) { return outlet(name) && outlet(name)->isVisible(); }
    static std::string text(const std::string& name)
    {
        auto label = LevelStartUI::mInstance->outlet<engine::Label>(name);
        return label ? label->getString() : "<none>";
    }
    static bool enabled(const std::string& name)
    {
        auto button = LevelStartUI::mInstance->outlet<engine::ControlButton>(name);
        return button && button->isEnabled();
    }
    static void pressOutlet(const std::string& name) { press(outlet(name)); }
    void pressDialogButton(const char* button)
    {
        // Presses a button of the last dialog in the list. ASSERT leaves only this helper when
        // there is none, so the calling test carries on and fails at its next check.
        auto all = dialogs();
        ASSERT_FALSE(all.empty()) << "no dialog on screen";
        press(all.back()->getDialog()->outlet(button));
    }
    size_t sent(const std::string& path) const
    {
        // Counts over the whole test, not since the last call. Tests that send the same request
        // several times note the count first and compare against that number plus one or two.
        size_t n = 0;
        for (const auto& r : game.received())
            n += r.path == path;
        return n;
    }
    bool waitFor(const std::string& path, size_t count = 1)
    {
        return runUntil([&] { return sent(path) >= count; });
    }
    static std::string toastText() { return hubtest::toastText(); }
    std::vector<std::string> shownDrops;
};

TEST_F(LevelStartTest, ThePanelShowsTheTollgatesObjectivesTriesAndPowerOnTheMapsMask)
{
    // The tries are stored before the panel is shown, and the reopening below does the same: the
    // new number is expected on the panel that show builds next.
    triesLeft(8, 2);
    LevelStartUI::show(8);
    ASSERT_TRUE(LevelStartUI::mInstance);
    EXPECT_TRUE(WorldMap::mMaskLayer->isVisible());
    EXPECT_EQ(LevelStartUI::mInstance->node()->getParent(), WorldMap::mMaskLayer.get());
    EXPECT_EQ(TollgateData::getCurrentID(), 8);
    EXPECT_EQ(text("Level"), "8");
    EXPECT_EQ(text("Title1"), Global::getMessage("HintUiLevelStart_4"));
    // The tabs' and buttons' captions are texts of the tables too.
    for (const auto& [outlet, key] : {std::pair<const char*, const char*>{"P01Caption", "HintUiLevelPanel_1"}, {"bestCaption", "HintUiLevelPanel_4"},
                                      {"TTF11", "HintUiLevelPanel_6"}, {"StartRaidSprite", "HintUiRaid_1"}, {"BattleCaption", "HintUiLevelPanel_8"}}) {
        // Checks that the table really has a text for the key. If the lookup merely handed back
        // the key, the comparison that follows could pass with the key itself as the caption.
        EXPECT_NE(Global::getMessage(key), key);
        EXPECT_EQ(text(outlet), Global::getMessage(key)) << outlet;
    }
    // The 2 is remain_times. The 3 is not addition_times, although that is also 3 here: the
    // purchase test answers with addition_times 2 and still reads 3/3.
    EXPECT_EQ(text("LeftNumber"), "2/3");
    EXPECT_EQ(text("DynamicNumber"), "6");
    EXPECT_FALSE(shown("useout"));
    // Missions 1 and 3 were won: their stars and star effects show; bonus 2 was won: its mark.
    for (int i = 1; i <= 3; ++i) {
        const std::string n = std::to_string(i);
        // Places 1 and 3 must show the star, one effect and landi, but no Yes; place 2 must show
        // exactly the reverse, with no effect node filled.
        EXPECT_EQ(shown("Star" + n), i != 2) << i;
        EXPECT_EQ(outlet("EffectNode" + n)->getChildrenCount(), i != 2 ? 1u : 0u) << i;
        EXPECT_EQ(shown("Yes" + n), i == 2) << i;
        EXPECT_EQ(shown("landi" + n), i != 2) << i;
        EXPECT_FALSE(text("TaskLabel" + n).empty()) << i;
    }
    auto star = std::dynamic_pointer_cast<engine::Armature>(outlet("EffectNode3")->getChildren().front());
    ASSERT_TRUE(star);
    EXPECT_EQ(star->getArmatureName(), "eff_PVP_ThreeStars");
    EXPECT_TRUE(shown("DiamondIcon1")) << "Bonus2 pays diamonds";
    // The third reward may be gold or a tool, depending on the table: either the gold icon shows
    // or the tool's holder has its one picture.
    EXPECT_TRUE(shown("GoldIcon3") || outlet("NTool3")->getChildrenCount() == 1u);
    EXPECT_EQ(text("SuggestPower"), "0");

    // Reopening replaces the panel; a tollgate without tries shows the reset note.
    triesLeft(8, 0);
    auto first = LevelStartUI::mInstance;
    LevelStartUI::show(8);
    EXPECT_NE(LevelStartUI::mInstance, first);
    // One child means that the old panel left the mask when the new one came, instead of lying
    // beneath it.
    EXPECT_EQ(WorldMap::mMaskLayer->getChildrenCount(), 1u);
    EXPECT_TRUE(shown("useout"));
    EXPECT_FALSE(shown("LeftNumber"));
    EXPECT_FALSE(shown("TimesIcon"));
}

// The Battle checks in their order: tries, then energy (equal is enough), then power (equal enters).
TEST_F(LevelStartTest, TheBattleChecksOfferEnergyAskAboutPowerOrEnter)
{
    // The dialog field has three states. A key names the exact text expected, null expects a
    // dialog recognised only by not being one of the other two, and an empty string expects no
    // dialog and an entered battle. The first case has 86 energy, so only the missing tries can
    // stop it. The second and third differ by one energy, 5 against 6, which fixes the border at
    // 6. The last has enough of both and is stopped by the suggested power of 1.
    struct Case {
        long long tollgate;
        int tries;
        int strength;
        const char* dialog;  // the dialog's key, or null when the battle is entered
    } cases[] = {
        {8, 0, 86, "HintRaidRefresh_1"},
        {2, 2, 5, nullptr},       // the energy offer (its text names the price)
        {2, 2, 6, ""},            // equal energy, power 0 at a suggestion of 0: entered
        {9, 2, 6, "HintTollgateChallenge"},
    };
    for (const Case& c : cases) {
        // Dialogs left by the case before would spoil the count of exactly one below.
        for (auto& d : dialogs())
            d->removeFromParent();
        triesLeft(c.tollgate, c.tries);
        PlayerData::mStrength = c.strength;
        const size_t entries = sent("enter_tollgate");
        LevelStartUI::show(c.tollgate);
        LevelStartUI::onClickBattle();
        if (c.dialog && *c.dialog) {
            ASSERT_EQ(dialogs().size(), 1u) << c.tollgate << "/" << c.tries;
            EXPECT_EQ(dialogTexts().back(), Global::getMessage(c.dialog));
            EXPECT_TRUE(LevelStartUI::mInstance) << "the panel stays";
        } else if (!c.dialog) {
            ASSERT_EQ(dialogs().size(), 1u);
            // The energy offer's text holds a price, so it is not compared whole. It is enough
            // that it is neither the power question nor the offer of tries.
            EXPECT_EQ(dialogTexts().back().find(Global::getMessage("HintTollgateChallenge")), std::string::npos);
            EXPECT_NE(dialogTexts().back(), Global::getMessage("HintRaidRefresh_1"));
        } else {
            ASSERT_TRUE(waitFor("enter_tollgate", entries + 1));
            EXPECT_FALSE(LevelStartUI::mInstance);
            EXPECT_FALSE(WorldMap::mMaskLayer->isVisible());
        }
        // Gives a request that should not have been sent the time to reach the server before the
        // count. Only the case with the empty string adds one; the three with a dialog must leave
        // the count where it was.
        tick(0.1f);
        EXPECT_EQ(sent("enter_tollgate"), entries + (c.dialog && !*c.dialog ? 1u : 0u)) << c.tollgate << "/" << c.tries;
    }
}

TEST_F(LevelStartTest, ThePowerQuestionEntersOnConfirmAndRunsTheCancelActionOnCancel)
{
    triesLeft(9, 2);
    // getBonus reads the current tollgate, so 9 has to be made current before its flags are noted.
    TollgateData::setTollgate(9);
    const StarFlags stored = TollgateData::getBonus();
    // A value the battle must replace. triesLeft stores 0,1,0 and 1,0,1, so flags of 1,1,1 left
    // over from here cannot pass for the stored ones at the end.
    WorldMap::Bonuses = {1, 1, 1};
    LevelStartUI::show(9);
    bool cancelled = false;
    LevelStartUI::onClickBattle([&] { cancelled = true; });
    pressDialogButton("CancelButton");
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(LevelStartUI::mInstance);
    EXPECT_EQ(sent("enter_tollgate"), 0u);

    // Asks again on the same panel, which cancelling left open, and this time without a cancel
    // action.
    LevelStartUI::onClickBattle();
    pressDialogButton("ConfirmButton");
    ASSERT_TRUE(waitFor("enter_tollgate"));
    EXPECT_EQ(WorldMap::Bonuses, stored) << "the stored bonus flags go with the battle";
}

TEST_F(LevelStartTest, BuyingTriesSendsTheTollgateAndRefreshesTheTriesShown)
{
    triesLeft(8, 0);
    // The answer carries a whole tollgate record, in the shape triesLeft uses: the tries go from 0
    // to 3 and addition_times from 3 to 2. It must be in place before the purchase is confirmed.
    answers["fast_purchase"] = linktest::signedAnswer({{"update_tollgate", engine::Json::parse(R"([{"id": 8,
        "max_score": 900, "max_star": 3, "star_seq": [0, 1, 0], "addition": [1, 0, 1], "remain_times": 3,
        "addition_times": 2}])")}});
    LevelStartUI::show(8);
    LevelStartUI::onClickSweep();  // without tries the sweep button offers them too
    ASSERT_EQ(dialogTexts().back(), Global::getMessage("HintRaidRefresh_1"));
    pressDialogButton("CancelButton");
    // Without this tick a request sent by mistake might not have arrived yet, and the zero below
    // would prove nothing.
    tick(0.1f);
    EXPECT_EQ(sent("fast_purchase"), 0u) << "cancel buys nothing";

    LevelStartUI::onClickBattle();
    pressDialogButton("ConfirmButton");
    ASSERT_TRUE(waitFor("fast_purchase"));
    // The server having the request does not mean the panel has the answer. The label comes back
    // only when the new tries are applied, so that is awaited before anything is read.
    ASSERT_TRUE(runUntil([] { return shown("LeftNumber"); }));
    // Takes the last request received, so it holds only while nothing else is sent after the
    // purchase. The value is the tollgate's id, 8.
    const auto request = game.received().back().pairs();
    EXPECT_NE(std::find(request.begin(), request.end(), std::pair<std::string, std::string>{"type", "3"}), request.end());
    EXPECT_NE(std::find(request.begin(), request.end(), std::pair<std::string, std::string>{"value", "8"}), request.end());
    EXPECT_EQ(text("LeftNumber"), "3/3");
    EXPECT_FALSE(shown("useout"));
    EXPECT_EQ(dialogTexts().back(), Global::getMessage("HintPurchaseSuccess"));
}

TEST_F(LevelStartTest, TheRankingIsAskedOnceWhenItHasEntriesAndShowsOnlyTheRowsItHas)
{
    struct Case {
        const char* answer;
        size_t rows;
        bool askedAgain;
    } cases[] = {
        {R"({"tollgate": {"max_score": 1500, "max_star": 3}, "tollgate_rank_with_atk": [
            {"dis_name": "%s%d", "score": 2400, "avtar": "", "icon": 3}, {"dis_name": "Bo", "score": 1200, "icon": 2}]})",
         2, false},
        {R"({"tollgate_rank_with_atk": []})", 0, true},
    };
    for (const Case& c : cases) {
        answers["get_tollgate_rank"] = linktest::signedAnswer(engine::Json::parse(c.answer));
        // Both cases use tollgate 8. The second one still waits for a request after the first kept
        // its ranking, so a kept ranking must not outlive the panel that asked for it.
        LevelStartUI::show(8);
        const size_t before = sent("get_tollgate_rank");
        LevelStartUI::onClickTab(3);
        ASSERT_TRUE(waitFor("get_tollgate_rank", before + 1));
        // The request can be seen before the tab has changed, so both are awaited before the nodes
        // are read.
        ASSERT_TRUE(runUntil([] { return LevelStartUI::mTab == 3; }));
        EXPECT_TRUE(shown("P03Node"));
        EXPECT_TRUE(shown("P03_HL"));
        EXPECT_FALSE(shown("P01Node"));
        for (size_t i = 1; i <= 3; ++i)
            EXPECT_EQ(shown("RankRow" + std::to_string(i)), i <= c.rows) << i;
        if (c.rows > 0) {
            EXPECT_EQ(text("Number1"), "1500");
            EXPECT_EQ(text("Name1"), "%s%d") << "a name is text, never a format";
            EXPECT_EQ(text("InfinityScore2"), "1200");
        } else {
            EXPECT_EQ(text("Number1"), "0") << "no record: 0";
        }
        LevelStartUI::onClickTab(1);
        EXPECT_TRUE(shown("P01Node"));
        LevelStartUI::onClickTab(3);
        // Coming back to the tab sends nothing when rows were kept, giving before + 1 in all; an
        // empty list counts as nothing kept, giving before + 2. The tick after it lets a surplus
        // request show up in the final count.
        if (c.askedAgain) {
            EXPECT_TRUE(waitFor("get_tollgate_rank", before + 2)) << "none kept: asked again";
        }
        tick(0.2f);
        EXPECT_EQ(sent("get_tollgate_rank"), before + (c.askedAgain ? 2u : 1u));
    }
}

TEST_F(LevelStartTest, TheRankingTabShowsThePlayersOwnAvatarBesideTheirName)
{
    answers["get_tollgate_rank"] = linktest::signedAnswer(engine::Json::parse(
        R"({"tollgate_rank_with_atk": [{"dis_name": "Bo", "score": 1200, "avtar": "", "icon": 2}]})"));
    LevelStartUI::show(8);
    // The login's modules hand the player's own avatar to the avatars.
    GameLinks::installHeadData();
    // The icon is set before the tab is opened, since the tab's avatars are read as soon as it
    // shows. It is text here and the number 5 in the expected sprite below.
    PlayerData::playerIcon = "5";
    LevelStartUI::onClickTab(3);
    ASSERT_TRUE(waitFor("get_tollgate_rank"));
    ASSERT_TRUE(runUntil([] { return LevelStartUI::mTab == 3 && shown("RankRow1"); }));
    // Finds the picture inside an avatar slot: the slot's first child, then that child's node with
    // tag 1. An empty slot or another kind of node gives null.
    auto picture = [](const engine::NodePtr& slot) -> std::shared_ptr<engine::Sprite> {
        if (!slot || slot->getChildren().empty())
            return nullptr;
        return std::dynamic_pointer_cast<engine::Sprite>(slot->getChildren().front()->getChildByTag(1));
    };
    const auto own = picture(outlet("SpriteNode4"));
    ASSERT_NE(own, nullptr);
    // The expected avatars are put in a node of their own so that picture() walks the same levels
    // as in the panel's slot.
    auto expected = engine::Node::create();
    expected->addChild(HeadData::createSpriteWithUrl(std::nullopt, 5));
    auto fallback = engine::Node::create();
    fallback->addChild(HeadData::createSpriteWithUrl(std::nullopt, std::nullopt));
    EXPECT_EQ(own->getSpriteFrame(), picture(expected)->getSpriteFrame());
    EXPECT_EQ(own->getPlaceholderLabel(), picture(expected)->getPlaceholderLabel());
    // The two equalities above would also hold if icon 5 looked just like the default. At least
    // one of frame and placeholder must therefore differ from the fallback's.
    EXPECT_FALSE(own->getSpriteFrame() == picture(fallback)->getSpriteFrame() &&
                 own->getPlaceholderLabel() == picture(fallback)->getPlaceholderLabel())
        << "not the default picture";
    // LevelStartTest::TearDown does not touch these two globals, so the test puts them back itself
    // for the tests that follow.
    PlayerData::playerIcon.clear();
    HeadData::ownAvatar = nullptr;
}

// The map preview is a picture: a tap on the ranking tab above it still reaches the tab.
TEST_F(LevelStartTest, TheMapPreviewTakesNoTouchesSoTheTabsStillAnswer)
{
    answers["get_tollgate_rank"] = linktest::signedAnswer(engine::Json::parse(R"({"tollgate_rank_with_atk": []})"));
    LevelStartUI::show(2);
    // Taps at the tab's place on the screen instead of calling onClickTab, so whatever lies on top
    // gets the touch first. A direct call would succeed even with the preview swallowing touches.
    tapAt(worldOf(outlet("P02Button")));
    ASSERT_EQ(LevelStartUI::mTab, 2);
    EXPECT_TRUE(shown("MapNode"));
    EXPECT_GT(outlet("MapNode")->getChildrenCount(), 0u) << "the preview";
    tapAt(worldOf(outlet("P03Button")));
    EXPECT_TRUE(waitFor("get_tollgate_rank"));
}

TEST_F(LevelStartTest, OneShownDropSitsInTheMiddleAndAHeroDropGoesOnceTheNextTollgateOpens)
{
    // Tollgate 8: one piece; its middle button shows NormalDrop1, as NormalDrop2 is empty.
    LevelStartUI::show(8);
    EXPECT_EQ(outlet("Drop2")->getChildrenCount(), 1u);
    EXPECT_EQ(outlet("Drop1")->getChildrenCount(), 0u);
    EXPECT_FALSE(enabled("Item1"));
    EXPECT_FALSE(enabled("Item3"));
    // Place 2 is pressed but the id is that of NormalDrop1: a press has to follow the drop shown
    // at the place, not the number of the table's column.
    LevelStartUI::onClickItem(2);
    EXPECT_EQ(shownDrops, (std::vector<std::string>{"T0101_pi"}));

    // Tollgate 9 while 10 is locked: the hero and the item.
    TollgateData::init(clearedUpTo(8));
    LevelStartUI::show(9);
    EXPECT_EQ(outlet("Drop1")->getChildrenCount(), 1u);
    EXPECT_EQ(outlet("Drop2")->getChildrenCount(), 1u);
    EXPECT_TRUE(enabled("Item2"));
    EXPECT_FALSE(enabled("Item3"));
    // Once 9 is cleared the hero is gone; the middle button shows NormalDrop2.
    TollgateData::init(clearedUpTo(9));
    LevelStartUI::show(9);
    EXPECT_EQ(outlet("Drop1")->getChildrenCount(), 0u);
    EXPECT_EQ(outlet("Drop2")->getChildrenCount(), 1u);
    // Forgets the press made on tollgate 8, so the list compared below holds only this one.
    shownDrops.clear();
    LevelStartUI::onClickItem(2);
    EXPECT_EQ(shownDrops, (std::vector<std::string>{"1B1S1T1"}));
}

// Only the places that hold a drop show their frame; an empty frame would read as a drop to come.
TEST_F(LevelStartTest, OnlyThePlacesHoldingADropShowTheirFrame)
{
    struct Case {
        long long tollgate;
        int clearedUpTo;
        std::string frames;  // "1" where a frame shows, places 1 to 3
    };
    const Case cases[] = {
        {8, 7, "010"},  // one piece, in the middle
        {9, 8, "110"},  // the hero and the item
        {9, 9, "010"},  // the hero gone: the item alone, in the middle
    };
    for (const auto& c : cases) {
        // The clears are set before show, because they decide whether the hero is still among the
        // drops. For tollgate 9, clears up to 8 give 110; with 9 cleared the hero drops out and
        // the item moves to the middle, 010.
        TollgateData::init(clearedUpTo(c.clearedUpTo));
        LevelStartUI::show(c.tollgate);
        std::string frames;
        for (int i = 1; i <= 3; ++i) {
            auto frame = engine::findNodeByName(LevelStartUI::mInstance->node(), "dropbg" + std::to_string(i));
            ASSERT_TRUE(frame) << i;
            frames += frame->isVisible() ? "1" : "0";
            // Ties each frame to its own place's content, while the string after the loop fixes
            // which places those are. Either check alone would miss something: drops and frames
            // shifted together satisfy this one.
            const bool holds = outlet("Drop" + std::to_string(i))->getChildrenCount() > 0;
            EXPECT_EQ(frame->isVisible(), holds) << "tollgate " << c.tollgate << " place " << i;
        }
        EXPECT_EQ(frames, c.frames) << "tollgate " << c.tollgate << " cleared up to " << c.clearedUpTo;
    }
}

TEST_F(LevelStartTest, CancelForgetsTheAssistFriendAndAHeroScreenComesBackToThePanel)
{
    PlayerData::mAssistPlayer = AssistPlayer{"u2", "Friend", "", nullptr};
    LevelStartUI::show(8);
    // Opening a hero screen hides the panel but keeps it, and puts the screen on a second mask.
    // The map's mask is lightened from 110 to 60 meanwhile, and closing must undo all three.
    LevelStartUI::onClickTeamSlot(1);
    ASSERT_TRUE(LevelStartUI::mSubMask);
    EXPECT_FALSE(LevelStartUI::mInstance->node()->isVisible());
    EXPECT_EQ(WorldMap::mMaskLayer->getOpacity(), 60);
    auto screen = CharacterMainUI::getPanel();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->getParent(), LevelStartUI::mSubMask.get()) << "the hero screen on the panel's mask";
    // Uses the hero screen's own close button, so the panel has to notice the closing by itself.
    press(CharacterMainUI::outlet("CloseButton"));
    EXPECT_FALSE(CharacterMainUI::getPanel());
    EXPECT_FALSE(LevelStartUI::mSubMask);
    EXPECT_TRUE(LevelStartUI::mInstance->node()->isVisible());
    EXPECT_EQ(WorldMap::mMaskLayer->getOpacity(), 110);
    EXPECT_TRUE(PlayerData::mAssistPlayer) << "a sub-screen keeps the friend";

    LevelStartUI::onClickCancel();
    EXPECT_FALSE(LevelStartUI::mInstance);
    EXPECT_FALSE(WorldMap::mMaskLayer->isVisible());
    EXPECT_FALSE(PlayerData::mAssistPlayer);
}

TEST_F(LevelStartTest, TheAutomaticUpgradeIsPricedFirstAndCarriedOutOnlyWhenThereIsSomethingToPay)
{
    // The player holds 3 of the tool, and the answer's backpack says how many would be left. Left
    // at 3 with no gold, nothing is spent, so there is a toast and no dialog. Left at 1, two are
    // spent and confirmation is needed even at 0 gold. In the last case 120 gold is asked as well.
    PlayerData::toolsNumber = {{"DJ013", 3}};
    struct Case {
        const char* fee;
        bool confirm;
    } cases[] = {
        {R"({"cost_gold": 0, "backpack": {"property": [{"DJ013": 3}]}})", false},
        {R"({"cost_gold": 0, "backpack": {"property": [{"DJ013": 1}]}})", true},  // two oils: 200 experience
        {R"({"cost_gold": 120, "backpack": {"property": []}})", true},
    };
    for (const Case& c : cases) {
        for (auto& d : dialogs())
            d->removeFromParent();
        answers["upgrade_select_character"] = linktest::signedAnswer(engine::Json::parse(c.fee));
        LevelStartUI::show(8);
        const size_t before = sent("upgrade_select_character");
        LevelStartUI::onClickUpgradeButton();
        ASSERT_TRUE(waitFor("upgrade_select_character", before + 1));
        if (!c.confirm) {
            ASSERT_TRUE(runUntil([] { return !toastText().empty(); }));
            EXPECT_EQ(toastText(), Global::getMessage("HintCharacterFullLevel1"));
            EXPECT_TRUE(dialogs().empty());
            continue;
        }
        ASSERT_TRUE(runUntil([this] { return !dialogs().empty(); })) << c.fee;
        pressDialogButton("ConfirmButton");
        // The first request only asks the price; the second, sent on confirming, carries type
        // normal and does the upgrade.
        ASSERT_TRUE(waitFor("upgrade_select_character", before + 2));
        const auto last = game.received().back().pairs();
        EXPECT_NE(std::find(last.begin(), last.end(), std::pair<std::string, std::string>{"type", "normal"}), last.end());
    }
}

// The shipped tollgates, drawn: the real font measures the lines.
class LevelStartLines : public LevelStartTest {
protected:
    bool drawn() const override { return true; }
    // Drops the rewritten rows of the base fixture, so the lines measured are those players get.
    Data::TableSource tables() override { return Data::defaultSource(); }
    // A part of the panel, by its outlet or, for the frames without one, by its name.
    static engine::NodePtr part(const std::string& name)
    {
        auto node = outlet(name);
        node = node ? node : LevelStartUI::mInstance->node()->getChildByName(name);
        EXPECT_TRUE(node) << name;
        // The missing part is already recorded as a failure; an empty node lets the walk go on to
        // the other tollgates instead of dereferencing null.
        return node ? node : engine::Node::create();
    }
};

// Every tollgate's objective lines, in both languages, as the player reads them: a line too long
// for its row wraps to two lines at a readable size instead of shrinking, ends a clear gap before
// its reward ribbon, icon, count and tick, stays clear of its picture and inside its bar; the bars
// stand clear of the stars, the drops and the power lines.
TEST_F(LevelStartLines, EveryTollgatesObjectiveLinesWrapReadablyAndStayClearOfTheirMarks)
{
    layoutcheck::KeepLanguage keep;
    constexpr float kGap = 4.f;
    constexpr float kReadable = 18.f;
    for (const std::string language : {"CN", "EN"}) {
        Config::LanguageID = language;
        std::map<std::string, long long> faults;  // each fault once, with the first tollgate showing it
        int walked = 0, wrapped = 0;
        for (const auto& entry : Global::TollgateScv) {
            const long long id = entry.key;
            const auto* row = Global::TollgateScv.find(id);
            if (row->Bonuses1.empty() && row->Bonuses2.empty() && row->Bonuses3.empty())
                continue;
            LevelStartUI::show(id);
            ASSERT_TRUE(LevelStartUI::mInstance) << id;
            ++walked;
            for (int n = 1; n <= 3; ++n) {
                const std::string k = std::to_string(n);
                auto line = LevelStartUI::mInstance->outlet<engine::Label>("TaskLabel" + k);
                ASSERT_TRUE(line);
                // A tollgate with at least one bonus is walked, but its other lines may be empty
                // and have nothing to measure.
                if (line->getString().empty())
                    continue;
                const std::string words = "\"" + line->getString() + "\"";
                wrapped += line->getLineCount() > 1;
                // The size on the panel is the fitted size times the label's scale: fitted to 20
                // at a scale of 0.8 it is 16, below 18, and a fault.
                if (line->getFittedFontSize() * line->getScaleY() < kReadable)
                    faults.emplace(words + " is shrunk to " + std::to_string(line->getFittedFontSize()), id);
                if (!textfit::overflowingLabels(line).empty())
                    faults.emplace(words + " has more lines than its bar holds or is cut", id);
                // Measures what the text covers, not the label's box, which can be wider than its
                // words.
                const engine::Rect ink = layoutcheck::inkArea(*line);
                std::vector<std::pair<std::string, engine::NodePtr>> marks;
                for (const auto& name : {"landi", "GoldIcon", "DiamondIcon", "Jiangli", "Yes"})
                    marks.emplace_back(name, part(name + k));
                for (const auto& holder : {"Task", "NTool"})
                    for (const auto& picture : part(holder + k)->getChildren())
                        marks.emplace_back(std::string(holder) + "'s picture", picture);
                for (const auto& [name, node] : marks)
                    if (layoutcheck::meet(ink, dimmed::worldArea(*node), kGap))
                        faults.emplace(words + " runs into " + name, id);
                // Inside the bar's frame line.
                engine::Rect bar = dimmed::worldArea(*part("bonusbg" + k));
                // Takes 2 off every side, hence 4 off width and height: a bar from 10 to 310
                // leaves 12 to 308.
                bar = {bar.getMinX() + 2.f, bar.getMinY() + 2.f, bar.size.width - 4.f, bar.size.height - 4.f};
                // The intersection equals the ink only when the ink lies wholly inside the bar.
                if (bar.intersection(ink) != ink)
                    faults.emplace(words + " leaves its bar", id);
            }
        }
        layoutcheck::expectTollgateLinesRead(language, walked, wrapped, faults);

        // The bars, the stars above them, the drops, the power lines and the team's arrow below
        // keep apart, as drawn on the panel.
        const auto& panel = *LevelStartUI::mInstance->node();
        std::vector<std::pair<std::string, engine::Rect>> parts;
        auto add = [&](const std::string& name) {
            // A frame by its size; the arrow, an armature, by what it draws.
            const auto node = part(name);
            const auto drawnArea = ShownArea::of(*node, panel);
            // The node's own box serves for a label, for a node with a width and when nothing
            // drawn was found. What remains has no width of its own, so its drawn area stands in;
            // an empty box would hardly meet anything.
            if (!drawnArea || std::dynamic_pointer_cast<engine::Label>(node) || node->getContentSize().width > 0.f) {
                parts.emplace_back(name, dimmed::worldArea(*node));
                return;
            }
            // Both corners are converted, rather than the origin alone, so that a scale on the
            // panel also reaches the width and height.
            const engine::Vec2 low = panel.convertToWorldSpace(drawnArea->origin);
            const engine::Vec2 high = panel.convertToWorldSpace({drawnArea->getMaxX(), drawnArea->getMaxY()});
            parts.emplace_back(name, engine::Rect{low.x, low.y, high.x - low.x, high.y - low.y});
        };
        for (const auto& name : {"starbg", "bonusbg", "dropbg"})
            for (int n = 1; n <= 3; ++n)
                add(name + std::to_string(n));
        for (const auto& name : {"TTF1", "TTF2", "tabbg", "NodeArrow"})
            add(name);
        // Starting j after i compares each pair once and no part with itself: 13 parts make 78
        // pairs.
        for (size_t i = 0; i < parts.size(); ++i)
            for (size_t j = i + 1; j < parts.size(); ++j)
                EXPECT_FALSE(layoutcheck::meet(parts[i].second, parts[j].second, 0.f))
                    << language << ": " << parts[i].first << " meets " << parts[j].first;
    }
}

}  // namespace
