// The monster rows: the roster sheet gives what differs from row to row, the rules the rest.
#include "tools/ContentTables.hpp"

#include "tools/Sheets.hpp"

#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace ContentTables {

namespace {

// Builds the monster table and the monster skill table as JSON documents from markdown sheets. For
// monsters, the ids of the whole roster are gathered first so the handbook can number them; then
// each row takes some columns from its cells and derives the others from its id, number range,
// world and type. For skills, a mechanics row is laid over a blank row and joined by id with its
// presentation row. A row of the wrong width, a monster number no rule covers or a skill without a
// presentation row throws, so no partial table is returned.
Json number(double value) {
    // A whole value is stored as an integer, so 2.0 becomes 2 while 0.2 stays a double. The cast
    // needs a value within the range of long long.
    if (value == static_cast<double>(static_cast<long long>(value))) return static_cast<long long>(value);
    return value;
}

// "M00213" -> 213; the Ex rows have no number of this kind.
int monsterNumber(const std::string& id) { return id.rfind("M00", 0) == 0 ? std::stoi(id.substr(3)) : -1; }

bool in(int n, int from, int to) { return n >= from && n <= to; }

// World 1 to 3 of an M row, 0 for the Ex rows.
int worldOf(const std::string& id) {
    // Numbers 1 to 24 cycle through the worlds: 1, 2, 3 give 1, 2, 3 and 4 gives 1 again. Higher
    // numbers carry the world in their hundreds, so 213 gives 2.
    const int n = monsterNumber(id);
    if (n < 0) return 0;
    if (n <= 24) return (n - 1) % 3 + 1;
    return n / 100;
}

// Gives the sound names as a list in which each name ends in a semicolon: number 112 gives
// "MonsterDeath_S_Male02;MonsterDeath_S_Male03;". The first matching range decides, and a number
// outside them all throws, so a new roster number needs a range here before the table can be
// built.
std::string deathSounds(const std::string& id) {
    const int n = monsterNumber(id);
    auto run = [](const char* family, int from, int to) {
        std::string out;
        for (int i = from; i <= to; ++i) {
            char buffer[64];
            std::snprintf(buffer, sizeof buffer, "MonsterDeath_S_%s%02d;", family, i);
            out += buffer;
        }
        return out;
    };
    // The Ex rows all carry -1, which no range below covers; without this line they would reach
    // the throw.
    if (n < 0) return run("Childish", 5, 5);
    if (in(n, 1, 12)) return run("Childish", 1, 5);
    if (in(n, 13, 18)) return run("Dog", 1, 3);
    if (in(n, 19, 24)) return run("Male", 1, 3);
    if (in(n, 101, 109) || in(n, 201, 203) || in(n, 213, 215) || n == 217 || n == 219) return run("Stupid", 1, 5);
    if (n == 110 || n == 111 || in(n, 304, 306)) return run("Male", 1, 1);
    if (n == 112 || in(n, 301, 303)) return run("Male", 2, 3);
    if (n == 113 || n == 114) return run("Bear", 1, 3);
    if (in(n, 204, 206) || in(n, 307, 310)) return run("Insects", 1, 3);
    if (in(n, 207, 209) || n == 216 || n == 218) return run("Coffin", 1, 1);
    if (in(n, 210, 212)) return run("Childish", 4, 5);
    if (n == 311 || n == 312 || n == 314) return run("Queen", 1, 3);
    if (n == 220 || n == 313) return "";
    throw std::runtime_error("no death sounds for " + id);
}

// Gives "type;world;" for an ordinary row, so M00005 of type Elite gives "Elite;2;". An empty
// result keeps a row out of the pools, and three numbers get an Eboss pool for their world
// whatever their type says.
std::string endlessPool(const std::string& id, const std::string& type) {
    const int n = monsterNumber(id);
    if (n < 0 || n == 114 || in(n, 217, 220) || n == 313) return "";
    if (n == 113) return "Eboss;1;";
    if (n == 216) return "Eboss;2;";
    if (n == 314) return "Eboss;3;";
    return type + ";" + std::to_string(worldOf(id)) + ";";
}

// The handbook order of the M rows: world by world, the shared kinds of the world first, then the
// world's own rows; with the species number of each row.
struct Handbook {
    std::map<std::string, int> queue;
    std::map<std::string, int> species;
};

// Numbers the rows with two counters that run on through all three worlds. World 1 takes M00001,
// M00004 to M00022 as queue 1 to 8 and species 1 to 4, then its own rows from queue 9 and species
// 5. The shared ids are generated here, not looked up in the roster, while the own rows follow the
// order of `ids`.
Handbook handbook(const std::vector<std::string>& ids) {
    // The first number of each species among the world rows; a species runs to the next start.
    const std::vector<int> starts = {101, 104, 107, 110, 113, 201, 204, 207, 210, 213, 216, 218, 220,
                                     301, 304, 307, 310, 313, 314};
    Handbook out;
    int queue = 0, species = 0;
    for (int w = 1; w <= 3; ++w) {
        for (int nn = w; nn <= w + 21; nn += 3) {
            char id[32];
            std::snprintf(id, sizeof id, "M000%02d", nn);
            // The normal and elite forms of a shared kind (nn and nn + 3) make one species.
            if ((nn - w) % 6 == 0) ++species;
            out.queue[id] = ++queue;
            out.species[id] = species;
        }
        for (const auto& id : ids) {
            const int n = monsterNumber(id);
            if (n < 100 || n / 100 != w) continue;
            // A species begins only when its starting row is met, and later rows keep the current
            // number: 101 to 103 share one and 104 opens the next. The roster must therefore list
            // the rows of a world in rising order.
            for (const int s : starts)
                if (s == n) ++species;
            out.queue[id] = ++queue;
            out.species[id] = species;
        }
    }
    return out;
}

}  // namespace

// Reads the roster twice: queue and species numbers depend on the rows before, so the handbook has
// to be complete before any row is written.
Json MonsterCsv() {
    const auto roster = Sheets::table("monster_roster.md");
    std::vector<std::string> ids;
    for (const auto& cells : roster) ids.push_back(cells.at(0));
    const Handbook book = handbook(ids);
    // Counters for the Class of the Ex rows: ExM ids count up from 92, the other Ex ids from 95.
    // Three ExM rows fit before the two runs would meet.
    int thief = 0, unit = 0;
    Json rows = Json::array();
    for (const auto& c : roster) {
        // The cells are read by fixed index up to 14 below, so the width is checked before any of
        // them is touched.
        if (c.size() != 15) throw std::runtime_error("monster roster row " + c.at(0) + " has " + std::to_string(c.size()) + " cells");
        const std::string id = c[0];
        const std::string type = c[1];
        const std::string model = c[2];
        const int n = monsterNumber(id);
        const int world = worldOf(id);
        const bool ex = n < 0;
        const std::string modelId = model + "_Act";
        Json r = Json::object();
        r["ID"] = id;
        r["Type"] = type;
        r["HP"] = number(Sheets::number(c[4]));
        r["HPperLevel"] = number(in(n, 13, 15) || in(n, 210, 212) ? 0.1 : 0.2);
        r["DdgLevel"] = number(Sheets::number(c[5]));
        // Ex rows grow by 0.3, M00001 and M00004 not at all, and the others by a tenth per world,
        // for example 0.2 for M00213.
        r["DdgLevelPerLevel"] = number(ex ? 0.3 : (n == 1 || n == 4) ? 0 : 0.1 * world);
        r["PDefLevel"] = number(Sheets::number(c[6]));
        r["MDefLevel"] = number(Sheets::number(c[7]));
        r["ArmorType"] = number(Sheets::number(c[9]));
        r["MoveSpeedLevel"] = number(Sheets::number(c[8]));
        r["IsFlight"] = number(Sheets::number(c[10]));
        const int flight = static_cast<int>(Sheets::number(c[10]));
        // Number 220 has its own height, which is tested first and so holds whatever its flight
        // cell says.
        r["FlightHeight"] = n == 220 ? 40 : flight == 1 ? 70 : 0;
        const bool boss = type == "Boss";
        // These bosses cost 1 like ordinary rows instead of 99; the flag also feeds TimeUp further
        // down.
        const bool cheapBoss = id.rfind("ExM", 0) == 0 || n == 220;
        r["Cost"] = boss && !cheapBoss ? 99 : 1;
        r["GetMoney"] = number(Sheets::number(c[12]));
        r["Skill"] = Sheets::text(c[14]);
        r["BeiKe"] = number(Sheets::number(c[11]));
        r["FanYin"] = in(n, 210, 212) ? 201 : in(n, 301, 303) ? 202 : 0;
        r["JianSu"] = in(n, 13, 18) ? 101 : 0;
        r["XuanYun"] = in(n, 19, 24) || n == 217 ? 301 : 0;
        r["KeBuff"] = in(n, 110, 112) ? 401 : 0;
        r["InfType"] = endlessPool(id, type);
        r["ModelFile"] = "Monster/" + model + "/" + modelId + ".ExportJson";
        r["ModelID"] = modelId;
        r["Scale"] = number(Sheets::number(c[3]));
        // All four sides name the same animation; what sets them apart is the X factor below, 1
        // for T and L and -1 for B and R.
        for (const char* side : {"T", "B", "L", "R"}) r[std::string("Animation") + side] = "L";
        r["AnimationTX"] = 1;
        r["AnimationTY"] = 1;
        r["AnimationBX"] = -1;
        r["AnimationBY"] = 1;
        r["AnimationLX"] = 1;
        r["AnimationLY"] = 1;
        r["AnimationRX"] = -1;
        r["AnimationRY"] = 1;
        r["Sound"] = deathSounds(id);
        const bool hidden = id.rfind("ExM", 0) == 0 || n == 114 || in(n, 218, 220) || n == 313;
        r["IsAtlas"] = hidden ? "0" : "1";
        r["Occur"] = number(Sheets::number(c[13]));
        // Every M row must have been numbered by the handbook: at() throws for an id it did not
        // reach, such as a number from 25 to 99.
        r["Queue"] = ex ? 180 : book.queue.at(id);
        if (id.rfind("ExM", 0) == 0) r["Class"] = 92 + thief++;
        else if (ex) r["Class"] = 95 + unit++;
        else r["Class"] = book.species.at(id);
        // AntiCrit and TimeUp are read by nothing; ours grow with the rank.
        r["AntiCrit"] = type == "Normal" ? 40 : type == "Elite" ? 80 : 120;
        r["AntiCritPerLevel"] = number(ex ? 0.3 : 0.1 * world);
        r["Drop"] = "";
        r["KeImage"] = 0;
        r["MultipleLife"] = in(n, 207, 209) ? 2 : n == 314 ? 4 : 1;
        // The order matters: an ExM id is also an Ex row and stops at 15, so the 10 is left for
        // number 220, ahead of the 2 for other bosses.
        r["TimeUp"] = ex ? 15 : cheapBoss ? 10 : boss ? 2 : type == "Elite" ? 1 : 0;
        r["World"] = world;
        rows.push_back(std::move(r));
    }
    Json doc = Json::object();
    doc["_note"] = "Written by tools/tablegen from tools/sheets/monster_roster.md and the monster rules.";
    doc["rows"] = std::move(rows);
    return doc;
}

namespace {

// Gives every skill row the same set of columns, text as "" and numbers as 0, so a row filled
// later need not care about what its sheet leaves out. TargetStatusData, TargetEffect03,
// ProjectileEffect and DataRelation are never filled and keep these defaults.
Json blankSkill(const std::string& id) {
    Json r = Json::object();
    r["ID"] = id;
    for (const char* t : {"Type", "Trigger"}) r[t] = "";
    for (const char* n : {"TriggerData", "FirstCoolDown", "CoolDown"}) r[n] = 0;
    for (const char* t : {"TargetType", "TargetArea"}) r[t] = "";
    for (const char* n : {"Range", "ExtraRange", "TargetNumber"}) r[n] = 0;
    r["TargetStatus"] = "";
    r["TargetStatusData"] = 0;
    r["BuffProperty"] = "";
    for (const char* n : {"Delta", "Duration", "DurationRand"}) r[n] = 0;
    r["DurationType"] = "";
    r["Interval"] = 0;
    for (const char* t : {"CasterType", "CasterAnimation", "CasterFrontEffect", "CasterBackEffect", "IdleAnimation", "IdleEffect"})
        r[t] = "";
    for (const char* n : {"IdleTime", "Stop", "IsExclamation"}) r[n] = 0;
    for (const char* t : {"TargetEffect", "TargetEffect02", "TargetEffect03", "BuffStartAnimation", "BuffAnimation",
                          "BuffEndAnimation", "SummonID"})
        r[t] = "";
    r["SummonNum"] = 0;
    r["SummonPos"] = "";
    r["Distance"] = 0;
    for (const char* t : {"ProjectileEffect", "Icon", "DataRelation"}) r[t] = "";
    return r;
}

// Splits a cell at its commas and insists on the exact count, so a missing or extra part stops the
// build instead of shifting values into the wrong columns.
std::vector<std::string> parts(const std::string& cell, std::size_t count, const std::string& id) {
    auto out = Sheets::split(cell, ',');
    if (out.size() != count) throw std::runtime_error("skill " + id + ": \"" + cell + "\" has " + std::to_string(out.size()) + " parts");
    for (auto& p : out) p = Sheets::text(p);
    return out;
}

Json value(const std::string& cell) { return number(Sheets::number(cell)); }

}  // namespace

Json MonsterSkillCsv() {
    std::map<std::string, Sheets::Row> looks;
    // Indexed by id for the join below. Of two rows with the same id the later one stays, and a
    // row whose id has no mechanics is never used.
    for (const auto& c : Sheets::table("monster_skill_presentation.md")) looks[c.at(0)] = c;
    Json rows = Json::array();
    rows.push_back(blankSkill(""));
    for (const auto& c : Sheets::table("monster_skill_mechanics.md")) {
        const std::string id = c.at(0);
        if (c.size() != 12) throw std::runtime_error("skill " + id + " has " + std::to_string(c.size()) + " cells");
        Json r = blankSkill(id);
        const auto trigger = parts(c[2], 2, id);
        r["Trigger"] = trigger[0];
        r["TriggerData"] = value(trigger[1]);
        r["Type"] = Sheets::text(c[3]);
        r["CasterType"] = Sheets::text(c[4]);
        // The fifth part, the status, is optional, so the count is checked here rather than by
        // parts().
        auto targets = Sheets::split(c[5], ',');
        if (targets.size() < 4 || targets.size() > 5) throw std::runtime_error("skill " + id + ": targets \"" + c[5] + "\"");
        r["TargetType"] = Sheets::text(targets[0]);
        r["TargetArea"] = Sheets::text(targets[1]);
        r["TargetNumber"] = value(targets[2]);
        std::string range = targets[3];
        const auto paren = range.find(" (");
        if (paren != std::string::npos) {
            // For "200 (50)" the text between the parentheses gives ExtraRange 50, and the cell is
            // then cut to "200" for Range.
            r["ExtraRange"] = value(range.substr(paren + 2, range.find(')') - paren - 2));
            range.resize(paren);
        }
        r["Range"] = value(range);
        if (targets.size() == 5) r["TargetStatus"] = Sheets::text(targets[4]);
        const auto cool = parts(c[6], 2, id);
        r["CoolDown"] = value(cool[0]);
        r["FirstCoolDown"] = value(cool[1]);
        std::string duration = c[7];
        const auto open = duration.find(" (");
        if (open != std::string::npos) {
            const std::string extra = duration.substr(open + 2, duration.find(')') - open - 2);
            // A leading plus marks a number: "3 (+2)" gives Duration 3 and DurationRand 2. Any
            // other text in the parentheses goes to DurationType as it stands.
            if (extra.front() == '+') r["DurationRand"] = value(extra.substr(1));
            else r["DurationType"] = extra;
            duration.resize(open);
        }
        r["Duration"] = value(duration);
        const auto idle = parts(c[8], 3, id);
        r["IdleTime"] = value(idle[0]);
        r["Interval"] = value(idle[1]);
        r["Stop"] = value(idle[2]);
        const auto buff = parts(c[9], 2, id);
        r["BuffProperty"] = buff[0];
        r["Delta"] = value(buff[1]);
        // A skill that summons nothing has an empty cell here and keeps the blank row's values; a
        // filled cell needs all four parts.
        if (Sheets::text(c[10]) != "") {
            const auto summon = parts(c[10], 4, id);
            r["SummonID"] = summon[0];
            r["SummonNum"] = value(summon[1]);
            r["SummonPos"] = summon[2];
            r["Distance"] = value(summon[3]);
        }
        r["IsExclamation"] = value(c[11]);
        const auto look = looks.find(id);
        if (look == looks.end()) throw std::runtime_error("skill " + id + " has no presentation row");
        const auto& p = look->second;
        r["Icon"] = Sheets::text(p.at(1));
        const auto idleLook = parts(p.at(2), 2, id);
        r["IdleAnimation"] = idleLook[0];
        r["IdleEffect"] = idleLook[1];
        r["CasterAnimation"] = Sheets::text(p.at(3));
        const auto caster = parts(p.at(4), 2, id);
        r["CasterFrontEffect"] = caster[0];
        r["CasterBackEffect"] = caster[1];
        const auto target = parts(p.at(5), 2, id);
        r["TargetEffect"] = target[0];
        r["TargetEffect02"] = target[1];
        const auto anim = parts(p.at(6), 3, id);
        r["BuffStartAnimation"] = anim[0];
        r["BuffAnimation"] = anim[1];
        r["BuffEndAnimation"] = anim[2];
        rows.push_back(std::move(r));
    }
    // The rows no monster and no behaviour names: their ids only.
    for (const char* id : {"MAL403", "MAL404", "MAL405", "MAL406", "MS0004", "MS0511", "MS0512", "MS0901", "MS1701", "MS1801",
                           "MS1802", "MS1901", "MS1902", "MS1903", "MS1904", "MS1905", "MS1906", "MSAA01", "MSL401", "MSL402",
                           "MSVS01", "MSVS04"})
        rows.push_back(blankSkill(id));
    Json doc = Json::object();
    doc["_note"] = "Written by tools/tablegen from tools/sheets/monster_skill_*.md; the unreached rows hold their ids only.";
    doc["rows"] = std::move(rows);
    return doc;
}

}  // namespace ContentTables
