// content_check: the counts, rules and references of the authored data tables, checked over the
// tables as the game's own loader builds them. Each suite lives in a file of its own
// (tools/content/*Suite.cpp) and registers itself with a static ContentCheck::Registered.
#pragma once

#include <array>
#include <functional>
#include <initializer_list>
#include <iosfwd>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace ContentCheck {

// Gives the text of a table's file by table name, or nothing (as Data::TableSource).
using Source = std::function<std::optional<std::string>(std::string_view tableName)>;

struct Fault {
    std::string table;
    std::string key;
    std::string column;  // "" when the fault is the table's as a whole (a count)
    std::string rule;
};

// One run of the suites: the faults found and the checks left pending.
class Checker {
public:
    explicit Checker(Source source);

    // Whether the table's file is marked as holding only the rows tests need ("_note" beginning
    // "test rows"), so that its content has not arrived yet.
    [[nodiscard]] bool testRows(std::string_view table) const;
    // True when every named table holds its content; otherwise records `check` as pending (once per
    // table still holding test rows) and gives false, so the suite skips that check.
    bool ready(std::string_view check, std::initializer_list<std::string_view> tables);

    void fail(std::string_view table, std::string_view key, std::string_view column, std::string rule);
    void fail(std::string_view table, long long key, std::string_view column, std::string rule);
    // A count of the whole table: fails unless `got` equals `want`.
    void count(std::string_view table, std::string_view what, long long got, long long want);

    // Rules over single cells, failing with the cell named.
    // A list text is "" or items each followed by ";" (the game's splitter drops an unfinished last item).
    void listText(std::string_view table, std::string_view key, std::string_view column, std::string_view text);
    // A text that forms a file path: relative, without "..", without a leading "/" or "\".
    void pathText(std::string_view table, std::string_view key, std::string_view column, std::string_view text);

    [[nodiscard]] const std::vector<Fault>& faults() const { return faults_; }
    [[nodiscard]] const std::vector<std::string>& pending() const { return pending_; }

private:
    Source source_;
    mutable std::vector<std::pair<std::string, bool>> marks_;
    std::vector<Fault> faults_;
    std::vector<std::string> pending_;
};

// A list text's items as the game's splitter gives them.
[[nodiscard]] std::vector<std::string> items(std::string_view listText);
// An effect column that names no effect: "" or a single character.
[[nodiscard]] bool noEffect(std::string_view id);

// Ids that rows name on roads no play reaches, by the table they would point into. A dangling id is
// a fault unless it is here; an id here that the table does hold is a fault too.
[[nodiscard]] bool allowedDangling(std::string_view table, std::string_view id);
[[nodiscard]] const std::vector<std::pair<std::string_view, std::string_view>>& danglingAllowList();

// The skill bases of hero types 1 to 20, each as its normal attack, trigger skill and active skill.
[[nodiscard]] const std::array<std::array<const char*, 3>, 20>& heroSkillBases();

using SuiteRun = void (*)(Checker&);
struct Suite {
    const char* name;
    SuiteRun run;
};
// Every registered suite, by name.
[[nodiscard]] std::vector<Suite> suites();
struct Registered {
    Registered(const char* name, SuiteRun run);
};

struct Outcome {
    bool loaded = false;
    std::string loadError;
    std::vector<Fault> faults;
    std::vector<std::string> pending;
};
// Builds the tables from `source` through the game's loader (Global::load), then runs every suite.
[[nodiscard]] Outcome check(const Source& source);

// Each wave list's pass (monsters, hit points at its entries' levels and rates, spawn span), one
// tollgate a line, over the loaded tables.
void waveReport(std::ostream& out);

// content_check [--tables DIR]... [--report FILE]: with --report it writes the wave report to FILE. Each DIR's files are read before the installed tables. Prints a
// line per fault ("table key column: rule") and per pending check; 0 when nothing fails, 1 when
// something does, 2 for a wrong command line or tables that do not load.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace ContentCheck
