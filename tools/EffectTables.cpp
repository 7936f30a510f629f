// The effect registry rows: the keys by family, and every column's value by its rule and the
// exception lists of the sheets.
#include "tools/ContentTables.hpp"

#include "tools/Sheets.hpp"

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace ContentTables {

namespace {

// Writes whole values as integers: 2.0 becomes 2, while 1.5 fails the round trip through long long
// and stays a double. The value has to fit into a long long.
Json number(double value) {
    if (value == static_cast<double>(static_cast<long long>(value))) return static_cast<long long>(value);
    return value;
}

// Collects the text between each pair of backticks, in order and with repeats kept; words outside
// the backticks are ignored.
std::vector<std::string> ticks(const std::string& text) {
    std::vector<std::string> out;
    static const std::regex tick("`([^`]+)`");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), tick); it != std::sregex_iterator(); ++it) out.push_back((*it)[1]);
    return out;
}

// Returns the text after the first "from" up to the next "to", or to the end when "to" is empty:
// "a: x, y." between "a: " and "." gives "x, y". The markers are pieces of the sheet's own
// sentences, so rewording the sheet means changing the call as well; a missing marker throws
// instead of yielding an empty list.
std::string between(const std::string& text, const std::string& from, const std::string& to) {
    const auto a = text.find(from);
    if (a == std::string::npos) throw std::runtime_error("effect sheet lacks \"" + from + "\"");
    const auto start = a + from.size();
    const auto b = to.empty() ? std::string::npos : text.find(to, start);
    if (!to.empty() && b == std::string::npos) throw std::runtime_error("effect sheet lacks \"" + to + "\" after \"" + from + "\"");
    return text.substr(start, b == std::string::npos ? std::string::npos : b - start);
}

std::string before(const std::string& text, const std::string& marker) {
    const auto at = text.find(marker);
    if (at == std::string::npos) throw std::runtime_error("effect sheet lacks \"" + marker + "\"");
    return text.substr(0, at);
}

// Counts depth so that nested parentheses vanish whole: "a(b(c))d" gives "ad". They have to
// balance, because text is kept only at depth 0.
std::string withoutParentheses(const std::string& text) {
    std::string out;
    int depth = 0;
    for (const char ch : text) {
        if (ch == '(') ++depth;
        else if (ch == ')') --depth;
        else if (depth == 0) out += ch;
    }
    return out;
}

// Filled once by keys() and only read afterwards. The vector holds the sheet's order, which
// becomes the order of the output rows; the set answers whether a name is a key.
struct Registry {
    std::vector<std::string> keys;
    std::set<std::string> known;
    std::map<std::string, std::string> folder;  // the family's folder

    // The ids a list names: keys as they stand, "the eight `Ex_RoadGridGround_` rows" by prefix, and
    // those "ending in "02"" by prefix and ending.
    std::vector<std::string> expand(const std::string& text) const {
        std::vector<std::string> out;
        // The longer alternative must come first: alternatives are tried from left to right, and a
        // plain " rows" would match at once and lose the ending.
        static const std::regex tick("`([^`]+)`( rows ending in \"(\\w+)\"| rows)?");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), tick); it != std::sregex_iterator(); ++it) {
            const std::string token = (*it)[1];
            // With "rows" after it the token is a prefix, and every key that starts with it is
            // taken, narrowed by the ending if one is given. A prefix that fits no key adds
            // nothing and raises no error.
            if ((*it)[2].matched) {
                const std::string ending = (*it)[3];
                for (const auto& k : keys)
                    if (k.rfind(token, 0) == 0 && (ending.empty() || (k.size() >= ending.size() && k.substr(k.size() - ending.size()) == ending)))
                        out.push_back(k);
            } else if (known.count(token)) {
                out.push_back(token);
            } else {
                // A token on its own has to be a known key, so a misspelt id stops the run.
                throw std::runtime_error("effect sheet names \"" + token + "\", which is no key");
            }
        }
        return out;
    }
};

// Finds a line by its opening words; the first match wins. The result refers into the given
// vector, which must outlive it.
const std::string& lineOf(const std::vector<std::string>& lines, const std::string& start) {
    for (const auto& l : lines)
        if (l.rfind(start, 0) == 0) return l;
    throw std::runtime_error("effect sheet lacks the line \"" + start + "\"");
}

Registry keys() {
    Registry r;
    for (const auto& line : Sheets::lines("effect_keys.txt")) {
        std::string folder;
        std::string list;
        // An indented bullet is one group of the towers. Its first word, up to a space or colon,
        // names the folder: "  - Abc (x): ..." gives "Eff/Tower/Abc".
        if (line.rfind("  - ", 0) == 0) {
            const std::string word = line.substr(4, line.find_first_of(" :", 4) - 4);
            folder = "Eff/Tower/" + word;
            list = line.substr(line.find(':') + 1);
        } else if (line.rfind("- Hero-tower", 0) == 0) {
            // The heading of the indented bullets is skipped, as the keys are taken from the
            // bullets under it.
            continue;
        } else {
            // Any other line is read as a family bullet: two characters are dropped and the name
            // runs to the colon. A family not named here falls into "Eff/All".
            const std::string family = line.substr(2, line.find(':') - 2);
            folder = family == "Monster effects" ? "Eff/Monster" : family == "Interface and battle-HUD effects" ? "Eff/UI"
                     : family.rfind("Obstacles", 0) == 0                                 ? "Wujian"
                                                                                         : "Eff/All";
            list = line.substr(line.find(':') + 1);
        }
        for (const auto& id : ticks(list)) {
            if (id.find(' ') != std::string::npos) continue;  // a phrase such as "block id", no key
            // Rows are stored by id, so a second listing would take over the first one's folder
            // and put the row into the output twice.
            if (r.known.count(id)) throw std::runtime_error("effect key " + id + " listed twice");
            r.keys.push_back(id);
            r.known.insert(id);
            r.folder[id] = folder;
        }
    }
    return r;
}

}  // namespace

Json MonsterEffectCsv() {
    const Registry reg = keys();
    const auto lines = Sheets::lines("effect_values.txt");
    // Each key first gets a row of defaults, then the rules below overwrite single columns, and
    // where two rules touch the same cell the later one stands. This map sorts by id, so the
    // output loop goes by reg.keys instead.
    std::map<std::string, Json> rows;
    for (const auto& id : reg.keys) {
        Json r = Json::object();
        r["ID"] = id;
        r["Path"] = "";
        r["Name"] = id;
        r["DefaultScaleSize"] = 1;
        r["Scale"] = 1;
        r["SoundEvent"] = "";
        r["Sound"] = "";
        r["Isloop"] = 0;
        r["AttachType"] = "Center";
        r["AttachBone"] = "";
        r["Zorder"] = "Front";
        r["Follow"] = 1;
        r["Type"] = "Once";
        r["Duration"] = 0;
        r["DebuffSort"] = 0;
        r["RotateT"] = 0;
        r["RotateB"] = 0;
        r["RotateL"] = 0;
        r["RotateR"] = 0;
        r["Beizhu"] = 0;
        r["PlayType"] = "";
        rows[id] = std::move(r);
    }
    auto set = [&](const std::vector<std::string>& ids, const char* column, const Json& value) {
        // at() throws for an id without a row, where operator[] would quietly create one with a
        // single column.
        for (const auto& id : ids) rows.at(id)[column] = value;
    };

    // Names that differ from the key.
    const std::string& soundOnlyLine = lineOf(lines, "Sound-only rows.");
    // Read here but applied after the naming loop, so an empty name wins over any name rule for
    // the same row.
    const auto soundOnly = reg.expand(before(soundOnlyLine, " have an empty"));
    for (const auto& l : lines) {
        if (l.rfind("  - ", 0) != 0) continue;
        // Remarks in parentheses are removed first, so that neither a key nor a quoted word inside
        // them is taken for part of a rule.
        const std::string body = withoutParentheses(l.substr(l.find(':') + 1));
        // Each segment names its keys in backticks and says in words how their Name is formed; the
        // phrases tested below pick the rule. A segment without keys is only prose.
        for (const auto& segment : Sheets::split(body, ';')) {
            const auto ids = reg.expand(segment);
            if (ids.empty()) continue;
            // The phrase rules come before the general case because they contain quotes
            // themselves; the last branch would take "_Act" for the whole name.
            if (segment.find("add \"_Act\"") != std::string::npos) {
                for (const auto& id : ids) rows.at(id)["Name"] = id + "_Act";
            } else if (segment.find("put \"Ex_\" before") != std::string::npos) {
                for (const auto& id : ids) rows.at(id)["Name"] = "Ex_" + id + "_Act";
            } else if (segment.find("put \"E_\" after") != std::string::npos) {
                // Inserts "E_" after the common prefix: Ex_RoadGridTips_X gives
                // Ex_RoadGridTips_E_X. The next rule does the opposite. Both cut by length alone,
                // so the listed ids must begin with that prefix.
                for (const auto& id : ids) rows.at(id)["Name"] = "Ex_RoadGridTips_E_" + id.substr(std::string("Ex_RoadGridTips_").size());
            } else if (segment.find("drops it") != std::string::npos) {
                for (const auto& id : ids) rows.at(id)["Name"] = "Ex_RoadGridTips_" + id.substr(std::string("Ex_RoadGridTips_E_").size());
            } else {
                // Otherwise the last quoted text of the segment is the name, shared by all its
                // ids.
                const auto close = segment.rfind('"');
                const auto open = segment.rfind('"', close - 1);
                if (close == std::string::npos || open == std::string::npos) throw std::runtime_error("no name in \"" + segment + "\"");
                set(ids, "Name", segment.substr(open + 1, close - open - 1));
            }
        }
    }
    set(soundOnly, "Name", "");

    // Folders.
    const std::string& folders = lineOf(lines, "- The folder is");
    const auto wujianByName = reg.expand(between(folders, "it is \"Wujian/\" and `Name` for ", ", and"));
    const auto slashed = reg.expand(between(folders, "which the join absorbs:", ""));
    for (const auto& id : reg.keys) {
        auto& r = rows.at(id);
        const std::string name = r["Name"];
        // Path is built from Name, so all name rules must have run by now. A row without a name
        // keeps its empty Path.
        if (name.empty()) continue;
        const std::string& folder = reg.folder.at(id);
        std::string path;
        if (folder == "Wujian") {
            const bool byName = std::find(wujianByName.begin(), wujianByName.end(), id) != wujianByName.end();
            std::string base = name;
            // In the obstacle folder "X_Act" gives "Wujian/X"; ids on the sheet's by-name list
            // keep the ending and give "Wujian/X_Act".
            if (!byName && base.size() > 4 && base.substr(base.size() - 4) == "_Act") base.resize(base.size() - 4);
            path = "Wujian/" + base;
        } else {
            path = folder + "/" + name;
        }
        if (std::find(slashed.begin(), slashed.end(), id) != slashed.end()) path += "/";
        r["Path"] = path;
    }

    // Size: "v in list" after the default.
    const std::string& sizes = lineOf(lines, "- `DefaultScaleSize`:");
    // Each segment reads as a value, " in " and its keys: "1.5 in `A`" sets 1.5 on A. Segments
    // without " in " are skipped, and rows not listed keep the default 1.
    for (const auto& segment : Sheets::split(between(sizes, "1 in 209 rows;", ""), ';')) {
        const auto in = segment.find(" in ");
        if (in == std::string::npos) continue;
        set(reg.expand(segment.substr(in)), "DefaultScaleSize", number(Sheets::number(segment.substr(0, in))));
    }

    const std::string& types = lineOf(lines, "- `Type`:");
    set(reg.expand(between(types, "The \"Loop\" rows:", "")), "Type", "Loop");
    set(reg.expand(between(types, "\"\" in ", ".")), "Type", "");

    const std::string& attach = lineOf(lines, "- `AttachType`:");
    // Kept in a variable because the same rows also lose their Zorder and get Follow 0 further
    // down.
    const auto unattached = reg.expand(between(attach, "\"\" (3: ", ")"));
    set(unattached, "AttachType", "");
    set(reg.expand(between(attach, "\"Bottom\": ", ". \"Top\"")), "AttachType", "Bottom");
    set(reg.expand(between(attach, "\"Top\": ", "")), "AttachType", "Top");
    static const std::regex bone("`(\\w+)` \"(\\w+)\"");
    // The regex iterator points into the string it searches, so the result of between needs a name
    // that lives through the loop. The same holds for the sound lists below.
    const std::string bones = between(lineOf(lines, "- `AttachBone`:"), "rows:", "");
    for (auto it = std::sregex_iterator(bones.begin(), bones.end(), bone); it != std::sregex_iterator(); ++it) {
        // Runs after the other AttachType lists, so a row with a bone ends as "Bone" whatever
        // those lists set.
        rows.at((*it)[1])["AttachType"] = "Bone";
        rows.at((*it)[1])["AttachBone"] = (*it)[2];
    }
    set(reg.expand(between(lineOf(lines, "- `Zorder`:"), "\"Back\" (4: ", ")")), "Zorder", "Back");
    set(unattached, "Zorder", "");
    set(unattached, "Follow", 0);
    set(reg.expand(between(lineOf(lines, "- `Scale`:"), "0 in twelve rows:", "")), "Scale", 0);

    const std::string& durations = lineOf(lines, "- `Duration`:");
    set(reg.expand(between(durations, "100 in 30 rows", ", 3 in")), "Duration", 100);
    set(reg.expand(between(durations, "3 in the idle-phase loops", ", 2 in")), "Duration", 3);
    set(reg.expand(between(durations, ", 2 in ", "")), "Duration", 2);
    set(reg.expand(between(lineOf(lines, "- `DebuffSort`:"), "1 in six rows", ", else")), "DebuffSort", 1);
    // The sheet gives the turns as L, R, T, B, while the row's columns run T, B, L, R, so the
    // capture numbers matter: "(L 1, R 2, T 3, B 4)" sets RotateL 1, RotateR 2, RotateT 3 and
    // RotateB 4.
    static const std::regex turn("`(\\w+)` \\(L (\\d+), R (\\d+), T (\\d+), B (\\d+)\\)");
    const std::string& turns = lineOf(lines, "- `RotateL`");
    for (auto it = std::sregex_iterator(turns.begin(), turns.end(), turn); it != std::sregex_iterator(); ++it) {
        auto& r = rows.at((*it)[1]);
        r["RotateL"] = std::stoi((*it)[2]);
        r["RotateR"] = std::stoi((*it)[3]);
        r["RotateT"] = std::stoi((*it)[4]);
        r["RotateB"] = std::stoi((*it)[5]);
    }
    set(reg.expand(between(lineOf(lines, "- `PlayType`"), "\"Attacked\" in ", ", else")), "PlayType", "Attacked");

    // Sounds: rows whose sound is their key, then rows by sound, each with the "onSoundCB" event,
    // then the rows that carry a sound for the obstacle readers alone.
    const std::string& own = lineOf(lines, "- `Sound` equals the key");
    for (const auto& id : reg.expand(between(own, "rows:", "The other 73"))) {
        rows.at(id)["Sound"] = id;
        rows.at(id)["SoundEvent"] = "onSoundCB";
    }
    // Matches a quoted sound followed by its keys: "s" `A`, `B` gives both A and B the sound "s".
    // The second capture goes through expand, so an unknown key throws here too.
    static const std::regex bySound("\"(\\w+)\" ((?:`\\w+`(?:, )?)+)");
    const std::string others = between(own, "by sound:", "");
    for (auto it = std::sregex_iterator(others.begin(), others.end(), bySound); it != std::sregex_iterator(); ++it)
        for (const auto& id : reg.expand((*it)[2])) {
            rows.at(id)["Sound"] = (*it)[1];
            rows.at(id)["SoundEvent"] = "onSoundCB";
        }
    const std::string silent = between(lineOf(lines, "- 17 rows have a `Sound`"), "through none):", "");
    for (auto it = std::sregex_iterator(silent.begin(), silent.end(), bySound); it != std::sregex_iterator(); ++it)
        for (const auto& id : reg.expand((*it)[2])) rows.at(id)["Sound"] = (*it)[1];

    Json out = Json::array();
    // Rows leave in the order of the key sheet, not in the sorted order of the map.
    for (const auto& id : reg.keys) out.push_back(rows.at(id));
    Json doc = Json::object();
    doc["_note"] = "Written by tools/tablegen from tools/sheets/effect_keys.txt and effect_values.txt.";
    doc["rows"] = std::move(out);
    return doc;
}

}  // namespace ContentTables
