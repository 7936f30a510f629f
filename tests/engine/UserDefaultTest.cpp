// Persistent settings: defaults, reloading, crash safety and damaged files.
#include "engine/UserDefault.hpp"

#include "engine/FileUtils.hpp"
#include "engine/Log.hpp"
#include "tests/support/ScratchFolder.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using engine::UserDefault;

// Each test runs the shared settings store against a scratch folder of its own. Tests write
// values, call restart() to drop what is in memory, and read again, so what comes back must have
// come from the file. Hooks for the rename step and the log let them stage failures and watch what
// is reported.
class UserDefaultTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::FileUtils::getInstance().reset();
        // Set after the reset, which would otherwise undo it, and before the settings are reset,
        // so that they load from this folder.
        engine::FileUtils::getInstance().setWritablePath(folder.path());
        settings.reset();
    }
    void TearDown() override
    {
        // The hook and the log sink outlive a test, and a sink may refer to a test's locals, so
        // both are cleared here even if an ASSERT ended the test early.
        engine::testing::setBeforeRenameHook({});
        engine::setLogSink({});
        settings.reset();
        engine::FileUtils::getInstance().reset();
    }
    // What a fresh start of the game would read.
    void restart() { settings.reset(); }

    ScratchFolder folder;
    UserDefault& settings = UserDefault::getInstance();
};

TEST_F(UserDefaultTest, MissingKeysGiveTheirDefaults)
{
    EXPECT_EQ(settings.getIntegerForKey("SoundSwitch", 1), 1);
    EXPECT_EQ(settings.getStringForKey("AppVersion"), "");
    EXPECT_EQ(settings.getStringForKey("TowerResources", "{}"), "{}");
    // Asking stores nothing.
    EXPECT_FALSE(std::filesystem::exists(settings.getFilePath()));
}

TEST_F(UserDefaultTest, ValuesSurviveARestart)
{
    // A true result means the value has been saved; no separate flush is called before the
    // restart.
    ASSERT_TRUE(settings.setIntegerForKey("WorldResourceID", 3));
    ASSERT_TRUE(settings.setStringForKey("headdata", "头像 7"));
    ASSERT_TRUE(settings.setIntegerForKey("MusicSwitch", 0));
    restart();
    EXPECT_EQ(settings.getIntegerForKey("WorldResourceID", 1), 3);
    EXPECT_EQ(settings.getStringForKey("headdata"), "头像 7");
    EXPECT_EQ(settings.getIntegerForKey("MusicSwitch", 1), 0);
}

TEST_F(UserDefaultTest, AKeyReadAsTheOtherKindGivesTheDefault)
{
    settings.setStringForKey("mail", "5");
    settings.setIntegerForKey("firstLogin", 1);
    // The text "5" is not converted to a number. The default of -1 could not be mistaken for it.
    EXPECT_EQ(settings.getIntegerForKey("mail", -1), -1);
    EXPECT_EQ(settings.getStringForKey("firstLogin", "none"), "none");
}

TEST_F(UserDefaultTest, ACrashBetweenWriteAndRenameKeepsTheOldValue)
{
    ASSERT_TRUE(settings.setIntegerForKey("WorldResourceID", 2));
    ASSERT_TRUE(settings.setStringForKey("AppVersion", "1.0.0"));

    // The new file is complete on disk, and the process dies before renaming it.
    engine::testing::setBeforeRenameHook([](const std::string&) { return false; });
    // The hook's false stops the save before the rename, so the setter reports failure and the
    // finished ".new" file stays behind.
    EXPECT_FALSE(settings.setIntegerForKey("WorldResourceID", 3));
    engine::testing::setBeforeRenameHook({});
    ASSERT_TRUE(std::filesystem::exists(settings.getFilePath() + ".new"));

    restart();
    // The three numbers tell the outcomes apart: 2 is the old file, 3 the unfinished save and 1
    // the default for a lost file.
    EXPECT_EQ(settings.getIntegerForKey("WorldResourceID", 1), 2);
    EXPECT_EQ(settings.getStringForKey("AppVersion"), "1.0.0");
    EXPECT_FALSE(std::filesystem::exists(settings.getFilePath() + ".new"));

    // And the store goes on working.
    ASSERT_TRUE(settings.setIntegerForKey("WorldResourceID", 3));
    restart();
    EXPECT_EQ(settings.getIntegerForKey("WorldResourceID", 1), 3);
}

TEST_F(UserDefaultTest, ACrashDuringTheFirstEverWriteStartsFromDefaults)
{
    // Half a new file and no old one: what a kill in the middle of the first write leaves.
    std::ofstream(settings.getFilePath() + ".new") << "{\"firstLogin\": 1, \"Soun";
    // The fragment holds a complete firstLogin of 1, yet 0 is expected: nothing is picked out of a
    // ".new" file.
    EXPECT_EQ(settings.getIntegerForKey("firstLogin", 0), 0);
    ASSERT_TRUE(settings.setIntegerForKey("firstLogin", 1));
    restart();
    EXPECT_EQ(settings.getIntegerForKey("firstLogin", 0), 1);
}

TEST_F(UserDefaultTest, AFailedWriteKeepsTheValueForTheRunAndSavesItWithTheNext)
{
    engine::testing::setBeforeRenameHook([](const std::string&) { return false; });
    EXPECT_FALSE(settings.setIntegerForKey("SoundSwitch", 0));
    engine::testing::setBeforeRenameHook({});
    // There was no restart, so this comes from memory, where the failed save left the new value.
    EXPECT_EQ(settings.getIntegerForKey("SoundSwitch", 1), 0);

    // Saving one key writes out the others too, which is how the earlier SoundSwitch reaches the
    // disk.
    ASSERT_TRUE(settings.setIntegerForKey("MusicSwitch", 0));
    restart();
    EXPECT_EQ(settings.getIntegerForKey("SoundSwitch", 1), 0);
    EXPECT_EQ(settings.getIntegerForKey("MusicSwitch", 1), 0);
}

TEST_F(UserDefaultTest, ADamagedFileIsSetAsideWithALogLineAndDefaultsAreUsed)
{
    // Besides empty, cut off and unreadable content, the list has valid JSON that is not an
    // object. The cut-off one contains a whole SoundSwitch of 0, but the default of 1 is still
    // expected.
    const std::vector<std::string> damaged = {"", "{\"SoundSwitch\": 0, \"Mus", "[1, 2, 3]", "\x01\x02garbage", "42"};
    for (const auto& content : damaged) {
        SCOPED_TRACE(content);
        // Emptied each round, or the ".damaged" file of the round before could pass for this
        // one's.
        std::filesystem::remove_all(folder.path());
        std::filesystem::create_directories(folder.path());
        // The temporary stream closes at the end of the statement, so the bytes are on disk before
        // anything reads them.
        std::ofstream(settings.getFilePath(), std::ios::binary) << content;
        std::vector<std::string> errors;
        engine::setLogSink([&](engine::LogLevel level, std::string_view line) {
            if (level == engine::LogLevel::Error)
                errors.emplace_back(line);
        });
        restart();

        EXPECT_EQ(settings.getIntegerForKey("SoundSwitch", 1), 1);
        // The sink refers to `errors`, which ends with this round, so it is removed before an
        // ASSERT can leave.
        engine::setLogSink({});
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("damaged"), std::string::npos);
        std::ifstream aside(settings.getFilePath() + ".damaged", std::ios::binary);
        ASSERT_TRUE(aside.good());
        // The set-aside copy must match byte for byte, so nothing of the player's file is lost.
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), content);

        // The next write makes a good file again.
        ASSERT_TRUE(settings.setIntegerForKey("SoundSwitch", 0));
        restart();
        EXPECT_EQ(settings.getIntegerForKey("SoundSwitch", 1), 0);
    }
}

TEST_F(UserDefaultTest, AnotherWritableFolderMeansAnotherSettingsFile)
{
    settings.setIntegerForKey("WorldResourceID", 3);
    ScratchFolder other;
    engine::FileUtils::getInstance().setWritablePath(other.path());
    // No restart is made here: changing the folder alone must stop the values already loaded from
    // being used.
    EXPECT_EQ(settings.getIntegerForKey("WorldResourceID", 1), 1);
    engine::FileUtils::getInstance().setWritablePath(folder.path());
    EXPECT_EQ(settings.getIntegerForKey("WorldResourceID", 1), 3);
}

TEST_F(UserDefaultTest, DeletedKeysFallBackToTheirDefaults)
{
    settings.setStringForKey("mail", "3");
    ASSERT_TRUE(settings.deleteValueForKey("mail"));
    // Reading after a restart shows that the deletion reached the file and not just memory.
    restart();
    EXPECT_EQ(settings.getStringForKey("mail", "none"), "none");
}

} // namespace
