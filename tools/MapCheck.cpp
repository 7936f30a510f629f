// Map file checks: reader faults, the tollgate row, and wave paths the map lacks.
#include "tools/MapCheck.hpp"

#include "battle/TollgateMapFile.hpp"
#include "core/Global.hpp"
#include "data/Data.hpp"
#include "data/Tables.hpp"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>

namespace MapCheck {

std::vector<std::string> checkText(std::string_view text, const std::string& file)
{
    const auto result = TollgateMapFile::parse(text, file);
    if (!result.ok())
        return result.faults;
    std::vector<std::string> faults;
    const auto tollgate = TollgateMapFile::tollgateOfFileName(file);
    if (!tollgate)
        return faults;   // a file of another name stands for no tollgate: nothing more to check
    const std::string id = std::to_string(*tollgate);
    if (!Global::TollgateScv.find(*tollgate))
        faults.push_back(file + ": the file name: tollgate " + id + " has no row in TollgateScv");
    const int paths = static_cast<int>(result.map->pathPoints.size());
    if (const auto* waves = Global::WaveCsv.find(*tollgate))
        for (const auto& entry : *waves) {
            const int path = entry.record->Path;
            if (path < 1 || path > paths)
                faults.push_back(file + ": WaveCsv entry " + std::to_string(entry.key) + " of tollgate " + id +
                                 ": walks path " + std::to_string(path) + ", the map has " + std::to_string(paths));
        }
    return faults;
}

std::vector<std::string> checkFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {path + ": the file: is missing or unreadable"};
    // Read no more than the reader takes, so a huge file cannot exhaust memory.
    std::string text(TollgateMapFile::kMaxFileBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    return checkText(text, path);
}

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    std::vector<std::filesystem::path> tableDirs;
    std::vector<std::string> files;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--tables") {
            if (i + 1 >= args.size()) {
                err << "mapcheck: --tables needs a folder\n";
                return 2;
            }
            tableDirs.emplace_back(args[++i]);
        } else {
            files.push_back(args[i]);
        }
    }
    if (files.empty()) {
        err << "usage: mapcheck [--tables DIR]... FILE...\n";
        return 2;
    }
    const auto installed = Data::defaultSource();
    auto source = [&](std::string_view name) -> std::optional<std::string> {
        for (const auto& dir : tableDirs)
            if (auto text = Data::directorySource(dir)(name))
                return text;
        return installed(name);
    };
    const auto status = Global::load(1.f, source);
    if (!status.ok()) {
        err << "mapcheck: the data tables do not load: " << status.message << "\n";
        return 2;
    }
    int failed = 0;
    for (const auto& file : files) {
        const auto faults = checkFile(file);
        for (const auto& f : faults)
            out << f << "\n";
        if (!faults.empty())
            ++failed;
    }
    if (failed)
        err << "mapcheck: " << failed << " of " << files.size() << " files failed\n";
    return failed ? 1 : 0;
}

}  // namespace MapCheck
