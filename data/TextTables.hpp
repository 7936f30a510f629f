// Which of the eight text tables holds a message key, by the key's prefix.
#pragma once

#include <string_view>

#include "data/Tables.hpp"

namespace Global {

// The one text table a key is looked for in: "Hint" LangHintCsv, "Equip" LangEquipCsv, "Tower"
// LangTowerCsv, "Monster" LangMonsterCsv, "Achivement" (spelt so) LangAchievementCsv, "Task"
// LangTaskCsv, "Material" LangMaterialCsv, anything else LangOtherCsv; first match wins, case counts.
// A row whose key routes elsewhere is never found.
[[nodiscard]] const Data::TextTable<LangCsvRecord>& textTableFor(std::string_view key);

// The text row of a key in its routed table, or nullptr.
[[nodiscard]] const LangCsvRecord* findText(std::string_view key);

// The family key of a collection-handbook prop: its title is the text of this key + "_Name" and its
// description of this key + "_Describe". Taken from the family's first member id without its last
// three characters.
[[nodiscard]] std::string handbookFamilyKey(std::string_view memberId);

}  // namespace Global
