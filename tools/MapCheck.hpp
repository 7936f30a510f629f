// Checking level map files for content authors: the game's own reader, then the rules a shipped
// map must keep (paths, path count, obstacles, fortress room, towers, buff cells, rails, road tiles,
// bosses' obstacles, room to build and the cells the lessons point at). Each fault names its rule.
#pragma once
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace MapCheck {

// The rules, by number; a fault line ends with " (rule N: name)".
enum class Rule {
    Form = 1, Paths, PathCount, Obstacles, FortressRoom, Towers, BuffCells, Rails, RoadTiles, Bosses, Playable, Lessons
};
[[nodiscard]] std::string ruleName(Rule rule);

// Every fault of one map file's text, a line each ("file: place: problem (rule N: name)"); none when
// it passes. Uses the data tables as they are loaded. The tollgate comes from the file name; a file
// of another name is held to the rules that need no tollgate.
[[nodiscard]] std::vector<std::string> checkText(std::string_view text, const std::string& file);
// The same for a file on disk.
[[nodiscard]] std::vector<std::string> checkFile(const std::string& path);

// Draws a map file read from disk (grid, roads by path, tracks, obstacles, towers, buff cells) into a
// PNG through the off-screen renderer; false with the reason in `error`.
bool drawPng(const std::string& mapPath, const std::string& pngPath, std::string& error);

// map_check [--tables DIR]... [--png OUT.png] FILE...: loads the tables (each DIR's files before the
// installed ones), checks every file and prints its faults; --png draws the first file. 0 when every
// file passes, 1 when any fails, 2 for a wrong command line, tables that do not load or no picture.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace MapCheck
