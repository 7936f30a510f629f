// The drop rows: kinds, icons, the TID numbers, and the item tables they mirror.
#include "tools/content/ContentCheck.hpp"

#include "data/Tables.hpp"

#include <map>
#include <regex>
#include <set>
#include <string>

namespace {

using ContentCheck::Checker;
// Checks the drop rows in three passes that report to one shared Checker. The first tests the rows
// by themselves, the second counts ids absent from the tollgate map, and the third compares star
// and icon with the item table holding the same id. Control enters through the registered run,
// which asks ready for the tables before each pass.
constexpr const char* kTable = "TollgateDrop";

void rows(Checker& c) {
    std::map<int, long long> kinds;
    std::set<int> tids;
    // Groups are hero type, slot, star, branch and the optional piece mark. "5B2S3T1_pi" gives
    // slot shd and word Pumpkin, so its icon is icn_shd_Pumpkin_03_01.png; without the mark the
    // icon ends in _01_01.
    static const std::regex equipment("(\\d+)B([123])S(\\d)T(\\d)(_pi)?");
    static const char* slots[] = {"", "wpn", "shd", "hat"};
    // 18 has no word, so an equipment id of that type fails and skips its icon, kind and star
    // checks.
    const std::map<int, std::string> words = {{1, "Onion"},   {2, "Mushroom"}, {3, "Broccoli"}, {4, "Peanut"},   {5, "Pumpkin"},
                                              {6, "Potato"},  {7, "Blueberry"}, {8, "Tomato"},  {9, "Pear"},     {10, "Cherry"},
                                              {11, "Apple"},  {12, "Eggplant"}, {13, "Greens"}, {14, "Chestnut"}, {15, "Peach"},
                                              {16, "Sugarcane"}, {17, "Banana"}, {19, "Strawberry"}};
    for (const auto& e : Global::TollgateDrop) {
        const auto& r = *e.record;
        ++kinds[r.IsPieces];
        // The range tests come first, so a number out of range never enters the set; a repeated
        // one is reported from its second row on.
        if (r.TID < 1001 || r.TID > 7034 || !tids.insert(r.TID).second) c.fail(kTable, e.key, "TID", "not a distinct number in 1001 to 7034");
        if (r.IsBox != 1) c.fail(kTable, e.key, "IsBox", "1 in every row");
        if (r.Star < 1 || r.Star > 4) c.fail(kTable, e.key, "Star", "outside 1 to 4");
        std::smatch m;
        if (std::regex_match(e.key, m, equipment)) {
            const int type = std::stoi(m[1]), slot = std::stoi(m[2]);
            const bool piece = m[5].matched;
            const auto word = words.find(type);
            if (word == words.end()) {
                c.fail(kTable, e.key, "ID", "no hero type of the drop table");
                continue;
            }
            const std::string grade = piece ? "_0" + m[3].str() + "_0" + m[4].str() : "_01_01";
            if (r.ModelID != std::string("icn_") + slots[slot] + "_" + word->second + grade + ".png")
                c.fail(kTable, e.key, "ModelID", "\"" + r.ModelID + "\" is not the item's icon");
            if (r.IsPieces != (piece ? 4 : 3)) c.fail(kTable, e.key, "IsPieces", "equipment is kind 3, its pieces kind 4");
            if (r.Star != (piece ? std::stoi(m[3]) : 1)) c.fail(kTable, e.key, "Star", "against the grade");
        }
    }
    c.count(kTable, "rows", static_cast<long long>(Global::TollgateDrop.size()), 357);
    // Indexed by kind 0 to 4. The counts add up to the 357 rows, so a row of another kind leaves
    // one of them wrong.
    const long long want[] = {24, 18, 11, 67, 237};
    for (int k = 0; k <= 4; ++k) c.count(kTable, "IsPieces " + std::to_string(k) + " rows", kinds[k], want[k]);
    for (const char* id : {"FuzionMainPurple", "FuzionMainPueple"})
        if (!Global::TollgateDrop.find(id)) c.fail(kTable, id, "", "both spellings are ids");
}

void unnamed(Checker& c) {
    long long n = 0;
    for (const auto& e : Global::TollgateDrop)
        if (!Global::DropTollgateMap.find(e.key)) ++n;
    c.count(kTable, "rows named by no tollgate", n, 100);
}

// The rows of items that an item table holds show that table's quality and icon.
void mirrors(Checker& c) {
    for (const auto& e : Global::TollgateDrop) {
        const auto& r = *e.record;
        auto same = [&](const char* what, int star, const std::string& icon) {
            if (r.Star != star || r.ModelID != icon) c.fail(kTable, e.key, "Star", std::string("differs from the ") + what + " row");
        };
        // The first table holding the id decides and later ones are not consulted; an id in none
        // of them passes. Hero rows have no star compared, so the drop must show 1.
        if (const auto* equip = Global::EquipCsv.find(e.key)) same("EquipCsv", equip->Star, equip->ItemShow);
        else if (const auto* material = Global::Material.find(e.key)) same("Material", material->Star, material->ModelID);
        else if (const auto* piece = Global::TowerPieces.find(e.key)) same("TowerPieces", piece->Star, piece->ModelID);
        else if (const auto* tool = Global::ToolCsv.find(e.key)) same("ToolCsv", tool->toolStars, tool->photo);
        else if (const auto* hero = Global::TowerCsv.find(e.key)) same("TowerCsv", 1, hero->IconTower);
    }
}

void run(Checker& c) {
    // Without the drop table no pass can run; the later gates each skip just their own pass.
    if (!c.ready("drop rows", {kTable})) return;
    rows(c);
    if (c.ready("drop rows named by no tollgate", {"TollgateScv"})) unnamed(c);
    if (c.ready("drop Star and ModelID against the item tables", {"EquipCsv", "Material", "TowerPieces", "TowerCsv"})) mirrors(c);
}

const ContentCheck::Registered suite{"drop", &run};

}  // namespace
