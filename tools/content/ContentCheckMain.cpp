// content_check [--tables DIR]...: checks the authored data tables; see tools/content/ContentCheck.hpp.
#include "tools/content/ContentCheck.hpp"

#include <iostream>

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return ContentCheck::run(args, std::cout, std::cerr);
}
