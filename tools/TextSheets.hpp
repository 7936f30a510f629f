// The text sheets: tab-separated source sheets of the text tables, one per table, and the generator
// that turns each into its table file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace TextSheets {

using Json = nlohmann::ordered_json;

// One row of a sheet: the message key, who wrote it (the From column) and its two texts, unescaped.
struct Row {
    std::string id;
    std::string from;
    std::string cn;
    std::string en;
};

// The From values a row may carry.
inline constexpr std::string_view kFromValues[] = {"given", "given-cn", "given-en", "reworded", "ours"};

// Reads a sheet's text: a header "ID\tFrom\tCN\tEN", then one row a line; "#" lines are notes. Nothing,
// with `error` naming the line, for a broken sheet (a cell too many or too few, an empty or repeated
// key, an unknown From, an unknown escape, a raw blank at either end of a cell, a carriage return).
[[nodiscard]] std::optional<std::vector<Row>> parse(std::string_view text, std::string& error);

// Reads and parses the sheet at `path`; nothing, with `error` naming the file and line, when it
// cannot be read or is broken.
[[nodiscard]] std::optional<std::vector<Row>> read(const std::filesystem::path& path, std::string& error);

// The table file of a sheet's rows, in sheet order: {"_note": ..., "rows": [{"ID", "CN", "EN"}, ...]}.
[[nodiscard]] Json table(std::string_view name, const std::vector<Row>& rows);

// The committed sheets: GAME_SOURCE_ROOT "/tools/sheets".
[[nodiscard]] std::filesystem::path defaultDirectory();

// Every sheet NAME.tsv of `directory` as the file of table NAME, sorted by name; nothing, with
// `error` set, when a sheet cannot be read or is broken.
[[nodiscard]] std::optional<std::vector<std::pair<std::string, Json>>> generate(const std::filesystem::path& directory,
                                                                                std::string& error);

}  // namespace TextSheets
