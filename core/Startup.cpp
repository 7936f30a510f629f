// Start-up in the game's fixed order, and the script-error handler around it and every frame.
#include "core/Startup.hpp"
#include "GamePaths.hpp"

#include "core/CommonFunc.hpp"
#include "core/Config.hpp"
#include "core/Global.hpp"
#include "core/ScriptError.hpp"
#include "core/Timer.hpp"
#include "engine/CallbackGuard.hpp"
#include "engine/Clock.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Log.hpp"
#include "engine/Random.hpp"
#include "engine/UserDefault.hpp"
#include "host/Host.hpp"

#include <filesystem>

namespace Startup {
namespace {

// Brings the game up in one fixed sequence and turns exceptions into logged reports. run installs
// the error handler, then calls startUp through guarded: downloads are checked, the search paths
// set, the modules set up one by one, the random seed set and the first scene made. Each step may
// rely on those before it. An exception from any step ends the sequence, passes through
// reportError to handleScriptError and leaves the scene null.
const std::string kDownloadDir = "tmpdir";
const std::string kRule(40, '-');

std::vector<std::string> mSetupOrder;

// The name is recorded only after fn returns, so when a step throws, the last name in the list is
// the step before it. A null fn still records its name and so keeps its place in the order.
void setUp(const char* name, const std::function<void()>& fn)
{
    if (fn)
        fn();
    mSetupOrder.emplace_back(name);
}

// The installation holds res/ and data/; run from elsewhere (a build folder), find them at the
// source root the build names.
void findInstallation()
{
    // With an error code, is_directory reports a failure as false instead of throwing, and the
    // source root is used.
    std::error_code ec;
    if (std::filesystem::is_directory("data/tables", ec))
        return;
    engine::FileUtils::getInstance().setResourceRoot(GAME_SOURCE_ROOT);
}

engine::ScenePtr startUp(const Modules& modules)
{
    auto& host = Host::get();
    mSetupOrder.clear();

    // Must come before createDownloadDir: the upgrade deletes that same folder, which is then made
    // afresh.
    upgradeCheck();
    const std::string downloadDir = host.createDownloadDir(kDownloadDir);
    const std::string channel = host.AppChannel();
    const std::string scriptRoot = usesScriptRoot(channel) ? host.GetScriptRoot() : std::string();
    findInstallation();
    auto paths = searchPaths(downloadDir, channel, scriptRoot, host.RTGetScaleFactor());
    // What the build drew from res/ (pictures, frame lists, sounds, font links) comes last.
    paths.push_back(GAME_ART_ROOT);
    engine::FileUtils::getInstance().setSearchPaths(std::move(paths));

    setUp("Config", [] { Config::load(); });
    setUp("CCBNode", nullptr);
    setUp("Timer", [] { Timer::setup(); });
    setUp("CommonFunc", [] { CommonFunc::setup(); });
    setUp("Server", modules.Server);
    setUp("Behavior", nullptr);
    setUp("List", nullptr);
    setUp("LoginScene", modules.LoginScene);
    setUp("HeadData", modules.HeadData);
    // Global::load reports failure by its status; throwing here turns that into an error that
    // stops start-up like the others.
    setUp("GlobalDefine", [] {
        auto status = Global::load();
        if (!status.ok())
            throw ScriptError(status.key + ": " + status.message);
    });
    setUp("ThirdParty", modules.ThirdParty);
    setUp("ResourceManager", modules.ResourceManager);
    setUp("ClearUpMainScene", modules.ClearUpMainScene);

    engine::Random::seed(static_cast<uint64_t>(engine::Clock::now()));
    if (!modules.createFirstScene)
        return nullptr;
    return modules.createFirstScene();
}

} // namespace

bool usesScriptRoot(std::string_view channel) { return channel == "qz_appstore" || channel == "qz_appstore_os"; }

// Earlier paths win, so a downloaded file hides the one shipped with the app. With script root
// "abc" on a rooted channel, scripts come from "src/abc" and its eight subfolders; on other
// channels from "src".
std::vector<std::string> searchPaths(std::string_view downloadDir, std::string_view channel,
                                     std::string_view scriptRoot, float scaleFactor)
{
    const std::string d(downloadDir);
    const bool rooted = usesScriptRoot(channel);
    const std::string root(scriptRoot);
    const std::string scripts = rooted ? "src/" + root : "src";
    std::vector<std::string> paths = {
        rooted ? d + "/src/" + root : d + "/src/",
        d + "/res",
        scripts,
        "res",
    };
    for (const char* folder : {"/Block", "/CCBUI", "/CCBObj", "/Monster", "/Tower", "/UserData", "/PVP", "/ClearUp"})
        paths.push_back(scripts + folder);
    // A factor of exactly 1.5 still takes the "-sd" folders; 2.0 takes the plain ones.
    const std::string sd = scaleFactor > 1.5f ? "" : "-sd";
    paths.push_back(d + "/res/armature" + sd);
    paths.push_back(d + "/res/plist" + sd);
    paths.push_back("res/armature" + sd);
    paths.push_back("res/plist" + sd);
    return paths;
}

bool upgradeCheck()
{
    auto& host = Host::get();
    auto& settings = engine::UserDefault::getInstance();
    const std::string current = host.AppVersion();
    if (settings.getStringForKey("AppVersion", "") == current)
        return false;
    host.deleteDownloadDir(kDownloadDir);
    // Stored after the deletion, so if deleting throws or the app dies midway, the next start
    // tries again.
    settings.setStringForKey("AppVersion", current);
    return true;
}

engine::ScenePtr run(const Modules& modules)
{
    installErrorHandler();
    engine::ScenePtr scene;
    guarded([&] { scene = startUp(modules); });
    return scene;
}

// Logs first and calls fatalog last, so the error is in the log even when fatalog itself throws.
void handleScriptError(std::string_view error, std::string_view trace)
{
    engine::logError(kRule);
    engine::logError("GAME ERROR: " + std::string(error));
    engine::logError(trace);
    engine::logError(kRule);
    // The record must not raise a second error about the first.
    try {
        fatalog(error, trace);
    } catch (const std::exception& e) {
        engine::logError(std::string("fatalog: ") + e.what());
    } catch (...) {
        engine::logError("fatalog: unknown error");
    }
}

// An empty fn is reported as well, because calling it throws std::bad_function_call.
bool guarded(const std::function<void()>& fn)
{
    try {
        fn();
        return true;
    } catch (...) {
        reportError(std::current_exception());
    }
    return false;
}

// Rethrows to learn the type. ScriptError is caught before its base std::exception, else its own
// trace would be lost; for other errors the trace shows this handler's stack, not the place of the
// throw.
void reportError(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ScriptError& e) {
        handleScriptError(e.what(), e.trace());
    } catch (const std::exception& e) {
        handleScriptError(e.what(), currentTrace());
    } catch (...) {
        handleScriptError("unknown error", currentTrace());
    }
}

void installErrorHandler() { engine::setCallbackErrorHandler(&reportError); }

const std::vector<std::string>& setupOrder() { return mSetupOrder; }

}  // namespace Startup
