// MapCheck: the content check of map files: the reader's faults, then every rule of a shipped map,
// each fault naming its rule.
#include "GamePaths.hpp"
#include "tools/MapCheck.hpp"

#include "tests/battle/BattleTestSupport.hpp"

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

using namespace battletest;

namespace {

// Gives the map tests two ways into MapCheck: files taken as they stand, from the shipped folder
// or the broken fixtures, and shipped maps changed in memory. A changed map goes through load(),
// then record() or a direct edit of "Groups", then check(), which writes it to the scratch folder
// and returns the faults as text lines. The tests search those lines for wording, so a reworded
// fault message breaks them.
class MapCheckTest : public BattleMapTest {
protected:
    void SetUp() override
    {
        BattleMapTest::SetUp();
        // The rules read the shipped tollgate rows, waves and monster groups.
        const auto status = Global::load(1.f, Data::defaultSource());
        // A fatal failure here keeps the test body from running, so no map is judged against
        // tables that did not load.
        ASSERT_TRUE(status.ok()) << status.message;
    }

    static std::string shipped(const std::string& name) { return std::string(GAME_SOURCE_ROOT) + "/res/tollgate/" + name; }
    // Lists the paths of everything in the broken folder, so a new fixture dropped there is picked
    // up by both tests that walk this list.
    std::vector<std::string> brokenFixtures()
    {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(kFixtures + "/broken"))
            out.push_back(e.path().string());
        // A directory iterator promises no order; sorting makes the runs and their failure output
        // the same on every machine.
        std::sort(out.begin(), out.end());
        return out;
    }
    // Parses the file anew on each call, so a test may edit the result freely without touching the
    // shipped map or another case. A file that can't be opened or parsed throws and fails the
    // test.
    static engine::Json load(const std::string& name) { return nlohmann::json::parse(std::ifstream(shipped(name))); }
    // The faults of a document written under a tollgate's file name.
    std::vector<std::string> check(const engine::Json& doc, const std::string& name)
    {
        // The name matters as much as the content: the tollgate whose rows and waves the map is
        // held against comes from it.
        const std::string file = scratch / name;
        // The stream is a temporary, closed at the end of this statement, so the whole text is on
        // disk before checkFile() opens it.
        std::ofstream(file) << doc.dump();
        return MapCheck::checkFile(file);
    }
    // Gives a reference into doc itself, so assigning through it edits the map. A cell is row x 10
    // + column, with rows 1 to 12 and columns 1 to 8, and the table starts at row 12: cell 121 is
    // record 0, cell 118 is 8 + 1 x 8 - 1 = 15, cell 18 is 95. Columns outside 1 to 8 land on
    // another row's record: 119 would give 16, which is cell 101.
    static engine::Json& record(engine::Json& doc, int cell)
    {
        return doc["GTable"][static_cast<size_t>(cell % 10 + (12 - cell / 10) * 8 - 1)];
    }
    // Puts all faults into one string, so a single find() tells whether any of them holds the
    // wording, and a failure can print them together. No faults give an empty string.
    static std::string joined(const std::vector<std::string>& lines)
    {
        std::string s;
        for (const auto& l : lines)
            s += l + "\n";
        return s;
    }
};

}  // namespace

TEST_F(MapCheckTest, EveryShippedMapPasses)
{
    // Counted because the loop alone would also pass on an empty or half-filled folder. Adding or
    // removing a shipped map means changing the expected total: 90 + 90 + 6 + 1 = 187.
    size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(std::string(GAME_SOURCE_ROOT) + "/res/tollgate")) {
        const auto faults = MapCheck::checkFile(e.path().string());
        EXPECT_TRUE(faults.empty()) << e.path() << ": " << joined(faults);
        ++files;
    }
    EXPECT_EQ(files, 187u) << "90 normal, 90 elite, 6 activity maps and the endless map";
}

TEST_F(MapCheckTest, EveryBrokenFixtureFailsWithALineNamingItAndItsRule)
{
    // The fixtures are broken against the test tables (an equipment id those leave out, for one).
    ASSERT_TRUE(Data::load(mapTables()).ok());
    for (const auto& file : brokenFixtures()) {
        const auto faults = MapCheck::checkFile(file);
        ASSERT_FALSE(faults.empty()) << file;
        for (const auto& f : faults) {
            // rfind() with position 0 can match only at the very start, so this asks that each
            // line begin with the file's path, not merely contain it.
            EXPECT_EQ(f.rfind(file + ": ", 0), 0u) << f;
            EXPECT_NE(f.find(" (rule "), std::string::npos) << f;
        }
    }
    // The loop accepts any rule number; these two fixtures pin the exact rule, so a fault reported
    // under the wrong one is noticed.
    EXPECT_NE(joined(MapCheck::checkFile(kFixtures + "/broken/gtable_95_records.json")).find("(rule 1: form)"),
              std::string::npos);
    EXPECT_NE(joined(MapCheck::checkFile(kFixtures + "/broken/unknown_obstacle.json")).find("(rule 4: obstacles)"),
              std::string::npos);
}

// One fault per case, each on a shipped map changed in one place; the line must name the rule.
TEST_F(MapCheckTest, EachRuleRefusesTheMapThatBreaksIt)
{
    using Edit = std::function<void(engine::Json&)>;
    // Builds a path's point list from cell numbers, in walking order. path({11, 22}) goes from row
    // 1, column 1 to row 2, column 2, a diagonal step that shares neither row nor column.
    auto path = [](std::initializer_list<int> cells) {
        engine::Json list = engine::Json::array();
        for (int c : cells)
            list.push_back(pointOf(c));
        return list;
    };
    struct Case {
        const char* what;
        const char* base;   // the shipped map changed
        const char* name;   // the file name it is checked under
        Edit edit;
        // Only a part of one fault line. An edit may set off further faults beside the one meant,
        // and the case still passes as long as this wording is among them.
        const char* expected;
    } cases[] = {
        {"a path of one point", "006road.json", "006road.json",
         [&](auto& d) { d["Groups"]["PATH1"] = path({114}); }, "PATH1: has 1 cells, fewer than 3 (rule 2: paths)"},
        {"a point off the grid", "006road.json", "006road.json",
         [&](auto& d) { d["Groups"]["PATH1"][0] = {{"X", 1200}, {"Y", 80}}; },
         "PATH1 point 1 (1200, 80): leaves the 8 x 12 grid (rule 2: paths)"},
        {"points 11 then 22", "006road.json", "006road.json",
         [&](auto& d) { d["Groups"]["PATH1"] = path({11, 22}); }, "is on neither the row nor the column of the point before it (11 to 22) (rule 2: paths)"},
        {"a path ending where it began", "006road.json", "006road.json",
         [&](auto& d) { d["Groups"]["PATH1"] = path({32, 35, 65, 62, 32}); },
         "PATH1: passes cell 32 twice, so it never reaches an end point (rule 2: paths)"},
        {"a path number after a gap", "006road.json", "006road.json",
         [&](auto& d) { d["Groups"]["PATH3"] = d["Groups"]["PATH1"]; }, "PATH3: follows a gap after PATH1 and is never read (rule 2: paths)"},
        {"95 records", "006road.json", "006road.json", [](auto& d) { d["GTable"].erase(95); },
         "GTable: holds 95 records, not 96 (rule 1: form)"},
        {"a path no wave walks", "006road.json", "006road.json",
         [&](auto& d) { d["Groups"]["PATH2"] = d["Groups"]["PATH1"]; },
         "PATH2: no wave entry walks it, so its end figure would stand for nothing (rule 3: path count)"},
        {"an endless map of 2 paths", "inf001road.json", "inf001road.json", [](auto& d) { d["Groups"].erase("PATH3"); },
         "an endless map has 3 paths, this one 2 (rule 3: path count)"},
        {"an escort path ending off path 1's end", "021road.json", "021road.json",
         [&](auto& d) { d["Groups"]["PATH2"].erase(d["Groups"]["PATH2"].size() - 1); },
         "not at PATH1's end"},
        {"a world-2 obstacle on a world-1 map", "006road.json", "006road.json",
         [](auto& d) { record(d, 118)["Block"] = "Level2_1x1ob1"; },
         "the plain obstacle \"Level2_1x1ob1\" is of world 2, the map is world 1 (rule 4: obstacles)"},
        {"the watermelon", "006road.json", "006road.json", [](auto& d) { record(d, 118)["Block"] = "Level1_1x1ob7"; },
         "(rule 4: obstacles)"},
        {"a fortress row", "006road.json", "006road.json",
         [](auto& d) { record(d, 118)["Block"] = "Ex_Level1_Fortress_1ob"; }, "is placed by the battle, not the map (rule 4: obstacles)"},
        {"the sphinx in world 1", "006road.json", "006road.json",
         [](auto& d) { record(d, 91)["Block"] = "Level2_Sphinx01_4ob3"; }, "belongs to world 2, the map is world 1 (rule 4: obstacles)"},
        {"overlapping obstacles", "006road.json", "006road.json", [](auto& d) { record(d, 64)["Block"] = "Level1_1x1ob1"; },
         "overlaps \"Level1_2x2ob6\" on cell 64 (rule 4: obstacles)"},
        {"a cart off the rails", "006road.json", "006road.json", [](auto& d) { record(d, 91)["Block"] = "flag_1"; },
         "the cart mark \"flag_1\" is on no rail track (rule 4: obstacles)"},
        {"a castle path 1 from column 1", "010road.json", "010road.json",
         [&](auto& d) { d["Groups"]["PATH1"].insert(d["Groups"]["PATH1"].begin(), pointOf(111)); },
         "PATH1: starts at cell 111, in column 1 or row 12"},
        {"something in the fortress room", "010road.json", "010road.json",
         [](auto& d) { record(d, 116)["Block"] = "Level1_1x1ob1"; }, "cell 116: holds something where path 1's fortress stands (rule 5: fortress room)"},
        {"a tower on road", "006road.json", "006road.json",
         [](auto& d) { record(d, 116)["Tower"] = sealedTower(1); }, "cell 116: the tower \"T0101\" stands on road (rule 6: towers)"},
        {"a tower in row 12", "006road.json", "006road.json",
         [](auto& d) { record(d, 121)["Tower"] = sealedTower(1); }, "stands in row 12 (rule 6: towers)"},
        {"a sealed tower on an activity map", "20001road.json", "20001road.json",
         [](auto& d) {
             // Looks through rows 10 and 9 for the first cell whose record is empty, so the tower
             // doesn't land on something already placed there. The index is the one record()
             // computes: cell 102 gives 2 + 2 x 8 - 1 = 17.
             for (int c : {102, 103, 104, 105, 106, 107, 92, 93, 94, 95, 96, 97})
                 if (d["GTable"][static_cast<size_t>(c % 10 + (12 - c / 10) * 8 - 1)].empty()) {
                     // Only one tower is placed, then the search ends, which keeps this case to a
                     // single change like the others. If no listed cell were empty, the map would
                     // stay unchanged and the case would fail for want of its fault.
                     record(d, c)["Tower"] = sealedTower(1);
                     break;
                 }
         },
         "an activity map has no sealed tower (rule 6: towers)"},
        {"a buff cell in tollgate 3", "003road.json", "003road.json", [](auto& d) { record(d, 118)["Grid"] = "rg1"; },
         "cell 118: tollgates 1 to 4 and endless maps have no buff cells (rule 7: buff cells)"},
        {"a buff cell on road", "006road.json", "006road.json", [](auto& d) { record(d, 116)["Grid"] = "rg1"; },
         "lies on road (rule 7: buff cells)"},
        {"a buff cell with a tower", "006road.json", "006road.json",
         [](auto& d) { record(d, 102)["Grid"] = "rg1"; }, "holds a buff cell and a tower, and only the buff cell would be made (rule 7: buff cells)"},
        {"a lever without a cart", "039road.json", "039road.json", [](auto& d) { record(d, 53).erase("Block"); },
         "PATH_GU1: a lever moves it but no \"flag\" cart stands on it (rule 8: rails)"},
        {"more levers than tracks", "039road.json", "039road.json",
         [](auto& d) { d["Groups"]["TP"].push_back(pointOf(57)); }, "TP: 2 levers for 1 tracks (rule 8: rails)"},
        {"a path cell without its tile", "006road.json", "006road.json", [](auto& d) { record(d, 86).erase("Road"); },
         "PATH1: cell 86 has no Road tile (rule 9: road tiles)"},
        {"the bear without its beehive", "003road.json", "003road.json", [](auto& d) { record(d, 33).erase("Block"); },
         "seeks \"Level1_2x2ob5\" with a side along two straight path cells; the map has none (rule 10: bosses)"},
        {"a map with no room to build", "006road.json", "006road.json",
         [](auto& d) {
             // Fills the empty records of rows 2 to 11, at most 10 x 8 = 80 cells, and leaves
             // those that hold something, such as a Road tile, as they are. Overwriting nothing
             // keeps the paths intact, so the shortage of free cells is still there to be
             // reported.
             for (int r = 2; r <= 11; ++r)
                 for (int c = 1; c <= 8; ++c)
                     if (record(d, r * 10 + c).empty())
                         record(d, r * 10 + c)["Block"] = "Level1_1x1ob1";
         },
         "free buildable cells, fewer than 12 (rule 11: playable)"},
        {"tollgate 4 without its lesson obstacle", "004road.json", "004road.json",
         [](auto& d) { record(d, 76).erase("Block"); }, "cell 76: the lesson of tollgate 4 needs a plain obstacle (rule 12: lesson cells)"},
        {"tollgate 26 without its buff kind", "026road.json", "026road.json", [](auto& d) { record(d, 83)["Grid"] = "rg1_2"; },
         "needs a buff cell of kind 2 (rule 12: lesson cells)"},
    };
    for (const auto& c : cases) {
        auto doc = load(c.base);
        // Shows that the untouched map has no faults under this name, so whatever is found after
        // the edit was caused by it. Being fatal, a failure here also stops the cases that follow.
        ASSERT_TRUE(MapCheck::checkText(doc.dump(), c.name).empty()) << c.base << " must pass before the change";
        c.edit(doc);
        const auto faults = check(doc, c.name);
        EXPECT_NE(joined(faults).find(c.expected), std::string::npos) << c.what << ":\n" << joined(faults);
    }
}

// Keeps the two verdicts apart: the reader takes a single-point path and expands it to that one
// cell, while the check refuses the same text. Tightening the reader would turn a named path fault
// into a failure to read, and this test would show it.
TEST_F(MapCheckTest, APathOfOnePointIsReadAsOneCellButRefused)
{
    auto doc = load("006road.json");
    doc["Groups"]["PATH1"] = engine::Json::array({pointOf(114)});
    const auto read = TollgateMapFile::parse(doc.dump(), "006road.json");
    ASSERT_TRUE(read.ok()) << read.message;
    EXPECT_EQ(TollgateMapFile::expandRun(read.map->pathPoints.at(1)), std::vector<int>{114});
    EXPECT_FALSE(MapCheck::checkText(doc.dump(), "006road.json").empty());
}

TEST_F(MapCheckTest, EveryWaveEntryOnAMissingPathIsNamed)
{
    // Tollgate 1's waves walk paths 1 to 3, three entries on each in every wave.
    auto doc = load("001road.json");
    doc["Groups"].erase("PATH2");
    doc["Groups"].erase("PATH3");
    // Taking two paths away can break other rules too, so only the path count faults are kept
    // before counting.
    std::vector<std::string> counted;
    for (const auto& f : check(doc, "001road.json"))
        if (f.find("(rule 3: path count)") != std::string::npos)
            counted.push_back(f);
    // Each wave has nine entries, three per path, and loses six of them to the missing paths: 36
    // faults make 6 waves, or 54 entries. Entries 1 to 3 walk path 1, so the first fault is entry
    // 4 and the last is entry 54. The count is fatal because the lines below index up to 35.
    ASSERT_EQ(counted.size(), 36u);
    const std::string file = scratch / "001road.json";
    EXPECT_EQ(counted[0], file + ": WaveCsv entry 4 of tollgate 1: walks path 2, the map has 1 (rule 3: path count)");
    EXPECT_EQ(counted[35], file + ": WaveCsv entry 54 of tollgate 1: walks path 3, the map has 1 (rule 3: path count)");
}

TEST_F(MapCheckTest, AMapOfATollgateWithoutARowFails)
{
    // The content is a good map; only the file name changes, which shows that the tollgate number
    // is read from the name.
    const auto faults = check(load("006road.json"), "404road.json");
    ASSERT_FALSE(faults.empty());
    EXPECT_NE(joined(faults).find("tollgate 404 has no row in TollgateScv"), std::string::npos) << joined(faults);
    // A file that isn't there is reported as one fault, not thrown as an exception.
    EXPECT_EQ(MapCheck::checkFile(scratch / "missing.json").size(), 1u);
}

TEST_F(MapCheckTest, TheCommandExitsZeroOnlyWhenEveryFilePasses)
{
    std::ostringstream out, err;
    const std::vector<std::string> good = {shipped("001road.json"), shipped("009road.json")};
    EXPECT_EQ(MapCheck::run(good, out, err), 0) << out.str() << err.str();
    // A passing run prints nothing. The next run writes to the same stream, and its check for a
    // line at position 0 relies on this.
    EXPECT_EQ(out.str(), "");

    std::vector<std::string> mixed = {shipped("001road.json"), kFixtures + "/broken/not_json.json"};
    // One failing file is enough for exit code 1, even after a file that passes.
    EXPECT_EQ(MapCheck::run(mixed, out, err), 1);
    EXPECT_EQ(out.str().rfind(kFixtures + "/broken/not_json.json: ", 0), 0u) << out.str();

    // The tables are named on the command line because the fixtures are broken against the test
    // tables, while SetUp() loaded the shipped ones.
    std::vector<std::string> broken = {"--tables", kFixtures + "/tables"};
    const auto files = brokenFixtures();
    broken.insert(broken.end(), files.begin(), files.end());
    // Emptied so that the line for not_json.json left by the run before can't stand in for the one
    // this run must print.
    out.str("");
    EXPECT_EQ(MapCheck::run(broken, out, err), 1);
    for (const auto& file : files)
        EXPECT_NE(out.str().find(file + ": "), std::string::npos) << file;
    // Exit code 2 marks a command that can't be carried out, here no files at all or an option
    // without its value, and keeps it apart from 1, which means that maps were checked and faults
    // found.
    EXPECT_EQ(MapCheck::run({}, out, err), 2);
    EXPECT_EQ(MapCheck::run({"--tables"}, out, err), 2);
    EXPECT_EQ(MapCheck::run({"--png"}, out, err), 2);
}

TEST_F(MapCheckTest, APictureIsWrittenOnlyForAMapTheReaderTakes)
{
    std::ostringstream out, err;
    const std::string png = scratch / "081.png";
    ASSERT_EQ(MapCheck::run({"--png", png, shipped("081road.json")}, out, err), 0) << out.str() << err.str();
    ASSERT_TRUE(std::filesystem::exists(png));
    // Existence alone would also hold for an empty file; the size asks that real picture data was
    // written.
    EXPECT_GT(std::filesystem::file_size(png), 1000u);
    // A refused map draws nothing.
    EXPECT_EQ(MapCheck::run({"--png", png, kFixtures + "/broken/not_json.json"}, out, err), 2);
}
