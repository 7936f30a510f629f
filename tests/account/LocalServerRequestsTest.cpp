// Every request function of the client against the real local server over loopback: each one
// arrives signed and within its session; the requests the server serves answer, the others name the
// clear "not served yet" key; a stale session ends in the re-login dialog.
#include "account/ServerLogin.hpp"
#include "account/ServerRequests.hpp"
#include "core/GlobalText.hpp"
#include "tests/account/ServerLinkSupport.hpp"

namespace {

// How a request's answer must look.
enum class Expect {
    Ok,        // status 0
    Served,    // served: status 0, or a refusal of the game's rules (never a malformed request)
    Refused,   // served, and these made-up values refused by its checks
    NotYet,    // a path the server knows but does not serve yet
};

struct Case {
    const char* name;
    std::function<void(Server::Callback)> call;
    Expect expect;
};

class LocalServerRequests : public linktest::Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        loadGlobal();
        ASSERT_TRUE(local.started());
        Config::ServerURL = local.loginUrl();
        std::optional<int> status;
        Server::Login(0, "device-every-request", {}, [&](int s, const engine::Json&) { status = s; });
        ASSERT_TRUE(runUntil([&] { return status.has_value(); }));
        ASSERT_EQ(*status, 0);
        ASSERT_FALSE(Server::Session.empty());
    }

    // Runs one request and returns its status and payload.
    std::pair<int, engine::Json> send(const std::function<void(Server::Callback)>& request)
    {
        std::optional<std::pair<int, engine::Json>> got;
        request([&](int status, const engine::Json& payload) { got = {{status, payload}}; });
        EXPECT_TRUE(runUntil([&] { return got.has_value(); }));
        return got.value_or(std::pair<int, engine::Json>{-99, nullptr});
    }

    linktest::LocalServerRun local;
};

// The seed of the battle the entry below opens: its win report echoes it.
long long enteredGerm = 0;

engine::Json winOfTollgate1()
{
    return {{"success", 0},
            {"data", {{"tollgate_id", 1}, {"gain_star", {0, 0, 0}}, {"gain_score", 100}, {"germ", enteredGerm}}}};
}

TEST_F(LocalServerRequests, EveryRequestArrivesSignedInItsSessionAndIsAnswered)
{
    using namespace Server;
    const std::vector<Case> cases = {
        // Account
        {"GetUserInfo", [](Callback c) { GetUserInfo({"stage", "backpack"}, c); }, Expect::Ok},
        {"CreateUserClickRandom", [](Callback c) { CreateUserClickRandom(c); }, Expect::Ok},
        {"commitDisnameIcon", [](Callback c) { commitDisnameIcon("菜园番茄", 3, c); }, Expect::Ok},
        // Battle and progress
        {"enterTollgate",
         [](Callback c) {
             enterTollgate(1, [c](int status, const engine::Json& payload) {
                 if (status == 0 && payload.contains("germ"))
                     enteredGerm = payload["germ"].get<long long>();
                 c(status, payload);
             });
         },
         Expect::Ok},
        {"GameEnd", [](Callback c) { GameEnd("game_end", winOfTollgate1(), c); }, Expect::Ok},
        {"GameEnd endless", [](Callback c) { GameEnd("endless_game_end", winOfTollgate1(), c); }, Expect::Served},
        {"GameEnd activity", [](Callback c) { GameEnd("activity_game_end", winOfTollgate1(), c); }, Expect::Served},
        {"startEndless", [](Callback c) { startEndless(c); }, Expect::Served},
        {"Raid", [](Callback c) { Raid(1, 1, c); }, Expect::Served},
        {"GetTollgateRank", [](Callback c) { GetTollgateRank(1, c); }, Expect::Ok},
        {"BuyTollgateChallengeChance", [](Callback c) { BuyTollgateChallengeChance(1, c); }, Expect::NotYet},
        {"CheckTollgateGift", [](Callback c) { CheckTollgateGift("g1", c); }, Expect::NotYet},
        // Heroes and equipment
        {"ChangeTower", [](Callback c) { ChangeTower({"1", "2"}, c); }, Expect::Refused},
        {"CharacterUpgrade", [](Callback c) { CharacterUpgrade("1", 1, c); }, Expect::Served},
        {"CharacterAdvance", [](Callback c) { CharacterAdvance("1", c); }, Expect::Served},
        {"CharacterAutoUpgrade", [](Callback c) { CharacterAutoUpgrade("fee", c); }, Expect::Ok},
        {"CharacterAutoUpgrade1", [](Callback c) { CharacterAutoUpgrade1("1", c); }, Expect::Served},
        {"composeTower", [](Callback c) { composeTower(std::nullopt, c); }, Expect::Refused},
        {"replaceEquipment", [](Callback c) { replaceEquipment("1", "u1", "u2", c); }, Expect::Refused},
        {"combine", [](Callback c) { combine("1", "u1", "1B1S1T1", {"u2"}, c); }, Expect::Refused},
        {"UpgradeQuipment", [](Callback c) { UpgradeQuipment("1", "u1", {{"M001", 2}}, c); }, Expect::Refused},
        {"SellMaterial", [](Callback c) { SellMaterial({"u1"}, {"M001"}, c); }, Expect::NotYet},
        {"sellItem", [](Callback c) { sellItem({{"1", {{{"M001", 1}}}}}, c); }, Expect::Served},
        // Economy and shop
        {"BuyGoods", [](Callback c) { BuyGoods("Dmd_101", c); }, Expect::NotYet},
        {"FastPurchase", [](Callback c) { FastPurchase(1, 0, c); }, Expect::Refused},
        {"GetLimitShop", [](Callback c) { GetLimitShop(0, 0, c); }, Expect::Served},
        {"BuyLimitShopItem", [](Callback c) { BuyLimitShopItem(0, "9999", c); }, Expect::Refused},
        {"LotteryReward", [](Callback c) { LotteryReward("Lottery_31", c); }, Expect::Refused},
        {"GetDailyEnergy", [](Callback c) { GetDailyEnergy(c); }, Expect::Served},
        {"ExchangeCDKey", [](Callback c) { ExchangeCDKey("AB&C=D", c); }, Expect::Refused},
        {"GetOrder", [](Callback c) { GetOrder("Dmd_101", "6", c); }, Expect::NotYet},
        {"QueryOrder", [](Callback c) { QueryOrder(0.f, "bill-1", c); }, Expect::Served},
        {"BuyEnd", [](Callback c) { BuyEnd("receipt", c); }, Expect::NotYet},
        // Rewards
        {"GetTaskReward", [](Callback c) { GetTaskReward("101", c); }, Expect::Served},
        {"GetLoginReward", [](Callback c) { GetLoginReward(1, c); }, Expect::Served},
        {"GetAchievementReward", [](Callback c) { GetAchievementReward("2", "2_3", c); }, Expect::Refused},
        {"GetActivityReward", [](Callback c) { GetActivityReward(20, c); }, Expect::Served},
        {"GetEndlessReward", [](Callback c) { GetEndlessReward(c); }, Expect::Served},
        // Mail, notices and feedback
        {"GetMail", [](Callback c) { GetMail(c); }, Expect::Served},
        {"GetMailAttach", [](Callback c) { GetMailAttach("1", c); }, Expect::Refused},
        {"GetMassAttachMail", [](Callback c) { GetMassAttachMail(1, c); }, Expect::Served},
        {"GetNotice", [](Callback c) { GetNotice(c); }, Expect::Ok},
        {"SendFeedback", [](Callback c) { SendFeedback("a&b=c'; DROP TABLE player;--", c); }, Expect::Ok},
        // Friends, assist players and rankings
        {"GetFriendInfo", [](Callback c) { GetFriendInfo({"7"}, c); }, Expect::Served},
        {"SendFriendStrength", [](Callback c) { SendFriendStrength({"7"}, c); }, Expect::Refused},
        {"GetRecommendFriend", [](Callback c) { GetRecommendFriend(c); }, Expect::Served},
        {"QueryUser", [](Callback c) { QueryUser("番茄", c); }, Expect::Served},
        {"AddFriend", [](Callback c) { AddFriend({"7"}, c); }, Expect::Served},
        {"ReplyAddFriend", [](Callback c) { ReplyAddFriend("7", 0, c); }, Expect::Refused},
        {"DeleteFriends", [](Callback c) { DeleteFriends({"7"}, c); }, Expect::Refused},
        {"RankRewardShow", [](Callback c) { RankRewardShow(1, c); }, Expect::Refused},
        {"RequestAssistPlayerInfo", [](Callback c) { RequestAssistPlayerInfo(c); }, Expect::Ok},
        {"GetRankList", [](Callback c) { GetRankList("tollgate", "world", 1, 50, c); }, Expect::Served},
        {"getInfinityFriendRank", [](Callback c) { getInfinityFriendRank(c); }, Expect::NotYet},
        {"getInfinityWorldRank", [](Callback c) { getInfinityWorldRank(c); }, Expect::NotYet},
        // Arena
        {"GetMainPvpInfo", [](Callback c) { GetMainPvpInfo(0, c); }, Expect::Ok},
        {"GetPvpEnemy", [](Callback c) { GetPvpEnemy(c); }, Expect::Ok},
        // The day's challenges are not spent yet.
        {"RefreshDailyPvpTimes", [](Callback c) { RefreshDailyPvpTimes(c); }, Expect::Refused},
        // Nobody listed to fight, and no battle open to report.
        {"startBattle", [](Callback c) { startBattle(0, "7", 2, 3, c); }, Expect::Refused},
        {"PVPResult", [](Callback c) { PVPResult(0, {{"win", 1}}, c); }, Expect::Refused},
        // No settlement has passed; a legion of one lord; a corps past its hero's level.
        {"GetPvpReward", [](Callback c) { GetPvpReward(c); }, Expect::Refused},
        {"ChangeCorps", [](Callback c) { ChangeCorps({"1"}, c); }, Expect::Refused},
        {"UpgradeCorps", [](Callback c) { UpgradeCorps("1", 2, c); }, Expect::Refused},
        {"GetPvpShopItems", [](Callback c) { GetPvpShopItems(0, 0, c); }, Expect::Served},
        {"BuyPvpShopItem", [](Callback c) { BuyPvpShopItem(0, "T0101_pi", 1, c); }, Expect::Refused},
        {"GetCorpsRecoveryCD", [](Callback c) { GetCorpsRecoveryCD(c); }, Expect::NotYet},
        {"FastRecovery", [](Callback c) { FastRecovery("1", c); }, Expect::NotYet},
        {"PvpAutoExchangeEquipment", [](Callback c) { PvpAutoExchangeEquipment(3, c); }, Expect::NotYet},
        // Expedition
        {"GetExpeditionMapData", [](Callback c) { GetExpeditionMapData(c); }, Expect::Ok},
        {"startCrusade", [](Callback c) { startCrusade(1, c); }, Expect::Served},
        // A report without the lords' hit points; the chest of a stage not won.
        {"CrusadeResult", [](Callback c) { CrusadeResult(1, {{"win", 1}}, c); }, Expect::Refused},
        {"GetExpeditionReward", [](Callback c) { GetExpeditionReward(1, c); }, Expect::Refused},
    };
    const std::string session = Server::Session;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [status, payload] = send(c.call);
        const std::string key = Server::errorKey(payload);
        switch (c.expect) {
        case Expect::Ok: EXPECT_EQ(status, 0) << key; break;
        case Expect::Served:
            if (status != 0) {
                EXPECT_EQ(status, -1);
                EXPECT_NE(key, "HintInvalidOperation");
                EXPECT_NE(key, "HintRequestDataError") << "the server could not read the request's fields";
            }
            break;
        case Expect::Refused:
            EXPECT_EQ(status, -1);
            EXPECT_NE(key, "HintInvalidOperation");
            break;
        case Expect::NotYet:
            EXPECT_EQ(status, -1);
            EXPECT_EQ(key, "HintInvalidOperation");
            break;
        }
        // A body the server cannot read, a bad signature or a lost session would say so instead.
        EXPECT_NE(key, "HintInvalidRequest");
        EXPECT_TRUE(dialogs().empty()) << dialogTexts().front();
        EXPECT_EQ(Server::Session, session);
    }
    // What the answers applied reached the player model before the callbacks.
    EXPECT_EQ(PlayerData::playerName, "菜园番茄");
    EXPECT_EQ(PlayerData::playerIcon, "3");
}

TEST_F(LocalServerRequests, TheSilentRequestsArriveAndTheirAnswersAreRead)
{
    std::optional<engine::Json> stages;
    bool answered = false;
    Server::GetActivityStage([&](const std::optional<engine::Json>& data) {
        stages = data;
        answered = true;
    });
    ASSERT_TRUE(runUntil([&] { return answered; }));
    ASSERT_TRUE(stages);
    EXPECT_TRUE(stages->contains("activity_tollgate"));

    // Fire-and-forget: the guide step is kept by the server and comes back with the user information.
    // The silent request has no callback, so the user information is asked until it shows.
    Server::SyncGuildStep("Tollgate1", 1);
    Server::SetGiftClose(1);
    engine::Json steps = engine::Json::array();
    for (int attempt = 0; attempt < 50 && steps.empty(); ++attempt) {
        std::optional<engine::Json> got;
        Server::GetUserInfo({"step_guide"}, [&](int status, const engine::Json& data) {
            got = status == 0 ? data : engine::Json();
        });
        ASSERT_TRUE(runUntil([&] { return got.has_value(); }));
        if (got->is_object() && got->contains("step_guide") && (*got)["step_guide"].is_array())
            steps = (*got)["step_guide"];
    }
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0]["key"], "Tollgate1");
    EXPECT_EQ(steps[0]["val"], 1);
    EXPECT_TRUE(dialogs().empty());

    // The gift switch hears whether the server took it: 0 and 1 only.
    std::vector<bool> taken;
    Server::SetGiftClose(0, [&](bool ok) { taken.push_back(ok); });
    ASSERT_TRUE(runUntil([&] { return taken.size() == 1; }));
    Server::SetGiftClose(2, [&](bool ok) { taken.push_back(ok); });
    ASSERT_TRUE(runUntil([&] { return taken.size() == 2; }));
    EXPECT_EQ(taken, (std::vector<bool>{true, false}));
    EXPECT_TRUE(dialogs().empty()) << "silent either way";
}

TEST_F(LocalServerRequests, AStaleSessionEndsInTheReloginDialogWithoutCallingBack)
{
    Server::Session = "no-such-session";
    bool called = false;
    Server::enterTollgate(1, [&](int, const engine::Json&) { called = true; });
    ASSERT_TRUE(runUntil([&] { return !dialogs().empty(); }));
    EXPECT_FALSE(called);
    EXPECT_EQ(dialogTexts(), std::vector<std::string>{Global::getMessage("HintLoginInfoNonExist")});
    pressDialog();
    EXPECT_EQ(host->count("PlatformLogout"), 1);
    tick(0.05f);
    EXPECT_EQ(engine::Director::getInstance().getRunningScene(), LoginScene::getScene());
}

}  // namespace
