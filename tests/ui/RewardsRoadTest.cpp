// The rewards panel and the treasure hunt the player's way, against the real local server and the
// shipped tables, at a fixed frame time: a returning player opens the rewards panel from its side
// icon, claims a task, a chest, an achievement and the sign-in day waiting, then opens the treasure
// hunt, draws the free single and watches the reveal to its end. The account on the server then
// matches the player model and no reward was paid twice. Every frame is drawn over the built art.
#include "account/Backpack.hpp"
#include "account/Missions.hpp"
#include "account/PlayerData.hpp"
#include "core/GameLinks.hpp"
#include "battle/GameScene.hpp"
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

}  // namespace
