// Which of the eight text tables holds a message key, by the key's prefix.
#include "data/TextTables.hpp"

#include <string>

namespace Global {

// No two of the prefixes can match the same key, so the order of these tests does not change which
// table is picked.
const Data::TextTable<LangCsvRecord>& textTableFor(std::string_view key) {
    if (key.starts_with("Hint")) return LangHintCsv;
    if (key.starts_with("Equip")) return LangEquipCsv;
    if (key.starts_with("Tower")) return LangTowerCsv;
    if (key.starts_with("Monster")) return LangMonsterCsv;
    if (key.starts_with("Achivement")) return LangAchievementCsv;
    if (key.starts_with("Task")) return LangTaskCsv;
    if (key.starts_with("Material")) return LangMaterialCsv;
    return LangOtherCsv;
}

const LangCsvRecord* findText(std::string_view key) { return textTableFor(key).find(key); }

// An id of three or fewer characters gives an empty key; without the test, size() - 3 would wrap
// round and substr would return the whole id. A ten-character id keeps its first seven.
std::string handbookFamilyKey(std::string_view memberId) {
    return std::string(memberId.substr(0, memberId.size() > 3 ? memberId.size() - 3 : 0));
}

}  // namespace Global
