// The arena's main screen and its rank rewards list against a recording server and the shipped
// tables: the fetch before showing, the record and the opponents, the count-down to 20:00, the
// reset of spent challenges, the claim popup and its one request, the battle's start, the reward
// columns by rank, and the home carousel's reward dot.
#include "account/AnswerValue.hpp"
#include "account/Lord.hpp"
#include "account/Server.hpp"
#include "account/TowerCollection.hpp"
#include "core/GlobalText.hpp"
#include "core/StringUtil.hpp"
#include "core/TipsLayer.hpp"
#include "data/Tables.hpp"
#include "engine/ControlButton.hpp"
#include "guide/GuideSpotlight.hpp"
#include "engine/Label.hpp"
#include "tests/support/LayoutCheck.hpp"
#include "tests/support/TextFit.hpp"
#include "tests/ui/HubTestSupport.hpp"
#include "ui/ItemView.hpp"
#include "ui/PvpMainUI.hpp"
#include "ui/PvpRewardListUI.hpp"
#include "ui/ShopGoodsUI.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <tuple>

namespace {

std::string text(const CCBNodePtr& ccb, const std::string& outlet)
{
    auto label = ccb ? ccb->outlet<engine::Label>(outlet) : nullptr;
    return label ? label->getString() : "<none>";
}
// Asks for visibility on the stage rather than the node's own flag. A null panel or an absent
// outlet also reads as not shown, so an expectation of false does not by itself prove that the
// outlet exists.
bool shown(const CCBNodePtr& ccb, const std::string& outlet)
{
    auto node = ccb ? ccb->outlet(outlet) : nullptr;
    return node && node->isVisibleOnStage();
}

// One arena record in the shape the server sends, used alike for the player, the best three and
// the opponents. Rank and power are the values the tests read back from the screen; the icon is
// always 2 and the formation empty.
engine::Json player(const std::string& uin, long long rank, const std::string& name, long long power)
{
    return {{"uin", uin}, {"rank", rank}, {"dis_name", name}, {"avtar", ""}, {"icon", 2}, {"pvp_atk", power},
            {"formation", engine::Json::array()}};
}

// The part of a kit panel's area inside its wood frame, 16 points wide.
engine::Rect insideFrame(const engine::Node& panel)
{
    const engine::Rect area = dimmed::worldArea(panel);
    // The origin moves in by 16 while each size loses 32, because the frame is taken off on both
    // sides: a panel 400 points wide leaves 368.
    return {area.getMinX() + 16.f, area.getMinY() + 16.f, area.size.width - 32.f, area.size.height - 32.f};
}

// A kit button's word where it leaves the button's face, whose rounded ends take about 12 points
// each side; empty when it stands on it.
std::vector<std::string> wordOffTheFace(const engine::Node& button, const engine::Label& word)
{
    const engine::Rect pressed = dimmed::worldArea(button);
    // Only the sides are narrowed, the height stays whole. A button 100 points wide leaves its
    // word 76 points, starting 12 from the left edge.
    return layoutcheck::labelsOutside(word, {pressed.getMinX() + 12.f, pressed.getMinY(), pressed.size.width - 24.f,
                                             pressed.size.height});
}

// Checks the count-down as a plain function of the second of the day, so it needs neither a screen
// nor a clock.
TEST(PvpCountdown, CountsToTheNextEightPmAndStopsExactlyAtIt)
{
    // 20:00 is second 72000. At 12:30:15, second 45015, 26985 seconds remain, which is 07:29:45.
    // Past 20:00 the target is the next day's: at 72001 there are 86399 seconds left. The stop
    // flag belongs to the one second at which the text reaches zero, not to the ones after it.
    const struct {
        int t;
        const char* text;
        bool stop;
    } cases[] = {{0, "20:00:00", false},        {71999, "00:00:01", false}, {72000, "00:00:00", true},
                 {72001, "23:59:59", false},    {86399, "20:00:01", false}, {12 * 3600 + 30 * 60 + 15, "07:29:45", false}};
    for (const auto& c : cases) {
        const auto got = PvpMainUI::countdownAt(c.t);
        EXPECT_EQ(got.text, c.text) << c.t;
        EXPECT_EQ(got.stop, c.stop) << c.t;
    }
}

// Fixture for the arena's screens. A test first edits `self` and `answers`, then calls serve(),
// which writes the arena's answer from `self` as it stands at that moment, and then openArena().
// An edit of `self` after serve() no longer reaches the server's answer.
class PvpMainScreen : public hubtest::HubFixture {
protected:
    void SetUp() override
    {
        HubFixture::SetUp();
        // Marks the guide steps 1010 to 1012 as done, so that the arena opens without its lessons.
        // The lessons' test erases 1011 and 1012 again to bring them back.
        for (int step : {1010, 1011, 1012})
            GuildHelper::mStages["Tollgate" + std::to_string(step)] = 1;
        // The own record starts as an ordinary one and then gets the fields that only the player's
        // has: challenges left, merit points and the waiting reward.
        self = player("1001", 40, "Me", 5100);
        self["daily_times"] = 5;
        self["merit_point"] = 300;
        self["is_reward_ready"] = 0;
        // A redraw answers with one opponent instead of three, so a replaced list can be told from
        // one that was kept or added to.
        answers["get_pvp_enemy"] = linktest::signedAnswer({{"pvp_user_data_list", {player("61", 30, "Fresh", 5000)}}});
        // Counts the arena's notices, so that a test can tell one notice from none or from
        // several.
        dispatcher().addCustomEventListener(Global::MSG_PVP_NOTICE, [this] { ++notices; });
    }
    void TearDown() override
    {
        // The two screens and the arena data are static and would carry over into the next test,
        // so they are cleared before the base fixture takes down its own part.
        PvpMainUI::reset();
        PvpRewardListUI::reset();
        PlayerData::resetArena();
        HubFixture::TearDown();
    }
    static engine::EventDispatcher& dispatcher() { return engine::Director::getInstance().getEventDispatcher(); }
    // Writes the answer to main_pvp_info. `refreshes` is the number of resets already used today
    // and `settled` the rank the waiting reward is for, which is separate from the current rank in
    // `self`.
    void serve(long long refreshes = 0, long long settled = 7)
    {
        answers["main_pvp_info"] = linktest::signedAnswer(
            {{"self_pvp_user_data", self},
             {"ranklist_pvp_user_data_list", {player("11", 1, "Top One", 9000), player("12", 2, "Top Two", 8000),
                                              player("13", 3, "Top Three", 7000)}},
             {"enemy_pvp_user_data_list", {player("51", 38, "Rival A", 5200), player("52", 36, "Rival B", 5300),
                                           player("53", 35, "Rival C", 5400)}},
             {"daily_refresh_times", refreshes},
             {"daily_pvp_rank", settled},
             {"self_pvp_mgr_user_data", engine::Json::array()}});
    }
    // Goes from the hub to the arena and returns once its data has arrived. A failed ASSERT leaves
    // only this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
    void openArena()
    {
        enterHub();
        ASSERT_TRUE(PvpMainUI::mUpdateFlag) << "the home panel asks for fresh arena data";
        MainUI::showUI(PvpMainUI::panel());
        // Waits for the panel and for the end of the request together. If the wait runs out, the
        // dialogs on screen are printed, since a refused fetch shows its reason there.
        ASSERT_TRUE(runUntil([] { return PvpMainUI::getPanel() && !Server::connectingLayer(); })) << testing::PrintToString(dialogTexts());
        tick(0.5f);
    }
    static CCBNodePtr screen() { return PvpMainUI::layout(); }
    void waitAnswers() { ASSERT_TRUE(runUntil([] { return !Server::connectingLayer(); })); }
    void closeDialogs()
    {
        // Takes the dialogs off without pressing their buttons, so that the next count of dialogs
        // starts from none.
        for (const auto& d : dialogs())
            d->removeFromParent();
    }
    // Collects the TipsLayers that hang directly under the running scene, and gives an empty list
    // when no scene runs. The result is a list of its own, so callers can remove popups from the
    // scene while they loop over it.
    std::vector<std::shared_ptr<TipsLayer>> popups() const
    {
        std::vector<std::shared_ptr<TipsLayer>> out;
        if (auto running = engine::Director::getInstance().getRunningScene())
            for (const auto& child : running->getChildren())
                if (auto layer = std::dynamic_pointer_cast<TipsLayer>(child))
                    out.push_back(layer);
        return out;
    }

    // The arena opened with the real fonts, then `look` once in Chinese and once in English.
    void lookInBothLanguages(const std::function<void()>& look)
    {
        // Puts the language back when the function is left, on the early return below too, so that
        // later tests do not run in English.
        const layoutcheck::KeepLanguage keep;
        dimmed::Shots fonts;
        serve();
        ASSERT_NO_FATAL_FAILURE(openArena());
        for (const char* language : {"CN", "EN"}) {
            SCOPED_TRACE(language);
            // The language changes only after the arena was opened. Texts built by then do not
            // follow by themselves, so a `look` that reads them has to open its screen or popup
            // anew.
            Config::LanguageID = language;
            look();
            // An ASSERT inside `look` leaves only the lambda. Without this check the English round
            // would start from whatever state the broken Chinese round left behind.
            if (HasFatalFailure())
                return;
        }
    }

    engine::Json self;
    int notices = 0;
};

}  // namespace

// Follows one whole visit: fetch, record, opponents, count-down, the way home and a second visit.
TEST_F(PvpMainScreen, OpensOnFreshDataWithTheRecordTheBestThreeAndARowOfOpponents)
{
    serve();
    ASSERT_NO_FATAL_FAILURE(openArena());
    ASSERT_EQ(game.count("main_pvp_info"), 1u);
    // "gs" is 0 on an ordinary visit; the lessons' test below sees 1 while the first battle's
    // lesson is due.
    EXPECT_EQ(sentTo("main_pvp_info").front().field("gs"), "0");
    // The home panel raised the flag, and the successful fetch lowers it again.
    EXPECT_FALSE(PvpMainUI::mUpdateFlag);
    EXPECT_EQ(notices, 1) << "the hub's arena badge hears of the fetch";
    EXPECT_EQ(MainUI::mShowUI, &PvpMainUI::panel());
    EXPECT_EQ(text(screen(), "Name"), "Me");
    EXPECT_EQ(text(screen(), "Number1"), "40");
    EXPECT_EQ(text(screen(), "InfinityScore4"), "5100");
    EXPECT_EQ(text(screen(), "Condition1"), "Top One");
    EXPECT_EQ(text(screen(), "InfinityScore3"), "7000");
    // Exactly one child shows that the node was filled once, not left empty and not filled twice.
    EXPECT_EQ(screen()->outlet("SpriteNode2")->getChildren().size(), 1u);
    EXPECT_FLOAT_EQ(screen()->outlet("SpriteNode2")->getChildren().front()->getScale(), 0.675f);
    EXPECT_EQ(text(screen(), "tiaozhancishu"), Global::getMessage("HintUiPvp_Info_1"));
    EXPECT_EQ(text(screen(), "tiaozhancishu1"), "5");
    ASSERT_EQ(PvpMainUI::cells().size(), 3u);
    // Cells count from 0 and follow the order of the server's list, so cell 1 is the second
    // opponent, rank 36.
    EXPECT_EQ(text(PvpMainUI::cells()[1], "Name"), "Rival B");
    EXPECT_EQ(text(PvpMainUI::cells()[1], "Number1"), "36");
    EXPECT_EQ(text(PvpMainUI::cells()[2], "zhandouli"), "5400");
    for (const auto& cell : PvpMainUI::cells())
        EXPECT_TRUE(shown(cell, "tiaozhan"));
    // No reward waits: the count-down runs.
    EXPECT_TRUE(shown(screen(), "CCNode4"));
    // CCNode4 holds the count-down and CCNode5 the claim. They take turns, so each check of one
    // goes with the opposite check of the other.
    EXPECT_FALSE(shown(screen(), "CCNode5"));
    EXPECT_TRUE(PvpMainUI::countdownRunning());
    // The label follows the wall clock once a second of game time: it shows one of the seconds the
    // clock passed through while the next update ran, however slowly the machine ran the frames.
    const auto secondOfDay = [] {
        const auto t = engine::Clock::localNow();
        return t.hour * 3600 + t.minute * 60 + t.second;
    };
    const int before = secondOfDay();
    tick(1.f);
    const int after = secondOfDay();
    std::vector<std::string> expected;
    // Takes in every second from `before` to `after`, both ends included, and wraps at midnight:
    // with 86399 and 0 it adds the texts of 86399 and 0 and stops at 1. A plain "s <= after" would
    // add nothing in that case.
    for (int s = before; s != (after + 1) % 86400; s = (s + 1) % 86400)
        expected.push_back(PvpMainUI::countdownAt(s).text);
    EXPECT_NE(std::find(expected.begin(), expected.end(), text(screen(), "chakanjiangli1")), expected.end())
        << text(screen(), "chakanjiangli1") << " not in " << testing::PrintToString(expected);

    // Back home and in again: the home panel set the flag, so the data is fetched once more.
    press(screen()->outlet("CancelButton"));
    tick(1.f);
    EXPECT_EQ(MainUI::mShowUI, &HomeUI::panel());
    // The old panel has to be gone here, or the wait for a panel below would be met by it at once.
    EXPECT_FALSE(PvpMainUI::getPanel());
    MainUI::showUI(PvpMainUI::panel());
    ASSERT_TRUE(runUntil([] { return PvpMainUI::getPanel() != nullptr; }));
    EXPECT_EQ(game.count("main_pvp_info"), 2u);
}

// The fetch comes before the show, so a refusal has to lead back to the home view without ever
// leaving an arena panel behind.
TEST_F(PvpMainScreen, AFailedFetchLeadsHomeWithItsMessageAndTriesAgainNextTime)
{
    answers["main_pvp_info"] = linktest::failedAnswer("HintRequestDataError");
    enterHub();
    MainUI::showUI(PvpMainUI::panel());
    // The count alone is not enough: the server records the request before its answer is back, so
    // the end of the connecting layer is awaited too.
    ASSERT_TRUE(runUntil([this] { return game.count("main_pvp_info") == 1 && !Server::connectingLayer(); }));
    tick(0.5f);
    EXPECT_EQ(MainUI::mShowUI, &HomeUI::panel());
    EXPECT_FALSE(PvpMainUI::getPanel());
    ASSERT_FALSE(dialogTexts().empty());
    EXPECT_EQ(dialogTexts().back(), Global::getMessage("HintRequestDataError"));
    // The flag stays up because nothing was fetched, and this is what makes the next visit ask
    // again. No notice goes out either, as no new data came.
    EXPECT_TRUE(PvpMainUI::mUpdateFlag);
    EXPECT_EQ(notices, 0);
}

TEST_F(PvpMainScreen, WithNoChallengeLeftAndFiveResetsUsedBothButtonsOnlySayTheResetsAreUsedUp)
{
    // The count comes as text here and as a number in the next test; both have to read as no
    // challenge left.
    self["daily_times"] = "0";
    serve(5);
    ASSERT_NO_FATAL_FAILURE(openArena());
    EXPECT_EQ(text(screen(), "tiaozhancishu"), Global::getMessage("HintUiPvp_Info_refresh"));
    EXPECT_EQ(text(screen(), "tiaozhancishu1"), "");
    // With no challenge left both buttons lead to the question of a reset first, so both are put
    // through the same check.
    const std::vector<engine::NodePtr> buttons = {PvpMainUI::cells()[0]->outlet("tiaozhan"), screen()->outlet("UpdateButton")};
    for (const auto& button : buttons) {
        press(button);
        tick(0.3f);
        ASSERT_EQ(dialogTexts().size(), 1u);
        EXPECT_EQ(dialogTexts().front(), Global::getMessage("HintNotEnoughRefreshTime"));
        // Without this the second round would find two dialogs and its count of one would fail.
        closeDialogs();
    }
    // Neither a reset nor a battle nor a redraw may reach the server once the five resets are
    // spent.
    EXPECT_EQ(game.count("refresh_daily_times"), 0u);
    EXPECT_EQ(game.count("start_battle"), 0u);
    EXPECT_EQ(game.count("get_pvp_enemy"), 0u);
}

TEST_F(PvpMainScreen, WithThreeResetsUsedTheResetAsksThirtyDiamondsAndTwoLeftThenTheLabelCountsAgain)
{
    self["daily_times"] = 0;
    // Three of the five resets are used, so two are left. The question names that number before
    // the reset is taken, not after it.
    serve(3);
    answers["refresh_daily_times"] = linktest::signedAnswer({{"daily_times", 5}, {"daily_refresh_times", 4}});
    ASSERT_NO_FATAL_FAILURE(openArena());
    press(PvpMainUI::cells()[1]->outlet("tiaozhan"));
    tick(0.3f);
    ASSERT_EQ(dialogTexts().size(), 1u);
    EXPECT_EQ(dialogTexts().front(), string::format(Global::getMessage("HintRefreshPvpTimes"), {30LL, 2LL}));
    // The comparison above would also hold if the message had no place for the price. This makes
    // sure that the 30 is really in the text.
    EXPECT_NE(dialogTexts().front().find("30"), std::string::npos);
    // The reset is asked for only after the dialog's confirm button, so the press on the challenge
    // alone sends nothing.
    press(dialogs().back()->getDialog()->outlet("ConfirmButton"));
    ASSERT_TRUE(runUntil([this] { return game.count("refresh_daily_times") == 1 && !Server::connectingLayer(); }));
    tick(0.3f);
    EXPECT_EQ(text(screen(), "tiaozhancishu"), Global::getMessage("HintUiPvp_Info_1"));
    EXPECT_EQ(text(screen(), "tiaozhancishu1"), "5");
    // The number of used resets comes from the answer, which moves it from 3 to 4.
    EXPECT_EQ(PvpMainUI::refreshTimes(), 4);
    EXPECT_EQ(game.count("start_battle"), 0u) << "the player presses challenge again";

    // Now the challenge starts the battle against the opponent of that cell.
    answers["start_battle"] = linktest::failedAnswer("HintEnemyRankChange");
    // The same button that asked for a reset before now sends the battle, since five challenges
    // are left again. The server refuses it, which keeps the arena on screen while the request can
    // be read.
    press(PvpMainUI::cells()[1]->outlet("tiaozhan"));
    ASSERT_TRUE(runUntil([this] { return game.count("start_battle") == 1 && !Server::connectingLayer(); }));
    const auto start = sentTo("start_battle").front();
    EXPECT_EQ(start.field("gs"), "0");
    // The request names the opponent of the pressed cell: cell 1 is Rival B with id 52 and rank
    // 36. The own rank 40 goes along with it.
    EXPECT_EQ(start.field("eid"), "52");
    EXPECT_EQ(start.field("erk"), "36");
    EXPECT_EQ(start.field("srk"), "40");
    tick(0.3f);
    ASSERT_FALSE(dialogTexts().empty());
    EXPECT_EQ(dialogTexts().back(), Global::getMessage("HintEnemyRankChange"));
    EXPECT_FALSE(PvpMainUI::mUpdateFlag) << "a refused start changes nothing";
    EXPECT_FALSE(PvpMainUI::countdownRunning()) << "a battle's start stops the count-down";
}

// While challenges are left the button goes straight to the server, with no dialog in between. One
// cell after three shows that the new list replaced the old one.
TEST_F(PvpMainScreen, TheRefreshButtonDrawsNewOpponentsWhileChallengesAreLeft)
{
    serve();
    ASSERT_NO_FATAL_FAILURE(openArena());
    press(screen()->outlet("UpdateButton"));
    ASSERT_TRUE(runUntil([this] { return game.count("get_pvp_enemy") == 1 && !Server::connectingLayer(); }));
    tick(0.3f);
    ASSERT_EQ(PvpMainUI::cells().size(), 1u);
    EXPECT_EQ(text(PvpMainUI::cells()[0], "Name"), "Fresh");
    EXPECT_TRUE(dialogTexts().empty());
}

// In each opponent's cell the challenge button stands below the power line with a gap (the sword
// and the number clear of it, and of the name above), and its word fits inside it, in both languages.
TEST_F(PvpMainScreen, EachChallengeButtonStandsClearOfTheOpponentsPowerAndHoldsItsWord)
{
    // The smallest space, in points, between the button's top and the lower edge of the power
    // line.
    constexpr float kGap = 3.f;
    lookInBothLanguages([&] {
        // Out and in again: the cells are built anew in this language.
        press(screen()->outlet("CancelButton"));
        tick(1.f);
        MainUI::showUI(PvpMainUI::panel());
        // Coming from home the arena fetches again, so the cells are read only after that answer
        // and not from the list of the round before.
        ASSERT_TRUE(runUntil([] { return PvpMainUI::getPanel() && !Server::connectingLayer(); }));
        tick(0.5f);
        ASSERT_EQ(PvpMainUI::cells().size(), 3u);
        for (const auto& cell : PvpMainUI::cells()) {
            auto button = cell->outlet("tiaozhan");
            auto title = cell->outlet<engine::Label>("ChallengeTitle");
            auto power = cell->outlet("zhandouli");
            auto sword = cell->outlet("PowerIcon");
            auto name = cell->outlet("Name");
            // Outlets that are missing would be dereferenced below, so the round ends here without
            // them.
            ASSERT_TRUE(button && title && power && sword && name);
            ASSERT_EQ(title->getString(), Global::getMessage("HintUiPvp_Tools_2"));
            const engine::Rect pressed = dimmed::worldArea(*button);
            const std::pair<const char*, engine::NodePtr> powerLine[] = {{"the number", power}, {"the sword", sword}};
            for (const auto& [what, node] : powerLine) {
                const engine::Rect a = dimmed::worldArea(*node);
                // Heights grow upwards: the lower edge of the number or sword minus the button's
                // top. With the button's top at 100 that edge has to lie at 103 or higher.
                EXPECT_GE(a.getMinY() - pressed.getMaxY(), kGap)
                    << what << " from " << a.getMinY() << ", the button's top at " << pressed.getMaxY();
                EXPECT_GE(dimmed::worldArea(*name).getMinY(), a.getMaxY()) << what << " runs into the name";
            }
            EXPECT_EQ(wordOffTheFace(*button, *title), std::vector<std::string>{});
            EXPECT_EQ(textfit::overflowingLabels(title), std::vector<std::string>{});
        }
    });
}

// An opponent's card: its Challenge word stands on the face of its button, and the button inside
// the card's frame, in both languages.
TEST_F(PvpMainScreen, TheOpponentsCardWearsItsChallengeWordOnItsButtonInsideTheCard)
{
    lookInBothLanguages([&] {
        // The card is made directly from an opponent's data instead of by a tap on a cell, so it
        // is built in the language of this round.
        const auto card = ItemView::showPvpPlayerInfo(PlayerData::mPvpEnemyData[1]);
        ASSERT_TRUE(card.ccb);
        tick(1.f);
        auto button = card.ccb->outlet("infoButton");
        auto title = card.ccb->outlet<engine::Label>("infoButtonT");
        ASSERT_TRUE(button && title);
        ASSERT_EQ(title->getString(), Global::getMessage("HintUiPvp_Tools_2"));
        EXPECT_EQ(wordOffTheFace(*button, *title), std::vector<std::string>{});
        const engine::Rect pressed = dimmed::worldArea(*button);
        // The overlap of the button with the frame's inside equals the button itself only when the
        // button lies wholly inside it.
        EXPECT_TRUE(insideFrame(*card.ccb->node()).intersection(pressed) == pressed)
            << "the button at " << pressed.getMinX() << ".." << pressed.getMaxX() << ", " << pressed.getMinY() << ".."
            << pressed.getMaxY();
        // Takes the card away so that the English one does not open on top of the Chinese one.
        card.layer->removeFromParent();
    });
}

TEST_F(PvpMainScreen, TheClaimPopupSendsOneRequestShowsTheFlyUpsAndTurnsTheAreaBackToTheCountdown)
{
    self["is_reward_ready"] = 1;
    // The settled rank 7 differs from the current rank 40 on purpose of the check: the popup has
    // to name the rank the reward was earned with.
    serve(0, 7);
    // 1300 is the new total, not a gain: it replaces the 300 of the record rather than adding to
    // it.
    answers["get_pvp_reward"] = linktest::signedAnswer({{"merit_point", 1300}});
    ASSERT_NO_FATAL_FAILURE(openArena());
    EXPECT_FALSE(shown(screen(), "CCNode4"));
    EXPECT_TRUE(shown(screen(), "CCNode5"));
    EXPECT_FALSE(PvpMainUI::countdownRunning());

    press(screen()->outlet("lingqujiangli"));
    ASSERT_EQ(popups().size(), 1u);
    // The press only proved that the button opens one popup. It is closed and opened again by the
    // call, because the call hands back the layout whose outlets are read below.
    popups().front()->removeFromParent();
    const auto popup = PvpMainUI::showClaimPopup();
    ASSERT_TRUE(popup);
    // Rank 7 is of the band of ranks 4 to 10.
    EXPECT_EQ(text(popup, "MessageContents"), string::format(Global::getMessage("Hintpvp03"), {std::string("20:00"), 7LL}));
    for (const char* drop : {"Drop2", "Drop3", "Drop4"}) {
        ASSERT_EQ(popup->outlet(drop)->getChildren().size(), 1u) << drop;
        EXPECT_FLOAT_EQ(popup->outlet(drop)->getChildren().front()->getScale(), 0.7f);
    }
    const int before = notices;
    // Counted before the claim, so that the fly-ups added to the popup can be told from what it
    // already held.
    const size_t pieces = popup->node()->getChildren().size();
    press(popup->outlet("MessageYes"));
    // A second press while the first request may still be on its way; it must not send another.
    press(popup->outlet("MessageYes"));
    // Waits for at least one request rather than exactly one, so that a doubled claim does not
    // stall here but shows in the exact count further down.
    ASSERT_TRUE(runUntil([this] { return game.count("get_pvp_reward") >= 1 && !Server::connectingLayer(); }));
    EXPECT_EQ(popup->node()->getChildren().size(), pieces + 3) << "a fly-up over each reward";
    tick(0.2f);
    // A third press, now after the answer, since the button has to stay spent then as well.
    press(popup->outlet("MessageYes"));
    tick(0.2f);
    EXPECT_EQ(game.count("get_pvp_reward"), 1u) << "once per popup";
    EXPECT_FALSE(PvpMainUI::rewardReady());
    EXPECT_EQ(AnswerValue::whole(PlayerData::mPvpPlayerData, "merit_point", 0), 1300);
    // The claim sends a single notice of its own, on top of those counted before it.
    EXPECT_EQ(notices, before + 1);
    tick(1.2f);
    EXPECT_TRUE(popups().empty()) << "the popup closes a second later";
    EXPECT_TRUE(shown(screen(), "CCNode4"));
    EXPECT_FALSE(shown(screen(), "CCNode5"));
    EXPECT_TRUE(PvpMainUI::countdownRunning());
}

// A refusal has to keep the reward, yet the popup that asked stays spent, so one popup never sends
// two claims.
TEST_F(PvpMainScreen, AFailedClaimLeavesTheRewardWaitingAndThePopupsButtonInert)
{
    self["is_reward_ready"] = 1;
    serve(0, 2);
    answers["get_pvp_reward"] = linktest::failedAnswer("HintRewardNotAllowDraw");
    ASSERT_NO_FATAL_FAILURE(openArena());
    const auto popup = PvpMainUI::showClaimPopup();
    ASSERT_TRUE(popup);
    press(popup->outlet("MessageYes"));
    ASSERT_TRUE(runUntil([this] { return game.count("get_pvp_reward") == 1 && !Server::connectingLayer(); }));
    tick(0.3f);
    ASSERT_FALSE(dialogTexts().empty());
    EXPECT_EQ(dialogTexts().back(), Global::getMessage("HintRewardNotAllowDraw"));
    // Only the error dialog is taken off; the claim popup stays, as its button is pressed once
    // more.
    closeDialogs();
    press(popup->outlet("MessageYes"));
    tick(0.5f);
    EXPECT_EQ(game.count("get_pvp_reward"), 1u);
    EXPECT_TRUE(PvpMainUI::rewardReady());
    EXPECT_EQ(popups().size(), 1u) << "the player closes it by touching outside";
    // A new popup tries again.
    popups().front()->removeFromParent();
    // The limit of one request belongs to the popup and not to the screen, so a fresh one may ask
    // a second time.
    const auto again = PvpMainUI::showClaimPopup();
    press(again->outlet("MessageYes"));
    ASSERT_TRUE(runUntil([this] { return game.count("get_pvp_reward") == 2 && !Server::connectingLayer(); }));
}

TEST_F(PvpMainScreen, TheRewardListShowsTheTopColumnsTheBandFromFourAndTheOwnBand)
{
    serve();
    ASSERT_NO_FATAL_FAILURE(openArena());
    // Gathers what was drawn in a column as pairs of kind and amount. The entries are keyed by
    // column and position, and positions with nothing drawn are skipped, so an empty column gives
    // an empty list.
    auto column = [](int c) {
        std::vector<std::tuple<long long, long long>> out;
        for (int n = 1; n <= 3; ++n) {
            const auto it = PvpRewardListUI::drawn().find({c, n});
            if (it != PvpRewardListUI::drawn().end())
                out.emplace_back(it->second.kind, it->second.amount);
        }
        return out;
    };
    using Column = std::vector<std::tuple<long long, long long>>;
    // The own band; for rank 2 the second column's.
    const struct {
        long long rank;
        std::string label;
        // Column 5 is the player's own. No value here means that it has to equal column 2; an
        // empty column means that nothing may be drawn, as for a player without a rank.
        std::optional<Column> own;
    } cases[] = {{0, Global::getMessage("HintList_1"), Column{}},
                 {2, "2", std::nullopt},
                 {12, "12", Column{{1, 50000}, {2, 100}, {8, 900}}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rank);
        // Set before the list is opened, since each round opens it anew for another rank.
        PlayerData::mPlayerRanking["pvp"] = c.rank;
        press(screen() ? screen()->outlet("chakanjiangli") : nullptr);
        ASSERT_TRUE(runUntil([] { return PvpRewardListUI::getPanel() != nullptr && MainUI::mShowUI == &PvpRewardListUI::panel(); }));
        tick(0.5f);
        const auto list = PvpRewardListUI::layout();
        EXPECT_EQ(text(list, "mepaihang"), c.label);
        EXPECT_TRUE(shown(list, "ButtonPvp"));
        EXPECT_FALSE(shown(list, "ButtonEndless"));
        EXPECT_TRUE(shown(list, "PVPjiangli"));
        EXPECT_EQ(column(4), (Column{{1, 80000}, {2, 120}, {8, 1000}}));
        EXPECT_EQ(column(1).size(), 3u);
        EXPECT_EQ(column(5), c.own ? *c.own : column(2));
        // The outlet's name ends in the position and then the column: "1Drop24" is the second
        // reward of the fourth column.
        for (int n = 1; n <= 3; ++n)
            EXPECT_EQ(list->outlet("1Drop" + std::to_string(n) + "4")->getChildren().size(), 1u);
        // A click where nothing is drawn does nothing; one on a reward opens its detail.
        PvpRewardListUI::onClickItem(5, 4);
        // Position 4 lies past the three rewards of a column, so even a filled column has nothing
        // there.
        PvpRewardListUI::onClickItem(1, 4);
        EXPECT_TRUE(popups().empty());
        if (c.rank == 0) {
            // Without a rank the own column is empty, so its first position has no detail to open
            // either.
            PvpRewardListUI::onClickItem(5, 1);
            EXPECT_TRUE(popups().empty());
        }
        PvpRewardListUI::onClickItem(4, 1);
        EXPECT_EQ(popups().size(), 1u) << "the gold's detail";
        for (const auto& p : popups())
            p->removeFromParent();
        press(list->outlet("PvpYes"));
        // Each round starts from the arena's own button, so the list has to lead back there before
        // the next rank is tried.
        ASSERT_TRUE(runUntil([] { return MainUI::mShowUI == &PvpMainUI::panel() && PvpMainUI::getPanel() != nullptr; }));
        tick(0.5f);
    }
}

TEST_F(PvpMainScreen, TheRewardListNamesEachTierByItsRanksAndThePopupsButtonComesFromTheTexts)
{
    self["is_reward_ready"] = 1;
    serve();
    ASSERT_NO_FATAL_FAILURE(openArena());
    const auto popup = PvpMainUI::showClaimPopup();
    ASSERT_TRUE(popup);
    EXPECT_EQ(text(popup, "YesCaption"), Global::getMessage("HintUiPvp_Main_8"));
    for (const auto& p : popups())
        p->removeFromParent();

    press(screen()->outlet("chakanjiangli"));
    ASSERT_TRUE(runUntil([] { return PvpRewardListUI::getPanel() != nullptr && MainUI::mShowUI == &PvpRewardListUI::panel(); }));
    const auto list = PvpRewardListUI::layout();
    // The fourth column's record is looked up in the shipped table by its first rank, so its last
    // rank is not written into the test. The pointer is only borrowed from the table.
    const Global::PvpRankRecord* fourth = nullptr;
    for (const auto& entry : Global::PvpRank)
        if (entry.record->RankingTag1 == 4)
            fourth = entry.record.get();
    ASSERT_TRUE(fourth);
    // The name checked below spans two ranks, so the table has to hold a real band and not the
    // single rank 4.
    ASSERT_GT(fourth->RankingTag2, 4) << "the fourth column is a band of ranks";
    for (long long rank = 1; rank <= 3; ++rank)
        EXPECT_EQ(text(list, "Tier" + std::to_string(rank)), string::format(Global::getMessage("HintUiRankReward_1"), {rank}));
    EXPECT_EQ(text(list, "Tier4"), string::format(Global::getMessage("HintUiRankReward_2"), {4LL, fourth->RankingTag2}));
    EXPECT_EQ(text(list, "Tier5"), Global::getMessage("HintUiRankReward_3"));
    EXPECT_EQ(text(list, "PVPjiangli"), Global::getMessage("HintUiRankReward_4"));
}

// Each tier's name stands whole inside the list's frame and ends before its first reward, in both
// languages ("Ranks 4-10" the longest).
TEST_F(PvpMainScreen, TheRewardListsTierNamesStandWholeBesideTheirRewards)
{
    lookInBothLanguages([&] {
        press(screen()->outlet("chakanjiangli"));
        ASSERT_TRUE(runUntil([] { return PvpRewardListUI::getPanel() != nullptr && MainUI::mShowUI == &PvpRewardListUI::panel(); }));
        tick(0.5f);
        const auto list = PvpRewardListUI::layout();
        const engine::Rect inside = insideFrame(*list->node());
        for (int tier = 1; tier <= 5; ++tier) {
            const std::string t = std::to_string(tier);
            auto name = list->outlet<engine::Label>("Tier" + t);
            auto slot = list->outlet("Slot1" + t);
            ASSERT_TRUE(name && slot);
            EXPECT_EQ(layoutcheck::labelsOutside(*name, inside), std::vector<std::string>{});
            // The slot's origin turned into world coordinates is its left edge; the name's right
            // edge has to end before it.
            EXPECT_LT(dimmed::worldArea(*name).getMaxX(), slot->convertToWorldSpace({0.f, 0.f}).x) << "tier " << tier;
        }
        // Leaves the list, so that the next language builds it anew from the arena's button.
        press(list->outlet("PvpYes"));
        ASSERT_TRUE(runUntil([] { return MainUI::mShowUI == &PvpMainUI::panel() && PvpMainUI::getPanel() != nullptr; }));
    });
}

TEST_F(PvpMainScreen, TheCarouselsArenaFigureCarriesTheRewardDotFromTheFlagAndTheNotice)
{
    // The dot needs both enough cleared tollgates and a flag of exactly 1. With 11 cleared a
    // waiting reward stays hidden, the text "1" counts like the number, and 2 does not count.
    const struct {
        int cleared;
        engine::Json flag;
        bool dot;
    } cases[] = {{11, 1, false}, {15, 1, true}, {15, "1", true}, {15, 0, false}, {15, 2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cleared);
        SCOPED_TRACE(c.flag.dump());
        TollgateData::init(hubtest::clearedUpTo(c.cleared));
        PlayerData::mPvpPlayerData = {{"is_reward_ready", c.flag}};
        // Drops the hub of the round before, so that the carousel is built from this round's
        // progress and flag.
        MainUI::reset();
        enterHub();
        tick(0.3f);
        auto figure = HomeUI::figure(2);
        ASSERT_TRUE(figure);
        std::shared_ptr<engine::Label> label;
        engine::NodePtr dot;
        for (const auto& child : figure->getChildren()) {
            // The dot and its number are found by their drawing order, 100 for the dot and 101 for
            // the number above it. A change of these orders has to be followed here.
            if (child->getLocalZOrder() == 101)
                label = std::dynamic_pointer_cast<engine::Label>(child);
            if (child->getLocalZOrder() == 100)
                dot = child;
        }
        ASSERT_TRUE(label && dot);
        EXPECT_EQ(dot->isVisible(), c.dot);
        EXPECT_EQ(label->isVisible(), c.dot);
        if (c.dot) {
            EXPECT_EQ(label->getString(), "1");
            // The notice after a claim takes it away.
            PlayerData::mPvpPlayerData["is_reward_ready"] = 0;
            // The flag is cleared first and the notice sent second, so that whoever reads the flag
            // on the notice already finds it at 0.
            dispatcher().dispatchCustomEvent(Global::MSG_PVP_NOTICE);
            EXPECT_FALSE(dot->isVisible());
            EXPECT_FALSE(label->isVisible());
        }
    }
}

// The arena's lessons: the first battle points at the third cell's challenge (the server's fourth
// opponent, as the model keeps the first, second and fourth) and asks with "gs" 1; once it is done
// the merit shop's lesson points at the shop button, which opens the merit tab and leads back here.
TEST_F(PvpMainScreen, TheArenaLessonsPointAtTheThirdChallengeThenAtTheMeritShop)
{
    engine::Json team = {{"hero", engine::Json::array()}, {"select", engine::Json::array()}};
    for (int n = 1; n <= 5; ++n) {
        // For n = 3 this is hero 703 with the number "T0301". The selection below names heroes by
        // id, so both lists have to use the same 700 + n.
        team["hero"].push_back({{"id", 700 + n}, {"no", "T0" + std::to_string(n) + "01"}, {"equipment", engine::Json::array()}});
        team["select"].push_back({{"pos", n}, {"id", 700 + n}});
    }
    PlayerData::initTower(team);
    TollgateData::init(hubtest::clearedUpTo(15));
    GuildHelper::mStages.erase("Tollgate1011");
    GuildHelper::mStages.erase("Tollgate1012");
    // Makes sure that the erased steps and the progress really call for the lesson, so that a
    // missing spotlight later is the screen's doing.
    ASSERT_TRUE(GuildHelper::needGuildPvp(1011));
    serve();
    // The answer is a JSON text whose "data" is itself a JSON text, hence the two parses. The
    // changed document is signed anew instead of being patched into the old answer.
    auto doc = engine::Json::parse(engine::Json::parse(answers["main_pvp_info"])["data"].get<std::string>());
    doc["enemy_pvp_user_data_list"].push_back(player("54", 33, "Rival D", 5500));
    answers["main_pvp_info"] = linktest::signedAnswer(doc);
    answers["start_battle"] = linktest::failedAnswer("HintEnemyRankChange");
    answers["get_random_shop_item"] = linktest::signedAnswer(
        {{"random_shop", {{{"id", "DJ202"}, {"type", 5}, {"type_id", 0}, {"price_type", 2}, {"price", 10}, {"count", 1}, {"flag", 0}, {"desc", ""}}}}});
    answers["get_corps_shop_item"] = linktest::signedAnswer(
        {{"merit_point", 300}, {"corps_shop", {{{"id", "DJ011"}, {"type", 5}, {"type_id", 3}, {"price", 150}, {"count", 2}}}}});
    // Gives the last spotlight among the hub's children, or null. It is looked up at each use
    // because the lessons take it away and put up another.
    auto spotlight = [] {
        GuideSpotlightPtr held;
        for (const auto& child : MainUI::mInstance->getChildren())
            if (auto s = std::dynamic_pointer_cast<GuideSpotlight>(child))
                held = s;
        return held;
    };

    // The carousel's unlock presentation of the arena page plays out first.
    enterHub();
    tick(4.f);
    EXPECT_EQ(HomeUI::currentPage(), 2);
    MainUI::showUI(PvpMainUI::panel());
    ASSERT_TRUE(runUntil([] { return PvpMainUI::getPanel() && !Server::connectingLayer(); }));
    tick(0.5f);
    EXPECT_EQ(sentTo("main_pvp_info").back().field("gs"), "1");
    ASSERT_EQ(PvpMainUI::cells().size(), 3u);
    // Of the four opponents sent, the third, Rival C, is left out, so the last cell holds the
    // fourth.
    EXPECT_EQ(text(PvpMainUI::cells()[2], "Name"), "Rival D");
    ASSERT_TRUE(spotlight());
    // Compares the middle of the hole with the button's, sideways only and to within one point.
    EXPECT_NEAR(spotlight()->holeRect().getMidX(), worldOf(PvpMainUI::cells()[2]->outlet("tiaozhan")).x, 1.f);
    press(PvpMainUI::cells()[2]->outlet("tiaozhan"));
    ASSERT_TRUE(runUntil([this] { return game.count("start_battle") == 1 && !Server::connectingLayer(); }));
    EXPECT_EQ(sentTo("start_battle").front().field("gs"), "1");
    // The opponent's id has to follow the cell as shown and not its place in the server's list,
    // where the third would be 53.
    EXPECT_EQ(sentTo("start_battle").front().field("eid"), "54");
    EXPECT_FALSE(spotlight()) << "the challenge takes the spotlight away";
    closeDialogs();

    // The first battle done: the merit shop's lesson.
    GuildHelper::mStages["Tollgate1011"] = 1;
    // Step 1011 is now done while 1012 is still open, which is what makes the second lesson due.
    ASSERT_TRUE(GuildHelper::needGuildBuyPvpGoods());
    press(screen()->outlet("CancelButton"));
    tick(1.f);
    MainUI::showClipOnUI(nullptr);
    MainUI::showUI(PvpMainUI::panel());
    ASSERT_TRUE(runUntil([] { return PvpMainUI::getPanel() && !Server::connectingLayer(); }));
    tick(0.5f);
    // Only the first battle's lesson asks with 1; the shop's lesson fetches like an ordinary
    // visit.
    EXPECT_EQ(sentTo("main_pvp_info").back().field("gs"), "0");
    ASSERT_TRUE(spotlight());
    EXPECT_NEAR(spotlight()->holeRect().getMidX(), worldOf(screen()->outlet("gongxunshangdian")).x, 1.f);
    press(screen()->outlet("gongxunshangdian"));
    ASSERT_TRUE(runUntil([] { return MainUI::mShowUI == &ShopGoodsUI::panel(); }));
    EXPECT_EQ(ShopGoodsUI::mTabIndex, 3) << "the merit shop";
    // Opened from the arena, the shop has to hold a way back, since its cancel leads to the arena
    // and not home.
    ASSERT_TRUE(ShopGoodsUI::mCancelCallback);
    ShopGoodsUI::onClickCancel();
    ASSERT_TRUE(runUntil([] { return MainUI::mShowUI == &PvpMainUI::panel() && PvpMainUI::getPanel(); }));
}
