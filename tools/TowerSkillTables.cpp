// The tower-skill table from its source sheets.
//
// A sheet lists its bases; each base holds cells, one per column it names. A cell is one value for
// all of the base's rows, five values by level ([l01, l02, l03, l04, l05]), or an object by family
// whose keys name one or more families ("00", "01 02") and whose values are again one value or five.
// A column a base does not name takes the sheet's value for the base's kind ("kinds": "normal",
// "trigger", "active"), else the sheet's "plain" value, else 0 or "". `SkillID`, `SkillType` and
// `SkillFamily` come from the key. "buffs" gives, per family, the first ids of the tower-buff blocks
// that rise by one a level (an object {"same": id} names one id at every level); each list item is
// followed by ";". "afterSkill" gives, per family, a ground-effect name that takes the level digit.
#include "tools/TowerSkillTables.hpp"

#include <array>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>

namespace TableRules {

namespace {

// Throws, so the first broken entry stops the whole table. Being marked noreturn lets callers go
// on as if the refused case were gone, as familyEntry does when it dereferences `found`.
[[noreturn]] void refuse(const std::string& what) { throw SheetError(what); }

// Decides both the value of a column that nothing sets, 0 or "", and the JSON type checkKind
// accepts for it.
enum class Kind { Number, Text };

struct Column {
    const char* name;
    Kind kind;
};

// The record's 53 fields in its layout order.
const std::array<Column, 53> kColumns = {{
    {"SkillID", Kind::Text},          {"SkillType", Kind::Number},          {"SkillFamily", Kind::Number},
    {"Range", Kind::Number},          {"DamageRange", Kind::Number},        {"BlindRage", Kind::Number},
    {"PDamage", Kind::Number},        {"MDamage", Kind::Number},            {"CD", Kind::Number},
    {"TriggerTimes", Kind::Number},   {"CostNumber", Kind::Number},         {"VimbleEnergy", Kind::Number},
    {"SpecialEffect", Kind::Number},  {"SputteringRange", Kind::Number},    {"SputteringDamage", Kind::Number},
    {"ChainNumber", Kind::Number},    {"DamageContinue", Kind::Number},     {"MonsterHitDamage", Kind::Number},
    {"TowerBuff", Kind::Text},        {"AfterSkill", Kind::Text},           {"IsSkyOrGround", Kind::Number},
    {"ChangeTarget", Kind::Number},   {"Attribute", Kind::Number},          {"SkillRange", Kind::Number},
    {"TargateRange", Kind::Number},   {"TowerIsIn", Kind::Number},          {"MonsterIsIn", Kind::Number},
    {"ObjectIsIn", Kind::Number},     {"SkillAdsorption", Kind::Number},    {"AttackAnimation", Kind::Text},
    {"AttackAnimationUpAndDown", Kind::Number}, {"AttackAnimationLoops", Kind::Number}, {"Casting", Kind::Number},
    {"PlayTime", Kind::Number},       {"FrameEvent1", Kind::Text},          {"FrameEvent2", Kind::Text},
    {"WayOut1", Kind::Text},          {"WayOut2", Kind::Text},              {"WeaponEffName", Kind::Text},
    {"AttackEffect", Kind::Text},     {"BulletEffect", Kind::Text},         {"MonsterHitedEffect", Kind::Text},
    {"SpecialHitedEffect", Kind::Text}, {"MonsterStatusChangeEffect", Kind::Text}, {"SkillEffectChange", Kind::Text},
    {"BulletSpeed", Kind::Number},    {"SkillFile", Kind::Text},            {"SkillTarget", Kind::Number},
    {"SepecialCon", Kind::Number},    {"AttributeSupport", Kind::Text},     {"WeaponEffBound", Kind::Text},
    {"MonsterDamageClass", Kind::Number}, {"DamageInterval", Kind::Number},
}};

// Null means the table has no such column, which checkColumns turns into a refusal.
const Column* column(const std::string& name) {
    for (const Column& c : kColumns)
        if (name == c.name) return &c;
    return nullptr;
}

// These three are worked out from the base, family and level, so a sheet may not set them and they
// cannot disagree with the id.
bool fromKey(const std::string& name) { return name == "SkillID" || name == "SkillType" || name == "SkillFamily"; }

std::string twoDigits(int n) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d", n);
    return buffer;
}

// Splits at runs of white space, so "01  02" gives "01" and "02", and an empty text gives no
// words.
std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The entry of a by-family object that names `family`; refuses when none or more than one does.
const Json& familyEntry(const Json& cell, const std::string& family, const std::string& where) {
    const Json* found = nullptr;
    for (const auto& [keys, value] : cell.items())
        for (const std::string& k : words(keys))
            if (k == family) {
                // The search goes on after a hit to catch a second one: with the keys "00 01" and
                // "01", family 01 is refused while 00 is found.
                if (found) refuse(where + ": family " + family + " is given twice");
                found = &value;
            }
    if (!found) refuse(where + ": no value for family " + family);
    return *found;
}

// The value of a cell for one row.
Json valueOf(const Json& cell, const std::string& family, int level, const std::string& where) {
    // Narrows a pointer step by step, first by family and then by level, and copies just the final
    // value. The order lets a family hold a list, but not a list hold families. With {"00": 5, "01
    // 02": [1, 2, 3, 4, 5]}, family 02 at level 3 gives 3, and family 00 gives 5 at every level.
    const Json* v = &cell;
    if (v->is_object()) v = &familyEntry(*v, family, where);
    if (v->is_array()) {
        if (v->size() != 5) refuse(where + ": " + std::to_string(v->size()) + " values for five levels");
        // Levels count from 1 and the list from 0, so level 5 reads index 4; the caller keeps
        // `level` within 1 to 5.
        v = &(*v)[static_cast<std::size_t>(level - 1)];
    }
    // Also stops null, true or false, and anything nested deeper than family and level.
    if (!v->is_number() && !v->is_string()) refuse(where + ": a cell holds a number, a text, five of them or one per family");
    return *v;
}

// Whole numbers and fractions both count as numbers, but a number in quotes is a text and is
// refused in a Number column.
void checkKind(const Json& value, const Column& c, const std::string& where) {
    if (c.kind == Kind::Number && !value.is_number()) refuse(where + ": " + c.name + " holds numbers");
    if (c.kind == Kind::Text && !value.is_string()) refuse(where + ": " + c.name + " holds text");
}

// Each named column of a value set exists and is not one of the key's.
void checkColumns(const Json& set, const std::string& where) {
    // TowerSkillCsv looks values up by the names in kColumns, so without this check a misspelled
    // column would be ignored and its default written.
    for (const auto& [name, value] : set.items()) {
        if (!column(name)) refuse(where + ": no column " + name);
        if (fromKey(name)) refuse(where + ": " + name + " comes from the key");
    }
}

// Builds the list for one family at one level, in the order of the blocks. At level 3, ["TB00101",
// {"same": "TB00007"}] gives "TB00103;TB00007;".
std::string buffList(const Json& blocks, int level, const std::string& where) {
    std::string list;
    for (const Json& block : blocks) {
        if (block.is_object()) {
            list += block.at("same").get<std::string>() + ";";
            continue;
        }
        const std::string first = block.get<std::string>();
        if (first.size() != 7 || first.rfind("TB", 0) != 0) refuse(where + ": " + first + " is not a tower buff id");
        char id[32];
        // The number is read as decimal despite its leading zeros, raised by level - 1 and padded
        // back to five digits, so level 1 gives the first id itself.
        std::snprintf(id, sizeof id, "TB%05d", std::stoi(first.substr(2)) + level - 1);
        list += std::string(id) + ";";
    }
    return list;
}

}  // namespace

const std::vector<std::string>& towerSkillSheetFiles() {
    static const std::vector<std::string> files = {"TowerSkillsTypes01to04.json", "TowerSkillsTypes05to08.json",
                                                   "TowerSkillsTypes09to12.json", "TowerSkillsTypes13to16.json",
                                                   "TowerSkillsTypes17to20.json"};
    return files;
}

// Reads from the end, as the last four characters are always family and level: "P10203" gives base
// "P1", family 2, level 3. An id under five characters has no room for a base. The ranges of
// family and level are not checked here.
bool decomposeSkillId(const std::string& id, SkillKey& out) {
    if (id.size() < 5) return false;
    const std::string digits = id.substr(id.size() - 4);
    // All four characters are checked before `out` is touched, so it stays unchanged on false and
    // the conversions below cannot throw.
    for (char ch : digits)
        if (ch < '0' || ch > '9') return false;
    out.base = id.substr(0, id.size() - 4);
    out.family = std::stoi(digits.substr(0, 2));
    out.level = std::stoi(digits.substr(2));
    return true;
}

// The ending is tested first, so a base that begins with P or A and ends in _basicattack is still
// type 1. The ending alone, with nothing before it, is not a base and gives 0, which TowerSkillCsv
// refuses.
int skillTypeOfBase(const std::string& base) {
    const std::string normal = "_basicattack";
    if (base.size() > normal.size() && base.compare(base.size() - normal.size(), normal.size(), normal) == 0) return 1;
    if (!base.empty() && base[0] == 'P') return 2;
    if (!base.empty() && base[0] == 'A') return 3;
    return 0;
}

// Checks the names in a sheet first, then writes one row for each base, family and level, in sheet
// order. A base that lists no families gets 00, 01 and 02, which makes 15 rows.
Json TowerSkillCsv(const std::vector<Json>& sheets) {
    const std::set<std::string> sheetKeys = {"_note", "plain", "kinds", "bases", "choices"};
    const std::set<std::string> baseKeys = {"base", "families", "cells", "buffs", "afterSkill", "note"};
    // Indexed by the result of skillTypeOfBase, so the order must match its numbers; the empty
    // name fills slot 0, which is refused before the lookup.
    const std::array<const char*, 4> kindNames = {"", "normal", "trigger", "active"};
    Json rows = Json::array();
    // Lives across all sheets, so the same id coming from two different sheets is refused too.
    std::set<std::string> keys;
    for (const Json& sheet : sheets) {
        for (const auto& [name, value] : sheet.items())
            if (!sheetKeys.count(name)) refuse("a tower-skill sheet has no section " + name);
        const Json plain = sheet.value("plain", Json::object());
        const Json kinds = sheet.value("kinds", Json::object());
        checkColumns(plain, "plain");
        for (const auto& [kind, set] : kinds.items()) {
            if (kind != "normal" && kind != "trigger" && kind != "active") refuse("no kind " + kind);
            checkColumns(set, kind);
        }
        for (const Json& b : sheet.at("bases")) {
            for (const auto& [name, value] : b.items())
                if (!baseKeys.count(name)) refuse("a base has no entry " + name);
            const std::string base = b.at("base").get<std::string>();
            const int type = skillTypeOfBase(base);
            if (type == 0) refuse(base + ": a base ends in _basicattack or begins with P or A");
            const Json cells = b.value("cells", Json::object());
            checkColumns(cells, base);
            const Json& kindSet = kinds.value(kindNames[static_cast<std::size_t>(type)], Json::object());
            const Json families = b.value("families", Json::array({"00", "01", "02"}));
            const Json buffs = b.value("buffs", Json::object());
            // Null marks a base without the entry, which then falls through to the kind and plain
            // values.
            const Json after = b.value("afterSkill", Json());
            // Cells are looked up before blocks, so with both given the blocks would be dropped
            // without a word.
            if (cells.contains("TowerBuff") && !buffs.empty()) refuse(base + ": TowerBuff is given both as cells and as blocks");
            for (const Json& f : families) {
                const std::string family = f.get<std::string>();
                // The id needs two characters here, since decomposeSkillId takes exactly four off
                // the end.
                if (family.size() != 2) refuse(base + ": family " + family + " is not two digits");
                for (int level = 1; level <= 5; ++level) {
                    const std::string id = base + family + twoDigits(level);
                    if (!keys.insert(id).second) refuse(id + " is written twice");
                    Json r = Json::object();
                    for (const Column& c : kColumns) {
                        const std::string name = c.name;
                        const std::string where = id + " " + name;
                        Json v;
                        // The first source that has the column wins: key, cells, buffs or
                        // afterSkill, kind, plain, then the default. SkillFamily keeps just the
                        // last digit, so family "12" gives 2 while the id holds both.
                        if (name == "SkillID") v = id;
                        else if (name == "SkillType") v = type;
                        else if (name == "SkillFamily") v = std::stoi(family) % 10;
                        else if (cells.contains(name)) v = valueOf(cells[name], family, level, where);
                        else if (name == "TowerBuff" && !buffs.empty()) {
                            // Asked first because familyEntry refuses a family it cannot find.
                            // Here a family without blocks is allowed and gets "", not the kind or
                            // plain value.
                            bool named = false;
                            for (const auto& [k, blocks] : buffs.items())
                                for (const std::string& w : words(k)) named = named || w == family;
                            v = named ? buffList(familyEntry(buffs, family, where), level, where) : "";
                        } else if (name == "AfterSkill" && !after.is_null()) {
                            // A text serves all families, while an object must name each family of
                            // the base, or familyEntry refuses.
                            const Json& stem = after.is_object() ? familyEntry(after, family, where) : after;
                            // An empty stem stays empty instead of becoming a bare digit; "smoke"
                            // at level 3 becomes "smoke3".
                            v = stem.get<std::string>().empty() ? "" : stem.get<std::string>() + std::to_string(level);
                        } else if (kindSet.contains(name)) v = valueOf(kindSet[name], family, level, where);
                        else if (plain.contains(name)) v = valueOf(plain[name], family, level, where);
                        else v = c.kind == Kind::Number ? Json(0) : Json("");
                        // Runs on the final value, whichever source it came from, so a kind or
                        // plain value of the wrong type is caught when a row uses it.
                        checkKind(v, c, where);
                        r[name] = std::move(v);
                    }
                    rows.push_back(std::move(r));
                }
            }
        }
    }
    // Reached only when no entry was refused, so there is never a table with part of its rows.
    return document("Written by tools/tablegen from tools/sheets/TowerSkills*.json: every base in its families and five levels.",
                    std::move(rows));
}

}  // namespace TableRules
