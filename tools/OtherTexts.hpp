// The general texts from their source sheets (tools/sheets/LangOther/*.tsv, one per family).
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tools/TableRules.hpp"
#include "tools/TextSheets.hpp"

namespace TableRules {

// One family's sheet: its file name and rows.
using OtherTextSheet = std::pair<std::string, std::vector<TextSheets::Row>>;

// Every sheet of tools/sheets/LangOther, sorted by file name; nothing, with `error` naming the file and
// line, when one cannot be read or is broken.
[[nodiscard]] std::optional<std::vector<OtherTextSheet>> readOtherTextSheets(std::string& error);

// The sheet that keeps rows of the old test table until their family has a sheet of its own; while it
// is there the table is marked as holding test rows.
inline constexpr const char* kOtherTestRowsSheet = "TestRows.tsv";

// The equipment and piece rows made from the equipment texts (tools/EquipTexts.hpp), merged as a
// sheet of this name after the family sheets.
inline constexpr const char* kEquipGeneralSheet = "LangEquip/GeneralRows.tsv";

// LangOtherCsv: the blank row, then every sheet's rows in sheet and row order. Throws SheetError for a
// key in two sheets or a sheet holding the empty key.
[[nodiscard]] Json LangOtherCsv(const std::vector<OtherTextSheet>& sheets);

}  // namespace TableRules
