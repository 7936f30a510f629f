// Log output: one mutex, since network threads log too.
#include "engine/LogFile.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>

namespace engine {
namespace {
namespace fs = std::filesystem;

// Writes each log line that meets the minimum level to stderr, then to the log file if one is
// open, then to the sink. All the state below is shared and guarded by logMutex, which the public
// functions take and the helpers expect to be held already. The filter and the sink run under that
// lock too, so neither may log or call a setter here: the mutex is not recursive.
std::mutex logMutex;
LogLevel minimum = LogLevel::Info;
std::ofstream logFile;
std::string logPath;
LogRotation rotation;
std::uintmax_t logBytes = 0;
std::function<std::string(std::string_view)> logFilter;
std::function<void(LogLevel, std::string_view)> logSink;

const char* levelName(LogLevel l)
{
    switch (l) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    return "?";
}

std::string numbered(int n) { return logPath + "." + std::to_string(n); }

// Under the lock. The oldest file goes, the others move up one, the current one becomes ".1".
void turnOver()
{
    std::error_code ec;
    if (logFile.is_open())
        logFile.close();
    if (rotation.keep > 0) {
        fs::remove(numbered(rotation.keep), ec);
        // Works from the oldest down so that no rename lands on a file still to be moved: with
        // keep 3, ".3" is gone, ".2" becomes ".3", then ".1" becomes ".2".
        for (int n = rotation.keep - 1; n >= 1; --n)
            if (fs::exists(numbered(n), ec))
                fs::rename(numbered(n), numbered(n + 1), ec);
        fs::rename(logPath, numbered(1), ec);
    } else {
        fs::remove(logPath, ec);
    }
    logFile.open(logPath, std::ios::app);
    logBytes = 0;
}
} // namespace

void log(LogLevel level, std::string_view message)
{
    std::lock_guard lock(logMutex);
    if (level < minimum)
        return;
    const std::string shown = logFilter ? logFilter(message) : std::string(message);
    std::fprintf(stderr, "[%s] %s\n", levelName(level), shown.c_str());
    if (logFile.is_open()) {
        // Checked before the write, so a line is never split and the file may pass maxBytes by
        // part of its last line.
        if (logBytes >= rotation.maxBytes)
            turnOver();
        const std::string line = std::string("[") + levelName(level) + "] " + shown + "\n";
        logFile << line;
        logFile.flush();
        logBytes += line.size();
    }
    if (logSink)
        logSink(level, message);
}

void setLogLevel(LogLevel level)
{
    std::lock_guard lock(logMutex);
    minimum = level;
}

bool openLogFile(const std::string& path, LogRotation turn)
{
    std::lock_guard lock(logMutex);
    if (logFile.is_open())
        logFile.close();
    // Path and rotation are set before the size check because turnOver works from both.
    logPath = path;
    rotation = turn;
    logBytes = 0;
    if (path.empty())
        return true;
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (!ec && size >= rotation.maxBytes) {
        turnOver();
    } else {
        logFile.open(path, std::ios::app);
        // A file that does not exist yet gives an error and counts as 0; an existing one goes on
        // from its present size.
        logBytes = ec ? 0 : size;
    }
    if (!logFile.is_open()) {
        // Printed directly, as log() would wait for the mutex held here.
        std::fprintf(stderr, "[warning] cannot open the log file %s; the log goes to the terminal only\n", path.c_str());
        logPath.clear();
        return false;
    }
    return true;
}

void setLogFile(const std::string& path) { (void)openLogFile(path); }

void setLogFilter(std::function<std::string(std::string_view)> filter)
{
    std::lock_guard lock(logMutex);
    logFilter = std::move(filter);
}

void setLogSink(std::function<void(LogLevel, std::string_view)> sink)
{
    std::lock_guard lock(logMutex);
    logSink = std::move(sink);
}

} // namespace engine
