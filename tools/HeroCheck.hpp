// The cross-table checks of the hero, tower-buff, ground-effect, corps, task and achievement tables,
// run over the tables Data::load built (Global).
#pragma once

#include <string>
#include <vector>

namespace HeroCheck {

struct Failure {
    std::string table;
    std::string key;  // "" for the table as a whole
    std::string column;
    std::string rule;
    [[nodiscard]] std::string text() const { return table + " " + (key.empty() ? "\"\"" : key) + " " + column + ": " + rule; }
};

struct Findings {
    std::vector<Failure> failures;
    // Checks that wait for a table that still holds only its test rows.
    std::vector<std::string> pending;
    // Tower ids other tables name without a hero row that are known and allowed.
    std::vector<std::string> allowed;

    void fail(const std::string& table, const std::string& key, const std::string& column, const std::string& rule) {
        failures.push_back(Failure{table, key, column, rule});
    }
};

// Runs every check on the loaded tables.
void run(Findings& findings);

}  // namespace HeroCheck
