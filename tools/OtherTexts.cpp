// The general texts from their family sheets.
#include "tools/OtherTexts.hpp"

#include "tools/HeroTables.hpp"

#include <algorithm>
#include <map>

namespace TableRules {

// Reads the family sheets of one folder and joins them into a single table of texts. The reader
// returns the sheets in file name order, or nothing at the first one that fails; the builder
// writes a blank row, then every row in that order, and throws when a key turns up a second time.
std::optional<std::vector<OtherTextSheet>> readOtherTextSheets(std::string& error) {
    const auto directory = sheetsDirectory() / "LangOther";
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(directory, ec))
        if (entry.path().extension() == ".tsv") files.push_back(entry.path());
    if (ec) {
        error = "cannot list " + directory.string() + ": " + ec.message();
        return std::nullopt;
    }
    // Directory iteration has no set order, and the order of the sheets becomes the order of the
    // table's rows.
    std::sort(files.begin(), files.end());
    std::vector<OtherTextSheet> sheets;
    for (const auto& path : files) {
        auto rows = TextSheets::read(path, error);
        if (!rows) {
            error = "LangOther/" + error;
            return std::nullopt;
        }
        sheets.emplace_back(path.filename().string(), std::move(*rows));
    }
    return sheets;
}

Json LangOtherCsv(const std::vector<OtherTextSheet>& sheets) {
    std::map<std::string, std::string> sheetOf;
    bool testRows = false;
    Json rows = Json::array();
    // The sheets cannot hold an empty key, so the blank row is the generator's.
    rows.push_back(Json{{"ID", ""}, {"CN", ""}, {"EN", ""}});
    for (const auto& [file, sheet] : sheets) {
        // One sheet of this name is enough to change the note written into the finished document.
        testRows = testRows || file == kOtherTestRowsSheet;
        for (const auto& row : sheet) {
            // emplace leaves an existing entry alone, so on a repeated key `at` still points to
            // the sheet that had it first, which the message names.
            const auto [at, fresh] = sheetOf.emplace(row.id, file);
            if (!fresh) throw SheetError(file + ": " + row.id + " is in " + at->second + " already");
            rows.push_back(Json{{"ID", row.id}, {"CN", row.cn}, {"EN", row.en}});
        }
    }
    if (testRows)
        return document("test rows beside the authored rows: tools/tablegen writes this file from tools/sheets/LangOther/*.tsv, where "
                        "TestRows.tsv keeps rows of families that have no sheet yet. Edit the sheets, not this file.",
                        std::move(rows));
    return document("written by tools/tablegen from tools/sheets/LangOther/*.tsv: edit the sheets, not this file.", std::move(rows));
}

}  // namespace TableRules
