// Downloadable content from the content server: the update package the version check names, and the
// resource packs of the worlds beyond the first and of single towers, which only low-resolution
// devices fetch. Packages carry data and resources only; nothing downloaded is ever run.
#pragma once
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ResourceManager {

// The update folder (searched first by the entry point) and the pack folder.
inline const std::string kUpdateFolder = "tmpdir";
inline const std::string kPackFolder = "download";

// Loads the module: the device class is fixed from the host's scale factor, no content server is
// known yet, and the loading scene's hooks are set.
void load();

// Adds the pack folder to the search paths, takes the content server's base address (empty: none),
// reads the packs present from the settings, and queues the update package and the present world
// packs whose version files name a newer version. True when anything is queued.
[[nodiscard]] bool checkUpdate(const std::string& baseUrl, const std::string& packName);

// Progress of an update: the percentage of all queued packages and the size text of their total.
using Progress = std::function<void(int percent, const std::string& sizeText)>;
// Done: nothing when every package arrived, else the failed package's error code (it stays first
// in the queue for the next call).
using Done = std::function<void(std::optional<int> errorCode)>;
void update(Done done, Progress progress);

// True on devices of scale factor 2 or more, without a content server (the installation's own
// resources are all there is), and for worlds up to the highest present.
[[nodiscard]] bool checkWorldResExist(int world);
[[nodiscard]] bool checkTowerResExist(const std::string& towerId);
// Makes sure the world's pack is present; `done` gets whether it is. Without `progress` the
// connecting overlay is held while it runs. One world download runs at a time; a request while one
// runs takes over its result.
void downloadWorldRes(int world, std::function<void(bool ok)> done, std::function<void(float percent)> progress = {});
// The next world pack in the background, on Wi-Fi, on low-resolution devices with a content server.
void tryDownload();
// Tower packs "t<id>"; `done` gets the ids that arrived.
void downloadTowerRes(const std::vector<std::string>& towerIds, std::function<void(const std::vector<std::string>&)> done);

// "1023B", "1KB", "1023KB", "1.0MB"; "" for nothing known.
[[nodiscard]] std::string sizeText(long long bytes);

// State, for tests and the loading scene.
[[nodiscard]] const std::string& baseUrl();
[[nodiscard]] int worldsPresent();
[[nodiscard]] const std::set<std::string>& towerPacksPresent();
[[nodiscard]] size_t queuedPackages();
[[nodiscard]] int runningWorld();
[[nodiscard]] bool isLowResolution();

// Nothing queued or running, no content server, the device class unset (tests).
void reset();

}  // namespace ResourceManager
