// MapCheck: the content check of map files: the reader's faults, tollgate rows and wave paths.
#include "GamePaths.hpp"
#include "tools/MapCheck.hpp"

#include "tests/battle/BattleTestSupport.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace battletest;

namespace {

class MapCheckTest : public BattleMapTest {
protected:
    std::string shipped(const char* name) { return std::string(GAME_SOURCE_ROOT) + "/res/tollgate/" + name; }
    std::vector<std::string> brokenFixtures()
    {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(kFixtures + "/broken"))
            out.push_back(e.path().string());
        std::sort(out.begin(), out.end());
        return out;
    }
};

}  // namespace

TEST_F(MapCheckTest, TheShippedMapsPass)
{
    for (const char* name : {"001road.json", "002road.json", "009road.json", "inf001road.json", "20001road.json"}) {
        const auto faults = MapCheck::checkFile(shipped(name));
        EXPECT_TRUE(faults.empty()) << name << ": " << (faults.empty() ? "" : faults.front());
    }
}

TEST_F(MapCheckTest, EveryBrokenFixtureFailsWithALineNamingIt)
{
    for (const auto& file : brokenFixtures()) {
        const auto faults = MapCheck::checkFile(file);
        ASSERT_FALSE(faults.empty()) << file;
        for (const auto& f : faults)
            EXPECT_EQ(f.rfind(file + ": ", 0), 0u) << f;
    }
}

TEST_F(MapCheckTest, APathTheWavesWalkMustBeOnTheMap)
{
    // Tollgate 1's waves walk paths 1 to 3, three entries on each in every wave.
    MapDraft draft{{{124, 104}}};
    const std::string file = scratch / "001road.json";
    std::ofstream(file) << draft.json().dump();
    const auto faults = MapCheck::checkFile(file);
    ASSERT_EQ(faults.size(), 36u);
    EXPECT_EQ(faults[0], file + ": WaveCsv entry 4 of tollgate 1: walks path 2, the map has 1");
    EXPECT_EQ(faults[35], file + ": WaveCsv entry 54 of tollgate 1: walks path 3, the map has 1");
}

TEST_F(MapCheckTest, AMapOfATollgateWithoutARowFails)
{
    const std::string file = scratch / "404road.json";
    std::ofstream(file) << MapDraft{{{124, 104}}}.json().dump();
    const auto faults = MapCheck::checkFile(file);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults[0].find("tollgate 404 has no row in TollgateScv"), std::string::npos);
    EXPECT_TRUE(MapCheck::checkFile(scratch / "missing.json").size() == 1u);
}

TEST_F(MapCheckTest, TheCommandExitsZeroOnlyWhenEveryFilePasses)
{
    std::ostringstream out, err;
    const std::vector<std::string> good = {"--tables", kFixtures + "/tables", shipped("001road.json"), shipped("009road.json")};
    EXPECT_EQ(MapCheck::run(good, out, err), 0) << out.str() << err.str();
    EXPECT_EQ(out.str(), "");

    auto mixed = good;
    const auto broken = brokenFixtures();
    mixed.insert(mixed.end(), broken.begin(), broken.end());
    out.str("");
    EXPECT_EQ(MapCheck::run(mixed, out, err), 1);
    for (const auto& file : broken)
        EXPECT_NE(out.str().find(file + ": "), std::string::npos) << file;
    EXPECT_EQ(MapCheck::run({}, out, err), 2);
    EXPECT_EQ(MapCheck::run({"--tables"}, out, err), 2);
}
