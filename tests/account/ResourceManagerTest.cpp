// Update packages and resource packs against a loopback content server.
#include "account/ResourceManager.hpp"

#include "tests/account/ServerLinkSupport.hpp"
#include "engine/Downloader.hpp"
#include "tests/support/ZipBuilder.hpp"

#include <filesystem>
#include <fstream>

namespace {

// A content server: "<name>.ver" holds the version, "<name>.zip" the package; both answer GET, and
// the package also the bodiless POST that asks for its size.
class ContentServer {
public:
    // Registers the routes before starting the server, so no request can arrive ahead of its
    // handler. The handlers capture this and run on the server's threads, hence the lock in each
    // of them.
    ContentServer()
    {
        auto& s = loopback_.server();
        s.set_keep_alive_max_count(1);
        s.Get(R"(/(\w+)\.ver)", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            auto it = packages_.find(std::string(req.matches[1]));
            if (it == packages_.end()) {
                res.status = 404;
                return;
            }
            res.set_content(it->second.version, "text/plain");
        });
        auto zip = [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            // Counted before the lookup, so a fetch that ends in 404 counts too; the POST for the
            // size has its own counter.
            ++fetches_[std::string(req.matches[1])];
            auto it = packages_.find(std::string(req.matches[1]));
            if (it == packages_.end() || it->second.broken) {
                res.status = 404;
                return;
            }
            res.set_content(it->second.zip, "application/zip");
        };
        s.Get(R"(/(\w+)\.zip)", zip);
        // Sends the whole package, since its length is the answer. The broken flag is not looked
        // at here, and an unknown name gets an empty body instead of a 404.
        s.Post(R"(/(\w+)\.zip)", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            ++sizeRequests_;
            auto it = packages_.find(std::string(req.matches[1]));
            if (it != packages_.end())
                res.set_content(it->second.zip, "application/zip");
        });
        started_ = loopback_.start();
    }
    bool started() const { return started_; }
    // Builds a zip with one file at the given path. Adding a name again replaces its version and
    // package and clears the broken flag, but keeps its fetch count.
    void add(const std::string& name, const std::string& version, const std::string& file, const std::string& content)
    {
        std::lock_guard lock(mutex_);
        packages_[name] = {version, makeZip({{file, content}}), false};
    }
    // Call add() first: operator[] would otherwise create an entry with an empty version and an
    // empty package.
    void setBroken(const std::string& name, bool broken)
    {
        std::lock_guard lock(mutex_);
        packages_[name].broken = broken;
    }
    // Bytes of the finished zip, not of the file inside it, to match what a size request reports.
    size_t packageSize(const std::string& name)
    {
        std::lock_guard lock(mutex_);
        return packages_[name].zip.size();
    }
    // A name never fetched reads as 0, so tests can assert that no download took place.
    int fetches(const std::string& name)
    {
        std::lock_guard lock(mutex_);
        return fetches_[name];
    }
    int sizeRequests()
    {
        std::lock_guard lock(mutex_);
        return sizeRequests_;
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(loopback_.port()); }

private:
    struct Package {
        std::string version;
        std::string zip;
        bool broken = false;
    };
    LoopbackServer loopback_;
    // Guards packages_, fetches_ and sizeRequests_, which the test thread and the server's threads
    // both use.
    std::mutex mutex_;
    std::map<std::string, Package> packages_;
    std::map<std::string, int> fetches_;
    int sizeRequests_ = 0;
    bool started_ = false;
};

// Gives each test its own content server, with counters at zero, next to the fresh modules and
// scratch folder of the base fixture.
class ResourceManagerTest : public linktest::Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        ASSERT_TRUE(content.started());
        // Comes after the base set-up, which resets ResourceManager and installs the host. A test
        // that changes the host's scale factor has to call load() again.
        ResourceManager::load();
    }
    std::string writable(const std::string& relative) const { return folder.path() + "/" + relative; }
    static bool exists(const std::string& path) { return std::filesystem::exists(path); }

    ContentServer content;
};

TEST_F(ResourceManagerTest, TheSizeTextCountsBytesKilobytesAndMegabytes)
{
    // Kilobytes are cut, not rounded: 1048575 bytes are just under 1024 KB and give "1023KB".
    // Megabytes keep one decimal: 3670016 / 1048576 = 3.5. Zero gives an empty text.
    const std::vector<std::pair<long long, std::string>> cases = {
        {0, ""},           {1023, "1023B"},          {1024, "1KB"},   {1024 * 1024 - 1, "1023KB"},
        {1024 * 1024, "1.0MB"}, {3670016, "3.5MB"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(ResourceManager::sizeText(bytes), text) << bytes;
}

TEST_F(ResourceManagerTest, WithoutAContentServerTheInstalledPacksAreStillKnown)
{
    // Stored after SetUp has already called load(), so these values have to be picked up by
    // checkUpdate() or later.
    engine::UserDefault::getInstance().setIntegerForKey("WorldResourceID", 3);
    engine::UserDefault::getInstance().setStringForKey("TowerResources", R"({"T0101":1})");
    EXPECT_FALSE(ResourceManager::checkUpdate("", "pack"));
    EXPECT_EQ(ResourceManager::worldsPresent(), 3);
    EXPECT_TRUE(ResourceManager::checkTowerResExist("T0101"));
    const auto paths = engine::FileUtils::getInstance().getSearchPaths();
    EXPECT_NE(std::find(paths.begin(), paths.end(), writable("download")), paths.end());
    EXPECT_EQ(content.sizeRequests(), 0);
}

TEST_F(ResourceManagerTest, ALowResolutionDeviceWithoutAContentServerIsNeverStuckWaitingForAWorld)
{
    ASSERT_TRUE(ResourceManager::isLowResolution());
    ASSERT_FALSE(ResourceManager::checkUpdate("", ""));
    // Nothing could ever download the world, so the installation's own resources stand for it.
    EXPECT_TRUE(ResourceManager::checkWorldResExist(2));
    std::optional<bool> ok;
    ResourceManager::downloadWorldRes(2, [&](bool result) { ok = result; });
    // No frame is ticked in between, so the callback must have run before downloadWorldRes()
    // returned.
    ASSERT_TRUE(ok);
    EXPECT_TRUE(*ok);
    EXPECT_EQ(content.fetches("w2"), 0);
}

TEST_F(ResourceManagerTest, AHighResolutionDeviceHasEveryPackAndDownloadsNothingInTheBackground)
{
    host->scaleFactor = 2.f;
    ResourceManager::load();
    content.add("w2", "1", "w2/map.json", "{}");
    ASSERT_FALSE(ResourceManager::checkUpdate(content.url(), ""));
    EXPECT_TRUE(ResourceManager::checkWorldResExist(3));
    EXPECT_TRUE(ResourceManager::checkTowerResExist("T0901"));
    ResourceManager::tryDownload();
    // Thirty frames, to give a background download the chance to start before its absence is
    // checked.
    tick(0.5f);
    EXPECT_EQ(ResourceManager::runningWorld(), 0);
    EXPECT_EQ(content.fetches("w2"), 0);
}

TEST_F(ResourceManagerTest, TwoPackagesReportProgressInHalvesAndTheirTotalSize)
{
    // With world 2 recorded as installed, its pack on the server is queued together with the
    // update package, which makes two.
    engine::UserDefault::getInstance().setIntegerForKey("WorldResourceID", 2);
    content.add("up1", "2", "res/data.json", std::string(700, 'a'));
    content.add("w2", "5", "w2/map.json", std::string(300, 'b'));
    ASSERT_TRUE(ResourceManager::checkUpdate(content.url(), "up1"));
    EXPECT_EQ(ResourceManager::queuedPackages(), 2u);
    std::vector<int> percents;
    std::set<std::string> sizes;
    // The outer optional stays empty until the callback runs; the inner one is empty on success
    // and holds the error code on failure.
    std::optional<std::optional<int>> done;
    ResourceManager::update([&](std::optional<int> error) { done = error; },
                            [&](int percent, const std::string& size) {
                                percents.push_back(percent);
                                sizes.insert(size);
                            });
    ASSERT_TRUE(runUntil([&] { return done.has_value(); }));
    EXPECT_FALSE(*done);
    EXPECT_EQ(content.sizeRequests(), 2);
    // One single text across all reports: the total of both zips is known before the first
    // progress call and does not change.
    EXPECT_EQ(sizes, std::set<std::string>{ResourceManager::sizeText(
                         static_cast<long long>(content.packageSize("up1") + content.packageSize("w2")))});
    ASSERT_FALSE(percents.empty());
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_GE(percents.front(), 0);
    EXPECT_LE(percents.back(), 100);
    // A value of 50 counts for both halves, as it ends the first package and begins the second.
    const bool firstHalf = std::any_of(percents.begin(), percents.end(), [](int p) { return p <= 50; });
    const bool secondHalf = std::any_of(percents.begin(), percents.end(), [](int p) { return p >= 50; });
    EXPECT_TRUE(firstHalf && secondHalf);
    // The update package unpacks under tmpdir, the world pack under download.
    EXPECT_TRUE(exists(writable("tmpdir/res/data.json")));
    EXPECT_TRUE(exists(writable("download/w2/map.json")));
    EXPECT_EQ(ResourceManager::queuedPackages(), 0u);
    EXPECT_FALSE(Server::connectingLayer());
    // Installed versions are not offered again.
    EXPECT_FALSE(ResourceManager::checkUpdate(content.url(), "up1"));
}

TEST_F(ResourceManagerTest, AFailedPackageStaysFirstAndTheNextUpdateGoesOnFromIt)
{
    content.add("up2", "1", "res/a.json", "{}");
    // Only the package's GET fails; its version is still served, so checkUpdate() finds and queues
    // it and the error appears during update().
    content.setBroken("up2", true);
    ASSERT_TRUE(ResourceManager::checkUpdate(content.url(), "up2"));
    std::optional<std::optional<int>> done;
    ResourceManager::update([&](std::optional<int> error) { done = error; }, {});
    ASSERT_TRUE(runUntil([&] { return done.has_value(); }));
    ASSERT_TRUE(*done);
    EXPECT_EQ(**done, static_cast<int>(engine::DownloaderError::Network));
    EXPECT_EQ(ResourceManager::queuedPackages(), 1u);
    EXPECT_FALSE(Server::connectingLayer());

    content.setBroken("up2", false);
    // Without the reset runUntil() would return at once on the first run's result. checkUpdate()
    // is not repeated, because the failed package is still queued.
    done.reset();
    ResourceManager::update([&](std::optional<int> error) { done = error; }, {});
    ASSERT_TRUE(runUntil([&] { return done.has_value(); }));
    EXPECT_FALSE(*done);
    EXPECT_TRUE(exists(writable("tmpdir/res/a.json")));
}

TEST_F(ResourceManagerTest, AWorldOnDemandIsRecordedAndTheNextOneFollowsOnWifi)
{
    content.add("w2", "1", "w2/map.json", "{}");
    content.add("w3", "1", "w3/map.json", "{}");
    // No update is due, as world 2 is not installed yet, but the call is still needed to pass on
    // the server's address.
    ASSERT_FALSE(ResourceManager::checkUpdate(content.url(), ""));
    EXPECT_FALSE(ResourceManager::checkWorldResExist(2));
    std::optional<bool> ok;
    std::vector<float> progress;
    ResourceManager::downloadWorldRes(2, [&](bool result) { ok = result; }, [&](float p) { progress.push_back(p); });
    EXPECT_EQ(ResourceManager::runningWorld(), 2);
    EXPECT_FALSE(Server::connectingLayer()) << "a caller with its own progress shows no overlay";
    ASSERT_TRUE(runUntil([&] { return ok.has_value(); }));
    EXPECT_TRUE(*ok);
    EXPECT_FALSE(progress.empty());
    EXPECT_EQ(engine::UserDefault::getInstance().getIntegerForKey("WorldResourceID", 1), 2);
    // The background download of world 3 started on its own.
    ASSERT_TRUE(runUntil([&] { return ResourceManager::worldsPresent() == 3; }));
    EXPECT_TRUE(ResourceManager::checkWorldResExist(3));
    EXPECT_EQ(content.fetches("w2"), 1);
    EXPECT_EQ(content.fetches("w3"), 1);
}

TEST_F(ResourceManagerTest, ARequestForTheWorldBeingFetchedTakesOverThatDownload)
{
    content.add("w2", "1", "w2/map.json", "{}");
    ASSERT_FALSE(ResourceManager::checkUpdate(content.url(), ""));
    // Limits the worlds needed to two. With the default setting the background download could go
    // on to world 3, and the last check for no running world would not hold.
    Config::UnlockTollgate = 60;
    ResourceManager::tryDownload();
    ASSERT_EQ(ResourceManager::runningWorld(), 2);
    std::optional<bool> ok;
    // Joins while the background fetch is still running, as no frame has passed. Having no
    // progress callback, this caller gets the connecting overlay, hence the one hold.
    ResourceManager::downloadWorldRes(2, [&](bool result) { ok = result; });
    EXPECT_EQ(Server::connectingHolds(), 1);
    ASSERT_TRUE(runUntil([&] { return ok.has_value(); }));
    EXPECT_TRUE(*ok);
    EXPECT_EQ(content.fetches("w2"), 1) << "one download served both";
    EXPECT_FALSE(Server::connectingLayer());
    EXPECT_EQ(ResourceManager::runningWorld(), 0) << "two worlds are all 60 tollgates need";
}

TEST_F(ResourceManagerTest, WithoutWifiNothingIsFetchedInTheBackground)
{
    host->wifi = false;
    content.add("w2", "1", "w2/map.json", "{}");
    ASSERT_FALSE(ResourceManager::checkUpdate(content.url(), ""));
    ResourceManager::tryDownload();
    // Can be checked without ticking, since tryDownload() sets the running world within the call
    // when it does start one.
    EXPECT_EQ(ResourceManager::runningWorld(), 0);
}

TEST_F(ResourceManagerTest, TowerPacksArriveAndAreRemembered)
{
    // A tower pack's name is "t" followed by the tower's ID, as a world's is "w" followed by its
    // number.
    content.add("tT0101", "1", "tower/T0101/a.json", "{}");
    ASSERT_FALSE(ResourceManager::checkUpdate(content.url(), ""));
    std::optional<std::vector<std::string>> arrived;
    // The list holds a duplicate and an ID the server does not have. The callback gets just the
    // packs that arrived, each once, and the missing one neither blocks the rest nor gets stored.
    ResourceManager::downloadTowerRes({"T0101", "T0999", "T0101"}, [&](const std::vector<std::string>& ids) { arrived = ids; });
    ASSERT_TRUE(runUntil([&] { return arrived.has_value(); }));
    EXPECT_EQ(*arrived, std::vector<std::string>{"T0101"});
    EXPECT_TRUE(ResourceManager::checkTowerResExist("T0101"));
    EXPECT_FALSE(ResourceManager::checkTowerResExist("T0999"));
    auto stored = engine::parseJson(engine::UserDefault::getInstance().getStringForKey("TowerResources", "{}"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, (engine::Json{{"T0101", 1}}));
    EXPECT_FALSE(Server::connectingLayer());
}

}  // namespace
