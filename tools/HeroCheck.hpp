// The cross-table checks of the hero, tower-buff, ground-effect, corps, task and achievement tables,
// run over the tables Data::load built (Global).
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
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

    // Whether the named tables hold their content: by `whenReady` when set, else by their sizes,
    // recording `check` as pending when one still holds test rows only.
    std::function<bool(std::string_view check, std::initializer_list<std::string_view> tables)> whenReady;
    bool ready(std::string_view check, std::initializer_list<std::string_view> tables);

    void fail(const std::string& table, const std::string& key, const std::string& column, const std::string& rule) {
        failures.push_back(Failure{table, key, column, rule});
    }
};

// Runs every check on the loaded tables.
void run(Findings& findings);

}  // namespace HeroCheck
