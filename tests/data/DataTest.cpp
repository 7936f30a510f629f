// The table loader: load order, key forms, blank rows, broken files and rebuilds.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "data/Data.hpp"
#include "data/Tables.hpp"
#include "tests/data/TablesFixture.hpp"

namespace {

using DataLoader = ShippedTables;

TEST_F(DataLoader, BuildsTheSixtySixTablesInTheGameOrder) {
    const std::vector<std::string> order = {
        "BlockInteraction", "NameCsv", "ActiveRewardCsv", "SerialKillCsv", "TowerPieces", "MonsterCsv", "TollgateEnergy",
        "AchievementCsv", "MonsterGroupCsv", "NormalShop", "ChargePointCsv", "MonsterEffectCsv", "WorldBlockCsv", "VersionCsv",
        "fateCsv", "TowerCsv", "RoadGridConfig", "EquipCsv", "HandbookPropCsv", "PvPDanCsv", "BlockCsv", "TollgateScv", "Corps",
        "Treasure", "RoleExp", "MissionCsv", "GuildDialogCsv", "LangAchievementCsv", "ShopPackageCsv", "CorpsExp", "PvpRank",
        "AudioCsv", "LangMaterialCsv", "ToolCsv", "AfterSkill", "LangOtherCsv", "KillDropLevelCsv", "TowerSkillCsv", "LangTaskCsv",
        "SalesShop", "LangMonsterCsv", "globalCsv", "Material", "LangHintCsv", "LangEquipCsv", "KillPropCsv", "KilltypeCsv",
        "TowerUpgrade", "LangTowerCsv", "RadarChart", "GiftPackCsv", "DailyRewardCsv", "InfinityChange", "EquipExp", "TaskCsv",
        "EnergyPrice", "EndlessConfig", "BonusCsv", "MonsterSkillCsv", "GoldPriceCsv", "TowerBuff", "TollgateDrop", "TalentCsv",
        "Restrain", "CorpsEquip", "WaveCsv"};
    std::vector<std::string> asked;
    const auto shipped = Data::defaultSource();
    const auto status = Data::load([&](std::string_view name) {
        asked.emplace_back(name);
        return shipped(name);
    });
    ASSERT_TRUE(status.ok()) << status.message;
    EXPECT_TRUE(status.warnings.empty());
    EXPECT_EQ(asked, order);
}

// Every shipped table holds its full number of entries, and none is marked as holding test rows.
TEST_F(DataLoader, EveryShippedTableHasItsFullSize) {
    const auto source = Data::defaultSource();
    for (const auto& info : Data::tableInfo()) {
        const auto doc = nlohmann::json::parse(*source(info.name));
        const bool testRows = doc.contains("_note") && doc["_note"].get<std::string>().rfind("test rows", 0) == 0;
        EXPECT_FALSE(testRows) << info.name << " ships test rows";
        const std::size_t entries = info.form == "WAVES" ? Global::WaveCsv.entryCount() : doc["rows"].size();
        EXPECT_EQ(entries, info.entries) << info.name;
    }
    EXPECT_EQ(Global::RoadGridConfig.size(), 40u);
    EXPECT_EQ(Global::Restrain.entryCount(), 23u);
    EXPECT_EQ(Global::CorpsEquip.entryCount(), 90u);
    EXPECT_EQ(Global::CorpsEquip.size(), 15u);
    EXPECT_EQ(Global::MissionCsv.size(), 22u);
    EXPECT_EQ(Global::NameCsv.size(), 121u);
    EXPECT_TRUE(Global::WorldBlockCsv.empty());
}

TEST_F(DataLoader, TextKeysAndNumberKeysAreDifferentKeys) {
    EXPECT_NE(Global::KilltypeCsv.find("10001"), nullptr);
    EXPECT_EQ(Global::KilltypeCsv.find(10001), nullptr);
    EXPECT_NE(Global::globalCsv.find(1), nullptr);
    EXPECT_EQ(Global::globalCsv.find("1"), nullptr);
    EXPECT_NE(Global::ActiveRewardCsv.find("20"), nullptr);
    EXPECT_EQ(Global::ActiveRewardCsv.find(20), nullptr);
    EXPECT_NE(Global::PvPDanCsv.find("1"), nullptr);
    EXPECT_EQ(Global::PvPDanCsv.find(1), nullptr);
    EXPECT_NE(Global::TaskCsv.find(301), nullptr);
    EXPECT_EQ(Global::TaskCsv.find("301"), nullptr);
    EXPECT_NE(Global::VersionCsv.find("about"), nullptr);
    EXPECT_NE(Global::NameCsv.find(1), nullptr);
    EXPECT_EQ(Global::NameCsv.find(122), nullptr);
    EXPECT_EQ(Global::EndlessConfig.find(251), nullptr);
}

TEST_F(DataLoader, BlankRowsGiveAllEmptyRecordsWhereTheTablesHoldThem) {
    const auto* mission = Global::MissionCsv.find("");
    ASSERT_NE(mission, nullptr);
    EXPECT_EQ(*mission, Global::MissionCsvRecord{});
    const auto* after = Global::AfterSkill.find("");
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(*after, Global::AfterSkillRecord{});
    ASSERT_NE(Global::MonsterSkillCsv.find(""), nullptr);
    EXPECT_EQ(Global::MonsterSkillCsv.find("")->Type, "");
    EXPECT_EQ(Global::TowerCsv.find(""), nullptr);
    EXPECT_EQ(Global::LangHintCsv.find(""), nullptr);
    EXPECT_NE(Global::LangOtherCsv.find(""), nullptr);
}

TEST_F(DataLoader, NumberedColumnsAreReachedByBaseNameAndIndex) {
    const auto* group = Global::MonsterGroupCsv.find("G10102");
    ASSERT_NE(group, nullptr);
    ASSERT_NE(Data::numbered<std::string>(*group, "MonsterID", 2), nullptr);
    EXPECT_EQ(*Data::numbered<std::string>(*group, "MonsterID", 2), group->MonsterID2);
    EXPECT_EQ(*Data::numbered<int>(*group, "MonsterSpace", 2, "3"), group->MonsterSpace23);
    EXPECT_EQ(Data::numbered<int>(*group, "MonsterSpace", 4), nullptr);
    // The wrong type finds nothing rather than a reinterpreted cell.
    EXPECT_EQ(Data::numbered<int>(*group, "MonsterID", 1), nullptr);
    const auto* pack = Global::ShopPackageCsv.find("GiftPakage_1");
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(*Data::numbered<std::string>(*pack, "Tools", 3, "ID"), "DJ202");
    EXPECT_EQ(*Data::numbered<int>(*pack, "Tools", 3, "Number"), 5);
    EXPECT_EQ(Data::field<std::string>(*pack, "Material1"), nullptr);
}

TEST_F(DataLoader, WavesAreListedPerTollgateInSpawnOrder) {
    const auto* waves = Global::WaveCsv.find(81);
    ASSERT_NE(waves, nullptr);
    ASSERT_EQ(waves->size(), 135u);
    EXPECT_EQ(waves->find(1)->Name, "G31502");
    EXPECT_EQ(waves->find(135)->Wave, 12);
    EXPECT_EQ(waves->find(136), nullptr);
    EXPECT_EQ(Global::WaveCsv.find(10001), nullptr);
    EXPECT_EQ(Global::WaveCsv.find(81, 13)->HPRate, 6);
    EXPECT_EQ(Global::WaveCsv.find(81, 12)->Path, 4);
}

TEST_F(DataLoader, ARebuildGivesEqualTablesWithNewRecords) {
    const auto kept = Global::TowerCsv.share("T0101");
    const auto fate = Global::fateCsv.share("Fate5");
    ASSERT_TRUE(kept && fate);
    const auto towersBefore = Global::TowerCsv;
    const auto wavesBefore = Global::WaveCsv;
    const auto dropsBefore = Global::DropTollgateMap;
    // The one cell the fate logic writes stays written until the next build.
    fate->Flag = 1;
    EXPECT_EQ(Global::fateCsv.find("Fate5")->Flag, 1);

    ASSERT_TRUE(Data::load().ok());
    EXPECT_EQ(Global::TowerCsv, towersBefore);
    EXPECT_EQ(Global::WaveCsv, wavesBefore);
    EXPECT_EQ(Global::DropTollgateMap, dropsBefore);
    EXPECT_NE(Global::TowerCsv.find("T0101"), kept.get());
    EXPECT_EQ(*Global::TowerCsv.find("T0101"), *kept);
    EXPECT_EQ(Global::fateCsv.find("Fate5")->Flag, 0);
    EXPECT_EQ(kept->ID, "T0101");  // the old record is still whole for its holder
}

struct BrokenFile {
    const char* table;
    std::optional<std::string> text;
    const char* key;
    std::vector<std::string> named;  // what the message must name
};

void PrintTo(const BrokenFile& c, std::ostream* out) { *out << c.table << " (" << c.key << ")"; }

class DataLoaderBrokenFile : public ::testing::TestWithParam<BrokenFile> {
protected:
    void TearDown() override { Data::reset(); }
};

TEST_P(DataLoaderBrokenFile, FailsNamingTableRowAndFieldAndKeepsTheOldTables) {
    ASSERT_TRUE(Data::load().ok());
    const auto before = Global::TowerCsv;
    const auto goldBefore = Global::GoldPriceCsv;
    const auto& c = GetParam();
    const auto status = Data::load(overlaySource({{c.table, c.text}}));
    EXPECT_FALSE(status.ok());
    EXPECT_EQ(status.code, -1);
    EXPECT_EQ(status.key, c.key);
    for (const auto& word : c.named) EXPECT_NE(status.message.find(word), std::string::npos) << status.message << " lacks " << word;
    // Nothing half-loaded: every table is still the one of the last good build.
    EXPECT_EQ(Global::TowerCsv, before);
    EXPECT_EQ(Global::GoldPriceCsv, goldBefore);
    EXPECT_NE(Global::WaveCsv.find(1), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Files, DataLoaderBrokenFile,
    ::testing::Values(
        BrokenFile{"TowerCsv", std::nullopt, "DataTableMissing", {"TowerCsv", "missing"}},
        BrokenFile{"WaveCsv", std::string("{\"tollgates\": [ {\"ID\": 1,"), "DataTableNotJson", {"WaveCsv"}},
        BrokenFile{"GoldPriceCsv", std::string(R"({"rows": [{"Lv": 1, "Cost": "150"}]})"), "DataTableBadField", {"GoldPriceCsv", "1", "\"Cost\"", "number"}},
        BrokenFile{"GoldPriceCsv", std::string(R"({"rows": [{"Lv": 1, "Cost": 150.5}]})"), "DataTableBadField", {"GoldPriceCsv", "\"Cost\"", "whole number"}},
        BrokenFile{"AudioCsv", std::string(R"({"rows": [{"id": "Gold"}]})"), "DataTableBadField", {"AudioCsv", "\"Gold\"", "\"Path\"", "missing"}},
        BrokenFile{"AudioCsv", std::string(R"({"rows": [{"id": "Gold", "Path": "a.mp3", "Pth": ""}]})"), "DataTableBadField", {"AudioCsv", "\"Gold\"", "\"Pth\""}},
        BrokenFile{"AudioCsv", std::string(R"({"rows": [{"id": "Gold", "Path": null}]})"), "DataTableBadField", {"\"Path\"", "null"}},
        BrokenFile{"ToolCsv", std::string(R"({"rows": {"toolID": "DJ002"}})"), "DataTableBadForm", {"ToolCsv", "rows"}},
        BrokenFile{"Restrain", std::string(R"({"rows": [{"Type": 1, "TowerType": true, "Damage": 1, "Restrain": 1, "BuffProperty": ""}]})"),
                   "DataTableBadField", {"Restrain", "\"TowerType\"", "true or false"}},
        BrokenFile{"WaveCsv", std::string(R"({"tollgates": [{"ID": 3, "entries": [{"Wave": 1, "Name": "G1", "Path": 1, "Level": 1, "HPRate": "x"}]}]})"),
                   "DataTableBadField", {"WaveCsv", "[3][1]", "\"HPRate\""}},
        BrokenFile{"WorldBlockCsv", std::string(R"({"rows": [{}]})"), "DataTableBadForm", {"WorldBlockCsv", "empty"}},
        BrokenFile{"TowerCsv", std::string(R"({"rows": [], "extra": 1})"), "DataTableBadForm", {"TowerCsv", "extra"}},
        BrokenFile{"AudioCsv", std::string(R"({"rows": [{"id": "Gold", "Path": ["a.mp3"]}]})"), "DataTableBadField", {"\"Gold\"", "\"Path\"", "a list"}},
        BrokenFile{"AudioCsv", std::string(R"({"rows": [{"id": "Gold", "Path": "a", "Path": "b"}]})"), "DataTableBadField", {"\"Path\"", "twice"}},
        BrokenFile{"AudioCsv", std::string(R"({"rows": [{"id": "Gold", "Path": "a"}, "Gold"]})"), "DataTableBadForm", {"#2", "not an object"}},
        BrokenFile{"WaveCsv", std::string(R"({"tollgates": [{"ID": 1}]})"), "DataTableBadForm", {"WaveCsv", "tollgate 1"}},
        BrokenFile{"AudioCsv", std::string(""), "DataTableNotJson", {"AudioCsv"}},
        BrokenFile{"AudioCsv", std::string("[]"), "DataTableBadForm", {"AudioCsv", "object"}},
        BrokenFile{"AudioCsv", std::string("{\"rows\": [{\"id\": \"G\xff\", \"Path\": \"a\"}]}"), "DataTableNotJson", {"AudioCsv", "UTF-8"}},
        BrokenFile{"WaveCsv", std::string(R"({"tollgates": [{"ID": 18446744073709551615, "entries": []}]})"),
                   "DataTableBadField", {"WaveCsv", "\"ID\"", "out of range"}}),
    [](const ::testing::TestParamInfo<BrokenFile>& info) { return std::string(info.param.table) + std::to_string(info.index); });

TEST_F(DataLoader, ARowGivenTwiceCountsOnceAndIsReported) {
    const auto status = Data::load(overlaySource(
        {{"AudioCsv", std::string(R"({"rows": [{"id": "Gold", "Path": "a.mp3"}, {"id": "Gold", "Path": "b.mp3"}]})")}}));
    ASSERT_TRUE(status.ok()) << status.message;
    ASSERT_EQ(status.warnings.size(), 1u);
    EXPECT_NE(status.warnings[0].find("\"Gold\""), std::string::npos);
    EXPECT_EQ(Global::AudioCsv.size(), 1u);
    EXPECT_EQ(Global::AudioCsv.find("Gold")->Path, "b.mp3");
}

// The tables are read side by side; what they report still comes in the loading order.
TEST_F(DataLoader, FaultsAndWarningsOfSeveralTablesComeInTheLoadingOrder) {
    const auto broken = Data::load(overlaySource({{"WaveCsv", std::nullopt},
                                                  {"GoldPriceCsv", std::string(R"({"rows": [{"Lv": 1, "Cost": "150"}]})")},
                                                  {"AudioCsv", std::string(R"({"rows": [{"id": "Gold"}]})")}}));
    EXPECT_EQ(broken.key, "DataTableBadField");
    EXPECT_NE(broken.message.find("AudioCsv"), std::string::npos) << broken.message;
    const auto missing = Data::load(overlaySource({{"WaveCsv", std::nullopt}, {"TowerCsv", std::string(R"({"rows": [], "extra": 1})")}}));
    EXPECT_EQ(missing.key, "DataTableBadForm") << "a fault before the missing file is met first";
    const auto warned = Data::load(overlaySource(
        {{"GoldPriceCsv", std::string(R"({"rows": [{"Lv": 1, "Cost": 150}, {"Lv": 1, "Cost": 160}]})")},
         {"AudioCsv", std::string(R"({"rows": [{"id": "Gold", "Path": "a.mp3"}, {"id": "Gold", "Path": "b.mp3"}]})")}}));
    ASSERT_TRUE(warned.ok()) << warned.message;
    ASSERT_EQ(warned.warnings.size(), 2u);
    EXPECT_NE(warned.warnings[0].find("AudioCsv"), std::string::npos) << warned.warnings[0];
    EXPECT_NE(warned.warnings[1].find("GoldPriceCsv"), std::string::npos) << warned.warnings[1];
}

TEST_F(DataLoader, NotesAtTheTopOfAFileAreSkippedWhateverTheyHold) {
    const auto status = Data::load(overlaySource(
        {{"AudioCsv", std::string(R"({"_note": {"by": ["us", {"n": 1}]}, "rows": [{"id": "Gold", "Path": "a.mp3"}], "_end": [1, 2]})")}}));
    ASSERT_TRUE(status.ok()) << status.message;
    EXPECT_EQ(Global::AudioCsv.size(), 1u);
    EXPECT_EQ(Global::AudioCsv.find("Gold")->Path, "a.mp3");
}

TEST_F(DataLoader, ResetEmptiesEveryTable) {
    ASSERT_FALSE(Global::TowerCsv.empty());
    Data::reset();
    EXPECT_TRUE(Global::TowerCsv.empty());
    EXPECT_TRUE(Global::WaveCsv.empty());
    EXPECT_TRUE(Global::AchievementCsv.empty());
    EXPECT_TRUE(Global::DropTollgateMap.empty());
}

}  // namespace
