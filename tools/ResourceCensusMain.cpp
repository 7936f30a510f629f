// rescensus [SOURCE_ROOT ART_ROOT]: lists every resource name the game names and which have no
// file after the build, with the sources that name each, and the frame events waited for on drawn
// effects that their art never sends. Exit 1 with --strict when any is missing.
#include "GamePaths.hpp"
#include "tools/ResourceCensus.hpp"

#include <cstring>
#include <iostream>

int main(int argc, char** argv)
{
    bool strict = false;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--strict") == 0)
            strict = true;
        else
            args.emplace_back(argv[i]);
    }
    const std::string source = args.size() > 0 ? args[0] : GAME_SOURCE_ROOT;
    const std::string art = args.size() > 1 ? args[1] : GAME_ART_ROOT;
    const census::Result r = census::run(source, art);
    std::cout << "rescensus: " << r.found.size() + r.missing.size() << " names, " << r.found.size() << " found, "
              << r.missing.size() << " missing; " << r.standIns.size() << " armatures drawn as stand-ins; "
              << r.missingEvents.size() << " frame events waited for and never sent\n";
    for (const auto& n : r.missing) {
        std::cout << "missing " << n.name << "  <-";
        for (const auto& o : n.origins)
            std::cout << ' ' << o;
        std::cout << '\n';
    }
    for (const auto& n : r.missingEvents) {
        std::cout << "missing event " << n.name << "  <-";
        for (const auto& o : n.origins)
            std::cout << ' ' << o;
        std::cout << '\n';
    }
    for (const auto& n : r.standIns)
        std::cout << "stand-in " << n.name << '\n';
    for (const auto& [file, faces] : census::colourFaces(source))
        for (const auto& face : faces)
            std::cout << "colour face " << file << ": " << face << '\n';
    return strict && (!r.missing.empty() || !r.standIns.empty() || !r.missingEvents.empty()) ? 1 : 0;
}
