// The committed source sheets of the authored tables (tools/sheets): rows copied as they were given,
// one table row a line, cells between "|".
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace Sheets {

using Row = std::vector<std::string>;

// The folder of the sheets in the source tree.
[[nodiscard]] std::filesystem::path directory();

// The body rows of a sheet's table: the header and the "|---|" line are skipped, each cell trimmed.
// Throws std::runtime_error naming the file when it cannot be read or holds no table.
[[nodiscard]] std::vector<Row> table(const std::string& file);
// The sheet's lines as they stand (for sheets of plain lists).
[[nodiscard]] std::vector<std::string> lines(const std::string& file);

// A cell text without its surrounding quotes or backquotes; "-" is the empty text.
[[nodiscard]] std::string text(std::string_view cell);
// Splits at `separator`, trimming each piece.
[[nodiscard]] std::vector<std::string> split(std::string_view text, char separator);
[[nodiscard]] double number(std::string_view cell);
[[nodiscard]] std::string trim(std::string_view text);

}  // namespace Sheets
