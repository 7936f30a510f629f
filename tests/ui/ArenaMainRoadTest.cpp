// The arena's main screen the player's way, against the real local server at a fixed frame time:
// the home carousel turned to the arena and entered, the rank reward of the 20:00 just passed
// claimed, a new draw of opponents, a challenge fought to its result panel and back to the arena,
// the day's challenges spent and reset for diamonds, then home by the back button. Every frame is
// drawn over the built art; the server's account ends as the player model shows it.
#include "PVP/PVPControl.hpp"
#include "PVP/PVPData.hpp"
#include "PVP/PVPGameUI.hpp"
#include "account/AnswerValue.hpp"
#include "account/Lord.hpp"
#include "core/StringUtil.hpp"
#include "core/TipsLayer.hpp"
#include "data/Lookups.hpp"
#include "engine/Label.hpp"
#include "server/Sqlite.hpp"
#include "tests/ui/ArenaRoadSupport.hpp"
#include "ui/PvpMainUI.hpp"

#include <gtest/gtest.h>

namespace {

class ArenaMainRoad : public roadtest::ArenaServerRoadTest {
protected:
    void TearDown() override
    {
        PvpMainUI::reset();
        ArenaServerRoadTest::TearDown();
    }
    static std::string text(const CCBNodePtr& ccb, const std::string& outlet)
    {
        auto label = ccb ? ccb->outlet<engine::Label>(outlet) : nullptr;
        return label ? label->getString() : "<none>";
    }
    std::unique_ptr<localserver::Database> db() const
    {
        return localserver::Database::open((data_.path() / "accounts.db").string());
    }
    std::int64_t uin() const { return std::stoll(Server::Uin); }
    std::int64_t stored(const std::string& sql) const
    {
        auto base = db();
        auto st = base->prepare(sql);
        st.bind(1, uin());
        return st.step() ? st.getInt(0) : -1;
    }
    std::shared_ptr<TipsLayer> popup() const
    {
        for (const auto& child : running()->getChildren())
            if (auto layer = std::dynamic_pointer_cast<TipsLayer>(child))
                return layer;
        return nullptr;
    }
    // The carousel turned to the arena page and its figure entered, as the player does.
    void enterTheArena()
    {
        if (HomeUI::currentPage() != 2) {
            ASSERT_NO_FATAL_FAILURE(touch(HomeUI::figure(2)));
        }
        frames(0.8f);
        ASSERT_EQ(HomeUI::currentPage(), 2);
        ASSERT_NO_FATAL_FAILURE(touch(HomeUI::figure(2)));
        ASSERT_TRUE(waitFor([] { return MainUI::mShowUI == &PvpMainUI::panel() && PvpMainUI::getPanel() && !PvpMainUI::cells().empty(); }))
            << dialogsSeen();
        frames(0.6f);  // the pop-in
    }
};

}  // namespace

TEST_F(ArenaMainRoad, TheCarouselsArenaClaimsTheRewardDrawsAnewFightsResetsAndGoesHome)
{
    localserver::AccountFixture fixture;
    fixture.gold = 5000;
    fixture.gem = 200;
    fixture.strength = 60;
    fixture.team = {"T0101", "T0201", "T0301", "T0401", "T0501"};
    fixture.teamLevel = 10;
    ASSERT_NO_FATAL_FAILURE(pastTollgates(fixture, 20, {1002, 1003, 1004, 1005, 1006, 1007, 1009, 1010, 1011, 1012, 1013, 1014, 1015}));
    fixture.rivals = twoRivals(10);
    // A minute before the daily settlement: the login sees the one before, the arena the one at 20:00.
    const double start = now_;
    ASSERT_NO_FATAL_FAILURE(startServer(fixture, 19 * 3600 + 59 * 60));
    ASSERT_NO_FATAL_FAILURE(loginToTheHub());
    // A look at the arena before 20:00: the count-down, no reward yet.
    ASSERT_NO_FATAL_FAILURE(enterTheArena());
    ASSERT_LT(now_ - start, 55.0) << "the login ran past the settlement";
    EXPECT_FALSE(PvpMainUI::rewardReady());
    EXPECT_TRUE(PvpMainUI::layout()->outlet("CCNode4")->isVisible());
    ASSERT_NO_FATAL_FAILURE(touch(PvpMainUI::layout()->outlet("CancelButton")));
    ASSERT_TRUE(waitFor([] { return MainUI::mShowUI == &HomeUI::panel() && HomeUI::carouselNode()->isVisible(); }));
    while (now_ - start < 65.0)
        frame();
    ASSERT_NO_FATAL_FAILURE(awaitAnswers());

    // Past 20:00 the carousel's arena page opens the arena's main screen on fresh data.
    ASSERT_NO_FATAL_FAILURE(enterTheArena());
    auto screen = PvpMainUI::layout();
    const long long rank = PlayerData::getPlayerRankingByMode("pvp");
    EXPECT_GT(rank, 0);
    EXPECT_EQ(text(screen, "Number1"), std::to_string(rank));
    EXPECT_EQ(text(screen, "tiaozhancishu1"), "5");
    ASSERT_TRUE(PvpMainUI::rewardReady()) << "the 20:00 settlement has passed";
    ASSERT_EQ(PlayerData::mDaily_pvp_rank, rank);
    const auto* band = Global::pvpRankBand(rank);
    ASSERT_TRUE(band);

    // The claim: the popup of the band, its button, the popup gone a second later.
    const long long gold = PlayerData::mGold, gem = PlayerData::mGem;
    const long long merit = AnswerValue::whole(PlayerData::mPvpPlayerData, "merit_point", 0);
    ASSERT_NO_FATAL_FAILURE(touch(screen->outlet("lingqujiangli")));
    ASSERT_TRUE(popup());
    auto yes = popup()->getShownNode();
    ASSERT_TRUE(yes);
    engine::NodePtr button;
    for (const auto& child : yes->getChildren())
        if (child->getName() == "onClickYes")
            button = child;
    ASSERT_NO_FATAL_FAILURE(touch(button));
    ASSERT_TRUE(waitFor([this] { return !popup(); })) << dialogsSeen();
    ASSERT_NO_FATAL_FAILURE(awaitAnswers());
    EXPECT_FALSE(PvpMainUI::rewardReady());
    EXPECT_EQ(PlayerData::mGold, gold + band->AttachmentNum1);
    EXPECT_EQ(PlayerData::mGem, gem + band->AttachmentNum2);
    EXPECT_EQ(AnswerValue::whole(PlayerData::mPvpPlayerData, "merit_point", 0), merit + band->AttachmentNum3);
    EXPECT_TRUE(screen->outlet("CCNode4")->isVisible()) << "the count-down is back";
    EXPECT_EQ(stored("SELECT claimed FROM arena_settled WHERE uin = ?1"), 1);

    // A new draw of opponents, then the first one challenged and fought to its result.
    const size_t draws = PvpMainUI::cells().size();
    ASSERT_NO_FATAL_FAILURE(touch(screen->outlet("UpdateButton")));
    ASSERT_NO_FATAL_FAILURE(awaitAnswers());
    frames(0.2f);
    ASSERT_FALSE(PvpMainUI::cells().empty());
    EXPECT_LE(PvpMainUI::cells().size(), std::max<size_t>(draws, 5));
    ASSERT_NO_FATAL_FAILURE(touch(PvpMainUI::cells().front()->outlet("tiaozhan")));
    ASSERT_TRUE(waitFor([] { return PVPControl::isStart(); }, 90)) << dialogsSeen();
    EXPECT_TRUE(PvpMainUI::mUpdateFlag);
    ASSERT_NO_FATAL_FAILURE(touch(PVPGameUI::mLayout->outlet("BeginButton3")));
    ASSERT_TRUE(waitFor([] { return PVPGameUI::mResult != nullptr; }, 200)) << dialogsSeen();
    frames(0.5f);
    ASSERT_NO_FATAL_FAILURE(touch(PVPGameUI::mResult->outlet("ClickCancel")));
    ASSERT_TRUE(waitFor([] {
        return MainUI::mInstance && running() == MainUI::mInstance && MainUI::mShowUI == &PvpMainUI::panel() && PvpMainUI::getPanel();
    })) << dialogsSeen();
    frames(0.6f);
    EXPECT_EQ(text(PvpMainUI::layout(), "tiaozhancishu1"), "4") << "the arena fetched its data again";

    // The day's challenges spent: home, and in again through the carousel.
    {
        auto base = db();
        base->prepare("UPDATE arena SET challenges = 0 WHERE uin = ?1").bind(1, uin()).run();
    }
    ASSERT_NO_FATAL_FAILURE(touch(PvpMainUI::layout()->outlet("CancelButton")));
    ASSERT_TRUE(waitFor([] { return MainUI::mShowUI == &HomeUI::panel() && HomeUI::carouselNode()->isVisible(); }));
    frames(0.6f);
    ASSERT_NO_FATAL_FAILURE(enterTheArena());
    screen = PvpMainUI::layout();
    EXPECT_EQ(text(screen, "tiaozhancishu"), Global::getMessage("HintUiPvp_Info_refresh"));
    EXPECT_EQ(text(screen, "tiaozhancishu1"), "");
    ASSERT_NO_FATAL_FAILURE(touch(PvpMainUI::cells().front()->outlet("tiaozhan")));
    frames(0.3f);
    ASSERT_FALSE(dialogs().empty());
    EXPECT_EQ(dialogTexts().back(), string::format(Global::getMessage("HintRefreshPvpTimes"), {30LL, 5LL}));
    const long long gemsBefore = PlayerData::mGem;
    ASSERT_NO_FATAL_FAILURE(touch(dialogs().back()->getDialog()->outlet("ConfirmButton")));
    ASSERT_TRUE(waitFor([] { return PvpMainUI::dailyTimes() == 5; })) << dialogsSeen();
    ASSERT_NO_FATAL_FAILURE(awaitAnswers());
    frames(0.3f);
    EXPECT_EQ(text(screen, "tiaozhancishu"), Global::getMessage("HintUiPvp_Info_1"));
    EXPECT_EQ(text(screen, "tiaozhancishu1"), "5");
    EXPECT_EQ(PvpMainUI::refreshTimes(), 1);
    EXPECT_EQ(PlayerData::mGem, gemsBefore - 30);
    EXPECT_EQ(running(), MainUI::mInstance) << "a reset starts no battle";

    // Home by the back button; the server's account is what the model shows.
    ASSERT_NO_FATAL_FAILURE(touch(screen->outlet("CancelButton")));
    ASSERT_TRUE(waitFor([] { return MainUI::mShowUI == &HomeUI::panel() && HomeUI::carouselNode()->isVisible(); }));
    frames(0.6f);
    EXPECT_EQ(stored("SELECT gold FROM player WHERE uin = ?1"), PlayerData::mGold);
    EXPECT_EQ(stored("SELECT gem FROM player WHERE uin = ?1"), PlayerData::mGem);
    EXPECT_EQ(stored("SELECT points FROM merit WHERE uin = ?1"), AnswerValue::whole(PlayerData::mPvpPlayerData, "merit_point", 0));
    EXPECT_EQ(stored("SELECT challenges FROM arena WHERE uin = ?1"), 5);
    check_->expectNothingMissing(*audio);
}
