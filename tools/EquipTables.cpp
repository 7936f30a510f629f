// The equipment and material tables from tools/sheets/EquipSheet.json.
//
// A chain is one class and slot: 17 places climbing four stars, forking into two branches at star 3.
// The recipe of an upgrade is stored on its target: input 1 is the predecessor, then at grade 2 the
// same item again, at grade 3 the feeder class's S2T1 item, from grade 4 the chain base's piece and
// the stone of the star and branch in equal counts. The class columns hold the class table's values
// at grades 1 and 10 and the top value times the grade's factor between, halves up, but for the rows
// the sheet gives in full. The test weapons borrow the skill, art and speed of the row the sheet names.
#include "tools/EquipTables.hpp"
#include "tools/SheetSection.hpp"

#include <array>
#include <cmath>
#include <map>
#include <set>

namespace TableRules {

namespace {

// Marked noreturn because callers go on to use what they have just checked, such as an iterator
// after a failed lookup.
[[noreturn]] void refuse(const std::string& what) { throw SheetError(what); }

// The columns as the table loader passes them.
const std::array<const char*, 48> kEquipColumns = {
    "Show",        "Skill",         "ItemShow",     "Slot",          "ID",        "CPPer",       "AttackType", "CanAttack",
    "NextEquip",   "UserStar",      "MaterialType1", "Material2",    "BulletEffectName", "MNumbers1", "Material3", "WeaponEffectName",
    "PDefencePer", "Sort",          "MDefence",     "MNumbers3",     "Class",     "EquipProto",  "SellPrice",  "PDefence",
    "CP",          "Crit",          "MDefencePer",  "Material",      "HPPer",     "Hp",          "MAttackPer", "HitPer",
    "Hit",         "MaterialType2", "EquipEff",     "PAttackPer",    "Star",      "CritPer",     "ModelID",    "EquipEffBone",
    "PAttack",     "MaterialType3", "BulletSpeed",  "Speed",         "MAttack",   "MaxLevel",    "MNumbers2",  "Color"};
// Indexed by slot - 1.
const std::array<const char*, 3> kSlotPrefix = {"wpn", "shd", "hat"};

// Whole values are written as integers ("1", not "1.0").
Json number(double value) {
    if (value == static_cast<double>(static_cast<long long>(value))) return static_cast<long long>(value);
    return value;
}

// Turns the alphabetical map into a row in the order of kEquipColumns. It also checks the row:
// each column must have a value, and once all are found, an equal size proves that there is no
// extra one. A misspelt column name therefore fails here.
Json ordered(const std::map<std::string, Json>& cells) {
    Json row = Json::object();
    for (const char* column : kEquipColumns) {
        const auto it = cells.find(column);
        if (it == cells.end()) refuse(std::string("no value for ") + column);
        row[column] = it->second;
    }
    if (cells.size() != kEquipColumns.size()) refuse("a row has a column the table does not know");
    return row;
}

// Pads to two digits: 3 gives "03", 12 stays "12".
std::string digits2(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// The id named by a recipe or a successor list: same class and slot.
std::string at(const EquipPlace& p, int star, int branch, int step) { return equipId({p.cls, p.slot, star, branch, step}); }

std::string nextEquip(const EquipPlace& p) {
    // Stars above 1 have as many steps as their number, counted from 0, so star 3 goes on from
    // step 0 and 1 and leaves from step 2. Successors are written with a closing ";", also when
    // there is just one.
    if (p.step < std::max(p.star - 1, 0) && p.star > 1) return at(p, p.star, p.branch, p.step + 1) + ";";
    if (p.star == 4) return "";
    // The end of star 2 is the fork: both star-3 branches are listed. From there on the branch is
    // kept, and the last step of star 4 has no successor.
    if (p.star == 2) return at(p, 3, 1, 0) + ";" + at(p, 3, 2, 0) + ";";
    return at(p, p.star + 1, p.branch, 0) + ";";
}

// The inverse of nextEquip. Star 1 has no predecessor and must not be passed in: it would fall
// through to the star-4 answer. Both branches of star 3 go back to the same item, star 2 at step
// 1.
std::string predecessor(const EquipPlace& p) {
    if (p.step > 0) return at(p, p.star, p.branch, p.step - 1);
    if (p.star == 2) return at(p, 1, 1, 0);
    if (p.star == 3) return at(p, 2, 1, 1);
    return at(p, 3, p.branch, 2);
}

// Fills one of the three recipe inputs. The first id column is plain "Material" without a digit,
// while its type and count columns do carry the 1.
void input(std::map<std::string, Json>& cells, int n, const std::string& id, int kind, long long count) {
    const std::string digit = std::to_string(n);
    cells[n == 1 ? "Material" : "Material" + digit] = id;
    cells["MaterialType" + digit] = kind;
    cells["MNumbers" + digit] = count;
}

}  // namespace

// Step 0 has no suffix: class 3, slot 2, star 4, branch 1 is "3B2S4T1", and step 2 of it is
// "3B2S4T1_2". Recipes, EquipProto and the pieces in Material all rely on this form.
std::string equipId(const EquipPlace& p) {
    std::string id = std::to_string(p.cls) + "B" + std::to_string(p.slot) + "S" + std::to_string(p.star) + "T" + std::to_string(p.branch);
    if (p.step > 0) id += "_" + std::to_string(p.step);
    return id;
}

// Counts the places along one branch: star 1 is grade 1, star 2 has 2 and 3, star 3 has 4 to 6 and
// star 4 has 7 to 10. Star 4, step 1 gives 4 * 3 / 2 + 1 + 1 = 8. Both branches share their
// grades.
int equipGrade(int star, int step) { return star * (star - 1) / 2 + step + 1; }

// Builds the chains class by class, slot by slot and place by place, then the test weapons, which
// copy finished rows. The tower-skill table must be complete beforehand, as each skill named here
// is looked up in it.
Json EquipCsv(const Json& sheet, const Json& towerSkillCsv) {
    const Section classes(sheet, "classes");
    const Section positions(sheet, "positions");
    const Section grades(sheet, "grades");
    const Section attack(sheet, "attack");
    const Section slotStats(sheet, "slotStats");
    const Section given(sheet, "given");
    const Section speeds(sheet, "speed");
    const Section branchEffects(sheet, "branchEffects");
    const Section tests(sheet, "testRows");
    if (classes.size() != 15 || positions.size() != 17 || grades.size() != 10)
        refuse("the sheet needs 15 classes, 17 chain places and 10 grades");

    // Cooldowns by skill id. They prove that a skill exists and serve to check the weapon speeds;
    // of a repeated id the last value counts.
    std::map<std::string, double> cds;
    for (const Json& r : towerSkillCsv.at("rows")) cds[r.at("SkillID").get<std::string>()] = r.at("CD").get<double>();

    // Rows given in full, by class, slot and column.
    std::map<std::tuple<int, int, std::string>, Json> full;
    for (std::size_t i = 0; i < given.size(); ++i) {
        const Json& values = given.at(i, "Values");
        if (values.size() != 10) refuse("a row given in full needs 10 grades");
        full[{given.at(i, "Class").get<int>(), given.at(i, "Slot").get<int>(), given.at(i, "Column").get<std::string>()}] = values;
    }
    // Notes which of the rows given in full were asked for, so that one nobody reads is refused
    // after the loops.
    std::set<std::tuple<int, int, std::string>> used;

    // A class column at grade g: grade 1 and 10 from the class table, between them top x factor.
    auto classValue = [&](int cls, int slot, const std::string& column, const Json& ends, const char* factor, int g) -> long long {
        // A row given in full replaces the computed values for all ten grades, but its first and
        // last must agree with the class table, so that the two parts of the sheet cannot drift
        // apart.
        if (const auto it = full.find({cls, slot, column}); it != full.end()) {
            used.insert(it->first);
            const long long v = it->second[static_cast<std::size_t>(g - 1)].get<long long>();
            if ((g == 1 && v != ends[0].get<long long>()) || (g == 10 && v != ends[1].get<long long>()))
                refuse("the row given in full of class " + std::to_string(cls) + " " + column + " disagrees with its class table");
            return v;
        }
        if (g == 1) return ends[0].get<long long>();
        if (g == 10) return ends[1].get<long long>();
        // Only grades 2 to 9 are computed. A top value of 25 with a factor of 0.5 gives 12.5,
        // written as 13.
        return roundHalfUp(ends[1].get<double>() * grades.at(static_cast<std::size_t>(g - 1), factor).get<double>());
    };

    std::map<std::string, Json> byId;
    Json rows = Json::array();
    for (std::size_t ci = 0; ci < classes.size(); ++ci) {
        const int cls = classes.at(ci, "Class").get<int>();
        // Sort and the range of the test weapons' numbers build on the class number, so a gap or a
        // changed order is refused.
        if (cls != static_cast<int>(ci) + 1) refuse("the classes must run 1 to 15");
        const std::string word = classes.at(ci, "Word");
        const std::string model = classes.at(ci, "Model");
        const bool physical = classes.at(ci, "Kind") == "P";
        const std::string effectColumn = classes.at(ci, "EffectColumn");
        const std::set<int> effectSlots = classes.at(ci, "EffectSlots").get<std::set<int>>();
        // Stems of the skill ids by slot: the weapon's comes from the model, the other two from
        // the sheet.
        const std::array<std::string, 3> bases = {model + "_basicattack", classes.at(ci, "OffHandSkill").get<std::string>(),
                                                  classes.at(ci, "HatSkill").get<std::string>()};
        const std::size_t ai = attack.find(cls);
        const std::size_t si = slotStats.find(cls);
        const std::size_t vi = speeds.find(cls);
        const std::array<const char*, 3> attackColumns = {"WeaponAttack", "OffHandAttack", "HatAttack"};
        const std::array<const char*, 3> growthColumns = {"WeaponGrowth", "OffHandGrowth", "HatGrowth"};
        for (int slot = 1; slot <= 3; ++slot) {
            for (std::size_t pi = 0; pi < positions.size(); ++pi) {
                const int no = positions.at(pi, "No").get<int>();
                const EquipPlace p{cls, slot, positions.at(pi, "Star").get<int>(), positions.at(pi, "Branch").get<int>(),
                                   positions.at(pi, "Step").get<int>()};
                const int g = equipGrade(p.star, p.step);
                const std::size_t gi = static_cast<std::size_t>(g - 1);
                const std::string id = equipId(p);
                std::map<std::string, Json> cells;
                cells["ID"] = id;
                cells["Class"] = cls;
                cells["Slot"] = slot;
                cells["Star"] = p.star;
                cells["UserStar"] = g;
                // The chain item of the same star and branch at step 0. On a base row this equals
                // the ID, which is how Material recognises it.
                cells["EquipProto"] = at(p, p.star, p.branch, 0);
                cells["NextEquip"] = nextEquip(p);
                // Seventeen numbers for each class and slot: class 2, slot 1, place 1 gives (3 +
                // 0) * 17 + 1 = 52, and class 15, slot 3, place 17 gives 765.
                cells["Sort"] = ((cls - 1) * 3 + (slot - 1)) * 17 + no;
                cells["SellPrice"] = grades.at(gi, "SellPrice");
                cells["CP"] = grades.at(gi, "CP");
                cells["CPPer"] = grades.at(gi, "CPPer");
                cells["Color"] = grades.at(gi, "Color");
                cells["MaxLevel"] = 60;
                cells["Show"] = 1;

                // The recipe that makes this row.
                input(cells, 1, "", 0, 0);
                input(cells, 2, "", 0, 0);
                input(cells, 3, "", 0, 0);
                // At grade 2 the predecessor stands in two inputs of one each, not in one input
                // with a count of two.
                if (g == 2) {
                    input(cells, 1, predecessor(p), 1, 1);
                    input(cells, 2, predecessor(p), 1, 1);
                } else if (g == 3) {
                    const int feeder = classes.at(ci, "Feeder").get<int>();
                    input(cells, 1, predecessor(p), 1, 1);
                    // The feeder's item has the same slot and is a grade below the target: star 2,
                    // branch 1, step 0.
                    input(cells, 2, equipId({feeder, slot, 2, 1, 0}), 1, 1);
                } else if (g >= 4) {
                    const long long n = grades.at(gi, "Inputs").get<long long>();
                    input(cells, 1, predecessor(p), 1, 1);
                    // The id must match the one Material writes for the base row. For 1B1S3T2_1
                    // the piece is 1B1S3T2_pi and the stone Material_03_02, both taken n times.
                    input(cells, 2, at(p, p.star, p.branch, 0) + "_pi", 2, n);
                    input(cells, 3, "Material_0" + std::to_string(p.star) + "_0" + std::to_string(p.branch), 2, n);
                }

                // Stats: the attack of the class's kind on every slot, then the slot's own pair.
                for (const char* c : {"PAttack", "PAttackPer", "MAttack", "MAttackPer", "Hit", "HitPer", "Speed", "PDefence", "PDefencePer",
                                      "Crit", "CritPer", "Hp", "HPPer", "MDefence", "MDefencePer"})
                    cells[c] = 0;
                // The zeros above stand for the stats this slot lacks; the slot's own values now
                // overwrite them. Only the column of the class's kind is asked for, so a full row
                // for the other kind would stay unused and be refused.
                const std::string atk = physical ? "PAttack" : "MAttack";
                const auto s = static_cast<std::size_t>(slot - 1);
                cells[atk] = classValue(cls, slot, atk, attack.at(ai, attackColumns[s]), attackColumns[s], g);
                cells[atk + "Per"] = classValue(cls, slot, atk + "Per", attack.at(ai, growthColumns[s]), "Growth", g);
                // Stores a stat and its growth. Both take their end values from slotStats, but
                // between the ends the stat uses the "SlotStats" factor and the growth the
                // "Growth" factor.
                auto pair = [&](const std::string& stat, const std::string& growth) {
                    cells[stat] = classValue(cls, slot, stat, slotStats.at(si, stat), "SlotStats", g);
                    cells[growth] = classValue(cls, slot, growth, slotStats.at(si, growth), "Growth", g);
                };
                if (slot == 1) {
                    cells["Hit"] = grades.at(gi, "Hit");
                    cells["HitPer"] = grades.at(gi, "HitPer");
                } else if (slot == 2) {
                    pair("PDefence", "PDefencePer");
                    pair("Crit", "CritPer");
                } else {
                    pair("MDefence", "MDefencePer");
                    pair("Hp", "HPPer");
                }

                // The skill of the chain base's star and branch.
                const std::string family = p.star <= 2 ? "00" : "0" + std::to_string(p.branch);
                const std::string skill = bases[s] + family + digits2(p.star);
                const auto cd = cds.find(skill);
                if (cd == cds.end()) refuse(id + ": the skill " + skill + " has no tower-skill row");
                cells["Skill"] = skill;
                if (slot == 1) {
                    const double speed = speeds.at(vi, "Star" + std::to_string(p.star))[static_cast<std::size_t>(p.branch - 1)].get<double>();
                    // The speed is 1 / CD to two places: a CD of 3 gives 33.33, rounded to 33, so
                    // 0.33. The sheet's figure is the one written; this only checks it, and only
                    // for classes that set SpeedFromCD.
                    const double reciprocal = static_cast<double>(roundHalfUp(100.0 / cd->second)) / 100.0;
                    if (speeds.at(vi, "SpeedFromCD").get<bool>() && std::abs(reciprocal - speed) > 1e-9)
                        refuse(id + ": the speed table's " + std::to_string(speed) + " is not 1 / CD of " + skill);
                    cells["Speed"] = number(speed);
                }

                // Attack and appearance.
                std::string effect = "eff_" + model + "_BasicAttack";
                for (std::size_t bi = 0; bi < branchEffects.size(); ++bi)
                    if (branchEffects.at(bi, "Class") == cls && branchEffects.at(bi, "Slot") == slot && branchEffects.at(bi, "Branch") == p.branch)
                        effect = branchEffects.at(bi, "Effect");
                // Only the slots listed for the class attack by themselves. The others get
                // CanAttack 0, no effect name and speed 0, and of the two effect columns at most
                // one is filled.
                const bool carries = effectSlots.count(slot) > 0;
                const bool bullet = effectColumn == "BulletEffectName";
                cells["AttackType"] = classes.at(ci, "AttackType");
                cells["CanAttack"] = carries ? 1 : 0;
                cells["BulletEffectName"] = carries && bullet ? effect : "";
                cells["WeaponEffectName"] = carries && !bullet ? effect : "";
                // Json(0) gives both arms of the conditional the same type as number returns.
                cells["BulletSpeed"] = carries && bullet ? number(classes.at(ci, "BulletSpeed").get<double>()) : Json(0);
                cells["EquipEff"] = "";
                cells["EquipEffBone"] = "";
                const std::string picture = std::string(kSlotPrefix[s]) + "_" + word + "_" + digits2(p.star) + "_" + digits2(p.branch) + ".png";
                cells["ModelID"] = picture;
                cells["ItemShow"] = "icn_" + picture;

                Json row = ordered(cells);
                // Copied before the move below, as the test weapons look rows up by id.
                byId[id] = row;
                rows.push_back(std::move(row));
            }
        }
    }
    // Catches a full row with a wrong class, slot or column name, which would otherwise have no
    // effect.
    if (used.size() != full.size()) refuse("a row given in full names a column its class and slot do not carry");

    for (std::size_t ti = 0; ti < tests.size(); ++ti) {
        const int cls = tests.at(ti, "Class").get<int>();
        const auto like = byId.find(tests.at(ti, "As").get<std::string>());
        if (like == byId.end()) refuse("a test row borrows from an unknown row");
        const Json& as = like->second;
        std::map<std::string, Json> cells;
        // Starting from a finished row supplies every column. What is not overwritten below stays
        // borrowed: skill, pictures, effects, attack type, both speeds, colour, Show and MaxLevel.
        for (const auto& [column, value] : as.items()) cells[column] = value;
        cells["ID"] = tests.at(ti, "ID");
        cells["Class"] = cls;
        cells["Slot"] = 1;
        cells["Star"] = 4;
        // One above the chains' highest grade, which is 10.
        cells["UserStar"] = 11;
        cells["EquipProto"] = equipId({cls, 1, 4, 1, 0});
        cells["NextEquip"] = "";
        // Continues after the last chain row: 15 classes * 3 slots * 17 places = 765, so class 1
        // gets 766.
        cells["Sort"] = 765 + cls;
        cells["SellPrice"] = 1;
        cells["CP"] = 1;
        cells["CPPer"] = 99;
        // Clears the recipe copied from the borrowed row, so these weapons cannot be made by an
        // upgrade.
        for (int n = 1; n <= 3; ++n) input(cells, n, "", 0, 0);
        // The borrowed stats are cleared first; the lines after this put 9999 into hit and the
        // attack of the class's kind. Speed is not in the list and stays borrowed.
        for (const char* c : {"PAttack", "PAttackPer", "MAttack", "MAttackPer", "PDefence", "PDefencePer", "Crit", "CritPer", "Hp", "HPPer",
                              "MDefence", "MDefencePer"})
            cells[c] = 0;
        const bool physical = classes.at(classes.find(cls) , "Kind") == "P";
        for (const char* c : {"Hit", "HitPer"}) cells[c] = 9999;
        // The first test weapon holds both attack pairs.
        if (physical || cls == 1) cells["PAttack"] = cells["PAttackPer"] = 9999;
        if (!physical || cls == 1) cells["MAttack"] = cells["MAttackPer"] = 9999;
        rows.push_back(ordered(cells));
    }
    return document("Written by tools/tablegen from tools/sheets/EquipSheet.json: 45 upgrade chains of 17 items and the five test weapons.",
                    std::move(rows));
}

// Takes the finished equipment table, so EquipCsv has to run first.
Json Material(const Json& sheet, const Json& equipCsv) {
    const Section stones(sheet, "stones");
    Json rows = Json::array();
    for (const Json& e : equipCsv.at("rows")) {
        const std::string id = e.at("ID");
        const int star = e.at("Star").get<int>();
        // Keeps only rows that are their own EquipProto, from star 3 up. A chain has two such
        // bases at star 3 and two at star 4, so the 45 chains give 180 pieces; later steps share
        // the piece of their base.
        if (id != e.at("EquipProto").get<std::string>() || star < 3) continue;
        Json row = Json::object();
        row["SellPrice"] = 10;
        row["Star"] = star;
        row["Type"] = 1;
        // The piece shows the same icon as its base item.
        row["ModelID"] = e.at("ItemShow");
        row["ID"] = id + "_pi";
        rows.push_back(std::move(row));
    }
    for (std::size_t i = 0; i < stones.size(); ++i) {
        Json row = Json::object();
        // The stones are copied column by column, which keeps the same fields in the same order as
        // the pieces. Their IDs must be the ones the recipes build, such as Material_04_02.
        for (const char* c : {"SellPrice", "Star", "Type", "ModelID", "ID"}) row[c] = stones.at(i, c);
        rows.push_back(std::move(row));
    }
    return document("Written by tools/tablegen from tools/sheets/EquipSheet.json: the pieces of the star-3 and star-4 chain bases, and the stones.",
                    std::move(rows));
}

}  // namespace TableRules
