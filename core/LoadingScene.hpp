// Every switch of main scene: queued sprite sheets, armatures and world packs load behind the
// loading screen first; then the new scene fades in. Also the current main scene for overlays.
#pragma once
#include "engine/Scene.hpp"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace LoadingScene {

// The scene given to the last start: the parent of tips layers and overlays. It is already the new
// scene while the loading screen runs.
inline engine::ScenePtr mInstance;

// Queue what the next start must load.
void loadPlist(const std::string& sheet);
void loadCCS(const std::string& armatureFile);
// Queues a world resource pack unless its resources are on the device already.
void downLoad(int worldId);

// Switches to `scene` (made by the caller): clears the layout pool, moves the named-timer driver
// into it, and either fades to it at once (nothing queued) or shows the loading screen until the
// queued worlds are downloaded and the queued files loaded. `onShown` runs right after the fade to
// the scene is asked for. The first start of a run always loads the first-start sheets.
void start(const engine::ScenePtr& scene, std::function<void()> onShown = {});

// What the loading scene asks of modules outside the foundation; each is set by its module.
struct Links {
    std::function<void()> tryDownload;                                  // ResourceManager.tryDownload
    std::function<bool(int worldId)> checkWorldResExist;                // ResourceManager.checkWorldResExist
    // ResourceManager.downloadWorldRes: `done` gets true or false, `progress` a percent.
    std::function<void(int worldId, std::function<void(bool)> done, std::function<void(float)> progress)>
        downloadWorldRes;
    // The weapon sheet of each hero of the player's team: "tower/" + Prototype + "/equip.plist".
    std::function<std::vector<std::string>()> teamWeaponSheets;
    std::function<bool()> battleSceneExists;                            // GameScene.mInstance is set
};
inline Links links;

// A queued file that has not called back after this many seconds of the loading screen offers the
// download-failure dialog, whose confirm asks for the missing files again.
inline float loadTimeoutSeconds = 30.f;

// Weapon-sheet states: 1 newly needed (pinned now), 3 pinned and still needed, 2 pinned earlier and
// not found needed again yet.
[[nodiscard]] const std::map<std::string, int>& weaponSheets();
[[nodiscard]] size_t queuedSheets();
[[nodiscard]] size_t queuedArmatures();
[[nodiscard]] const std::vector<int>& queuedWorlds();

// The first-start sheets, in queue order.
[[nodiscard]] const std::vector<std::string>& firstStartSheets();

// Empty queues, no current scene, the first start still to come, no links (tests).
void reset();

}  // namespace LoadingScene
