// Checking level map files for content authors: the game's own reader, the tollgate a file's name
// stands for, and the paths the tollgate's waves walk.
#pragma once
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace MapCheck {

// Every fault of one map file's text, a line each ("file: record or path: problem"); none when it
// passes. Uses the data tables as they are loaded.
[[nodiscard]] std::vector<std::string> checkText(std::string_view text, const std::string& file);
// The same for a file on disk.
[[nodiscard]] std::vector<std::string> checkFile(const std::string& path);

// mapcheck [--tables DIR]... FILE...: loads the tables (each DIR's files before the installed ones),
// checks every file and prints its faults. 0 when every file passes, 1 when any fails, 2 for a
// wrong command line or tables that do not load.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace MapCheck
