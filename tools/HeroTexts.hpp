// The hero and tower-skill text table from its source sheets (tools/sheets/LangTower/*.tsv): one
// sheet a hero type, one line a skill base and family, and a common sheet.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tools/HeroTables.hpp"
#include "tools/TextSheets.hpp"

namespace TableRules {

// The sheets, in table order: "Common.tsv", then "Hero01.tsv" to "Hero20.tsv".
[[nodiscard]] const std::vector<std::string>& heroTextSheetFiles();

// One sheet's file name and its parsed rows.
using HeroTextSheet = std::pair<std::string, std::vector<TextSheets::Row>>;

// The committed sheets, tools/sheets/LangTower/<file> of heroTextSheetFiles(); nothing, with `error`
// naming the sheet and line, when one cannot be read or is broken.
[[nodiscard]] std::optional<std::vector<HeroTextSheet>> readHeroTextSheets(std::string& error);

// The table's rows from the sheets of heroTextSheetFiles() and the hero and tower-skill tables as
// written. Hero names, piece names and sayings are laid over every step by rule; a skill line is
// copied to its five levels. Cells may hold "=00" (this language's family-00 cell of the same
// base), "{damage}" (the hero's damage kind, which must agree with the skill's non-zero
// multiplier), "{air}" (the anti-air clause when the skill's IsSkyOrGround is 1, else nothing),
// "{digits}" (the id's own family and level digits) and "{level+N}". Throws SheetError on a missing
// or unknown row, an id the skill table lacks, an unknown token or a damage kind that disagrees.
[[nodiscard]] Json LangTowerCsv(const std::vector<HeroTextSheet>& sheets, const Json& towerCsv, const Json& towerSkillCsv);

}  // namespace TableRules
