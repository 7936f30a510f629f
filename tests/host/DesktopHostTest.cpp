// The desktop host: settings, the local account, the test store, notifications and the logs.
#include "host/DesktopHost.hpp"

#include "engine/Clock.hpp"
#include "engine/FileUtils.hpp"
#include "engine/MainThread.hpp"
#include "engine/UserDefault.hpp"
#include "host/HostSecrets.hpp"
#include "tests/support/ScratchFolder.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

namespace {

// Runs DesktopHost against a scratch folder set as the writable folder, so host.json, the state
// files and the logs are real files that the tests write and read back. Settings go to disk before
// DesktopHost::create, and a second create on the same folder plays the part of a restart. Answers
// to logins, purchases and image loads wait in the main-thread queue, so a test first checks that
// nothing has come and then drains the queue. The queue, the clock, FileUtils and UserDefault are
// shared by the whole process, which is why the fixture puts them back around each test.
class DesktopHostTest : public ::testing::Test {
protected:
    // The writable path is set after the FileUtils reset, so that the reset cannot undo it. A test
    // must call create only after this, or the host's files would not land in the scratch folder.
    void SetUp() override
    {
        engine::clearMainThreadQueue();
        engine::FileUtils::getInstance().reset();
        engine::FileUtils::getInstance().setWritablePath(folder.path());
        engine::UserDefault::getInstance().reset();
    }
    // Queued callbacks hold references to a test's locals, which are gone by now, so what is left
    // is dropped here and not run by a later test's drain. Putting the clock back here also covers
    // a test that pinned it and then stopped early.
    void TearDown() override
    {
        engine::clearMainThreadQueue();
        engine::Clock::setNowForTests(std::nullopt);
        engine::UserDefault::getInstance().reset();
        engine::FileUtils::getInstance().reset();
    }

    // Replaces any earlier host.json. The stream is a temporary, so the file is flushed and closed
    // when the statement ends and a create on the next line reads it whole.
    void writeSettings(const std::string& json) { std::ofstream(folder / "host.json") << json; }
    // A file that cannot be opened reads as empty text. A check that something is absent would
    // then pass by itself, so pair it with one for text that must be there.
    std::string fileText(const std::string& name)
    {
        std::ifstream in(folder / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // GoogleTest builds a new fixture object for each test, so no test inherits this member from
    // the one before; it is destroyed after TearDown.
    ScratchFolder folder;
};

TEST_F(DesktopHostTest, WithoutASettingsFileEveryValueHasItsDefault)
{
    auto host = DesktopHost::create();
    EXPECT_FLOAT_EQ(host->RTGetScaleFactor(), 1.0f);
    EXPECT_EQ(host->AppChannel(), "desktop");
    EXPECT_EQ(host->AppVersion(), "1.0.0");
    // No channel ID is a missing value, not an empty string, so callers have to handle both
    // states.
    EXPECT_FALSE(host->AppChannelID().has_value());
    EXPECT_EQ(host->ClientPlatform(), "android");
    EXPECT_TRUE(host->NetIsWifiConnected());
    EXPECT_EQ(host->GetRuningMode(), 0);
    EXPECT_EQ(host->GetScriptRoot(), "");
    EXPECT_FALSE(host->AppBundleID().empty());
}

TEST_F(DesktopHostTest, TheSettingsFileOverridesTheDefaults)
{
    writeSettings(R"({"RTGetScaleFactor": 2.0, "AppChannel": "qz_appstore_os", "AppVersion": "1.2.3",
                      "AppChannelID": 17, "ClientPlatform": "ios", "NetIsWifiConnected": false,
                      "GetRuningMode": 1, "ScriptRoot": "appstore_src"})");
    auto host = DesktopHost::create();
    EXPECT_FLOAT_EQ(host->RTGetScaleFactor(), 2.0f);
    EXPECT_EQ(host->AppChannel(), "qz_appstore_os");
    EXPECT_EQ(host->AppVersion(), "1.2.3");
    // The file gives the ID as the number 17 and the host hands it out as the text "17".
    EXPECT_EQ(host->AppChannelID().value_or(""), "17");
    EXPECT_EQ(host->ClientPlatform(), "ios");
    EXPECT_FALSE(host->NetIsWifiConnected());
    EXPECT_EQ(host->GetRuningMode(), 1);
    EXPECT_EQ(host->GetScriptRoot(), "appstore_src");
}

TEST_F(DesktopHostTest, ABrokenSettingsFileFallsBackToDefaults)
{
    // The text breaks off after a comma, so it does not parse, and even the complete "qq" before
    // the break is not used.
    writeSettings(R"({"AppChannel": "qq", )");
    EXPECT_EQ(DesktopHost::create()->AppChannel(), "desktop");
    // This one parses, but both values have the wrong type: a number for a text and a text for a
    // number. Each falls back to its own default.
    writeSettings(R"({"AppChannel": 5, "RTGetScaleFactor": "big"})");
    auto host = DesktopHost::create();
    EXPECT_EQ(host->AppChannel(), "desktop");
    EXPECT_FLOAT_EQ(host->RTGetScaleFactor(), 1.0f);
}

TEST_F(DesktopHostTest, TheDeviceIdAndLocalAccountStayTheSameForTheInstall)
{
    auto first = DesktopHost::create();
    std::string uuid = first->getUUID();
    std::string uid = first->localUserId();
    EXPECT_FALSE(uuid.empty());
    EXPECT_FALSE(uid.empty());
    EXPECT_NE(uuid, uid);
    // The second host gets nothing from the first but the folder, so equal ids show that they were
    // stored and read back.
    auto again = DesktopHost::create();
    EXPECT_EQ(again->getUUID(), uuid);
    EXPECT_EQ(again->localUserId(), uid);

    // Another writable folder counts as another install and gets its own id. This folder object
    // ends with the test body; TearDown then resets the path that still names it.
    ScratchFolder otherInstall;
    engine::FileUtils::getInstance().setWritablePath(otherInstall.path());
    EXPECT_NE(DesktopHost::create()->getUUID(), uuid);
}

TEST_F(DesktopHostTest, ADamagedStateFileIsSetAsideBeforeANewDeviceIdIsMade)
{
    // Half a file, as a crash in another program's write may leave: the ids in it can still be read by hand.
    const std::string damaged = R"({"uuid": "0123abcd", "platformUserId": "feed)";
    // The text ends inside the second value. The uuid before it is complete, yet the host must not
    // pick it out of a file that does not parse.
    std::ofstream(folder / "host_state.json") << damaged;
    auto host = DesktopHost::create();
    EXPECT_FALSE(host->getUUID().empty());
    EXPECT_NE(host->getUUID(), "0123abcd");
    EXPECT_EQ(fileText("host_state.json.damaged"), damaged);
    EXPECT_EQ(DesktopHost::create()->getUUID(), host->getUUID()) << "the new ids are kept";
}

TEST_F(DesktopHostTest, ADamagedStateFileIsMendedFromItsGoodCopyAndOnlyBothDamagedMakeANewId)
{
    const std::string half = R"({"uuid": "0123abcd", "platformUserId": "fe)";
    struct Case {
        const char* what;
        std::optional<std::string> file, copy;  // nothing: the file is gone; else its new text
        // sameIds is whether both the device id and the account id survive the restart; told is
        // whether renewedDeviceRecord has something to report.
        bool sameIds, told;
    };
    // One whole file of the two is enough to keep the ids, whichever it is, and the mending is
    // then silent. Only when neither can be used are new ids made and reported.
    const Case cases[] = {
        {"damaged file, good copy", half, std::nullopt, true, false},
        {"no file, good copy", std::string(), std::nullopt, true, false},
        {"good file, damaged copy", std::nullopt, half, true, false},
        {"both damaged", half, half, false, true},
        {"damaged file, no copy", half, std::string(), false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one folder, so it is emptied first; a .damaged file left by one case
        // could otherwise satisfy the checks of a later one.
        std::filesystem::remove_all(folder.path());
        std::filesystem::create_directories(folder.path());
        // This first start writes both the state file and its good copy, which the case then
        // damages, removes or leaves alone. A new install is not a renewal, so it reports nothing.
        auto first = DesktopHost::create();
        const std::string uuid = first->getUUID(), uid = first->localUserId();
        EXPECT_EQ(first->renewedDeviceRecord(), "");
        // An empty text stands for a removed file.
        auto damage = [&](const std::optional<std::string>& text, const char* name) {
            if (!text)
                return;
            if (text->empty())
                std::filesystem::remove(folder / name);
            else
                std::ofstream(folder / name, std::ios::trunc) << *text;
        };
        damage(c.file, "host_state.json");
        damage(c.copy, "host_state.json.good");

        auto again = DesktopHost::create();
        // Both ids have to match: a host that kept the uuid but lost the account would count as
        // changed.
        EXPECT_EQ(again->getUUID() == uuid && again->localUserId() == uid, c.sameIds);
        EXPECT_FALSE(again->getUUID().empty());
        EXPECT_EQ(!again->renewedDeviceRecord().empty(), c.told) << again->renewedDeviceRecord();
        // A file that was removed leaves nothing to set aside, so the .damaged copy is looked for
        // only where the case wrote broken text.
        if (c.told && c.file && !c.file->empty()) {
            EXPECT_EQ(again->renewedDeviceRecord(), folder / "host_state.json.damaged");
            EXPECT_EQ(fileText("host_state.json.damaged"), half) << "the damaged file is kept";
        }
        // Whatever was mended or made is what both files hold now.
        EXPECT_NE(fileText("host_state.json").find(again->getUUID()), std::string::npos);
        // Equal texts mean that a damaged copy is rewritten from the good file as well, not just
        // the other way round, so the next start again has two whole files.
        EXPECT_EQ(fileText("host_state.json.good"), fileText("host_state.json"));
        auto third = DesktopHost::create();
        EXPECT_EQ(third->getUUID(), again->getUUID());
        EXPECT_EQ(third->renewedDeviceRecord(), "") << "told once, on the start that made the id";
    }
}

TEST_F(DesktopHostTest, AFolderThatCannotBeWrittenIsNamedAndItsIdsAreKeptOnceItCanBe)
{
    // A file where the folder should be: no one, not even root, can write below it.
    std::ofstream(folder / "blocked") << "x";
    const std::string data = folder.path() + "/blocked/data/";
    engine::FileUtils::getInstance().setWritablePath(data);
    // The start still succeeds and has an id, which for now cannot be stored below the blocked
    // path.
    auto host = DesktopHost::create();
    EXPECT_EQ(host->unwritableFolder(), data);
    EXPECT_EQ(host->renewedDeviceRecord(), "") << "nothing was damaged";
    const std::string uuid = host->getUUID();

    std::filesystem::remove(folder / "blocked");
    // The folder is tested again on this call, not answered from memory. It is also the only call
    // on this host between the unblocking and the next create, so it is what gets the ids to disk;
    // leaving it out would take away what the next line relies on.
    EXPECT_EQ(host->unwritableFolder(), "");
    EXPECT_EQ(DesktopHost::create()->getUUID(), uuid) << "the ids of that start are on disk now";
    EXPECT_EQ(DesktopHost::create()->unwritableFolder(), "");
}

TEST_F(DesktopHostTest, DownloadFoldersAreMadeUnderTheWritableFolder)
{
    auto host = DesktopHost::create();
    std::string dir = host->createDownloadDir("tmpdir");
    EXPECT_EQ(dir, folder / "tmpdir");
    EXPECT_TRUE(std::filesystem::is_directory(dir));
    // Asking for a folder that already exists gives the same path and no error.
    EXPECT_EQ(host->createDownloadDir("tmpdir"), dir);
    // With a file inside, the delete below has to remove the contents too, not just an empty
    // folder.
    std::ofstream(dir + "/old.lua") << "x";

    host->deleteDownloadDir("tmpdir");
    EXPECT_FALSE(std::filesystem::exists(dir));
    host->deleteDownloadDir("tmpdir");  // missing: no error

    // Only a single plain folder name is accepted. Empty, parent, nested and absolute names are
    // refused with an empty path, so nothing is made outside the writable folder or in place of
    // it.
    for (const char* bad : {"", "..", "../outside", "a/b", "/abs"})
        EXPECT_EQ(host->createDownloadDir(bad), "") << bad;
    // Followed literally, ".." would remove the parent of the scratch folder and the scratch
    // folder with it.
    host->deleteDownloadDir("..");
    EXPECT_TRUE(std::filesystem::exists(folder.path()));
}

TEST_F(DesktopHostTest, PlatformLoginAnswersOnTheNextFrameWithASignedToken)
{
    writeSettings(R"({"PlatformUserName": "测试", "PlatformAvatar": "http://127.0.0.1/a.png"})");
    auto host = DesktopHost::create();
    int answers = 0;
    std::string uid, name, token, extra;
    bool success = false;
    host->PlatformRegisterCallback([&](bool ok, const std::string& u, const std::string& n, const nlohmann::json& friends,
                                       const std::string& t, const std::string& e) {
        // The arguments are copied out because they arrive by reference and are checked after the
        // callback has returned.
        ++answers;
        success = ok;
        uid = u;
        name = n;
        token = t;
        extra = e;
        EXPECT_TRUE(friends.is_array());
    });
    host->PlatformLogin();
    EXPECT_EQ(answers, 0) << "not inside the call";
    engine::drainMainThreadQueue();
    // An ASSERT, since the values below mean nothing unless the callback ran exactly once.
    ASSERT_EQ(answers, 1);
    EXPECT_TRUE(success);
    EXPECT_EQ(uid, host->localUserId());
    EXPECT_EQ(name, "测试");
    EXPECT_TRUE(host::verifyPlatformToken(host->platformKey(), uid, token));
    EXPECT_EQ(nlohmann::json::parse(extra)["avtar"], "http://127.0.0.1/a.png");

    std::string firstToken = token;
    // The other login entry answers through the same registered callback, with the same user but a
    // fresh token, so the count goes from 1 to 2.
    host->PlatformLoginOS();
    engine::drainMainThreadQueue();
    EXPECT_EQ(answers, 2);
    EXPECT_EQ(uid, host->localUserId());
    EXPECT_NE(token, firstToken);

    std::string log = fileText("host.log");
    // Finding the user id proves that the log was written; without it the two token checks would
    // also pass on a missing file.
    EXPECT_NE(log.find(uid), std::string::npos);
    EXPECT_EQ(log.find(firstToken), std::string::npos);
    EXPECT_EQ(log.find(token), std::string::npos);
}

TEST_F(DesktopHostTest, LogoutTellsTheLogoutCallbackOnTheNextFrame)
{
    auto host = DesktopHost::create();
    int finished = 0;
    host->PlatformRegisterLogoutFinishedCallback([&] { ++finished; });
    host->PlatformLogout();
    EXPECT_EQ(finished, 0);
    engine::drainMainThreadQueue();
    EXPECT_EQ(finished, 1);
}

TEST_F(DesktopHostTest, TheTestStoreAnswersAsItsSettingSays)
{
    struct Case {
        const char* setting;
        int answers;      // how many of the three purchase paths answer
        bool paid;
    };
    for (const Case c : {Case{"succeed", 3, true}, Case{"fail", 3, false}, Case{"never", 0, false}}) {
        SCOPED_TRACE(c.setting);
        writeSettings(std::string(R"({"PaymentAnswer": ")") + c.setting + "\"}");
        auto host = DesktopHost::create();
        int answers = 0;
        std::optional<bool> android;
        std::optional<int> channel;
        // 99 is neither of the codes expected below, so a handler that was never called cannot
        // look like a result.
        int code = 99;
        std::string receipt, transaction;
        host->IAPRegisterScripteHandler([&](int k, const std::string& t, const std::string&, const std::string& r) {
            ++answers;
            code = k;
            transaction = t;
            receipt = r;
        });
        // The three forms answer by different routes: a bool to this call's callback, a code with
        // transaction and receipt to the registered handler, and an int to the last call's
        // callback. All three add to the same count.
        host->IAPPurchase(std::string(R"({"order":"B1","amount":"6"})"), [&](bool paid) { ++answers; android = paid; });
        host->IAPPurchase(std::string("com.vegdefence.desktop.6"));
        host->IAPPurchase(6.0, "B2", "60钻石", "u1", [&](int result) { ++answers; channel = result; });
        EXPECT_EQ(answers, 0);
        engine::drainMainThreadQueue();
        EXPECT_EQ(answers, c.answers);
        // With "never" no callback has run, so the values below are still unset and there is
        // nothing to compare.
        if (c.answers == 0)
            continue;
        // An optional that was never set equals neither true nor false, so this also proves that
        // the callback came.
        EXPECT_EQ(android, c.paid);
        EXPECT_EQ(channel, c.paid ? 0 : -1);
        EXPECT_EQ(code, c.paid ? 0 : -1);
        // A failed purchase still carries a transaction id; only the receipt is empty.
        EXPECT_FALSE(transaction.empty());
        if (c.paid) {
            EXPECT_EQ(host::verifyReceipt(host->platformKey(), receipt), "com.vegdefence.desktop.6");
            EXPECT_EQ(fileText("host.log").find(receipt), std::string::npos) << "receipt logged in the clear";
        } else {
            EXPECT_EQ(receipt, "");
        }
    }
}

TEST_F(DesktopHostTest, ErrorReportsGoToTheirLogWithoutSecrets)
{
    auto host = DesktopHost::create();
    host->ReportError("http://127.0.0.1:9/get_user_info?session_id=s3cr3t&uin=7", "2024-01-02 03:04:05:doRequestWithConnecting");
    std::string log = fileText("error_report.log");
    EXPECT_NE(log.find("doRequestWithConnecting"), std::string::npos);
    // Only the secret's value is hidden. The uin stays readable, so a report can still be matched
    // to its player.
    EXPECT_NE(log.find("uin=7"), std::string::npos);
    EXPECT_EQ(log.find("s3cr3t"), std::string::npos);
}

TEST_F(DesktopHostTest, MessagesSharesAndAnalyticsAreLogged)
{
    auto host = DesktopHost::create();
    bool shared = false;
    host->SendMsg(R"({"sendtype":"1","uin":7,"token":"tk-999"})");
    host->PlatformShare("ShareTitleScore", "我得了 900 分", [&](bool ok) { shared = ok; });
    host->AnalysisLogEvent("DailySign");
    host->AnalysisStartLevel(1001);
    host->AnalysisUse(9, 1);
    host->OpenUrl("http://127.0.0.1/more");
    engine::drainMainThreadQueue();
    EXPECT_TRUE(shared);
    std::string log = fileText("host.log");
    for (const char* piece : {"sendtype", "我得了 900 分", "DailySign", "1001", "use tool 9 x1", "http://127.0.0.1/more"})
        EXPECT_NE(log.find(piece), std::string::npos) << piece;
    EXPECT_EQ(log.find("tk-999"), std::string::npos);
}

TEST_F(DesktopHostTest, ATaggedNotificationCountsItsDeliveriesPerDay)
{
    // The old value is copied before setenv, which may invalidate the pointer that getenv
    // returned. UTC is forced because the day and the time of day are worked out in local time.
    const char* oldTz = std::getenv("TZ");
    std::optional<std::string> savedTz = oldTz ? std::optional<std::string>(oldTz) : std::nullopt;
    setenv("TZ", "UTC", 1);
    tzset();
    // 2024-03-05 10:00:00 UTC
    engine::Clock::setNowForTests(1709632800);
    auto host = DesktopHost::create();
    auto& settings = engine::UserDefault::getInstance();

    host->IOSLocalNotification(900, "体力已满", "Stren", std::nullopt);
    // The tag is appended to "Push" and "PushNum" to form the two keys. The day is year, month and
    // day without padding: 5 March 2024 gives "202435".
    EXPECT_EQ(settings.getStringForKey("PushStren"), "202435");
    EXPECT_EQ(settings.getIntegerForKey("PushNumStren"), 1);
    host->IOSLocalNotification(600, "体力已满", "Stren", std::nullopt);
    EXPECT_EQ(settings.getIntegerForKey("PushNumStren"), 2);

    // Fourteen hours later it is the next day: the count starts again.
    host->IOSLocalNotification(14 * 3600, "体力已满", "Stren", std::nullopt);
    // The clock has not moved, so the day is that of the delivery, not of the call: 10:00 plus 14
    // hours is 00:00 on 6 March, already the new day.
    EXPECT_EQ(settings.getStringForKey("PushStren"), "202436");
    EXPECT_EQ(settings.getIntegerForKey("PushNumStren"), 1);

    // A time of day already past today fires tomorrow; an untagged one writes no setting.
    host->IOSLocalNotification(0, "回来玩", "", std::string("09:00:00"));
    EXPECT_NE(fileText("host.log").find("2024-03-06 09:00:00"), std::string::npos);
    // An empty tag would give the bare key "Push"; the fallback comes back only if nothing was
    // stored there.
    EXPECT_EQ(settings.getStringForKey("Push", "none"), "none");
    // An unset TZ is not the same as an empty one, so it is unset again if it was unset before.
    // The checks above are EXPECTs so that a failure still reaches this; an ASSERT would leave UTC
    // set for later tests.
    if (savedTz)
        setenv("TZ", savedTz->c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST_F(DesktopHostTest, ImagesLoadAsynchronouslyWithTheExtensionAddedBack)
{
    std::filesystem::create_directories(folder / "res/ui");
    // The content need not be a real image, because the loader set below only records the path.
    std::ofstream(folder / "res/ui/Common.png") << "png";
    engine::FileUtils::getInstance().setSearchPaths({folder / "res"});
    auto host = DesktopHost::create();
    std::vector<std::string> loaded;
    host->setImageLoader([&](const std::string& p) { loaded.push_back(p); });
    std::optional<std::string> done, missing;
    // The name keeps its dot but has no extension; the host adds "png" and finds the file through
    // the search path.
    host->addImageAsync("ui/Common.", [&](const std::string& p) { done = p; });
    host->addImageAsync("ui/None.", [&](const std::string& p) { missing = p; });
    EXPECT_FALSE(done.has_value());
    engine::drainMainThreadQueue();
    EXPECT_EQ(done.value_or("?"), folder / "res/ui/Common.png");
    // The fallback "?" tells no answer from an empty one: a missing image still answers, with an
    // empty path, and never reaches the loader.
    EXPECT_EQ(missing.value_or("?"), "");
    EXPECT_EQ(loaded, (std::vector<std::string>{folder / "res/ui/Common.png"}));
}

TEST_F(DesktopHostTest, AppSelfkillUsesTheQuitHandler)
{
    auto host = DesktopHost::create();
    bool quit = false;
    host->setQuitHandler([&] { quit = true; });
    // The handler runs inside the call, so no drain is needed here.
    host->appSelfkill();
    EXPECT_TRUE(quit);
}

} // namespace

TEST_F(DesktopHostTest, TheTestStoreSignsWithTheLocalServersKeyUnlessItsSettingNamesOne)
{
    // No key anywhere: a payment that needs a signed notice is not paid, and nothing is sent.
    {
        auto host = DesktopHost::create();
        EXPECT_EQ(host->platformKey(), "");
        std::optional<bool> paid;
        // The url in the order is what asks for a signed notice; the order without one in the test
        // above is paid under "succeed".
        host->IAPPurchase(std::string(R"({"order":"B1","amount":"6","url":"http://127.0.0.1:9/pay_notify"})"),
                          [&](bool result) { paid = result; });
        engine::drainMainThreadQueue();
        EXPECT_EQ(paid, false);
        EXPECT_NE(fileText("host.log").find("no PlatformKey"), std::string::npos);
    }
    // The key the local server made at its first start, where run.sh keeps its data.
    const std::filesystem::path server = std::filesystem::path(folder.path()) / "server";
    std::filesystem::create_directories(server);
    std::ofstream(server / "settings.json") << R"({"port": 0, "platform_key": "made-by-the-server-0123"})";
    EXPECT_EQ(DesktopHost::create()->platformKey(), "made-by-the-server-0123");
    // The server's settings.json is still there, so this also shows the order of choice: the key
    // in host.json wins over the server's.
    writeSettings(R"({"PlatformKey": "named-in-host-json-4567"})");
    EXPECT_EQ(DesktopHost::create()->platformKey(), "named-in-host-json-4567");
}
