// The game executable: a thin shell around the game library.
#include "core/App.hpp"
#include "core/CommandLine.hpp"

#include <cstdio>
#include <string>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

int main(int argc, char** argv)
{
#ifdef __GLIBC__
    // Decoded pictures and other big buffers get pages of their own that go back to the system when
    // freed. Left to itself the allocator raises this bound after the first big free, and every
    // later decoded sheet then leaves a hole in the heap the process keeps resident.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto cl = core::parseCommandLine(args, error);
    if (!cl) {
        std::fprintf(stderr, "game: %s\n%s\n", error.c_str(), core::commandLineUsage().c_str());
        return 2;
    }
    return core::runApp(*cl);
}
