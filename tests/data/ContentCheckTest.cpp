// The content checker over doctored copies of the shipped tables: each fault is found and named.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/data/TablesFixture.hpp"
#include "tools/content/ContentCheck.hpp"
#include "TestPaths.hpp"

namespace {

using Json = nlohmann::ordered_json;

Json shippedFile(const std::string& table) {
    return Json::parse(*Data::defaultSource()(table));
}

// The shipped file of `table` with one cell of the row keyed `key` set to `value`.
std::string withCell(const std::string& table, const Json& key, const std::string& column, const Json& value) {
    Json doc = shippedFile(table);
    bool found = false;
    for (auto& row : doc["rows"])
        if (row.value("ID", row.value("id", row.value("PackageID", Json()))) == key) {
            row[column] = value;
            found = true;
        }
    EXPECT_TRUE(found) << table << " has no row " << key.dump();
    return doc.dump();
}

bool names(const ContentCheck::Outcome& outcome, const std::string& table, const std::string& key, const std::string& column) {
    return std::any_of(outcome.faults.begin(), outcome.faults.end(), [&](const ContentCheck::Fault& f) {
        return f.table == table && f.key == key && f.column == column;
    });
}

std::string listed(const ContentCheck::Outcome& outcome) {
    std::string text;
    for (const auto& f : outcome.faults) text += f.table + " " + f.key + " " + f.column + ": " + f.rule + "\n";
    return text;
}

TEST(ContentCheck, ShippedTablesPass) {
    const auto outcome = ContentCheck::check(Data::defaultSource());
    ASSERT_TRUE(outcome.loaded) << outcome.loadError;
    EXPECT_TRUE(outcome.faults.empty()) << listed(outcome);
    Data::reset();
}

struct BadCell {
    const char* table;
    Json key;
    const char* column;
    Json value;
};

void PrintTo(const BadCell& c, std::ostream* os) { *os << c.table << " " << c.key.dump() << " " << c.column << " = " << c.value.dump(); }

// One checker run over all the tables each: every case is a test of its own, so they run side by side.
class ContentCheckBadCell : public ::testing::TestWithParam<BadCell> {};

// A list text without its last ";" loses that item to the game's splitter; a path text must not leave
// the game's folders.
const BadCell kBadCells[] = {
    {"TollgateScv", 1, "NewMonster", "M00001;M00019"},
    {"TollgateScv", 2, "Unlock", "1;0"},
    {"TollgateScv", 2, "Unlock", "x"},
    {"MonsterCsv", "M00101", "Skill", "MS1001"},
    {"MonsterCsv", "M00101", "InfType", "Normal;1"},
    {"MonsterCsv", "M00101", "Sound", "Monster_Die01"},
    {"MonsterCsv", "M00101", "ModelFile", "../Monster/Level1_M_Bug_01/"},
    {"MonsterSkillCsv", "MS1001", "IdleEffect", "eff_a;eff_b"},
    {"BlockCsv", "Level1_1x1ob1", "EffectPath", "/Eff/Block/"},
    {"BlockCsv", "Level1_1x1ob1", "BossId", "M00101"},
    {"MonsterEffectCsv", "Wind_Hit", "Path", "Eff/../../Hit"},
    {"MonsterEffectCsv", "Wind_Hit", "Sound", "C:sound"},
    {"MonsterEffectCsv", "eff_peach_BasicAttack02", "Path", "Eff/Tower/peach/eff_peach_BasicAttack"},
    {"AfterSkill", "Pholdstep1", "effectName", "eff_nowhere"},
    {"TowerBuff", "TB00001", "SustainEffect", "eff_nowhere"},
    // A goods whose item has no row: the shop and the bag would show its raw key.
    {"ShopPackageCsv", "GiftPakage_3", "Tools1ID", "T1901_pi"},
    {"ShopPackageCsv", "GiftPakage_3", "Tools1ID", "T0199_pi"},
    {"ShopPackageCsv", "GiftPakage_1", "Tools1ID", "T1901"},
    {"ShopPackageCsv", "GiftPakage_2", "Tools5ID", "DJ999"},
    {"NormalShop", "Freeze_1", "ToolsID", "DJ999"},
    {"SalesShop", "Freeze_10", "ToolsID", "Package_None"},
    {"GiftPackCsv", "HeroPackage_1", "ToolsID", "GiftPakage_9"},
};

TEST_P(ContentCheckBadCell, IsRefusedNamingTableKeyAndColumn) {
    const BadCell& bad = GetParam();
    const auto source = overlaySource({{bad.table, withCell(bad.table, bad.key, bad.column, bad.value)}});
    const auto outcome = ContentCheck::check(source);
    ASSERT_TRUE(outcome.loaded) << outcome.loadError;
    const std::string key = bad.key.is_string() ? bad.key.get<std::string>() : bad.key.dump();
    EXPECT_TRUE(names(outcome, bad.table, key, bad.column))
        << bad.table << " " << key << " " << bad.column << " = " << bad.value.dump() << " passed:\n" << listed(outcome);
    Data::reset();
}

INSTANTIATE_TEST_SUITE_P(Cells, ContentCheckBadCell, ::testing::ValuesIn(kBadCells));

// A table still holding its marked test rows leaves its content checks pending; once the mark is
// gone they run, and the few rows fail the counts.
TEST(ContentCheck, ChecksOfATableWithTestRowsArePendingUntilItsContentLands) {
    Json doc = shippedFile("TollgateScv");
    const bool marked = doc.contains("_note") && doc["_note"].get<std::string>().rfind("test rows", 0) == 0;
    Json few = doc;
    few["_note"] = "the few rows, unmarked";
    if (!marked) {
        Json rows = Json::array();
        for (const auto& row : doc["rows"])
            if (row["ID"].get<int>() <= 3) rows.push_back(row);
        few["rows"] = rows;
    }
    const auto outcome = ContentCheck::check(overlaySource({{"TollgateScv", few.dump()}}));
    ASSERT_TRUE(outcome.loaded) << outcome.loadError;
    EXPECT_TRUE(names(outcome, "TollgateScv", "", "")) << listed(outcome);
    const bool pendingNamed = std::any_of(outcome.pending.begin(), outcome.pending.end(),
                                          [](const std::string& p) { return p.find("TollgateScv") != std::string::npos; });
    EXPECT_FALSE(pendingNamed);

    if (marked) {
        const auto shipped = ContentCheck::check(Data::defaultSource());
        EXPECT_TRUE(std::any_of(shipped.pending.begin(), shipped.pending.end(),
                                [](const std::string& p) { return p.find("TollgateScv holds test rows") != std::string::npos; }));
    }
    Data::reset();
}

// The command line as ctest runs it: 0 on the shipped tables, 2 when a file does not load.
TEST(ContentCheck, CommandLineAnswers) {
    std::ostringstream out, err;
    EXPECT_EQ(ContentCheck::run({}, out, err), 0) << out.str() << err.str();
    EXPECT_NE(out.str().find("suites pass"), std::string::npos);
    std::ostringstream out2, err2;
    EXPECT_EQ(ContentCheck::run({"--tables"}, out2, err2), 2);
    std::ostringstream out3, err3;
    EXPECT_EQ(ContentCheck::run({"--tables", (std::string(GAME_TEST_FIXTURES) + "/content/not_json").c_str()}, out3, err3), 2);
    EXPECT_NE(err3.str().find("do not load"), std::string::npos) << err3.str();
    Data::reset();
}

}  // namespace
