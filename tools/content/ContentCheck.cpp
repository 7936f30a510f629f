// The checker's frame: the suite registry, the fault list and the command line.
#include "tools/content/ContentCheck.hpp"

#include "core/Global.hpp"
#include "core/StringUtil.hpp"
#include "data/Data.hpp"

#include <algorithm>
#include <fstream>
#include <filesystem>
#include <map>
#include <ostream>

#include <nlohmann/json.hpp>

namespace ContentCheck {

namespace {

// Keeps the registry of suites, collects their faults and drives a run from the command line to
// the exit code. Registered objects fill the registry as they are constructed; later run builds a
// table source from its arguments, and check loads the tables through it and hands one Checker to
// each suite in name order. The Checker reads the same source again to learn which tables hold
// test rows, which turns checks into pending ones instead of faults. The map is a local static so
// that it exists at first use, whichever file's static objects are constructed first.
std::map<std::string, SuiteRun>& registry() {
    static std::map<std::string, SuiteRun> suites;
    return suites;
}

}  // namespace

// emplace keeps the first entry under a name, so each suite needs a name of its own to be run.
Registered::Registered(const char* name, SuiteRun run) { registry().emplace(name, run); }

std::vector<Suite> suites() {
    std::vector<Suite> out;
    // The Suite keeps a pointer into the map's key. That holds because the loop binds by reference
    // and map nodes stay in place; a copied name would leave the pointer dangling.
    for (const auto& [name, run] : registry()) out.push_back(Suite{name.c_str(), run});
    return out;
}

Checker::Checker(Source source) : source_(std::move(source)) {}

// The answer is kept in marks_, which is mutable for this, so a table's text is fetched and parsed
// once per Checker however many suites ask. A table without text counts as unmarked.
bool Checker::testRows(std::string_view table) const {
    for (const auto& [name, marked] : marks_)
        if (name == table) return marked;
    bool marked = false;
    if (const auto text = source_(table)) {
        // Only the top-level note matters; a broken file has already failed the load.
        const auto doc = nlohmann::json::parse(*text, nullptr, false);
        // The parse reports no exception; broken text yields a value that is not an object and so
        // counts as unmarked. The note must begin with the words: "test rows for waves" marks the
        // table, "holds test rows" does not.
        if (doc.is_object() && doc.contains("_note") && doc["_note"].is_string())
            marked = doc["_note"].get<std::string>().rfind("test rows", 0) == 0;
    }
    marks_.emplace_back(std::string(table), marked);
    return marked;
}

// Goes on after the first marked table, so that the pending list names each one that holds the
// check back.
bool Checker::ready(std::string_view check, std::initializer_list<std::string_view> tables) {
    bool all = true;
    for (const auto table : tables) {
        if (!testRows(table)) continue;
        all = false;
        pending_.push_back(std::string(check) + " (" + std::string(table) + " holds test rows)");
    }
    return all;
}

// The views are copied into strings, so a caller may pass texts that end with the call.
void Checker::fail(std::string_view table, std::string_view key, std::string_view column, std::string rule) {
    faults_.push_back(Fault{std::string(table), std::string(key), std::string(column), std::move(rule)});
}

void Checker::fail(std::string_view table, long long key, std::string_view column, std::string rule) {
    fail(table, std::to_string(key), column, std::move(rule));
}

// Key and column stay empty, which makes run print the table name alone, as in "BlockCsv: rows:
// 123, should be 124".
void Checker::count(std::string_view table, std::string_view what, long long got, long long want) {
    if (got != want)
        fail(table, "", "", std::string(what) + ": " + std::to_string(got) + ", should be " + std::to_string(want));
}

// Only the last character is looked at: "a;b;" passes and "a;b" fails.
void Checker::listText(std::string_view table, std::string_view key, std::string_view column, std::string_view text) {
    if (!text.empty() && text.back() != ';')
        fail(table, key, column, "list text \"" + std::string(text) + "\" does not end with \";\"");
}

void Checker::pathText(std::string_view table, std::string_view key, std::string_view column, std::string_view text) {
    const bool absolute = !text.empty() && (text.front() == '/' || text.front() == '\\');
    bool up = false;
    std::size_t start = 0;
    // Cuts the text at either slash and compares whole segments, so "a/../b" is caught while
    // "a..b" passes. The bound includes text.size() because a text ending in a slash has one more,
    // empty segment; after the last segment start is size + 1 and the loop ends.
    while (start <= text.size()) {
        std::size_t end = text.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = text.size();
        if (text.substr(start, end - start) == "..") up = true;
        start = end + 1;
    }
    // A colon in second place marks a drive, as in "C:", which is not relative even without a
    // slash after it.
    const bool drive = text.size() >= 2 && text[1] == ':';
    if (absolute || up || drive)
        fail(table, key, column, "path text \"" + std::string(text) + "\" must be relative and free of \"..\"");
}

std::vector<std::string> items(std::string_view listText) { return string::split(listText, ';'); }

bool noEffect(std::string_view id) { return id.size() <= 1; }

// Hero type t is found at index t - 1.
const std::array<std::array<const char*, 3>, 20>& heroSkillBases() {
    static const std::array<std::array<const char*, 3>, 20> bases = {{
        {"swordsman_basicattack", "PSmite", "AThunderSlash"},     {"summoner_basicattack", "PPenetratingIce", "AIceNova"},
        {"boxer_basicattack", "PGalePunch", "AKamiKaze"},         {"gunner_basicattack", "PChainBullet", "ABulletStorm"},
        {"mage_basicattack", "PThrowFire", "ARainOfFire"},        {"potato_basicattack", "PThrowRope", "AShotGun"},
        {"blueberry_basicattack", "PTrueEye", "AVimbleSon"},      {"tomato_basicattack", "PAxeWave", "AThrowAxe"},
        {"pear_basicattack", "PIronFist", "ATeleport"},           {"cherry_basicattack", "PShapeI", "AShapeV"},
        {"apple_basicattack", "PWarCry", "ATitanOfPower"},        {"eggplant_basicattack", "PSilenceArea", "ACallGhost"},
        {"greens_basicattack", "PTripleShoot", "ASpearArrow"},    {"chestnut_basicattack", "PDarts", "AUnDefeatWave"},
        {"peach_basicattack", "PDispel", "ANihility"},            {"sugarcane_basicattack", "PDrumEcstasy", "AVoodooAvatar"},
        {"banana_basicattack", "PLockOn", "AGiantArrow"},         {"durian_basicattack", "PHammerThump", "AThump"},
        {"strawberry_basicattack", "PDisperse", "AShelter"},      {"radish_basicattack", "PQingjuejianqi", "ALongyinghuashen"},
    }};
    return bases;
}

const std::vector<std::pair<std::string_view, std::string_view>>& danglingAllowList() {
    // Named on roads no play reaches: kept exact, so any other dangling id is a fault.
    static const std::vector<std::pair<std::string_view, std::string_view>> list = {
        {"MonsterCsv", "M00318"},
        {"MonsterCsv", "M00413"},
        {"MonsterCsv", "M00414"},
        {"MonsterCsv", "M00415"},
        {"MonsterCsv", "M00416"},
        {"BlockCsv", "Level4_2x2ob4"},
        {"BlockCsv", "Level4_Spring_1ob"},
        {"BlockCsv", "Level4_Rock_1ob"},
        {"MonsterEffectCsv", "eff_banana_A_Inscription"},
        {"MonsterEffectCsv", "eff_sugarcane_ring"},
        {"MonsterEffectCsv", "EnergyCleanse_Hit"},
    };
    return list;
}

bool allowedDangling(std::string_view table, std::string_view id) {
    const auto& list = danglingAllowList();
    // Table and id must both match: an id allowed to dangle into MonsterCsv is still a fault when
    // it dangles into BlockCsv.
    return std::find(list.begin(), list.end(), std::pair{table, id}) != list.end();
}

Outcome check(const Source& source) {
    Outcome outcome;
    // The load must come first, since the suites read the Global tables it fills. If it fails, no
    // suite runs and the outcome carries only the message.
    const auto status = Global::load(1.f, source);
    if (!status.ok()) {
        outcome.loadError = status.message;
        return outcome;
    }
    outcome.loaded = true;
    Checker checker(source);
    for (const auto& suite : suites()) suite.run(checker);
    outcome.faults = checker.faults();
    outcome.pending = checker.pending();
    return outcome;
}

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::vector<std::filesystem::path> tableDirs;
    std::string report;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // An option given last, without its value, is a usage error like an unknown word.
        // Directories add up in the order given, while a repeated --report keeps the last file.
        if ((args[i] != "--tables" && args[i] != "--report") || i + 1 >= args.size()) {
            err << "usage: content_check [--tables DIR]... [--report FILE]\n";
            return 2;
        }
        if (args[i] == "--report") report = args[++i];
        else tableDirs.emplace_back(args[++i]);
    }
    const auto installed = Data::defaultSource();
    // With "--tables A --tables B" a table is sought in A, then in B, then among the installed
    // ones, and the first text found wins whole; rows are not merged. The lambda captures by
    // reference, so it must not outlive this call.
    const Source source = [&](std::string_view name) -> std::optional<std::string> {
        for (const auto& dir : tableDirs)
            if (auto text = Data::directorySource(dir)(name)) return text;
        return installed(name);
    };
    const auto outcome = check(source);
    if (!outcome.loaded) {
        err << "content_check: the data tables do not load: " << outcome.loadError << "\n";
        return 2;
    }
    // Written after the load, because the report reads the loaded tables, but before the faults
    // are looked at, so a run with faults still leaves a report.
    if (!report.empty()) {
        std::ofstream file(report, std::ios::binary | std::ios::trunc);
        waveReport(file);
        // A file that could not be opened leaves the stream failed, so this one test after writing
        // covers that case too.
        if (!file) {
            err << "content_check: cannot write " << report << "\n";
            return 2;
        }
    }
    for (const auto& f : outcome.faults) {
        out << f.table;
        // An empty key is shown as "" when a column follows, so that the column is not taken for
        // the key.
        if (!f.key.empty() || !f.column.empty()) out << " " << (f.key.empty() ? "\"\"" : f.key);
        if (!f.column.empty()) out << " " << f.column;
        out << ": " << f.rule << "\n";
    }
    // Pending checks are printed but do not change the exit code.
    for (const auto& p : outcome.pending) out << "pending: " << p << "\n";
    if (!outcome.faults.empty()) {
        err << "content_check: " << outcome.faults.size() << " faults\n";
        return 1;
    }
    out << "content_check: " << suites().size() << " suites pass, " << outcome.pending.size() << " checks pending\n";
    return 0;
}

}  // namespace ContentCheck
