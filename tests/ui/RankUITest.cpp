// The ranking wall on the home view against a recording server: the jump to the own rank, blocks
// of 50 and pages of 10, the 60 s cache, paging past the ends, row filling by kind and mode, and
// energy given to a friend from the wall.
#include "account/Lord.hpp"
#include "account/Missions.hpp"
#include "core/GlobalText.hpp"
#include "engine/ControlButton.hpp"
#include "engine/Label.hpp"
#include "engine/TableView.hpp"
#include "core/Config.hpp"
#include "tests/support/DimmedPanel.hpp"
#include "tests/support/DrawOrder.hpp"
#include "tests/ui/HubTestSupport.hpp"
#include "ui/FriendInfoUI.hpp"
#include "ui/OptionUI.hpp"
#include "ui/PvpMainUI.hpp"
#include "ui/RankUI.hpp"
#include "ui/RewardUI.hpp"

#include <gtest/gtest.h>

namespace {

// Fixture for the ranking wall. The server works out each ranking from the asked bounds, `total`
// and `own`, so a test describes a list with two numbers. They have to be set before openHome(),
// because the wall fetches as soon as the home view shows.
class RankWall : public hubtest::HubFixture {
protected:
    void SetUp() override
    {
        HubFixture::SetUp();
        // The game's clock stands still, so a kept list grows old only when a test moves the clock
        // itself.
        engine::Clock::setNowForTests(1'700'000'000.0);
    }
    void TearDown() override
    {
        RankUI::reset();
        // Gives the real clock back; otherwise later tests would run at the fixed moment.
        engine::Clock::setNowForTests(std::nullopt);
        HubFixture::TearDown();
    }
    // A list of `total` ranks in which the player stands at `own` (0 unranked).
    std::string answerFor(const linktest::Received& r) override
    {
        if (r.path == "present_friend_strength")
            return linktest::signedAnswer(engine::Json::object());
        if (r.path == "get_user_basic_info") {
            const engine::Json hero = {{"id", 10}, {"no", "T0101"}, {"lvl", 3}, {"equipment", engine::Json::array()}};
            const engine::Json info = {{"tower", {hero}}, {"dis_name", "P2"}, {"atk", 99}, {"level", 9}, {"max_tollgate", 12}};
            return linktest::signedAnswer({{"user_info", {{{"id", "5001"}, {"info", info}}}}});
        }
        // Requests that are not about the wall go to the base fixture's own answers.
        if (r.path != "get_ranklist")
            return HubFixture::answerFor(r);
        // Both bounds are included. A block that starts past `total` gives no rows: with 50 ranks,
        // 51 to 100 comes back empty.
        const long long start = std::stoll(r.field("start")), ending = std::stoll(r.field("ending"));
        const bool friends = r.field("mode") == "friend";
        engine::Json rows = engine::Json::array();
        for (long long rank = start; rank <= std::min(ending, total); ++rank) {
            // The row at `own` carries the player's own id; the others get 5000 plus their rank,
            // so rank 5 is "5005".
            const std::string uin = rank == own ? Server::Uin : std::to_string(5000 + rank);
            // Rows are read by position, so the order of the values matters. For rank 5 this is
            // "5005", 5, "P5", 2, 15, 0, 15; only rank 2 has a value in the sixth place.
            engine::Json row = {uin, rank, "P" + std::to_string(rank), 2, 10 + rank, rank == 2 ? 2015 : 0, 3 * rank};
            if (friends) {
                // Friend rows carry two values more: whether the friend closed gifts, which only
                // rank 4 did, and the seconds since the last gift. Rank 3 stands one second short
                // of a day, the others at a full day.
                row.push_back(rank == 4 ? 1 : 0);
                row.push_back(rank == 3 ? 86399 : 86400);
            }
            rows.push_back(row);
        }
        return linktest::signedAnswer({{"rank_list", rows}, {"self_rank", own}});
    }
    void openHome()
    {
        enterHub();
        // An answer time alone is not enough, as the rows may not be laid out yet; both are
        // awaited.
        ASSERT_TRUE(runUntil([] { return RankUI::currentList().answeredAt != 0 && RankUI::currentList().shown > 0; }))
            << testing::PrintToString(dialogTexts());
        tick(0.5f);
    }
    // The bounds of the ranking requests in the order they came, with other requests left out, so
    // tests can compare exactly which blocks were fetched.
    std::vector<std::pair<std::string, std::string>> asked() const
    {
        std::vector<std::pair<std::string, std::string>> out;
        for (const auto& r : game.received())
            if (r.path == "get_ranklist")
                out.emplace_back(r.field("start"), r.field("ending"));
        return out;
    }
    static std::string text(const CCBNodePtr& ccb, const std::string& outlet)
    {
        auto label = ccb ? ccb->outlet<engine::Label>(outlet) : nullptr;
        return label ? label->getString() : "<none>";
    }
    static bool shown(const CCBNodePtr& ccb, const std::string& outlet)
    {
        auto node = ccb ? ccb->outlet(outlet) : nullptr;
        return node && node->isVisible();
    }
    // Frames for a moment of wall-clock time, so an answer on its way arrives.
    void settle()
    {
        // Uses the steady clock because the game's clock is frozen. Waiting for a fixed time
        // instead of a request also lets a test show that no request came.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
        runUntil([end] { return std::chrono::steady_clock::now() > end; });
    }
    // A finger on the list moved `dy` upwards (negative: downwards).
    void drag(float dy)
    {
        auto table = RankUI::tableView();
        ASSERT_TRUE(table && table->isVisibleOnStage());
        const auto size = table->getViewSize();
        // Starts in the middle of the visible list, so that the touch begins on the table
        // whichever way it moves.
        const auto from = table->convertToWorldSpace({size.width / 2.f, size.height / 2.f});
        touch(from, from + engine::Vec2{0.f, dy}, 60);
    }
    void goTo(int page)
    {
        // Sets the page directly and lets the wall catch up, so a test reaches a page without
        // scrolling to it.
        RankUI::currentList().page = page;
        RankUI::update();
        settle();
    }

    long long total = 200;
    long long own = 123;
};

using Asked = std::vector<std::pair<std::string, std::string>>;

TEST_F(RankWall, TheWallJumpsToTheOwnRanksPageAndAsksItsBlock)
{
    ASSERT_NO_FATAL_FAILURE(openHome());
    // Rank 123 is on the third page of its block, so the block's first three pages are shown: 30
    // rows.
    ASSERT_TRUE(runUntil([] { return RankUI::currentList().shown == 30; }));
    // The first block is asked before the own rank is known. Its answer names 123, and (123 - 1) /
    // 50 = 2 full blocks lie before it, so the next one asked is 101 to 150.
    EXPECT_EQ(asked(), (Asked{{"1", "50"}, {"101", "150"}}));
    // Pages hold ten ranks and count from 1: (123 - 1) / 10 + 1 = 13.
    EXPECT_EQ(RankUI::currentList().page, 13);
    EXPECT_EQ(RankUI::tableView()->getNumberOfCells(), 31u) << "ranks 101 to 130 and the load-more row";
    EXPECT_EQ(text(RankUI::layout(), "MyRank"), Global::getMessage("HintList_2") + ":123");
    EXPECT_EQ(PlayerData::mPlayerRanking["tollgate"], 123);
    EXPECT_EQ(text(RankUI::loadMoreRow(), "Condition1"), Global::getMessage("HintList_6"));
    // Scrolled so the own row heads the list, bare on its highlight.
    auto table = RankUI::tableView();
    // Ranks 101 to 122 stand above the own row. That is 22 rows of 90 points, so the list is moved
    // 1980 points from its top.
    EXPECT_FLOAT_EQ(table->getContentOffset().y, table->minContainerOffset().y + 22 * 90.f);
    // Rows count from 1 within the block, so row 23 is rank 123 and row 22 the neighbour that
    // keeps its background.
    EXPECT_FALSE(shown(RankUI::rowNode(23), "BGTab"));
    EXPECT_TRUE(shown(RankUI::rowNode(22), "BGTab"));
}

TEST_F(RankWall, AnUnrankedPlayerStaysOnThePageAndSaysSo)
{
    // With a rank of 0 there is no page to jump to, so the wall stays on the first.
    own = 0;
    ASSERT_NO_FATAL_FAILURE(openHome());
    EXPECT_EQ(RankUI::currentList().page, 1);
    EXPECT_EQ(text(RankUI::layout(), "MyRank"), Global::getMessage("HintList_2") + ":" + Global::getMessage("HintList_1"));
}

TEST_F(RankWall, AListOfFiftyEndsOnAnEmptySixthPageAndPullingBackShowsAllFifty)
{
    total = 50;
    own = 0;
    ASSERT_NO_FATAL_FAILURE(openHome());
    // Page 5 covers ranks 41 to 50, the end of the first block, so it needs no request of its own.
    ASSERT_NO_FATAL_FAILURE(goTo(5));
    EXPECT_EQ(RankUI::currentList().shown, 50);
    EXPECT_EQ(asked().size(), 1u) << "page 5 comes from the first answer";
    ASSERT_NO_FATAL_FAILURE(goTo(6));
    EXPECT_EQ(asked().back(), (std::pair<std::string, std::string>{"51", "100"}));
    EXPECT_EQ(RankUI::currentList().shown, 0);
    // The one cell left is the load-more row, which now says that nothing follows.
    EXPECT_EQ(RankUI::tableView()->getNumberOfCells(), 1u);
    EXPECT_EQ(text(RankUI::loadMoreRow(), "Condition1"), Global::getMessage("HintList_7"));
    // Pulled down past the top: the last page of the block before.
    ASSERT_NO_FATAL_FAILURE(drag(-600.f));
    settle();
    EXPECT_EQ(RankUI::currentList().page, 5);
    EXPECT_EQ(RankUI::currentList().shown, 50);
    EXPECT_EQ(asked().size(), 2u) << "the cache held them";
}

TEST_F(RankWall, AListOfThirtyFiveAsksAgainForItsFourthPage)
{
    total = 35;
    own = 0;
    ASSERT_NO_FATAL_FAILURE(openHome());
    // Page 3 ends at rank 30, and the 35 rows held cover it fully.
    ASSERT_NO_FATAL_FAILURE(goTo(3));
    EXPECT_EQ(asked().size(), 1u);
    EXPECT_EQ(RankUI::currentList().shown, 30);
    ASSERT_NO_FATAL_FAILURE(goTo(4));
    // Page 4 would run to rank 40 but only 35 are held. The same block is asked for once more,
    // because the list may have grown since.
    EXPECT_EQ(asked(), (Asked{{"1", "50"}, {"1", "50"}}));
    EXPECT_EQ(RankUI::currentList().shown, 35);
    EXPECT_EQ(text(RankUI::loadMoreRow(), "Condition1"), Global::getMessage("HintList_7"));
    // Pushing up past the bottom of a page that is not full does nothing.
    ASSERT_NO_FATAL_FAILURE(drag(900.f));
    settle();
    EXPECT_EQ(RankUI::currentList().page, 4);
    EXPECT_EQ(asked().size(), 2u);
}

TEST_F(RankWall, AListIsKeptForSixtySeconds)
{
    own = 0;
    ASSERT_NO_FATAL_FAILURE(openHome());
    ASSERT_NO_FATAL_FAILURE(goTo(2));
    EXPECT_EQ(asked().size(), 1u);
    // Exactly 60 seconds later: the limit itself already counts as stale, so the same page is
    // asked for again.
    engine::Clock::setNowForTests(1'700'000'060.0);
    ASSERT_NO_FATAL_FAILURE(goTo(2));
    EXPECT_EQ(asked().size(), 2u) << "stale after a minute";
}

TEST_F(RankWall, FriendRowsShowGiftsTicksAndTheEliteTollgateAndTheWorldHidesThem)
{
    // Puts the player in the first row, so the wall stays on page 1, where a row's position equals
    // its rank and ranks 2 to 5 show the special values of answerFor().
    own = 1;
    ASSERT_NO_FATAL_FAILURE(openHome());
    EXPECT_EQ(RankUI::currentList().page, 1);
    auto own = RankUI::rowNode(1), elite = RankUI::rowNode(2), waiting = RankUI::rowNode(3), closed = RankUI::rowNode(4),
         ready = RankUI::rowNode(5);
    EXPECT_TRUE(shown(own, "Rank1"));
    EXPECT_TRUE(shown(ready, "Rank4"));
    EXPECT_EQ(text(ready, "Rank4"), "5");
    // The server's 2015 is shown as 15, while a 0 stays 0.
    EXPECT_EQ(text(elite, "Elite"), "精英：15");
    EXPECT_EQ(text(ready, "Elite"), "精英：0");
    EXPECT_EQ(text(ready, "Common"), "普通：15");
    EXPECT_TRUE(shown(own, "MySwitchNode"));
    EXPECT_TRUE(shown(own, "TurnOnSprite"));
    EXPECT_TRUE(shown(waiting, "Tick")) << "86399 s since the last gift";
    EXPECT_FALSE(shown(waiting, "HandselSprite"));
    EXPECT_FALSE(waiting->outlet<engine::ControlButton>("SendPhysicalSwitch")->isEnabled());
    EXPECT_TRUE(shown(ready, "HandselSprite")) << "86400 s";
    EXPECT_TRUE(shown(closed, "TurnOffSprite")) << "a friend who closed gifts";
    EXPECT_FALSE(closed->outlet<engine::ControlButton>("SendPhysicalSwitch")->isEnabled());

    // A gift from the wall: the tick, and the row keeps it when shown again.
    RankUI::onClickSendPhysicalSwitch(5);
    ASSERT_TRUE(runUntil([this] { return game.count("present_friend_strength") == 1; }));
    // The request being counted does not mean that its answer is in, so the tick is awaited by
    // itself. The same row node is watched, as the row is changed in place.
    ASSERT_TRUE(runUntil([&] { return shown(ready, "Tick"); }));
    // The friend goes out as a JSON list with one id: rank 5 is 5005.
    EXPECT_EQ(game.last().field("friend_id"), "[5005]");
    // The time since the last gift drops from 86400 to 0, which is what blocks the second press
    // below.
    EXPECT_EQ(RankUI::currentList().rows[5].last_send_time, 0);
    RankUI::onClickSendPhysicalSwitch(5);
    tick(0.3f);
    EXPECT_EQ(game.count("present_friend_strength"), 1u) << "given: nothing more to give";

    press(RankUI::layout()->outlet("BtnWorld"));
    ASSERT_TRUE(runUntil([] { return !RankUI::mFriendMode && RankUI::currentList().shown > 0; }));
    tick(0.3f);
    for (int position : {1, 3, 5})
        EXPECT_FALSE(shown(RankUI::rowNode(position), "NodeBtn")) << position;
}

TEST_F(RankWall, TheCarouselsModeChoosesTheKindAndFoldingKeepsThePage)
{
    own = 0;
    ASSERT_NO_FATAL_FAILURE(openHome());
    RankUI::setShowIndex(3);
    RankUI::update(true);
    // The kind and the friend mode together choose which list is current, and each list keeps its
    // own rows and answer time. The index is awaited too, or the old list's rows would end the
    // wait at once.
    ASSERT_TRUE(runUntil([] { return RankUI::currentListIndex() == 5 && RankUI::currentList().shown > 0; }));
    EXPECT_EQ(game.last().field("type"), "endless");
    EXPECT_EQ(game.last().field("mode"), "friend");
    EXPECT_EQ(text(RankUI::rowNode(1), "ItemScore"), "11");
    EXPECT_FALSE(shown(RankUI::rowNode(1), "NodeTollgate"));
    RankUI::closeView();
    EXPECT_FALSE(shown(RankUI::layout(), "RankWall"));
    EXPECT_TRUE(shown(RankUI::layout(), "ListClose"));
    const auto before = game.count("get_ranklist");
    RankUI::update(true);
    EXPECT_EQ(game.count("get_ranklist"), before) << "a folded wall fetches nothing";
    RankUI::openView();
    // The clock has not moved since the last answer, so it is the unfolding and not the sixty
    // seconds that brings this request.
    ASSERT_TRUE(runUntil([before, this] { return game.count("get_ranklist") == before + 1; })) << "friend lists are stale once unfolded";
}

// The wall and the side icons belong to the home view: whatever screen is put over it, by the hub's
// switch or by a screen that makes itself current, folds the wall away with its handle.
TEST_F(RankWall, EveryScreenOverTheHomeViewFoldsTheWallAwayAndHomeUnfoldsIt)
{
    own = 0;
    // Any one of three signs counts as the wall being out: its open flag, its node on the stage,
    // or the side icons. All three have to be gone for a screen to pass.
    const auto wallOut = [] {
        auto wall = RankUI::layout();
        return RankUI::mOpen || (wall && wall->node()->isVisibleOnStage()) || MainUI::UI->outlet("MainTab")->isVisible();
    };
    struct Case {
        const char* screen;
        std::function<void()> open;
    } cases[] = {
        {"the notices after a login",
         [] {
             MainUI::firstOpenGame = true;
             LoadingScene::start(MainUI::create(), [] {
                 MainUI::onSceneLoaded();
                 MainUI::show();
             });
         }},
        {"the sign-in tab the notices lead to",
         [] {
             MainUI::firstOpenGame = true;
             PlayerData::mLoginReward.mLoginTimes = 2;
             PlayerData::mLoginReward.mRewardList = {{2, 1}};
             LoadingScene::start(MainUI::create(), [] {
                 MainUI::onSceneLoaded();
                 MainUI::show();
                 OptionUI::onClickCancel();
             });
         }},
        {"the arena's main screen after a fight",
         [] {
             // With the flag down the arena shows the data it holds, so the screen comes up
             // without a fetch first.
             PvpMainUI::mUpdateFlag = false;
             LoadingScene::start(MainUI::create(), [] {
                 MainUI::show();
                 MainUI::showUI("PvpMainUI");
             });
         }},
        {"the rewards from the home view",
         [] {
             LoadingScene::start(MainUI::create(), [] {
                 MainUI::show();
                 // Goes through the home view first, so that the wall belongs on screen before the
                 // rewards are put over it.
                 MainUI::showUI(HomeUI::panel());
                 MainUI::showUI("RewardUI");
             });
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        c.open();
        // Each case loads a new hub scene, so the checks wait until that scene is the running one
        // and has a current screen.
        ASSERT_TRUE(runUntil([] { return MainUI::UI && running() == MainUI::mInstance && MainUI::mShowUI; }));
        tick(0.6f);
        EXPECT_NE(MainUI::mShowUI, &HomeUI::panel());
        EXPECT_FALSE(wallOut()) << MainUI::mCurrentPanel;
        // The way back is checked in each case too: a screen that folded the wall must not leave
        // it folded.
        MainUI::showUI(HomeUI::panel());
        tick(0.5f);
        EXPECT_TRUE(RankUI::mOpen && RankUI::layout()->node()->isVisibleOnStage());
        EXPECT_TRUE(MainUI::UI->outlet("MainTab")->isVisible());
    }
    // The login rewards are static and would otherwise lead later tests to the sign-in tab.
    PlayerData::mLoginReward = {};
}

// A player's profile opened from a row covers the wall and the side icons: it is drawn over them,
// and a tap where they lie leaves the wall and the home view as they were.
// The open wall hangs over the home carousel: a sideways drag along its lowest row stays with the
// wall and leaves the carousel on its page.
TEST_F(RankWall, TheOpenWallsRowsTakeTheirTouchesFromTheCarouselBehind)
{
    ASSERT_NO_FATAL_FAILURE(openHome());
    ASSERT_TRUE(RankUI::mOpen);
    auto table = RankUI::tableView();
    ASSERT_TRUE(table && table->isVisibleOnStage());
    const auto view = table->getViewRectInWorld();
    // Starts 120 points left of the middle and 12 above the list's lower edge. The drag of 240
    // points then ends as far right of the middle, still on the lowest row.
    const engine::Vec2 from{view.getMidX() - 120.f, view.getMinY() + 12.f};
    const int page = HomeUI::currentPage();
    touch(from, from + engine::Vec2{240.f, 0.f}, 20);
    // Leaves time for a page turn to play out, so that a carousel which did take the drag would
    // show it.
    tick(1.5f);
    EXPECT_EQ(HomeUI::currentPage(), page);
    EXPECT_EQ(MainUI::mShowUI, &HomeUI::panel());
}

TEST_F(RankWall, AProfileFromARowStandsAboveTheWallAndTheSideIcons)
{
    own = 0;
    ASSERT_NO_FATAL_FAILURE(openHome());
    const std::pair<const char*, engine::NodePtr> under[] = {{"the wall's fold handle", RankUI::layout()->outlet("ListOpen")},
                                                             {"the shop's side icon", MainUI::UI->outlet("Node1")}};
    for (const auto& [what, node] : under) {
        SCOPED_TRACE(what);
        // With the player unranked the first row belongs to 5001, the one id the server's profile
        // answer is made for.
        RankUI::onClickPlayerInfo(1);
        ASSERT_TRUE(runUntil([] { return FriendInfoUI::panel() != nullptr; }));
        EXPECT_EQ(game.last("get_user_basic_info").field("users"), R"({"id":[5001]})");
        tick(0.5f);
        EXPECT_TRUE(draworder::drawnOver(FriendInfoUI::panel()->node(), node));
        // The tap goes to where the covered node lies, so it reaches that node only if the profile
        // lets it through.
        tapAt(worldOf(node));
        tick(1.5f);
        EXPECT_TRUE(RankUI::mOpen) << "the wall was not folded";
        EXPECT_EQ(MainUI::mShowUI, &HomeUI::panel()) << "the shop was not opened";
        // Closed before the next round, or the wait for a profile would be met by the old one.
        FriendInfoUI::close();
    }
}

// The own-rank line stands inside the wall's frame (its border about 22 points wide) in both
// languages, the English title being longer, measured in the fonts a window draws it with.
TEST_F(RankWall, TheOwnRankLineStaysInsideTheWall)
{
    // The destructor restores the language even when an ASSERT ends the test early.
    const struct KeepLanguage {
        std::string was = Config::LanguageID;
        ~KeepLanguage() { Config::LanguageID = was; }
    } keep;
    dimmed::Shots fonts;
    for (const char* language : {"CN", "EN"}) {
        Config::LanguageID = language;
        // Drops the wall built in the language before, so that its line is laid out anew in this
        // one.
        RankUI::reset();
        ASSERT_NO_FATAL_FAILURE(openHome());
        auto wall = RankUI::layout()->outlet("RankWall");
        auto line = RankUI::layout()->outlet<engine::Label>("MyRank");
        ASSERT_TRUE(wall && line);
        // The box is given in the parent's coordinates, so its ends are converted through the
        // parent and not through the label.
        const auto box = line->getBoundingBox();
        const auto left = line->getParent()->convertToWorldSpace({box.getMinX(), 0.f});
        const auto right = line->getParent()->convertToWorldSpace({box.getMaxX(), 0.f});
        const auto wallLeft = wall->convertToWorldSpace({0.f, 0.f});
        const auto wallRight = wall->convertToWorldSpace({wall->getContentSize().width, 0.f});
        EXPECT_GT(left.x, wallLeft.x) << language;
        // The 24 points are the border of about 22 and a little air, so the longer line has to end
        // clear of the frame itself.
        EXPECT_LT(right.x, wallRight.x - 24.f) << language << " " << line->getString();
    }
}

}  // namespace
