// The platform bridge: the payment path by channel, the channel's login callback and the platform user.
#include "account/ThirdParty.hpp"

#include "tests/account/ServerLinkSupport.hpp"

namespace {

using linktest::failedAnswer;
using linktest::Received;
using linktest::RecordingServer;

class ThirdPartyTest : public linktest::Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        ASSERT_TRUE(login.started());
        Config::ServerURL = login.url();
        // The login server refuses, so each platform login ends at its first request.
        login.setAnswer([](const Received&) { return failedAnswer("HintLoginError"); });
        ThirdParty::links.hideOptions = [this] { ++optionsClosed; };
    }
    // The hook is set again after load(), so the panel counter is in place whatever load() does to
    // the links. The host's channel has to be set before load(), which picks the payment path by
    // it.
    void loadFor(const std::string& channel)
    {
        host->channel = channel;
        ThirdParty::load();
        ThirdParty::links.hideOptions = [this] { ++optionsClosed; };
    }
    // Plays the platform's part by calling the login callback that the host holds. The assertion
    // stops here if none has been registered, instead of calling an empty function.
    void platformLogin(const std::string& user, const std::string& token = "tok", const std::string& extra = "")
    {
        ASSERT_TRUE(host->loginCallback);
        host->loginCallback(true, user, "名字", engine::Json::array({"f1"}), token, extra);
    }
    // The count runs over the whole test, so n is the total so far and not the number of new
    // logins. One request too many also fails, as the comparison is for equality.
    void waitForLogins(size_t n)
    {
        EXPECT_TRUE(runUntil([&] { return login.count("login") == n; }));
    }

    RecordingServer login;
    int optionsClosed = 0;
};

TEST_F(ThirdPartyTest, TheChannelChoosesThePaymentPath)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"ios_dj", "PayiOSSync"},         {"tb", "PayiOSSync"},          {"pp", "PayiOSAsync"},
        {"ky", "PayiOSAsync"},            {"appstore", "PayAppStore"},   {"appstore_os", "PayAppStore"},
        {"qz_appstore", "PayAppStore"},   {"qz_appstore_os", "PayAppStore"}, {"360", "PayAndroid"},
        {"desktop", "PayAndroid"},
    };
    for (const auto& [channel, path] : cases) {
        loadFor(channel);
        ASSERT_TRUE(ThirdParty::PayHandle) << channel;
        EXPECT_EQ(ThirdParty::PayHandle->name(), path) << channel;
        // PayAppStore is the one path among these channels that has an init step.
        EXPECT_EQ(ThirdParty::PayHandle->hasInit(), path == "PayAppStore") << channel;
    }
    // The Android path is one for the run; the channel paths are made afresh with each load.
    loadFor("360");
    auto android = ThirdParty::PayHandle;
    loadFor("mi");
    EXPECT_EQ(ThirdParty::PayHandle, android);
}

TEST_F(ThirdPartyTest, APlatformLoginLogsInAtTheLoginServerWithTheChannelsData)
{
    loadFor("android_qq");
    engine::Director::getInstance().replaceScene(LoginScene::create());
    tick(0.05f);
    // Stands for the hold taken by the platform button. The callback drops it and the login
    // request takes its own, so 1 - 1 + 1 leaves 1; a hold that was not dropped would leave 2 and
    // keep the overlay up after the answer.
    Server::showConnecting();
    platformLogin("u-1", "tok-1", R"({"avtar":"http://pic/a.png","openid":"o"})");
    EXPECT_EQ(Server::connectingHolds(), 1) << "the platform button's hold is dropped, the login's own taken";
    waitForLogins(1);
    const Received r = login.last();
    EXPECT_EQ(r.field("tp"), "1");
    EXPECT_EQ(r.field("id"), "u-1");
    EXPECT_EQ(r.field("name"), "名字");
    EXPECT_EQ(engine::parseJson(r.field("friend")).value_or(engine::Json()), (engine::Json{{"friend", {"f1"}}}));
    EXPECT_EQ(r.field("token"), "tok-1");
    EXPECT_EQ(r.field("avtar"), "http://pic/a.png");
    EXPECT_EQ(ThirdParty::mExData.value("openid", ""), "o");
    EXPECT_TRUE(ThirdParty::IsLogin());
    EXPECT_EQ(ThirdParty::GetDisplayName(), "名字");

    // An empty token and no extra data: neither is sent.
    ThirdParty::Init();
    // The first login left "openid" in mExData, so the empty map at the end shows that nothing of
    // the earlier user is carried over to the next.
    platformLogin("u-2", "", "");
    waitForLogins(2);
    EXPECT_FALSE(login.last().has("token"));
    EXPECT_FALSE(login.last().has("avtar"));
    EXPECT_TRUE(ThirdParty::mExData.empty());
}

TEST_F(ThirdPartyTest, OnTheAppStoreTheSameUserAgainChangesNothing)
{
    loadFor("appstore");
    auto loginScene = LoginScene::create();
    engine::Director::getInstance().replaceScene(loginScene);
    tick(0.05f);
    platformLogin("same");
    waitForLogins(1);
    platformLogin("same");
    // A request that must not come cannot be waited for, so the test lets some time pass and then
    // checks that the count is still 1.
    tick(0.2f);
    EXPECT_EQ(login.count("login"), 1u);

    // A different user arrives while another scene is running. This must bring up the login scene
    // and send a second request, where the repeated user above caused neither.
    auto other = engine::Scene::create();
    engine::Director::getInstance().replaceScene(other);
    tick(0.05f);
    platformLogin("another");
    waitForLogins(2);
    tick(0.05f);
    EXPECT_NE(engine::Director::getInstance().getRunningScene(), other) << "the login scene starts again";
    EXPECT_EQ(engine::Director::getInstance().getRunningScene(), LoginScene::getScene());
    EXPECT_EQ(optionsClosed, 0) << "the App Store channel leaves the options panel alone";
    EXPECT_EQ(login.last().field("id"), "another");
}

TEST_F(ThirdPartyTest, OnVexlaneEvenTheFirstLoginRestartsTheLoginSceneFromElsewhere)
{
    loadFor("vexlane");
    auto other = engine::Scene::create();
    engine::Director::getInstance().replaceScene(other);
    tick(0.05f);
    // No user was logged in before, and still the options panel is closed and the login scene
    // replaces the running one. The finished logout below closes the panel again, which brings the
    // count to 2.
    platformLogin("v-1");
    tick(0.05f);
    EXPECT_EQ(optionsClosed, 1);
    EXPECT_EQ(engine::Director::getInstance().getRunningScene(), LoginScene::getScene());
    waitForLogins(1);

    ASSERT_TRUE(host->cacheHandler);
    host->cacheHandler("k", "v");
    EXPECT_EQ(ThirdParty::mCache.at("k"), "v");
    ASSERT_TRUE(host->logoutFinished);
    host->logoutFinished();
    EXPECT_EQ(optionsClosed, 2);
}

TEST_F(ThirdPartyTest, AFailedCallbackEndsALoginOrOnlyDropsAHold)
{
    loadFor("360");
    Server::showConnecting();
    Server::showConnecting();
    // Nobody is logged in yet, so the failure just gives back one of the two holds and leaves the
    // options panel alone.
    host->loginCallback(false, "", "", engine::Json::array(), "", "");
    EXPECT_EQ(Server::connectingHolds(), 1);
    EXPECT_EQ(optionsClosed, 0);

    // With a user set, the same failed callback now ends the login: the user is cleared, the panel
    // closed and the login scene shown. Neither failure sends anything to the login server.
    ThirdParty::Login("u-9", "");
    auto other = engine::Scene::create();
    engine::Director::getInstance().replaceScene(other);
    tick(0.05f);
    host->loginCallback(false, "", "", engine::Json::array(), "", "");
    tick(0.05f);
    EXPECT_FALSE(ThirdParty::IsLogin());
    EXPECT_EQ(optionsClosed, 1);
    EXPECT_EQ(engine::Director::getInstance().getRunningScene(), LoginScene::getScene());
    EXPECT_EQ(login.count(), 0u);
}

TEST_F(ThirdPartyTest, TheDisplayNameFallsBackToTheAccountId)
{
    // The account id serves as the name until a non-empty one is set. Logout forgets the set name
    // too, so the last check is back at "1001".
    Server::Uin = "1001";
    EXPECT_EQ(ThirdParty::GetDisplayName(), "1001");
    ThirdParty::Login("u", "");
    EXPECT_EQ(ThirdParty::GetDisplayName(), "1001") << "an empty name is not taken";
    ThirdParty::SetDisplayName("番茄");
    EXPECT_EQ(ThirdParty::GetDisplayName(), "番茄");
    ThirdParty::Logout();
    EXPECT_EQ(host->count("PlatformLogout"), 1);
    EXPECT_FALSE(ThirdParty::IsLogin());
    EXPECT_EQ(ThirdParty::GetDisplayName(), "1001");
}

}  // namespace
