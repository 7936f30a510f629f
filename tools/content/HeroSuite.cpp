// The hero, tower-buff, ground-effect, corps, task and achievement tables and the ids they share
// with the other tables (tools/HeroCheck.cpp), as a suite of the content checker.
#include "tools/HeroCheck.hpp"
#include "tools/content/ContentCheck.hpp"

namespace {

void run(ContentCheck::Checker& c) {
    HeroCheck::Findings findings;
    findings.whenReady = [&c](std::string_view check, std::initializer_list<std::string_view> tables) { return c.ready(check, tables); };
    HeroCheck::run(findings);
    for (const auto& f : findings.failures) c.fail(f.table, f.key, f.column, f.rule);
}

const ContentCheck::Registered suite{"heroes", &run};

}  // namespace
