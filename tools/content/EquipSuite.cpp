// The equipment and material rows: the id scheme and chain links, the recipes, the stats against their
// grade rule, skills, speeds and effects against the tables they name, and every id other tables name.
#include "tools/content/ContentCheck.hpp"

#include "core/ItemIcons.hpp"
#include "data/Tables.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <regex>
#include <set>
#include <string>

namespace {

using ContentCheck::Checker;
using Item = Global::EquipCsvRecord;
// Derives what each equipment row should hold from its id and reports the rows that differ.
// Parsing turns an id into class, slot, star, branch and step; grade turns star and step into 1 to
// 10, which indexes the expected prices, counts and factors. The keys, recipes and materials are
// checked first, needing only the equipment and material tables, and later passes run as the
// tables they compare with are ready. The passes share no state but the Checker and the global
// tables, so a failure in one does not stop the next.
constexpr const char* kTable = "EquipCsv";

// After a successful parse: cls 1 to 15, slot 1 to 3, star 1 to 4, branch 1 or 2, and step from 0
// to star - 1. Step 0 is the base of its star, whose id has no suffix.
struct Place {
    int cls = 0, slot = 0, star = 0, branch = 0, step = 0;
};

// A chain id taken apart; false for anything else (the test weapons among them).
bool parse(const std::string& id, Place& p) {
    // The suffix starts at _1, so "_0" is refused and each place has exactly one spelling; the id
    // function relies on this to rebuild the key.
    static const std::regex form("([1-9]|1[0-5])B([123])S([1-4])T([12])(?:_([1-3]))?");
    std::smatch m;
    if (!std::regex_match(id, m, form)) return false;
    // Written before the range test below, so p may hold an impossible place when the result is
    // false. It is to be read only after true.
    p = {std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4]), m[5].matched ? std::stoi(m[5]) : 0};
    // Star s has steps 0 to s - 1, and branch 2 exists from star 3 on: "3B1S2T1_1" passes,
    // "3B1S2T2" does not. That makes 1 + 2 + 6 + 8 = 17 places in a chain, and 15 classes x 3
    // slots x 17 = 765 chain rows.
    return p.step < std::max(p.star, 1) && (p.star >= 3 || p.branch == 1) && (p.star > 1 || p.step == 0);
}

// The inverse of parse: {4, 2, 3, 1, 2} gives "4B2S3T1_2", and step 0 gives "4B2S3T1". Expected
// links and recipes are built with it.
std::string id(const Place& p) {
    std::string s = std::to_string(p.cls) + "B" + std::to_string(p.slot) + "S" + std::to_string(p.star) + "T" + std::to_string(p.branch);
    return p.step ? s + "_" + std::to_string(p.step) : s;
}

// The lower stars take up s(s - 1)/2 grades, so the stars begin at grades 1, 2, 4 and 7. S3T1_2 is
// 3 + 2 + 1 = 6, and S4 at step 3 is 10. Both branches give the same grade.
int grade(const Place& p) { return p.star * (p.star - 1) / 2 + p.step + 1; }

// One row of each grade of a chain, branch by branch: [branch - 1][grade - 1].
using Chain = std::array<std::array<const Item*, 10>, 2>;
// Maps class and slot to a chain. The pointers are borrowed from the records the equipment table
// owns, so the result must not outlive them. A missing row leaves a null, which readers have to
// test.
std::map<std::pair<int, int>, Chain> chains() {
    std::map<std::pair<int, int>, Chain> out;
    for (const auto& e : Global::EquipCsv) {
        Place p;
        if (!parse(e.key, p)) continue;
        // A new entry starts with all its pointers null, so gaps in the table stay visible.
        auto& chain = out[{p.cls, p.slot}];
        const int g = grade(p);
        // Grades 1 to 3 have one branch, shared by both lines.
        for (int b = 1; b <= 2; ++b)
            if (p.branch == b || p.star <= 2) chain[static_cast<std::size_t>(b - 1)][static_cast<std::size_t>(g - 1)] = e.record.get();
    }
    return out;
}

void keys(Checker& c) {
    std::set<int> sorts;
    long long chain = 0, ends = 0, bullets = 0, weapons = 0, neither = 0;
    // These four tables are indexed by grade - 1. Grade 6, for instance, costs 500 with CP 77 and
    // CPPer 8. Colors change with the star, hence runs of one, two, three and four equal entries.
    const std::array<const char*, 10> colors = {"237;237;237;", "90;255;113;", "90;255;113;", "44;221;254;", "44;221;254;",
                                                "44;221;254;", "238;117;253;", "238;117;253;", "238;117;253;", "238;117;253;"};
    const std::array<int, 10> prices = {10, 20, 50, 100, 300, 500, 1000, 1500, 2000, 2500};
    const std::array<int, 10> cps = {25, 33, 44, 56, 66, 77, 85, 94, 106, 114};
    const std::array<int, 10> cpPers = {2, 3, 4, 5, 6, 8, 9, 11, 13, 14};
    for (const auto& e : Global::EquipCsv) {
        const Item& r = *e.record;
        if (r.ID != e.key) c.fail(kTable, e.key, "ID", "differs from the key");
        sorts.insert(r.Sort);
        if (r.NextEquip.empty()) ++ends;
        // The two flags drive the rules for CanAttack and BulletSpeed. As a row may carry only one
        // effect, the bullet, weapon and neither counts add up to all rows: 173 + 138 + 459 = 770.
        const bool bullet = !ContentCheck::noEffect(r.BulletEffectName), weapon = !ContentCheck::noEffect(r.WeaponEffectName);
        bullets += bullet;
        weapons += weapon;
        neither += !bullet && !weapon;
        if (bullet && weapon) c.fail(kTable, e.key, "BulletEffectName", "a row carries at most one effect");
        if (r.CanAttack != ((bullet || weapon) ? 1 : 0)) c.fail(kTable, e.key, "CanAttack", "1 exactly on rows with an effect");
        if ((r.BulletSpeed > 0) != bullet) c.fail(kTable, e.key, "BulletSpeed", "above 0 exactly on rows with a bullet effect");
        if (r.MaxLevel != 60 || r.Show != 1) c.fail(kTable, e.key, "MaxLevel", "60, and Show 1, on every row");
        if (!r.EquipEff.empty() || !r.EquipEffBone.empty()) c.fail(kTable, e.key, "EquipEff", "no item shows a bone effect");
        if (r.ItemShow != "icn_" + r.ModelID) c.fail(kTable, e.key, "ItemShow", "\"icn_\" + ModelID");
        c.listText(kTable, e.key, "NextEquip", r.NextEquip);
        c.listText(kTable, e.key, "Color", r.Color);
        Place p;
        if (!parse(e.key, p)) {
            // Test weapons are "ceshi00" and one more character. They sort after the 765 chain
            // rows: class 3 has Sort 768 and base "3B1S4T1". Grade 11 keeps them outside the ten
            // chain grades.
            if (e.key.rfind("ceshi00", 0) != 0 || e.key.size() != 8) c.fail(kTable, e.key, "ID", "neither a chain id nor a test weapon");
            else if (r.UserStar != 11 || r.Star != 4 || r.Slot != 1 || !r.NextEquip.empty() || r.SellPrice != 1 || r.CP != 1 || r.CPPer != 99 ||
                     r.Sort != 765 + r.Class || r.EquipProto != std::to_string(r.Class) + "B1S4T1" || !r.Material.empty())
                c.fail(kTable, e.key, "UserStar", "a test weapon: grade 11, star 4, no successor or inputs, sold for 1, S4T1 as its base");
            // The checks below need a valid place, and the grade tables have no entry for a test
            // weapon.
            continue;
        }
        ++chain;
        const int g = grade(p);
        const auto gi = static_cast<std::size_t>(g - 1);
        if (r.Class != p.cls || r.Slot != p.slot || r.Star != p.star) c.fail(kTable, e.key, "Class", "Class, Slot and Star repeat the id");
        if (r.UserStar != g) c.fail(kTable, e.key, "UserStar", "not s(s - 1)/2 + step + 1");
        if (r.EquipProto != id({p.cls, p.slot, p.star, p.branch, 0})) c.fail(kTable, e.key, "EquipProto", "not the id without its step");
        if (r.SellPrice != prices[gi] || r.CP != cps[gi] || r.CPPer != cpPers[gi] || r.Color != colors[gi])
            c.fail(kTable, e.key, "SellPrice", "SellPrice, CP, CPPer or Color is not the grade's");
        // First position of each star and branch within the 17 rows of a chain. Branch 1 comes
        // before branch 2 in a star, and the zeros are never used because parse refuses branch 2
        // below star 3.
        const int positions[4][2] = {{1, 0}, {2, 0}, {4, 7}, {10, 14}};
        const int no = positions[p.star - 1][p.branch - 1] + p.step;
        // 3B2S3T2_1 is in chain 2 x 3 + 1 = 7 at position 7 + 1 = 8, so its Sort is 7 x 17 + 8 =
        // 127. The last chain row, 15B3S4T2_3, gets 44 x 17 + 17 = 765.
        if (r.Sort != ((p.cls - 1) * 3 + (p.slot - 1)) * 17 + no) c.fail(kTable, e.key, "Sort", "not the chain place's");
        // Successors: the next step, the next star's base, both star-3 bases after S2T1_1, none at grade 10.
        std::string next;
        // Each id is followed by a semicolon, even a single one. 1B1S2T1_1 must read
        // "1B1S3T1;1B1S3T2;", and the last step of star 4 reaches no branch, leaving the text
        // empty.
        if (p.step < p.star - 1) next = id({p.cls, p.slot, p.star, p.branch, p.step + 1}) + ";";
        else if (p.star == 2) next = id({p.cls, p.slot, 3, 1, 0}) + ";" + id({p.cls, p.slot, 3, 2, 0}) + ";";
        else if (p.star < 4) next = id({p.cls, p.slot, p.star + 1, p.branch, 0}) + ";";
        if (r.NextEquip != next) c.fail(kTable, e.key, "NextEquip", "\"" + r.NextEquip + "\", should be \"" + next + "\"");
        static const char* prefixes[] = {"wpn", "shd", "hat"};
        static const char* words[] = {"Onion", "Mushroom", "Broccoli", "Peanut", "Pumpkin", "Potato", "Blueberry", "Tomato",
                                      "Pear", "Cherry", "Apple", "Eggplant", "Greens", "Chestnut", "Peach"};
        // The step is not part of the picture, so all steps of a star and branch share one:
        // 3B2S3T2_1 shows shd_Broccoli_03_02.png.
        const std::string picture = std::string(prefixes[p.slot - 1]) + "_" + words[p.cls - 1] + "_0" + std::to_string(p.star) + "_0" +
                                    std::to_string(p.branch) + ".png";
        if (r.ModelID != picture) c.fail(kTable, e.key, "ModelID", "\"" + r.ModelID + "\", should be \"" + picture + "\"");
    }
    c.count(kTable, "rows", static_cast<long long>(Global::EquipCsv.size()), 770);
    c.count(kTable, "chain rows", chain, 765);
    c.count(kTable, "distinct Sort values", static_cast<long long>(sorts.size()), 770);
    // With 770 distinct whole numbers, a lowest of 1 and a highest of 770 prove that there is no
    // gap. The empty test guards the two dereferences.
    if (!sorts.empty() && (*sorts.begin() != 1 || *sorts.rbegin() != 770)) c.fail(kTable, "", "Sort", "not 1 to 770");
    // 45 chains with two branch ends each, and the 5 test weapons.
    c.count(kTable, "rows without a successor", ends, 95);
    c.count(kTable, "rows with a bullet effect", bullets, 173);
    c.count(kTable, "rows with a weapon effect", weapons, 138);
    c.count(kTable, "rows with neither effect", neither, 459);
}

// Every recipe is stored on its target: input 1 is a row whose successors list this row.
void recipes(Checker& c) {
    // Counts the rows asking for each stone, while the set below collects every material id asked
    // for, pieces included, to find unused materials at the end.
    std::map<std::string, long long> stoneUse;
    std::set<std::string> asked;
    for (const auto& e : Global::EquipCsv) {
        const Item& r = *e.record;
        // Gathers the three numbered column groups so that one loop can check them; the strings
        // are pointed to, not copied.
        const std::array<std::tuple<const std::string*, int, int>, 3> inputs = {
            {{&r.Material, r.MaterialType1, r.MNumbers1}, {&r.Material2, r.MaterialType2, r.MNumbers2}, {&r.Material3, r.MaterialType3, r.MNumbers3}}};
        for (const auto& [in, kind, n] : inputs) {
            // Kind 0 marks an unused input, kind 1 names an equipment row and kind 2 a material
            // row.
            if (kind == 0) {
                if (!in->empty() || n != 0) c.fail(kTable, e.key, "Material", "an input of kind 0 has id \"\" and count 0");
                continue;
            }
            if (kind == 1 && !Global::EquipCsv.find(*in)) c.fail(kTable, e.key, "Material", *in + " is no equipment row");
            if (kind == 2 && !Global::Material.find(*in)) c.fail(kTable, e.key, "Material", *in + " is no material row");
            if (kind == 2) {
                asked.insert(*in);
                if (in->rfind("Material_", 0) == 0) ++stoneUse[*in];
            }
        }
        Place p;
        if (!parse(e.key, p)) continue;
        const int g = grade(p);
        // All steps of a star use the piece of its base. 4B2S3T1_2 asks for 8 of "4B2S3T1_pi" and
        // 8 of "Material_03_01".
        const std::string base = id({p.cls, p.slot, p.star, p.branch, 0});
        const std::string stone = "Material_0" + std::to_string(p.star) + "_0" + std::to_string(p.branch);
        // Pieces and stones needed, by grade - 1, the same number of each. Zero up to grade 3,
        // where the inputs are other equipment; the amount drops back to 5 where star 4 begins.
        static const int counts[] = {0, 0, 0, 2, 5, 8, 5, 10, 15, 20};
        // The class whose S2T1 item of the same slot goes into a grade 3 item, by class - 1.
        // 1B1S2T1_1 takes 9B1S2T1. Class 10 feeds both 5 and 15, and class 15 feeds none.
        static const int feeders[] = {9, 7, 8, 6, 10, 13, 12, 11, 14, 5, 3, 2, 4, 1, 10};
        bool right = true;
        // Grade 1 has no inputs, and grade 2 merges two copies of the same item, so inputs 1 and 2
        // name the same id.
        if (g == 1) right = r.MaterialType1 == 0 && r.MaterialType2 == 0 && r.MaterialType3 == 0;
        else if (g == 2) right = r.Material2 == r.Material && r.MaterialType2 == 1 && r.MNumbers2 == 1 && r.MaterialType3 == 0;
        else if (g == 3)
            right = r.Material2 == id({feeders[p.cls - 1], p.slot, 2, 1, 0}) && r.MaterialType2 == 1 && r.MNumbers2 == 1 && r.MaterialType3 == 0;
        else
            right = r.Material2 == base + "_pi" && r.Material3 == stone && r.MaterialType2 == 2 && r.MaterialType3 == 2 &&
                    r.MNumbers2 == counts[g - 1] && r.MNumbers3 == counts[g - 1];
        if (!right) c.fail(kTable, e.key, "Material2", "inputs 2 and 3 are not the grade's");
        // A grade 1 item starts its chain, so there is no predecessor to look up.
        if (g == 1) continue;
        // Null when input 1 has no row; the link then stays unlisted and fails below without the
        // pointer being used.
        const auto* before = Global::EquipCsv.find(r.Material);
        bool listed = false;
        if (before)
            for (const auto& next : ContentCheck::items(before->NextEquip)) listed = listed || next == e.key;
        if (r.MaterialType1 != 1 || r.MNumbers1 != 1 || !listed) c.fail(kTable, e.key, "Material", "input 1 is not a row whose NextEquip lists this row");
    }
    // ... and every successor a row lists takes that row as input 1.
    for (const auto& e : Global::EquipCsv)
        for (const auto& next : ContentCheck::items(e.record->NextEquip)) {
            // The reverse of the link test above. Only both directions together catch a one-sided
            // edit of NextEquip or Material.
            const auto* target = Global::EquipCsv.find(next);
            if (!target || target->Material != e.key) c.fail(kTable, e.key, "NextEquip", next + " does not take this row as input 1");
        }
    // One use per step in each of the 45 chains: 3 steps x 45 = 135 at star 3, 4 x 45 = 180 at
    // star 4.
    c.count(kTable, "rows asking for Material_03_01", stoneUse["Material_03_01"], 135);
    c.count(kTable, "rows asking for Material_03_02", stoneUse["Material_03_02"], 135);
    c.count(kTable, "rows asking for Material_04_01", stoneUse["Material_04_01"], 180);
    c.count(kTable, "rows asking for Material_04_02", stoneUse["Material_04_02"], 180);
    for (const auto& e : Global::Material)
        if (!asked.count(e.key)) c.fail("Material", e.key, "ID", "no equipment row asks for it");
}

void materials(Checker& c) {
    long long pieces = 0;
    for (const auto& e : Global::Material) {
        const auto& m = *e.record;
        if (m.ID != e.key || m.SellPrice != 10) c.fail("Material", e.key, "SellPrice", "10 on every row, ID the key");
        // The length test keeps the subtraction from wrapping around on short ids, and leaves a
        // bare "_pi" to the stone rule.
        if (e.key.size() > 3 && e.key.substr(e.key.size() - 3) == "_pi") {
            ++pieces;
            Place p;
            const std::string base = e.key.substr(0, e.key.size() - 3);
            const auto* item = Global::EquipCsv.find(base);
            // Pieces exist for bases only, so a stepped id such as "4B2S3T1_1_pi" fails. The row
            // must be there too, since its ItemShow is read next.
            if (!parse(base, p) || p.step != 0 || p.star < 3 || !item) {
                c.fail("Material", e.key, "ID", "not the piece of a star-3 or star-4 chain base");
                continue;
            }
            if (m.Type != 1 || m.Star != p.star || m.ModelID != item->ItemShow)
                c.fail("Material", e.key, "ModelID", "a piece has Type 1, its base's Star and ItemShow");
            continue;
        }
        // Four ids fit: stars 3 and 4, branches 1 and 2. The star group is read only after the
        // match has succeeded, because the conditions stop at the first failure.
        static const std::regex stone("Material_0([34])_0([12])");
        std::smatch s;
        if (!std::regex_match(e.key, s, stone) || m.Type != 2 || m.Star != std::stoi(s[1]) || m.ModelID != e.key + ".png")
            c.fail("Material", e.key, "ID", "not a stone of Type 2 with its star and picture");
    }
    c.count("Material", "rows", static_cast<long long>(Global::Material.size()), 184);
    // 45 chains x 2 stars x 2 branches; with the four stones this gives the 184 rows.
    c.count("Material", "pieces", pieces, 180);
}

// The class tables' shape: grade 2 to 9 near top x factor, rising along the chain, equal branches.
void stats(Checker& c) {
    // Describes one stat so that a single loop can check them all through a pointer to member.
    // Distance is the deviation allowed from the scaled top value; growth columns may stay level
    // from one grade to the next, the others must rise.
    struct Column {
        const char* name;
        double Item::*field;
        int distance;
        int factor;  // 0 weapon, 1 off-hand, 2 hat attack, 3 slot stats, 4 growth
        bool growth;
    };
    // The row is the column's factor and the position is grade - 1. The entries for grades 1 and
    // 10 are never read, since only grades 2 to 9 are compared with the top.
    static const double factors[5][10] = {
        {0, 0.049, 0.103, 0.181, 0.279, 0.414, 0.555, 0.698, 0.848, 1},
        {0, 0.042, 0.099, 0.178, 0.281, 0.418, 0.560, 0.703, 0.850, 1},
        {0, 0.047, 0.102, 0.180, 0.280, 0.415, 0.556, 0.701, 0.849, 1},
        {0, 0.084, 0.137, 0.198, 0.265, 0.387, 0.523, 0.671, 0.830, 1},
        {0, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1},
    };
    static const int hits[] = {14, 30, 49, 71, 95, 139, 187, 240, 297, 358};
    const auto all = chains();
    for (const auto& [where, chain] : all) {
        const auto [cls, slot] = where;
        // Class 3 looks up "T0301" and class 12 "T1201"; the zero pads the class to two digits.
        const auto* hero = Global::TowerCsv.find("T" + std::string(cls < 10 ? "0" : "") + std::to_string(cls) + "01");
        // The hero row decides the attack kind. Without one, the grade 1 item does, and with
        // neither the chain is treated as magical.
        const bool physical = hero ? hero->AtkType == 1 : chain[0][0] && chain[0][0]->PAttack > 0;
        // The attack factor follows the slot: weapon row 0, off-hand row 1, hat row 2.
        std::vector<Column> columns = {
            {physical ? "PAttack" : "MAttack", physical ? &Item::PAttack : &Item::MAttack, 2, slot - 1, false},
            {physical ? "PAttackPer" : "MAttackPer", physical ? &Item::PAttackPer : &Item::MAttackPer, 1, 4, true}};
        // Columns that must be 0 begin with the attack of the other kind; each slot then adds what
        // it does not carry. Hit and Speed are not added for weapons, which have their own tests
        // for both.
        std::vector<double Item::*> zero = {physical ? &Item::MAttack : &Item::PAttack, physical ? &Item::MAttackPer : &Item::PAttackPer};
        if (slot == 1) zero.insert(zero.end(), {&Item::PDefence, &Item::PDefencePer, &Item::Crit, &Item::CritPer, &Item::Hp, &Item::HPPer,
                                                &Item::MDefence, &Item::MDefencePer});
        if (slot == 2) {
            columns.insert(columns.end(), {{"PDefence", &Item::PDefence, 3, 3, false}, {"PDefencePer", &Item::PDefencePer, 1, 4, true},
                                           {"Crit", &Item::Crit, 6, 3, false}, {"CritPer", &Item::CritPer, 1, 4, true}});
            zero.insert(zero.end(), {&Item::Hit, &Item::HitPer, &Item::Speed, &Item::Hp, &Item::HPPer, &Item::MDefence, &Item::MDefencePer});
        }
        if (slot == 3) {
            columns.insert(columns.end(), {{"MDefence", &Item::MDefence, 3, 3, false}, {"MDefencePer", &Item::MDefencePer, 1, 4, true},
                                           {"Hp", &Item::Hp, 1, 3, false}, {"HPPer", &Item::HPPer, 1, 4, true}});
            zero.insert(zero.end(), {&Item::Hit, &Item::HitPer, &Item::Speed, &Item::PDefence, &Item::PDefencePer, &Item::Crit, &Item::CritPer});
        }
        // Grades 1 to 3 are the same rows in both lines, so they are visited once for each branch.
        for (const auto& line : chain)
            for (int g = 1; g <= 10; ++g) {
                const Item* r = line[static_cast<std::size_t>(g - 1)];
                if (!r) continue;
                for (auto f : zero)
                    if (r->*f != 0) c.fail(kTable, r->ID, "", "a column its slot and attack kind do not carry is not 0");
                // A grade 5 weapon has Hit 95 and HitPer 10.
                if (slot == 1 && (r->Hit != hits[g - 1] || r->HitPer != 2 * g)) c.fail(kTable, r->ID, "Hit", "not the grade's hit");
            }
        for (const auto& col : columns) {
            for (int b = 0; b < 2; ++b) {
                const auto& line = chain[static_cast<std::size_t>(b)];
                const Item* top = line[9];
                // The grade 10 value is the yardstick for the whole line, so a line without it
                // cannot be measured.
                if (!top) continue;
                for (int g = 1; g <= 10; ++g) {
                    const Item* r = line[static_cast<std::size_t>(g - 1)];
                    if (!r) continue;
                    const double v = r->*col.field;
                    if (v <= 0 || v != std::floor(v)) c.fail(kTable, r->ID, col.name, "a whole number above 0");
                    if (g >= 2 && g <= 9) {
                        // Rounds half up; the tiny addition keeps a product meant to end in .5
                        // from falling just below it in binary. A weapon attack of 1000 at the top
                        // gives 279 at grade 5, and 277 to 281 are accepted.
                        const double plain = std::floor(top->*col.field * factors[col.factor][g - 1] + 0.5 + 1e-9);
                        if (std::abs(v - plain) > col.distance) c.fail(kTable, r->ID, col.name, "further than " + std::to_string(col.distance) + " from top x factor");
                    }
                    if (g == 1) continue;
                    const Item* before = line[static_cast<std::size_t>(g - 2)];
                    // Skipped when the previous grade is missing, so a gap is not reported as a
                    // fall.
                    if (before && (col.growth ? v < before->*col.field : v <= before->*col.field))
                        c.fail(kTable, r->ID, col.name, col.growth ? "falls along the chain" : "does not rise along the chain");
                }
            }
            // Starts at 4 because below that both lines point to the same row.
            for (int g = 4; g <= 10; ++g) {
                const Item* one = chain[0][static_cast<std::size_t>(g - 1)];
                const Item* two = chain[1][static_cast<std::size_t>(g - 1)];
                if (one && two && one->*col.field != two->*col.field) c.fail(kTable, two->ID, col.name, "differs from the other branch");
            }
        }
    }
    // Weapon > hat > off-hand in attack at every grade; growth likewise but for class 14.
    for (int cls = 1; cls <= 15; ++cls) {
        // Slots 1, 2 and 3 are weapon, off-hand and hat. A class lacking one of the chains is
        // passed over.
        const auto w = all.find({cls, 1}), o = all.find({cls, 2}), h = all.find({cls, 3});
        if (w == all.end() || o == all.end() || h == all.end()) continue;
        for (std::size_t g = 0; g < 10; ++g) {
            // Reading branch 1 is enough, as the branches were compared above.
            const Item *a = w->second[0][g], *b = o->second[0][g], *d = h->second[0][g];
            if (!a || !b || !d) continue;
            // Only one attack kind is nonzero in a valid row, so the sum is the attack whichever
            // kind the class uses.
            auto atk = [](const Item* r) { return r->PAttack + r->MAttack; };
            auto grow = [](const Item* r) { return r->PAttackPer + r->MAttackPer; };
            if (!(atk(a) > atk(d) && atk(d) > atk(b))) c.fail(kTable, a->ID, "PAttack", "the weapon, hat and off-hand attack do not fall in that order");
            // In class 14 the off-hand grows at least as fast as the weapon, and from grade 3 on
            // the hat grows slowest; g counts from 0 here, so g < 2 exempts grades 1 and 2.
            // Elsewhere the order is weapon, hat, off-hand, with ties allowed.
            const bool order = cls == 14 ? grow(b) >= grow(a) && (g < 2 || (grow(d) < grow(a) && grow(d) < grow(b)))
                                         : grow(a) >= grow(d) && grow(d) >= grow(b);
            if (!order) c.fail(kTable, a->ID, "PAttackPer", "the attack growth of the three slots is out of order");
        }
    }
    // Classes 6 and 13, 10 and 15 share their attack.
    for (const auto& [x, y] : {std::pair{6, 13}, std::pair{10, 15}})
        for (int slot = 1; slot <= 3; ++slot) {
            const auto a = all.find({x, slot}), b = all.find({y, slot});
            if (a == all.end() || b == all.end()) continue;
            for (std::size_t g = 0; g < 10; ++g) {
                // Both chains can have gaps, so a grade is compared only where both rows exist.
                const Item *p = a->second[0][g], *q = b->second[0][g];
                if (p && q && (p->PAttack + p->MAttack != q->PAttack + q->MAttack || p->PAttackPer + p->MAttackPer != q->PAttackPer + q->MAttackPer))
                    c.fail(kTable, q->ID, "PAttack", "differs in attack from " + p->ID);
            }
        }
}

// Skills by slot and family, weapon speeds by the skill's cool-down, effects in the registry.
void skillsAndEffects(Checker& c) {
    for (const auto& e : Global::EquipCsv) {
        const Item& r = *e.record;
        const auto* skill = Global::TowerSkillCsv.find(r.Skill);
        if (!skill) continue;  // the tower-skill suite names it
        Place p;
        if (parse(e.key, p)) {
            // Stars 1 and 2 come before the branches split and use family 0.
            const int family = p.star <= 2 ? 0 : p.branch;
            const auto& bases = ContentCheck::heroSkillBases()[static_cast<std::size_t>(p.cls - 1)];
            // The slot's base is followed by family and star: S3T2_1 ends in "0203" and S2T1 in
            // "0002". The step does not appear, so upgrading within a star keeps the skill.
            const std::string want = std::string(bases[static_cast<std::size_t>(p.slot - 1)]) + "0" + std::to_string(family) + "0" + std::to_string(p.star);
            if (r.Skill != want || skill->SkillFamily != family) c.fail(kTable, e.key, "Skill", "\"" + r.Skill + "\", should be \"" + want + "\"");
        }
        if (r.Slot == 1) {
            // Class 7 does not follow the cool-down; its speed comes from the skill's level, the
            // last digit of the id. The clamp keeps the index within these four entries.
            static const double sevens[] = {1, 1.03, 1.06, 1.1};
            const int level = static_cast<int>(r.Skill.back() - '0');
            // One over the cool-down, rounded to two decimals: a CD of 1.5 gives 0.67, and 0.8
            // gives 1.25.
            const double want = r.Class == 7 ? sevens[std::clamp(level, 1, 4) - 1] : std::floor(100.0 / skill->CD + 0.5 + 1e-9) / 100.0;
            if (std::abs(r.Speed - want) > 1e-9) c.fail(kTable, e.key, "Speed", std::to_string(r.Speed) + " is not the rounded 1 / CD of " + r.Skill);
        }
        // Chain items and test weapons both reach this point, so a test weapon must also match its
        // hero's bullet type and effect folder.
        const auto* hero = Global::TowerCsv.find("T" + std::string(r.Class < 10 ? "0" : "") + std::to_string(r.Class) + "01");
        if (!hero) {
            c.fail(kTable, e.key, "Class", "no hero type of that number");
            continue;
        }
        if (r.AttackType != hero->BulletType) c.fail(kTable, e.key, "AttackType", "not the hero's BulletType");
        // Loops over addresses, so the report below can tell by comparing pointers which column
        // failed.
        for (const std::string* name : {&r.BulletEffectName, &r.WeaponEffectName}) {
            if (ContentCheck::noEffect(*name)) continue;
            const auto* effect = Global::MonsterEffectCsv.find(*name);
            if (!effect || effect->Path != "Eff/Tower/" + hero->ModelID + "/" + *name)
                c.fail(kTable, e.key, name == &r.BulletEffectName ? "BulletEffectName" : "WeaponEffectName",
                       *name + " is no registry row under Eff/Tower/" + hero->ModelID);
        }
    }
}

// Ids other tables name: a package's equipment may carry "L" and a level after its id.
void namedElsewhere(Checker& c) {
    // A cls or slot of 0 means that the caller sets no demand on it; the id itself must always
    // have a row.
    auto item = [&](const char* table, const std::string& key, const char* column, const std::string& id, int cls, int slot) {
        const auto* r = Global::EquipCsv.find(id);
        if (!r) c.fail(table, key, column, id + " has no equipment row");
        else if ((cls && r->Class != cls) || (slot && r->Slot != slot)) c.fail(table, key, column, id + " is of another class or slot");
    };
    for (const auto& e : Global::TowerCsv)
        for (int slot = 1; slot <= 3; ++slot) {
            // In slot order, so that slot - 1 picks the id and the same number is the slot the
            // item must have. Its class must be the hero's Type.
            const std::string* ids[] = {&e.record->BaseWeapon, &e.record->BaseOffWeapon, &e.record->BaseHat};
            item("TowerCsv", e.key, "BaseWeapon/BaseOffWeapon/BaseHat", *ids[slot - 1], e.record->Type, slot);
        }
    for (const auto& e : Global::fateCsv)
        for (const std::string* id : {&e.record->Equip1, &e.record->Equip2, &e.record->Equip3})
            if (!id->empty()) item("fateCsv", e.key, "Equip1", *id, 0, 0);
    // The type of the group is the class demanded; the slot is left open.
    for (const auto& [type, bands] : Global::CorpsEquip)
        for (const auto& band : bands)
            for (const std::string* id : {&band.record->BaseWeapon, &band.record->BaseOffWeapon, &band.record->BaseHat})
                item("CorpsEquip", std::to_string(type), "BaseWeapon", *id, static_cast<int>(type), 0);
    for (const auto& e : Global::ShopPackageCsv) {
        const auto& r = *e.record;
        const std::pair<int, const std::string*> slots[] = {{r.Type1, &r.Tools1ID}, {r.Type2, &r.Tools2ID}, {r.Type3, &r.Tools3ID},
                                                            {r.Type4, &r.Tools4ID}, {r.Type5, &r.Tools5ID}};
        for (std::size_t n = 0; n < 5; ++n) {
            const auto& [kind, id] = slots[n];
            // Only entries of kind 7 are looked up as equipment; the others are passed over.
            if (kind != 7) continue;
            const std::string column = "Tools" + std::to_string(n + 1) + "ID";
            // When the id carries a level, the part before it is looked up; otherwise the whole id
            // is. The accepted levels end at 60, the MaxLevel demanded of every equipment row.
            const auto levelled = Global::levelledEquipment(*id);
            item("ShopPackageCsv", e.key, column.c_str(), levelled ? levelled->equipId : *id, 0, 0);
            if (levelled && (levelled->level < 1 || levelled->level > 60))
                c.fail("ShopPackageCsv", e.key, column, *id + ": a level outside 1 to 60");
        }
    }
    // Drops: every equipment-shaped id of the classes 1 to 15 has a row; every material and S1T1 item drops somewhere.
    static const std::regex shaped("([0-9]+)B[123]S[1-4]T[12](_[1-3])?");
    for (const auto& e : Global::TollgateDrop) {
        std::smatch m;
        if (std::regex_match(e.key, m, shaped) && std::stoi(m[1]) <= 15) item("TollgateDrop", e.key, "ID", e.key, 0, 0);
    }
    for (const auto& e : Global::TollgateScv)
        for (const std::string* drop : {&e.record->NormalDrop1, &e.record->NormalDrop2, &e.record->NormalDrop3}) {
            std::smatch m;
            if (std::regex_match(*drop, m, shaped) && std::stoi(m[1]) <= 15) item("TollgateScv", std::to_string(e.key), "NormalDrop1", *drop, 0, 0);
        }
    for (const auto& e : Global::Material)
        if (!Global::DropTollgateMap.find(e.key)) c.fail("Material", e.key, "ID", "no tollgate drops it");
    // UserStar 1 picks out the first item of each chain; test weapons have 11 and need no drop.
    for (const auto& e : Global::EquipCsv)
        if (e.record->UserStar == 1 && !Global::DropTollgateMap.find(e.key)) c.fail(kTable, e.key, "ID", "no tollgate drops this S1T1 item");
}

void texts(Checker& c) {
    for (const auto& e : Global::EquipCsv) {
        Place p;
        // Only the verdict is used here. Both texts must exist exactly when it is true, so a text
        // left behind for a test weapon fails just as a missing one does.
        const bool chain = parse(e.key, p);
        for (const std::string& key : {"EquipName_" + e.key, "EquipName_" + e.key + "Describe"})
            if ((Global::LangEquipCsv.find(key) != nullptr) != chain)
                c.fail("LangEquipCsv", key, "", chain ? "the chain item's text is missing" : "test weapons have no texts");
    }
    for (const auto& e : Global::Material)
        for (const std::string& key : {"MaterialName_" + e.key, "MaterialDescribe_" + e.key})
            if (!Global::LangMaterialCsv.find(key)) c.fail("LangMaterialCsv", key, "", "the material's text is missing");
}

void run(Checker& c) {
    // Recipes and materials read both tables against each other, so nothing runs until both are
    // ready.
    if (!c.ready("equipment rows", {kTable, "Material"})) return;
    keys(c);
    recipes(c);
    materials(c);
    // Each later pass asks for the tables it compares with, so one that is not ready holds back
    // only the passes that need it.
    if (c.ready("equipment stats against the hero kinds", {"TowerCsv"})) stats(c);
    if (c.ready("equipment skills, speeds and effects", {"TowerSkillCsv", "TowerCsv", "MonsterEffectCsv"})) skillsAndEffects(c);
    if (c.ready("equipment ids other tables name", {"TowerCsv", "fateCsv", "CorpsEquip", "ShopPackageCsv", "TollgateDrop", "TollgateScv"}))
        namedElsewhere(c);
    if (c.ready("equipment and material texts", {"LangEquipCsv", "LangMaterialCsv"})) texts(c);
}

const ContentCheck::Registered suite{"equipment", &run};

}  // namespace
