// Search-path lookups, the writable folder and whole-file writes.
#include "engine/FileUtils.hpp"
#include "tests/support/ScratchFolder.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using engine::FileUtils;

// Checks file lookup, the writable folder and whole-file writes on real files in a scratch folder.
// putFile() plants files without going through FileUtils, as a download might, and the tests then
// ask FileUtils what it finds. FileUtils is a single shared object, so the fixture resets it
// around each test and points its resource root and writable path into the scratch folder.
void putFile(const std::string& path, const std::string& content)
{
    // An output stream doesn't create folders, so the parents have to exist first.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The stream is a temporary that closes at the end of the statement, so the content is in the
    // file before the next lookup.
    std::ofstream(path, std::ios::binary) << content;
}

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reset comes first, as it would otherwise wipe the two paths set after it.
        FileUtils::getInstance().reset();
        FileUtils::getInstance().setResourceRoot(root.path());
        FileUtils::getInstance().setWritablePath(root / "writable");
    }
    void TearDown() override { FileUtils::getInstance().reset(); }

    ScratchFolder root;
    FileUtils& files = FileUtils::getInstance();
};

TEST_F(FileUtilsTest, AFileIsFoundInTheFirstSearchPathThatHasIt)
{
    putFile(root / "download/res/ui/a.png", "downloaded");
    putFile(root / "res/ui/a.png", "shipped");
    putFile(root / "res/ui/b.png", "shipped b");
    // An absolute path is used as it stands, while "res" is taken relative to the resource root.
    files.setSearchPaths({root / "download/res", "res"});

    EXPECT_EQ(files.fullPathForFilename("ui/a.png"), root / "download/res/ui/a.png");
    EXPECT_EQ(files.fullPathForFilename("ui/b.png"), root / "res/ui/b.png");
    EXPECT_EQ(files.getStringFromFile("ui/a.png").value_or(""), "downloaded");
    // A miss gives an empty path here and no value from getStringFromFile, which keeps a missing
    // file apart from an empty one.
    EXPECT_EQ(files.fullPathForFilename("ui/missing.png"), "");
    EXPECT_FALSE(files.getStringFromFile("ui/missing.png").has_value());
}

TEST_F(FileUtilsTest, APathAddedInFrontWinsOverEarlierOnes)
{
    putFile(root / "res/x.json", "old");
    files.addSearchPath("res");
    EXPECT_EQ(files.getStringFromFile("x.json").value_or(""), "old");

    putFile(root / "patch/x.json", "new");
    // The true puts the path in front. "x.json" was already looked up, so adding a path must also
    // drop the remembered result, or "old" would come back.
    files.addSearchPath(root / "patch", true);
    EXPECT_EQ(files.getStringFromFile("x.json").value_or(""), "new");
}

TEST_F(FileUtilsTest, AFileThatArrivesAfterAMissIsFound)
{
    files.setSearchPaths({"res"});
    // Misses must not be remembered: nothing is purged between this check and the next one.
    EXPECT_FALSE(files.isFileExist("late.txt"));
    putFile(root / "res/late.txt", "here now");
    EXPECT_TRUE(files.isFileExist("late.txt"));
}

TEST_F(FileUtilsTest, ARememberedLookupIsDroppedWhenADownloadShadowsIt)
{
    putFile(root / "res/x.txt", "shipped");
    files.setSearchPaths({root / "download", "res"});
    EXPECT_EQ(files.getStringFromFile("x.txt").value_or(""), "shipped");

    putFile(root / "download/x.txt", "downloaded");
    // The file was written without FileUtils knowing, so a remembered hit in "res" could still be
    // used. Code that puts new files in front of old ones has to purge.
    files.purgeCachedEntries();
    EXPECT_EQ(files.getStringFromFile("x.txt").value_or(""), "downloaded");
}

TEST_F(FileUtilsTest, TheResourceRootIsSearchedAfterTheSearchPaths)
{
    putFile(root / "data/tables/T.json", "{}");
    // No search paths are set in this test, so the resource root alone supplies the answer.
    EXPECT_EQ(files.fullPathForFilename("data/tables/T.json"), root / "data/tables/T.json");
}

TEST(FileUtilsWritablePath, FollowsXdgDataHomeThenHome)
{
    // `had` tells a variable that was unset from one that was empty, which need different calls to
    // restore.
    struct Saved {
        const char* name;
        std::string value;
        bool had;
    };
    std::vector<Saved> saved;
    for (const char* name : {"XDG_DATA_HOME", "HOME"}) {
        // The result is copied into a string below, because setenv may invalidate the pointer that
        // getenv returned.
        const char* v = std::getenv(name);
        saved.push_back({name, v ? v : "", v != nullptr});
    }
    ScratchFolder scratch;
    auto& files = FileUtils::getInstance();
    // Drops a path set by hand, so that the environment decides.
    files.reset();

    setenv("XDG_DATA_HOME", (scratch / "xdg").c_str(), 1);
    EXPECT_EQ(files.getWritablePath(), scratch / "xdg/vegdefence/");
    // Asking for the path also creates the folder.
    EXPECT_TRUE(std::filesystem::is_directory(scratch / "xdg/vegdefence"));

    // XDG_DATA_HOME wins over HOME, so it has to go first. There is no reset in between: the path
    // follows the environment from one call to the next.
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", (scratch / "home").c_str(), 1);
    EXPECT_EQ(files.getWritablePath(), scratch / "home/.local/share/vegdefence/");

    files.setWritablePath(scratch / "data");
    // A path set by hand beats both variables and gets a closing slash, but no folder name of the
    // program's own.
    EXPECT_EQ(files.getWritablePath(), scratch / "data/");

    // The environment belongs to the whole process. The checks above are EXPECTs, which don't
    // leave the test early, so this restore is reached even when one fails.
    for (const auto& s : saved) {
        if (s.had)
            setenv(s.name, s.value.c_str(), 1);
        else
            unsetenv(s.name);
    }
    files.reset();
}

TEST_F(FileUtilsTest, WritingAFileReplacesItWholeAndLeavesNoTemporaryFile)
{
    std::string path = root / "writable/deep/folder/f.txt";
    // Longer than the second text, so writing over it in place without cutting the file would
    // leave a visible tail. The folders don't exist yet, so the write has to make them.
    ASSERT_TRUE(files.writeStringToFile("first version, rather long", path));
    ASSERT_TRUE(files.writeStringToFile("second", path));
    EXPECT_EQ(files.getStringFromFile(path).value_or(""), "second");
    // The content goes to a ".new" file beside the target first and is then renamed over it.
    EXPECT_FALSE(std::filesystem::exists(path + ".new"));
}

TEST_F(FileUtilsTest, AnInterruptedWriteKeepsTheOldContent)
{
    std::string path = root / "writable/f.txt";
    ASSERT_TRUE(files.writeStringToFile("old", path));
    // Returning false stops the write after the new content is prepared and before the rename,
    // much as a crash at that moment would.
    engine::testing::setBeforeRenameHook([](const std::string&) { return false; });
    EXPECT_FALSE(files.writeStringToFile("new", path));
    // The hook is set outside the FileUtils object, so it is taken out here before other writes
    // can meet it.
    engine::testing::setBeforeRenameHook({});
    EXPECT_EQ(files.getStringFromFile(path).value_or(""), "old");
}

TEST_F(FileUtilsTest, LogLinesAreAppendedInTheWritableFolder)
{
    // The name is relative to the writable folder, and a newline is added to each line.
    ASSERT_TRUE(files.appendLine("fps.log", "one"));
    ASSERT_TRUE(files.appendLine("fps.log", "two"));
    EXPECT_EQ(files.getStringFromFile(root / "writable/fps.log").value_or(""), "one\ntwo\n");
}

TEST_F(FileUtilsTest, FoldersAreMadeWithTheirParentsAndRemovedWithTheirContents)
{
    std::string dir = root / "writable/a/b/c";
    ASSERT_TRUE(files.createDirectory(dir));
    putFile(dir + "/file.txt", "x");
    EXPECT_TRUE(files.isDirectoryExist(dir));
    EXPECT_TRUE(files.removeDirectory(root / "writable/a"));
    EXPECT_FALSE(files.isDirectoryExist(dir));
    // Removing something that isn't there counts as success, for folders and files alike: what
    // matters is that it is gone afterwards.
    EXPECT_TRUE(files.removeDirectory(root / "writable/never-made"));
    EXPECT_TRUE(files.removeFile(root / "writable/never-made.txt"));
}

} // namespace
