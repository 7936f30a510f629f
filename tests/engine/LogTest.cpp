// The log file: every line that passes the level, filtered, turned over when it is full.
#include <gtest/gtest.h>

#include "engine/LogFile.hpp"
#include "host/HostSecrets.hpp"
#include "tests/support/ScratchFolder.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// The tests log through the engine into a scratch file and read the text back from disk. They
// cover turning files over by size, going on with an existing file, masking through a filter, and
// a path that cannot be opened. The log file and filter are global to the engine, so the fixture
// switches both off after each test, before its folder goes away.
std::string fileText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class LogFile : public ::testing::Test {
protected:
    void TearDown() override
    {
        engine::setLogFile("");
        engine::setLogFilter({});
    }
    ScratchFolder folder;
};

TEST_F(LogFile, TurnsOverWhenFullKeepingTheNewestFiles)
{
    const std::string path = folder / "game.log";
    // The limits are 100 bytes for a file and two old files.
    ASSERT_TRUE(engine::openLogFile(path, {100, 2}));
    // Each line is 40 bytes with its "[warning] " head: three fill a file past its 100 bytes.
    for (int i = 0; i < 10; ++i)
        engine::logWarning("line " + std::to_string(i) + std::string(23, '.'));
    EXPECT_EQ(fileText(path), "[warning] line 9" + std::string(23, '.') + "\n");
    EXPECT_EQ(fileText(path + ".1").substr(0, 16), "[warning] line 6");
    EXPECT_EQ(fileText(path + ".2").substr(0, 16), "[warning] line 3");
    EXPECT_FALSE(std::filesystem::exists(path + ".3")) << "only two old files are kept";
    // Lines below the level never reach the file.
    engine::logDebug("not kept");
    EXPECT_EQ(fileText(path).find("not kept"), std::string::npos);
}

TEST_F(LogFile, AFullFileFromTheLastRunTurnsOverAtStartAndAnEmptyPathEndsTheFile)
{
    const std::string path = folder / "game.log";
    std::ofstream(path) << std::string(200, 'x') << "\n";
    ASSERT_TRUE(engine::openLogFile(path, {100, 3}));
    engine::logError("first of this run");
    EXPECT_EQ(fileText(path), "[error] first of this run\n");
    // The 200 characters and their newline move over whole.
    EXPECT_EQ(fileText(path + ".1").size(), 201u);
    // A file below its size goes on where it stopped.
    ASSERT_TRUE(engine::openLogFile(path, {100, 3}));
    engine::logError("second");
    EXPECT_EQ(fileText(path), "[error] first of this run\n[error] second\n");
    engine::setLogFile("");
    engine::logError("after");
    EXPECT_EQ(fileText(path).find("after"), std::string::npos);
}

TEST_F(LogFile, SecretsAreMaskedBeforeTheyReachTheFile)
{
    const std::string path = folder / "game.log";
    ASSERT_TRUE(engine::openLogFile(path));
    // The filter's result is what gets written, so the values must be gone while the harmless
    // fields beside them remain.
    engine::setLogFilter([](std::string_view line) { return host::redactSecrets(line); });
    engine::logWarning(R"(I:http://127.0.0.1/login:{"session_id":"abc123secret","name":"Ann"})");
    engine::logWarning("pay notice receipt=XYZ789&bill=7");
    const std::string text = fileText(path);
    EXPECT_EQ(text.find("abc123secret"), std::string::npos) << text;
    EXPECT_EQ(text.find("XYZ789"), std::string::npos) << text;
    EXPECT_NE(text.find("\"name\":\"Ann\""), std::string::npos) << text;
    EXPECT_NE(text.find("bill=7"), std::string::npos) << text;
}

TEST_F(LogFile, AFileThatCannotBeOpenedLeavesTheTerminalOnly)
{
    // The parent folders do not exist and are not created for the caller. Logging afterwards must
    // still work.
    EXPECT_FALSE(engine::openLogFile(folder / "no/such/folder/game.log"));
    engine::logWarning("still logged");
}

} // namespace
