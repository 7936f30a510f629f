// The tower-skill table from its source sheets (tools/sheets/TowerSkills*.json), one sheet for each
// group of hero types, each mirroring the cells its group's rows are written from.
#pragma once

#include <string>
#include <vector>

#include "tools/HeroTables.hpp"

namespace TableRules {

// The sheets, in table order.
[[nodiscard]] const std::vector<std::string>& towerSkillSheetFiles();

// A tower skill id taken apart: base, two family digits, two level digits.
struct SkillKey {
    std::string base;
    int family = 0;  // 0 .. 2, or 10 .. 12
    int level = 0;   // 1 .. 5
};
// Nothing when the id does not end in four digits after a base of at least one character.
[[nodiscard]] bool decomposeSkillId(const std::string& id, SkillKey& out);
// 1 for a base ending "_basicattack", 2 for one beginning "P", 3 for one beginning "A", else 0.
[[nodiscard]] int skillTypeOfBase(const std::string& base);

// Every row of every sheet, each with all 53 columns; throws SheetError on a sheet that names an
// unknown column, gives a cell in a form the rules do not know, or repeats a key.
[[nodiscard]] Json TowerSkillCsv(const std::vector<Json>& sheets);

}  // namespace TableRules
