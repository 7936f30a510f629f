// Map files: the reader, the battle's decoding of a file it reads from disk, and the author's checker.
#include "battle/GameMap.hpp"
#include "battle/Grid.hpp"
#include "battle/TollgateMapFile.hpp"
#include "core/Global.hpp"
#include "data/Data.hpp"
#include "engine/FileUtils.hpp"
#include "fuzz/FuzzSupport.hpp"
#include "tools/MapCheck.hpp"

#include <fstream>

namespace {

std::filesystem::path folder;
// Tollgate 1 has table rows and waves, so the checker goes past the reader.
const std::string kName = "1road.json";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::quietLogs();
    const auto status = Global::load(1.f, Data::defaultSource());
    if (!status.ok())
        fuzz::broken("the data tables do not load", status.message);
    folder = fuzz::scratch("map");
    engine::FileUtils::getInstance().setSearchPaths({folder.string()});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace TollgateMapFile;
    const std::string_view text = fuzz::bytes(data, size);
    const Result result = parse(text, kName);
    if (result.ok()) {
        FUZZ_CHECK(result.map && result.map->records.size() == static_cast<size_t>(kRecords));
        for (const auto* lists : {&result.map->pathPoints, &result.map->trackPoints})
            for (const auto& [number, points] : *lists) {
                FUZZ_CHECK(!points.empty());
                for (int id : expandRun(points))
                    FUZZ_CHECK(id / 10 >= 1 && id / 10 <= kRows && id % 10 >= 1 && id % 10 <= kColumns,
                               std::to_string(id));
            }
    } else {
        FUZZ_CHECK(!result.map && result.key == kErrorKey && !result.message.empty() && !result.faults.empty());
    }

    // map_check gives the reader's faults, each with its rule, and only adds its own to a file the
    // reader takes.
    const auto faults = MapCheck::checkText(text, kName);
    if (!result.ok()) {
        FUZZ_CHECK(faults.size() == result.faults.size());
        for (size_t i = 0; i < faults.size() && i < result.faults.size(); ++i)
            FUZZ_CHECK(faults[i].rfind(result.faults[i] + " (rule ", 0) == 0, faults[i]);
    }

    // The battle reads the same bytes from disk and must come to the same verdict.
    {
        std::ofstream out(folder / kName, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    engine::FileUtils::getInstance().purgeCachedEntries();
    const Result built = GameMap::createFromFile(kName);
    FUZZ_CHECK(built.code == result.code, built.message + " / " + result.message);
    FUZZ_CHECK(GridTable.size() == static_cast<size_t>(kRecords));
    if (built.ok()) {
        FUZZ_CHECK(GameMap::mPathArray.size() == result.map->pathPoints.size());
        for (const auto& [number, ids] : GameMap::mPathArray)
            for (int id : ids)
                FUZZ_CHECK(GridTable.find(id) != nullptr, std::to_string(id));
    }
    GameMap::reset();
    return 0;
}
