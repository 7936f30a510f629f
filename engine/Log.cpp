// Log output: one mutex, since network threads log too.
#include "engine/Log.hpp"

#include <cstdio>
#include <fstream>
#include <mutex>

namespace engine {
namespace {
std::mutex logMutex;
LogLevel minimum = LogLevel::Info;
std::ofstream logFile;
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
} // namespace

void log(LogLevel level, std::string_view message)
{
    std::lock_guard lock(logMutex);
    if (level < minimum)
        return;
    std::fprintf(stderr, "[%s] %.*s\n", levelName(level), static_cast<int>(message.size()), message.data());
    if (logFile.is_open()) {
        logFile << '[' << levelName(level) << "] " << message << '\n';
        logFile.flush();
    }
    if (logSink)
        logSink(level, message);
}

void setLogLevel(LogLevel level)
{
    std::lock_guard lock(logMutex);
    minimum = level;
}

void setLogFile(const std::string& path)
{
    std::lock_guard lock(logMutex);
    if (logFile.is_open())
        logFile.close();
    if (!path.empty())
        logFile.open(path, std::ios::app);
}

void setLogSink(std::function<void(LogLevel, std::string_view)> sink)
{
    std::lock_guard lock(logMutex);
    logSink = std::move(sink);
}

} // namespace engine
