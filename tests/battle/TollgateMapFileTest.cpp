// TollgateMapFile: what the reader takes from a level map file, and every fault it refuses.
#include "GamePaths.hpp"
#include "battle/TollgateMapFile.hpp"

#include "tests/battle/BattleTestSupport.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace battletest;

namespace {

class TollgateMapFileTest : public BattleMapTest {};

// Reads a whole file unchanged. One that cannot be opened gives an empty text, which the test
// using it notices because parsing the undamaged text must succeed.
std::string fileText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

// Cells are 80 units wide and high and numbered row times ten plus column. {2, 1838} becomes x =
// 81, y = 41: second column, first row, cell 12. {0, 1760} becomes (80, 80) and still belongs to
// cell 11, so a cell owns its right and top edges but not its left and bottom ones, and x = 0 or y
// = 0 belongs to none.
TEST_F(TollgateMapFileTest, APointNamesTheCellItsMapPositionFallsIn)
{
    // x = X/2 + 80, y = 960 - Y/2 in design units; a point on a right or top edge is that cell's.
    struct Case {
        double X, Y;
        // Empty when the point lies outside the 8 by 12 grid, as with {1122, 80}, where x = 641 is
        // past 640.
        std::optional<int> cell;
    } cases[] = {
        {-80, 1840, 11},      // the centre of the bottom-left cell
        {1040, 80, 128},      // the centre of the top-right cell
        {0, 1760, 11},        // (80, 80): the top-right corner of cell 11
        {2, 1838, 12},        // (81, 41): just right of cell 11
        {-160, 1840, std::nullopt},   // x = 0
        {1122, 80, std::nullopt},     // x beyond the eighth column
        {400, -2, std::nullopt},      // y above the top row
        {400, 1920, std::nullopt},    // y = 0
    };
    for (const auto& c : cases)
        EXPECT_EQ(TollgateMapFile::pointCell(c.X, c.Y), c.cell) << c.X << "," << c.Y;
}

// A run lists corners and gets the cells between them filled in. 58 to 54 counts down by 1 along
// the row, 54 to 14 by 10 down the column; each corner appears once although two legs share it,
// and a single point is returned as it is.
TEST_F(TollgateMapFileTest, ARunStepsByColumnsAndRowsAndEndsOnTheLastPoint)
{
    EXPECT_EQ(TollgateMapFile::expandRun({11, 31, 33}), (std::vector<int>{11, 21, 31, 32, 33}));
    EXPECT_EQ(TollgateMapFile::expandRun({58, 54, 14}), (std::vector<int>{58, 57, 56, 55, 54, 44, 34, 24, 14}));
    EXPECT_EQ(TollgateMapFile::expandRun({47}), (std::vector<int>{47}));
}

// The 96 records go row by row from row 12 down to row 1, each from column 1 to 8, while record
// takes column, then row. Cell 121 is therefore the front, 18 the back, and 53 is record(3, 5).
TEST_F(TollgateMapFileTest, RecordsRunFromTheTopLeftCellToTheBottomRight)
{
    MapDraft draft{{{124, 104}}};
    draft.records[121] = {{"Road", "first"}};
    draft.records[18] = {{"Road", "last"}};
    // Road may be written as a whole number; it is kept as text, so 7 comes back as "7".
    draft.records[53] = {{"Road", 7}};
    const auto r = TollgateMapFile::parse(draft.json().dump(), "m.json");
    ASSERT_TRUE(r.ok()) << r.message;
    EXPECT_EQ(*r.map->records.front().Road, "first");
    EXPECT_EQ(*r.map->records.back().Road, "last");
    EXPECT_EQ(*r.map->record(1, 12).Road, "first");
    EXPECT_EQ(*r.map->record(8, 1).Road, "last");
    EXPECT_EQ(*r.map->record(3, 5).Road, "7") << "a number is read as its digits";
}

// Two numbering rules side by side. Paths are counted from 1 until a number is missing, so PATH4
// is lost without PATH3, but tracks may have gaps and keep their own number as the key.
TEST_F(TollgateMapFileTest, PathsReadUpToTheFirstMissingNumberTracksEveryNumberPresent)
{
    auto doc = MapDraft{{{124, 104}, {128, 108}}}.json();
    doc["Groups"]["PATH4"] = doc["Groups"]["PATH1"];   // after a gap: not read
    doc["Groups"]["PATH_GU2"] = engine::Json::array({pointOf(61), pointOf(65)});
    doc["Groups"]["PATH_GU7"] = engine::Json::array({pointOf(71), pointOf(75)});
    // Adding ten moves one row up: points in 46 and 86 give the levers 56 and 96.
    doc["Groups"]["TP"] = engine::Json::array({pointOf(46), pointOf(86)});
    const auto r = TollgateMapFile::parse(doc.dump(), "m.json");
    ASSERT_TRUE(r.ok()) << r.message;
    EXPECT_EQ(r.map->pathPoints.size(), 2u);
    EXPECT_EQ(r.map->trackPoints.size(), 2u);
    EXPECT_EQ(r.map->trackPoints.at(7), (std::vector<int>{71, 75}));
    EXPECT_EQ(r.map->levers, (std::vector<int>{56, 96})) << "a lever point names the cell above it";
}

// Type matters differently for the two members: Level is accepted as the text "2", but Ice seals
// the tower as the number 1 and not as the text "1".
TEST_F(TollgateMapFileTest, ATowerRecordReadsItsLevelAndWhetherItIsSealed)
{
    struct Case {
        // The variants are built by lambdas called on the spot, which change one member of a fresh
        // tower and leave the rest as the helper made it.
        engine::Json tower;
        int level;
        bool sealed;
    } cases[] = {
        {sealedTower(2), 2, true},
        {[] { auto t = sealedTower(1); t["Ice"] = 1; return t; }(), 1, true},
        {presetTower(3), 3, false},
        {[] { auto t = sealedTower(1); t["Ice"] = "1"; return t; }(), 1, false},
        {[] { auto t = sealedTower(1); t["Level"] = "2"; return t; }(), 2, true},
    };
    for (const auto& c : cases) {
        MapDraft draft{{{124, 104}}};
        draft.records[53] = {{"Tower", c.tower}};
        const auto r = TollgateMapFile::parse(draft.json().dump(), "m.json");
        ASSERT_TRUE(r.ok()) << r.message;
        const auto& t = *r.map->record(3, 5).Tower;
        EXPECT_EQ(t.Level, c.level) << c.tower.dump();
        EXPECT_EQ(t.sealed, c.sealed) << c.tower.dump();
        EXPECT_EQ(t.Head, "1B3S1T1");
    }
}

// Record numbers in the messages count from 1 in file order. Record 21 is two full rows of 8 plus
// 5, so row 10, column 5, cell 105. The lever at (40, 80) falls in cell 122; the cell above it
// would be in row 13, hence off the map.
TEST_F(TollgateMapFileTest, EachBrokenFixtureIsRefusedNamingTheFileAndThePlace)
{
    struct Case {
        const char* file;
        // A piece of the expected message, enough to show that the reader found the intended fault
        // and not another one in the same file.
        const char* place;
    } cases[] = {
        {"not_json.json", "is not JSON"},
        {"no_groups.json", "\"Groups\""},
        {"no_path1.json", "\"PATH1\""},
        {"no_gtable.json", "\"GTable\""},
        {"gtable_95_records.json", "GTable: holds 95 records"},
        {"point_without_numbers.json", "PATH1 point 3: has no numbers"},
        {"point_off_map.json", "PATH1 point 1 (400, -100): leaves the 8 x 12 grid"},
        {"points_off_one_line.json", "PATH1 point 2: is on neither the row nor the column"},
        {"points_in_one_cell.json", "PATH1 point 2: is in the same cell"},
        {"unknown_obstacle.json", "GTable record 4 (cell 124): Block names an unknown obstacle id \"Level9_1x1ob1\""},
        {"unknown_buff_cell.json", "GTable record 11 (cell 113): Grid names an unknown buff-cell key \"rg10\""},
        {"unknown_hero.json", "GTable record 21 (cell 105): Tower ID names an unknown hero id \"T9999\""},
        {"unknown_equipment.json", "Tower Head names an unknown equipment id \"9B3S1T1\""},
        {"level_4.json", "GTable record 21 (cell 105): Tower Level is not 1, 2 or 3"},
        {"obstacle_off_map.json", "GTable record 8 (cell 128): Block \"Level1_2x2ob1\" covers cells off the map"},
        {"road_not_text.json", "GTable record 1 (cell 121): Road is neither a text nor a whole number"},
        {"lever_off_map.json", "TP point 1 (40, 80): names a cell off the map"},
    };
    size_t seen = 0;
    for (const auto& c : cases) {
        const std::string path = kFixtures + "/broken/" + c.file;
        // Without this a misspelt fixture name would be refused as missing, which looks like a
        // refusal for the right reason until the message is compared.
        ASSERT_TRUE(std::filesystem::exists(path)) << path;
        const auto r = TollgateMapFile::read(path);
        EXPECT_FALSE(r.ok()) << c.file;
        EXPECT_EQ(r.key, TollgateMapFile::kErrorKey);
        // The message must begin with the path exactly as it was passed in, followed by a colon.
        EXPECT_EQ(r.message.rfind(path + ": ", 0), 0u) << r.message;
        EXPECT_NE(r.message.find(c.place), std::string::npos) << r.message;
        EXPECT_FALSE(r.map.has_value());
        ++seen;
    }
    // Counts the JSON files in the folder against the cases above, so a new fixture without a case
    // makes the test fail.
    size_t fixtures = 0;
    for (const auto& e : std::filesystem::directory_iterator(kFixtures + "/broken"))
        fixtures += e.path().extension() == ".json";
    EXPECT_EQ(seen, fixtures) << "every broken fixture has its case";
}

// A path with no file behind it is an ordinary refusal whose message names that path, just like a
// fault inside a file.
TEST_F(TollgateMapFileTest, AMissingFileIsRefusedWithoutACrash)
{
    const auto r = TollgateMapFile::read("tollgate/404road.json");
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.message.find("tollgate/404road.json: the file: is missing"), std::string::npos);
}

// The reader goes on after a fault and collects the rest. The order is fixed: paths come before
// records, and records follow file order, so cell 53 is listed ahead of 54. message repeats the
// first entry.
TEST_F(TollgateMapFileTest, EveryFaultOfAFileIsListed)
{
    // The second path goes from row 12, column 8 to row 10, column 3, which share neither row nor
    // column, so its point 2 is at fault.
    MapDraft draft{{{124, 104}, {128, 103}}};
    draft.records[53] = {{"Block", "NoSuchBlock"}};
    draft.records[54] = {{"Grid", 9}};
    const auto r = TollgateMapFile::parse(draft.json().dump(), "m.json");
    ASSERT_FALSE(r.ok());
    ASSERT_EQ(r.faults.size(), 3u);
    EXPECT_NE(r.faults[0].find("PATH2 point 2"), std::string::npos) << r.faults[0];
    EXPECT_NE(r.faults[1].find("(cell 53)"), std::string::npos) << r.faults[1];
    EXPECT_NE(r.faults[2].find("(cell 54): Grid is not a text"), std::string::npos) << r.faults[2];
    EXPECT_EQ(r.message, r.faults[0]);
}

// One wrong member at a time, put into cell 53 of an otherwise good map. Whole numbers are fine
// for Road, but -3, 1.5 and an empty text are not, and a tower must have both its Level and its
// OffHand.
TEST_F(TollgateMapFileTest, MistypedMembersAreRefused)
{
    const std::vector<std::pair<std::string, engine::Json>> records = {
        {"Block", 5},
        {"Block", ""},
        {"Grid", engine::Json::array()},
        {"Tower", "T0101"},
        {"Tower", {{"ID", 101}, {"Level", 1}}},
        {"Tower", [] { auto t = sealedTower(1); t.erase("Level"); return t; }()},
        {"Tower", [] { auto t = sealedTower(1); t["Level"] = 2.5; return t; }()},
        {"Tower", [] { auto t = sealedTower(1); t["Head"] = "1B1S1T1"; return t; }()},
        {"Tower", [] { auto t = sealedTower(1); t.erase("OffHand"); return t; }()},
        {"Road", -3},
        {"Road", 1.5},
        {"Road", ""},
    };
    for (const auto& [member, value] : records) {
        MapDraft draft{{{124, 104}}};
        draft.records[53] = {{member, value}};
        const auto r = TollgateMapFile::parse(draft.json().dump(), "m.json");
        EXPECT_FALSE(r.ok()) << member << ": " << value.dump();
        // message is the first fault, so finding cell 53 in it shows that nothing before that
        // record was complained about.
        EXPECT_NE(r.message.find("(cell 53)"), std::string::npos) << r.message;
    }
    // Wrong shapes above the records: a document that is no object, Groups as an array, PATH1 as
    // an object, and PATH1 without points.
    for (const char* doc : {"[]", "7", "\"map\"", "{\"Groups\": [], \"GTable\": []}",
                            "{\"Groups\": {\"PATH1\": {}}, \"GTable\": []}",
                            "{\"Groups\": {\"PATH1\": []}, \"GTable\": []}"})
        EXPECT_FALSE(TollgateMapFile::parse(doc, "m.json").ok()) << doc;
}

// The folder is ignored and leading zeros drop out. The prefix inf adds 10000, so inf001 gives
// 10001. A digit alone is not enough: level_4.json lacks the road ending, and road.json has no
// number.
TEST_F(TollgateMapFileTest, TheFileNameNamesTheTollgate)
{
    EXPECT_EQ(TollgateMapFile::tollgateOfFileName("res/tollgate/001road.json"), 1);
    EXPECT_EQ(TollgateMapFile::tollgateOfFileName("tollgate/2031road.json"), 2031);
    EXPECT_EQ(TollgateMapFile::tollgateOfFileName("inf001road.json"), 10001);
    EXPECT_EQ(TollgateMapFile::tollgateOfFileName("broken/level_4.json"), std::nullopt);
    EXPECT_EQ(TollgateMapFile::tollgateOfFileName("road.json"), std::nullopt);
}

// Cut, retyped and blown-up copies of the shipped maps: each is read or refused, never a crash
// (the sanitizer builds watch the reader while it runs).
TEST_F(TollgateMapFileTest, DamagedFilesAreReadOrRefusedNeverACrash)
{
    // The shipped maps name obstacles the test tables leave out.
    ASSERT_TRUE(Data::load(Data::defaultSource()).ok());
    std::vector<std::string> texts;
    for (const char* name : {"001road.json", "002road.json", "009road.json", "inf001road.json"})
        texts.push_back(fileText(std::string(GAME_SOURCE_ROOT) + "/res/tollgate/" + name));
    int refused = 0;
    int runs = 0;
    for (const auto& text : texts) {
        // The undamaged text must be accepted, so that the refusals counted below come from the
        // damage.
        ASSERT_TRUE(TollgateMapFile::parse(text, "shipped.json").ok());
        // Truncated at many lengths.
        for (size_t cut = 0; cut < text.size(); cut += 97) {
            refused += !TollgateMapFile::parse(text.substr(0, cut), "cut.json").ok();
            ++runs;
        }
        // Single bytes replaced by characters that change the JSON's types and numbers.
        const std::string swaps = "\"{}[]:,-0e9.ntf ";
        // The replacement depends on the position: byte 0 becomes a quote, byte 13 a t, byte 26 a
        // 9. Since 13 and the 16 characters have no common factor, sixteen steps use each
        // character once. Some swaps do no harm, so results are counted and not demanded.
        for (size_t i = 0; i < text.size(); i += 13) {
            std::string t = text;
            t[i] = swaps[i % swaps.size()];
            refused += !TollgateMapFile::parse(t, "byte.json").ok();
            ++runs;
        }
    }
    // Values of the wrong type or size in every place of one map.
    auto doc = nlohmann::json::parse(texts[1]);
    const std::vector<engine::Json> odd = {nullptr, true, -1, 1e300, "x", engine::Json::array(), engine::Json::object(),
                                           std::string(5000, 'z')};
    for (const auto& v : odd) {
        // Goes through doc's groups while changing d, so the container being iterated is never
        // altered.
        for (auto& [name, points] : doc["Groups"].items()) {
            auto d = doc;
            d["Groups"][name][0]["X"] = v;
            refused += !TollgateMapFile::parse(d.dump(), "odd.json").ok();
            // Starts from the good map again, or the odd X from the line above would still be in
            // it when the whole group is replaced.
            d = doc;
            d["Groups"][name] = v;
            refused += !TollgateMapFile::parse(d.dump(), "odd.json").ok();
            runs += 2;
        }
        // Twenty of the 96 records, four members and eight odd values make 640 runs.
        for (size_t i = 0; i < 96; i += 5)
            for (const char* member : {"Block", "Grid", "Tower", "Road"}) {
                auto d = doc;
                d["GTable"][i][member] = v;
                refused += !TollgateMapFile::parse(d.dump(), "odd.json").ok();
                ++runs;
            }
    }
    // Oversized: too long as a whole, and nested deeply.
    EXPECT_FALSE(TollgateMapFile::parse(std::string(TollgateMapFile::kMaxFileBytes + 1, ' '), "big.json").ok());
    // Far more nesting than a reader that calls itself for each level could bear on its stack; it
    // must be refused instead of exhausting it.
    EXPECT_FALSE(TollgateMapFile::parse(std::string(100000, '[') + std::string(100000, ']'), "deep.json").ok());
    // The other side of the limits: 1000 copies of a good path under consecutive numbers must be
    // read without loss. They are taken from doc, so the map being filled is not read while it
    // changes.
    auto many = doc;
    for (int p = 1; p <= 1000; ++p)
        many["Groups"]["PATH" + std::to_string(p)] = doc["Groups"]["PATH1"];
    const auto r = TollgateMapFile::parse(many.dump(), "many.json");
    EXPECT_TRUE(r.ok()) << r.message;
    EXPECT_EQ(r.map->pathPoints.size(), 1000u) << "paths are read up to 1000";
    EXPECT_GT(runs, 1000);
    // More than half refused shows that the damage really reached the reader's checks.
    EXPECT_GT(refused, runs / 2);
}
