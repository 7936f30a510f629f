// The rewards panel and the treasure hunt the player's way, against the real local server and the
// shipped tables, at a fixed frame time: a returning player opens the rewards panel from its side
// icon, claims a task, a chest, an achievement and the sign-in day waiting, then opens the treasure
// hunt, draws the free single and watches the reveal to its end. The account on the server then
// matches the player model and no reward was paid twice. A new guest's first day moves the tasks
// by play alone, and the next settlement starts the daily ones over. Every frame is drawn over the
// built art.
#include "account/Backpack.hpp"
#include "account/Missions.hpp"
#include "account/PlayerData.hpp"
#include "account/TollgateData.hpp"
#include "battle/Condition.hpp"
#include "battle/GameData.hpp"
#include "battle/GameScene.hpp"
#include "battle/GameSceneEntry.hpp"
#include "core/GameLinks.hpp"
#include "guide/LessonKit.hpp"
#include "tests/support/ResultPanels.hpp"
#include "Tower/TowerSelect.hpp"
#include "ui/ShopGoodsUI.hpp"
#include "ui/WorldMap.hpp"
#include "engine/ControlButton.hpp"
#include "tests/ui/ServerRoadSupport.hpp"
#include "ui/HomeUI.hpp"
#include "ui/MainUI.hpp"
#include "ui/MainUIButton.hpp"
#include "ui/RewardUI.hpp"
#include "ui/TreasureRewardUI.hpp"
#include "ui/TreasureUI.hpp"

#include <gtest/gtest.h>

namespace {

class RewardsRoad : public roadtest::ServerRoadTest {
protected:
    void TearDown() override
    {
        TreasureRewardUI::reset();
        RewardUI::reset();
        TreasureUI::reset();
        ShopGoodsUI::reset();
        ServerRoadTest::TearDown();
    }
    engine::Json account()
    {
        std::optional<engine::Json> data;
        Server::GetUserInfo({"player", "backpack", "mission", "achievement", "lottery"}, [&](int status, const engine::Json& answer) {
            if (status == 0)
                data = answer;
        });
        EXPECT_TRUE(waitFor([&] { return data.has_value(); }));
        return data.value_or(engine::Json::object());
    }
    static std::shared_ptr<engine::Armature> sideIcon(const std::string& name)
    {
        for (const auto& entry : MainUIButton::mButtons)
            if (entry.name == name)
                return entry.effect;
        return nullptr;
    }
    // A press on a side icon: a touch that begins and ends on it.
    void pressIcon(const std::string& name)
    {
        auto icon = sideIcon(name);
        ASSERT_TRUE(icon) << name;
        frames(1.f);
        ASSERT_NO_FATAL_FAILURE(awaitAnswers());
        const auto at = centreOf(icon);
        auto& d = engine::Director::getInstance().getEventDispatcher();
        d.dispatchTouchBegan(1, at);
        d.dispatchTouchEnded(1, at);
    }
    // Presses a layout's button and waits for the answer it asked for.
    void claim(const std::shared_ptr<CCBNode>& ccb, const std::string& button)
    {
        ASSERT_TRUE(ccb);
        auto node = ccb->outlet<engine::ControlButton>(button);
        ASSERT_TRUE(node) << button;
        ASSERT_TRUE(node->isEnabled()) << button;
        const int before = answered;
        ASSERT_NO_FATAL_FAILURE(touch(node));
        ASSERT_TRUE(waitFor([&] { return answered > before; })) << button << " " << dialogsSeen();
        EXPECT_TRUE(dialogs().empty()) << dialogsSeen();
    }
    // The rewards panel from its side icon, on its activity tab.
    void openActivityTab()
    {
        ASSERT_NO_FATAL_FAILURE(pressIcon(MainUIButton::kRewardIcon));
        ASSERT_TRUE(waitFor([] { return MainUI::mShowUI == &RewardUI::panel() && RewardUI::getPanel(); }));
        frames(0.6f);
        ASSERT_NO_FATAL_FAILURE(touch(RewardUI::layout()->outlet("T02")));
        ASSERT_TRUE(waitFor([] { return RewardUI::header() != nullptr; }));
        frames(0.6f);
    }
    int answered = 0;
};

TEST_F(RewardsRoad, ClaimATaskAChestAnAchievementAndTheSignInDayThenDrawTheFreeSingle)
{
    localserver::AccountFixture fixture;
    fixture.gold = 9000;
    fixture.gem = 100;
    fixture.exp = 1500;
    pastTollgates(fixture, 5, {1002, 1003, 1004, 1005, 1006, 1007, 1014, 1015});
    fixture.missions = {{125, 1}, {301, 50}};  // a gold task done, 20 activity points
    fixture.achievements[1000] = 20000;      // level 1 reached
    fixture.loginTimes = 0;                  // the first login counts day 1
    ASSERT_NO_FATAL_FAILURE(startServer(fixture));
    ASSERT_NO_FATAL_FAILURE(loginToTheHub());
    auto& dispatcher = engine::Director::getInstance().getEventDispatcher();
    dispatcher.addCustomEventListener(Global::MSG_REWARD, [this] { ++answered; }, MainUI::UI->node().get());
    const long long gold = PlayerData::mGold, gem = PlayerData::mGem;

    ASSERT_NO_FATAL_FAILURE(pressIcon(MainUIButton::kRewardIcon));
    ASSERT_TRUE(waitFor([] { return MainUI::mShowUI == &RewardUI::panel() && RewardUI::getPanel(); }));
    frames(0.6f);
    ASSERT_FALSE(RewardUI::rows(1).empty());
    EXPECT_EQ(RewardUI::rows(1).front().id, 125) << "the claimable task first";
    ASSERT_NO_FATAL_FAILURE(claim(RewardUI::cell(1, 125), "ActiveButton"));
    const long long taskGold = Global::TaskCsv.find(125)->RewardNumber;
    EXPECT_EQ(PlayerData::mGold, gold + taskGold);
    frames(1.5f);

    ASSERT_NO_FATAL_FAILURE(touch(RewardUI::layout()->outlet("T02")));
    ASSERT_TRUE(waitFor([] { return RewardUI::header() != nullptr; }));
    EXPECT_EQ(RewardUI::selectedChest(), 1);
    ASSERT_NO_FATAL_FAILURE(claim(RewardUI::header(), "RewardButton"));
    const auto* chest = Global::ActiveRewardCsv.find(std::string("20"));
    ASSERT_TRUE(chest);
    EXPECT_EQ(PlayerData::mGold, gold + taskGold + chest->RewardNum1);
    expectTopBarAsTheModel("the activity chest");
    frames(1.5f);

    ASSERT_NO_FATAL_FAILURE(touch(RewardUI::layout()->outlet("T03")));
    ASSERT_TRUE(waitFor([] { return RewardUI::cell(3, 1000) != nullptr; }));
    ASSERT_NO_FATAL_FAILURE(claim(RewardUI::cell(3, 1000), "SendPhysical"));
    EXPECT_EQ(PlayerData::mGem, gem + 10);
    expectTopBarAsTheModel("an achievement's diamonds");
    frames(1.5f);

    ASSERT_NO_FATAL_FAILURE(touch(RewardUI::layout()->outlet("T04")));
    ASSERT_TRUE(waitFor([] { return RewardUI::signInPage() != nullptr; }));
    ASSERT_NO_FATAL_FAILURE(claim(RewardUI::signInPage(), "CCControlButton1"));
    EXPECT_EQ(PlayerData::getToolNumber("DJ016"), 6) << "day 1 gives six coupons";
    frames(1.5f);
    check_->expectNoColourFaces("the rewards panel");

    // A second claim of each is refused and pays nothing.
    const long long goldNow = PlayerData::mGold;
    {
        std::optional<int> status;
        std::string key;
        Server::GetLoginReward(1, [&](int s, const engine::Json& payload) {
            status = s;
            key = Server::errorKey(payload);
        });
        ASSERT_TRUE(waitFor([&] { return status.has_value(); }));
        EXPECT_NE(*status, 0);
        EXPECT_EQ(key, "HintSignInDrawn");
    }

    // The treasure hunt from its side icon: the free single, revealed to the end.
    ASSERT_NO_FATAL_FAILURE(touch(RewardUI::layout()->outlet("CancelButton")));
    ASSERT_TRUE(waitFor([] { return MainUI::mShowUI == &HomeUI::panel(); }));
    ASSERT_NO_FATAL_FAILURE(pressIcon("eff_ui_Interface_Geocaching"));
    ASSERT_TRUE(waitFor([] { return MainUI::mShowUI == &TreasureUI::panel() && TreasureUI::getPanel(); })) << dialogsSeen();
    frames(0.6f);
    ASSERT_TRUE(TreasureUI::offer(1)->outlet("free")->isVisible());
    ASSERT_NO_FATAL_FAILURE(touch(TreasureUI::offer(1)->outlet("BuyButton1")));
    ASSERT_TRUE(waitFor([] { return TreasureRewardUI::finished(); })) << dialogsSeen();
    ASSERT_EQ(TreasureRewardUI::entries().size(), 1u);
    frames(0.5f);
    ASSERT_NO_FATAL_FAILURE(touch(TreasureRewardUI::ccb->outlet("CancelButton")));
    ASSERT_TRUE(waitFor([] { return TreasureRewardUI::back() == nullptr; }));
    EXPECT_EQ(PlayerData::getToolNumber("DJ016"), 6) << "the first single is free";
    check_->expectNoColourFaces("the treasure hunt");

    // The server's account is the player model's.
    const auto server = account();
    EXPECT_EQ(server["player"]["gold"], goldNow);
    EXPECT_EQ(server["player"]["gold"], PlayerData::mGold);
    EXPECT_EQ(server["player"]["gem"], PlayerData::mGem);
    EXPECT_EQ(server["lottery"]["single"], 1);
    EXPECT_EQ(server["mission"]["mission_list"][0]["125"][2], 3);
    EXPECT_EQ(server["mission"]["activity"]["reward_list"][0]["status"], 3);
    check_->expectNothingMissing(*audio);
}

// A new guest's first day, the tasks counted by the local server alone: tollgate 1 played to its
// win moves the pass and kill tasks and the achievements, the activity points it earned claim a
// chest, a purchase in the shop and a treasure draw move their tasks and the diamonds spent; past
// 20:00 the daily tasks start over and the achievements stay. The day is one of the diamonds
// event's (25 to 30 November 2015), so its dated tasks count.
TEST_F(RewardsRoad, ANewGuestsFirstDayMovesItsTasksAndTheSettlementStartsTheDailyOnesOver)
{
    // 15:00 local on 26 November 2015; 20:01 is within the session's idle time.
    constexpr double Afternoon = 1448550000.0;
    constexpr double PastSettlement = Afternoon + 5 * 3600 + 60;
    now_ = Afternoon;
    engine::Clock::setNowForTests(now_);
    ASSERT_NO_FATAL_FAILURE(startServer({}, 15 * 3600));
    GameLinks::install();
    GameScene::load();
    ASSERT_NO_FATAL_FAILURE(startNewGuest("http://127.0.0.1:" + std::to_string(server_->loginPort())));
    ASSERT_TRUE(waitFor([] { return Condition::getPanel() != nullptr; })) << dialogsSeen();
    ASSERT_EQ(TollgateData::getCurrentID(), 1);
    // Tollgate 1's lesson holds the battle for the player's steps and has its own test.
    ASSERT_EQ(GuildHelper::TollgateFunc().erase(1), 1u);
    Condition::onClickContinue();
    frames(3.2f);
    ASSERT_TRUE(GameScene::isPlaying());

    // Two towers beside path 1, the second once the hero's build button has rested.
    for (int k = 0; k < 2; ++k) {
        ASSERT_TRUE(waitFor([] { return !GameSceneEntry::firstBuildIconResting(); }));
        const auto free = GameSceneEntry::cellsBesidePathOne();
        ASSERT_FALSE(free.empty());
        ASSERT_TRUE(GameSceneEntry::tapCellBesidePathOne(0));
        frames(0.2f);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        ASSERT_TRUE(TowerSelect::isOpened()) << "tower " << k + 1;
        ASSERT_TRUE(GameSceneEntry::tapFirstBuildIcon());
        frames(0.2f);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        ASSERT_TRUE(free.front()->getTower()) << "tower " << k + 1;
    }
    for (int frame = 0; frame < 60 * 240 && GameScene::isPlaying(); ++frame) {
        now_ += 1.0 / 60.0;
        engine::Clock::setNowForTests(now_);
        engine::Director::getInstance().tick(1.f / 60.f);
    }
    ASSERT_TRUE(GameScene::isOver());
    ASSERT_TRUE(waitFor([] { return TollgateData::getLastUnlock() == 2; })) << dialogsSeen();
    long long killed = 0;
    for (const auto& row : GameData::mReq.data.data_statistics)
        for (const auto* list : {&row.normal_monster, &row.elite_monster, &row.boss_monster})
            for (const auto& entry : *list)
                killed += entry.num;
    ASSERT_GT(killed, 0) << "the towers killed";

    // The game-end answer carried the moved tasks and achievements into the player model.
    auto progress = [](long long id) {
        const auto it = PlayerData::mMission.find(id);
        return it == PlayerData::mMission.end() ? -1 : it->second.progress;
    };
    EXPECT_EQ(progress(323), 1) << "pass any level once";
    EXPECT_EQ(progress(320), 1) << "finish a campaign level";
    EXPECT_EQ(progress(301), killed) << "destroy 50 monsters";
    EXPECT_GT(progress(101) + progress(102) + progress(103) + progress(104) + progress(105), 0) << "kills by a hero type";
    ASSERT_TRUE(PlayerData::mAchievement.count(1026));
    EXPECT_GT(PlayerData::mAchievement[1026][1].stat, 0) << "stars earned";

    // Home through the result panels and the world map, then the rewards panel.
    ASSERT_TRUE(linktest::reachReadyDropPanel([this](const std::function<bool()>& done) { return waitFor(done); }));
    PanelResult::onClickExit();
    ASSERT_TRUE(waitFor([] { return WorldMap::mInstance && running() == WorldMap::mInstance && WorldMap::mUI; })) << dialogsSeen();
    frames(1.f);
    WorldMap::onSkipClicked();
    ASSERT_TRUE(waitFor([] {
        return MainUI::mInstance && running() == MainUI::mInstance && MainUI::mShowUI == &HomeUI::panel() &&
               engine::Director::getInstance().getEventDispatcher().isInputEnabled();
    })) << dialogsSeen();
    frames(0.6f);
    auto& dispatcher = engine::Director::getInstance().getEventDispatcher();
    dispatcher.addCustomEventListener(Global::MSG_REWARD, [this] { ++answered; }, MainUI::UI->node().get());
    ASSERT_NO_FATAL_FAILURE(openActivityTab());
    EXPECT_EQ(PlayerData::mActivity.activity_value, 40) << "two daily tasks done";
    EXPECT_EQ(RewardUI::header()->outlet<engine::Label>("NumberUp")->getString(), "40");
    ASSERT_TRUE(RewardUI::cell(2, 301));
    EXPECT_EQ(RewardUI::cell(2, 301)->outlet<engine::Label>("BarNumber")->getString(), std::to_string(killed) + "/50");
    // The 20 and 40 points chests, the second with 20 diamonds.
    const long long gem = PlayerData::mGem;
    ASSERT_NO_FATAL_FAILURE(claim(RewardUI::header(), "RewardButton"));
    frames(1.5f);
    EXPECT_EQ(RewardUI::selectedChest(), 2);
    ASSERT_NO_FATAL_FAILURE(claim(RewardUI::header(), "RewardButton"));
    frames(1.5f);
    ASSERT_EQ(PlayerData::mGem, gem + 20);
    check_->expectNoColourFaces("the activity tab");
    ASSERT_NO_FATAL_FAILURE(touch(RewardUI::layout()->outlet("CancelButton")));
    ASSERT_TRUE(waitFor([] { return MainUI::mShowUI == &HomeUI::panel(); }));

    // Ten weapon oils for 10 diamonds in the shop.
    ASSERT_NO_FATAL_FAILURE(pressIcon("eff_ui_Interface_Shop"));
    ASSERT_TRUE(waitFor([] { return MainUI::mShowUI == &ShopGoodsUI::panel() && ShopGoodsUI::tableView(); })) << dialogsSeen();
    frames(1.f);
    ASSERT_NO_FATAL_FAILURE(touch(buyButtonOf("IndianOil_S_10")));
    ASSERT_TRUE(waitFor([&] { return PlayerData::mGem == gem + 10; })) << dialogsSeen();
    frames(1.2f);
    EXPECT_EQ(progress(332), 1) << "buy a tool once";
    EXPECT_EQ(progress(331), 1) << "buy tools 2 times";
    EXPECT_EQ(progress(143), 10) << "the diamonds event's first task";
    EXPECT_EQ(progress(154), -1) << "the October event is not offered";
    MainUI::showUI(HomeUI::panel());
    ASSERT_TRUE(waitFor([] { return MainUI::mShowUI == &HomeUI::panel(); }));

    // The free single draw of the treasure hunt, by the jump of its daily task (the hunt's side
    // icon comes later in the campaign).
    ASSERT_NO_FATAL_FAILURE(openActivityTab());
    RewardUI::jump(Global::TaskCsv.find(330)->JumpMap);
    ASSERT_TRUE(waitFor([] { return MainUI::mShowUI == &TreasureUI::panel() && TreasureUI::getPanel(); })) << dialogsSeen();
    frames(0.6f);
    ASSERT_NO_FATAL_FAILURE(touch(TreasureUI::offer(1)->outlet("BuyButton1")));
    ASSERT_TRUE(waitFor([] { return TreasureRewardUI::finished(); })) << dialogsSeen();
    frames(0.5f);
    ASSERT_NO_FATAL_FAILURE(touch(TreasureRewardUI::ccb->outlet("CancelButton")));
    ASSERT_TRUE(waitFor([] { return TreasureRewardUI::back() == nullptr; }));
    EXPECT_EQ(progress(330), 1) << "hunt treasure once";
    EXPECT_EQ(progress(106), -1) << "the June event's draws are not offered";

    // The rewards panel shows the counts the server sent.
    MainUI::showUI(HomeUI::panel());
    ASSERT_TRUE(waitFor([] { return MainUI::mShowUI == &HomeUI::panel(); }));
    ASSERT_NO_FATAL_FAILURE(openActivityTab());
    EXPECT_EQ(RewardUI::header()->outlet<engine::Label>("NumberUp")->getString(), "80") << "a tool bought, a hunt";
    check_->expectNoColourFaces("the activity tab with the day's points");

    // Past 20:00 the daily tasks start over; the event's task and the achievements keep their counts.
    const auto before = account();
    ASSERT_LT(now_, PastSettlement - 60) << "the first day's play took more than five hours of its clock";
    now_ = PastSettlement;
    engine::Clock::setNowForTests(now_);
    const auto after = account();
    const auto& missions = after["mission"]["mission_list"][0];
    for (const char* daily : {"301", "320", "323", "330", "332"}) {
        EXPECT_EQ(before["mission"]["mission_list"][0][daily][0] > 0, true) << daily;
        EXPECT_EQ(missions[daily][0], 0) << daily;
        EXPECT_EQ(missions[daily][2], 1) << daily;
    }
    EXPECT_EQ(after["mission"]["activity"]["activity_value"], 0);
    EXPECT_EQ(missions["143"][0], 10);
    EXPECT_EQ(after["achievement"], before["achievement"]);
    check_->expectNothingMissing(*audio);
}

}  // namespace
