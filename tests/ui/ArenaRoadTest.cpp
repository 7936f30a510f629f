// An arena battle the player's way, against the real local server at a fixed frame time: the
// first listed opponent's player card, its fight button, the arena loading, the countdown and the
// fight at double speed to the result panel, every frame drawn over the built art. The same battle
// fought again headless from the start's seed ends with the same report, and the server, which
// fights it itself before it grants anything, took it.
#include "PVP/PVPControl.hpp"
#include "PVP/PVPData.hpp"
#include "PVP/PVPEffectLayer.hpp"
#include "PVP/PVPGameUI.hpp"
#include "PVP/PVPLoading.hpp"
#include "PVP/PVPPlayerMng.hpp"
#include "account/Lord.hpp"
#include "battle/GameSceneEntry.hpp"
#include "engine/Label.hpp"
#include "server/Sqlite.hpp"
#include "tests/ui/ArenaRoadSupport.hpp"
#include "ui/ItemView.hpp"

#include <gtest/gtest.h>

namespace {

class ArenaRoad : public roadtest::ArenaServerRoadTest {
protected:
    std::string text(const CCBNodePtr& ccb, const std::string& outlet) const
    {
        auto label = ccb ? ccb->outlet<engine::Label>(outlet) : nullptr;
        return label ? label->getString() : "";
    }
};

}  // namespace

TEST_F(ArenaRoad, AChallengeFromThePlayerCardIsFoughtAtDoubleSpeedAndReplaysToTheServersOwnOutcome)
{
    localserver::AccountFixture fixture;
    fixture.gold = 5000;
    fixture.strength = 60;
    fixture.team = {"T0101", "T0201", "T0301", "T0401", "T0501"};
    fixture.teamLevel = 10;
    // Every hub lesson done: past tollgate 20 the activity's is due, and its spotlight, coming as
    // soon as the carousel's unlock has played, would take the card's touch.
    ASSERT_NO_FATAL_FAILURE(pastTollgates(fixture, 20, {1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010, 1011, 1012, 1013, 1014, 1015}));
    fixture.rivals = twoRivals(10);
    ASSERT_NO_FATAL_FAILURE(startServer(fixture));
    ASSERT_NO_FATAL_FAILURE(loginToTheHub());
    // The battle reaches the display and the hub through the start-up's links.
    EXPECT_TRUE(PVPEffectLayer::onLordDied && PVPEffectLayer::onSideHp && PVPLoading::battleSceneExists);
    EXPECT_TRUE(PVPGameUI::links.leaveArena && PVPGameUI::links.leaveExpedition && PVPGameUI::links.lordIcon);
    ASSERT_TRUE(ItemView::links.startPvpBattle);

    // The arena's record as its main screen fetches it, and the first opponent's card opened
    // directly (the main screen's own roads reach it the player's way).
    bool fetched = false;
    GameSceneEntry::fetchArena([&fetched] { fetched = true; });
    ASSERT_TRUE(waitFor([&] { return fetched; })) << dialogsSeen();
    EXPECT_GT(PlayerData::getPlayerRankingByMode("pvp"), 0);
    ASSERT_FALSE(PlayerData::mPvpEnemyData.empty());
    const auto card = ItemView::showPvpPlayerInfo(PlayerData::mPvpEnemyData.front());
    ASSERT_TRUE(card.ccb);
    ASSERT_NO_FATAL_FAILURE(touch(card.ccb->outlet("infoButton")));

    // Loading, countdown, then the fight; the speed switch doubles the game's clock.
    // Loading, fade and countdown are some 300 frames: a busy machine draws them slowly. The waits
    // together end well inside the suite's limit for this test, so a stall says where it stood.
    ASSERT_TRUE(waitFor([] { return PVPControl::isStart(); }, 90)) << dialogsSeen();
    EXPECT_EQ(running(), PVPControl::scene);
    EXPECT_FLOAT_EQ(engine::Director::getInstance().getTimeScale(), 1.f);
    ASSERT_NO_FATAL_FAILURE(touch(PVPGameUI::mLayout->outlet("BeginButton3")));
    EXPECT_FLOAT_EQ(engine::Director::getInstance().getTimeScale(), 2.f);
    ASSERT_TRUE(waitFor([] { return !PVPControl::isStart(); }, 150)) << "the fight was not decided";
    const double playerHp = PVPPlayerMng::mInstance.getHp(), enemyHp = PVPEnemyMng::mInstance.getHp();
    ASSERT_TRUE(waitFor([] { return PVPGameUI::mResult != nullptr; }, 60)) << dialogsSeen();
    const auto report = PVPData::getReport();
    const auto answer = PVPData::getAnswer();
    ASSERT_TRUE(answer.is_object());
    const bool won = report.value("win", -1) == 1;
    EXPECT_EQ(text(PVPGameUI::mResult, "goldnumber"), std::to_string(answer.value("gain_money", -1)));
    if (won) {
        EXPECT_EQ(text(PVPGameUI::mResult, "Medalnumber"), std::to_string(answer.value("gain_score", -1)));
    }
    check_->expectNothingMissing(*audio);

    // The battle the server started, fought again headless from its seed: the same report, to
    // the last hit point; the server's own fight agreed, or it would have refused the report.
    auto db = store();
    auto st = db->prepare("SELECT seed, self, enemy, open FROM arena_battle WHERE uin = ?1");
    st.bind(1, static_cast<std::int64_t>(std::stoll(Server::Uin)));
    ASSERT_TRUE(st.step());
    const auto seed = static_cast<uint64_t>(st.getInt(0));
    const auto self = engine::Json::parse(st.getText(1)), enemy = engine::Json::parse(st.getText(2));
    EXPECT_EQ(st.getInt(3), 0) << "the report closed the battle";
    EXPECT_EQ(seed, PVPData::seed);

    // Back to the hub at normal speed.
    ASSERT_NO_FATAL_FAILURE(touch(PVPGameUI::mResult->outlet("ClickCancel")));
    EXPECT_FLOAT_EQ(engine::Director::getInstance().getTimeScale(), 1.f);
    ASSERT_TRUE(waitFor([] { return MainUI::mInstance && running() == MainUI::mInstance && MainUI::mShowUI; }));
    EXPECT_EQ(MainUI::mCurrentPanel, "PvpMainUI");
    frames(0.5f);

    PVPControl::reset();
    const auto replay = PVPControl::simulate(self, enemy, PVPData::Arena, {}, seed);
    ASSERT_TRUE(replay.ok) << replay.error;
    EXPECT_EQ(replay.report, report);
    EXPECT_EQ(replay.playerHp, playerHp);
    EXPECT_EQ(replay.enemyHp, enemyHp);
}
