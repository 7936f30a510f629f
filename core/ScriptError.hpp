// The game's fatal errors: broken data or a broken promise between modules, reported with a trace.
#pragma once
#include <stdexcept>
#include <string>
#include <string_view>

// Thrown where the game stops a caller on purpose ("Create CCB Fail:" and the like). It carries
// the call stack of the throw, which the script-error handler prints. Game logic that can fail in
// play returns a status and a message key instead.
class ScriptError : public std::runtime_error {
public:
    explicit ScriptError(const std::string& message);
    const std::string& trace() const { return trace_; }

private:
    std::string trace_;
};

// The call stack here, one frame a line.
[[nodiscard]] std::string currentTrace(int skipFrames = 1);

// Throws a ScriptError with `message` unless `condition` holds.
inline void gameAssert(bool condition, std::string_view message)
{
    if (!condition)
        throw ScriptError(std::string(message));
}
