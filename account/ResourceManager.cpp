// Update packages, world packs and tower packs from the content server.
#include "account/ResourceManager.hpp"

#include "account/Server.hpp"
#include "core/Config.hpp"
#include "core/LoadingScene.hpp"
#include "engine/Downloader.hpp"
#include "engine/FileUtils.hpp"
#include "engine/HttpClient.hpp"
#include "engine/Json.hpp"
#include "engine/Log.hpp"
#include "engine/UserDefault.hpp"
#include "host/Host.hpp"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>

namespace ResourceManager {
namespace {

// Applied when a downloader is made and again when runQueue starts it.
constexpr int kConnectSeconds = 3;
constexpr int kWorldSize = 30;   // tollgates per world

// Empty means no content server. checkUpdate strips trailing slashes, because packageUrl and
// versionUrl add their own.
std::string mBaseUrl;
std::string mDownloadDir;
// The highest world present, not a count of packs: world 1 needs none, hence the start at 1.
int mWorldsPresent = 1;
std::set<std::string> mTowerPacks;
// The front is the package being fetched. It leaves the queue only once it is done, so a failed
// one is still first.
std::deque<std::shared_ptr<engine::Downloader>> mQueue;
bool mLowRes = true;

// The running world download and the handler its end reports to.
int mRunningWorld = 0;
// Held from startWorld until finishWorld, so the downloader stays alive while it works.
std::shared_ptr<engine::Downloader> mWorldDownload;
// holdsOverlay records that this handler called showConnecting, which must be undone by one
// removeConnecting, either in finishWorld or when a newer request replaces it.
struct WorldHandler {
    std::function<void(bool)> done;
    bool holdsOverlay = false;
};
// Empty while a background download from tryDownload runs with nobody waiting for it.
std::optional<WorldHandler> mWorldHandler;

// Tower downloads: id to its position in the latest request (0: not reported to it).
std::map<std::string, int> mTowerMarks;
// An id listed here is being fetched, so downloadTowerRes does not start it a second time.
std::map<std::string, std::shared_ptr<engine::Downloader>> mTowerDownloads;
// The request is complete when succeeded and failed together reach size.
struct TowerRequest {
    size_t size = 0;
    std::vector<std::string> succeeded;
    std::vector<std::string> failed;
    std::function<void(const std::vector<std::string>&)> done;
};
std::shared_ptr<TowerRequest> mTowerRequest;

// Serial of update() calls, so the answers of an earlier call's size requests are not counted.
int mUpdateSerial = 0;

// World 2 becomes "<base>/w2.zip", with its version file at "<base>/w2.ver".
std::string packageUrl(const std::string& name) { return mBaseUrl + "/" + name + ".zip"; }
std::string versionUrl(const std::string& name) { return mBaseUrl + "/" + name + ".ver"; }

std::shared_ptr<engine::Downloader> makeDownloader(const std::string& name, const std::string& folder)
{
    auto d = engine::Downloader::create(packageUrl(name), versionUrl(name), folder);
    d->setConnectionTimeout(kConnectSeconds);
    return d;
}

void readPresentPacks()
{
    auto& settings = engine::UserDefault::getInstance();
    mWorldsPresent = settings.getIntegerForKey("WorldResourceID", 1);
    // Cleared before parsing, so an unreadable setting leaves an empty set and not the earlier
    // one.
    mTowerPacks.clear();
    auto towers = engine::parseJson(settings.getStringForKey("TowerResources", "{}"));
    if (towers && towers->is_object()) {
        for (auto it = towers->begin(); it != towers->end(); ++it)
            mTowerPacks.insert(it.key());
    } else {
        engine::logError("resources: the setting TowerResources is not a JSON object; no tower pack counts as present");
    }
}

// Only the keys matter, as in {"12":1}; readPresentPacks ignores the values. The whole set is
// written each time.
void storeTowerPacks()
{
    engine::Json towers = engine::Json::object();
    for (const auto& id : mTowerPacks)
        towers[id] = 1;
    engine::UserDefault::getInstance().setStringForKey("TowerResources", engine::toJsonText(towers));
}

std::string downloadDir()
{
    // The host is asked on first use, and asked again later if it gave an empty path.
    if (mDownloadDir.empty())
        mDownloadDir = Host::get().createDownloadDir(kPackFolder);
    return mDownloadDir;
}

// Single end point of a world download. The running state is cleared before tryDownload and the
// handler run, since either may start the next download and would otherwise find this one still
// marked as running.
void finishWorld(bool ok)
{
    if (ok) {
        mWorldsPresent = mRunningWorld;
        engine::UserDefault::getInstance().setIntegerForKey("WorldResourceID", mWorldsPresent);
    }
    mRunningWorld = 0;
    mWorldDownload.reset();
    // Taken out before it is called, so a done that requests another world can install its own
    // handler without it being wiped here. Moving from an optional leaves it engaged, hence the
    // reset that follows.
    auto handler = std::move(mWorldHandler);
    mWorldHandler.reset();
    if (handler && handler->holdsOverlay)
        Server::removeConnecting();
    // Chains the background packs: each success may start the next world. This happens before done
    // runs, so done can already find a download in progress.
    if (ok)
        tryDownload();
    if (handler && handler->done)
        handler->done(ok);
}

void startWorld(int world, std::function<void(float)> progress)
{
    // Set before update, because finishWorld takes the number of the finished world from here.
    mRunningWorld = world;
    auto d = makeDownloader("w" + std::to_string(world), downloadDir());
    if (progress)
        d->setOnProgress([progress](int p) { progress(static_cast<float>(p)); });
    d->setOnSuccess([] { finishWorld(true); });
    // NoNewVersion means the installed pack is already current, which counts as success.
    d->setOnError([](engine::DownloaderError e) { finishWorld(e == engine::DownloaderError::NoNewVersion); });
    mWorldDownload = d;
    d->update();
}

void finishTower(const std::string& id, bool ok)
{
    mTowerDownloads.erase(id);
    auto mark = mTowerMarks.find(id);
    // 0 means the latest request did not ask for this id, so its end is not reported there.
    const int position = mark == mTowerMarks.end() ? 0 : mark->second;
    if (mark != mTowerMarks.end())
        mTowerMarks.erase(mark);
    // A pack that arrived is recorded even when no request waits for it any more.
    if (ok) {
        mTowerPacks.insert(id);
        storeTowerPacks();
    }
    auto request = mTowerRequest;
    if (position == 0 || !request)
        return;
    (ok ? request->succeeded : request->failed).push_back(id);
    // Failures count towards the end too: with three ids and one failure, the third report calls
    // done with the two that arrived.
    if (request->succeeded.size() + request->failed.size() < request->size)
        return;
    // Cleared before done runs, so done can start a new request without losing it here.
    mTowerRequest.reset();
    Server::removeConnecting();
    if (request->done)
        request->done(request->succeeded);
}

// Runs the queue from its first package; `share` is the percentage of the packages already done.
void runQueue(int serial, size_t total, double share, Done done, Progress progress, std::string size)
{
    // A newer update call or a reset has raised the serial, so this older chain stops without
    // calling its done.
    if (serial != mUpdateSerial)
        return;
    // Also the normal end of the recursion: next pops one package and calls again until none is
    // left.
    if (mQueue.empty()) {
        Server::removeConnecting();
        if (done)
            done(std::nullopt);
        return;
    }
    auto d = mQueue.front();
    const double each = 100.0 / static_cast<double>(total);
    d->setConnectionTimeout(kConnectSeconds);
    d->setOnProgress([progress, share, total, size](int p) {
        // Each package fills an equal part of the bar, whatever its size. With four packages, the
        // second at 50 percent gives 50 / 4 + 25 = 37.5, reported as 37.
        if (progress)
            progress(static_cast<int>(p / static_cast<double>(total) + share), size);
    });
    auto next = [serial, total, share, each, done, progress, size] {
        if (!mQueue.empty())
            mQueue.pop_front();
        runQueue(serial, total, share + each, done, progress, size);
    };
    d->setOnSuccess(next);
    d->setOnError([next, done](engine::DownloaderError e) {
        // A package that is already current is skipped like a finished one; any other error ends
        // the run and leaves the package at the front.
        if (e == engine::DownloaderError::NoNewVersion) {
            next();
            return;
        }
        Server::removeConnecting();
        if (done)
            done(static_cast<int>(e));
    });
    d->update();
}

}  // namespace

void load()
{
    // Below 2 counts as low resolution: 1.5 does, 2 does not. The other functions rely on this
    // value, so load has to run before them.
    mLowRes = Host::get().RTGetScaleFactor() < 2.f;
    LoadingScene::links.tryDownload = [] { tryDownload(); };
    LoadingScene::links.checkWorldResExist = [](int world) { return checkWorldResExist(world); };
    LoadingScene::links.downloadWorldRes = [](int world, std::function<void(bool)> done,
                                              std::function<void(float)> progress) {
        downloadWorldRes(world, std::move(done), std::move(progress));
    };
}

bool checkUpdate(const std::string& baseUrl, const std::string& packName)
{
    const std::string dir = downloadDir();
    auto& files = engine::FileUtils::getInstance();
    auto paths = files.getSearchPaths();
    // checkUpdate can run more than once; the search keeps the folder from being added again.
    if (!dir.empty() && std::find(paths.begin(), paths.end(), dir) == paths.end())
        files.addSearchPath(dir);
    mBaseUrl = baseUrl;
    while (!mBaseUrl.empty() && mBaseUrl.back() == '/')
        mBaseUrl.pop_back();
    // Read before the early return below, so a device without a content server still knows the
    // packs it installed earlier.
    readPresentPacks();
    if (mBaseUrl.empty())
        return false;
    Server::showConnecting();
    mQueue.clear();
    // Without a pack name the world packs are not checked either, and the queue stays empty.
    if (!packName.empty()) {
        auto update = makeDownloader(packName, Host::get().createDownloadDir(kUpdateFolder));
        if (update->checkUpdate())
            mQueue.push_back(update);
        // Starts at 2 because world 1 has no pack. The update package was queued first and so is
        // fetched first.
        for (int w = 2; w <= mWorldsPresent; ++w) {
            auto world = makeDownloader("w" + std::to_string(w), dir);
            if (world->checkUpdate())
                mQueue.push_back(world);
        }
    }
    Server::removeConnecting();
    return !mQueue.empty();
}

void update(Done done, Progress progress)
{
    Server::showConnecting();
    // Raising the serial cuts off size answers and queue steps that belong to an earlier call.
    const int serial = ++mUpdateSerial;
    const size_t total = mQueue.size();
    if (total == 0) {
        // The total of 1 is only a filler: with an empty queue runQueue calls done before it
        // divides by it.
        runQueue(serial, 1, 0.0, std::move(done), std::move(progress), "");
        return;
    }
    // The sizes first: one bodiless POST per package, its Content-Length counted.
    struct Sizes {
        size_t answered = 0;
        long long bytes = 0;
    };
    // Shared by the answer callbacks, which may run after this function has returned.
    auto sizes = std::make_shared<Sizes>();
    for (const auto& d : mQueue) {
        engine::HttpRequest request;
        request.method = engine::HttpMethod::Post;
        request.url = d->getPackageUrl();
        request.timeoutSeconds = Server::kTimeoutSeconds;
        engine::HttpClient::getInstance().send(
            std::move(request), [serial, total, sizes, done, progress](const engine::HttpResponse& r) {
                if (serial != mUpdateSerial)
                    return;
                // A failed answer, or one without a length, adds no bytes but still counts as
                // answered below, so the download starts with a smaller size text instead of
                // waiting forever.
                if (auto it = r.headers.find("content-length"); r.succeeded && it != r.headers.end()) {
                    try {
                        sizes->bytes += std::max(0LL, std::stoll(it->second));
                    } catch (const std::exception&) {
                        engine::logWarning("resources: a package's size answer is not a number");
                    }
                }
                // Answers may come in any order; whichever is last starts the queue.
                if (++sizes->answered < total)
                    return;
                runQueue(serial, total, 0.0, done, progress, sizeText(sizes->bytes));
            });
    }
}

bool checkWorldResExist(int world) { return !mLowRes || mBaseUrl.empty() || world <= mWorldsPresent; }

bool checkTowerResExist(const std::string& towerId) { return !mLowRes || mTowerPacks.count(towerId) > 0; }

void downloadWorldRes(int world, std::function<void(bool ok)> done, std::function<void(float percent)> progress)
{
    if (checkWorldResExist(world)) {
        if (done)
            done(true);
        return;
    }
    if (mBaseUrl.empty()) {
        if (done)
            done(false);
        return;
    }
    // A newer request takes over the running download's result; the older one's overlay hold
    // must not outlive it.
    if (mWorldHandler && mWorldHandler->holdsOverlay)
        Server::removeConnecting();
    // A caller with a progress callback shows its own progress, so the overlay is held only for
    // callers without one.
    const bool hold = !progress;
    if (hold)
        Server::showConnecting();
    // Stored before startWorld, because finishWorld looks here for whom to tell.
    mWorldHandler = WorldHandler{std::move(done), hold};
    // While a download runs, only its result is taken over; the progress callback given here is
    // used just when a new download starts.
    if (mRunningWorld == 0)
        startWorld(world, std::move(progress));
}

void tryDownload()
{
    if (!mLowRes || mBaseUrl.empty() || !Host::get().NetIsWifiConnected())
        return;
    // Worlds are fetched only as far as play is unlocked: with UnlockTollgate at 90 the limit is
    // 90 / 30 = 3, so world 3 is fetched when 2 are present, and then it stops.
    if (mRunningWorld != 0 || mWorldsPresent >= Config::UnlockTollgate / kWorldSize)
        return;
    startWorld(mWorldsPresent + 1, {});
}

void downloadTowerRes(const std::vector<std::string>& towerIds, std::function<void(const std::vector<std::string>&)> done)
{
    // Duplicates are dropped because each id ends only once: for "a", "b", "a" a size of 3 would
    // never be reached, while 2 is.
    std::vector<std::string> ids;
    for (const auto& id : towerIds)
        if (std::find(ids.begin(), ids.end(), id) == ids.end())
            ids.push_back(id);
    Server::showConnecting();
    // Downloads still running for an earlier request go on, but no longer count unless the loop
    // below marks them again.
    for (auto& [id, mark] : mTowerMarks)
        mark = 0;
    auto request = std::make_shared<TowerRequest>();
    request->size = ids.size();
    request->done = std::move(done);
    mTowerRequest = request;
    // With no ids, finishTower would never run, so the request has to be completed here.
    if (ids.empty()) {
        mTowerRequest.reset();
        Server::removeConnecting();
        if (request->done)
            request->done({});
        return;
    }
    for (size_t i = 0; i < ids.size(); ++i) {
        const std::string id = ids[i];
        // Marked before the check for a running download, so one already under way reports to this
        // request. Positions start at 1 because 0 means unreported.
        mTowerMarks[id] = static_cast<int>(i + 1);
        if (mTowerDownloads.count(id))
            continue;
        auto d = makeDownloader("t" + id, downloadDir());
        d->setOnSuccess([id] { finishTower(id, true); });
        d->setOnError([id](engine::DownloaderError e) { finishTower(id, e == engine::DownloaderError::NoNewVersion); });
        // Registered before update starts, so finishTower finds the entry to remove.
        mTowerDownloads[id] = d;
        d->update();
    }
}

std::string sizeText(long long bytes)
{
    if (bytes <= 0)
        return "";
    if (bytes < 1024)
        return std::to_string(bytes) + "B";
    // Whole kilobytes, rounded down: 1536 gives "1KB". 1048575 / 1024 is 1023 and stays in KB,
    // while 1048576 moves on to "1.0MB".
    if (bytes / 1024 < 1024)
        return std::to_string(bytes / 1024) + "KB";
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1fMB", static_cast<double>(bytes) / 1048576.0);
    return buffer;
}

// Refers to the live string, so its content changes with the next checkUpdate or reset.
const std::string& baseUrl() { return mBaseUrl; }
int worldsPresent() { return mWorldsPresent; }
const std::set<std::string>& towerPacksPresent() { return mTowerPacks; }
size_t queuedPackages() { return mQueue.size(); }
int runningWorld() { return mRunningWorld; }
bool isLowResolution() { return mLowRes; }

void reset()
{
    mBaseUrl.clear();
    mDownloadDir.clear();
    mWorldsPresent = 1;
    mTowerPacks.clear();
    mQueue.clear();
    mLowRes = true;
    mRunningWorld = 0;
    mWorldDownload.reset();
    mWorldHandler.reset();
    mTowerMarks.clear();
    mTowerDownloads.clear();
    mTowerRequest.reset();
    // Raised rather than set to zero, so size answers still on their way carry an old serial and
    // are ignored.
    ++mUpdateSerial;
}

}  // namespace ResourceManager
