// The monster texts as the battle card and the collection book show them, the generator that writes
// them from their sheet and the monster table, and the content checker finding broken copies.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "data/TextTables.hpp"
#include "tests/data/TablesFixture.hpp"
#include "tools/MetaTexts.hpp"

namespace {

using Json = nlohmann::ordered_json;

using MonsterTexts = ShippedTexts;

// The size test must come first. With a text shorter than the tail the unsigned subtraction would
// wrap to a huge position and compare would throw. Sizes are bytes, which is enough here because a
// whole UTF-8 tail is compared.
bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TEST_F(MonsterTexts, CardsAndTheBookShowTheirTexts) {
    struct Case {
        std::string key;
        std::string cn;
        std::string en;
    };
    const Case cases[] = {
        {"MonsterName_M00001", "西瓜战士", "Watermelon Warrior"},
        {"MonsterName_M00004", "西瓜勇士", "Watermelon Brave"},
        {"MonsterSkillName_MA2005", "惊慌起飞", "Panic Flight"},
        // Rows once shipped without English.
        {"MonsterName_ExA10101", "玩具熊", "Teddy Bear"},
        {"MonsterDescription_ExA10106", "率领玩具熊大闹节日的首领。", "The leader of the teddy bears who run riot at the festival."},
        // MAL201's toast and the monsters without rows show their keys.
        {"MonsterSkillDescription_MAL201", "MonsterSkillDescription_MAL201", "MonsterSkillDescription_MAL201"},
        {"MonsterName_M00220", "MonsterName_M00220", "MonsterName_M00220"},
        {"MonsterName_ExM10101", "MonsterName_ExM10101", "MonsterName_ExM10101"},
    };
    // A key without a text comes back unchanged, which is why some cases expect the key itself in
    // both languages.
    for (const auto& c : cases) {
        EXPECT_EQ(shown("CN", c.key), c.cn) << c.key;
        EXPECT_EQ(shown("EN", c.key), c.en) << c.key;
    }
    EXPECT_TRUE(endsWith(shown("CN", "MonsterDescription_M00001"), "害怕利器类英雄。"));
    EXPECT_TRUE(endsWith(shown("CN", "MonsterDescription_M00213"), "害怕奥术类英雄。"));
    // The row stored under a "Tower" key is never reached: the hero texts answer it.
    ASSERT_NE(Global::LangMonsterCsv.find("TowerSkillDescription_M00216_2"), nullptr);
    // This compares row addresses and would also hold with null on both sides, so the next line
    // pins what the player sees: the key, not the text of the monster row.
    EXPECT_EQ(Global::findText("TowerSkillDescription_M00216_2"), Global::LangTowerCsv.find("TowerSkillDescription_M00216_2"));
    EXPECT_EQ(shown("CN", "TowerSkillDescription_M00216_2"), "TowerSkillDescription_M00216_2");
    // Every monster a tollgate introduces has its card's title and body.
    for (const auto& e : Global::TollgateScv)
        for (const auto& id : ContentCheck::items(e.record->NewMonster)) {
            // Differing from the key is the proof that a text was found, as a missing one would
            // show the key.
            EXPECT_NE(shown("EN", "MonsterName_" + id), "MonsterName_" + id);
            EXPECT_NE(shown("CN", "MonsterDescription_" + id), "MonsterDescription_" + id);
        }
}

TEST(MonsterSheet, TheGeneratorRefusesABrokenSheet) {
    const Json monsters = Json::parse(*Data::defaultSource()("MonsterCsv"));
    std::string error;
    const auto sheet = TableRules::readMonsterSheet(error);
    ASSERT_TRUE(sheet) << error;
    const Json table = TableRules::LangMonsterCsv(*sheet, monsters);
    ASSERT_EQ(table["rows"].size(), 297u);
    // A run stands for every id in it, each with its own weakness.
    std::string seventh;
    // If no row carries this ID, seventh stays empty and the ending check below fails.
    for (const auto& row : table["rows"])
        if (row["ID"] == "MonsterDescription_M00007") seventh = row["CN"].get<std::string>();
    EXPECT_TRUE(endsWith(seventh, "害怕远程类英雄。")) << seventh;
    // Each change adds one row the generator must refuse: a key that is already there, a run whose
    // ends have different prefixes, a run that counts down, a {weakness} for M00501 and one for an
    // id outside the M series, and a {skill} for MS9999. std::function gives the differently typed
    // lambdas one element type.
    const std::function<void(std::vector<TextSheets::Row>&)> changes[] = {
        [](auto& rows) { rows.push_back({"MonsterName_M00001", "ours", "又", "Again"}); },
        [](auto& rows) { rows.push_back({"MonsterName_M00501..X00503", "ours", "新", "New"}); },
        [](auto& rows) { rows.push_back({"MonsterName_M00503..M00501", "ours", "新", "New"}); },
        [](auto& rows) { rows.push_back({"MonsterDescription_M00501", "ours", "无{weakness}", "None"}); },
        [](auto& rows) { rows.push_back({"MonsterDescription_ExA10101", "ours", "熊{weakness}", "Bear"}); },
        [](auto& rows) { rows.push_back({"MonsterSkillName_MS9999", "ours", "{skill}", "Skill"}); },
    };
    for (const auto& change : changes) {
        // A fresh copy for each change. On a shared sheet the repeated key from the first change
        // would make all the later cases throw as well.
        auto broken = *sheet;
        change(broken);
        // Only a SheetError passes; another exception type fails the test.
        EXPECT_THROW((void)TableRules::LangMonsterCsv(broken, monsters), TableRules::SheetError);
    }
}

TEST(MonsterTextCheck, BrokenCopiesFailWithKeyAndColumn) {
    Json doc = Json::parse(*Data::defaultSource()("LangMonsterCsv"));
    // Overwrites one column of the rows with this key. An unknown key changes nothing and reports
    // nothing, so it would show up only as a missing fault at the end.
    auto set = [&](const std::string& key, const char* column, const std::string& value) {
        for (auto& r : doc["rows"])
            if (r["ID"] == key) r[column] = value;
    };
    set("MonsterDescription_M00007", "CN", "念着火辣咒语的巫师。害怕利器类英雄。");
    set("MonsterDescription_ExA10106", "CN", "节日的首领。害怕利器类英雄。");
    set("MonsterName_M00004", "EN", "Watermelon Brave ");
    set("MonsterName_M00002", "EN", "Sand Watermelon Warrior ");
    set("MonsterName_M00318", "EN", "");
    set("MonsterName_M00003", "CN", "雪地里的大西瓜战士们");
    set("MonsterSkillDescription_MS0101", "EN", "");
    auto& rows = doc["rows"];
    for (auto it = rows.begin(); it != rows.end(); ++it)
        if ((*it)["ID"] == "MonsterDescription_M00001") {
            // erase invalidates the iterator, so the loop has to stop right after it.
            rows.erase(it);
            break;
        }
    // Each inner pair starts with a string, so the braces build an object. This single row
    // accounts for two of the expected faults.
    rows.push_back({{"ID", "MonsterSkillDescription_MAL201"}, {"CN", "投掷魔法球"}, {"EN", "Throws a magic ball"}});
    // Nine edits, ten faults. M00007 got the weakness of another kind of hero than its BeiKe 3
    // asks for. The name of M00003 is counted in characters: 10, though it takes 30 bytes in
    // UTF-8.
    const std::vector<ExpectedFault> expected = {
        {"MonsterDescription_M00007", "CN", "does not end \"害怕远程类英雄。\" (BeiKe 3)"},
        {"MonsterDescription_ExA10106", "CN", "a weakness sentence outside the M series"},
        {"MonsterName_M00004", "EN", "ends with a blank"},
        {"MonsterName_M00002", "EN", "ends with a blank"},
        {"MonsterName_M00318", "EN", "empty"},
        {"MonsterName_M00003", "CN", "10 characters, not 2 to 8"},
        {"MonsterSkillDescription_MS0101", "EN", "empty"},
        {"MonsterDescription_M00001", "ID", "missing for a monster the battle card shows"},
        {"MonsterSkillDescription_MAL201", "ID", "a key the game does not ship"},
        {"MonsterSkillDescription_MAL201", "ID", "a row the game ships without"},
    };
    const auto outcome = ContentCheck::check(overlaySource({{"LangMonsterCsv", doc.dump()}}));
    // Reset before the ASSERT, because a failed ASSERT leaves the function at once and would skip
    // it.
    Data::reset();
    ASSERT_TRUE(outcome.loaded) << outcome.loadError;
    EXPECT_TRUE(holdsFaults(outcome.faults, "LangMonsterCsv", expected));
}

}  // namespace
