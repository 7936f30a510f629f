// The achievement texts from their source sheet (tools/sheets/LangAchievement/Achievements.tsv) and
// the achievement table, every number taken from the tier it describes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/HeroTables.hpp"
#include "tools/TextSheets.hpp"

namespace TableRules {

// The committed achievement sheet; nothing, with `error` naming the line, when it cannot be read or
// is broken.
[[nodiscard]] std::optional<std::vector<TextSheets::Row>> readAchievementSheet(std::string& error);

// A number as the texts write it: `style` "" plain, "," or "，" a separator every three digits, "4"
// a comma every three digits below 100,000 and every four from there.
[[nodiscard]] std::string groupedNumber(long long value, std::string_view style);

// LangAchievementCsv: the blank row, then "AchivementName_" and "AchivementDescription_" + the
// AchievementID of each tier of `achievementCsv`, in its order. A tier takes the sheet's row
// "<kind>.<group>.<level>" where there is one, else "<kind>.<group>". Tokens: {Ⅰ} the tier's numeral
// Ⅰ, Ⅱ or Ⅲ; {I} the letters I, II or III; {n}, {n,}, {n，} and {n,4} the tier's Condition1 in those
// styles. Throws SheetError for a group without rows, a row of no tier, an unknown token.
[[nodiscard]] Json LangAchievementCsv(const std::vector<TextSheets::Row>& sheet, const Json& achievementCsv);

}  // namespace TableRules
