// The hero, tower-buff, ground-effect, corps, task and achievement tables from their source sheets.
//
// Heroes: type t, place s = r(r - 1)/2 + u gives "T" tt rr ("_" u when r > 1). A growth column is
// round(g x f(s)) with the place's step factor f; a base column is round(20 x sqrt(growth)), `Hit`
// from the place's `HitPer` the same way. No hero value falls on a half.
//
// Corps: type 1 is given over all fifteen steps, every other type at steps 01 and 04_4 only. For each
// stat pair of types 2 to 15 the growth at step s of 01 .. 04_4 is round(g x f(s)) with the hero step
// factors, g the middle of the range in which both given endpoints come out; the base is
// round(20 x sqrt(growth)). Eggplant's `Crit` base, which that rule does not give at its endpoints,
// keeps its endpoints and follows type 1's normalised `Crit` curve between them, as `BaseCP` and `CP`
// do for every type. Steps 05_1 to 05_5 add type 1's rise over its 04_4 value, scaled by the ratio
// of the two types' 04_4 values. `Hit`, `HitPer` and `BroNumber` are the same for every type. Halves
// round up. The generator refuses a sheet whose given endpoints the rule does not reproduce.
#include "tools/HeroTables.hpp"
#include "tools/SheetSection.hpp"

#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#ifndef TABLE_SHEETS_DIR
#error "TABLE_SHEETS_DIR must name tools/sheets"
#endif

namespace TableRules {

namespace {

// Both users pass a growth that is already rounded, so a base can be recomputed from the growth
// written beside it. A growth of 15 gives 20 x 3.873 = 77.46, so 77, and a growth of 0 gives a
// base of 0.
long long rootRule(double growth) { return roundHalfUp(20.0 * std::sqrt(growth)); }

// Every broken sheet rule ends here as an exception, so a builder either returns a full table or
// none. Being noreturn, it also lets callers use the checked value straight after the test.
[[noreturn]] void refuse(const std::string& what) { throw SheetError(what); }


// A value that is one for a whole block or a list of one per level.
Json perLevel(const Json& value, std::size_t level, std::size_t levels, const std::string& where) {
    // A plain value holds for the whole block. A list must match the block's length exactly, so a
    // short or long list is refused rather than padded or cut. `level` counts from 0, and `where`
    // serves the message only. Tasks and achievements use the same rule with the position in their
    // group as the level.
    if (!value.is_array()) return value;
    if (value.size() != levels) refuse(where + ": " + std::to_string(value.size()) + " values for " + std::to_string(levels) + " levels");
    return value[level];
}

// Pads to at least two digits: 7 gives "07" and 12 stays "12". A number above 99 keeps all its
// digits and would make an id longer than the others.
std::string twoDigits(int n) {
    char buffer[12];  // any int
    std::snprintf(buffer, sizeof buffer, "%02d", n);
    return buffer;
}

// Both members count from 1. The `HostLevel` column is `step - 1`, so it starts at 0 in every
// rank.
struct Place {
    int rank;
    int step;
};

// Rank r holds r places, so whole ranks are taken off until the rest fits. Place 5 loses 1 and
// then 2, which leaves step 2 of rank 3; place 10 loses 1, 2 and 3, which leaves step 4 of rank 4.
// `place` must be at least 1, as a smaller one comes back as rank 1 with a step below 1.
Place placeOf(int place) {
    int rank = 1;
    int left = place;
    while (left > rank) {
        left -= rank;
        rank += 1;
    }
    return Place{rank, left};
}

// This array and `kBase` are read by the same index, so entry k of one must stay the partner of
// entry k of the other. The names are both the columns read from the growth section and the keys
// of the computed stats.
const std::array<const char*, 6> kGrowth = {"PAttackPer", "MAttackPer", "HPPer", "PDefencePer", "MDefencePer", "CritPer"};
const std::array<const char*, 6> kBase = {"PAttack", "MAttack", "Hp", "PDefence", "MDefence", "Crit"};

}  // namespace

// The path is compiled in through the macro, so moving the sheets means building again.
std::filesystem::path sheetsDirectory() { return TABLE_SHEETS_DIR; }

// Place 1 has no suffix, which makes its id the type's prototype name: type 1 gives "T0101" at
// place 1, "T0102_1" at place 2 and "T0104_4" at place 10.
std::string towerId(int type, int place) {
    const Place p = placeOf(place);
    std::string id = "T" + twoDigits(type) + twoDigits(p.rank);
    if (p.rank > 1) id += "_" + std::to_string(p.step);
    return id;
}

// Steps 11 to 15 become 05_1 to 05_5, which is also where the numbering of `placeOf` puts them: 11
// less 1, 2, 3 and 4 leaves step 1 of rank 5.
std::string corpsId(int type, int step) {
    if (step <= 10) return towerId(type, step);
    return "T" + twoDigits(type) + "05_" + std::to_string(step - 10);
}

// Joins four sections: growth and prices are looked up by type number, so their row order is free,
// while places are read by position and must stand in order. Each type gives its ten rows in a
// run, from place 1 to 10.
Json TowerCsv(const Json& sheet) {
    const Section places(sheet, "places");
    const Section growth(sheet, "growth");
    const Section types(sheet, "types");
    const Section prices(sheet, "prices");
    // The loop below reads place rows 0 to 9 by index, so the count is settled before any row is
    // used.
    if (places.size() != 10) refuse("the place table has " + std::to_string(places.size()) + " rows, not 10");
    Json rows = Json::array();
    for (std::size_t ti = 0; ti < types.size(); ++ti) {
        const int t = types.at(ti, "Type").get<int>();
        const std::size_t gi = growth.find(t);
        const std::size_t pi = prices.find(t);
        const std::string prototype = towerId(t, 1);
        const std::string model = types.at(ti, "ModelID").get<std::string>();
        const int atkType = types.at(ti, "AtkType").get<int>();
        for (int s = 1; s <= 10; ++s) {
            const std::size_t si = static_cast<std::size_t>(s - 1);
            const Place p = placeOf(s);
            const std::string id = towerId(t, s);
            // The factor and the costs are taken by row position, so a row out of order would give
            // a place another place's numbers. Row 5, for example, must say TypeLevel 5, Level 3
            // and HostLevel 1.
            if (places.at(si, "TypeLevel") != s || places.at(si, "Level") != p.rank || places.at(si, "HostLevel") != p.step - 1)
                refuse("place table row " + std::to_string(s) + " does not match its place");
            const double f = places.at(si, "f").get<double>();
            std::map<std::string, long long> stat;
            for (std::size_t k = 0; k < kGrowth.size(); ++k) {
                // The growth is rounded first and the base is taken from the rounded figure. A
                // coefficient of 10 with factor 1.5 gives a growth of 15 and a base of 77; rooting
                // the unrounded product could land on another base.
                const long long g = roundHalfUp(growth.at(gi, kGrowth[k]).get<double>() * f);
                stat[kGrowth[k]] = g;
                stat[kBase[k]] = rootRule(static_cast<double>(g));
            }
            const long long hitPer = places.at(si, "HitPer").get<long long>();
            // `HitPer` comes from the sheet, not from a coefficient, so its `Hit` can be checked
            // against the root rule. The row below writes the computed value, which this test has
            // shown to be equal.
            if (rootRule(static_cast<double>(hitPer)) != places.at(si, "Hit").get<long long>())
                refuse("place " + std::to_string(s) + ": Hit is not 20 x sqrt(HitPer)");
            // `AtkType` 1 may grow only `PAttackPer`, any other value only `MAttackPer`. The test
            // is on the rounded growth, and since the root of 0 is 0 the unused base attack is 0
            // as well.
            if ((atkType == 1 ? stat["MAttackPer"] : stat["PAttackPer"]) != 0)
                refuse("type " + std::to_string(t) + " has a growth coefficient for the other attack class");
            auto text = [&](const char* column) { return types.at(ti, column).get<std::string>(); };
            // Copies the cell as it stands, number or text, whereas `text` above asks for a string
            // because some callers join it into a path.
            auto price = [&](const char* column) { return prices.at(pi, column); };
            Json r = Json::object();
            r["ID"] = id;
            r["Type"] = t;
            r["Prototype"] = prototype;
            r["Level"] = p.rank;
            r["HostLevel"] = p.step - 1;
            r["TypeLevel"] = s;
            // The next place may lie in the next rank: for type 1, "T0102_2" leads to "T0103_1".
            // Place 10 has no successor and gets the empty string.
            r["UpgradeTower"] = s < 10 ? towerId(t, s + 1) : "";
            // Built from the prototype, so all ten places of a type name the same material, such
            // as "T0101_pi".
            r["UpgradeMaterial"] = prototype + "_pi";
            r["UpgradeMaterialNumbers"] = places.at(si, "UpgradeMaterialNumbers");
            r["MadeUp"] = places.at(si, "MadeUp");
            r["RegetTowerPieces"] = places.at(si, "RegetTowerPieces");
            // Gives each type a run of ten numbers: type 3 at place 4 sorts as 24. This holds
            // together only while a type has no more than ten places.
            r["Sort"] = (t - 1) * 10 + s;
            r["AtkType"] = atkType;
            r["PAttack"] = stat["PAttack"];
            r["PAttackPer"] = stat["PAttackPer"];
            r["MAttack"] = stat["MAttack"];
            r["MAttackPer"] = stat["MAttackPer"];
            r["Hit"] = rootRule(static_cast<double>(hitPer));
            r["HitPer"] = hitPer;
            r["Crit"] = stat["Crit"];
            r["CritPer"] = stat["CritPer"];
            r["Hp"] = stat["Hp"];
            r["HPPer"] = stat["HPPer"];
            r["PDefence"] = stat["PDefence"];
            r["PDefencePer"] = stat["PDefencePer"];
            r["MDefence"] = stat["MDefence"];
            r["MDefencePer"] = stat["MDefencePer"];
            r["CP"] = places.at(si, "CP");
            r["CPPer"] = places.at(si, "CPPer");
            r["BulletType"] = types.at(ti, "BulletType");
            r["AtkTime"] = types.at(ti, "AtkTime");
            r["MoveSpeed"] = types.at(ti, "MoveSpeed");
            r["NormalPrice"] = price("NormalPrice");
            r["Upgrade1"] = price("Upgrade1");
            r["Upgrade2"] = price("Upgrade2");
            r["TowerCD"] = price("TowerCD");
            // The equipment names take the type without a leading zero, unlike the ids: type 7
            // gives "7B1S1T1" beside "T0701".
            const std::string type = std::to_string(t);
            r["BaseWeapon"] = type + "B1S1T1";
            r["BaseOffWeapon"] = type + "B2S1T1";
            r["BaseHat"] = type + "B3S1T1";
            r["Fate1"] = price("Fate1");
            r["Fate2"] = price("Fate2");
            r["Fate3"] = price("Fate3");
            r["Fate4"] = price("Fate4");
            r["Fate5"] = "";
            r["ModelFile"] = "Tower/chr_" + model + "_sml/" + model + ".ExportJson";
            r["ModelID"] = model;
            r["IconTower"] = text("IconTower");
            // The colours repeat every five types: type 5 gives T05, type 6 goes back to T01 and
            // type 12 gives T02. The sheet's own `BackColor` is used only to confirm the rule.
            r["BackColor"] = "T0" + std::to_string((t - 1) % 5 + 1);
            if (r["BackColor"] != types.at(ti, "BackColor")) refuse("type " + type + ": BackColor is not T0 + ((t - 1) mod 5 + 1)");
            r["Color"] = places.at(si, "Color");
            r["XiangKe"] = text("XiangKe");
            r["BroNumber"] = places.at(si, "BroNumber");
            r["Show"] = 1;
            r["SellPrice"] = price("SellPrice");
            r["UpgradeTowerCost"] = 0;
            r["WeaponFile"] = "tower/" + text("word") + "/equip.plist";
            rows.push_back(std::move(r));
        }
    }
    return document("Written by tools/tablegen from tools/sheets/HeroSheet.json: ten places of each hero type.", std::move(rows));
}

// A block is a list read by position: first id, row count, owner, family, Type, Flag, Percent,
// Number, Time, SustainEffect, TriggerEffect. Moving an entry in the sheet changes its meaning
// here.
Json TowerBuff(const Json& sheet) {
    // The rows whose Target or Superposition differ from their Type's rule.
    const std::set<std::string> selfTargets = {"TB00722", "TB00738", "TB00739", "TB00740", "TB00741", "TB00742"};
    // These ids are consulted only for Type 3 rows and `selfTargets` only for the other types, so
    // an id put in the wrong set has no effect.
    const std::set<std::string> othersOnly = {"TB00211", "TB00212", "TB00213", "TB00214", "TB00215"};
    // Tests the numeric part of the id with both ends included, so TB00051 to TB00055 and TB00606
    // to TB00610 get Superposition 1.
    auto stacks = [](int n) { return (n >= 51 && n <= 55) || (n >= 606 && n <= 610); };
    Json rows = Json::array();
    for (const Json& block : sheet.at("blocks")) {
        const std::string first = block.at(0).get<std::string>();
        const int count = block.at(1).get<int>();
        const std::string owner = block.at(2).get<std::string>();
        const std::string family = block.at(3).get<std::string>();
        const int type = block.at(4).get<int>();
        if (count != 1 && count != 5) refuse(first + ": a block holds one row or five");
        // The number is cut out from the third character on and written back with five digits, so
        // an id of another shape would not come back as itself. `rfind` with position 0 tests the
        // prefix only.
        if (first.size() != 7 || first.rfind("TB", 0) != 0) refuse(first + ": not a tower buff id");
        const int n0 = std::stoi(first.substr(2));
        for (int level = 0; level < count; ++level) {
            char id[32];
            // The rows of a block take consecutive ids: a block of five from TB00211 runs to
            // TB00215. Parsing dropped the leading zeros, and %05d puts them back.
            std::snprintf(id, sizeof id, "TB%05d", n0 + level);
            const std::size_t l = static_cast<std::size_t>(level);
            const std::size_t levels = static_cast<std::size_t>(count);
            Json r = Json::object();
            r["ID"] = id;
            r["Type"] = type;
            r["Flag"] = block.at(5);
            // Type 3 gets Target 1 unless listed, every other type gets 2 unless listed. So
            // TB00213 in a Type 3 block gives 2, while TB00738 in a block of another type gives 1.
            const bool self = type == 3 ? !othersOnly.count(id) : selfTargets.count(id) > 0;
            r["Target"] = self ? 1 : 2;
            // Percent, Number and Time may differ by level, given as one value or as a list of
            // exactly `count`. Flag and the two effects are copied whole to every row of the
            // block.
            r["Percent"] = perLevel(block.at(6), l, levels, first);
            r["Number"] = perLevel(block.at(7), l, levels, first);
            r["Time"] = perLevel(block.at(8), l, levels, first);
            r["Superposition"] = stacks(n0 + level) ? 1 : 0;
            r["SustainEffect"] = block.at(9);
            r["TriggerEffect"] = block.at(10);
            // A single row's owner is its own name; a block's owner takes the family and the level.
            r["SkillName"] = count == 1 ? owner : owner + family + twoDigits(level + 1);
            rows.push_back(std::move(r));
        }
    }
    return document("Written by tools/tablegen from tools/sheets/TowerBuffSheet.json: blocks of five levels and two single rows.", std::move(rows));
}

Json AfterSkill(const Json& sheet) {
    const Json& columns = sheet.at("columns");
    std::map<std::string, std::size_t> col;
    // Maps a column name to its position, so the sheet may order its columns freely and may hold
    // extra ones. "base" and "level digits" are such columns: they steer the ids and are not
    // written.
    for (std::size_t i = 0; i < columns.size(); ++i) col[columns[i].get<std::string>()] = i;
    const std::array<const char*, 22> order = {"id",          "Range",         "Angle",         "sustain",     "hurtCD",
                                               "hurtPerSec",  "hurtType",      "XiGuai",        "SpecialHp",   "HeartHp",
                                               "MinTime",     "AttributeType", "SpecialEffect", "SpecialNumber", "SpecialTime",
                                               "EffectPosition", "effectName", "MonsterHitedEffect", "BulletEffect", "BulletSpeed",
                                               "TowerBuff",   "SkillType"};
    Json rows = Json::array();
    Json blank = Json::object();
    for (const char* name : order) {
        // Decides whether the blank row holds "" or 0 in a field. A new text field must be added
        // here as well as to `order`, or its blank cell becomes a number.
        const bool isText = std::string(name) == "id" || std::string(name) == "EffectPosition" || std::string(name) == "effectName" ||
                            std::string(name) == "MonsterHitedEffect" || std::string(name) == "BulletEffect" || std::string(name) == "TowerBuff";
        blank[name] = isText ? Json("") : Json(0);
    }
    rows.push_back(blank);
    for (const Json& base : sheet.at("bases")) {
        const std::string name = base.at(col.at("base")).get<std::string>();
        const int digits = base.at(col.at("level digits")).get<int>();
        // Zero digits means a single row without levels; any other number means five levels,
        // whatever its size.
        const int levels = digits == 0 ? 1 : 5;
        for (int level = 1; level <= levels; ++level) {
            Json r = Json::object();
            for (const char* field : order) {
                if (std::string(field) == "id") {
                    // With a base called X, 0 digits gives "X", 1 gives "X1" to "X5", and any
                    // other number gives "X01" to "X05".
                    r["id"] = digits == 0 ? name : digits == 1 ? name + std::to_string(level) : name + twoDigits(level);
                    continue;
                }
                // Apart from `id`, which is built above, every output field needs a column of the
                // same name, so a renamed column stops the build instead of leaving a gap.
                const auto it = col.find(field);
                if (it == col.end()) refuse(std::string("the ground-effect sheet has no column ") + field);
                r[field] = perLevel(base.at(it->second), static_cast<std::size_t>(level - 1), static_cast<std::size_t>(levels), name);
            }
            rows.push_back(std::move(r));
        }
    }
    return document("Written by tools/tablegen from tools/sheets/AfterSkillSheet.json; the first row is the blank row \"\".", std::move(rows));
}

// An endpoints row holds the type at 0, the attack class at 2 and the six stat pairs from 3 on.
// Each pair is four numbers: base and growth at step 01, then base and growth at step 04_4.
Json Corps(const Json& sheet) {
    // Entries 0 and 9 belong to steps 01 and 04_4, the two steps where the sheet gives values to
    // solve from.
    const std::array<double, 10> factor = {1.5, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    struct Pair {
        const char* base;
        const char* per;
    };
    // In the order of the sheet's endpoint columns; "attack" is the pair of the type's class.
    const std::array<Pair, 6> pairs = {{{"Hp", "HPPer"}, {"PAttack", "PAttackPer"}, {"PDefence", "PDefencePer"},
                                        {"MDefence", "MDefencePer"}, {"Crit", "CritPer"}, {"BaseCP", "CP"}}};
    const Json& one = sheet.at("type1");
    auto curve1 = [&](const char* column) {
        std::array<double, kCorpsSteps> v{};
        const Json& list = one.at(column);
        if (list.size() != kCorpsSteps) refuse(std::string("type 1 ") + column + " needs fifteen steps");
        for (int s = 0; s < kCorpsSteps; ++s) v[static_cast<std::size_t>(s)] = list[static_cast<std::size_t>(s)].get<double>();
        return v;
    };
    auto fixedList = [&](const char* column) {
        const Json& list = sheet.at(column);
        if (list.size() != kCorpsSteps) refuse(std::string(column) + " needs fifteen steps");
        return list;
    };
    const Json hit = fixedList("Hit");
    const Json hitPer = fixedList("HitPer");
    const Json bro = fixedList("BroNumber");

    // Type 1's curve from its 01 value to its 04_4 value, between the other type's given endpoints.
    auto followCurve = [](const std::array<double, kCorpsSteps>& c1, double a, double b, std::array<long long, kCorpsSteps>& out) {
        // Type 1's progress between its ends, from 0 to 1, is laid over a to b. If type 1 goes
        // from 100 to 300 and stands at 150, a type from 40 to 80 gets 40 + 0.25 x 40 = 50. The
        // ends come out as a and b themselves. Type 1's two end values must differ, as their
        // difference is the divisor.
        for (std::size_t s = 0; s < 10; ++s) out[s] = roundHalfUp(a + (c1[s] - c1[0]) / (c1[9] - c1[0]) * (b - a));
    };
    // Steps 05: type 1's rise over 04_4, scaled by the ratio of the 04_4 values.
    auto levelFive = [](const std::array<double, kCorpsSteps>& c1, std::array<long long, kCorpsSteps>& out) {
        // `out[9]` must be filled before this runs, since it is both the start and the scale. With
        // type 1 at 200 and then 230, a type that stands at 100 gets 100 + 30 x 100 / 200 = 115.
        for (std::size_t s = 10; s < kCorpsSteps; ++s)
            out[s] = out[9] + roundHalfUp((c1[s] - c1[9]) * static_cast<double>(out[9]) / c1[9]);
    };

    Json rows = Json::array();
    for (const Json& e : sheet.at("endpoints")) {
        const int type = e.at(0).get<int>();
        const int atkType = e.at(2).get<int>();
        const std::string where = "corps type " + std::to_string(type);
        std::map<std::string, std::array<long long, kCorpsSteps>> values;
        for (std::size_t k = 0; k < pairs.size(); ++k) {
            const Json& given = e.at(3 + k);
            const double b1 = given.at(0).get<double>(), p1 = given.at(1).get<double>();
            const double b10 = given.at(2).get<double>(), p10 = given.at(3).get<double>();
            const char* baseName = pairs[k].base;
            const char* perName = pairs[k].per;
            const auto c1Base = curve1(baseName);
            const auto c1Per = curve1(perName);
            auto& base = values[baseName];
            auto& per = values[perName];
            // Type 1 is copied from its curves, and its endpoints row serves only as a
            // cross-check. The `continue` also skips `levelFive`, as the curves already cover
            // steps 05.
            if (type == 1) {
                for (std::size_t s = 0; s < kCorpsSteps; ++s) {
                    base[s] = static_cast<long long>(c1Base[s]);
                    per[s] = static_cast<long long>(c1Per[s]);
                }
                if (base[0] != b1 || per[0] != p1 || base[9] != b10 || per[9] != p10) refuse(where + ": endpoints differ from its curves");
                continue;
            }
            if (std::string(baseName) == "BaseCP") {
                followCurve(c1Base, b1, b10, base);
                followCurve(c1Per, p1, p10, per);
            } else {
                // A growth p comes out of g x f when g lies between (p - 0.5) / f and (p + 0.5) /
                // f; the overlap of both ranges is kept. For 15 and 98 the ranges are 9.667 to
                // 10.333 and 9.75 to 9.85, so g is 9.8 and the step with factor 3 gets 29.
                const double lo = std::max((p1 - 0.5) / factor[0], (p10 - 0.5) / factor[9]);
                const double hi = std::min((p1 + 0.5) / factor[0], (p10 + 0.5) / factor[9]);
                // Endpoints of 15 and 110 would need g below 10.333 and at least 10.95, so they
                // are refused. Written as a negation, the test also refuses values that do not
                // compare.
                if (!(lo < hi)) refuse(where + " " + perName + ": no growth coefficient gives both endpoints");
                const double g = (lo + hi) / 2;
                for (std::size_t s = 0; s < 10; ++s) {
                    per[s] = roundHalfUp(g * factor[s]);
                    base[s] = rootRule(static_cast<double>(per[s]));
                }
                // The midpoint should give both endpoints back; this confirms it on the rounded
                // results before they are used.
                if (per[0] != p1 || per[9] != p10) refuse(where + " " + perName + ": the rule misses an endpoint");
                if (base[0] != b1 || base[9] != b10) {
                    // Eggplant's Crit base alone keeps its given values off the square-root rule.
                    if (!(type == 12 && std::string(baseName) == "Crit")) refuse(where + " " + baseName + ": the root rule misses an endpoint");
                    // Replaces all ten bases, not just the ends, so the column runs smoothly
                    // between its given values. The growth column keeps the values of the factor
                    // rule.
                    followCurve(c1Base, b1, b10, base);
                }
            }
            // Runs last for both columns because it builds on the final 04_4 value, which
            // `followCurve` may just have replaced.
            levelFive(c1Base, base);
            levelFive(c1Per, per);
        }
        for (int s = 1; s <= kCorpsSteps; ++s) {
            const std::size_t i = static_cast<std::size_t>(s - 1);
            // The attack pair is kept under the `PAttack` names for either class. This flag picks
            // the columns it is written to, and the other class's columns get 0.
            const bool physical = atkType == 1;
            Json r = Json::object();
            r["ID"] = corpsId(type, s);
            r["Type"] = type;
            r["AtkType"] = atkType;
            r["PAttack"] = physical ? values["PAttack"][i] : 0;
            r["PAttackPer"] = physical ? values["PAttackPer"][i] : 0;
            r["MAttack"] = physical ? 0 : values["PAttack"][i];
            r["MAttackPer"] = physical ? 0 : values["PAttackPer"][i];
            r["Hit"] = hit[i];
            r["HitPer"] = hitPer[i];
            r["Crit"] = values["Crit"][i];
            r["CritPer"] = values["CritPer"][i];
            r["Hp"] = values["Hp"][i];
            r["HPPer"] = values["HPPer"][i];
            r["PDefence"] = values["PDefence"][i];
            r["PDefencePer"] = values["PDefencePer"][i];
            r["MDefence"] = values["MDefence"][i];
            r["MDefencePer"] = values["MDefencePer"][i];
            r["BaseCP"] = values["BaseCP"][i];
            r["CP"] = values["CP"][i];
            r["BroNumber"] = bro[i];
            rows.push_back(std::move(r));
        }
    }
    return document("Written by tools/tablegen from tools/sheets/CorpsSheet.json: fifteen steps of each hero type.", std::move(rows));
}

Json TaskCsv(const Json& sheet) {
    Json rows = Json::array();
    for (const Json& group : sheet.at("groups")) {
        const Json& span = group.at("TaskID");
        std::vector<int> ids;
        // Exactly two numbers mean a range with both ends included: 301 and 318 stand for eighteen
        // tasks. A list of any other length names its tasks one by one, so two tasks that are not
        // neighbours cannot share a group by themselves.
        if (span.size() == 2) {
            for (int id = span[0].get<int>(); id <= span[1].get<int>(); ++id) ids.push_back(id);
        } else {
            for (const Json& id : span) ids.push_back(id.get<int>());
        }
        for (std::size_t i = 0; i < ids.size(); ++i) {
            const int id = ids[i];
            const std::string where = "task " + std::to_string(id);
            // A list in a group is matched to the tasks by position, not by id, and must have one
            // value per task. A column the group leaves out takes the default, whose type, 0 or
            // "", also sets the kind of cell.
            auto cell = [&](const char* column, Json absent) {
                return group.contains(column) ? perLevel(group.at(column), i, ids.size(), where) : absent;
            };
            const bool daily = id >= 301;
            int subSystem = 0;
            // The tests run in rising order, so each bound is the last id of its part: 301 to 318
            // give 1, 319 to 325 give 2, 326 to 333 give 3 and anything higher gives 4. Tasks
            // below 301 keep 0.
            if (daily) subSystem = id <= 318 ? 1 : id <= 325 ? 2 : id <= 333 ? 3 : 4;
            Json r = Json::object();
            r["TaskID"] = id;
            r["TaskSystem"] = daily ? 3 : 1;
            r["Condition1"] = cell("Condition1", 0);
            r["RewardType"] = cell("RewardType", 0);
            r["RewardNumber"] = cell("RewardNumber", 0);
            r["RewardItemID"] = cell("RewardItemID", "");
            r["JumpMap"] = cell("JumpMap", 0);
            r["Start"] = cell("Start", "");
            r["Over"] = cell("Over", "");
            r["TaskName"] = "";
            r["TaskDescription"] = "";
            r["TaskSubSystem"] = subSystem;
            r["TaskType1"] = cell("TaskType1", 0);
            r["TaskType2"] = cell("TaskType2", 0);
            r["TaskType3"] = cell("TaskType3", 0);
            r["Condition2"] = cell("Condition2", 0);
            r["DailyRefresh"] = daily ? 2 : 1;
            // The bound here is not the daily one: a task with id 200 gets DailyLimit 1 although
            // its DailyRefresh is 1.
            r["DailyLimit"] = id <= 123 ? 0 : 1;
            r["RewardType1"] = 0;
            r["RewardNumber1"] = 0;
            r["RewardItemID1"] = "";
            rows.push_back(std::move(r));
        }
    }
    return document("Written by tools/tablegen from tools/sheets/TaskSheet.json. TaskName and TaskDescription, the designer's own unread strings, are left empty.",
                    std::move(rows));
}

Json AchievementCsv(const Json& sheet) {
    Json rows = Json::array();
    // Counts rows across all groups and is never reset, so adding or moving a group in the sheet
    // changes the ids of the rows after it.
    int running = 0;
    for (const Json& group : sheet.at("groups")) {
        const Json& span = group.at("GroupID");
        const int firstGroup = span[0].get<int>();
        // A single number stands for one group, two for a range with both ends included.
        const int lastGroup = span.size() == 2 ? span[1].get<int>() : firstGroup;
        const std::size_t groups = static_cast<std::size_t>(lastGroup - firstGroup + 1);
        for (int g = firstGroup; g <= lastGroup; ++g) {
            const std::size_t gi = static_cast<std::size_t>(g - firstGroup);
            const std::string where = "achievement group " + std::to_string(g);
            // A column may be left out (0), be one value for all groups, be a list with one value
            // per group, or be an object whose "levels" holds one value or three. In a range from
            // 1001 to 1003, the list 4, 5, 6 gives group 1002 a 5 on all three levels.
            auto value = [&](const char* column, std::size_t level) -> Json {
                if (!group.contains(column)) return 0;
                const Json& v = group.at(column);
                // Must be tested before the plain case, as `perLevel` returns anything that is not
                // a list unchanged and would put the whole object in the cell.
                if (v.is_object()) return perLevel(v.at("levels"), level, 3, where);
                return perLevel(v, gi, groups, where);
            };
            // The thresholds go by level only, so every group of a range shares the same three.
            const Json& conditions = group.at("Condition1");
            if (conditions.size() != 3) refuse(where + ": three levels need three thresholds");
            for (std::size_t level = 0; level < 3; ++level) {
                // Raised before use, so the first row gets id 1001 and the fourth, level 1 of the
                // second group, gets 1004. Group 1041 still counts here but takes 1112 to 1114 for
                // its three levels.
                ++running;
                // 1109 to 1111 are not used: the last group's ids follow on from 1112.
                const int id = g == 1041 ? 1112 + static_cast<int>(level) : 1000 + running;
                Json r = Json::object();
                r["GroupID"] = g;
                r["Level"] = static_cast<int>(level) + 1;
                // The id is written as text, while `GroupID` and `Level` stay numbers.
                r["AchievementID"] = std::to_string(id);
                r["RewardType"] = 2;
                r["RewardNumber"] = 10;
                r["Condition1"] = conditions[level];
                r["Condition2"] = 0;
                r["TaskType1"] = value("TaskType1", level);
                r["AchievementType2"] = value("AchievementType2", level);
                r["AchievementType3"] = value("AchievementType3", level);
                r["AchievementSharing"] = g == 1036 || g == 1037 ? 1 : 2;
                r["Backup"] = "";
                r["RewardItemID"] = "";
                rows.push_back(std::move(r));
            }
        }
    }
    return document("Written by tools/tablegen from tools/sheets/AchievementSheet.json, in group and level order (the running keys).",
                    std::move(rows));
}

}  // namespace TableRules
