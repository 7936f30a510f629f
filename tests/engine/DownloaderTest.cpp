// Update packages against a loopback content server: good, unchanged, broken and hostile packages.
#include "engine/Downloader.hpp"

#include "engine/FileUtils.hpp"
#include "engine/MainThread.hpp"
#include "engine/PackageUnpacker.hpp"
#include "tests/support/LoopbackServer.hpp"
#include "tests/support/ScratchFolder.hpp"
#include "tests/support/ZipBuilder.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>

namespace {

using namespace std::chrono_literals;
using engine::Downloader;
using engine::DownloaderError;

std::string readFile(const std::string& path)
{
    // Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as an
    // empty string, so a missing file shows up as a failed comparison.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every file under a folder, as relative paths, leaving out the downloader's own records.
std::vector<std::string> filesUnder(const std::string& dir)
{
    std::vector<std::string> out;
    for (auto& e : std::filesystem::recursive_directory_iterator(dir))
        if (e.is_regular_file()) {
            std::string rel = std::filesystem::relative(e.path(), dir).string();
            // The path is relative to `dir`, so this skips records lying directly in it, not ones
            // in a subfolder.
            if (!rel.starts_with(".version-"))
                out.push_back(rel);
        }
    // Directory iteration has no fixed order; sorting lets callers compare with a plain list.
    std::sort(out.begin(), out.end());
    return out;
}

// Fixture with a real HTTP server on loopback that hands out one version text and one package. A
// test calls serve() to choose them and runUpdate() to run a downloader to its end, then looks at
// the files in `storage`. The server's handlers run on other threads than the test, so `version`
// and `package` are touched only under `mutex`.
class DownloaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The main-thread queue is shared by the whole process; a task left by an earlier test
        // would otherwise run during this test's first drain.
        engine::clearMainThreadQueue();
        engine::FileUtils::getInstance().reset();
        auto& s = loopback.server();
        s.Get("/w2.ver", [this](const httplib::Request&, httplib::Response& res) {
            // The text is read at each request, so serve() takes effect without restarting the
            // server.
            std::lock_guard lock(mutex);
            res.set_content(version, "text/plain");
        });
        s.Get("/w2.zip", [this](const httplib::Request&, httplib::Response& res) {
            std::lock_guard lock(mutex);
            res.set_content(package, "application/zip");
        });
        ASSERT_TRUE(loopback.start());
        storage = folder / "download";
    }
    void TearDown() override
    {
        engine::clearMainThreadQueue();
        engine::FileUtils::getInstance().reset();
    }

    void serve(std::string v, std::string zip)
    {
        // The same lock as the handlers take, so no response copies a string that is being
        // replaced.
        std::lock_guard lock(mutex);
        version = std::move(v);
        package = std::move(zip);
    }

    std::shared_ptr<Downloader> makeDownloader()
    {
        // A fresh object over the same URLs and folder: what a second downloader knows of an
        // installed version cannot come from the first one's fields.
        return Downloader::create(loopback.url("/w2.zip"), loopback.url("/w2.ver"), storage);
    }

    struct Outcome {
        bool succeeded = false;
        // Stays empty on success, and an empty optional equals no error code, so comparing it with
        // an expected code also fails when the update succeeded.
        std::optional<DownloaderError> error;
        std::vector<int> progress;
    };

    // Runs one update to its end, draining the main-thread queue like frames do.
    Outcome runUpdate(const std::shared_ptr<Downloader>& d)
    {
        Outcome out;
        // Counts both kinds of end, so that a success followed by an error is noticed, not just a
        // missing result.
        int ends = 0;
        d->setOnProgress([&](int p) { out.progress.push_back(p); });
        d->setOnSuccess([&] { out.succeeded = true; ++ends; });
        d->setOnError([&](DownloaderError e) { out.error = e; ++ends; });
        d->update();
        // A limit, so that an update which never reports back fails the test instead of hanging
        // it.
        auto deadline = std::chrono::steady_clock::now() + 10s;
        while (ends == 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(2ms);
            engine::drainMainThreadQueue();
        }
        // Waits a little past the first end and drains again, to catch a second callback that
        // arrives late.
        std::this_thread::sleep_for(20ms);
        engine::drainMainThreadQueue();
        EXPECT_EQ(ends, 1) << "exactly one of success or error";
        return out;
    }

    // A world pack already in place from an earlier version.
    void installVersion1()
    {
        // old.png is carried by version 1 alone, which lets later tests see what happens to a file
        // the next package leaves out.
        serve("1", makeZip({{"res/w2/map.json", "map v1"}, {"res/w2/old.png", "old art"}}));
        auto d = makeDownloader();
        ASSERT_TRUE(runUpdate(d).succeeded);
    }

    ScratchFolder folder;
    LoopbackServer loopback;
    std::string storage;
    std::mutex mutex;
    std::string version = "1";
    std::string package;
};

TEST_F(DownloaderTest, AGoodPackageIsUnpackedWithProgressAndItsVersionRemembered)
{
    std::string big(300000, 'x');
    // The entry "res/w2/" is a folder, so it does not appear in the file list checked below.
    serve("2", makeZip({{"res/w2/", ""}, {"res/w2/map.json", "map v2"}, {"res/w2/tiles.png", big}}));
    auto d = makeDownloader();
    // Nothing is installed yet, and no version counts as older than "2".
    EXPECT_TRUE(d->checkUpdate());

    Outcome out = runUpdate(d);
    ASSERT_TRUE(out.succeeded);
    EXPECT_EQ(readFile(storage + "/res/w2/map.json"), "map v2");
    EXPECT_EQ(readFile(storage + "/res/w2/tiles.png"), big);
    EXPECT_EQ(filesUnder(storage), (std::vector<std::string>{"res/w2/map.json", "res/w2/tiles.png"}));
    ASSERT_FALSE(out.progress.empty());
    // Repeated values are fine, a step backwards is not.
    EXPECT_TRUE(std::is_sorted(out.progress.begin(), out.progress.end()));
    EXPECT_EQ(out.progress.back(), 100);

    EXPECT_EQ(d->getVersion(), "2");
    EXPECT_FALSE(d->checkUpdate());
    // Another downloader for the same package knows the version too.
    EXPECT_FALSE(makeDownloader()->checkUpdate());
}

TEST_F(DownloaderTest, TheSameVersionAgainIsTheNoNewerVersionOutcome)
{
    installVersion1();
    auto d = makeDownloader();
    EXPECT_FALSE(d->checkUpdate());
    Outcome out = runUpdate(d);
    EXPECT_FALSE(out.succeeded);
    // Having nothing to fetch arrives through the error callback with its own code, so a caller
    // must tell it apart from a real failure.
    EXPECT_EQ(out.error, DownloaderError::NoNewVersion);
    EXPECT_EQ(readFile(storage + "/res/w2/map.json"), "map v1");
}

TEST_F(DownloaderTest, ANewerVersionReplacesFilesAndKeepsOnesItDoesNotCarry)
{
    installVersion1();
    // The package holds one file only. Unpacking merges into the folder, so map.json is replaced
    // and old.png stays.
    serve("1.1", makeZip({{"res/w2/map.json", "map v1.1"}}));
    auto d = makeDownloader();
    EXPECT_TRUE(d->checkUpdate());
    ASSERT_TRUE(runUpdate(d).succeeded);
    EXPECT_EQ(readFile(storage + "/res/w2/map.json"), "map v1.1");
    EXPECT_EQ(readFile(storage + "/res/w2/old.png"), "old art");
}

TEST_F(DownloaderTest, ABrokenZipFailsAndLeavesThePreviousFilesAsTheyWere)
{
    installVersion1();
    std::string good = makeZip({{"res/w2/map.json", "map v2"}});
    // A zip keeps its directory of entries at the end, so half a file has lost it, though its
    // first bytes look right.
    const std::pair<const char*, std::string> broken[] = {
        {"not a zip", "this is not a zip file at all"},
        {"cut short", good.substr(0, good.size() / 2)},
        {"empty", ""},
    };
    for (const auto& [what, bytes] : broken) {
        SCOPED_TRACE(what);
        // The version must be newer than the installed "1", or the update would end with
        // NoNewVersion before the package mattered. Since each failure leaves version 1 in place,
        // one install serves all the cases.
        serve("2", bytes);
        auto d = makeDownloader();
        Outcome out = runUpdate(d);
        EXPECT_EQ(out.error, DownloaderError::Uncompress);
        EXPECT_EQ(readFile(storage + "/res/w2/map.json"), "map v1");
        EXPECT_EQ(filesUnder(storage), (std::vector<std::string>{"res/w2/map.json", "res/w2/old.png"}));
        EXPECT_EQ(d->getVersion(), "1");
        EXPECT_TRUE(d->checkUpdate()) << "a failed package is tried again";
    }
}

TEST_F(DownloaderTest, EntriesThatLeaveTheFolderRefuseTheWholePackage)
{
    installVersion1();
    // `storage` is folder/download. "../escaped.txt" would land in `folder`, and so would
    // "res/../../escaped.txt": one step down, two up. The others try an absolute path, backslashes
    // and a drive letter.
    const char* hostile[] = {"../escaped.txt", "res/../../escaped.txt", "/tmp/vegdefence-absolute.txt",
                             "..\\escaped.txt", "C:/escaped.txt"};
    for (const char* name : hostile) {
        SCOPED_TRACE(name);
        // The good entry comes first, so an unpacker that wrote files as it met them would already
        // have replaced map.json when it reached the bad name.
        std::string zip = makeZip({{"res/w2/map.json", "map v2"}, {name, "gotcha"}});
        // An empty package also ends in Uncompress, so without this check the case could pass
        // without the name ever being tried.
        ASSERT_FALSE(zip.empty()) << "the test could not build the package";
        serve("2", zip);
        Outcome out = runUpdate(makeDownloader());
        EXPECT_EQ(out.error, DownloaderError::Uncompress);
        EXPECT_FALSE(std::filesystem::exists(folder / "escaped.txt"));
        EXPECT_FALSE(std::filesystem::exists("/tmp/vegdefence-absolute.txt"));
        // Not even the honest entry of that package came in.
        EXPECT_EQ(readFile(storage + "/res/w2/map.json"), "map v1");
        EXPECT_EQ(filesUnder(storage), (std::vector<std::string>{"res/w2/map.json", "res/w2/old.png"}));
    }
}

TEST_F(DownloaderTest, AnUnreachableServerIsANetworkError)
{
    LoopbackServer closed;
    ASSERT_TRUE(closed.start());
    // The address is taken while the server runs; after the stop nothing answers there.
    std::string base = closed.url("");
    closed.server().stop();

    auto d = Downloader::create(base + "/w2.zip", base + "/w2.ver", storage);
    EXPECT_EQ(d->getConnectionTimeout(), 3);
    // False here means that no newer version could be found, not that the installed one is
    // current.
    EXPECT_FALSE(d->checkUpdate());
    EXPECT_EQ(runUpdate(d).error, DownloaderError::Network);

    // A version file that the server does not have is the same.
    auto missing = Downloader::create(loopback.url("/w9.zip"), loopback.url("/w9.ver"), storage);
    // The server runs but has no such route, and its refusal is reported with the same code as no
    // connection.
    EXPECT_EQ(runUpdate(missing).error, DownloaderError::Network);
}

TEST_F(DownloaderTest, ForgettingTheVersionMakesAnyVersionNewer)
{
    installVersion1();
    auto d = makeDownloader();
    EXPECT_FALSE(d->checkUpdate());
    d->deleteVersion();
    // The server still offers "1", the version just installed, so only the forgotten record can
    // change the answer.
    EXPECT_TRUE(d->checkUpdate());
}

TEST(DownloaderVersion, DottedNumbersCompareByPartsOtherTextsByDifference)
{
    struct Case {
        const char* remote;
        const char* installed;
        bool newer;
    };
    // Parts compare as numbers: in 1.10 against 1.9, 10 beats 9, where a text comparison would put
    // "1.10" first. A missing part counts as 0, so 1.0 is not newer than 1.0.0. An empty installed
    // version is older than "2", while an empty remote one is not newer than "1".
    const Case cases[] = {
        {"2", "", true},       {"2", "1", true},        {"1", "2", false},     {"1", "1", false},
        {"1.10", "1.9", true}, {"1.9", "1.10", false},  {"1.0.1", "1.0", true}, {"1.0", "1.0.0", false},
        {"b2", "a7", true},    {"a7", "a7", false},     {"", "1", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(engine::isNewerVersion(c.remote, c.installed), c.newer) << c.remote << " vs " << c.installed;
}

TEST(PackageUnpacker, OnlyRelativeNamesInsideTheFolderAreSafe)
{
    // Two dots are refused only as a whole path part, so "file..name.txt" and "..hidden" pass.
    for (const char* safe : {"res/a.png", "src/x.lua", "a/b/c/", "file..name.txt", "..hidden", "./a"})
        EXPECT_TRUE(engine::isSafeEntryName(safe)) << safe;
    // "a/.." is refused although it never climbs above the folder: any ".." part is enough.
    // Backslashes count as separators, and a drive letter is refused even without a slash, as in
    // "C:x".
    for (const char* unsafe : {"", "/etc/passwd", "\\x", "../a", "a/../../b", "a/..", "..", "a\\..\\b", "C:x", "d:/x"})
        EXPECT_FALSE(engine::isSafeEntryName(unsafe)) << unsafe;
}

// Every file and folder under a folder, as relative paths.
std::vector<std::string> entriesUnder(const std::filesystem::path& dir)
{
    std::vector<std::string> out;
    // Unlike filesUnder this keeps folders and version records, so an empty folder left behind is
    // seen.
    for (auto& e : std::filesystem::recursive_directory_iterator(dir))
        out.push_back(std::filesystem::relative(e.path(), dir).string());
    std::sort(out.begin(), out.end());
    return out;
}

TEST(PackageUnpacker, ARefusedPackageLeavesTheFolderExactlyAsItWas)
{
    // `commits` is what the callback given to unpackPackage returns. In the first case the entries
    // are all fine and only that answer is false, so new folders and a replaced map.json have to
    // be undone. In the second, "res" already exists as a folder.
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::string>> entries;
        bool commits;
    } cases[] = {
        {"the version is not recorded", {{"new/deep/a.txt", "a"}, {"res/w2/map.json", "map v2"}}, false},
        {"a folder stands where a file goes", {{"new/deep/a.txt", "a"}, {"more/b.txt", "b"}, {"res", "not a folder"}}, true},
        // The unpacker's own stage and backup folders, and the package itself, are no place for an entry.
        {"an entry in the stage", {{"new/a.txt", "a"}, {"w2.unpack/x.txt", "x"}}, true},
        {"an entry in the backups", {{"new/a.txt", "a"}, {"./w2.backup/y.txt", "y"}}, true},
        {"an entry over the package", {{"new/a.txt", "a"}, {"w2.zip", "z"}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder;
        const std::filesystem::path storage = folder.path();
        std::filesystem::create_directories(storage / "res/w2");
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the unpacker looks.
        std::ofstream(storage / "res/w2/map.json") << "map v1";
        const std::string zip = makeZip(c.entries);
        ASSERT_FALSE(zip.empty());
        const auto zipPath = storage / "w2.zip";
        std::ofstream(zipPath, std::ios::binary) << zip;
        // Taken after the package is written, so w2.zip is in the list and must still be there
        // afterwards.
        const auto before = entriesUnder(storage);

        const auto result = engine::unpackPackage(zipPath.string(), storage.string(), "w2", [&] { return c.commits; });
        EXPECT_NE(result.status, engine::UnpackStatus::Done) << result.message;
        EXPECT_EQ(entriesUnder(storage), before);
        // The listing compares names only; a map.json with new contents would pass it, so the text
        // is checked as well.
        EXPECT_EQ(readFile((storage / "res/w2/map.json").string()), "map v1");
    }
}

} // namespace
