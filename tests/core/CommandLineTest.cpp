// The game's command line.
#include "core/App.hpp"
#include "core/CommandLine.hpp"

#include <gtest/gtest.h>

// Argument lists go into core::parseCommandLine, which gives back either the parsed options or a
// result that tests false, with the reason written to the error string. The tests check each
// option's field, the reason given for each kind of bad input, and that the names in
// core::kSceneNames are accepted unchanged. The last one passes the parsed options on to
// core::drawsFrames, which decides whether a run draws.
TEST(CommandLine, ReadsEveryOption)
{
    std::string error;
    // The list holds the options alone; the program's own name is not part of it.
    auto cl = core::parseCommandLine({"--headless", "--screenshot", "out.png", "--frames", "30", "--scene", "login",
                                      "--data", "/tmp/d", "--server", "http://127.0.0.1:9", "--language", "EN"},
                                     error);
    ASSERT_TRUE(cl) << error;
    EXPECT_TRUE(cl->headless);
    EXPECT_EQ(cl->screenshotPath, "out.png");
    EXPECT_EQ(cl->frames, 30);
    EXPECT_EQ(cl->sceneName, "login");
    EXPECT_EQ(cl->dataDir, "/tmp/d");
    EXPECT_EQ(cl->serverUrl, "http://127.0.0.1:9");
    EXPECT_EQ(cl->language, "EN");
}

TEST(CommandLine, RefusesBadInputWithAReason)
{
    struct Case { std::vector<std::string> args; const char* errorPart; };
    // Each errorPart needs to be just a piece of the message, so the wording around it may change.
    // The long entry spells out the scene list in order, so a change to the names or their order
    // has to be made here too. "3x" shows that a number with trailing characters is refused rather
    // than read as 3, and "gamescene" that names are case-sensitive.
    const Case cases[] = {
        {{"--frames"}, "needs a value"},
        {{"--frames", "0"}, "at least 1"},
        {{"--frames", "3x"}, "whole number"},
        {{"--bogus"}, "unknown option"},
        {{"--scene", "nosuch"}, "unknown scene \"nosuch\"; the scenes are: login, battle1, GameScene, castle, scoring, obstacles, heroes, heroes2, lesson1, result-win, result-loss, reward, "
                               "result-endless, result-activity, raid, main, worldmap, levelstart, activity, bag, hero, team, oil, enhance, compose, shop, rewards, treasure, handbook, handbook-monsters, friends, mail, options, pvpbattle, legion, arena, expedition, clearup, demo, layout"},
        {{"--scene", "battle2"}, "the scenes are: login, battle1"},
        {{"--scene", "gamescene"}, "unknown scene"},
        {{"--scene", ""}, "unknown scene"},
        {{"--language"}, "needs a value"},
        {{"--language", "en"}, "CN or EN, not \"en\""},
        {{"--language", "FR"}, "CN or EN"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(core::parseCommandLine(c.args, error));
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
    }
}

TEST(CommandLine, EveryListedSceneIsTakenAsItStands)
{
    // Walking the parser's own list means a newly added scene is covered without touching this
    // test.
    for (const auto& name : core::kSceneNames) {
        std::string error;
        auto cl = core::parseCommandLine({"--scene", name}, error);
        ASSERT_TRUE(cl) << name << ": " << error;
        EXPECT_EQ(cl->sceneName, name);
    }
}

// Only a headless run without a screenshot skips drawing; a screenshot, headless or not, draws.
TEST(CommandLine, OnlyAHeadlessRunWithoutAScreenshotSkipsDrawing)
{
    const struct {
        std::vector<std::string> args;
        bool draws;
    } cases[] = {
        {{"--headless"}, false},
        {{"--headless", "--frames", "600", "--scene", "castle"}, false},
        {{"--headless", "--screenshot", "x.png"}, true},
        {{"--screenshot", "x.png"}, true},
        {{}, true},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto cl = core::parseCommandLine(c.args, error);
        ASSERT_TRUE(cl) << error;
        // front() must not be called on an empty vector, so the case without arguments gets its
        // own label.
        EXPECT_EQ(core::drawsFrames(*cl), c.draws) << (c.args.empty() ? "a window" : c.args.front());
    }
}
