// Stack traces for script errors, from glibc's backtrace.
#include "core/ScriptError.hpp"

#include <execinfo.h>

#include <cstdlib>
#include <memory>

// Records the call stack while the error is being constructed, leaving out the two innermost
// frames, currentTrace and this constructor.
ScriptError::ScriptError(const std::string& message) : std::runtime_error(message), trace_(currentTrace(2)) {}

std::string currentTrace(int skipFrames)
{
    void* frames[64];
    const int n = ::backtrace(frames, 64);
    // The names come in one malloc'd block, freed once; if null, each frame prints "?".
    std::unique_ptr<char*, decltype(&std::free)> names(::backtrace_symbols(frames, n), &std::free);
    std::string out = "stack traceback:";
    for (int i = skipFrames; i < n; ++i) {
        out += "\n\t";
        out += names ? names.get()[i] : "?";
    }
    return out;
}
