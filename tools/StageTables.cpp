// The tollgate rows: the class, tap, new-monster, drop, threshold and pack lists come from the sheets,
// every other column from the rules of the two chains.
#include "tools/ContentTables.hpp"

#include "tools/Sheets.hpp"

#include <cmath>
#include <cstdio>
#include <map>
#include <regex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace ContentTables {

namespace {

// Builds two JSON documents from sheet text and number rules. For the stages, readLists() gathers
// the campaign sheets into one Lists, plainScores() spreads score thresholds over whole tiers, and
// campaignRow() settles one row at a time from both, so the scores must exist before any campaign
// row is made. Each stage row starts from emptyRow(), which gives it the full set of columns. The
// drop table is separate: it matches patterns in one sheet and numbers its rows as it adds them.
// Sheet text that lacks an expected marker stops the run with an exception.
Json number(double value) {
    if (value == static_cast<double>(static_cast<long long>(value))) return static_cast<long long>(value);
    return value;
}

// Takes each run of digits as one number and ignores everything between, signs included. "12, 15"
// gives 12 and 15, but "1,200" would give 1 and 200, so numbers in the sheets must carry no
// grouping.
std::vector<int> integers(const std::string& text) {
    std::vector<int> out;
    static const std::regex digits("\\d+");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), digits); it != std::sregex_iterator(); ++it)
        out.push_back(std::stoi(it->str()));
    return out;
}

// Cuts at the first occurrence and leaves the marker itself out, which lets callers use markers
// holding digits without those digits being read as ids.
std::string after(const std::string& text, const std::string& marker) {
    const auto at = text.find(marker);
    if (at == std::string::npos) throw std::runtime_error("sheet line lacks \"" + marker + "\"");
    return text.substr(at + marker.size());
}

std::string before(const std::string& text, const std::string& marker) {
    const auto at = text.find(marker);
    if (at == std::string::npos) throw std::runtime_error("sheet line lacks \"" + marker + "\"");
    return text.substr(0, at);
}

// A campaign row: its id, index (1 to 90), world and whether it is elite.
struct Gate {
    int id;
    int index;
    int world;
    bool elite;
    // Tiers are blocks of ten: indexes 1 to 10 give 1, 11 gives 2 and 90 gives 9.
    int tier() const { return (index + 9) / 10; }
};

struct Lists {
    std::map<int, int> classOf;                   // rows of classes 4, 5 and 6
    std::map<int, int> tap;                       // rows of taps 2 and 3
    std::map<int, std::string> newMonsters;       // normal index -> list text
    std::map<int, std::vector<std::string>> drops;  // row -> cells in order, whole hero first
    std::map<int, std::string> gifts;
    std::map<int, std::string> fixedScores;       // castle, escort and timed thresholds by id
    struct Range {
        int low, high;
    };
    // Keyed by chain as well as tier, since tier 2 of the elite chain has another range than tier
    // 2 of the normal one.
    std::map<std::pair<bool, int>, Range> plainScores;  // (elite, tier) -> range of the plain rows
};

// Collects the campaign sheets into one Lists. The order of the drop passes matters: each appends
// to the same cell list, and campaignRow() fills NormalDrop1 to NormalDrop3 in that order.
Lists readLists() {
    Lists l;
    for (const auto& line : Sheets::lines("tollgate_classes.txt")) {
        // A class line has the form "- 4 ...: ids", with the class as a single digit in the third
        // place; other lines are skipped.
        if (line.size() < 4 || line[0] != '-') continue;
        const int cls = line[2] - '0';
        for (const int id : integers(after(line, ":"))) l.classOf[id] = cls;
    }
    const std::string taps = Sheets::lines("tollgate_taps.txt").at(0);
    // The text is cut between two markers before the digits are read, because the "2 on" that
    // opens the next list would otherwise count as row 2.
    for (const int id : integers(before(after(taps, "3 on normal"), "; 2 on"))) l.tap[id] = 3;
    for (const int id : integers(before(after(taps, "; 2 on normal"), "; on the activity"))) l.tap[id] = 2;

    const std::string monsters = Sheets::lines("tollgate_new_monsters.txt").at(0);
    // The lists run to the sentence that closes them.
    const std::string body = before(after(monsters, "\"):"), ". The other rows");
    for (const auto& entry : Sheets::split(body, ';')) {
        const auto colon = entry.find(':');
        if (colon == std::string::npos) continue;
        std::string list;
        // Each id gets a closing ";", the last one too: "a, b" becomes "a;b;".
        for (const auto& id : Sheets::split(entry.substr(colon + 1), ',')) list += id + ";";
        l.newMonsters[std::stoi(entry.substr(0, colon))] = list;
    }

    const auto dropLines = Sheets::lines("tollgate_drops.txt");
    static const std::regex hero("(\\d+) \"(T\\w+)\"");
    static const std::regex piece("(\\d+):(\\d\\d)");
    for (const auto& line : dropLines) {
        // Whole heroes go first, in a pass of their own, so that they take the first cell wherever
        // their line stands in the sheet.
        if (line.rfind("- Whole heroes", 0) == 0) {
            const std::string list = after(line, "`NormalDrop1`:");
            for (auto it = std::sregex_iterator(list.begin(), list.end(), hero); it != std::sregex_iterator(); ++it)
                l.drops[std::stoi((*it)[1])].push_back((*it)[2]);
        }
    }
    for (const auto& line : dropLines) {
        if (line.rfind("  - normal:", 0) == 0 || line.rfind("  - elite:", 0) == 0)
            for (auto it = std::sregex_iterator(line.begin(), line.end(), piece); it != std::sregex_iterator(); ++it)
                l.drops[std::stoi((*it)[1])].push_back("T" + (*it)[2].str() + "01_pi");
    }
    for (const auto& line : dropLines) {
        if (line.rfind("- Materials", 0) != 0) continue;
        static const std::regex material("\"(Material_\\d\\d_\\d\\d)\" on (normal|elite) ([0-9, ]+)");
        // The word "normal" or "elite" is matched but not used; the listed ids are taken as row
        // ids just as they stand.
        for (auto it = std::sregex_iterator(line.begin(), line.end(), material); it != std::sregex_iterator(); ++it)
            for (const int id : integers((*it)[3])) l.drops[id].push_back((*it)[1]);
    }
    // The equipment sheet: per slot and grade the row of each class 1 to 15.
    for (const auto& c : Sheets::table("tollgate_equipment_drops.md")) {
        const std::string slot = c.at(0);
        std::string grade = c.at(1);
        const bool piece = grade.find("piece") != std::string::npos;
        // The added space lets before() find its marker when the grade stands alone. "S3T1 piece"
        // and "S3T1" both give "S3T1"; the word "piece" has already been noted in the flag.
        grade = Sheets::trim(before(grade + " ", " "));
        const auto rows = integers(c.at(2));
        // The position in the list is the class, so one missing or extra number would shift later
        // classes onto wrong rows.
        if (rows.size() != 15) throw std::runtime_error("equipment sheet row " + slot + " " + grade + " lacks a class");
        for (int cls = 1; cls <= 15; ++cls)
            l.drops[rows[cls - 1]].push_back(std::to_string(cls) + "B" + slot + grade + (piece ? "_pi" : ""));
    }
    for (const auto& c : Sheets::table("tollgate_gifts.md"))
        for (const int id : integers(c.at(0))) l.gifts[id] = Sheets::text(c.at(1));
    for (const auto& c : Sheets::table("tollgate_score_thresholds.md")) {
        const bool elite = c.at(0) == "elite";
        const int tier = std::stoi(c.at(1));
        // Drops a bracketed remark so that its digits stay out of the range. The added " (" makes
        // the marker present even in a cell with no remark.
        const std::string plain = before(c.at(2) + " (", " (");
        const auto range = integers(plain);
        // Only the first two numbers are the range; numbers after a ";" belong to the exception
        // handled below.
        l.plainScores[{elite, tier}] = Lists::Range{range.at(0), range.at(1)};
        for (std::size_t col = 3; col < c.size(); ++col) {
            static const std::regex fixed("(\\d+): (\\d+)");
            for (auto it = std::sregex_iterator(c[col].begin(), c[col].end(), fixed); it != std::sregex_iterator(); ++it)
                l.fixedScores[std::stoi((*it)[1])] = (*it)[2];
        }
        // A plain row outside the range, told after it ("59: 25000").
        const auto semi = plain.find(';');
        if (semi != std::string::npos) {
            const auto pair = integers(plain.substr(semi));
            l.fixedScores[pair.at(0)] = std::to_string(pair.at(1));
        }
    }
    // These two are set after the sheet has been read, so they win over any threshold given there
    // for the same rows.
    l.fixedScores[88] = "10000";
    l.fixedScores[2088] = "9600";
    return l;
}

// 0 stands for a row no class line lists, which the rules below treat as a plain row.
int classOf(const Lists& l, int id) {
    const auto it = l.classOf.find(id);
    return it == l.classOf.end() ? 0 : it->second;
}

// Suggested team power: straight between the telling rows of each chain, so that every step stays
// inside its bounds (the last elite stretch, 2075 to 2090, climbs about 950 a step).
int expectation(const Gate& g) {
    static const std::vector<std::pair<int, int>> normal = {{1, 234}, {2, 345}, {10, 1189}, {30, 5548},
                                                            {31, 5783}, {60, 12268}, {61, 12417}, {90, 19685}};
    static const std::vector<std::pair<int, int>> elite = {{1, 1212}, {30, 8104}, {31, 8348}, {60, 13675},
                                                           {61, 13901}, {75, 17577}, {90, 31835}};
    const auto& anchors = g.elite ? elite : normal;
    for (std::size_t i = 1; i < anchors.size(); ++i) {
        const auto [a, va] = anchors[i - 1];
        const auto [b, vb] = anchors[i];
        // A row on an anchor gets exactly the anchor's value. Normal index 20 lies halfway between
        // 10 and 30: 1189 + 4359 * 10 / 20 = 3368.5, which lround takes to 3369.
        if (g.index >= a && g.index <= b)
            return static_cast<int>(std::lround(va + static_cast<double>(vb - va) * (g.index - a) / (b - a)));
    }
    throw std::runtime_error("no power for tollgate " + std::to_string(g.id));
}

int initGold(const Gate& g, int cls) {
    // Class 4 is settled before the other rules, so the single-row exceptions and the slopes below
    // never apply to it.
    if (cls == 4) return !g.elite && g.index <= 25 ? 2500 : 3000;
    if (!g.elite) {
        static const int first[] = {400, 940, 950, 990, 1000, 1000, 1300, 1300, 1200, 1200, 1000};
        if (g.index <= 11) return first[g.index - 1];
        if (g.index == 26) return 888;
        // The integer division comes before the multiplication by 10, which keeps the gold in
        // steps of ten: 610 at index 12, and 610 + 10 * 37 = 980 at index 90.
        return 610 + 10 * ((g.index - 12) * 37 / 78);
    }
    if (g.id == 2002) return 655;
    if (g.id == 2077) return 875;
    if (g.id == 2078) return 842;
    // The same stepped slope for the elite chain, from 530 at index 1 to 1000 at index 90. The
    // rows with a value of their own must be tested before it.
    return 530 + 10 * ((g.index - 1) * 47 / 89);
}

double obstacleHp(const Gate& g) {
    const int i = g.index;
    if (g.elite) {
        // Falls from 2.3 at index 1 to 1 at index 14. Rounding to hundredths clears the binary
        // error of the subtraction, so that number() can recognise a whole value.
        if (i <= 14) return std::round((2.4 - 0.1 * i) * 100) / 100;
        static const double mid[] = {1.05, 1.2, 1.4, 1.6, 1.8, 1.8};
        if (i <= 20) return mid[i - 15];
        return 1;
    }
    if (i == 1) return 0.2;
    if (i <= 4) return 0.5;
    if (i == 5) return 0.45;
    if (i <= 9) return 0.4;
    if (i <= 11) return 0.3;
    if (i == 12) return 0.5;
    if (i == 13) return 0.6;
    if (i <= 19) return 0.7;
    if (i == 20) return 0.75;
    if (i <= 30) return 0.8;
    if (i <= 33) return 0.7;
    // Climbs by a hundredth a row, from 0.71 at index 34 to 0.75 at index 38.
    if (i <= 38) return (70 + (i - 33)) / 100.0;
    if (i <= 40) return 0.8;
    if (i <= 42) return 0.85;
    if (i == 43) return 0.9;
    return 1;
}

// The tests run from the highest index down, and both chains share the limits from index 7 on.
// Below that, elite rows have 2, while normal rows go 0, 1 and 2 at indexes 1, 4 and 6.
int maxDrop(const Gate& g) {
    const int i = g.index;
    if (i >= 61) return 5;
    if (i >= 31) return 4;
    if (i >= 7) return 3;
    if (g.elite) return 2;
    if (i <= 3) return 0;
    if (i <= 5) return 1;
    return 2;
}

// A normal row names the row before it, so row 5 gives "4;". An elite row names the elite row
// before it and the normal row of its own index: 2005 gives "2004;5;". The first elite row needs
// its own text because there is no row 2000.
std::string unlock(const Gate& g) {
    if (!g.elite) return g.index == 1 ? "0" : std::to_string(g.index - 1) + ";";
    if (g.index == 1) return "10;1;";
    return std::to_string(g.id - 1) + ";" + std::to_string(g.index) + ";";
}

// The score thresholds of the plain rows: evenly from the bottom to the top of the tier's range over
// its plain rows in id order, in steps of 50; the elite rows 2001 to 2016 rise by 100 from 600.
std::map<int, std::string> plainScores(const Lists& l, const std::vector<Gate>& gates) {
    std::map<int, std::string> out;
    std::map<std::pair<bool, int>, std::vector<int>> plain;
    for (const auto& g : gates) {
        // Class rows and rows with a fixed threshold are left out before the spreading, so they
        // don't take up a step of the range.
        if (classOf(l, g.id) != 0 || l.fixedScores.count(g.id)) continue;
        // Normal rows 3 to 6 have a second mission without a score, so campaignRow() never looks
        // them up here.
        if (!g.elite && g.index >= 3 && g.index <= 6) continue;
        if (g.elite && g.index <= 16) continue;
        plain[{g.elite, g.tier()}].push_back(g.id);
    }
    for (const auto& [key, ids] : plain) {
        // Copied, not referenced, because the lower end may be changed for this run; a tier
        // missing from the sheet throws here.
        auto range = l.plainScores.at(key);
        // The elite plain rows of tier 2 after 2016 carry on from its 1900.
        if (key.first && key.second == 2) range.low = 1900 + 100;
        for (std::size_t k = 0; k < ids.size(); ++k) {
            // A lone row takes the top of the range, which also avoids dividing by zero. With four
            // rows from 1000 to 2000 the values are 1000, 1350, 1650 and 2000 after rounding to
            // steps of 50.
            const double share = ids.size() == 1 ? 1.0 : static_cast<double>(k) / static_cast<double>(ids.size() - 1);
            const double value = range.low + share * (range.high - range.low);
            out[ids[k]] = std::to_string(static_cast<int>(std::lround(value / 50) * 50));
        }
    }
    int score = 600;
    // The score rises only on rows without a class, so a class row leaves no gap in the series. A
    // row with a fixed threshold still uses up a step, though campaignRow() prefers the fixed
    // value.
    for (const auto& g : gates)
        if (g.elite && g.index <= 16 && classOf(l, g.id) == 0) {
            out[g.id] = std::to_string(score);
            score += 100;
        }
    return out;
}

int timedSeconds(int index) {
    // The timed rows of either chain, by their place: 15/2017, 25/2027, then 35 ... 85.
    static const std::map<int, int> seconds = {{15, 70}, {17, 70}, {25, 60}, {27, 60}, {35, 75}, {45, 70},
                                               {55, 65}, {65, 60}, {75, 55}, {85, 50}};
    // An index outside the map throws, so a new class 4 row in the class sheet also needs an entry
    // here.
    return seconds.at(index);
}

// Builds "id*count;" entries from the tier alone. Normal tier 3 gives "DJ014*3;", normal tier 6
// gives "DJ015*3;DJ014*1;", and the elite chain starts higher with "DJ014*3;" in tier 1.
// campaignRow() counts the ";" signs, so each entry must end in exactly one.
std::string sweepDrop(const Gate& g) {
    const int k = g.tier();
    auto tool = [](const char* id, int count) { return std::string(id) + "*" + std::to_string(count) + ";"; };
    if (!g.elite) return k <= 5 ? tool("DJ014", k) : tool("DJ015", 3) + tool("DJ014", k - 5);
    if (k <= 3) return tool("DJ014", k + 2);
    if (k <= 8) return tool("DJ015", 3) + tool("DJ014", k - 3);
    return tool("DJ015", 4) + tool("DJ014", 4);
}

// Sets every column to an empty text or to 0, so that rows of all kinds carry the same columns and
// the builders write only what differs. The default also fixes whether an untouched column holds
// text or a number.
Json emptyRow(int id) {
    Json r = Json::object();
    r["ID"] = id;
    for (const char* text : {"MapID", "MusicID", "BossMusicID", "Unlock", "NewMonster", "Information"}) r[text] = "";
    for (const char* n : {"Classification", "TollgateTap", "Restrictions", "ExtraTimes", "CostStrength", "ExpectationsCombat",
                          "InitGold", "runOut", "TimeOut", "ObstacleHP", "MaxDrop"})
        r[n] = 0;
    for (int m = 1; m <= 3; ++m) {
        r["Mission" + std::to_string(m)] = "";
    }
    for (int m = 1; m <= 3; ++m)
        for (int p = 1; p <= 2; ++p) r["Mission" + std::to_string(m) + "Prop" + std::to_string(p)] = "";
    for (int m = 1; m <= 3; ++m) r["Bonuses" + std::to_string(m)] = "";
    for (int m = 1; m <= 3; ++m)
        for (int p = 1; p <= 2; ++p) r["Bonuses" + std::to_string(m) + "Prop" + std::to_string(p)] = "";
    r["Money"] = 0;
    r["RoleExp"] = 0;
    r["EquipExp"] = 0;
    for (int d = 1; d <= 3; ++d) r["NormalDrop" + std::to_string(d)] = "";
    r["TollgateGift"] = "";
    r["ShiftX"] = 0;
    r["ShiftY"] = 0;
    r["BackgroundID"] = "";
    r["BossDrop"] = "";
    r["CoolDown"] = 0;
    r["EndDate"] = "";
    r["EndTime"] = "";
    r["Extran"] = 0;
    r["ExtranPro"] = 0;
    r["IsLastLevel"] = 0;
    r["monsters"] = "";
    r["OpeningTime"] = "";
    for (int d = 1; d <= 3; ++d) r["Probability" + std::to_string(d)] = 0;
    r["road"] = "";
    r["StartDate"] = "";
    r["StartTime"] = "";
    r["SweepDrop"] = "";
    r["SweepPro"] = "";
    r["TowerSelect"] = "";
    r["WorldImage"] = "";
    r["WorldName"] = "";
    return r;
}

// The columns nothing reads, filled as the campaign rows always held them.
void unreadCampaign(Json& r, const Gate& g) {
    const std::string w = std::to_string(g.world);
    r["BackgroundID"] = "Level" + w + "_T_Scene";
    r["WorldImage"] = "World" + w + ".png";
    r["WorldName"] = "TollgateName_" + w;
    r["road"] = "1";
    r["CoolDown"] = 0;
    r["TowerSelect"] = "T0101;T0201;T0301;T0401;T0501;";
    r["monsters"] = "M00001;M00019;M00013;";
    // Index 90 closes either chain, so both row 90 and row 2090 get the mark.
    r["IsLastLevel"] = g.index == 90 ? 1 : 0;
}

// Joins the sheet lists with the rules for one row. Sheet values are looked up by row id, while
// most rules go by index, tier or class.
Json campaignRow(const Gate& g, const Lists& l, const std::map<int, std::string>& scores) {
    Json r = emptyRow(g.id);
    const int cls = classOf(l, g.id);
    const std::string w = std::to_string(g.world);
    r["Classification"] = cls;
    const auto tap = l.tap.find(g.id);
    r["TollgateTap"] = tap == l.tap.end() ? 1 : tap->second;
    r["MapID"] = w;
    // The world is a single digit here, 1 to 3, so the "0" before it is enough to pad the name.
    r["MusicID"] = g.elite && g.world == 1 ? "Theme_MH_01" : "Theme_M_0" + w;
    r["BossMusicID"] = "Theme_M_0" + w + "_Boss";
    r["Unlock"] = unlock(g);
    r["Restrictions"] = 3;
    r["ExtraTimes"] = 3;
    r["CostStrength"] = 6;
    r["ExpectationsCombat"] = expectation(g);
    r["InitGold"] = initGold(g, cls);
    r["runOut"] = cls == 4 ? 300 : 10;
    r["TimeOut"] = cls == 4 ? 300 : cls == 5 ? 600 : 0;
    r["ObstacleHP"] = number(obstacleHp(g));
    r["MaxDrop"] = maxDrop(g);
    const auto news = l.newMonsters.find(g.id);
    // The lists are keyed by normal index, which equals the id of a normal row.
    r["NewMonster"] = !g.elite && news != l.newMonsters.end() ? news->second : "";

    // Rows 49 and 50 fall through to "TG002" even when they are of class 5.
    r["Mission1"] = cls == 4 ? "TG001" : cls == 5 && g.id != 49 && g.id != 50 ? "TG003" : "TG002";
    if (!g.elite && g.index >= 3 && g.index <= 6) {
        r["Mission2"] = "TG021";
        r["Mission2Prop1"] = "1";
    } else {
        r["Mission2"] = "TG018";
        const auto fixed = l.fixedScores.find(g.id);
        // Rows of classes 4, 5 and 6 get no entry from plainScores(), so each needs a fixed
        // threshold; without one, at() throws.
        r["Mission2Prop1"] = fixed != l.fixedScores.end() ? fixed->second : scores.at(g.id);
    }
    if (cls == 4) {
        r["Mission3"] = "TG016";
        r["Mission3Prop1"] = std::to_string(timedSeconds(g.index));
    } else {
        r["Mission3"] = "TG008";
    }
    r["Bonuses1"] = "Bonus2";
    r["Bonuses2"] = "Bonus5";
    r["Bonuses3"] = "Bonus4";
    // The hero and limit of the second bonus. Past the first four normal rows the hero alternates:
    // odd indexes name "T0401", even ones "T0501". The class counts only in the elite chain, where
    // class 6 names "T0201" and keeps the limit of 2.
    std::string hero;
    std::string limit = "2";
    if (!g.elite) {
        static const char* first[] = {"T0101", "T0201", "T0301", "T0401"};
        hero = g.index <= 4 ? first[g.index - 1] : g.index % 2 ? "T0401" : "T0501";
        if (g.index == 1) limit = "5";
    } else if (cls == 6) {
        hero = "T0201";
    } else {
        hero = g.index % 2 ? "T0401" : "T0501";
        limit = g.id == 2025 ? "2" : "1";
    }
    r["Bonuses2Prop1"] = hero;
    r["Bonuses2Prop2"] = limit;

    const int k = g.tier();
    r["Money"] = 100 * (k + (g.elite ? 2 : 1));
    // Both lists are indexed by tier, so place 0 only fills the gap before tier 1.
    static const int normalExp[] = {0, 40, 80, 100, 120, 140, 160, 180, 200, 300};
    static const int eliteExp[] = {0, 60, 100, 120, 140, 160, 180, 200, 300, 500};
    // Normal tier 1 is split inside the tier: 40 up to index 5, then 50.
    r["RoleExp"] = g.elite ? eliteExp[k] : (k == 1 ? (g.index <= 5 ? 40 : 50) : normalExp[k]);
    r["EquipExp"] = 20 * (k + (g.elite ? 1 : 0));
    const auto cells = l.drops.find(g.id);
    if (cells != l.drops.end()) {
        // The row has just three drop columns; a fourth cell would otherwise add a new column to
        // this row alone.
        if (cells->second.size() > 3) throw std::runtime_error("tollgate " + std::to_string(g.id) + " has more than three drops");
        for (std::size_t d = 0; d < cells->second.size(); ++d) {
            const std::string& cell = cells->second[d];
            r["NormalDrop" + std::to_string(d + 1)] = cell;
            // Only hero pieces, which start with "T" and end in "_pi", get 5000. An equipment
            // piece such as "3B2S3T1_pi" starts with a digit and gets 10000, as whole items do.
            r["Probability" + std::to_string(d + 1)] = cell.rfind("_pi") == cell.size() - 3 && cell[0] == 'T' ? 5000 : 10000;
        }
    }
    const auto gift = l.gifts.find(g.id);
    r["TollgateGift"] = gift == l.gifts.end() ? "" : gift->second;
    const std::string sweep = sweepDrop(g);
    r["SweepDrop"] = sweep;
    std::string pro;
    // One chance for each sweep entry, in the same order: "DJ015*3;DJ014*1;" gives "10000;10000;".
    for (std::size_t i = 0; i < sweep.size(); ++i)
        if (sweep[i] == ';') pro += "10000;";
    r["SweepPro"] = pro;
    unreadCampaign(r, g);
    return r;
}

}  // namespace

// Lays out the rows in a fixed order: the test row 0, normal 1 to 90, elite 2001 to 2090, then
// 10001 to 10009 and the activity rows.
Json TollgateScv() {
    const Lists l = readLists();
    std::vector<Gate> gates;
    // Thirty rows make a world: index 30 gives 59 / 30 = 1, and index 31 gives 60 / 30 = 2.
    // plainScores() relies on the ascending order within each chain.
    for (int i = 1; i <= 90; ++i) gates.push_back(Gate{i, i, (i + 29) / 30, false});
    for (int i = 1; i <= 90; ++i) gates.push_back(Gate{2000 + i, i, (i + 29) / 30, true});
    const auto scores = plainScores(l, gates);

    Json rows = Json::array();
    // Filled by hand, since no campaign rule covers index 0; expectation() would throw for it.
    Json test = emptyRow(0);
    test["Classification"] = 3;
    test["TollgateTap"] = 1;
    test["MapID"] = "1";
    test["Unlock"] = "0";
    test["Restrictions"] = 1;
    test["ExtraTimes"] = 3;
    test["InitGold"] = 1000;
    test["runOut"] = 10;
    test["ObstacleHP"] = 1;
    test["MusicID"] = "Theme_M_03";
    test["BossMusicID"] = "Theme_M_03_Boss";
    test["Information"] = "黑心工厂";
    test["Money"] = 1000;
    rows.push_back(std::move(test));
    for (const auto& g : gates) rows.push_back(campaignRow(g, l, scores));
    for (int id = 10001; id <= 10009; ++id) {
        Json r = emptyRow(id);
        r["Classification"] = id == 10001 ? 5 : 2;
        r["TollgateTap"] = 1;
        r["MapID"] = "1";
        r["Unlock"] = "0";
        r["Restrictions"] = 100;
        r["ExtraTimes"] = 3;
        r["InitGold"] = 2000;
        r["runOut"] = id == 10002 || id == 10003 ? 300 : 10;
        r["TimeOut"] = 300;
        r["ObstacleHP"] = 0.33;
        r["MusicID"] = "InfiniteMode_BGM";
        rows.push_back(std::move(r));
    }
    // Drops stand in a sheet of their own and are joined by id, so they are read first. An
    // activity row without a drop row throws at the lookup below.
    std::map<int, std::pair<std::string, std::string>> activityDrops;
    for (const auto& c : Sheets::table("tollgate_activity_drops.md"))
        activityDrops[std::stoi(c.at(0))] = {Sheets::text(c.at(1)), Sheets::text(c.at(2))};
    for (const auto& c : Sheets::table("tollgate_activity.md")) {
        const int id = std::stoi(c.at(0));
        Json r = emptyRow(id);
        r["Classification"] = 4;
        r["TollgateTap"] = std::stoi(c.at(4));
        r["MapID"] = "20000";
        r["MusicID"] = "Theme_M_01";
        r["BossMusicID"] = "Theme_M_01_Boss";
        r["Unlock"] = Sheets::text(c.at(1));
        r["Restrictions"] = 1;
        r["ExpectationsCombat"] = std::stoi(c.at(2));
        r["InitGold"] = std::stoi(c.at(3));
        r["runOut"] = 300;
        r["TimeOut"] = 300;
        r["ObstacleHP"] = 1;
        r["MaxDrop"] = 4;
        r["Information"] = "黑心工厂";
        for (int m = 1; m <= 3; ++m) r["Mission" + std::to_string(m)] = "TG001";
        const auto& drops = activityDrops.at(id);
        r["NormalDrop1"] = drops.first;
        // A "-" in the sheet has become an empty text by now, and an empty drop gets chance 0.
        r["Probability1"] = drops.first.size() > 1 ? 10000 : 0;
        r["NormalDrop2"] = drops.second;
        r["Probability2"] = drops.second.size() > 1 ? 10000 : 0;
        // Opening days and hours are the server's; the rows carry every day, all day.
        r["OpeningTime"] = "1;2;3;4;5;6;7;";
        r["StartTime"] = "00:00";
        r["EndTime"] = "24:00";
        rows.push_back(std::move(r));
    }
    Json doc = Json::object();
    doc["_note"] = "Written by tools/tablegen from tools/sheets/tollgate_*.";
    doc["rows"] = std::move(rows);
    return doc;
}

// Writes the drop rows group by group from the lines of one sheet. Each group is found by how its
// line starts, and the order of the groups decides the numbering.
Json TollgateDrop() {
    const auto lines = Sheets::lines("drop_rows.txt");
    // Returns a reference into the lines read above, which outlive every use; the first line with
    // the given start wins, and a missing one throws.
    auto line = [&](const char* start) -> const std::string& {
        for (const auto& l : lines)
            if (l.rfind(start, 0) == 0) return l;
        throw std::runtime_error(std::string("drop sheet lacks the line \"") + start + "\"");
    };
    Json rows = Json::array();
    int tid = 1001;
    auto add = [&](const std::string& id, int kind, int star, const std::string& model) {
        // Each call takes the next TID, so a row added in the middle shifts the TID of every row
        // after it.
        rows.push_back(Json{{"ID", id}, {"IsPieces", kind}, {"Star", star}, {"ModelID", model}, {"IsBox", 1}, {"TID", tid++}});
    };
    // The hero words of the equipment icons, by hero type.
    std::map<int, std::string> words;
    static const std::regex word("(\\d+) ([A-Z][a-z]+)");
    const std::string wordList = after(line("- Equipment `<t>B<s>S1T1`"), "the words by type:");
    for (auto it = std::sregex_iterator(wordList.begin(), wordList.end(), word); it != std::sregex_iterator(); ++it)
        words[std::stoi((*it)[1])] = (*it)[2];
    static const char* slots[] = {"", "wpn", "shd", "hat"};
    for (const auto& [type, name] : words)
        for (int slot = 1; slot <= 3; ++slot)
            add(std::to_string(type) + "B" + std::to_string(slot) + "S1T1", 3, 1,
                std::string("icn_") + slots[slot] + "_" + name + "_01_01.png");
    for (const auto& [type, name] : words)
        for (int slot = 1; slot <= 3; ++slot)
            for (int q = 3; q <= 4; ++q)
                for (int b = 1; b <= 2; ++b)
                    add(std::to_string(type) + "B" + std::to_string(slot) + "S" + std::to_string(q) + "T" + std::to_string(b) + "_pi", 4, q,
                        std::string("icn_") + slots[slot] + "_" + name + "_0" + std::to_string(q) + "_0" + std::to_string(b) + ".png");
    static const std::regex material("`(Material_0(\\d)_\\d\\d)`");
    const std::string& materials = line("- Materials:");
    for (auto it = std::sregex_iterator(materials.begin(), materials.end(), material); it != std::sregex_iterator(); ++it)
        add((*it)[1], 4, std::stoi((*it)[2]), (*it)[1].str() + ".png");
    static const std::regex piece("`(T\\d{4}_pi)` \"([^\"]+)\"");
    const std::string& pieces = line("- Hero pieces");
    for (auto it = std::sregex_iterator(pieces.begin(), pieces.end(), piece); it != std::sregex_iterator(); ++it)
        add((*it)[1], 1, 3, (*it)[2]);
    // "`ID` (Star n, "frame")" in the hero, tool and gold lines.
    static const std::regex starred("`([^`]+)` \\(Star (\\d), \"([^\"]+)\"\\)");
    for (const auto& [start, kind] : std::vector<std::pair<const char*, int>>{{"- Whole heroes", 2}, {"- Tools", 0}, {"- Gold", 0}}) {
        const std::string& l = line(start);
        for (auto it = std::sregex_iterator(l.begin(), l.end(), starred); it != std::sregex_iterator(); ++it)
            add((*it)[1], kind, std::stoi((*it)[2]), (*it)[3]);
    }
    // Boxes name no frame, so the bracket closes right after the star and all of them share one
    // picture.
    static const std::regex boxed("`([^`]+)` \\(Star (\\d)\\)");
    const std::string& boxes = line("- Boxes");
    for (auto it = std::sregex_iterator(boxes.begin(), boxes.end(), boxed); it != std::sregex_iterator(); ++it)
        add((*it)[1], 0, std::stoi((*it)[2]), "icn_TollgateDropbox.png");
    // Both numbers come from the sheet, kind before star: "4/3" gives IsPieces 4 and Star 3.
    static const std::regex fusion("`([^`]+)` (\\d)/(\\d)");
    const std::string& fusions = line("- Fusion drops");
    for (auto it = std::sregex_iterator(fusions.begin(), fusions.end(), fusion); it != std::sregex_iterator(); ++it)
        add((*it)[1], std::stoi((*it)[2]), std::stoi((*it)[3]), "icn_TollgateDropbox.png");
    Json doc = Json::object();
    doc["_note"] = "Written by tools/tablegen from tools/sheets/drop_rows.txt; TID numbers the rows in order.";
    doc["rows"] = std::move(rows);
    return doc;
}

}  // namespace ContentTables
