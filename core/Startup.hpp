// The entry point's start-up: clean downloads after an upgrade, search paths, the first wave of
// modules, the random seed, the first scene; and the handler that reports every script error.
#pragma once
#include "engine/Scene.hpp"

#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Startup {

// The two App Store channels keep their scripts under the host's script root.
[[nodiscard]] bool usesScriptRoot(std::string_view channel);

// The 16 resource search paths in lookup order: the download folder `downloadDir` first, then
// the app's own folders; armatures and sprite sheets from the "-sd" folders at a scale factor of
// 1.5 or below.
[[nodiscard]] std::vector<std::string> searchPaths(std::string_view downloadDir, std::string_view channel,
                                                   std::string_view scriptRoot, float scaleFactor);

// When the stored "AppVersion" differs from the app's, deletes the download folder "tmpdir" and
// stores the new version. Runs before any search path is set, so nothing downloaded under an
// older app is ever found. Returns whether it deleted.
bool upgradeCheck();

// The set-up of the first-wave modules that live outside the foundation, each run at its place
// in the order (a missing one is skipped), and the maker of the first scene (the login scene).
struct Modules {
    std::function<void()> Server;
    std::function<void()> LoginScene;
    std::function<void()> HeadData;
    std::function<void()> ThirdParty;
    std::function<void()> ResourceManager;
    std::function<void()> ClearUpMainScene;
    std::function<engine::ScenePtr()> createFirstScene;
};

// Runs start-up under the script-error handler and returns the first scene to run. An error in
// any step stops start-up there (after the handler's banner) and gives null: no scene is run.
[[nodiscard]] engine::ScenePtr run(const Modules& modules);

// The script-error handler: a line of 40 '-', the label and the error, the trace, another line
// of 40 '-', then fatalog.
void handleScriptError(std::string_view error, std::string_view trace);

// Runs `fn`; an exception that leaves it goes to handleScriptError and false is returned. The
// frame loop runs every frame through it.
bool guarded(const std::function<void()>& fn);

// The banner for an error caught elsewhere (the trace of a ScriptError, else the trace here).
void reportError(std::exception_ptr error);

// Makes reportError the handler of every error that leaves an engine callback (a scheduled
// function, an HTTP answer, a touch or event handler, a CallFunc): the banner is printed and the
// engine goes on with the rest of the frame. run() installs it as its first step.
void installErrorHandler();

// The first-wave modules set up so far, by name, in the order they ran (tests).
[[nodiscard]] const std::vector<std::string>& setupOrder();

}  // namespace Startup
