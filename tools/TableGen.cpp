// tablegen: writes the data tables whose rows follow rules into a tables folder.
#include <cstdio>
#include <fstream>

#include "tools/TableRules.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tablegen <tables folder>\n");
        return 2;
    }
    const std::filesystem::path directory = argv[1];
    std::string error;
    const auto tables = TableRules::generate(directory, error);
    if (!tables) {
        std::fprintf(stderr, "tablegen: %s\n", error.c_str());
        return 1;
    }
    for (const auto& [name, doc] : *tables) {
        const auto path = directory / (name + ".json");
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << TableRules::fileText(doc);
        if (!out) {
            std::fprintf(stderr, "tablegen: cannot write %s\n", path.string().c_str());
            return 1;
        }
        std::printf("wrote %s (%zu rows)\n", path.string().c_str(), doc["rows"].size());
    }
    return 0;
}
