// The game's command-line options: how to run (window, headless, screenshot) and where things are.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace core {

struct CommandLine {
    bool headless = false;
    std::string screenshotPath;     // --screenshot FILE.png: render one frame to a PNG and quit
    int frames = 1;                 // --frames N: the frame to capture (or to run headless)
    std::string sceneName;          // --scene NAME: the screen to show first (one of kSceneNames)
    std::string dataDir;            // --data DIR: the writable folder
    std::string serverUrl;          // --server URL: the login server's address
    std::string language;           // --language CN|EN: the text column to show
};

// The screens --scene can show first: the login (also the default), the battle pages that log in
// and enter a tollgate or end one at once for its result panels, the hub pages, the match-3 scene,
// and the engine's two demo pages.
inline const std::vector<std::string> kSceneNames = {"login", "battle1", "GameScene", "castle", "scoring", "obstacles", "heroes", "heroes2", "lesson1", "result-win", "result-loss",
                                                    "reward", "result-endless", "result-activity", "raid", "main", "worldmap",
                                                    "levelstart", "activity", "bag", "hero", "team", "oil", "enhance", "compose", "shop", "rewards", "treasure", "handbook", "handbook-monsters", "friends", "mail", "options", "pvpbattle", "legion", "arena", "expedition", "clearup", "demo", "layout"};

// Parses argv; on a bad option returns nullopt and sets `error` to a line for the player.
std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args, std::string& error);

std::string commandLineUsage();

} // namespace core
