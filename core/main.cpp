// The game executable: a thin shell around the game library.
#include "core/App.hpp"
#include "core/CommandLine.hpp"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto cl = core::parseCommandLine(args, error);
    if (!cl) {
        std::fprintf(stderr, "game: %s\n%s\n", error.c_str(), core::commandLineUsage().c_str());
        return 2;
    }
    return core::runApp(*cl);
}
