// map_check [--png OUT.png] FILE...: checks level map files; see tools/MapCheck.hpp.
#include "tools/MapCheck.hpp"

#include <iostream>

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    return MapCheck::run(args, std::cout, std::cerr);
}
