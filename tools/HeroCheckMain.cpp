// herocheck [tables folder]: loads the tables through the game's loader and runs the hero, buff,
// ground-effect, corps, task and achievement checks; 0 only when none breaks.
#include <cstdio>

#include "data/Data.hpp"
#include "tools/HeroCheck.hpp"

int main(int argc, char** argv) {
    if (argc > 2) {
        std::fprintf(stderr, "usage: herocheck [tables folder]\n");
        return 2;
    }
    const auto status = Data::load(argc == 2 ? Data::directorySource(argv[1]) : Data::defaultSource());
    if (!status.ok()) {
        std::fprintf(stderr, "herocheck: the tables do not load: %s\n", status.message.c_str());
        return 1;
    }
    HeroCheck::Findings findings;
    HeroCheck::run(findings);
    for (const auto& line : findings.pending) std::printf("pending: %s\n", line.c_str());
    for (const auto& line : findings.allowed) std::printf("allowed: %s\n", line.c_str());
    for (const auto& failure : findings.failures) std::printf("FAIL: %s\n", failure.text().c_str());
    std::printf("herocheck: %zu failures, %zu pending\n", findings.failures.size(), findings.pending.size());
    return findings.failures.empty() ? 0 : 1;
}
