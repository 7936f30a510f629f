// The equipment and material text tables, and the equipment and piece rows of the general table, from
// the source sheets of tools/sheets/LangEquip: one base name a chain base, one description a chain
// base of classes 1 to 15, the piece and stone words, and the general rows that depart from their rule.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/HeroTables.hpp"
#include "tools/TextSheets.hpp"

namespace TableRules {

struct EquipTextSheets {
    std::vector<TextSheets::Row> names;         // Names.tsv
    std::vector<TextSheets::Row> descriptions;  // Descriptions.tsv
    std::vector<TextSheets::Row> materials;     // Materials.tsv
    std::vector<TextSheets::Row> general;       // GeneralRows.tsv
};

// The committed sheets; nothing, with `error` naming the sheet and line, when one cannot be read.
[[nodiscard]] std::optional<EquipTextSheets> readEquipTextSheets(std::string& error);

// The 2,341 rows: the blank row, then a name and a description row for each of the 1,170 ids of
// classes 1 to 20. Steps take their base's name with "+n" ("流电剑+2", "Lightning Sword +2") and its
// description; an empty base gives empty steps. Throws SheetError for a missing, unknown or broken row.
[[nodiscard]] Json LangEquipCsv(const EquipTextSheets& sheets);

// The 429 rows: the blank row, then a name and a description row for each of the 180 pieces of
// classes 1 to 15, the 30 branch-2 pieces of classes 16 to 20 and the 4 stones.
[[nodiscard]] Json LangMaterialCsv(const EquipTextSheets& sheets);

// The 420 rows of the general table keyed by a bare item or piece id and "Name", "Describe" or
// "Nmae", as the general-table generator merges them.
[[nodiscard]] std::vector<TextSheets::Row> equipGeneralRows(const EquipTextSheets& sheets);

// The general table's Chinese description of an item: its description closed with "。", inside a
// closing quotation mark; a text ending in "？" or "……" stays as it is.
[[nodiscard]] std::string closedWithFullStop(const std::string& description);

}  // namespace TableRules
