// The expedition the player's way, against the real local server at a fixed frame time, every
// frame drawn over the built art: the map opened as its own entry (no hub screen leads there), the
// first stage's panel, its fight at double speed to the expedition result, whose button brings the
// map back fetched anew with the second stage open and the first stage's chest, claimed once; the
// server's account then holds what the player model shows.
#include "PVP/ExpeditionInfoUI.hpp"
#include "PVP/ExpeditionMapUI.hpp"
#include "PVP/PVPControl.hpp"
#include "PVP/PVPData.hpp"
#include "PVP/PVPGameUI.hpp"
#include "account/Lord.hpp"
#include "battle/GameSceneEntry.hpp"
#include "core/LoadingScene.hpp"
#include "engine/LayoutReader.hpp"
#include "server/Sqlite.hpp"
#include "tests/ui/ArenaRoadSupport.hpp"

#include <gtest/gtest.h>

namespace {

class ExpeditionRoad : public roadtest::ArenaServerRoadTest {
protected:
    void TearDown() override
    {
        ExpeditionMapUI::reset();
        ArenaServerRoadTest::TearDown();
    }
    long long stored(const std::string& column)
    {
        auto db = localserver::Database::open((data_.path() / "accounts.db").string());
        auto st = db->prepare("SELECT " + column + " FROM player WHERE uin = ?1");
        st.bind(1, static_cast<std::int64_t>(std::stoll(Server::Uin)));
        return st.step() ? st.getInt(0) : -1;
    }
    void openMap()
    {
        LoadingScene::start(ExpeditionMapUI::create(), [] { ExpeditionMapUI::show(); });
        ASSERT_TRUE(waitFor([] { return ExpeditionMapUI::mUI && running() == ExpeditionMapUI::mInstance; })) << dialogsSeen();
        ASSERT_NO_FATAL_FAILURE(awaitAnswers());
        frames(0.5f);
    }
};

}  // namespace

TEST_F(ExpeditionRoad, AStageIsFoughtFromItsMapToItsResultAndItsChestIsClaimedOnce)
{
    localserver::AccountFixture fixture;
    fixture.gold = 5000;
    fixture.gem = 100;
    fixture.strength = 60;
    fixture.team = {"T0101", "T0201", "T0301", "T0401", "T0501"};
    fixture.teamLevel = 20;
    ASSERT_NO_FATAL_FAILURE(pastTollgates(fixture, 20, {1002, 1003, 1004, 1005, 1006, 1007, 1010, 1011, 1012, 1014, 1015}));
    fixture.rivals = twoRivals(3);
    ASSERT_NO_FATAL_FAILURE(startServer(fixture));
    ASSERT_NO_FATAL_FAILURE(loginToTheHub());
    EXPECT_TRUE(PVPGameUI::links.leaveExpedition);

    // The arena's record as its main screen fetches it (the lords), then the map on its own.
    bool fetched = false;
    GameSceneEntry::fetchArena([&fetched] { fetched = true; });
    ASSERT_TRUE(waitFor([&fetched] { return fetched; })) << dialogsSeen();
    ASSERT_EQ(PlayerData::getMainLordTeam().size(), 5u);
    ASSERT_NO_FATAL_FAILURE(openMap());
    EXPECT_EQ(ExpeditionMapUI::Unlocked, 1);
    EXPECT_FALSE(ExpeditionMapUI::chest());
    ASSERT_EQ(ExpeditionMapUI::Enemy.size(), 5u);
    check_->expectNoColourFaces("the expedition map");

    // The first stage's panel and its fight.
    ASSERT_NO_FATAL_FAILURE(touch(ExpeditionMapUI::stageButton(1)->outlet("ButtonAble")));
    ASSERT_TRUE(ExpeditionInfoUI::layout());
    frames(0.3f);
    check_->expectNoColourFaces("the stage panel");
    ASSERT_NO_FATAL_FAILURE(touch(ExpeditionInfoUI::layout()->outlet("StartButton")));
    ASSERT_TRUE(waitFor([] { return PVPControl::isStart(); }, 90)) << dialogsSeen();
    EXPECT_EQ(PVPData::getMode(), PVPData::Expedition);
    ASSERT_NO_FATAL_FAILURE(touch(PVPGameUI::mLayout->outlet("BeginButton3")));
    EXPECT_FLOAT_EQ(engine::Director::getInstance().getTimeScale(), 2.f);
    ASSERT_TRUE(waitFor([] { return !PVPControl::isStart(); }, 150)) << "the fight was not decided";
    ASSERT_TRUE(waitFor([] { return PVPGameUI::mResult != nullptr; }, 60)) << dialogsSeen();
    ASSERT_EQ(PVPData::getReport().value("win", -1), 1) << "a level-20 legion against level-3 rivals";
    EXPECT_TRUE(PVPGameUI::mResult->outlet("Win")->isVisible());
    check_->expectNothingMissing(*audio);

    // Back to the map, fetched anew: the second stage is current and the first stage's chest waits.
    ASSERT_NO_FATAL_FAILURE(touch(PVPGameUI::mResult->outlet("ClickCancel")));
    EXPECT_FLOAT_EQ(engine::Director::getInstance().getTimeScale(), 1.f);
    ASSERT_TRUE(waitFor([] { return ExpeditionMapUI::mUI && running() == ExpeditionMapUI::mInstance; })) << dialogsSeen();
    ASSERT_NO_FATAL_FAILURE(awaitAnswers());
    frames(0.5f);
    EXPECT_EQ(ExpeditionMapUI::Unlocked, 2);
    ASSERT_TRUE(ExpeditionMapUI::chest());
    EXPECT_EQ(ExpeditionMapUI::chest()->getParent(), ExpeditionMapUI::mUI->outlet("Level1B").get());
    EXPECT_FALSE(ExpeditionMapUI::LordHp.empty()) << "the lords carry what they kept";

    // The chest: its claim, the popup with its drops, and no second claim.
    const long long gold = PlayerData::mGold;
    ASSERT_NO_FATAL_FAILURE(touch(engine::findNodeByName(ExpeditionMapUI::mUI->node(), "onClickItem1")));
    ASSERT_TRUE(waitFor([] { return ExpeditionMapUI::rewardPopup() != nullptr; })) << dialogsSeen();
    EXPECT_GT(PlayerData::mGold, gold);
    auto popup = ExpeditionMapUI::rewardPopup();
    EXPECT_EQ(popup->outlet("Drop2")->getChildren().size(), 1u);
    frames(0.3f);
    check_->expectNoColourFaces("the chest's popup");
    ASSERT_NO_FATAL_FAILURE(touch(popup->outlet("MessageYes")));
    frames(0.8f);
    EXPECT_FALSE(ExpeditionMapUI::chest());

    // The server's account is what the model shows.
    EXPECT_EQ(stored("gold"), PlayerData::mGold);
    EXPECT_EQ(stored("gem"), PlayerData::mGem);
    check_->expectNothingMissing(*audio);

    // Its way home.
    ASSERT_NO_FATAL_FAILURE(touch(ExpeditionMapUI::mUI->outlet("CancelButton")));
    ASSERT_TRUE(waitFor([] { return MainUI::mInstance && running() == MainUI::mInstance && MainUI::mShowUI; })) << dialogsSeen();
    frames(0.5f);
}
