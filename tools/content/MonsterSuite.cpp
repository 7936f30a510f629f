// The monster rows: counts, the rule columns, the endless pools and the handbook classes, and every
// monster id the other rows name.
#include "tools/content/ContentCheck.hpp"

#include "core/StringUtil.hpp"
#include "data/Tables.hpp"

#include <array>
#include <map>
#include <set>
#include <string>

namespace {

using ContentCheck::Checker;
// Passed to the checker as the table label, and also the name run hands to ready and references
// hands to allowedDangling, so all of these depend on the same spelling.
constexpr const char* kTable = "MonsterCsv";

// Strips the three characters "M00" and reads the rest as decimal, so "M00201" gives 201 and
// "M00013" gives 13. Other prefixes, such as "ExM10101", give -1, which ruleColumns uses as its
// mark for extra rows. Digits must follow "M00", because std::stoi throws when it finds none.
int monsterNumber(const std::string& id) { return id.rfind("M00", 0) == 0 ? std::stoi(id.substr(3)) : -1; }
bool in(int n, int from, int to) { return n >= from && n <= to; }

// Tallies in one pass, then compares with fixed totals, so adding or removing a row means updating
// several numbers here together. Reading the maps with operator[] turns a kind with no rows into
// 0, which is still compared rather than skipped.
void counts(Checker& c) {
    std::map<std::string, long long> type;
    std::map<int, long long> armor, flight;
    std::set<std::string> models;
    long long noSkill = 0, dearBoss = 0;
    std::map<std::string, std::map<int, long long>> pools;
    for (const auto& e : Global::MonsterCsv) {
        const auto& r = *e.record;
        ++type[r.Type];
        ++armor[r.ArmorType];
        ++flight[r.IsFlight];
        models.insert(r.ModelID);
        if (r.Skill.empty()) ++noSkill;
        if (r.Cost == 99) ++dearBoss;
        const auto pool = string::split(r.InfType, ';');
        // Only an InfType that splits into a name and a numeric tier is tallied; rows outside the
        // endless pools leave the field empty and drop out here.
        if (pool.size() == 2)
            if (const auto tier = string::toNumber(pool[1])) ++pools[pool[0]][static_cast<int>(*tier)];
    }
    c.count(kTable, "rows", static_cast<long long>(Global::MonsterCsv.size()), 81);
    c.count(kTable, "Normal rows", type["Normal"], 31);
    c.count(kTable, "Elite rows", type["Elite"], 25);
    c.count(kTable, "Boss rows", type["Boss"], 25);
    // Indexed by ArmorType minus one. The five numbers add up to the 81 rows, so when all of them
    // match, no row can hold another ArmorType; the Type and IsFlight totals work the same way.
    const long long armors[] = {24, 18, 18, 20, 1};
    for (int a = 1; a <= 5; ++a) c.count(kTable, "ArmorType " + std::to_string(a) + " rows", armor[a], armors[a - 1]);
    const long long flights[] = {68, 7, 6};
    for (int f = 0; f <= 2; ++f) c.count(kTable, "IsFlight " + std::to_string(f) + " rows", flight[f], flights[f]);
    c.count(kTable, "rows without Skill", noSkill, 12);
    c.count(kTable, "rows of Cost 99", dearBoss, 21);
    c.count(kTable, "distinct ModelID", static_cast<long long>(models.size()), 54);
    // Each array holds tiers 1 to 3 in order, so "Normal" tier 2 is expected to have 9 rows.
    const std::map<std::string, std::array<long long, 3>> want = {
        {"Normal", {8, 9, 8}}, {"Elite", {8, 9, 8}}, {"Boss", {4, 5, 4}}, {"Eboss", {1, 1, 1}}};
    for (const auto& [name, tiers] : want)
        for (int t = 1; t <= 3; ++t)
            c.count(kTable, "endless pool " + name + " tier " + std::to_string(t), pools[name][t], tiers[t - 1]);
}

void ruleColumns(Checker& c) {
    std::map<int, std::vector<std::pair<int, std::string>>> classes;  // listed rows by Class, with Queue
    for (const auto& e : Global::MonsterCsv) {
        const auto& r = *e.record;
        const int n = monsterNumber(r.ID);
        const bool ex = n < 0;
        // Numbers up to 24 cycle through the worlds, so 5 gives (5 - 1) % 3 + 1 = 2; higher ones
        // take the hundreds digit, so 210 also gives 2. Extra rows have world 0. The World,
        // InfType and DdgLevelPerLevel rules all build on this value.
        const int world = ex ? 0 : n <= 24 ? (n - 1) % 3 + 1 : n / 100;
        auto expect = [&](const char* column, double got, double want) {
            if (got != want)
                c.fail(kTable, r.ID, column, string::fromNumber(got) + ", the rule gives " + string::fromNumber(want));
        };
        expect("HPperLevel", r.HPperLevel, in(n, 13, 15) || in(n, 210, 212) ? 0.1 : 0.2);
        expect("DdgLevelPerLevel", r.DdgLevelPerLevel, ex ? 0.3 : (n == 1 || n == 4) ? 0 : 0.1 * world);
        // Row 220 is tested first, so its height is 40 whatever its IsFlight says; an IsFlight of
        // 2 expects 0, just like 0.
        expect("FlightHeight", r.FlightHeight, n == 220 ? 40 : r.IsFlight == 1 ? 70 : 0);
        expect("JianSu", r.JianSu, in(n, 13, 18) ? 101 : 0);
        expect("FanYin", r.FanYin, in(n, 210, 212) ? 201 : in(n, 301, 303) ? 202 : 0);
        expect("XuanYun", r.XuanYun, in(n, 19, 24) || n == 217 ? 301 : 0);
        expect("KeBuff", r.KeBuff, in(n, 110, 112) ? 401 : 0);
        // Bosses that are exempt from the 99 cost. Changing this set also changes the "rows of
        // Cost 99" total in counts.
        const bool cheap = r.ID.rfind("ExM", 0) == 0 || n == 220;
        expect("Cost", r.Cost, r.Type == "Boss" && !cheap ? 99 : 1);
        expect("World", r.World, world);
        if (r.AntiCrit < 40 || r.AntiCrit > 120) c.fail(kTable, r.ID, "AntiCrit", "outside 40 to 120");
        if (r.TimeUp != 0 && r.TimeUp != 1 && r.TimeUp != 2 && r.TimeUp != 10 && r.TimeUp != 15)
            c.fail(kTable, r.ID, "TimeUp", "not one of 0, 1, 2, 10, 15");
        // The length test comes first because size() - 4 is unsigned and would wrap on a shorter
        // name, making substr throw. A ModelID of "Foo_Act" gives base "Foo" and the file
        // "Monster/Foo/Foo_Act.ExportJson".
        const std::string base = r.ModelID.size() > 4 ? r.ModelID.substr(0, r.ModelID.size() - 4) : "";
        if (r.ModelID.size() <= 4 || r.ModelID.substr(r.ModelID.size() - 4) != "_Act")
            c.fail(kTable, r.ID, "ModelID", "does not end with \"_Act\"");
        else if (r.ModelFile != "Monster/" + base + "/" + r.ModelID + ".ExportJson")
            c.fail(kTable, r.ID, "ModelFile", "is not the folder of ModelID");
        // Stays empty for rows that belong to no endless pool. The three "Eboss" numbers are
        // matched before the general form, which would otherwise file them under their own Type.
        std::string pool;
        if (!ex && n != 114 && !in(n, 217, 220) && n != 313)
            pool = n == 113 ? "Eboss;1;" : n == 216 ? "Eboss;2;" : n == 314 ? "Eboss;3;" : r.Type + ";" + std::to_string(world) + ";";
        if (r.InfType != pool) c.fail(kTable, r.ID, "InfType", "\"" + r.InfType + "\", the rule gives \"" + pool + "\"");
        // Close to the pool exclusions above but not the same set: 217 is in no pool yet must
        // still appear in the atlas.
        const bool hidden = r.ID.rfind("ExM", 0) == 0 || n == 114 || in(n, 218, 220) || n == 313;
        if (r.IsAtlas != (hidden ? "0" : "1")) c.fail(kTable, r.ID, "IsAtlas", "\"" + r.IsAtlas + "\" against the rule");
        if (ex ? r.Queue != 180 : (r.Queue < 1 || r.Queue > 72)) c.fail(kTable, r.ID, "Queue", "outside its range");
        if (ex ? (r.Class < 92 || r.Class > 100) : (r.Class < 1 || r.Class > 31)) c.fail(kTable, r.ID, "Class", "outside its range");
        if (r.AnimationT != "L" || r.AnimationB != "L" || r.AnimationL != "L" || r.AnimationR != "L")
            c.fail(kTable, r.ID, "AnimationL", "every direction plays the \"L\" set");
        if (r.AnimationLX != 1 || r.AnimationRX != -1 || r.AnimationTX != 1 || r.AnimationBX != -1 || r.AnimationLY != 1 ||
            r.AnimationRY != 1 || r.AnimationTY != 1 || r.AnimationBY != 1)
            c.fail(kTable, r.ID, "AnimationRX", "the direction factors are 1, -1, 1, -1 and 1");
        if (string::split(r.Skill, ';').size() > 4) c.fail(kTable, r.ID, "Skill", "more than four skills");
        for (const auto& sound : string::split(r.Sound, ';'))
            if (sound.rfind("MonsterDeath_S_", 0) != 0) c.fail(kTable, r.ID, "Sound", "\"" + sound + "\" is no death sound");
        // Gathered here and judged after the loop, since the size of a class is known only once
        // every row has been read.
        if (r.IsAtlas == "1") classes[r.Class].emplace_back(r.Queue, r.ID);
    }
    for (const auto& [cls, rows] : classes)
        if (rows.size() > 3) c.fail(kTable, rows.front().second, "Class", "a handbook class lists more than three rows");
}

// Every monster id named where play reaches it has a row.
void references(Checker& c) {
    // An id passes if it is empty, has a row, or is on the allowed list for this table. A failure
    // is reported against the row that names the monster, since the monster itself has no row to
    // point at.
    auto known = [&](const char* table, const std::string& key, const char* column, const std::string& id) {
        if (id.empty() || Global::MonsterCsv.find(id) || ContentCheck::allowedDangling(kTable, id)) return;
        c.fail(table, key, column, "monster \"" + id + "\" has no row");
    };
    for (const auto& e : Global::TollgateScv)
        for (const auto& id : string::split(e.record->NewMonster, ';'))
            known("TollgateScv", std::to_string(e.key), "NewMonster", id);
    for (const auto& e : Global::MonsterSkillCsv) known("MonsterSkillCsv", e.key, "SummonID", e.record->SummonID);
    for (const auto& e : Global::BlockCsv)
        for (const auto& id : string::split(e.record->BossId, ';')) known("BlockCsv", e.key, "BossId", id);
    // Only groups a wave names are played; the others may name kinds without rows (the wave suite
    // keeps that list exact).
    std::set<std::string> named;
    // Must be complete before the group loop below, which skips any group whose key is not in this
    // set.
    for (const auto& [tollgate, entries] : Global::WaveCsv)
        for (const auto& entry : entries) named.insert(entry.record->Name);
    for (const auto& e : Global::MonsterGroupCsv)
        if (named.count(e.key))
            for (const auto* id : {&e.record->MonsterID1, &e.record->MonsterID2, &e.record->MonsterID3})
                known("MonsterGroupCsv", e.key, "MonsterID", *id);
    // The forms a monster turns into, and the thieves the server may name.
    for (const char* id : {"M00201", "M00202", "M00203", "M00217", "M00219", "ExM10101", "ExM10102", "ExM10103"})
        known(kTable, id, "ID", id);
}

void run(Checker& c) {
    // Has its own readiness test because it needs two tables; when it is skipped, the checks that
    // follow can still run.
    if (c.ready("monster skills resolve", {kTable, "MonsterSkillCsv"}))
        for (const auto& e : Global::MonsterCsv)
            for (const auto& skill : string::split(e.record->Skill, ';'))
                if (!Global::MonsterSkillCsv.find(skill)) c.fail(kTable, e.key, "Skill", "skill \"" + skill + "\" has no row");
    // Stops before all three remaining checks, since each of them reads the monster table.
    if (!c.ready("monster counts and rules", {kTable})) return;
    counts(c);
    ruleColumns(c);
    references(c);
}

// Nothing in this namespace calls run directly; its address is handed over when this object is
// constructed during static initialisation, so the object has to stay at namespace scope.
const ContentCheck::Registered suite{"monster", &run};

}  // namespace
