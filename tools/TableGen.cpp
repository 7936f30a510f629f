// tablegen: writes the data tables whose rows follow rules, and the text tables of the text sheets,
// into a tables folder.
#include <cstdio>
#include <fstream>

#include "tools/TableRules.hpp"
#include "tools/TextSheets.hpp"

namespace {

// Binary mode keeps the line ends of fileText as they are on every platform.
bool write(const std::filesystem::path& directory, const std::string& name, const TableRules::Json& doc) {
    const auto path = directory / (name + ".json");
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << TableRules::fileText(doc);
    // A failed open also leaves the stream in a failed state, so this one test covers both opening
    // and writing.
    if (!out) {
        std::fprintf(stderr, "tablegen: cannot write %s\n", path.string().c_str());
        return false;
    }
    // A document without "rows" must hold "tollgates", or at() throws.
    const auto& rows = doc.contains("rows") ? doc.at("rows") : doc.at("tollgates");
    std::printf("wrote %s (%zu rows)\n", path.string().c_str(), rows.size());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: tablegen <tables folder> [output folder]\n");
        return 2;
    }
    const std::filesystem::path directory = argv[1];
    // With one argument the tables go back into the folder the inputs are read from.
    const std::filesystem::path output = argc == 3 ? argv[2] : argv[1];
    std::string error;
    const auto tables = TableRules::generate(directory, error);
    if (!tables) {
        std::fprintf(stderr, "tablegen: %s\n", error.c_str());
        return 1;
    }
    const auto texts = TextSheets::generate(TextSheets::defaultDirectory(), error);
    if (!texts) {
        std::fprintf(stderr, "tablegen: %s\n", error.c_str());
        return 1;
    }
    // Both sets are complete before the first write below, so a failed sheet stops the run with
    // none of these files replaced; a failed write keeps the files written before it.
    for (const auto& [name, doc] : *tables)
        if (!write(output, name, doc)) return 1;
    for (const auto& [name, doc] : *texts)
        if (!write(output, name, doc)) return 1;
    return 0;
}
