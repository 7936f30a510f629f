// The data tables whose rows follow rules: each is written from its rule, never by hand.
#include "tools/TableRules.hpp"

#include "tools/ContentTables.hpp"
#include "tools/EquipTables.hpp"
#include "tools/EquipTexts.hpp"
#include "tools/HeroTables.hpp"
#include "tools/HeroTexts.hpp"
#include "tools/MetaTexts.hpp"
#include "tools/OtherTexts.hpp"
#include "tools/TowerSkillTables.hpp"

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace TableRules {

// Takes the rows by value and moves them in, so a caller that passes std::move(rows) hands over a
// long array without copying it.
Json document(const char* note, Json rows) {
    Json doc = Json::object();
    doc["_note"] = note;
    doc["rows"] = std::move(rows);
    return doc;
}

namespace {

// Whole values are written as integers, so the files read as the rules do ("1", not "1.0").
Json number(double value) {
    // The cast drops the fraction, so the two sides are equal only for a whole value: 2.0 is
    // stored as 2, while 0.08 stays a double. The value must fit in a long long for the cast to be
    // defined.
    if (value == static_cast<double>(static_cast<long long>(value))) return static_cast<long long>(value);
    return value;
}

// The format must take exactly two ints, and snprintf cuts the result at 63 characters. "rg%d_%d"
// with 3 and 2 gives "rg3_2".
std::string printf2(const char* fmt, int a, int b) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, fmt, a, b);
    return buffer;
}

std::string printf3(const char* fmt, int a, int b, int c) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, fmt, a, b, c);
    return buffer;
}

// Gold to raise a hero from `level` to the next, levels 1 to 60.
std::array<long long, 61> towerCosts() {
    // Each cost is the cost before it plus a step chosen by level band, so changing one step
    // shifts every later level, and CorpsExp with it. Index 0 stays 0 and is unused, which lets
    // the level serve as the index. Traced: level 19 costs 10 + 18 x 10 = 190, level 20 costs 230,
    // level 25 costs 390 + 80 = 470, and level 60 costs 103290.
    std::array<long long, 61> cost{};
    cost[1] = 10;
    for (int level = 2; level <= 60; ++level) {
        long long step = 0;
        if (level <= 19) step = 10;
        else if (level <= 24) step = 40;
        else if (level <= 29) step = 80 + 20 * (level - 25);
        else if (level == 30) step = 200;
        else if (level == 31) step = 300;
        else if (level <= 35) step = 400;
        else if (level <= 39) step = 500 + 100 * (level - 36);
        else if (level == 40) step = 1000;
        else if (level <= 59) step = 1400 + 400 * (level - 41);
        else step = 1600;
        cost[level] = cost[level - 1] + step;
    }
    return cost;
}

// Builds one row per level, both ends included; the total already contains the row's own need.
// With the player curve, levels 1 and 2 need 35 and 40, so their totals are 35 and 75. The rule is
// a plain function pointer, so a lambda passed here must capture nothing.
Json curve(const char* levelField, const char* requiredField, int from, int to, long long (*required)(int)) {
    Json rows = Json::array();
    long long total = 0;
    for (int level = from; level <= to; ++level) {
        const long long need = required(level);
        total += need;
        Json row = Json::object();
        row[levelField] = level;
        row[requiredField] = need;
        row["TotalExp"] = total;
        rows.push_back(std::move(row));
    }
    return rows;
}

// Indexed by hero type, 1 to 15; the blank entry at 0 saves shifting the index. CorpsEquip builds
// image names from these words and fateCsv builds set names, so the order must follow the type
// numbers.
const std::array<const char*, 16> kModels = {"",        "Onion",  "Mushroom", "Broccoli",  "Peanut",  "Pumpkin",
                                             "Potato",  "Blueberry", "Tomato", "Pear",      "Cherry",  "Apple",
                                             "Eggplant", "Greens", "Chestnut", "Peach"};

// Turns both an unreadable file and malformed JSON into an empty result with the path in the error
// text, so callers need only test the optional. On success the error string is left as it was.
std::optional<Json> readFile(const std::filesystem::path& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path.string();
        return std::nullopt;
    }
    try {
        return Json::parse(in);
    } catch (const Json::exception& e) {
        error = path.string() + ": " + e.what();
        return std::nullopt;
    }
}

}  // namespace

// The bands meet without a gap because each starts from the value the one before ends on: stage 10
// needs 100, stage 15 needs 200, stage 23 needs 1000 and stage 40 needs 9500. A change to one
// band's slope therefore calls for a new base in the next.
Json SerialKillCsv() {
    Json rows = Json::array();
    for (int s = 1; s <= 41; ++s) {
        int need = 0;
        if (s <= 10) need = 10 * s;
        else if (s <= 15) need = 100 + 20 * (s - 10);
        else if (s <= 23) need = 200 + 100 * (s - 15);
        else if (s <= 40) need = 1000 + 500 * (s - 23);
        else need = 9999;  // the cap of the streak counter
        Json row = Json::object();
        row["Stage"] = s;
        row["MonsterNumber"] = need;
        row["Time"] = s == 1 ? 10 : 7;
        // Stage 1 gives 1, stage 2 gives 1.5 and stage 41 gives 21; number() writes the whole ones
        // without a decimal point.
        row["Bonues"] = number(1 + 0.5 * (s - 1));
        rows.push_back(std::move(row));
    }
    return document("Written by tools/tablegen from the kill-streak rule.", std::move(rows));
}

// Makes 40 rows, five for each of eight types. The kinds and words arrays run in parallel and are
// both read at type - 1, so an entry added, removed or moved in one must be matched in the other.
Json RoadGridConfig() {
    struct Kind {
        const char* name;
        std::array<double, 4> effect;
    };
    const std::array<Kind, 8> kinds = {{
        {"ATK", {0.08, 0.14, 0.2, 0.3}},
        {"MATK", {0.05, 0.1, 0.15, 0.2}},
        {"Speed", {0.1, 0.15, 0.2, 0.3}},
        {"Energy", {2, 3, 4, 6}},
        {"E_Crit", {0.04, 0.06, 0.08, 0.12}},
        {"E_Gold", {10, 15, 20, 30}},
        {"E_Fertile", {0.9, 0.8, 0.7, 0.55}},
        {"E_Armor", {0.05, 0.1, 0.15, 0.2}},
    }};
    // These words can't be derived from the kind names, since some differ: "ATK" goes with
    // "Attack02" and "MATK" with "Magic02".
    const std::array<const char*, 8> words = {"Attack02", "Magic02", "Speed02", "Energy02", "E_Crit02", "E_Gold02", "E_Fertile02", "E_Armor02"};
    Json rows = Json::array();
    for (int type = 1; type <= 8; ++type) {
        const Kind& kind = kinds[type - 1];
        // "rgT" repeats the level-1 row "rgT_1".
        for (int level = 0; level <= 4; ++level) {
            // Level 0 stands for the short ID without a suffix. Mapping it to 1 also keeps the
            // effect index below from becoming -1.
            const int typeLevel = level == 0 ? 1 : level;
            Json row = Json::object();
            // Type 3 gives "rg3", then "rg3_1" to "rg3_4".
            row["GridID"] = level == 0 ? "rg" + std::to_string(type) : printf2("rg%d_%d", type, level);
            row["Type"] = type;
            row["TypeLevel"] = typeLevel;
            row["Effect"] = number(kind.effect[typeLevel - 1]);
            row["RoadEffect"] = std::string("Ex_RoadGridGround_") + kind.name;
            row["TowerEffect"] = std::string("Ex_RoadGrid_") + kind.name;
            row["WordEffect"] = std::string("Ex_RoadGridTips_") + words[type - 1];
            row["RoadPng"] = "";
            rows.push_back(std::move(row));
        }
    }
    return document("Written by tools/tablegen from the buff-cell rule.", std::move(rows));
}

// The price runs from 150 at level 1 to 1040 at level 90.
Json GoldPriceCsv() {
    Json rows = Json::array();
    for (int lv = 1; lv <= 90; ++lv) rows.push_back(Json{{"Lv", lv}, {"Cost", 140 + 10 * lv}});
    return document("Written by tools/tablegen: Cost = 140 + 10 x Lv.", std::move(rows));
}

// CostTotal includes the row's own cost: levels 1, 2 and 3 cost 10, 20 and 30, with totals 10, 30
// and 60. The loop must stay within the 60 levels that towerCosts fills.
Json TowerUpgrade() {
    const auto cost = towerCosts();
    Json rows = Json::array();
    long long total = 0;
    for (int level = 1; level <= 60; ++level) {
        total += cost[level];
        rows.push_back(Json{{"ItemLevel", level}, {"TowerCost", cost[level]}, {"CostTotal", total}});
    }
    return document("Written by tools/tablegen from the hero level-up step table.", std::move(rows));
}

Json RoleExp() {
    // The tests run from low to high, so each formula covers only the levels above the previous
    // limit. The bands don't join smoothly: level 20 needs 160 and level 21 needs 210, level 25
    // needs 250 and level 26 needs 520.
    auto need = [](int l) -> long long {
        if (l <= 10) return 35 + 5 * (l - 1);
        if (l <= 20) return 80 + 8 * (l - 10);
        if (l <= 25) return 210 + 10 * (l - 21);
        if (l <= 32) return 520 + 20 * (l - 26);
        if (l <= 35) return 990 + 30 * (l - 33);
        if (l <= 39) return 1440 + 40 * (l - 36);
        // From level 40 the need grows with the square of n: level 40 has n = 0 and needs 4000,
        // level 41 needs 4920, and level 60 needs 4000 + 18000 + 8000 = 30000.
        const long long n = l - 40;
        return 4000 + 900 * n + 20 * n * n;
    };
    return document("Written by tools/tablegen from the player level curve.", curve("ItemLevel", "ExpRequired", 1, 60, need));
}

Json EquipExp() {
    auto need = [](int l) -> long long {
        // Without this case the next formula would give level 0 a need of 5 and raise every total
        // by 5.
        if (l == 0) return 0;
        if (l <= 19) return 5 * l + 5;
        if (l <= 29) return 200 + 50 * (l - 20);
        // Sample needs along the curve: level 19 takes 100, level 20 takes 200, level 30 takes
        // 750, level 40 takes 1750, level 41 takes 2550, level 61 takes 20050 and level 90 takes
        // 22950.
        if (l <= 40) return 750 + 100 * (l - 30);
        if (l <= 49) return 2550 + 800 * (l - 41);
        if (l <= 60) return 9950 + 1000 * (l - 50);
        return 20050 + 100 * (l - 61);
    };
    return document("Written by tools/tablegen from the equipment level curve; row 0 is the base.", curve("ItemLevel", "ExpRequired", 0, 90, need));
}

Json CorpsExp() {
    const auto cost = towerCosts();
    Json rows = Json::array();
    // Declared outside the loop because the levels above 60 change the value of the level before
    // instead of computing their own.
    long long levelExp = 0;
    long long total = 0;
    for (int level = 1; level <= 90; ++level) {
        // The cost array ends at 60, so it can't be read for higher levels. Level 60 needs 3 x
        // 103290 = 309870; from there level 61 drops to 308670 and level 62 rises to 310470.
        if (level <= 60) levelExp = 3 * cost[level];
        else if (level == 61) levelExp -= 1200;
        else if (level <= 69) levelExp += 1800;
        else if (level <= 79) levelExp += 600;
        else levelExp += 1200;
        total += levelExp;
        rows.push_back(Json{{"CorpsLevel", level}, {"LevelExp", levelExp}, {"TotalExp", total}});
    }
    return document("Written by tools/tablegen from the corps level rule.", std::move(rows));
}

// Makes 28 rows, four nodes on each of seven layers. Layer 2, node 3 becomes "Telent0203" with 30
// stars, 4 level-ups and a ValueChange of 7.
Json TalentCsv() {
    Json rows = Json::array();
    for (int layer = 1; layer <= 7; ++layer) {
        for (int node = 1; node <= 4; ++node) {
            // True for six rows: nodes 1 and 2 on layers 3, 6 and 7. They get ValueType 2, the
            // others 1.
            const bool second = node <= 2 && (layer == 3 || layer == 6 || layer == 7);
            rows.push_back(Json{{"ID", printf2("Telent%02d%02d", layer, node)},
                                {"Layer", layer},
                                {"NeedStars", 30 * (layer - 1)},
                                {"CanLevelUpTimes", 2 * layer},
                                {"Value", 1},
                                {"ValueType", second ? 2 : 1},
                                {"ValueChange", 4 * (layer - 1) + node}});
        }
    }
    return document("Written by tools/tablegen from the talent rule; read by no code.", std::move(rows));
}

// Makes 90 rows, six level bands for each of 15 types. The starts, ends and grades arrays are read
// with the same band index, and each end equals the next start, so moving a limit means editing
// both starts and ends.
Json CorpsEquip() {
    const std::array<int, 6> starts = {0, 9, 19, 29, 39, 49};
    const std::array<int, 6> ends = {9, 19, 29, 39, 49, 90};
    const std::array<std::pair<int, int>, 6> grades = {{{1, 1}, {2, 1}, {3, 1}, {3, 2}, {4, 1}, {4, 2}}};
    Json rows = Json::array();
    for (int type = 1; type <= 15; ++type) {
        for (int band = 0; band < 6; ++band) {
            // For type 2 and band 3 the pair is 3 and 2, which gives the weapon "2B1S3T2" and the
            // image "Mushroom_03_02.png".
            const auto [star, branch] = grades[band];
            rows.push_back(Json{{"Type", type},
                                {"LevelStart", starts[band]},
                                {"LevelEnd", ends[band]},
                                {"BaseWeapon", printf3("%dB1S%dT%d", type, star, branch)},
                                {"BaseOffWeapon", printf3("%dB2S%dT%d", type, star, branch)},
                                {"BaseHat", printf3("%dB3S%dT%d", type, star, branch)},
                                {"CorpsImage", std::string(kModels[type]) + printf2("_%02d_%02d.png", star, branch)},
                                {"Id", 6 * (type - 1) + band + 1}});
        }
    }
    return document("Written by tools/tablegen from the corps equipment bands.", std::move(rows));
}

// Makes 38 rows in two groups through one shared row builder: eight teams with Type 1 and IDs 1 to
// 8, then 30 equipment sets with Type 2 and IDs 11 to 40.
Json fateCsv() {
    struct Team {
        int id;
        std::vector<const char*> towers;
        const char* prop;
        int number;
    };
    const std::vector<Team> teams = {
        {1, {"T0101", "T0801", "T1401"}, "atk", 10}, {2, {"T0201", "T0701"}, "crit", 5},
        {3, {"T0301", "T0901", "T1101"}, "atk", 10}, {4, {"T0401", "T0601"}, "crit", 5},
        {5, {"T0401", "T0601", "T1301"}, "atk", 10}, {6, {"T1001", "T1201", "T1501"}, "crit", 10},
        {7, {"T1301", "T1401"}, "crit", 5},          {8, {"T0501", "T1001"}, "atk", 5},
    };
    // The two bonuses of each hero type's branch-1 and branch-2 sets.
    const std::array<std::array<const char*, 4>, 16> sets = {{{"", "", "", ""},
                                                              {"crit", "mDef", "atk", "pDef"},
                                                              {"crit", "hit", "atk", "hp"},
                                                              {"hit", "pDef", "atk", "mDef"},
                                                              {"crit", "hp", "atk", "hit"},
                                                              {"hp", "hit", "atk", "crit"},
                                                              {"pDef", "mDef", "atk", "crit"},
                                                              {"crit", "pDef", "atk", "mDef"},
                                                              {"crit", "hit", "atk", "pDef"},
                                                              {"crit", "mDef", "atk", "hp"},
                                                              {"pDef", "hp", "atk", "mDef"},
                                                              {"hit", "crit", "atk", "pDef"},
                                                              {"atk", "mDef", "pDef", "hp"},
                                                              {"atk", "hit", "atk", "crit"},
                                                              {"crit", "mDef", "atk", "crit"},
                                                              {"mDef", "crit", "atk", "hp"}}};
    Json rows = Json::array();
    // Writes every key for both kinds of fate, with blanks where a kind has no value, so all rows
    // have the same shape. It appends to the rows array it captures by reference, which must
    // outlive the calls.
    auto row = [&](int id, int type, const std::vector<std::string>& towers, const std::array<std::string, 3>& equips,
                   const char* prop1, const char* prop2, int n1, int n2, const std::string& name) {
        Json r = Json::object();
        r["ID"] = "Fate" + std::to_string(id);
        r["Type"] = type;
        std::string list;
        // All five tower keys are written, the spare ones as empty strings, but only real towers
        // enter the list. Team 1 gives "T0101;T0801;T1401"; the separator is left out while the
        // list is still empty, so none leads the text.
        for (int i = 0; i < 5; ++i) {
            const std::string tower = i < static_cast<int>(towers.size()) ? towers[i] : "";
            r["Tower" + std::to_string(i + 1)] = tower;
            if (!tower.empty()) list += (list.empty() ? "" : ";") + tower;
        }
        for (int i = 0; i < 3; ++i) r["Equip" + std::to_string(i + 1)] = equips[i];
        r["Prop1"] = prop1;
        r["Prop2"] = prop2;
        r["Number1"] = n1;
        r["Number2"] = n2;
        r["Flag"] = 0;
        r["Name"] = name;
        r["EffectTowerList"] = list;
        rows.push_back(std::move(r));
    };
    // A team has no equipment and a single bonus, so the equipment names and the second property
    // are blank and the second number is 0.
    for (const Team& t : teams)
        row(t.id, 1, std::vector<std::string>(t.towers.begin(), t.towers.end()), {"", "", ""}, t.prop, "", t.number, 0,
            "Team " + std::to_string(t.id));
    for (int type = 1; type <= 15; ++type) {
        for (int branch = 1; branch <= 2; ++branch) {
            // Type 3, branch 2 names "3B1S4T2", "3B2S4T2" and "3B3S4T2". CorpsEquip uses the same
            // pattern, so a change to the code format belongs in both.
            const std::array<std::string, 3> equips = {printf2("%dB1S4T%d", type, branch), printf2("%dB2S4T%d", type, branch),
                                                       printf2("%dB3S4T%d", type, branch)};
            // Type 1, branch 1 gives 11 and type 15, branch 2 gives 40. The step of two per type
            // keeps the branches apart, and the offset keeps sets clear of the team IDs.
            const int id = 8 + 2 * type + branch;
            // Columns 0 and 1 of a type's entry belong to branch 1, columns 2 and 3 to branch 2.
            const char* p1 = sets[type][branch == 1 ? 0 : 2];
            const char* p2 = sets[type][branch == 1 ? 1 : 3];
            const int n = branch == 1 ? 3 : 5;
            // The tower code ends in 01 for both branches, so type 3 lists "T0301" in both of its
            // rows; only the equipment and the bonuses differ. Both bonuses share the number n.
            row(id, 2, {printf2("T%02d%02d", type, 1)}, equips, p1, p2, n, n,
                std::string(kModels[type]) + " set " + std::to_string(branch));
        }
    }
    return document("Written by tools/tablegen: the team fates as given, the set fates by rule. Name labels are ours.", std::move(rows));
}

// Keeps the input order: normal shop, sales shop, gift packs, then lotteries. Each document needs
// a "rows" array whose rows carry the keys read here, because operator[] on a const document
// doesn't check that a key exists. A value of the wrong type throws a Json exception, which
// generate reports.
Json ChargePointCsv(const Json& normalShop, const Json& salesShop, const Json& giftPack, const Json& treasure) {
    Json rows = Json::array();
    for (const Json* goods : {&normalShop, &salesShop, &giftPack}) {
        for (const Json& g : (*goods)["rows"]) {
            if (g["UseType"] != 3) continue;
            const std::string id = g["ID"];
            if (id == "EnergyPackage_2") continue;  // offered by no screen, so it has no price point
            // The price is read as an int and written as text, so a UseNumber of 30 becomes the
            // Point "30".
            rows.push_back(Json{{"GoodID", id}, {"Point", std::to_string(g["UseNumber"].get<int>())}, {"Payment", 2}, {"GoodType", 1}});
        }
    }
    for (const Json& t : treasure["rows"]) {
        // Lotteries use their own key names for the payment kind and the price, and carry their
        // LotteryType over as the GoodType where shop goods get a fixed 1.
        if (t["CostType"] != 3) continue;
        rows.push_back(Json{{"GoodID", t["ID"]},
                            {"Point", std::to_string(t["CostCount"].get<int>())},
                            {"Payment", 2},
                            {"GoodType", t["LotteryType"]}});
    }
    return document("Written by tools/tablegen from the goods and lottery rows paid with money.", std::move(rows));
}

// Builds the tables in order of dependence, since later ones read earlier ones out of the same
// list. The first failing step fills the error and returns nothing, so a caller never sees a
// partial set. Each name in the result is also the name other steps look up and the stem of the
// file that main writes.
std::optional<std::vector<std::pair<std::string, Json>>> generate(const std::filesystem::path& directory, std::string& error) {
    std::vector<std::pair<std::string, Json>> out;
    out.emplace_back("SerialKillCsv", SerialKillCsv());
    out.emplace_back("RoadGridConfig", RoadGridConfig());
    out.emplace_back("GoldPriceCsv", GoldPriceCsv());
    out.emplace_back("TowerUpgrade", TowerUpgrade());
    out.emplace_back("RoleExp", RoleExp());
    out.emplace_back("EquipExp", EquipExp());
    out.emplace_back("CorpsExp", CorpsExp());
    out.emplace_back("TalentCsv", TalentCsv());
    out.emplace_back("CorpsEquip", CorpsEquip());
    out.emplace_back("fateCsv", fateCsv());
    // These come from the caller's tables folder, not the sheets folder. All four are read before
    // the test, so if several fail, the error names the last of them.
    const auto normal = readFile(directory / "NormalShop.json", error);
    const auto sales = readFile(directory / "SalesShop.json", error);
    const auto gift = readFile(directory / "GiftPackCsv.json", error);
    const auto treasure = readFile(directory / "Treasure.json", error);
    if (!normal || !sales || !gift || !treasure) return std::nullopt;
    try {
        out.emplace_back("ChargePointCsv", ChargePointCsv(*normal, *sales, *gift, *treasure));
    } catch (const Json::exception& e) {
        error = std::string("goods tables: ") + e.what();
        return std::nullopt;
    }
    // The tables made from source sheets.
    struct Sheet {
        const char* table;
        const char* file;
        Json (*make)(const Json&);
    };
    // Each entry ties a table name to its source sheet and the function that makes it. TowerCsv,
    // TaskCsv and AchievementCsv are looked up by name further down, so a rename here must be made
    // there too.
    const Sheet sheets[] = {{"TowerCsv", "HeroSheet.json", &TowerCsv},           {"TowerBuff", "TowerBuffSheet.json", &TowerBuff},
                            {"AfterSkill", "AfterSkillSheet.json", &AfterSkill}, {"Corps", "CorpsSheet.json", &Corps},
                            {"TaskCsv", "TaskSheet.json", &TaskCsv},             {"AchievementCsv", "AchievementSheet.json", &AchievementCsv}};
    for (const Sheet& sheet : sheets) {
        const auto source = readFile(sheetsDirectory() / sheet.file, error);
        if (!source) return std::nullopt;
        try {
            out.emplace_back(sheet.table, sheet.make(*source));
        } catch (const std::exception& e) {
            error = std::string(sheet.file) + ": " + e.what();
            return std::nullopt;
        }
    }
    // The tower skills, from one sheet per group of hero types.
    std::vector<Json> skillSheets;
    // The sheets are gathered first because together they make one table; one unreadable sheet
    // stops the whole run.
    for (const std::string& file : towerSkillSheetFiles()) {
        const auto source = readFile(sheetsDirectory() / file, error);
        if (!source) return std::nullopt;
        skillSheets.push_back(*source);
    }
    try {
        out.emplace_back("TowerSkillCsv", TowerSkillCsv(skillSheets));
    } catch (const std::exception& e) {
        error = std::string("tower-skill sheets: ") + e.what();
        return std::nullopt;
    }
    // The equipment and its materials, over the tower skills their items name.
    const auto equipSheet = readFile(sheetsDirectory() / "EquipSheet.json", error);
    if (!equipSheet) return std::nullopt;
    try {
        // The last table is TowerSkillCsv at this point, so nothing may be appended between that
        // step and this one. The reference to it is used up before emplace_back can move the
        // list's storage.
        out.emplace_back("EquipCsv", EquipCsv(*equipSheet, out.back().second));
        // The last table is now EquipCsv, so this line must directly follow the one above.
        out.emplace_back("Material", Material(*equipSheet, out.back().second));
    } catch (const std::exception& e) {
        error = std::string("EquipSheet.json: ") + e.what();
        return std::nullopt;
    }
    // The hero and tower-skill texts, from one sheet per hero type over the two tables above.
    const auto textSheets = readHeroTextSheets(error);
    if (!textSheets) return std::nullopt;
    // Finds an earlier table by name and throws if it hasn't been added yet. The reference points
    // into the growing list and may dangle after the next append, so use it only while building
    // that append's argument, as the calls below do.
    auto table = [&out](const char* name) -> const Json& {
        for (const auto& [n, doc] : out)
            if (n == name) return doc;
        throw SheetError(std::string("no table ") + name);
    };
    try {
        out.emplace_back("LangTowerCsv", LangTowerCsv(*textSheets, table("TowerCsv"), table("TowerSkillCsv")));
    } catch (const std::exception& e) {
        error = std::string("hero text sheets: ") + e.what();
        return std::nullopt;
    }
    // The achievement texts, over the achievement table's tiers.
    const auto achievementSheet = readAchievementSheet(error);
    if (!achievementSheet) return std::nullopt;
    try {
        out.emplace_back("LangAchievementCsv", LangAchievementCsv(*achievementSheet, table("AchievementCsv")));
    } catch (const std::exception& e) {
        error = std::string("achievement text sheet: ") + e.what();
        return std::nullopt;
    }
    // The task texts, over the task table, its packages and the heroes' names.
    const auto taskSheet = readTaskSheet(error);
    // The packages are read from the tables folder, unlike the task sheet, which has its own
    // reader.
    const auto packages = readFile(directory / "ShopPackageCsv.json", error);
    if (!taskSheet || !packages) return std::nullopt;
    try {
        // Needs LangTowerCsv, so this step has to stay after the hero texts.
        out.emplace_back("LangTaskCsv", LangTaskCsv(*taskSheet, table("TaskCsv"), *packages, table("LangTowerCsv")));
    } catch (const std::exception& e) {
        error = std::string("task text sheet: ") + e.what();
        return std::nullopt;
    }
    try {
        // These builders take no input from the list, but MonsterCsv must be in it before the
        // monster texts below are made.
        out.emplace_back("TollgateScv", ContentTables::TollgateScv());
        out.emplace_back("MonsterCsv", ContentTables::MonsterCsv());
        out.emplace_back("MonsterSkillCsv", ContentTables::MonsterSkillCsv());
        out.emplace_back("BlockCsv", ContentTables::BlockCsv());
        out.emplace_back("TollgateDrop", ContentTables::TollgateDrop());
        out.emplace_back("MonsterEffectCsv", ContentTables::MonsterEffectCsv());
        out.emplace_back("MonsterGroupCsv", ContentTables::MonsterGroupCsv());
        out.emplace_back("EndlessConfig", ContentTables::EndlessConfig());
        out.emplace_back("WaveCsv", ContentTables::WaveCsv());
    } catch (const std::exception& e) {
        error = std::string("content sheets: ") + e.what();
        return std::nullopt;
    }
    // The monster texts, over the monster table's weakness classes.
    const auto monsterSheet = readMonsterSheet(error);
    if (!monsterSheet) return std::nullopt;
    try {
        out.emplace_back("LangMonsterCsv", LangMonsterCsv(*monsterSheet, table("MonsterCsv")));
    } catch (const std::exception& e) {
        error = std::string("monster text sheet: ") + e.what();
        return std::nullopt;
    }
    // The equipment and material texts, and their rows of the general table.
    const auto equipTexts = readEquipTextSheets(error);
    if (!equipTexts) return std::nullopt;
    // Declared outside the try block because the rows are filled here and used only when the
    // general texts are put together.
    std::vector<TextSheets::Row> equipGeneral;
    try {
        out.emplace_back("LangEquipCsv", LangEquipCsv(*equipTexts));
        out.emplace_back("LangMaterialCsv", LangMaterialCsv(*equipTexts));
        equipGeneral = equipGeneralRows(*equipTexts);
    } catch (const std::exception& e) {
        error = std::string("equipment text sheets: ") + e.what();
        return std::nullopt;
    }
    // The general texts, one sheet per family, and the equipment rows after them.
    auto otherSheets = readOtherTextSheets(error);
    if (!otherSheets) return std::nullopt;
    // The rows are moved into the list as one more sheet, so equipGeneral must not be read after
    // this. The append has to come before LangOtherCsv, which gets the whole list.
    otherSheets->emplace_back(kEquipGeneralSheet, std::move(equipGeneral));
    try {
        out.emplace_back("LangOtherCsv", LangOtherCsv(*otherSheets));
    } catch (const std::exception& e) {
        error = std::string("general text sheets: ") + e.what();
        return std::nullopt;
    }
    return out;
}

// Lays out each top-level array with one element per line and every other value on a single line.
// Rows holding 1 and 2 come out as an opening bracket, "1," and "2" on lines of their own, then
// the closing bracket.
std::string fileText(const Json& doc) {
    std::string text = "{\n";
    bool first = true;
    for (const auto& [name, value] : doc.items()) {
        // The comma goes before each member except the first, so none trails the last one, which
        // JSON doesn't allow.
        if (!first) text += ",\n";
        first = false;
        if (value.is_array()) {
            // Dumping the name as a JSON string adds the quotes and escapes special characters.
            text += "  " + Json(name).dump() + ": [";
            for (std::size_t i = 0; i < value.size(); ++i) text += (i ? ",\n    " : "\n    ") + value[i].dump();
            // An empty array closes on the same line, as "[]".
            text += value.empty() ? "]" : "\n  ]";
        } else {
            text += "  " + Json(name).dump() + ": " + value.dump();
        }
    }
    return text + "\n}\n";
}

}  // namespace TableRules
