// The text sheets and their generator.
#include "tools/TextSheets.hpp"
#include "GamePaths.hpp"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

namespace TextSheets {

namespace {

// Turns a cell as it is typed into the text it stands for, so `\sHP\n` becomes a blank, "HP" and a
// line break. Blanks inside the text pass as they are; just the two ends must be spelled out. The
// message in `error` holds the reason alone, and parse puts the line, key and column before it.
std::optional<std::string> unescape(std::string_view cell, std::string& error) {
    if (!cell.empty() && (cell.front() == ' ' || cell.back() == ' ')) {
        error = "a blank at the end of a cell: write it as \\s";
        return std::nullopt;
    }
    std::string out;
    for (std::size_t i = 0; i < cell.size(); ++i) {
        if (cell[i] != '\\') {
            out += cell[i];
            continue;
        }
        // A backslash that ends the cell gives '\0' here, which falls to the default case and is
        // refused like an unknown escape.
        const char next = i + 1 < cell.size() ? cell[i + 1] : '\0';
        switch (next) {
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 's': out += ' '; break;
        case '\\': out += '\\'; break;
        default: error = std::string("unknown escape \\") + (next ? std::string(1, next) : std::string()); return std::nullopt;
        }
        // Steps over the character the escape has used; otherwise `\n` would give a line break and
        // then an "n".
        ++i;
    }
    return out;
}

// Empty cells are kept: "a", two tabs and "b" make three cells, and a line ending in a tab has an
// empty last one. The count check in parse rests on this. The views point into `line`, so they
// must be copied to outlive it.
std::vector<std::string_view> cells(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (;;) {
        const auto tab = line.find('\t', start);
        out.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos) return out;
        start = tab + 1;
    }
}

}  // namespace

std::optional<std::vector<Row>> parse(std::string_view text, std::string& error) {
    std::vector<Row> rows;
    std::set<std::string, std::less<>> seen;
    bool header = false;
    std::size_t number = 0;
    // Takes `number` by reference, so the message names the line being read. Notes and empty lines
    // count too, which keeps the number equal to the one an editor shows.
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(number) + ": " + why;
        return std::nullopt;
    };
    while (!text.empty()) {
        ++number;
        const auto end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        // On a last line without a line break `end` is npos, and npos + 1 would wrap to 0, remove
        // nothing and loop forever.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Stands before the skipping of notes, so a carriage return is refused in those as well.
        if (line.find('\r') != std::string_view::npos) return fail("a carriage return (save the sheet with plain line ends)");
        if (line.empty() || line.front() == '#') continue;
        const auto parts = cells(line);
        if (!header) {
            if (line != "ID\tFrom\tCN\tEN") return fail("the header must be ID, From, CN, EN");
            header = true;
            continue;
        }
        if (parts.size() != 4) return fail(std::to_string(parts.size()) + " cells, not 4");
        // Key and From are taken as typed; only the two texts go through unescape.
        Row row{std::string(parts[0]), std::string(parts[1]), {}, {}};
        if (row.id.empty()) return fail("an empty key");
        if (!seen.insert(row.id).second) return fail("the key " + row.id + " again");
        if (std::find(std::begin(kFromValues), std::end(kFromValues), row.from) == std::end(kFromValues))
            return fail(row.id + ": unknown From \"" + row.from + "\"");
        std::string why;
        const auto cn = unescape(parts[2], why);
        if (!cn) return fail(row.id + " CN: " + why);
        const auto en = unescape(parts[3], why);
        if (!en) return fail(row.id + " EN: " + why);
        row.cn = *cn;
        row.en = *en;
        rows.push_back(std::move(row));
    }
    // A text that is empty or all notes ends here. A header with no rows under it is a valid sheet
    // and gives an empty list.
    if (!header) {
        error = "no header line";
        return std::nullopt;
    }
    return rows;
}

Json table(std::string_view name, const std::vector<Row>& rows) {
    Json doc = Json::object();
    doc["_note"] = "written by tools/tablegen from tools/sheets/" + std::string(name) + ".tsv: edit the sheet, not this file.";
    Json list = Json::array();
    for (const auto& row : rows) list.push_back(Json{{"ID", row.id}, {"CN", row.cn}, {"EN", row.en}});
    doc["rows"] = std::move(list);
    return doc;
}

std::optional<std::vector<Row>> read(const std::filesystem::path& path, std::string& error) {
    // Binary mode hands parse the bytes as stored; text mode on Windows would drop the carriage
    // returns it must refuse.
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) {
        error = "cannot read " + path.string();
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string why;
    auto rows = parse(text.str(), why);
    if (!rows) error = path.filename().string() + " " + why;
    return rows;
}

std::filesystem::path defaultDirectory() { return std::filesystem::path(GAME_SOURCE_ROOT) / "tools" / "sheets"; }

std::optional<std::vector<std::pair<std::string, Json>>> generate(const std::filesystem::path& directory, std::string& error) {
    std::vector<std::filesystem::path> sheets;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(directory, ec))
        if (entry.path().extension() == ".tsv") sheets.push_back(entry.path());
    if (ec) {
        error = "cannot list " + directory.string() + ": " + ec.message();
        return std::nullopt;
    }
    // A directory is listed in no fixed order, so sorting keeps the result the same from run to
    // run.
    std::sort(sheets.begin(), sheets.end());
    std::vector<std::pair<std::string, Json>> out;
    for (const auto& path : sheets) {
        const auto rows = read(path, error);
        if (!rows) return std::nullopt;
        const std::string name = path.stem().string();
        out.emplace_back(name, table(name, *rows));
    }
    return out;
}

}  // namespace TextSheets
