// Reading the source sheets.
#include "tools/Sheets.hpp"

#include <fstream>
#include <stdexcept>

namespace Sheets {

// Turns sheet files under one folder into lines, table rows and cell values. table() reads through
// lines(), which resolves names against this folder, and text() and number() then work on one cell
// at a time. Nothing is cached, so each call to lines() or table() opens the file again.
std::filesystem::path directory() { return std::filesystem::path(TABLE_SHEETS_DIR); }

std::string trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return "";
    const auto last = text.find_last_not_of(" \t\r");
    return std::string(text.substr(first, last - first + 1));
}

std::vector<std::string> lines(const std::string& file) {
    std::ifstream in(directory() / file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read sheet " + (directory() / file).string());
    std::vector<std::string> out;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(line);
    }
    return out;
}

std::vector<Row> table(const std::string& file) {
    std::vector<Row> rows;
    bool header = true;
    for (const auto& line : lines(file)) {
        if (line.empty() || line.front() != '|') continue;
        if (header) {
            header = false;
            continue;
        }
        // Only a separator starting exactly with "|---" is skipped; written as "| --- |" it would
        // come through as a body row.
        if (line.rfind("|---", 0) == 0) continue;
        Row row;
        std::size_t start = 1;
        while (start < line.size()) {
            const auto end = line.find('|', start);
            // Text after the last bar is dropped, so a row needs its closing "|": "|a|b" gives
            // just "a".
            if (end == std::string::npos) break;
            row.push_back(trim(std::string_view(line).substr(start, end - start)));
            start = end + 1;
        }
        rows.push_back(std::move(row));
    }
    if (rows.empty()) throw std::runtime_error("sheet " + file + " holds no table rows");
    return rows;
}

std::string text(std::string_view cell) {
    const std::string t = trim(cell);
    if (t == "-") return "";
    if (t.size() >= 2 && (t.front() == '"' || t.front() == '`') && t.back() == t.front()) return t.substr(1, t.size() - 2);
    return t;
}

std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        const auto end = text.find(separator, start);
        // Empty pieces are kept: "a;b;" gives "a", "b" and an empty third.
        out.push_back(trim(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start)));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return out;
}

double number(std::string_view cell) {
    const std::string t = text(cell);
    std::size_t used = 0;
    const double value = std::stod(t, &used);
    // stod stops at the first character it can't use, so "12x" would pass as 12 without this
    // check; an empty cell already throws inside stod.
    if (used != t.size()) throw std::runtime_error("not a number: " + t);
    return value;
}

}  // namespace Sheets
