// The log file of the data folder, as the start-up sets it: how it turns over and the filter every
// line passes before it reaches stderr or the file.
#pragma once
#include "engine/Log.hpp"

#include <cstdint>

namespace engine {

// Once the file holds `maxBytes` it becomes "<path>.1" (the older ones move up to "<path>.<keep>",
// and the oldest goes), and a new file begins.
struct LogRotation {
    std::uintmax_t maxBytes = 1024 * 1024;
    int keep = 3;
};
// Appends every line to this file, turned over as `rotation` says (at once when the last run left it
// full); empty turns the file off. False, with the reason on stderr, when it cannot be opened.
bool openLogFile(const std::string& path, LogRotation rotation = {});
// Rewrites every line before it reaches stderr or the file (the game masks secrets with it); empty
// removes it. Sinks see the line as logged.
void setLogFilter(std::function<std::string(std::string_view)> filter);

} // namespace engine
