// The equipment and material tables from their source sheet (tools/sheets/EquipSheet.json).
#pragma once

#include <string>

#include "tools/HeroTables.hpp"

namespace TableRules {

// A chain row's place: class 1-15, slot 1-3, star 1-4, branch 1-2, step 0-3.
struct EquipPlace {
    int cls = 0;
    int slot = 0;
    int star = 0;
    int branch = 0;
    int step = 0;
};
// "14B2S2T1_1" from its parts, the step written only when not 0.
[[nodiscard]] std::string equipId(const EquipPlace& p);
// The grade of a chain place: s(s - 1)/2 + step + 1.
[[nodiscard]] int equipGrade(int star, int step);

// The 770 rows: 765 chains and the test weapons. Speed comes from the CD of each weapon's skill row
// in `towerSkillCsv`; throws SheetError when the sheet's speed table disagrees with it, or a skill
// the rule names has no row.
[[nodiscard]] Json EquipCsv(const Json& equipSheet, const Json& towerSkillCsv);
// The 184 rows: a piece of every star-3 and star-4 chain base of `equipCsv`, and the stones.
[[nodiscard]] Json Material(const Json& equipSheet, const Json& equipCsv);

}  // namespace TableRules
