// The tollgate rows: keys, classes, entry rules, tuning, missions, bonuses, drops and rewards.
#include "tools/content/ContentCheck.hpp"

#include "core/StringUtil.hpp"
#include "data/Tables.hpp"

#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using ContentCheck::Checker;
using Row = Global::TollgateScvRecord;
constexpr const char* kTable = "TollgateScv";

std::set<long long> expectedKeys() {
    // Seven single ids, 90 normal and 90 elite tollgates, and nine from 10001 to 10009 make 196
    // keys.
    std::set<long long> keys{0, 20001, 20002, 21001, 21002, 22001, 22002};
    for (int i = 1; i <= 90; ++i) keys.insert({i, 2000 + i});
    for (int i = 10001; i <= 10009; ++i) keys.insert(i);
    return keys;
}

// The class of the campaign tollgates that are not of class 0: 16 ids of class 4, 20 of class 5
// and 19 of class 6. An id that is not found here is of class 0, so the callers must treat a
// failed lookup as 0 and not as an error.
const std::map<int, int>& classLists() {
    static const std::map<int, int> lists = [] {
        std::map<int, int> m;
        for (int id : {15, 25, 35, 45, 55, 65, 75, 85, 2017, 2027, 2035, 2045, 2055, 2065, 2075, 2085}) m[id] = 4;
        for (int id : {9, 10, 11, 30, 49, 50, 51, 60, 71, 81, 90, 2011, 2021, 2030, 2041, 2051, 2060, 2071, 2081, 2090}) m[id] = 5;
        for (int id : {1, 19, 20, 21, 39, 40, 41, 69, 79, 89, 2009, 2019, 2029, 2039, 2049, 2059, 2069, 2079, 2089}) m[id] = 6;
        return m;
    }();
    return lists;
}

// A campaign row with the numbers its rules are computed from. The index runs from 1 to 90 in both
// modes, while the id is 2000 higher for elite rows. The row pointer refers to the table and owns
// nothing.
struct Campaign {
    const Row* row;
    int id, index, world, tier;
    bool elite;
};

std::vector<Campaign> campaign() {
    std::vector<Campaign> out;
    // All normal rows come first and then all elite rows, each by rising index. missions() relies
    // on this order when it compares a row with the plain one before it.
    for (int elite = 0; elite <= 1; ++elite)
        for (int i = 1; i <= 90; ++i) {
            const int id = elite ? 2000 + i : i;
            // Integer division rounds up: a world has 30 rows and a tier 10. Index 30 gives world
            // 1 and tier 3, index 31 gives world 2 and tier 4. A row that does not exist is left
            // out, and keys() reports it.
            if (const Row* r = Global::TollgateScv.find(id)) out.push_back(Campaign{r, id, i, (i + 29) / 30, (i + 9) / 10, elite == 1});
        }
    return out;
}

void keys(Checker& c) {
    const auto want = expectedKeys();
    std::set<long long> got;
    for (const auto& e : Global::TollgateScv) {
        got.insert(e.key);
        if (e.record->ID != e.key) c.fail(kTable, e.key, "ID", "differs from the key");
        if (!want.count(e.key)) c.fail(kTable, e.key, "", "is no tollgate id");
    }
    for (const long long key : want)
        if (!got.count(key)) c.fail(kTable, key, "", "row missing");
    c.count(kTable, "keys", static_cast<long long>(got.size()), 196);
    std::map<int, long long> byClass;
    long long normal = 0, elite = 0;
    for (const auto& e : Global::TollgateScv) {
        const int cls = e.record->Classification;
        ++byClass[cls];
        // Within class 0 the key decides the mode: below 2000 counts as normal, everything else as
        // elite.
        if (cls == 0) (e.key < 2000 ? normal : elite) += 1;
    }
    // Of the 180 campaign rows, 55 are listed with another class, which leaves 125. They split
    // into 61 normal rows (90 less 29) and 64 elite rows (90 less 26). Asking the map for a class
    // that no row has gives 0, so the check still reports it.
    c.count(kTable, "rows of class 0", byClass[0], 125);
    c.count(kTable, "normal rows of class 0", normal, 61);
    c.count(kTable, "elite rows of class 0", elite, 64);
    // The totals of class 4 and 5 exceed the campaign lists by 6 and 1, because rows outside the
    // campaign are counted here too.
    c.count(kTable, "rows of class 4", byClass[4], 22);
    c.count(kTable, "rows of class 5", byClass[5], 21);
    c.count(kTable, "rows of class 6", byClass[6], 19);
    c.count(kTable, "rows of class 2", byClass[2], 8);
    c.count(kTable, "rows of class 3", byClass[3], 1);
}

double obstacleHp(const Campaign& g) {
    const int i = g.index;
    if (g.elite) {
        // Falls by 0.1 per row, from 2.3 at index 1 to 1.0 at index 14. Indexes 15 to 20 then rise
        // again through the six values below, and from 21 on the result is 1.
        if (i <= 14) return 2.4 - 0.1 * i;
        const double mid[] = {1.05, 1.2, 1.4, 1.6, 1.8, 1.8};
        return i <= 20 ? mid[i - 15] : 1;
    }
    if (i >= 44) return 1;
    // This slope from 0.71 to 0.75 must be taken out before the list below, which would give 0.8
    // for these indexes.
    if (i >= 34 && i <= 38) return 0.71 + 0.01 * (i - 34);
    // Each pair is the last index of a stretch and its value, in rising order, and the first pair
    // that reaches the index wins: index 3 takes {4, 0.5}, index 39 takes {40, 0.8}. A pair put
    // out of order would hide those behind it.
    const std::vector<std::pair<int, double>> upTo = {{1, 0.2}, {4, 0.5}, {5, 0.45}, {9, 0.4}, {11, 0.3}, {12, 0.5}, {13, 0.6},
                                                      {19, 0.7}, {20, 0.75}, {30, 0.8}, {33, 0.7}, {40, 0.8}, {42, 0.85}, {43, 0.9}};
    for (const auto& [last, value] : upTo)
        if (i <= last) return value;
    return 1;
}

void tuning(Checker& c) {
    for (const auto& g : campaign()) {
        const Row& r = *g.row;
        const std::string key = std::to_string(g.id);
        auto text = [&](const char* column, const std::string& got, const std::string& want) {
            if (got != want) c.fail(kTable, key, column, "\"" + got + "\", the rule gives \"" + want + "\"");
        };
        auto whole = [&](const char* column, double got, double want) {
            // The tolerance is needed because values such as 2.4 - 0.1 * i are not exact in
            // binary. Whole numbers pass through the same comparison.
            if (std::abs(got - want) > 1e-9)
                c.fail(kTable, key, column, string::fromNumber(got) + ", the rule gives " + string::fromNumber(want));
        };
        const auto cls = classLists().find(g.id);
        const int want = cls == classLists().end() ? 0 : cls->second;
        whole("Classification", r.Classification, want);
        const std::string w = std::to_string(g.world);
        text("MapID", r.MapID, w);
        // Only the elite rows of world 1 have a theme of their own. The boss theme below makes no
        // such difference.
        text("MusicID", r.MusicID, g.elite && g.world == 1 ? "Theme_MH_01" : "Theme_M_0" + w);
        text("BossMusicID", r.BossMusicID, "Theme_M_0" + w + "_Boss");
        // An elite row waits for the elite row before it and the normal row of its own index: 2005
        // has "2004;5;". The first elite row has "10;1;" instead. Normal row 7 has "6;", and row 1
        // has a plain "0" without a semicolon, which unlocks() uses to skip it.
        std::string unlock = g.elite ? (g.index == 1 ? "10;1;" : std::to_string(g.id - 1) + ";" + std::to_string(g.index) + ";")
                                     : (g.index == 1 ? "0" : std::to_string(g.index - 1) + ";");
        text("Unlock", r.Unlock, unlock);
        // Class 4 has 300 both here and in runOut. Class 5 has 600 here and the usual 10 there,
        // and all other classes have 0 and 10.
        whole("TimeOut", r.TimeOut, want == 4 ? 300 : want == 5 ? 600 : 0);
        whole("runOut", r.runOut, want == 4 ? 300 : 10);
        const int i = g.index;
        // Read from the left, the first condition that fits decides. Normal rows have 0 up to
        // index 3, 1 up to 5, 2 at 6, 3 from 7, 4 from 31 and 5 from 61. Elite rows differ only
        // below index 7, where they have 2 throughout.
        whole("MaxDrop", r.MaxDrop, i >= 61 ? 5 : i >= 31 ? 4 : i >= 7 ? 3 : g.elite ? 2 : i <= 3 ? 0 : i <= 5 ? 1 : 2);
        whole("ObstacleHP", r.ObstacleHP, obstacleHp(g));
        whole("Restrictions", r.Restrictions, 3);
        whole("ExtraTimes", r.ExtraTimes, 3);
        whole("CostStrength", r.CostStrength, 6);
        if (r.TollgateTap < 1 || r.TollgateTap > 3) c.fail(kTable, key, "TollgateTap", "not 1, 2 or 3");
        if (g.elite && !r.NewMonster.empty()) c.fail(kTable, key, "NewMonster", "an elite row announces nothing");
        if (!r.Information.empty()) c.fail(kTable, key, "Information", "campaign rows hold \"\"");
        // Gold: the fixed values, else the bounds.
        if (want == 4) whole("InitGold", r.InitGold, !g.elite && i <= 25 ? 2500 : 3000);
        else if (!g.elite && i <= 11) {
            // One amount for each of the normal rows 1 to 11. None of them is of class 4, so the
            // branch before this one takes none away.
            const int first[] = {400, 940, 950, 990, 1000, 1000, 1300, 1300, 1200, 1200, 1000};
            whole("InitGold", r.InitGold, first[i - 1]);
        } else {
            // Four rows with amounts of their own, none of them a multiple of 10. They have to be
            // looked up before the general rule, which would refuse them.
            const std::map<int, int> odd = {{26, 888}, {2002, 655}, {2077, 875}, {2078, 842}};
            const auto fixed = odd.find(g.id);
            if (fixed != odd.end()) whole("InitGold", r.InitGold, fixed->second);
            else if (r.InitGold % 10 != 0 || r.InitGold < (g.elite ? 530 : 610) || r.InitGold > (g.elite ? 1000 : 980))
                c.fail(kTable, key, "InitGold", std::to_string(r.InitGold) + " is outside its bounds or no multiple of 10");
        }
    }
}

void power(Checker& c) {
    const std::map<int, int> telling = {{1, 234}, {2, 345}, {10, 1189}, {30, 5548}, {31, 5783}, {60, 12268}, {61, 12417}, {90, 19685},
                                        {2001, 1212}, {2030, 8104}, {2031, 8348}, {2060, 13675}, {2061, 13901}, {2075, 17577}, {2090, 31835}};
    const auto rows = campaign();
    std::map<int, int> power;
    // Collected in full before any comparison, since the checks below look at other rows: the one
    // before, the normal counterpart and both ends of the world. Each look is preceded by count(),
    // because the [] operator would add a missing id with the value 0.
    for (const auto& g : rows) power[g.id] = g.row->ExpectationsCombat;
    for (const auto& [id, value] : telling)
        if (power.count(id) && power[id] != value)
            c.fail(kTable, id, "ExpectationsCombat", std::to_string(power[id]) + ", should be " + std::to_string(value));
    for (const auto& g : rows) {
        // The first row of each mode has no row before it to compare with.
        if (g.index > 1 && power.count(g.id - 1)) {
            // Row 31 with 5783 after row 30 with 5548 is a step of 235, inside the 44 to 444
            // allowed for normal rows. The lower bound is above 0, so the values must rise from
            // row to row.
            const int step = power[g.id] - power[g.id - 1];
            const int low = g.elite ? 86 : 44, high = g.elite ? 990 : 444;
            if (step < low || step > high)
                c.fail(kTable, g.id, "ExpectationsCombat", "a step of " + std::to_string(step) + " from the row before");
        }
        // The normal row of the same index has the index itself as its id: 2001 is compared with
        // 1.
        if (g.elite && power.count(g.index) && power[g.id] <= power[g.index])
            c.fail(kTable, g.id, "ExpectationsCombat", "not above the normal row of its index");
        const int base = g.elite ? 2000 : 0;
        // For an elite row of world 2 this gives 2031 to 2060. A row passes when its value lies
        // between those of the two end rows, the ends included.
        const int first = base + 30 * (g.world - 1) + 1, last = base + 30 * g.world;
        if (power.count(first) && power.count(last) && (power[g.id] < power[first] || power[g.id] > power[last]))
            c.fail(kTable, g.id, "ExpectationsCombat", "outside its world's range");
    }
}

bool wholeText(const std::string& text) {
    // Digits only: a sign, a blank or a decimal point fails, and so does an empty text. missions()
    // asks this before it turns a text into a number.
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

void missions(Checker& c) {
    // Has an entry for exactly the class 4 ids of classLists(). The two lists must change
    // together, because at() below throws for an id that is missing here.
    const std::map<int, std::string> seconds = {{15, "70"}, {25, "60"}, {35, "75"}, {45, "70"}, {55, "65"}, {65, "60"}, {75, "55"}, {85, "50"},
                                                {2017, "70"}, {2027, "60"}, {2035, "75"}, {2045, "70"}, {2055, "65"}, {2065, "60"},
                                                {2075, "55"}, {2085, "50"}};
    // Rows with a threshold of their own. They are left out of the tier ranges and of the rising
    // order, so an outlier such as 59 with "25000" does not disturb the rows after it.
    const std::map<int, std::string> fixed = {{2, "150"}, {59, "25000"}, {70, "15000"}, {80, "20000"}, {88, "10000"}, {2088, "9600"}};
    // (elite, tier) -> the range of the plain rows' thresholds.
    const std::map<std::pair<bool, int>, std::pair<int, int>> ranges = {
        {{false, 1}, {150, 800}},   {{false, 2}, {1200, 2300}}, {{false, 3}, {2600, 4400}}, {{false, 4}, {4700, 5500}},
        {{false, 5}, {4000, 5500}}, {{false, 6}, {5000, 6000}}, {{false, 7}, {6200, 7400}}, {{false, 8}, {7600, 8600}},
        {{false, 9}, {9000, 10000}}, {{true, 1}, {600, 1400}},  {{true, 2}, {1500, 2000}},  {{true, 3}, {2200, 3000}},
        {{true, 4}, {3200, 4600}},  {{true, 5}, {4800, 6000}},  {{true, 6}, {6200, 7200}},  {{true, 7}, {7400, 8800}},
        {{true, 8}, {9000, 9400}},  {{true, 9}, {9400, 9600}}};
    // The last plain threshold for each mode and tier. A new tier starts from 0, so the order is
    // only compared within a tier.
    std::map<std::pair<bool, int>, int> lastPlain;
    // The threshold expected of the next plain elite row. Up to index 16 there are 14 such rows,
    // since 2009 and 2011 are of other classes, and they run from 600 to 1900 in steps of 100.
    int elitePlain = 600;
    for (const auto& g : campaign()) {
        const Row& r = *g.row;
        const std::string key = std::to_string(g.id);
        const auto cls = classLists().find(g.id);
        const int k = cls == classLists().end() ? 0 : cls->second;
        // Class 4 gives TG001 and class 5 gives TG003, apart from rows 49 and 50. These two and
        // all remaining rows have TG002.
        const std::string first = k == 4 ? "TG001" : k == 5 && g.id != 49 && g.id != 50 ? "TG003" : "TG002";
        if (r.Mission1 != first) c.fail(kTable, key, "Mission1", "\"" + r.Mission1 + "\", the class gives \"" + first + "\"");
        // Four early normal rows ask for a hero skill, with the fixed value "1". In every other
        // row the same column holds a threshold.
        const bool skill = !g.elite && g.index >= 3 && g.index <= 6;
        if (r.Mission2 != (skill ? "TG021" : "TG018")) c.fail(kTable, key, "Mission2", "\"" + r.Mission2 + "\" against the rule");
        if (skill && r.Mission2Prop1 != "1") c.fail(kTable, key, "Mission2Prop1", "one hero skill is cast");
        if (!skill) {
            if (!wholeText(r.Mission2Prop1)) c.fail(kTable, key, "Mission2Prop1", "\"" + r.Mission2Prop1 + "\" is no whole decimal text");
            else if (k == 0 && !fixed.count(g.id)) {
                const int score = std::stoi(r.Mission2Prop1);
                const auto [low, high] = ranges.at({g.elite, g.tier});
                if (score < low || score > high) c.fail(kTable, key, "Mission2Prop1", "outside the tier's range");
                // A reference into the map, so the assignment below stores the value for the next
                // row of the tier. Equal thresholds are accepted; only a lower one is reported.
                auto& last = lastPlain[{g.elite, g.tier}];
                if (score < last) c.fail(kTable, key, "Mission2Prop1", "falls below the plain row before it");
                last = score;
                if (g.elite && g.index <= 16) {
                    if (score != elitePlain) c.fail(kTable, key, "Mission2Prop1", "should be " + std::to_string(elitePlain));
                    // The expected value moves on by 100 even when the row was wrong, so a single
                    // wrong threshold does not make the rows after it fail.
                    elitePlain += 100;
                }
            } else if (fixed.count(g.id) && r.Mission2Prop1 != fixed.at(g.id)) {
                c.fail(kTable, key, "Mission2Prop1", "should be \"" + fixed.at(g.id) + "\"");
            }
        }
        if (k == 4) {
            // The seconds are compared as text, so "070" would not pass for "70".
            if (r.Mission3 != "TG016" || r.Mission3Prop1 != seconds.at(g.id)) c.fail(kTable, key, "Mission3", "the timed rows keep seconds");
        } else if (r.Mission3 != "TG008") {
            c.fail(kTable, key, "Mission3", "\"" + r.Mission3 + "\", should be \"TG008\"");
        }
        // Whichever of the three ids has no row, the report names the column Mission1; the message
        // itself carries the id.
        for (const auto* id : {&r.Mission1, &r.Mission2, &r.Mission3})
            if (!Global::MissionCsv.find(*id)) c.fail(kTable, key, "Mission1", "mission \"" + *id + "\" has no row");
        if (r.Bonuses1 != "Bonus2" || r.Bonuses2 != "Bonus5" || r.Bonuses3 != "Bonus4")
            c.fail(kTable, key, "Bonuses1", "the campaign bonuses are Bonus2, Bonus5, Bonus4");
        std::string hero, limit = "2";
        if (!g.elite) {
            const char* firsts[] = {"T0101", "T0201", "T0301", "T0401"};
            // The first four rows go through four heroes in turn. After that odd indexes have
            // T0401 and even ones T0501. The limit is "2", but "5" in row 1.
            hero = g.index <= 4 ? firsts[g.index - 1] : g.index % 2 ? "T0401" : "T0501";
            if (g.index == 1) limit = "5";
        } else if (k == 6) {
            hero = "T0201";
        } else {
            // Elite rows outside class 6 follow the same odd and even rule from the start, with a
            // limit of "1". Row 2025 alone keeps "2".
            hero = g.index % 2 ? "T0401" : "T0501";
            limit = g.id == 2025 ? "2" : "1";
        }
        if (r.Bonuses2Prop1 != hero || r.Bonuses2Prop2 != limit)
            c.fail(kTable, key, "Bonuses2Prop1", r.Bonuses2Prop1 + " at " + r.Bonuses2Prop2 + ", the rule gives " + hero + " at " + limit);
    }
}

void rewards(Checker& c) {
    // Both arrays are indexed by the tier, which starts at 1, so the first entry only fills slot
    // 0.
    const int normalExp[] = {0, 40, 80, 100, 120, 140, 160, 180, 200, 300};
    const int eliteExp[] = {0, 60, 100, 120, 140, 160, 180, 200, 300, 500};
    for (const auto& g : campaign()) {
        const Row& r = *g.row;
        const std::string key = std::to_string(g.id);
        const int k = g.tier;
        // Tier 3 gives 400 in a normal row and 500 in an elite one.
        if (r.Money != 100 * (k + (g.elite ? 2 : 1))) c.fail(kTable, key, "Money", "against the tier rule");
        // Tier 1 of the normal mode is split by index, 40 up to row 5 and 50 from row 6, and so
        // does not come from the array.
        const int exp = g.elite ? eliteExp[k] : k == 1 ? (g.index <= 5 ? 40 : 50) : normalExp[k];
        if (r.RoleExp != exp) c.fail(kTable, key, "RoleExp", "against the tier rule");
        if (r.EquipExp != 20 * (k + (g.elite ? 1 : 0))) c.fail(kTable, key, "EquipExp", "against the tier rule");
        auto tool = [](const char* id, int n) { return std::string(id) + "*" + std::to_string(n) + ";"; };
        // Tier 3 gives "DJ014*3;" in a normal row and "DJ014*5;" in an elite one. Normal tier 7
        // gives "DJ015*3;DJ014*2;", and elite tier 9 gives "DJ015*4;DJ014*4;". The order of the
        // two items counts, because the text is compared whole.
        std::string sweep = !g.elite ? (k <= 5 ? tool("DJ014", k) : tool("DJ015", 3) + tool("DJ014", k - 5))
                            : k <= 3 ? tool("DJ014", k + 2)
                            : k <= 8 ? tool("DJ015", 3) + tool("DJ014", k - 3)
                                     : tool("DJ015", 4) + tool("DJ014", 4);
        if (r.SweepDrop != sweep) c.fail(kTable, key, "SweepDrop", "\"" + r.SweepDrop + "\", the rule gives \"" + sweep + "\"");
        std::string pro;
        // Adds one entry for each piece that split() finds in the expected text, so two sweep
        // items need "10000;10000;".
        for (std::size_t n = string::split(sweep, ';').size(); n > 0; --n) pro += "10000;";
        if (r.SweepPro != pro) c.fail(kTable, key, "SweepPro", "one \"10000;\" per sweep item");
        // The drop table is asked for the whole item with its amount, such as "DJ014*3". The ids
        // come from the row itself and not from the rule, so a differing row is still checked for
        // drops that do not exist.
        for (const auto& item : string::split(r.SweepDrop, ';'))
            if (!Global::TollgateDrop.find(item)) c.fail(kTable, key, "SweepDrop", "drop \"" + item + "\" has no row");
        std::string gift;
        if (g.index % 10 == 0) {
            // Every tenth row has a package, and several rows share one: 10 and 20 use 10, 30 to
            // 50 use 30, 60 to 80 use 60, and 90 has its own. Row 40 expects TollgatePack_n30 and
            // row 2090 TollgatePack_j90. All other rows must leave the column empty.
            const int n = g.index <= 20 ? 10 : g.index <= 50 ? 30 : g.index <= 80 ? 60 : 90;
            gift = std::string("TollgatePack_") + (g.elite ? "j" : "n") + std::to_string(n);
        }
        if (r.TollgateGift != gift) c.fail(kTable, key, "TollgateGift", "\"" + r.TollgateGift + "\", the rule gives \"" + gift + "\"");
        if (!gift.empty()) {
            // The package is reached in two steps: the gift names a row of SalesShop, and the
            // ToolsID of that row names the package.
            const auto* goods = Global::SalesShop.find(gift);
            if (!goods) c.fail(kTable, key, "TollgateGift", "goods \"" + gift + "\" have no SalesShop row");
            else if (!Global::ShopPackageCsv.find(goods->ToolsID)) c.fail(kTable, key, "TollgateGift", "the package of \"" + gift + "\" is missing");
        }
    }
}

void drops(Checker& c) {
    long long filled = 0, campaignCells = 0, activityCells = 0;
    std::set<long long> withCells;
    for (const auto& e : Global::TollgateScv) {
        const Row& r = *e.record;
        const std::string key = std::to_string(e.key);
        const std::string* cells[] = {&r.NormalDrop1, &r.NormalDrop2, &r.NormalDrop3};
        const double probability[] = {r.Probability1, r.Probability2, r.Probability3};
        int n = 0;
        // Set by the first empty cell and never cleared within the row, so any filled cell after
        // it is reported, even with a single hole in between.
        bool gap = false;
        for (int d = 0; d < 3; ++d) {
            const std::string& cell = *cells[d];
            const std::string column = "NormalDrop" + std::to_string(d + 1);
            // A cell of a single character counts as empty too, and its probability must then be
            // 0.
            if (cell.size() <= 1) {
                gap = true;
                if (probability[d] != 0) c.fail(kTable, key, "Probability" + std::to_string(d + 1), "an empty cell has 0");
                continue;
            }
            if (gap) c.fail(kTable, key, column, "cells are filled from NormalDrop1 on without gaps");
            // A filled cell is counted even when it stands behind a gap or its drop has no row, so
            // the totals below measure the cells and not how correct they are.
            ++n;
            const auto* drop = Global::TollgateDrop.find(cell);
            if (!drop) {
                c.fail(kTable, key, column, "drop \"" + cell + "\" has no row");
                continue;
            }
            if (drop->IsPieces == 2 && d != 0) c.fail(kTable, key, column, "a whole hero stands in NormalDrop1 only");
            // The expected probability depends on the drop: 5000 when IsPieces is 1, and 10000 for
            // every other kind.
            const double want = drop->IsPieces == 1 ? 5000 : 10000;
            if (probability[d] != want) c.fail(kTable, key, "Probability" + std::to_string(d + 1), "should be " + string::fromNumber(want));
        }
        filled += n;
        if (n) withCells.insert(e.key);
        const bool campaignRow = (e.key >= 1 && e.key <= 90) || (e.key > 2000 && e.key <= 2090);
        if (campaignRow) {
            campaignCells += n;
            const bool elite = e.key > 2000;
            // The same rounding up as in campaign(), after an elite key has lost its 2000: 2061
            // becomes 61 and lies in world 3.
            const int world = ((elite ? e.key - 2000 : e.key) + 29) / 30;
            // World 3 needs at least two filled cells and the other worlds one. Normal rows may
            // have two and elite rows three, so normal rows 61 to 90 have exactly two.
            const int low = world == 3 ? 2 : 1;
            const int high = elite ? 3 : 2;
            if (n < low || n > high)
                c.fail(kTable, key, "NormalDrop1", std::to_string(n) + " cells against the count of its world and mode");
        } else if (e.key > 20000) {
            activityCells += n;
        }
    }
    // The expected numbers fit together: 334 campaign cells and 7 activity cells make 341, which
    // leaves none for row 0 and rows 10001 to 10009.
    c.count(kTable, "filled drop cells", filled, 341);
    c.count(kTable, "rows with drop cells", static_cast<long long>(withCells.size()), 186);
    c.count(kTable, "campaign drop cells", campaignCells, 334);
    c.count(kTable, "activity drop cells", activityCells, 7);
    c.count("DropTollgateMap", "ids", static_cast<long long>(Global::DropTollgateMap.size()), 257);
    // The list is compared with its order and its repeats, so 22002 has to be there twice.
    if (const auto* list = Global::DropTollgateMap.find("DJ015"); !list || *list != std::vector<long long>{21002, 22002, 22002})
        c.fail("DropTollgateMap", "DJ015", "", "should list 21002, 22002, 22002");
    for (int type = 1; type <= 15; ++type) {
        char id[32];
        // Type 3 gives "T0301_pi" and type 12 gives "T1201_pi". Types 1 to 5 should be listed for
        // four tollgates each, the other ten for five.
        std::snprintf(id, sizeof id, "T%02d01_pi", type);
        const auto* list = Global::DropTollgateMap.find(id);
        const long long want = type <= 5 ? 4 : 5;
        if (!list || static_cast<long long>(list->size()) != want)
            c.fail("DropTollgateMap", id, "", "should list " + std::to_string(want) + " tollgates");
    }
}

// Every id an Unlock list names has a row.
void unlocks(Checker& c) {
    // Covers all rows of the table, not just the campaign. A value without a semicolon, such as
    // the "0" of the first row, is not a list and is passed over.
    for (const auto& e : Global::TollgateScv)
        if (e.record->Unlock.find(';') != std::string::npos)
            for (const auto& id : string::split(e.record->Unlock, ';')) {
                // An entry that is no number at all is reported in the same way as a number
                // without a row.
                const auto number = string::toNumber(id);
                if (!number || !Global::TollgateScv.find(static_cast<long long>(*number)))
                    c.fail(kTable, e.key, "Unlock", "tollgate \"" + id + "\" has no row");
            }
}

void run(Checker& c) {
    if (!c.ready("tollgate keys, tuning, missions, rewards and drops", {kTable})) return;
    keys(c);
    tuning(c);
    power(c);
    missions(c);
    rewards(c);
    unlocks(c);
    // The drop cells need a second table, so it is asked for separately at the end, and the checks
    // above do not depend on the answer.
    if (c.ready("tollgate drop cells", {"TollgateDrop"})) drops(c);
}

const ContentCheck::Registered suite{"stage", &run};

}  // namespace
