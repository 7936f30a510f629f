// The server link over loopback HTTP: bodies and counters, retries, answer checks, the player update,
// re-login, the connecting overlay and the debug log.
#include "account/Backpack.hpp"
#include "account/LoginScene.hpp"
#include "account/Server.hpp"
#include "account/ServerLogin.hpp"
#include "engine/Clock.hpp"
#include "engine/Label.hpp"
#include "tests/account/ServerLinkSupport.hpp"

#include <atomic>
#include <set>

#include "core/Config.hpp"
#include "data/Data.hpp"

namespace {

using linktest::failedAnswer;
using linktest::RecordingServer;
using linktest::signedAnswer;

// A player record as it arrives under the "player" key of an answer. The gold of 500 is the value
// to watch: the tests look for it in PlayerData::mGold, once to see it applied and once to see
// that it was not.
const engine::Json kPlayer = {{"gold", 500}, {"gem", 20}, {"strength", 40}, {"strength_cd", 300}, {"exp", 0},
                              {"energy_status", 0}, {"energy_time", 0}, {"dis_name", "蘑菇"}, {"icon", "3"}};

class ServerLink : public linktest::Fixture {
protected:
    // The base fixture is set up first. A failed ASSERT in SetUp keeps the test body from running,
    // so no test waits on a server that did not start. The clock is pinned before session() is
    // called, and the counter test builds on that value: its first request must carry 1700000001.
    void SetUp() override
    {
        Fixture::SetUp();
        ASSERT_TRUE(game.started());
        engine::Clock::setNowForTests(1700000000.0);
        session(game.url());
    }

    // Sends a game request and runs frames until its callback came.
    std::pair<int, engine::Json> call(const std::string& path, const Server::Fields& fields)
    {
        // The optional stays empty until the callback fills it, which is what runUntil() polls
        // for. The wait uses EXPECT because the ASSERT macros return without a value and so cannot
        // stand in a method that returns one.
        std::optional<std::pair<int, engine::Json>> got;
        Server::DoGameRequest(path, fields, [&](int status, const engine::Json& payload) { got = {{status, payload}}; });
        EXPECT_TRUE(runUntil([&] { return got.has_value(); })) << path;
        // The status -99 is one that no test here expects, so a callback that did not come also
        // fails the caller's own comparison instead of passing for a real answer.
        return got.value_or(std::pair<int, engine::Json>{-99, nullptr});
    }

    RecordingServer game;
};

TEST_F(ServerLink, TheCounterStartsAfterTheLoadTimeAndEachRequestTakesTheNext)
{
    call("enter_tollgate", {{"tollgate_id", 1}});
    call("enter_tollgate", {{"tollgate_id", 2}});
    call("get_endless_germ", {});
    const auto sent = game.received();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].field("ts"), "1700000001");
    EXPECT_EQ(sent[1].field("ts"), "1700000002");
    // Without fields: neither signature nor counter, and no counter value used up.
    EXPECT_EQ(sent[2].body, "session_id=S-1");
    // The two requests with fields took ...01 and ...02, so asking for the counter directly must
    // give ...03. Had the request without fields used up a value, this would be ...04.
    EXPECT_EQ(Server::nextCounter(), 1700000003);
}

TEST_F(ServerLink, ASilentRequestIsSignedButCarriesNoCounter)
{
    std::optional<engine::Json> got;
    // A separate flag is needed because the callback may be handed an empty optional. The content
    // of got alone could not tell "no callback yet" from "a callback with nothing in it".
    bool answered = false;
    Server::DoRequestSilence("sync_guide_step", {{"step_id", "Tollgate1"}, {"step_val", 1}},
                             [&](const std::optional<engine::Json>& data) {
                                 got = data;
                                 answered = true;
                             });
    ASSERT_TRUE(runUntil([&] { return answered; }));
    const auto r = game.last();
    EXPECT_TRUE(r.has("sign"));
    EXPECT_FALSE(r.has("ts"));
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->is_object());
    EXPECT_TRUE(dialogs().empty());
}

TEST_F(ServerLink, NoAnswerOffersARetryThatResendsTheIdenticalRequest)
{
    int calls = 0;
    // The first request gets an empty body, which counts as no answer; each later one gets a
    // signed success. So the dialog comes from call 1 and status 0 from call 2.
    game.setAnswer([&](const linktest::Received&) { return ++calls == 1 ? std::string() : signedAnswer({{"germ", 5}}); });
    std::optional<int> status;
    Server::DoGameRequest("enter_tollgate", {{"tollgate_id", 3}}, [&](int s, const engine::Json&) { status = s; });
    ASSERT_TRUE(runUntil([&] { return !dialogs().empty(); }));
    EXPECT_EQ(dialogTexts(), std::vector<std::string>{"HintConnectionError"});
    EXPECT_FALSE(status) << "an unanswered request never reaches its caller";
    const HostCall* report = host->last("ReportError");
    ASSERT_TRUE(report);
    EXPECT_EQ(report->args[0], game.url() + "/enter_tollgate");
    // The request was started through DoGameRequest, yet the report must name
    // doRequestWithConnecting, the function the login form tests call directly.
    EXPECT_NE(report->args[1].find(":doRequestWithConnecting"), std::string::npos);

    pressDialog();
    ASSERT_TRUE(runUntil([&] { return status.has_value(); }));
    EXPECT_EQ(*status, 0);
    const auto sent = game.received();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].body, sent[1].body) << "the retry repeats the counter value too";
}

// A server that stays down: the dialog offers a way out beside the retry, out of the game while
// logging in, back to the login screen past it.
TEST_F(ServerLink, NoAnswerAlsoOffersAWayOutOfTheRetry)
{
    game.setAnswer([](const linktest::Received&) { return std::string(); });
    struct Case {
        Server::Form form;
        std::string caption;
    };
    for (const auto& c : {Case{Server::Form::Login, "HintUiMessage_Quit"}, Case{Server::Form::Game, "HintUiMessage_BackToLogin"}}) {
        SCOPED_TRACE(c.caption);
        // Each pass starts on a scene of its own, because the two forms are told apart by what
        // happens to it: the login form must leave the stage running, the game form must replace
        // it. Clearing the host's calls makes the counts below belong to one pass.
        auto stage = engine::Scene::create();
        engine::Director::getInstance().replaceScene(stage);
        tick(0.1f);
        host->clearCalls();
        bool handled = false;
        Server::doRequestWithConnecting(nullptr, c.form, game.url() + "/check_version", "dev=d",
                                        [&](const engine::Json&) { handled = true; });
        ASSERT_TRUE(runUntil([&] { return !dialogs().empty(); }));
        auto dialog = dialogs().back()->getDialog();
        EXPECT_TRUE(dialog->outlet("MessageYes")->isVisible()) << "the retry stays";
        EXPECT_TRUE(dialog->outlet("MessageRetry")->isVisible());
        auto leave = dialog->outlet("LeaveButton");
        ASSERT_TRUE(leave);
        EXPECT_TRUE(leave->isVisible());
        auto caption = dialog->outlet<engine::Label>("LeaveCaption");
        ASSERT_TRUE(caption);
        EXPECT_EQ(caption->getString(), c.caption);
        EXPECT_LT(dialog->outlet("MessageYes")->getPositionX(), leave->getPositionX()) << "side by side, retry first";
        // The server lives through both passes and its count goes on growing, so the number before
        // the press is kept and compared, not a fixed one. With one request per pass it is 1 in
        // the first and 2 in the second.
        const size_t sent = game.count("check_version");
        press(leave);
        tick(0.1f);
        EXPECT_TRUE(dialogs().empty());
        EXPECT_FALSE(handled);
        EXPECT_EQ(game.count("check_version"), sent) << "leaving sends nothing again";
        // The host records appSelfkill without ending the process, so the test can go on to see
        // that the stage still runs. The game form must take the other way: a platform logout and
        // the login scene, with no appSelfkill.
        if (c.form == Server::Form::Login) {
            EXPECT_EQ(host->count("appSelfkill"), 1);
            EXPECT_EQ(engine::Director::getInstance().getRunningScene(), stage);
        } else {
            EXPECT_EQ(host->count("appSelfkill"), 0);
            EXPECT_EQ(host->count("PlatformLogout"), 1);
            EXPECT_EQ(engine::Director::getInstance().getRunningScene(), LoginScene::getScene());
        }
    }
}

TEST_F(ServerLink, AnAnswerThatIsNoJsonIsTreatedAsNoAnswer)
{
    // The body is not empty but does not parse, and it must take the same path as an empty one:
    // the connection dialog, with the caller left waiting. A well-formed failure differs, since it
    // reaches the caller as status -1.
    game.setAnswer([](const linktest::Received&) { return std::string("<html>busy</html>"); });
    bool called = false;
    Server::DoGameRequest("get_mail", {}, [&](int, const engine::Json&) { called = true; });
    ASSERT_TRUE(runUntil([&] { return !dialogs().empty(); }));
    EXPECT_EQ(dialogTexts(), std::vector<std::string>{"HintConnectionError"});
    EXPECT_FALSE(called);
}

TEST_F(ServerLink, AnswersReachTheCallerAsStatusAndPayload)
{
    struct Case {
        std::string answer;
        int status;
        engine::Json payload;
    };
    // The rows are a signed payload, a bare success whose payload is null, a refusal whose text
    // becomes the payload, and a success whose sign does not match its data. The last must turn
    // into -1 with HintNetRequestError even though its data is valid JSON. All four reach the
    // callback, so call() can wait for them; an unreadable body would open a dialog instead.
    const std::vector<Case> cases = {
        {signedAnswer({{"germ", 42}}), 0, {{"germ", 42}}},
        {R"({"result":0})", 0, nullptr},
        {failedAnswer("HintInsufficientEnergy"), -1, "HintInsufficientEnergy"},
        {R"({"result":0,"data":"{\"germ\":1}","sign":"0123"})", -1, "HintNetRequestError"},
    };
    for (const auto& c : cases) {
        game.setAnswer([&](const linktest::Received&) { return c.answer; });
        auto [status, payload] = call("enter_tollgate", {{"tollgate_id", 1}});
        EXPECT_EQ(status, c.status) << c.answer;
        EXPECT_EQ(payload, c.payload) << c.answer;
    }
}

TEST_F(ServerLink, WithoutASessionNothingIsSent)
{
    Server::Session.clear();
    auto [status, payload] = call("get_mail", {});
    EXPECT_EQ(status, -1);
    EXPECT_EQ(payload, "HintLogin");
    // The outer optional tells whether the callback came, the inner one what it was given. No
    // frame is run before the check, so the refusal must be delivered before DoRequestSilence
    // returns. An engaged outer value with an empty inner one is the expected result.
    std::optional<std::optional<engine::Json>> silent;
    Server::DoRequestSilence("get_mail", {}, [&](const std::optional<engine::Json>& d) { silent = d; });
    ASSERT_TRUE(silent);
    EXPECT_FALSE(*silent);
    EXPECT_EQ(game.count(), 0u);
}

TEST_F(ServerLink, PlayerSectionsAreAppliedInOrderBeforeTheCallback)
{
    game.setAnswer([](const linktest::Received&) {
        return signedAnswer({{"player", kPlayer}, {"update_backpack", {{"property", {{{"DJ001", 7}}}}}}});
    });
    // The record comes first: when it announces itself the bag is still the old one.
    std::optional<long long> toolsAtRecord;
    engine::Director::getInstance().getEventDispatcher().addCustomEventListener(
        Global::MSG_PLAYER, [&] { toolsAtRecord = PlayerData::getToolNumber("DJ001"); });
    std::optional<long long> goldAtCallback, toolsAtCallback;
    Server::DoGameRequest("buy_goods", {{"commodity_id", "Tool_1"}}, [&](int status, const engine::Json&) {
        EXPECT_EQ(status, 0);
        goldAtCallback = PlayerData::mGold;
        toolsAtCallback = PlayerData::getToolNumber("DJ001");
    });
    ASSERT_TRUE(runUntil([&] { return goldAtCallback.has_value(); }));
    EXPECT_EQ(*goldAtCallback, 500);
    EXPECT_EQ(*toolsAtCallback, 7);
    ASSERT_TRUE(toolsAtRecord);
    EXPECT_EQ(*toolsAtRecord, 0);
}

TEST_F(ServerLink, ABadSignatureChangesNothingInThePlayerModel)
{
    // Gold starts at 10, unlike the 500 in kPlayer, so an update applied in spite of the bad
    // signature would show.
    PlayerData::mGold = 10;
    const std::string data = engine::Json{{"player", kPlayer}}.dump();
    game.setAnswer([&](const linktest::Received&) {
        // The sign is a well-formed digest, but of a longer text than the data sent. The answer
        // therefore has to fail on the comparison, not because a field is missing or cannot be
        // parsed.
        return engine::Json{{"result", 0}, {"data", data}, {"sign", engine::md5Hex(data + "tampered")}}.dump();
    });
    // Counting the event as well as checking the gold catches a model that announces a change
    // without making one, which would set its listeners to work for nothing.
    int announced = 0;
    engine::Director::getInstance().getEventDispatcher().addCustomEventListener(Global::MSG_PLAYER, [&] { ++announced; });
    auto [status, payload] = call("buy_goods", {{"commodity_id", "Tool_1"}});
    EXPECT_EQ(status, -1);
    EXPECT_EQ(payload, "HintNetRequestError");
    EXPECT_EQ(PlayerData::mGold, 10);
    EXPECT_EQ(announced, 0);

    // The silent transport gives nothing for it.
    std::optional<std::optional<engine::Json>> silent;
    Server::DoRequestSilence("query_order", {{"bill_no", "b1"}}, [&](const std::optional<engine::Json>& d) { silent = d; });
    ASSERT_TRUE(runUntil([&] { return silent.has_value(); }));
    EXPECT_FALSE(*silent);
    EXPECT_EQ(PlayerData::mGold, 10);
}

TEST_F(ServerLink, EachReloginKeyEndsTheSessionWithoutCallingBack)
{
    for (const char* key : {"HintReLogin", "HintSystemError", "HintSystemDataError", "HintLoginInfoNonExist",
                            "HintLoginTimeOut", "HintAccountReLogin"}) {
        SCOPED_TRACE(key);
        // The previous pass ended on the login scene, so a new stage is put up each time.
        // Otherwise the check that the running scene changed would have nothing to compare with,
        // and the logout count of 1 would grow from key to key without clearCalls().
        auto stage = engine::Scene::create();
        engine::Director::getInstance().replaceScene(stage);
        tick(0.1f);
        host->clearCalls();
        game.setAnswer([&](const linktest::Received&) { return failedAnswer(key); });
        bool called = false;
        Server::DoGameRequest("get_mail", {}, [&](int, const engine::Json&) { called = true; });
        ASSERT_TRUE(runUntil([&] { return !dialogs().empty(); }));
        EXPECT_EQ(dialogTexts(), std::vector<std::string>{key});
        pressDialog();
        tick(0.1f);
        EXPECT_FALSE(called);
        EXPECT_EQ(host->count("PlatformLogout"), 1);
        auto running = engine::Director::getInstance().getRunningScene();
        EXPECT_NE(running, stage);
        EXPECT_EQ(running, LoginScene::getScene());
    }
}

TEST_F(ServerLink, TheReloginKeysAreExactlyTheSixAndTheirEnglishDialogLogsOut)
{
    // A set folds duplicates, so equal sets alone would also accept a list of seven entries with
    // one key repeated. The size check after it rules that out. The last check shows that the
    // match is case-sensitive: a small "h" at the start is a different key.
    const std::set<std::string_view> six = {"HintReLogin", "HintSystemError", "HintSystemDataError", "HintLoginInfoNonExist",
                                            "HintLoginTimeOut", "HintAccountReLogin"};
    EXPECT_EQ(std::set<std::string_view>(Server::ReloginErrorKeys.begin(), Server::ReloginErrorKeys.end()), six);
    EXPECT_EQ(Server::ReloginErrorKeys.size(), six.size());
    EXPECT_FALSE(Server::isReloginKey("HintNetError"));
    EXPECT_FALSE(Server::isReloginKey("hintReLogin"));

    // With the shipped texts in English the dialog says why, and its confirm ends the session.
    ASSERT_TRUE(Data::load().ok());
    Config::LanguageID = "EN";
    game.setAnswer([&](const linktest::Received&) { return failedAnswer("HintAccountReLogin"); });
    bool called = false;
    Server::DoGameRequest("get_mail", {}, [&](int, const engine::Json&) { called = true; });
    ASSERT_TRUE(runUntil([&] { return !dialogs().empty(); }));
    EXPECT_EQ(dialogTexts(), std::vector<std::string>{"This account has logged in elsewhere. Please log in again."});
    pressDialog();
    tick(0.1f);
    EXPECT_FALSE(called);
    EXPECT_EQ(host->count("PlatformLogout"), 1);
    EXPECT_EQ(engine::Director::getInstance().getRunningScene(), LoginScene::getScene());
    // Config and Data hold static state that outlives this test. The other tests expect a dialog
    // to show the bare key, such as "HintSystemError", so the loaded texts and the language are
    // put back.
    Config::reset();
    Data::reset();
}

TEST_F(ServerLink, TheLoginFormRetriesASystemErrorInPlaceOfEndingTheSession)
{
    // HintSystemError is one of the six re-login keys, so here it is the form that decides: under
    // Form::Login the dialog's confirm sends the request again and no logout follows.
    game.setAnswer([](const linktest::Received&) { return failedAnswer("HintSystemError"); });
    bool handled = false;
    Server::doRequestWithConnecting(nullptr, Server::Form::Login, game.url() + "/check_version", "dev=d",
                                    [&](const engine::Json&) { handled = true; });
    ASSERT_TRUE(runUntil([&] { return !dialogs().empty(); }));
    EXPECT_EQ(dialogTexts(), std::vector<std::string>{"HintSystemError"});
    EXPECT_FALSE(handled);
    // The answer is exchanged while the dialog is still open, so the resend that pressDialog()
    // starts meets a success. The two counted requests are the refused one and this resend.
    game.setAnswer([](const linktest::Received&) { return std::string(R"({"result":0})"); });
    pressDialog();
    ASSERT_TRUE(runUntil([&] { return handled; }));
    EXPECT_EQ(game.count("check_version"), 2u);
    EXPECT_EQ(host->count("PlatformLogout"), 0);
}

TEST_F(ServerLink, OverlappingRequestsShareOneOverlayThatDimsOnlyAfterASecond)
{
    // The test thread holds the gate before any request goes out, and the handler for "slow"
    // blocks on it in a server thread. That keeps one request open for as long as the test needs
    // while "fast" is answered. A std::mutex must be unlocked by the thread that locked it, hence
    // the unlock further down in the test itself.
    std::mutex gate;
    gate.lock();
    std::atomic<int> arrived{0};
    game.setAnswer([&](const linktest::Received& r) {
        ++arrived;
        if (r.path == "slow") {
            std::lock_guard wait(gate);
        }
        return signedAnswer(engine::Json::object());
    });
    int done = 0;
    Server::DoGameRequest("slow", {}, [&](int, const engine::Json&) { ++done; });
    Server::DoGameRequest("fast", {}, [&](int, const engine::Json&) { ++done; });
    // No frame has run yet, so the overlay must be up as soon as the requests are made. Two
    // requests give one layer with two holds, and it starts fully transparent.
    auto overlay = Server::connectingLayer();
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->getParent(), scene.get());
    EXPECT_EQ(overlay->getLocalZOrder(), Server::kConnectingZ);
    EXPECT_EQ(overlay->getTag(), Server::kConnectingTag);
    EXPECT_EQ(Server::connectingHolds(), 2);
    EXPECT_EQ(overlay->getOpacity(), 0);

    // A touch is swallowed at once, before any dimming.
    bool below = false;
    auto listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](engine::Touch&) { return below = true; };
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithFixedPriority(listener, 5);
    engine::Director::getInstance().getEventDispatcher().dispatchTouchBegan(1, {100.f, 100.f});
    engine::Director::getInstance().getEventDispatcher().dispatchTouchEnded(1, {100.f, 100.f});
    EXPECT_FALSE(below);

    ASSERT_TRUE(runUntil([&] { return done == 1; }));
    EXPECT_EQ(Server::connectingLayer(), overlay) << "one answer is not enough to lift the overlay";
    // The step of 1.1 seconds goes just beyond the one-second delay. The slow request still has
    // its hold at this point, so the layer is there to be dimmed.
    tick(1.1f);
    EXPECT_EQ(overlay->getOpacity(), 51);
    EXPECT_EQ(overlay->getChildrenCount(), 1u) << "the spinner";
    // Letting the handler go on answers "slow", which drops the last hold. The variable overlay
    // still refers to the old layer, so its parent can be checked: the layer must be detached from
    // the scene, not merely forgotten by Server.
    gate.unlock();
    ASSERT_TRUE(runUntil([&] { return done == 2; }));
    EXPECT_FALSE(Server::connectingLayer());
    EXPECT_FALSE(overlay->getParent());
}

TEST_F(ServerLink, LeavingTheSceneForgetsTheOverlayAndItsHolds)
{
    // Two holds are taken and none is given back before the scene goes. The count must still fall
    // from 2 to 0, since holds carried over would keep a later overlay up after its own requests
    // had ended. The extra drop then must not push the count to -1.
    Server::showConnecting();
    Server::showConnecting();
    engine::Director::getInstance().replaceScene(engine::Scene::create());
    tick(0.1f);
    EXPECT_FALSE(Server::connectingLayer());
    EXPECT_EQ(Server::connectingHolds(), 0);
    Server::removeConnecting();
    EXPECT_EQ(Server::connectingHolds(), 0) << "a drop without an overlay changes nothing";
}

TEST_F(ServerLink, TheDebugLogShowsEachRequestAndAnswerWithoutSecrets)
{
    Config::FuncMode = "debug";
    CommonFunc::setup();
    // One telltale value travels in each direction: the session goes out with the request and the
    // token comes back in the answer. Each of the two log lines thus has something of its own to
    // leave out.
    game.setAnswer([](const linktest::Received&) { return signedAnswer({{"token", "NEW-TOKEN"}, {"germ", 3}}); });
    Server::Session = "SESSION-SECRET";
    call("enter_tollgate", {{"tollgate_id", 4}});
    const auto out = logLinesWith("O:" + game.url() + "/enter_tollgate:");
    const auto in = logLinesWith("I:" + game.url() + "/enter_tollgate:");
    ASSERT_EQ(out.size(), 1u);
    ASSERT_EQ(in.size(), 1u);
    // The ordinary fields must still be in the lines. Without these two checks, a log that dropped
    // the whole body would pass the test as well.
    EXPECT_NE(out[0].find("tollgate_id=4"), std::string::npos) << out[0];
    EXPECT_NE(in[0].find("germ"), std::string::npos) << in[0];
    EXPECT_FALSE(logged("SESSION-SECRET"));
    EXPECT_FALSE(logged("NEW-TOKEN"));
}

TEST_F(ServerLink, ImagesComeAsLocalFilesOrAsANetworkError)
{
    game.http().Get("/pic.png", [](const httplib::Request&, httplib::Response& res) {
        // The explicit length makes the body exactly four bytes. The hex escape ends at 89 because
        // "P" is not a hex digit.
        res.set_content(std::string("\x89PNG", 4), "image/png");
    });
    std::optional<std::pair<int, engine::Json>> got;
    Server::GetHttpImage(game.url() + "/pic.png", [&](int s, const engine::Json& p) { got = {{s, p}}; });
    ASSERT_TRUE(runUntil([&] { return got.has_value(); }));
    ASSERT_EQ(got->first, 0);
    EXPECT_TRUE(engine::FileUtils::getInstance().isFileExist(got->second.get<std::string>()));

    // Without the reset, the next wait would end at once on the first image's answer, and the
    // checks below would read that one.
    got.reset();
    Server::GetHttpImage(game.url() + "/missing.png", [&](int s, const engine::Json& p) { got = {{s, p}}; });
    ASSERT_TRUE(runUntil([&] { return got.has_value(); }));
    EXPECT_EQ(got->first, -1);
    EXPECT_EQ(got->second, "HintNetRequestError");
    EXPECT_FALSE(Server::connectingLayer()) << "images load without the overlay";
}

TEST_F(ServerLink, TheGameServerAddressMustBeAnOpenServersHostAndPort)
{
    struct Case {
        engine::Json list;
        std::optional<std::string> url;
    };
    // The ip and port are taken as Json so that a row can give the port as a number or as text.
    auto server = [](int state, engine::Json ip, engine::Json port) {
        return engine::Json{{"display_info", {{"state", state}}}, {"server_info", {{"ip", ip}, {"port", port}}}};
    };
    // The first open server wins: in row one the entry with state 0 is skipped and port 9001 is
    // taken ahead of the open one after it. A port written as "8080" is accepted. The host goes
    // straight into a URL, where "/", "?" and "@" would change which part is the host, so such
    // names give no address; nor does port 70000, which is above the limit of 65535.
    const std::vector<Case> cases = {
        {engine::Json::array({server(0, "10.0.0.1", 1), server(1, "127.0.0.1", 9001), server(1, "10.0.0.2", 2)}),
         "http://127.0.0.1:9001"},
        {engine::Json::array({server(1, "game.example", "8080")}), "http://game.example:8080"},
        {engine::Json::array({server(0, "127.0.0.1", 9001)}), std::nullopt},
        {engine::Json::array(), std::nullopt},
        {engine::Json::array({server(1, "evil.example/x?", 80)}), std::nullopt},
        {engine::Json::array({server(1, "user@host", 80)}), std::nullopt},
        {engine::Json::array({server(1, "127.0.0.1", 70000)}), std::nullopt},
    };
    for (const auto& c : cases) {
        std::string key;
        auto url = Server::gameServerAddress(c.list, key);
        EXPECT_EQ(url, c.url) << c.list.dump();
        // Exactly one of the two results is filled: an address with the key left empty, or no
        // address with a key that says why.
        EXPECT_EQ(key.empty(), c.url.has_value()) << c.list.dump();
    }
}

}  // namespace
