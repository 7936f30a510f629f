// Log lines for players' bug reports and developers: stderr, plus a file once the game names one.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

void log(LogLevel level, std::string_view message);
inline void logDebug(std::string_view m) { log(LogLevel::Debug, m); }
inline void logInfo(std::string_view m) { log(LogLevel::Info, m); }
inline void logWarning(std::string_view m) { log(LogLevel::Warning, m); }
inline void logError(std::string_view m) { log(LogLevel::Error, m); }

// Lines below this level are dropped (Info by default).
void setLogLevel(LogLevel level);
// Also appends every line to this file; empty turns the file off.
void setLogFile(const std::string& path);
// Sees every line that passes the level (tests use it to check what was logged); empty removes it.
void setLogSink(std::function<void(LogLevel, std::string_view)> sink);

} // namespace engine
