// The table loader: load order, key forms, blank rows, broken files and rebuilds.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "data/Data.hpp"
#include "data/Tables.hpp"
#include "tests/data/TablesFixture.hpp"

namespace {

using DataLoader = ShippedTables;

// Data::load takes its files from a callable that is given a table name, so wrapping the shipped
// source shows what is asked for and when. Comparing whole lists also proves that each table is
// asked for exactly once.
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
    // The names arrive as views and are stored as strings of their own, so they outlast the call.
    // The list has no lock, so this relies on the loader asking its source for one name at a time.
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
        // rfind with position 0 only matches at the start, so this tests for a prefix. The
        // contains check has to come first: doc is const, and operator[] on a const object must
        // not be given a key that is absent.
        const bool testRows = doc.contains("_note") && doc["_note"].get<std::string>().rfind("test rows", 0) == 0;
        EXPECT_FALSE(testRows) << info.name << " ships test rows";
        // A WAVES file has no "rows" but a list of tollgates with entries inside, so its count is
        // taken from the loaded table. For the other forms the rows of the file are counted,
        // repeated keys included.
        const std::size_t entries = info.form == "WAVES" ? Global::WaveCsv.entryCount() : doc["rows"].size();
        EXPECT_EQ(entries, info.entries) << info.name;
    }
    // For two-level tables, size() counts the outer keys and entryCount() the records below them:
    // CorpsEquip has 15 outer keys holding 90 records.
    EXPECT_EQ(Global::RoadGridConfig.size(), 40u);
    EXPECT_EQ(Global::Restrain.entryCount(), 23u);
    EXPECT_EQ(Global::CorpsEquip.entryCount(), 90u);
    EXPECT_EQ(Global::CorpsEquip.size(), 15u);
    EXPECT_EQ(Global::MissionCsv.size(), 22u);
    EXPECT_EQ(Global::NameCsv.size(), 121u);
    EXPECT_TRUE(Global::WorldBlockCsv.empty());
}

// The key's type belongs to the table and is never converted: a text key made of digits, such as
// "20" in ActiveRewardCsv, is not found by the number 20, nor a number key by its text. NameCsv
// ends at 121, so 122 finds nothing.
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

// A blank row is kept under the empty key, and its record equals a default-built one. Callers can
// therefore get a non-null record for "" from some tables, while others, such as TowerCsv, give
// null.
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

// The field name is put together from base, index and an optional suffix: "MonsterSpace", 2, "3"
// gives MonsterSpace23, and "Tools", 3, "ID" gives Tools3ID. The answer is a pointer to the
// member, or null when no field has that name and that type, so check it before reading where the
// index may run out.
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

// The second key is the entry's place in the tollgate's list, starting at 1, and not its wave
// number: entry 135 belongs to wave 12. A place past the end gives null, which is how a walk
// through the list knows to stop.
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

// share hands out joint ownership of a record, while find gives a plain pointer that does not keep
// its record alive across a rebuild.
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

    // The rebuild makes new records from the files, so the Flag written above goes back to 0.
    // Table equality compares contents, not addresses, which is why the copies taken before still
    // match.
    ASSERT_TRUE(Data::load().ok());
    EXPECT_EQ(Global::TowerCsv, towersBefore);
    EXPECT_EQ(Global::WaveCsv, wavesBefore);
    EXPECT_EQ(Global::DropTollgateMap, dropsBefore);
    // Since kept still owns the old record, its address can't have been used again, so different
    // pointers prove that there is a new record.
    EXPECT_NE(Global::TowerCsv.find("T0101"), kept.get());
    EXPECT_EQ(*Global::TowerCsv.find("T0101"), *kept);
    EXPECT_EQ(Global::fateCsv.find("Fate5")->Flag, 0);
    EXPECT_EQ(kept->ID, "T0101");  // the old record is still whole for its holder
}

// Every row of every shipped file, read again here from the plain JSON, is what its table finds under
// the row's key (the last row of a key given twice), field by field; a key no row has finds nothing.
namespace readback {

using Json = nlohmann::json;

// Goes from the record to the file: visit names each field of the record, and at() throws if the
// row has no such column. A column that only the file has would not be noticed here; the "Pth"
// case further down covers that.
template <class R>
void expectFields(const R& record, const Json& row, const std::string& where) {
    R::visit(record, [&](std::string_view field, const auto& member) {
        using T = std::decay_t<decltype(member)>;
        const Json& cell = row.at(std::string(field));
        // Whole and fractional columns share one branch by comparing as double, which is exact for
        // whole numbers up to 2^53.
        if constexpr (std::is_same_v<T, std::string>) EXPECT_EQ(member, cell.get<std::string>()) << where << " " << field;
        else EXPECT_EQ(static_cast<double>(member), cell.get<double>()) << where << " " << field;
    });
}

long long number(const Json& cell) { return cell.get<long long>(); }
// Two overloads bring both key types to text, so expectKeyed can use one loop and one map for
// either kind of table.
std::string keyText(const std::string& key) { return key; }
std::string keyText(long long key) { return std::to_string(key); }

// Checks a table with one key per row; text says whether the key column holds strings or numbers.
// Size, order, lookup and contents are compared in turn, and a failed ASSERT ends only this
// helper, so the caller's other tables are still checked.
template <class TableT>
void expectKeyed(const TableT& table, const Json& doc, const std::string& name, const std::string& keyField, bool text) {
    // order keeps each key where it first appears, and last points to the row that gave it most
    // recently. Rows A, B, A give the order A, B, with A's fields taken from the third row. The
    // pointers lead into doc, which must outlive them.
    std::vector<std::string> order;
    std::map<std::string, const Json*> last;
    for (const Json& row : doc.at("rows")) {
        const Json& k = row.at(keyField);
        const std::string key = text ? k.get<std::string>() : std::to_string(number(k));
        if (last.emplace(key, &row).second) order.push_back(key);
        else last[key] = &row;
    }
    ASSERT_EQ(table.size(), order.size()) << name;
    std::size_t i = 0;
    for (const auto& entry : table) {
        const std::string key = keyText(entry.key);
        ASSERT_EQ(key, order[i++]) << name << ": the entries keep the files' order";
        const auto* found = text ? table.find(std::string_view(key)) : table.find(std::stoll(key));
        // Compares addresses, not contents: the lookup must lead to the very record that the walk
        // through the table yields.
        ASSERT_EQ(found, entry.record.get()) << name << " " << key;
        expectFields(*found, *last[key], name + " " + key);
    }
    if (text) {
        EXPECT_EQ(table.find(std::string_view("no such key \x01")), nullptr) << name;
        // A neighbouring key may be real, so the lookup is compared with the file's keys instead
        // of expecting null. Key "10" tries "10x" and "1", and "1" may well have its own row. For
        // the empty key the shortened form is the key itself and is skipped.
        for (const auto& key : order) {
            // A key one letter longer or shorter is another key (or no key at all).
            for (const std::string& near : {key + "x", key.substr(0, key.size() - (key.empty() ? 0 : 1))})
                if (near != key) {
                    EXPECT_EQ(table.find(std::string_view(near)) != nullptr, last.count(near) == 1) << name << " " << near;
                }
        }
    } else {
        EXPECT_EQ(table.find(-987654321LL), nullptr) << name;
    }
}

// These rows are found by their position, counted from 1, so rows[0] is key 1. Both edges are
// checked: 0 and one past the last row must give null.
template <class R>
void expectRunning(const Data::NumberTable<R>& table, const Json& rows, const std::string& name) {
    ASSERT_EQ(table.size(), rows.size()) << name;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const R* found = table.find(static_cast<long long>(i + 1));
        ASSERT_NE(found, nullptr) << name << " #" << i + 1;
        expectFields(*found, rows[i], name + " #" + std::to_string(i + 1));
    }
    EXPECT_EQ(table.find(static_cast<long long>(rows.size() + 1)), nullptr) << name;
    EXPECT_EQ(table.find(0LL), nullptr) << name;
}

// Rows are found by a pair of keys. The set folds repeated pairs into one, and each pair is then
// compared with the last row that gave it.
template <class R>
void expectNested(const Data::NestedTable<R>& table, const Json& doc, const std::string& name, const std::string& first, const std::string& second) {
    std::size_t entries = 0;
    std::set<std::pair<long long, long long>> keys;
    for (const Json& row : doc.at("rows")) {
        const long long a = number(row.at(first)), b = number(row.at(second));
        keys.emplace(a, b);
        ASSERT_NE(table.find(a, b), nullptr) << name << " [" << a << "][" << b << "]";
    }
    for (const auto& [a, b] : keys) {
        const Json* lastRow = nullptr;
        for (const Json& row : doc.at("rows"))
            if (number(row.at(first)) == a && number(row.at(second)) == b) lastRow = &row;
        expectFields(*table.find(a, b), *lastRow, name + " [" + std::to_string(a) + "][" + std::to_string(b) + "]");
    }
    // Adding up the inner sizes shows that the table holds no pair beyond those in the file; the
    // lookups above only show that none is lacking.
    for (const auto& group : table) entries += group.second.size();
    EXPECT_EQ(entries, keys.size()) << name;
    EXPECT_EQ(table.find(-987654321LL), nullptr) << name;
}

// If a tollgate is listed twice, its later list replaces the earlier one whole. Within a tollgate
// the entries are keyed by position, so expectRunning does the rest.
template <class R>
void expectWaves(const Data::NestedTable<R>& table, const Json& doc, const std::string& name) {
    std::map<long long, const Json*> last;
    for (const Json& tollgate : doc.at("tollgates")) last[number(tollgate.at("ID"))] = &tollgate.at("entries");
    ASSERT_EQ(table.size(), last.size()) << name;
    for (const auto& [id, entries] : last) {
        const auto* inner = table.find(id);
        ASSERT_NE(inner, nullptr) << name << " tollgate " << id;
        expectRunning(*inner, *entries, name + " tollgate " + std::to_string(id));
    }
}

}  // namespace readback

TEST_F(DataLoader, EveryShippedRowReadsBackUnderItsKeyAsTheFileGivesIt) {
    const auto source = Data::defaultSource();
    using namespace readback;
// There is one macro for each table form, all with the same three parameters so that READBACK_ONE
// can call them alike, even where a form needs no key columns.
#define READBACK_TEXT(Name, Key1, Key2) expectKeyed(Global::Name, doc, #Name, #Key1, true)
#define READBACK_NUMBER(Name, Key1, Key2) expectKeyed(Global::Name, doc, #Name, #Key1, false)
#define READBACK_RUNNING(Name, Key1, Key2) expectRunning(Global::Name, doc.at("rows"), #Name)
#define READBACK_EMPTY(Name, Key1, Key2) EXPECT_TRUE(Global::Name.empty())
#define READBACK_NESTED(Name, Key1, Key2) expectNested(Global::Name, doc, #Name, #Key1, #Key2)
#define READBACK_ACHIEVEMENT(Name, Key1, Key2) expectNested(Global::Name, doc, #Name, #Key1, #Key2)
#define READBACK_WAVES(Name, Key1, Key2) expectWaves(Global::Name, doc, #Name)
// DATA_TABLE_LIST runs this once per table. Form is pasted onto READBACK_ to pick the check, so a
// new form in the list won't compile until it has a macro here. #Name serves both as the name
// asked of the source and as the label in messages.
#define READBACK_ONE(Name, Record, Form, Key1, Key2, Entries)     \
    {                                                              \
        SCOPED_TRACE(#Name);                                       \
        const Json doc = Json::parse(*source(#Name));              \
        READBACK_##Form(Name, Key1, Key2);                         \
    }
    DATA_TABLE_LIST(READBACK_ONE)
#undef READBACK_ONE
}

// One broken file and the failure it must cause. text without a value stands for a file that isn't
// there, which is a different case from an empty string, a file with nothing in it. key is the
// status key of the failure, not the key of a row.
struct BrokenFile {
    const char* table;
    std::optional<std::string> text;
    const char* key;
    std::vector<std::string> named;  // what the message must name
};

// GoogleTest finds this by its name and the argument's type, and prints the case with it in place
// of raw bytes.
void PrintTo(const BrokenFile& c, std::ostream* out) { *out << c.table << " (" << c.key << ")"; }

class DataLoaderBrokenFile : public ::testing::TestWithParam<BrokenFile> {
protected:
    // Runs even when an ASSERT has ended the test early, so no tables are left loaded for the next
    // test.
    void TearDown() override { Data::reset(); }
};

TEST_P(DataLoaderBrokenFile, FailsNamingTableRowAndFieldAndKeepsTheOldTables) {
    // A good build has to come first, so that there are tables to keep when the second load fails.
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

// The status keys split the failures: Missing for no file, NotJson for text that can't be parsed,
// BadForm for a wrong outline, BadField for a single cell. A byte 0xff never occurs in UTF-8, so
// it counts as NotJson. 18446744073709551615 is 2^64-1, valid JSON but too big for a signed 64-bit
// key. "[3][1]" means tollgate 3, first entry. Test names join table and index, as in TowerCsv0,
// because a table comes up several times and names must be unique.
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

// A repeated key is a warning and not a failure: the load succeeds, the later row wins (b.mp3),
// and the table counts one entry.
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
    // All three files are broken, but only the first in loading order is reported. AudioCsv comes
    // before GoldPriceCsv and WaveCsv, so its missing "Path" decides the status key.
    const auto broken = Data::load(overlaySource({{"WaveCsv", std::nullopt},
                                                  {"GoldPriceCsv", std::string(R"({"rows": [{"Lv": 1, "Cost": "150"}]})")},
                                                  {"AudioCsv", std::string(R"({"rows": [{"id": "Gold"}]})")}}));
    EXPECT_EQ(broken.key, "DataTableBadField");
    EXPECT_NE(broken.message.find("AudioCsv"), std::string::npos) << broken.message;
    const auto missing = Data::load(overlaySource({{"WaveCsv", std::nullopt}, {"TowerCsv", std::string(R"({"rows": [], "extra": 1})")}}));
    EXPECT_EQ(missing.key, "DataTableBadForm") << "a fault before the missing file is met first";
    // The overlay names GoldPriceCsv first on purpose: the warnings must follow the loading order,
    // with AudioCsv ahead, and not the order in which the files are given here.
    const auto warned = Data::load(overlaySource(
        {{"GoldPriceCsv", std::string(R"({"rows": [{"Lv": 1, "Cost": 150}, {"Lv": 1, "Cost": 160}]})")},
         {"AudioCsv", std::string(R"({"rows": [{"id": "Gold", "Path": "a.mp3"}, {"id": "Gold", "Path": "b.mp3"}]})")}}));
    ASSERT_TRUE(warned.ok()) << warned.message;
    ASSERT_EQ(warned.warnings.size(), 2u);
    EXPECT_NE(warned.warnings[0].find("AudioCsv"), std::string::npos) << warned.warnings[0];
    EXPECT_NE(warned.warnings[1].find("GoldPriceCsv"), std::string::npos) << warned.warnings[1];
}

// "_note" and "_end" may stand before or after the rows and hold nested lists or objects without
// being taken for data. Another unknown name at the top, like "extra" in the TowerCsv case above,
// makes the load fail.
TEST_F(DataLoader, NotesAtTheTopOfAFileAreSkippedWhateverTheyHold) {
    const auto status = Data::load(overlaySource(
        {{"AudioCsv", std::string(R"({"_note": {"by": ["us", {"n": 1}]}, "rows": [{"id": "Gold", "Path": "a.mp3"}], "_end": [1, 2]})")}}));
    ASSERT_TRUE(status.ok()) << status.message;
    EXPECT_EQ(Global::AudioCsv.size(), 1u);
    EXPECT_EQ(Global::AudioCsv.find("Gold")->Path, "a.mp3");
}

TEST_F(DataLoader, ResetEmptiesEveryTable) {
    // Shows that the fixture had loaded the tables; without it the checks for emptiness could pass
    // with nothing to clear.
    ASSERT_FALSE(Global::TowerCsv.empty());
    Data::reset();
    EXPECT_TRUE(Global::TowerCsv.empty());
    EXPECT_TRUE(Global::WaveCsv.empty());
    EXPECT_TRUE(Global::AchievementCsv.empty());
    // This index is built from the tollgates' drop cells and not read from a file of its own, so
    // the reset has to clear it as well.
    EXPECT_TRUE(Global::DropTollgateMap.empty());
}

}  // namespace
