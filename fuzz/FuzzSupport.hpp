// What the fuzz targets share: quiet logs, a scratch folder per process, and a check that stops the
// run (libFuzzer keeps the input as a crash) when a reader breaks a promise it makes to its callers.
#pragma once
#include "engine/Log.hpp"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace fuzz {

[[noreturn]] inline void broken(const char* what, const std::string& detail = {})
{
    std::fprintf(stderr, "fuzz: broken promise: %s%s%s\n", what, detail.empty() ? "" : ": ", detail.c_str());
    std::fflush(stderr);
    std::abort();
}

#define FUZZ_CHECK(condition, ...)                         \
    do {                                                   \
        if (!(condition))                                  \
            ::fuzz::broken(#condition, ##__VA_ARGS__);     \
    } while (0)

// Millions of inputs would flood the log and slow every run down: a level past the highest one
// lets nothing through.
inline void quietLogs()
{
    engine::setLogLevel(static_cast<engine::LogLevel>(static_cast<int>(engine::LogLevel::Error) + 1));
}

// A folder of this process's own, in memory when the machine has /dev/shm: the readers write
// files and a database, and a disk would make every input wait for it.
inline std::filesystem::path scratch(std::string_view target)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    fs::path dir = base / ("fuzz-" + std::string(target) + "-" + std::to_string(::getpid()));
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    static fs::path made;
    made = dir;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(made, ignored);
    });
    return dir;
}

// Empties a folder without removing it.
inline void clear(const std::filesystem::path& dir)
{
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        std::filesystem::remove_all(entry.path(), ec);
}

inline std::string_view bytes(const std::uint8_t* data, std::size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzz
