// Start-up: downloads cleaned after an upgrade, the search paths, the module order, the error banner.
#include "core/Startup.hpp"

#include "account/Module.hpp"
#include "account/ResourceManager.hpp"
#include "account/Server.hpp"
#include "account/ThirdParty.hpp"
#include "core/App.hpp"
#include "core/Behavior.hpp"
#include "core/CommonFunc.hpp"
#include "core/Config.hpp"
#include "core/GameLinks.hpp"
#include "core/Global.hpp"
#include "core/HeadData.hpp"
#include "core/LoadingScene.hpp"
#include "core/UIHelper.hpp"
#include "core/ScriptError.hpp"
#include "core/Timer.hpp"
#include "data/Data.hpp"
#include "data/Tables.hpp"
#include "engine/CallbackGuard.hpp"
#include "engine/Director.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Log.hpp"
#include "engine/UserDefault.hpp"
#include "host/DesktopHost.hpp"
#include "tests/support/RecordingHost.hpp"
#include "tests/support/ScratchFolder.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Runs start-up against a recording host and a scratch folder, then checks the search paths, the
// handling of old downloads, the order of the set-up steps and what happens to an error. Tests
// prepare the stored version and the files under tmpdir first, because Startup::run reads both.
// Hooks in Startup::Modules note when they run and look at the global state of that moment. Error
// lines from the log are collected in the fixture, where the banner is checked line by line.
void writeFile(const std::string& path, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << text;
}

// A file that cannot be opened gives an empty string, since the iterator of a failed stream is at
// its end at once. A search in a missing log therefore fails the check instead of throwing.
std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Start-up works on process-wide state, so the fixture resets it before and after each test.
// Without that, a stored AppVersion or a search path from one test would change the result of the
// next.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::Director::getInstance().reset();
        engine::FileUtils::getInstance().reset();
        engine::FileUtils::getInstance().setWritablePath(folder.path());
        engine::UserDefault::getInstance().reset();
        host = RecordingHost::create();
        Host::set(host);
        Config::reset();
        CommonFunc::reset();
        Behavior::reset();
        Timer::reset();
        // Only error lines are kept, so the banner can be checked by index. The line arrives as a
        // view and is stored as a string of its own.
        engine::setLogSink([this](engine::LogLevel level, std::string_view line) {
            if (level == engine::LogLevel::Error)
                errors.emplace_back(line);
        });
    }
    void TearDown() override
    {
        // The callback error handler and the log sink both outlive the test body. The sink writes
        // into this fixture's errors, so it has to be gone before the fixture is destroyed.
        engine::setCallbackErrorHandler(nullptr);
        engine::setLogSink(nullptr);
        Data::reset();
        Global::reset();
        Timer::reset();
        Behavior::reset();
        CommonFunc::reset();
        Config::reset();
        Host::reset();
        engine::UserDefault::getInstance().reset();
        engine::FileUtils::getInstance().reset();
        engine::Director::getInstance().reset();
    }
    std::string downloadDir() const { return folder / "tmpdir"; }

    ScratchFolder folder;
    std::shared_ptr<RecordingHost> host;
    std::vector<std::string> errors;
};

// No module of another folder: only the first scene.
Startup::Modules firstSceneOnly()
{
    // The other hooks stay empty, and start-up must get through with them unset.
    Startup::Modules modules;
    modules.createFirstScene = [] { return engine::Scene::create(); };
    return modules;
}

// The host calls of these names, in order.
std::vector<std::string> callsNamed(const RecordingHost& host, std::initializer_list<std::string_view> names)
{
    // The outer loop walks the calls, so the result follows the order in which they were made,
    // repeats included, and not the order of the names given. That is what lets a test prove that
    // a delete came before a create.
    std::vector<std::string> out;
    for (const auto& c : host.calls())
        for (auto n : names)
            if (c.name == n)
                out.push_back(c.name);
    return out;
}

} // namespace

TEST(StartupPaths, ScaleAboveOnePointFivePicksTheHighDefinitionFolders)
{
    struct Case { float scale; const char* suffix; };
    // The limit itself belongs to the low side: 1.5 still gives "-sd", while 1.6 gives no suffix.
    for (const Case& c : {Case{1.5f, "-sd"}, Case{1.f, "-sd"}, Case{1.6f, ""}, Case{2.f, ""}}) {
        auto paths = Startup::searchPaths("/w/tmpdir", "desktop", "", c.scale);
        // Sixteen paths: two for downloads, two for the app, eight script folders and four for
        // armature and plist. The suffix touches only the last four, which is why the checks start
        // at index 12.
        ASSERT_EQ(paths.size(), 16u);
        const std::string s = c.suffix;
        EXPECT_EQ(paths[12], "/w/tmpdir/res/armature" + s) << c.scale;
        EXPECT_EQ(paths[13], "/w/tmpdir/res/plist" + s);
        EXPECT_EQ(paths[14], "res/armature" + s);
        EXPECT_EQ(paths[15], "res/plist" + s);
    }
}

TEST(StartupPaths, DownloadsComeFirstThenTheAppsOwnFolders)
{
    // Order is priority here: a downloaded file must be found before the app's own copy of the
    // same name. The root "R" is passed as well, yet appears in none of the paths.
    const std::vector<std::string> expected = {
        "/w/tmpdir/src/", "/w/tmpdir/res", "src", "res",
        "src/Block", "src/CCBUI", "src/CCBObj", "src/Monster", "src/Tower", "src/UserData", "src/PVP", "src/ClearUp",
        "/w/tmpdir/res/armature-sd", "/w/tmpdir/res/plist-sd", "res/armature-sd", "res/plist-sd",
    };
    EXPECT_EQ(Startup::searchPaths("/w/tmpdir", "appstore", "R", 1.f), expected) << "only two channels use the root";
}

TEST(StartupPaths, AppStoreChannelsPutTheScriptRootIntoTheScriptPaths)
{
    for (const char* channel : {"qz_appstore", "qz_appstore_os"}) {
        auto paths = Startup::searchPaths("/w/tmpdir", channel, "R", 2.f);
        // The root goes into the script paths only; both res entries stay as they are on other
        // channels.
        EXPECT_EQ(paths[0], "/w/tmpdir/src/R") << channel;
        EXPECT_EQ(paths[1], "/w/tmpdir/res");
        EXPECT_EQ(paths[2], "src/R");
        EXPECT_EQ(paths[3], "res");
        EXPECT_EQ(paths[4], "src/R/Block");
        EXPECT_EQ(paths[11], "src/R/ClearUp");
        EXPECT_EQ(paths[12], "/w/tmpdir/res/armature");
    }
}

TEST_F(StartupTest, FirstLaunchDeletesTheMissingDownloadFolderThenMakesIt)
{
    auto scene = Startup::run(firstSceneOnly());
    ASSERT_TRUE(scene);
    // The reset store has no AppVersion, which counts as a changed version. The delete is asked
    // for even though no folder exists yet, and the create has to follow it, or the fresh folder
    // would be removed again.
    EXPECT_EQ(callsNamed(*host, {"deleteDownloadDir", "createDownloadDir"}),
              (std::vector<std::string>{"deleteDownloadDir", "createDownloadDir"}));
    EXPECT_EQ(engine::UserDefault::getInstance().getStringForKey("AppVersion"), "1.0.0");
    EXPECT_TRUE(std::filesystem::is_directory(downloadDir()));
}

TEST_F(StartupTest, AnUpgradeDropsEveryOldDownloadBeforeAnyPathIsSet)
{
    // 0.9.0 differs from the running 1.0.0, so the whole download folder is emptied. The new
    // version is then stored, which keeps the next launch from deleting again.
    engine::UserDefault::getInstance().setStringForKey("AppVersion", "0.9.0");
    writeFile(downloadDir() + "/res/old.txt", "old");
    ASSERT_TRUE(Startup::run(firstSceneOnly()));
    EXPECT_FALSE(std::filesystem::exists(downloadDir() + "/res/old.txt"));
    // An empty path means that no search path holds the file.
    EXPECT_EQ(engine::FileUtils::getInstance().fullPathForFilename("old.txt"), "");
    EXPECT_EQ(engine::UserDefault::getInstance().getStringForKey("AppVersion"), "1.0.0");
}

TEST_F(StartupTest, AnUnchangedVersionKeepsDownloadsAndFindsThemFirst)
{
    engine::UserDefault::getInstance().setStringForKey("AppVersion", "1.0.0");
    writeFile(downloadDir() + "/res/layouts/README.md", "downloaded");
    ASSERT_TRUE(Startup::run(firstSceneOnly()));
    EXPECT_EQ(host->count("deleteDownloadDir"), 0);
    auto found = engine::FileUtils::getInstance().fullPathForFilename("layouts/README.md");
    // The content tells which copy was found: the download's res folder stands ahead of the app's
    // res in the search paths.
    EXPECT_EQ(readFile(found), "downloaded");
}

TEST_F(StartupTest, ModulesAreSetUpInTheGamesOrderAndTheMinorVersionEndsAtSeven)
{
    // The hooks append their names as they run, and the checks inside them see the state at
    // exactly that step. After run has returned, only the final values would be left to look at.
    std::vector<std::string> ran;
    Startup::Modules modules;
    modules.Server = [&] { ran.push_back("Server"); };
    modules.LoginScene = [&] {
        ran.push_back("LoginScene");
        EXPECT_EQ(Config::MinorVersion, 0) << "the global namespace is not built yet";
    };
    modules.ThirdParty = [&] {
        ran.push_back("ThirdParty");
        // The minor version goes from 0 to 7 between LoginScene and ThirdParty, so a step moved
        // across that border would read a different value.
        EXPECT_EQ(Config::MinorVersion, 7);
        EXPECT_FALSE(Global::TowerCsv.empty()) << "the tables are built before the payment path is chosen";
    };
    modules.ClearUpMainScene = [&] {
        ran.push_back("ClearUpMainScene");
        EXPECT_FLOAT_EQ(Global::gridWidth, 80.f) << "the match-3 modules read the cell size when they load";
    };
    engine::ScenePtr made;
    modules.createFirstScene = [&] { return made = engine::Scene::create(); };
    // The scene returned is the very object the hook made, compared by pointer.
    EXPECT_EQ(Startup::run(modules), made);
    EXPECT_EQ(ran, (std::vector<std::string>{"Server", "LoginScene", "ThirdParty", "ClearUpMainScene"}));
    // This list also names steps without a hook in this test, such as Timer and GlobalDefine, so
    // it pins their places too.
    EXPECT_EQ(Startup::setupOrder(),
              (std::vector<std::string>{"Config", "CCBNode", "Timer", "CommonFunc", "Server", "Behavior", "List",
                                        "LoginScene", "HeadData", "GlobalDefine", "ThirdParty", "ResourceManager",
                                        "ClearUpMainScene"}));
    EXPECT_EQ(Config::MinorVersion, 7);
}

TEST_F(StartupTest, AnErrorInAStepStopsStartUpWithTheBannerAndNoScene)
{
    bool laterStepRan = false;
    Startup::Modules modules;
    // LoginScene comes after CommonFunc and before ThirdParty in the set-up order. The throw
    // therefore finds the error record available, and the ThirdParty hook shows whether start-up
    // really stopped.
    modules.LoginScene = [] { throw ScriptError("login scene broke"); };
    modules.ThirdParty = [&] { laterStepRan = true; };
    modules.createFirstScene = [] { return engine::Scene::create(); };
    EXPECT_FALSE(Startup::run(modules));
    EXPECT_FALSE(laterStepRan);
    // The banner takes four lines: a rule of 40 dashes, the message, the traceback and the rule
    // again. More lines may follow, so the count is only a minimum, but it must be asserted before
    // the indexing below.
    ASSERT_GE(errors.size(), 4u);
    EXPECT_EQ(errors[0], std::string(40, '-'));
    EXPECT_EQ(errors[1], "GAME ERROR: login scene broke");
    EXPECT_NE(errors[2].find("stack traceback:"), std::string::npos);
    EXPECT_EQ(errors[3], std::string(40, '-'));
    // CommonFunc was set up before the error, so the record was made and reported.
    EXPECT_NE(readFile(folder / "script_error.log").find("login scene broke"), std::string::npos);
    ASSERT_EQ(host->count("ReportError"), 1);
    EXPECT_EQ(host->last("ReportError")->args[0], "login scene broke");
}

TEST_F(StartupTest, BeforeTheKitLoadsAnErrorIsOnlyPrinted)
{
    // Nothing has been set up since CommonFunc::reset in SetUp, so there is no record file and no
    // report, only the banner. A plain std::runtime_error is caught just as a ScriptError is, and
    // guarded answers false.
    EXPECT_FALSE(Startup::guarded([] { throw std::runtime_error("too early"); }));
    ASSERT_GE(errors.size(), 2u);
    EXPECT_EQ(errors[1], "GAME ERROR: too early");
    EXPECT_FALSE(std::filesystem::exists(folder / "script_error.log"));
    EXPECT_EQ(host->count("ReportError"), 0);
}

TEST_F(StartupTest, ABrokenDataTableStopsStartUp)
{
    // The upgrade check and the paths run first; then a downloaded table that is not JSON wins.
    engine::UserDefault::getInstance().setStringForKey("AppVersion", "1.0.0");
    writeFile(downloadDir() + "/res/data/tables/TowerCsv.json", "{broken");
    EXPECT_FALSE(Startup::run(firstSceneOnly()));
    ASSERT_GE(errors.size(), 2u);
    // The message line has to name the table, so that the bad file can be found from the log.
    EXPECT_NE(errors[1].find("TowerCsv"), std::string::npos);
}

TEST_F(StartupTest, AnErrorLeavingACallbackLaterGetsTheBannerAndTheFrameGoesOn)
{
    auto scene = Startup::run(firstSceneOnly());
    ASSERT_TRUE(scene);
    auto& director = engine::Director::getInstance();
    director.runWithScene(scene);
    int target = 0;
    int laterRuns = 0;
    // The addresses of the two local counters serve as the scheduler's target keys. The throwing
    // callback is added first, so a frame cut short by its error would leave laterRuns at 0.
    director.getScheduler().scheduleOnce([](float) { throw ScriptError("answer handler broke"); }, &target, 0.f);
    director.getScheduler().schedule([&](float) { ++laterRuns; }, &laterRuns, 0.f);
    // Lines logged during start-up are dropped, so index 0 is the first line of this error's
    // banner.
    errors.clear();
    // True means that the error was dealt with inside the frame. Had it reached guarded, the
    // answer would be false.
    EXPECT_TRUE(Startup::guarded([&] { director.tick(0.1f); })) << "nothing escapes the frame";
    EXPECT_EQ(laterRuns, 1) << "the rest of the frame still ran";
    ASSERT_GE(errors.size(), 4u);
    EXPECT_EQ(errors[0], std::string(40, '-'));
    EXPECT_EQ(errors[1], "GAME ERROR: answer handler broke");
    EXPECT_EQ(errors[3], std::string(40, '-'));
    EXPECT_NE(readFile(folder / "script_error.log").find("answer handler broke"), std::string::npos);
    director.tick(0.1f);
    EXPECT_EQ(laterRuns, 2);
}

TEST_F(StartupTest, TheGamesFirstWaveSetsTheAccountSideUpAtItsPlacesAndJoinsTheFoundationsHooks)
{
    engine::ScenePtr made;
    bool hooksBeforeFirstScene = false;
    auto scene = Startup::run(GameLinks::firstWave([&] {
        // The link is read inside the factory because afterwards it could not be told whether it
        // had been joined before or after the first scene was made.
        hooksBeforeFirstScene = static_cast<bool>(LoadingScene::links.teamWeaponSheets);
        return made = engine::Scene::create();
    }));
    EXPECT_EQ(scene, made);
    EXPECT_TRUE(hooksBeforeFirstScene) << "the first scene may already switch scenes";
    EXPECT_EQ(host->count("PlatformRegisterCallback"), 1) << "the platform bridge, once";
    EXPECT_TRUE(LoadingScene::links.downloadWorldRes) << "the update manager feeds the loading scene";
    EXPECT_TRUE(HeadData::ownAvatar && HeadData::getHttpImage);
    EXPECT_TRUE(UIHelper::links.createMainScene);
    // Checked before Module::load, so it is the first wave alone that has loaded these two.
    EXPECT_TRUE(Module::isLoaded("LoginScene") && Module::isLoaded("UserAgreementUI"))
        << "the second wave leaves the first wave's login scene alone";
    Module::load();
    EXPECT_EQ(Module::loadedOrder().at(1), "HeadData") << "the second wave reloads the avatar cache";

    // The fixture's TearDown does not cover these modules, so the test resets them itself. The
    // checks above use EXPECT, which goes on after a failure, and so the clean-up is still
    // reached; an ASSERT there would skip it.
    Module::reset();
    LoadingScene::reset();
    HeadData::reset();
    UIHelper::links = {};
    ResourceManager::reset();
    ThirdParty::reset();
    Server::reset();
}

// The desktop host's quit ends the frame loop, as closing the window does, instead of ending the
// process in the middle of a frame.
TEST(AppHostHooks, TheHostsQuitEndsTheFrameLoop)
{
    ScratchFolder folder;
    auto& files = engine::FileUtils::getInstance();
    // No fixture stands behind this test, so it remembers the writable path and puts it back at
    // the end. Otherwise later tests would be left with a scratch folder that is gone.
    const std::string writable = files.getWritablePath();
    files.setWritablePath(folder.path());
    auto desktop = DesktopHost::create(folder / "host.json");
    Host::set(desktop);
    auto& director = engine::Director::getInstance();
    director.reset();
    director.runWithScene(engine::Scene::create());
    core::installHostHooks();
    EXPECT_FALSE(director.isEnding());
    // The call returns and merely marks the director as ending; the current frame can finish, and
    // the next call of frame answers false to leave the loop.
    Host::get().appSelfkill();
    EXPECT_TRUE(director.isEnding());
    EXPECT_FALSE(director.frame(1.f / 60.f)) << "the loop stops at its next frame";
    director.reset();
    Host::reset();
    files.setWritablePath(writable);
}
