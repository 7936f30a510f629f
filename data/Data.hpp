// The table loader: builds all 66 data tables in the game's fixed order, then the derived indexes.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Data {

// A table file (data/tables/<TableName>.json) is one object: {"rows": [row, ...]}, each row an
// object holding every field of the table's layout once, with the layout's type: a text, a whole
// number or any number; no other cells, no null, true, false, lists or objects. WaveCsv instead holds
// {"tollgates": [{"ID": tollgate id, "entries": [row, ...]}, ...]}. Other top-level names must begin
// with "_"; "_note" beginning "test rows" marks a large table that holds only the rows tests need.

// Gives the text of a table's file by table name ("TowerCsv"), or nothing when there is none.
// The game passes one that looks through its search paths, downloaded files first.
using TableSource = std::function<std::optional<std::string>(std::string_view tableName)>;

// Reads <directory>/<TableName>.json.
[[nodiscard]] TableSource directorySource(std::filesystem::path directory);
// The installed tables: GAME_SOURCE_ROOT "/data/tables".
[[nodiscard]] std::filesystem::path defaultDirectory();
[[nodiscard]] TableSource defaultSource();

// Outcome of a build. code 0 with an empty key on success; -1 with a message key on failure, and a
// message for the log that names the table, the row key and the field.
struct Status {
    int code = 0;
    std::string key;
    std::string message;
    // Rows that replaced an earlier row with the same key (the files should hold none).
    std::vector<std::string> warnings;
    [[nodiscard]] bool ok() const { return code == 0; }
};

// Builds every table from `source` in the fixed order, then the derived indexes (DataEx), into
// temporaries; only when all of it succeeds does it replace Global's tables, all at once. On failure
// Global keeps what it had. Records of the previous build stay alive for whoever shares them.
[[nodiscard]] Status load(const TableSource& source = defaultSource());

// Empties every table and index (for tests).
void reset();

struct TableInfo {
    std::string_view name;
    std::string_view form;      // TEXT, NUMBER, RUNNING, NESTED, WAVES, EMPTY, ACHIEVEMENT
    std::string_view keyField;  // the field that keys a TEXT or NUMBER table (first key of NESTED), else "_"
    std::size_t entries;        // the full table's number of entries
};
// The 66 tables in load order.
[[nodiscard]] const std::vector<TableInfo>& tableInfo();

}  // namespace Data
