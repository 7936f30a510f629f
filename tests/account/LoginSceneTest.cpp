// The login scene: the agreement of the first run, the version check and its quit rule, the login
// buttons of each guest mode, the account login, account creation and the three user-information
// requests, against a recording server and against the real local server.
#include "account/LoginScene.hpp"
#include "core/GlobalText.hpp"
#include "account/UserAgreementUI.hpp"
#include "core/Config.hpp"
#include "core/Global.hpp"
#include "data/Data.hpp"
#include "engine/Label.hpp"

#include "core/GameLinks.hpp"
#include "account/ServerLogin.hpp"
#include "host/DesktopHost.hpp"
#include "tests/support/ZipBuilder.hpp"
#include "account/TowerCollection.hpp"
#include "tests/account/ServerLinkSupport.hpp"
#include "tests/battle/BattleSceneSupport.hpp"

#include <atomic>
#include <filesystem>
#include <fstream>

namespace {

using linktest::failedAnswer;
using linktest::Received;
using linktest::RecordingServer;
using linktest::signedAnswer;

// The player block of the game login's answer. Tests read it back from `PlayerData`, such as the
// gold of 800, so a changed value here must change there too. The icon is a string, not a number,
// as `PlayerData::playerIcon` is.
const engine::Json kPlayer = {{"gold", 800}, {"gem", 30}, {"strength", 60}, {"strength_cd", 300}, {"exp", 0},
                              {"energy_status", 0}, {"energy_time", 0}, {"dis_name", "番茄"}, {"icon", "2"}};

// Tests steer the server through the members at the end of the class. `answer` reads them afresh
// for each request, so a test sets them before it starts the scene and may change them between two
// requests. Tests that need another shape of answer replace the handler with `setAnswer`.
class LoginSceneTest : public linktest::Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        // A fatal failure in `SetUp` makes gtest skip the test body, so no test waits for a server
        // that never came up.
        ASSERT_TRUE(server.started());
        // A deployment address, as the command line gives it: reloading the configuration keeps it.
        Config::setDeploymentServer(server.url());
        // Set directly as well, so that the address holds for the tests that never load the
        // configuration.
        Config::ServerURL = server.url();
        server.setAnswer([this](const Received& r) { return answer(r); });
    }
    void TearDown() override
    {
        // The answers read this fixture's members, which go before the server would stop.
        server.stop();
        // A road played through to tollgate 1 leaves a battle behind.
        battletest::resetBattleModules();
        // The base class is torn down last, since it was set up first and the steps above still
        // run on top of it.
        Fixture::TearDown();
    }

    // A login server and game server in one: the version check passes, the login names this same
    // server as the game server, the game login opens session "S9", and user information answers
    // with `stage` for the first section list.
    std::string answer(const Received& r)
    {
        // Sent as it stands, unsigned, so that a test can put a refusal, an update offer or an
        // empty text in its place.
        if (r.path == "check_version")
            return versionAnswer;
        // Both logins come in on the path `login`; only the account login carries `tp`. This test
        // must stay ahead of the plain path check below, or an account login would get the game
        // login's answer.
        if (r.path == "login" && r.has("tp")) {
            // State 1 makes this an open server that the login goes on to. An entry with state 2
            // ends the login as a failure, which
            // ALoginAnswerWithoutAnOpenServerIsAFailureWithAMessage relies on.
            engine::Json server = {{"display_info", {{"state", 1}}},
                                   {"server_info", {{"ip", "127.0.0.1"}, {"port", port()}}}};
            return engine::Json{{"result", 0},
                                {"data", {{"server_list", {server}}, {"login_info", {{"uin", 1001}, {"token", "tok"}}}}}}
                .dump();
        }
        // The model does not take over every number unchanged: a `strength_buy_times` of 2 is
        // expected as 3 in `PlayerData::strengthBuyTimes`. The proposed name and icon are what the
        // account creation shows when `newUser` is set.
        if (r.path == "login")
            return signedAnswer({{"session", "S9"}, {"player", kPlayer}, {"tower", {{"hero", engine::Json::array()}}},
                                 {"login_reward", {{"login_times", 1}}}, {"strength_buy_times", 2},
                                 {"new_user", newUser ? 1 : 0}, {"rand_name", "土豆的勇敢"}, {"rand_icon", 4}});
        if (r.path == "get_user_info") {
            const std::string sections = r.field("info_type");
            if (failBackpackOnce && sections.find("backpack") != std::string::npos) {
                // Cleared before the failure goes out, so the first request for the backpack fails
                // and the repeated one gets the normal answer.
                failBackpackOnce = false;
                return failedAnswer("HintNetError");
            }
            if (sections.find("stage") != std::string::npos)
                return signedAnswer({{"stage", stage}});
            // Other sections get a signed success without content, enough for the chain to move on
            // to its next request.
            return signedAnswer(engine::Json::object());
        }
        if (r.path == "commit_disname_icon")
            return signedAnswer(engine::Json::object());
        if (r.path == "up.zip")
            return package;
        return failedAnswer("HintInvalidOperation");
    }
    int port() const { return std::stoi(server.url().substr(server.url().rfind(':') + 1)); }

    // A login scene that starts its login when it comes on stage (the agreement was accepted).
    void startScene()
    {
        // Without this value the scene would open the agreement and send nothing, so it has to be
        // stored before the scene is created.
        engine::UserDefault::getInstance().setIntegerForKey("firstLogin", 1);
        engine::Director::getInstance().replaceScene(LoginScene::create());
        tick(0.05f);
    }
    // False for a hidden node, but also when there is no layout or no outlet of that name. An
    // expectation that something is not shown therefore also passes once the login scene is gone.
    bool shown(const std::string& outlet) const
    {
        auto layout = LoginScene::getLayout();
        auto node = layout ? layout->outlet(outlet) : nullptr;
        return node && node->isVisible();
    }
    // Sections of each user-information request received, in order.
    std::vector<engine::Json> userInfoRequests() const
    {
        std::vector<engine::Json> out;
        // The field holds JSON text such as `{"type":["stage"]}`, of which only the list is kept.
        // Text that does not parse adds a null entry instead of being dropped, so the size of the
        // result stays the number of requests.
        for (const auto& r : server.received())
            if (r.path == "get_user_info")
                out.push_back(engine::parseJson(r.field("info_type")).value_or(engine::Json())["type"]);
        return out;
    }

    // The device id the guest login of a started login scene sends.
    std::string guestLoginDevice()
    {
        Config::GuestMode = 2;
        startScene();
        if (!runUntil([&] { return shown("ConfirmButton"); }))
            return "(no login button)";
        // Counted before the press and compared as growth, so logins from earlier in the same test
        // do not end the wait too soon.
        const size_t before = server.count("login");
        press(LoginScene::getLayout()->outlet("ConfirmButton"));
        if (!runUntil([&] { return server.count("login") > before; }))
            return "(no login sent)";
        const auto received = server.received();
        // Searched from the newest request back, skipping game logins: one may already have
        // followed the account login on the same path, and it has no `tp`.
        for (auto it = received.rbegin(); it != received.rend(); ++it)
            if (it->path == "login" && it->has("tp"))
                return it->field("dev");
        return "(no guest login)";
    }

    // Declared before the members its answers read. C++ destroys members in reverse order, so the
    // server outlives them, and `TearDown` has to stop it by hand.
    RecordingServer server;
    // Passes the check and, with `base_url` and `packname` empty, offers no download. The update
    // tests fill in both.
    std::string versionAnswer = R"({"result":0,"code":0,"base_url":"","packname":"","share":1,"cdkey":0})";
    bool newUser = false;
    bool failBackpackOnce = false;
    // No tollgate cleared, which sends the player into the first battle instead of the main scene.
    engine::Json stage = {{"base_tollgate", engine::Json::array()}};
    // A real archive with one entry. After an update that entry is looked for on disk, and the
    // archive's size in the progress text.
    std::string package = makeZip({{"res/notes.json", "{}"}});
};

TEST(UserAgreementText, PiecesKeepEveryCharacterAndStayWithinTheirSize)
{
    struct Case {
        std::string text;
        std::size_t maxBytes;
        std::vector<std::string> pieces;
    };
    // The limit counts bytes and is inclusive. `ab\ncd\nef` has 8 bytes: with 8 it stays whole,
    // with 5 the first piece closes after `ab\ncd`, and the line break at the cut belongs to
    // neither piece. The Chinese characters take three bytes each in UTF-8, so a limit of 7 holds
    // two of them (6 bytes) and a limit of 4 holds one. An empty text gives no pieces at all, not
    // one empty piece.
    const Case cases[] = {
        {"", 8, {}},
        {"one", 8, {"one"}},
        {"ab\ncd\nef", 5, {"ab\ncd", "ef"}},
        {"ab\ncd\nef", 8, {"ab\ncd\nef"}},
        // A line longer than a piece is cut, a cut never lands inside a three-byte character.
        {"abcdefghij", 4, {"abcd", "efgh", "ij"}},
        {"ab\n协议条款", 4, {"ab", "协", "议", "条", "款"}},
        {"协议条款", 7, {"协议", "条款"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UserAgreementUI::textPieces(c.text, c.maxBytes), c.pieces) << c.text;
}

TEST_F(LoginSceneTest, TheAgreementShowsWholeInSeveralLabelsAndScrollsToItsLastLine)
{
    // The tables as the start-up loads them before the first scene.
    ASSERT_TRUE(Global::load().ok());
    for (const char* language : {"CN", "EN"}) {
        SCOPED_TRACE(language);
        // The language as the command line gives it, read when the configuration loads.
        Config::setDeploymentLanguage(language);
        // The loading is what puts the deployment language into `Config::LanguageID`, so it has to
        // follow the call above and come before the scene is created.
        Config::load();
        ASSERT_EQ(Config::LanguageID, language);
        UserAgreementUI::reset();
        // Not `startScene`, which marks the agreement as accepted and would leave no list to look
        // at.
        engine::Director::getInstance().replaceScene(LoginScene::create());
        tick(0.5f);
        auto list = UserAgreementUI::getTextList();
        ASSERT_TRUE(list);
        const std::string text = Global::getMessage("UserAgreementUI01");
        // A message that is not in the tables comes back as its own key. The size tells the two
        // apart and makes sure the text really has to be split, or the checks on several labels
        // would prove nothing.
        ASSERT_GT(text.size(), 3 * UserAgreementUI::kPieceBytes) << "the agreement of the table, not its key";
        std::string shown;
        // Heights count upwards, so reading goes from the container's full height down. `above` is
        // the lower edge of the label before: in a container of 1000, a label at 1000 that is 300
        // high ends at 700, and the next may start at 700 or lower. Gaps pass, an overlap fails.
        float above = list->getContainerSize().height;
        float bottom = above;
        const auto& labels = list->getContainer()->getChildren();
        ASSERT_GT(labels.size(), 3u);
        for (const auto& node : labels) {
            auto label = std::dynamic_pointer_cast<engine::Label>(node);
            ASSERT_TRUE(label);
            EXPECT_LE(label->getString().size(), UserAgreementUI::kPieceBytes);
            EXPECT_LE(label->getPositionY(), above) << "each label starts below the one before";
            bottom = label->getPositionY() - label->getContentSize().height;
            above = bottom;
            // Pieces lose the line break they were split at, so it is put back between two labels.
            // The comparison with the whole text then shows that nothing was lost or doubled. This
            // holds as long as no single line of the terms is longer than a piece, as such a line
            // is cut without a break.
            shown += (shown.empty() ? "" : "\n") + label->getString();
        }
        EXPECT_EQ(shown, text);
        // The heading and the tick box speak the same language as the terms.
        const auto layout = UserAgreementUI::getLayout();
        ASSERT_TRUE(layout);
        const std::pair<const char*, std::string> words[] = {
            {"Heading", std::string(language) == "CN" ? "用户协议" : "User agreement"},
            {"AcceptText", std::string(language) == "CN" ? "我已阅读并同意以上协议" : "I agree to the terms above"}};
        for (const auto& [outlet, want] : words) {
            auto label = layout->outlet<engine::Label>(outlet);
            ASSERT_TRUE(label) << outlet;
            EXPECT_EQ(label->getString(), want) << outlet;
        }
        EXPECT_GE(bottom, 0.f) << "the container holds the last line";
        // Read from the top; scrolled to the far end the last line is in the window.
        EXPECT_EQ(list->getContentOffset().y, list->minContainerOffset().y);
        list->setContentOffset(list->maxContainerOffset());
        // `bottom` is a height within the container; adding the offset turns it into a height in
        // the window. With a bottom of 20, an offset of 0 shows the last line, while an offset of
        // -100 would put it at -80, below the window.
        EXPECT_GE(bottom + list->getContentOffset().y, 0.f);
        EXPECT_LE(bottom + list->getContentOffset().y, list->getViewSize().height);
    }
    // Undoes the loading at the top for the tests that follow. The refused-version test, for one,
    // expects bare message keys in its dialogs.
    Data::reset();
}

TEST_F(LoginSceneTest, TheFirstRunAsksForTheAgreementBeforeAnythingIsSent)
{
    // Created directly, as `startScene` would skip the agreement. Half a second then gives a
    // request sent too early time to show up in the count.
    engine::Director::getInstance().replaceScene(LoginScene::create());
    tick(0.5f);
    auto layer = UserAgreementUI::getLayer();
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->getLocalZOrder(), 10);
    EXPECT_EQ(server.count(), 0u);

    auto layout = UserAgreementUI::getLayout();
    ASSERT_TRUE(layout);
    // The start button has a grey twin and exactly one of the two should be seen, so the test
    // looks at both before the box is ticked.
    auto start = layout->outlet("StartButton");
    EXPECT_FALSE(start->isVisible());
    EXPECT_TRUE(layout->outlet("StartButtonGray")->isVisible());
    // Ticking twice takes the acceptance back; the start button then does nothing.
    UserAgreementUI::onClickChooseButton();
    UserAgreementUI::onClickChooseButton();
    UserAgreementUI::onClickStartButton();
    EXPECT_TRUE(UserAgreementUI::getLayer());
    EXPECT_EQ(engine::UserDefault::getInstance().getIntegerForKey("firstLogin", 0), 0);

    UserAgreementUI::onClickChooseButton();
    EXPECT_TRUE(start->isVisible());
    EXPECT_TRUE(layout->outlet("Choose")->isVisible());
    press(start);
    EXPECT_FALSE(UserAgreementUI::getLayer());
    EXPECT_EQ(engine::UserDefault::getInstance().getIntegerForKey("firstLogin", 0), 1);
    ASSERT_TRUE(runUntil([&] { return server.count("check_version") == 1; }));
    // The first request received, so nothing went out ahead of the check. The pairs are compared
    // whole and in order: a further field fails the test as well as a wrong value.
    const Received check = server.received().front();
    EXPECT_EQ(check.pairs(), (std::vector<std::pair<std::string, std::string>>{
                                 {"dev", "test-device"}, {"version", "desktop-1.0.0.0"}, {"plat", "desktop"}}));
}

TEST_F(LoginSceneTest, ADamagedDeviceRecordWithAGoodCopyLogsInTheSameAccount)
{
    // The first host creates the id and its records on disk. Its value is taken before the damage,
    // to compare with what a fresh host on the same folder recovers.
    const std::string before = DesktopHost::create(folder.path() + "/host.json")->getUUID();
    // A record cut off in the middle of a write. The temporary stream closes at the end of the
    // statement, so the text is on disk before the next host reads it.
    std::ofstream(folder.path() + "/host_state.json", std::ios::trunc) << R"({"uuid": "12)";
    Host::set(DesktopHost::create(folder.path() + "/host.json"));
    EXPECT_EQ(guestLoginDevice(), before);
    // The recovery from the copy is silent; the player gets no message about it.
    EXPECT_TRUE(dialogs().empty()) << (dialogs().empty() ? "" : dialogTexts().front());
}

TEST_F(LoginSceneTest, WhenNeitherDeviceRecordReadsTheNewAccountIsToldOnScreen)
{
    // The texts have to be loaded here, since the dialog is searched for words of the message and
    // not for its key.
    loadGlobal();
    const std::string before = DesktopHost::create(folder.path() + "/host.json")->getUUID();
    // With both the record and its copy cut off, there is nowhere left to read the old id from.
    for (const char* name : {"/host_state.json", "/host_state.json.good"})
        std::ofstream(folder.path() + name, std::ios::trunc) << R"({"uuid": "12)";
    Host::set(DesktopHost::create(folder.path() + "/host.json"));
    engine::UserDefault::getInstance().setIntegerForKey("firstLogin", 1);
    engine::Director::getInstance().replaceScene(LoginScene::create());
    tick(0.05f);
    ASSERT_EQ(dialogs().size(), 1u);
    const std::string told = dialogTexts().front();
    EXPECT_NE(told.find("新账号"), std::string::npos) << told;
    // The unreadable record is kept under a name of its own and the message gives its full path,
    // so the player can still find it.
    EXPECT_NE(told.find(folder.path() + "/host_state.json.damaged"), std::string::npos) << told;
    // The login goes on with the new id once the message is read.
    pressDialog();
    EXPECT_NE(guestLoginDevice(), before);
}

TEST_F(LoginSceneTest, AReadOnlyDataFolderIsNamedAndNothingIsAskedUntilItCanBeWritten)
{
    loadGlobal();
    // A file where the data folder should be: not even root can write below it.
    std::ofstream(folder.path() + "/blocked") << "x";
    const std::string data = folder.path() + "/blocked/data/";
    engine::FileUtils::getInstance().setWritablePath(data);
    // Reset after the path has changed, so that no settings from the earlier folder stand in for
    // the blocked one.
    engine::UserDefault::getInstance().reset();
    auto desktop = DesktopHost::create(folder.path() + "/host.json");
    Host::set(desktop);
    // Two launches, since the block must stop the second just as it stops the first. Exactly one
    // dialog each time also shows that the messages do not pile up.
    for (int launch = 0; launch < 2; ++launch) {
        engine::Director::getInstance().replaceScene(LoginScene::create());
        tick(0.5f);
        ASSERT_EQ(dialogs().size(), 1u) << "launch " << launch;
        EXPECT_NE(dialogTexts().front().find(data), std::string::npos) << dialogTexts().front();
        EXPECT_FALSE(UserAgreementUI::getLayer()) << "no agreement is asked that could not be kept";
        EXPECT_EQ(server.count(), 0u) << "no login, so no account is made";
        pressDialog();
        tick(0.1f);
        EXPECT_EQ(dialogs().size(), 1u) << "the folder is still blocked: the message comes again";
    }
    // Read while the folder is still blocked, when the id can live only in this host. The last
    // check compares it with a new host that reads the same folder once it can be written.
    const std::string uuid = desktop->getUUID();
    std::filesystem::remove(folder.path() + "/blocked");
    // Closing the message is what tries the folder again; removing the blocking file alone does
    // not move the scene on.
    pressDialog();
    tick(0.1f);
    EXPECT_TRUE(dialogs().empty());
    EXPECT_TRUE(UserAgreementUI::getLayer()) << "the first run goes on where it waited";
    EXPECT_EQ(DesktopHost::create(folder.path() + "/host.json")->getUUID(), uuid) << "the ids of that start were kept";
}

// The last part of the version decides: 1.0.1 offers the check again each time the dialog is
// closed, 1.0.2 ends the game. The tables are not loaded, so the refusal shows as its bare key.
TEST_F(LoginSceneTest, ARefusedVersionQuitsBuildsEndingInTwoOrMoreAndRetriesTheOthers)
{
    versionAnswer = failedAnswer("HintVersionLow");
    host->version = "1.0.1";
    startScene();
    ASSERT_TRUE(runUntil([&] { return !dialogs().empty(); }));
    EXPECT_EQ(dialogTexts(), std::vector<std::string>{"HintVersionLow"});
    pressDialog();
    // Waits for both the second request and its dialog. The press closed the first dialog, and the
    // new one comes only after the server has answered.
    ASSERT_TRUE(runUntil([&] { return server.count("check_version") == 2 && !dialogs().empty(); }));
    EXPECT_EQ(dialogTexts(), std::vector<std::string>{"HintVersionLow"}) << "refused again, offered again";
    EXPECT_FALSE(host->killed);

    for (const char* platform : {"android", "ios"}) {
        SCOPED_TRACE(platform);
        host->version = "1.0.2";
        host->platform = platform;
        // The round before left this set, so without the reset the second platform would seem to
        // quit at once.
        host->killed = false;
        startScene();
        ASSERT_TRUE(runUntil([&] { return !dialogs().empty(); }));
        EXPECT_EQ(dialogTexts(), std::vector<std::string>{"HintVersionLow"});
        pressDialog();
        EXPECT_EQ(dialogTexts(), std::vector<std::string>{"5秒后游戏退出"});
        // Android quits with the press itself, iOS only after the announced five seconds. The two
        // ticks bracket that moment: still running at 4.9 seconds, gone at 5.1.
        if (std::string(platform) == "ios") {
            EXPECT_FALSE(host->killed);
            tick(4.9f);
            EXPECT_FALSE(host->killed);
            tick(0.2f);
        }
        EXPECT_TRUE(host->killed);
    }
}

TEST_F(LoginSceneTest, EachGuestModeShowsItsLoginButtons)
{
    struct Case {
        int mode;
        int code;
        std::vector<std::string> shownButtons;
        std::string centred;   // the button moved to the middle, with its caption
        std::string caption;
    };
    // Every name is checked in each case, so a button that the case does not list must be hidden
    // and not just go unmentioned.
    const std::vector<std::string> all = {"ConfirmButton", "Title1", "FackbookButton", "PlatformName",
                                          "ExtraButton", "PlatformNameExtra", "OSLogin_T"};
    // The code matters as well as the mode: mode 1 with code 0 shows the guest and the platform
    // button, while with code 3 the guest button drops out and the result equals mode 0. An empty
    // `centred` means that the positions are not checked.
    const std::vector<Case> cases = {
        {4, 0, {"FackbookButton", "ExtraButton", "PlatformName", "PlatformNameExtra"}, "", ""},
        {3, 0, {"ExtraButton", "OSLogin_T"}, "ExtraButton", "OSLogin_T"},
        {2, 0, {"ConfirmButton", "Title1"}, "ConfirmButton", "Title1"},
        {1, 0, {"ConfirmButton", "Title1", "FackbookButton", "PlatformName"}, "", ""},
        {1, 3, {"FackbookButton", "PlatformName"}, "FackbookButton", "PlatformName"},
        {0, 0, {"FackbookButton", "PlatformName"}, "FackbookButton", "PlatformName"},
    };
    // The version check never answers here, so the buttons stay as the case leaves them.
    versionAnswer = std::string();
    for (const auto& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " code " + std::to_string(c.code));
        // A new scene for each case, so no button keeps the visibility or position that the case
        // before gave it.
        startScene();
        ASSERT_TRUE(LoginScene::getLayout());
        // Only these three names have to be hidden at this point; the condition lets the other
        // outlets be in either state.
        for (const auto& name : all)
            EXPECT_FALSE(shown(name) && (name == "ConfirmButton" || name == "FackbookButton" || name == "Title1"))
                << name << " shows before the version check";
        LoginScene::showLoginButtons(c.mode, c.code);
        for (const auto& name : all) {
            const bool expected = std::find(c.shownButtons.begin(), c.shownButtons.end(), name) != c.shownButtons.end();
            EXPECT_EQ(shown(name), expected) << name;
        }
        auto layout = LoginScene::getLayout();
        if (!c.centred.empty()) {
            EXPECT_FLOAT_EQ(layout->outlet(c.centred)->getPositionX(), 320.f);
            EXPECT_FLOAT_EQ(layout->outlet(c.caption)->getPositionX(), 320.f);
        }
        // `PlatformName` is only a holder, and the text is a label added as its single child. A
        // second child would mean the caption was added twice. Mode 4 is the one case that draws
        // it without an outline.
        if (shown("PlatformName")) {
            auto holder = layout->outlet("PlatformName");
            ASSERT_EQ(holder->getChildrenCount(), 1u);
            auto label = std::dynamic_pointer_cast<engine::Label>(holder->getChildren().front());
            ASSERT_TRUE(label);
            EXPECT_EQ(label->getString(), Config::PlatformName);
            EXPECT_EQ(label->hasOutline(), c.mode != 4);
        }
    }
}

TEST_F(LoginSceneTest, AGuestLoginSendsOnlyItsKindTheDeviceTheVersionAndTheLanguage)
{
    host->channelId = "17";
    std::optional<std::pair<int, engine::Json>> got;
    versionAnswer.clear();
    // Replaces the fixture's handler, so every request is refused. The test looks at what was sent
    // and at how a refusal reaches the callback: status -1 with the bare message key as payload.
    server.setAnswer([](const Received&) { return failedAnswer("HintLoginError"); });
    Server::Login(0, "dev-1", {}, [&](int s, const engine::Json& p) { got = {{s, p}}; });
    ASSERT_TRUE(runUntil([&] { return got.has_value(); }));
    EXPECT_EQ(got->first, -1);
    EXPECT_EQ(got->second, "HintLoginError");
    // Compared whole, so the empty third argument of `Login` must add no field. Here `plat`
    // carries platform and version joined, whereas the version check sends that joined text as
    // `version` and the platform alone as `plat`.
    EXPECT_EQ(server.last().pairs(), (std::vector<std::pair<std::string, std::string>>{
                                         {"tp", "0"}, {"dev", "dev-1"}, {"plat", "desktop-1.0.0.0"}, {"lang", "CN"}, {"channel", "17"}}));
}

TEST_F(LoginSceneTest, ALoginAnswerWithoutAnOpenServerIsAFailureWithAMessage)
{
    // One answer for every path. The scene's version check takes its result 0 as passed, while the
    // login finds a single server whose state is 2 and so has no address to go on with.
    server.setAnswer([](const Received&) {
        return engine::Json{{"result", 0},
                            {"data", {{"server_list", {{{"display_info", {{"state", 2}}}}}},
                                      {"login_info", {{"uin", 5}, {"token", "t"}}}}}}
            .dump();
    });
    startScene();
    // This login goes around the scene's buttons: wait, as they do, for the scene's own version
    // check to pass and load the texts, or the dialog may show the bare key.
    ASSERT_TRUE(runUntil([] { return Global::getMessage("HintLoginError") != "HintLoginError"; }));
    std::optional<int> status;
    // The callback notes the status and hands the answer on to the scene's own handler, which is
    // what brings up the dialog checked below.
    Server::Login(0, "dev", {}, [&](int s, const engine::Json& p) {
        status = s;
        LoginScene::DirectLoginCallback(s, p);
    });
    ASSERT_TRUE(runUntil([&] { return status.has_value(); }));
    EXPECT_EQ(*status, -1);
    EXPECT_TRUE(Server::GameUrl.empty());
    // The game login would use the same path, so a second `login` in the count would mean it was
    // tried after all.
    EXPECT_EQ(server.count("login"), 1u) << "no game-server login without an address";
    const auto texts = dialogTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), Global::getMessage("HintLoginError")), texts.end());
}

TEST_F(LoginSceneTest, AKnownAccountLogsInAndFillsThePlayerModelOneRequestAfterAnother)
{
    loadGlobal();
    Config::GuestMode = 2;
    failBackpackOnce = true;
    std::string destination;
    // The links are replaced by recorders, so the end of the chain shows as a word and neither the
    // hub nor a battle has to be built.
    LoginScene::links.showMainScene = [&] { destination = "main"; };
    LoginScene::links.startFirstBattle = [&] { destination = "battle"; };
    startScene();
    ASSERT_TRUE(runUntil([&] { return shown("ConfirmButton"); }));
    press(LoginScene::getLayout()->outlet("ConfirmButton"));
    ASSERT_TRUE(runUntil([&] { return !dialogs().empty(); }));
    EXPECT_EQ(dialogTexts(), std::vector<std::string>{Global::getMessage("HintNetError")});
    EXPECT_EQ(Server::Session, "S9");
    EXPECT_EQ(PlayerData::mGold, 800);
    // One more than the 2 in the login answer.
    EXPECT_EQ(PlayerData::strengthBuyTimes, 3);
    // The stage went first and is not asked again; the failed backpack waits for the dialog.
    EXPECT_EQ(userInfoRequests(),
              (std::vector<engine::Json>{engine::Json::array({"stage"}), engine::Json::array({"backpack"})}));
    pressDialog();
    ASSERT_TRUE(runUntil([&] { return !destination.empty(); }));
    const auto asked = userInfoRequests();
    // Stage, the failed backpack, the backpack again and then the remaining sections in one
    // request. Without the failure there are three.
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(asked[2], engine::Json::array({"backpack"}));
    EXPECT_EQ(asked[3], (engine::Json{"mission", "achievement", "step_guide", "gift_close", "rank_reward_show", "shop",
                                      "lottery", "shop_url_pic", "competitive", "fate", "unfd_cnt", "month_card"}));
    EXPECT_EQ(destination, "battle") << "a player who cleared nothing goes straight into tollgate 1";
    EXPECT_EQ(TollgateData::getCurrentID(), 1);
}

TEST_F(LoginSceneTest, APlayerWithTheSecondTollgateOpenGoesToTheMainScene)
{
    loadGlobal();
    // An entry for tollgate 1 is enough to open tollgate 2, which is where the chain turns to the
    // main scene instead of the battle.
    stage = {{"base_tollgate", {{{"1", {1200, 3, {0, 0, 0}, {1, 1, 1}, 5, 0}}}}}};
    std::string destination;
    LoginScene::links.showMainScene = [&] { destination = "main"; };
    LoginScene::links.startFirstBattle = [&] { destination = "battle"; };
    // Sets up a logged-in session by hand, so the test can enter the chain at `createUserComplete`
    // without buttons or a login.
    session(server.url(), "S9");
    LoginScene::createUserComplete();
    ASSERT_TRUE(runUntil([&] { return !destination.empty(); }));
    EXPECT_EQ(TollgateData::getLastUnlock(), 2);
    EXPECT_EQ(destination, "main");
}

TEST_F(LoginSceneTest, ANewAccountChoosesANameBeforeAnyUserInformationIsAsked)
{
    loadGlobal();
    Config::GuestMode = 2;
    newUser = true;
    std::string destination;
    LoginScene::links.startFirstBattle = [&] { destination = "battle"; };
    startScene();
    ASSERT_TRUE(runUntil([&] { return shown("ConfirmButton"); }));
    press(LoginScene::getLayout()->outlet("ConfirmButton"));
    ASSERT_TRUE(runUntil([&] { return CreateUserUI::getLayout() != nullptr; }));
    EXPECT_FALSE(shown("ConfirmButton"));
    EXPECT_FALSE(shown("Title1"));
    // Time for a request that should not be sent: the chain has to stand still until the name is
    // confirmed.
    tick(0.5f);
    EXPECT_TRUE(userInfoRequests().empty());
    ASSERT_TRUE(CreateUserUI::getNameBox());
    EXPECT_EQ(CreateUserUI::getNameBox()->getText(), "土豆的勇敢");
    EXPECT_EQ(CreateUserUI::selectedAvatar(), 4);
    // Takes the proposed name and icon as they are. The server accepts them on
    // `commit_disname_icon`, and only then do the three user-information requests start.
    CreateUserUI::onClickStartGame();
    ASSERT_TRUE(runUntil([&] { return !destination.empty(); }));
    EXPECT_EQ(userInfoRequests().size(), 3u);
    EXPECT_EQ(server.last().path, "get_user_info");
    EXPECT_EQ(PlayerData::playerName, "土豆的勇敢");
}

// The whole road against the real local server: agreement, version check, guest login, a new
// account's name and avatar, the three user-information answers, and the end of the chain.
TEST_F(LoginSceneTest, ANewPlayerReachesTheEndOfTheChainOnTheLocalServer)
{
    linktest::LocalServerRun local;
    ASSERT_TRUE(local.started());
    // Takes the place of the recording server's address from `SetUp`, so it has to be set before
    // the scene sends its first request.
    Config::ServerURL = local.loginUrl();
    Config::GuestMode = 2;
    engine::Director::getInstance().replaceScene(LoginScene::create());
    tick(0.1f);
    UserAgreementUI::onClickChooseButton();
    UserAgreementUI::onClickStartButton();
    ASSERT_TRUE(runUntil([&] { return shown("ConfirmButton"); })) << "the version check passes";
    press(LoginScene::getLayout()->outlet("ConfirmButton"));
    ASSERT_TRUE(runUntil([&] { return CreateUserUI::getLayout() != nullptr; }));
    ASSERT_TRUE(CreateUserUI::getNameBox());
    EXPECT_FALSE(CreateUserUI::getNameBox()->getText().empty()) << "the server proposes a name";
    CreateUserUI::getNameBox()->setText("菜园小明");
    CreateUserUI::onClickChoose(7);
    CreateUserUI::onClickStartGame();
    // No links are replaced here, so the end of the chain is seen by the login scene leaving the
    // stage. The check for null keeps a moment without any running scene from counting as arrival.
    ASSERT_TRUE(runUntil([&] {
        return engine::Director::getInstance().getRunningScene() != LoginScene::getScene() &&
               engine::Director::getInstance().getRunningScene() != nullptr;
    }));
    EXPECT_TRUE(dialogs().empty()) << (dialogs().empty() ? "" : dialogTexts().front());
    EXPECT_EQ(PlayerData::playerName, "菜园小明");
    EXPECT_EQ(PlayerData::playerIcon, "7");
    EXPECT_FALSE(Server::Session.empty());
    EXPECT_GT(PlayerData::getTowersSize(), 0);
    EXPECT_EQ(TollgateData::getLastUnlock(), 1);
    // The chain also reports the player to the platform through the host. The message is JSON
    // text, and its nickname must be the name just typed in, not the one the server proposed.
    const HostCall* sent = host->last("SendMsg");
    ASSERT_TRUE(sent);
    auto message = engine::parseJson(sent->args[0]);
    ASSERT_TRUE(message);
    EXPECT_EQ((*message)["sendtype"], "2");
    EXPECT_EQ((*message)["nickname"], "菜园小明");
}

// What ./run.sh plays: the desktop host's own platform account through the start-up's first scene.
TEST_F(LoginSceneTest, TheDesktopPlatformLoginPlaysTheWholeRoadOnTheLocalServer)
{
    linktest::LocalServerRun local;
    ASSERT_TRUE(local.started());
    // Takes the place of the fixture's test host, so the platform login below runs through the
    // real desktop host with its state in this test's folder.
    Host::set(DesktopHost::create(folder.path() + "/host.json"));
    Config::ServerURL = local.loginUrl();
    engine::UserDefault::getInstance().setIntegerForKey("firstLogin", 1);
    // The tables the login chain loads come through the search paths: the battle tests' tables
    // come first, whose tollgate 1 the hand-made map can build. The battle's loading waits as long
    // as the frames of this test take.
    const auto tables = battletest::sceneTables();
    std::filesystem::create_directories(folder.path() + "/data/tables");
    for (const char* name : {"TollgateScv", "MonsterCsv", "BlockCsv", "EquipCsv", "MonsterEffectCsv"})
        std::ofstream(folder.path() + "/data/tables/" + name + ".json") << *tables(name);
    // The test's folder comes first, so the five tables written above win over those of the same
    // name, while everything else is still found in `res`.
    engine::FileUtils::getInstance().setSearchPaths({folder.path() + "/", "res"});
    LoadingScene::loadTimeoutSeconds = 1000.f;
    // The game's own first wave outside the foundation, as the entry point runs it.
    auto wave = GameLinks::firstWave([] { return LoginScene::create(); });
    // Run in the order written here and before the first scene is created, since that scene
    // already needs what these steps set up.
    for (const auto& setUp : {wave.Server, wave.LoginScene, wave.HeadData, wave.ThirdParty, wave.ResourceManager})
        setUp();
    engine::Director::getInstance().replaceScene(wave.createFirstScene());
    ASSERT_TRUE(runUntil([&] { return shown("FackbookButton"); })) << "guest mode 0 offers the platform login";
    EXPECT_TRUE(Module::isLoaded("NativeHandler"));
    press(LoginScene::getLayout()->outlet("FackbookButton"));
    ASSERT_TRUE(runUntil([&] { return CreateUserUI::getLayout() != nullptr; }));
    EXPECT_TRUE(ThirdParty::IsLogin());
    EXPECT_EQ(ThirdParty::GetDisplayName(), "DesktopPlayer");
    CreateUserUI::getNameBox()->setText("桌面玩家");
    CreateUserUI::onClickStartGame();
    // The second wave brought the battle: a player who has cleared nothing is in tollgate 1.
    ASSERT_TRUE(runUntil([&] { return Condition::getPanel() != nullptr; }, std::chrono::seconds(20)))
        << (dialogs().empty() ? "" : dialogTexts().front());
    EXPECT_TRUE(Module::isLoaded("GameScene"));
    EXPECT_EQ(TollgateData::getCurrentID(), 1);
    EXPECT_NE(engine::Director::getInstance().getRunningScene(), LoginScene::getScene());
    EXPECT_EQ(PlayerData::playerName, "桌面玩家");
    EXPECT_TRUE(dialogs().empty());
    EXPECT_FALSE(Server::connectingLayer());
}

TEST_F(LoginSceneTest, APendingUpdateIsDownloadedAndTheVersionIsCheckedAgain)
{
    // The file names are the `packname` of the version answer, `up`, with `.ver` for the number
    // and `.zip` for the package, both under `base_url`.
    server.http().Get("/up.ver", [](const httplib::Request&, httplib::Response& res) { res.set_content("3", "text/plain"); });
    server.http().Get("/up.zip", [this](const httplib::Request&, httplib::Response& res) {
        res.set_content(package, "application/zip");
    });
    versionAnswer = engine::Json{{"result", 0}, {"code", 0}, {"base_url", server.url()}, {"packname", "up"}}.dump();
    startScene();
    ASSERT_TRUE(runUntil([&] { return !dialogs().empty(); }));
    EXPECT_EQ(dialogTexts(), std::vector<std::string>{"HintHasUpdate"});
    // Already true while the offer is on screen, before anything has been downloaded.
    EXPECT_TRUE(LoginScene::hasUpdated());
    EXPECT_FALSE(shown("FackbookButton")) << "no login button before the check has passed";
    pressDialog();
    EXPECT_TRUE(shown("UpdateNode"));
    // The second check gets the same answer, which still names the package. Only the record of the
    // installed update keeps the scene from offering it in a circle, and the login button shows
    // that it does.
    ASSERT_TRUE(runUntil([&] { return server.count("check_version") == 2; }));
    ASSERT_TRUE(runUntil([&] { return shown("FackbookButton"); })) << "the installed package is not offered again";
    EXPECT_FALSE(shown("UpdateNode"));
    EXPECT_TRUE(std::filesystem::exists(folder.path() + "/tmpdir/res/notes.json"));
    auto percent = LoginScene::getLayout()->outlet<engine::Label>("Percent");
    ASSERT_TRUE(percent);
    EXPECT_EQ(percent->getString(), "100%  " + ResourceManager::sizeText(static_cast<long long>(package.size())));
}

TEST_F(LoginSceneTest, ABuildEndingInTwoOrMoreQuitsOnceItsUpdateIsApplied)
{
    // The same rule as for a refused version: a last part of 2 or more ends the game, here after
    // the update is applied instead of checking again.
    host->version = "1.0.2";
    server.http().Get("/up.ver", [](const httplib::Request&, httplib::Response& res) { res.set_content("3", "text/plain"); });
    server.http().Get("/up.zip", [this](const httplib::Request&, httplib::Response& res) {
        res.set_content(package, "application/zip");
    });
    versionAnswer = engine::Json{{"result", 0}, {"code", 0}, {"base_url", server.url()}, {"packname", "up"}}.dump();
    startScene();
    ASSERT_TRUE(runUntil([&] { return !dialogs().empty(); }));
    pressDialog();
    ASSERT_TRUE(runUntil([&] { return host->killed; }));
    // The newest dialog, since the update offer came before it.
    EXPECT_EQ(dialogTexts().back(), "游戏已更新，5秒后自动关闭，请重新打开游戏");
    EXPECT_FALSE(shown("FackbookButton"));
}

TEST_F(LoginSceneTest, TheLoginsLayoutGoesWithItsSceneAndALaterLoginSceneKeepsItsOwn)
{
    startScene();
    auto first = LoginScene::getLayout();
    ASSERT_TRUE(first);
    // A new login scene replacing the old one (a logout) keeps the layout it makes.
    startScene();
    auto second = LoginScene::getLayout();
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    // The battle or the hub replaces it: the login keeps none of its nodes, and so of its pictures.
    engine::Director::getInstance().replaceScene(engine::Scene::create());
    tick(0.05f);
    EXPECT_FALSE(LoginScene::getLayout());
}

}  // namespace
