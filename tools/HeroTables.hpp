// The hero, tower-buff, ground-effect, corps, task and achievement tables, made from the source sheets
// in tools/sheets by their authoring rules.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

#include "tools/TableRules.hpp"

namespace TableRules {

// A source sheet that breaks its own rules (a wrong count, a value the rule cannot reproduce).
struct SheetError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The folder of the committed source sheets.
[[nodiscard]] std::filesystem::path sheetsDirectory();

// The tower id of hero type `type` (1 to 99) at chain place `place` (1 to 10): "T0701", "T0702_1" ...
[[nodiscard]] std::string towerId(int type, int place);
// The steps of a corps chain: the ten hero places, then "05_1" to "05_5".
inline constexpr int kCorpsSteps = 15;
[[nodiscard]] std::string corpsId(int type, int step);

// Each throws SheetError when the sheet does not hold what its rule needs.
[[nodiscard]] Json TowerCsv(const Json& heroSheet);
[[nodiscard]] Json TowerBuff(const Json& buffSheet);
[[nodiscard]] Json AfterSkill(const Json& groundSheet);
[[nodiscard]] Json Corps(const Json& corpsSheet);
[[nodiscard]] Json TaskCsv(const Json& taskSheet);
[[nodiscard]] Json AchievementCsv(const Json& achievementSheet);

}  // namespace TableRules
