// Text routing by key prefix, the handbook's family titles and the guide's lines.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/StringUtil.hpp"
#include "data/TextTables.hpp"
#include "tests/data/TablesFixture.hpp"

namespace {

using TextTables = ShippedTables;

TEST_F(TextTables, KeysAreRoutedByTheirPrefixInOrder) {
    struct Case {
        const char* key;
        const Data::TextTable<Global::LangCsvRecord>* table;
    };
    const Case cases[] = {
        {"HintKilltype_10001", &Global::LangHintCsv},  {"EquipName_1B1S1T1", &Global::LangEquipCsv},
        {"TowerName_T0101", &Global::LangTowerCsv},    {"Tower_Atktype", &Global::LangTowerCsv},
        {"MonsterName_M00101", &Global::LangMonsterCsv}, {"AchivementName_1001", &Global::LangAchievementCsv},
        {"AchievementName_1001", &Global::LangOtherCsv}, {"TaskName_101", &Global::LangTaskCsv},
        {"MaterialName_x", &Global::LangMaterialCsv},  {"Fate1_Name", &Global::LangOtherCsv},
        {"hint_lowercase", &Global::LangOtherCsv},     {"", &Global::LangOtherCsv},
        {"1B1S3T2_piDescribe", &Global::LangOtherCsv},
    };
    for (const auto& c : cases) EXPECT_EQ(&Global::textTableFor(c.key), c.table) << c.key;
}

TEST_F(TextTables, ARowInATableRoutingDoesNotPickIsNeverFound) {
    // Tower_Atktype also stands in the general table; only the tower table's row is reached.
    ASSERT_NE(Global::LangOtherCsv.find("Tower_Atktype"), nullptr);
    EXPECT_EQ(Global::findText("Tower_Atktype"), Global::LangTowerCsv.find("Tower_Atktype"));
    EXPECT_EQ(Global::findText("EquipActive1Name"), nullptr);
    EXPECT_NE(Global::findText("MaterialDescribe_1B1S3T1_pi"), nullptr);
    EXPECT_EQ(Global::findText("AchievementName_1001"), nullptr);
    // The empty key finds the general table's blank row.
    ASSERT_NE(Global::findText(""), nullptr);
    EXPECT_EQ(Global::findText("")->CN, "");
    // An empty English cell (of a hero the game lacks) is a text of its own, not a missing row.
    ASSERT_NE(Global::findText("TowerName_T1601"), nullptr);
    EXPECT_EQ(Global::findText("TowerName_T1601")->EN, "");
}

TEST_F(TextTables, EveryHandbookFamilyFindsItsTitle) {
    // The stem is the member id without its last three characters, whatever their digits.
    for (const auto& [member, stem] : std::vector<std::pair<const char*, const char*>>{
             {"Bomb001", "Bomb"}, {"CandyBomb01", "CandyBom"}, {"DragVimble01", "DragVimbl"}, {"Frozen02", "Froze"}, {"ab", ""}}) {
        EXPECT_EQ(Global::handbookFamilyKey(member), stem) << member;
        if (*stem) {
            EXPECT_NE(Global::findText(std::string(stem) + "_Name"), nullptr) << stem;
        }
    }
}

TEST_F(TextTables, HandbookFamiliesShareOneSortAndHoldAtMostThreeMembers) {
    std::map<int, std::vector<std::string>> families;
    for (const auto& e : Global::HandbookPropCsv) families[e.record->Sort].push_back(e.key);
    EXPECT_EQ(families.size(), 14u);
    for (const auto& [sort, members] : families) {
        EXPECT_LE(members.size(), 3u) << sort;
        for (const auto& id : members) EXPECT_EQ(id.substr(0, id.size() - 1), members[0].substr(0, members[0].size() - 1)) << id;
    }
    // Members are found from any member's id: its stem and 1, 2, 3.
    auto membersOf = [](const std::string& id) {
        std::vector<std::string> found;
        for (char n : {'1', '2', '3'}) {
            const auto* row = Global::HandbookPropCsv.find(id.substr(0, id.size() - 1) + n);
            if (row && row->Sort != 0) found.push_back(row->ID);
        }
        return found;
    };
    EXPECT_EQ(membersOf("Supply002").size(), 2u);
    EXPECT_EQ(membersOf("Bomb001").size(), 3u);
    EXPECT_EQ(membersOf("Frozen02"), (std::vector<std::string>{"Frozen02"}));
    // The families a player has met: Occur below 10, or below the last unlocked tollgate.
    auto metBy = [](int lastUnlocked) {
        std::set<int> shown;
        for (const auto& e : Global::HandbookPropCsv)
            if (e.record->Sort != 0 && (e.record->Occur < 10 || e.record->Occur < lastUnlocked)) shown.insert(e.record->Sort);
        return shown;
    };
    EXPECT_EQ(metBy(14), (std::set<int>{2, 3, 4, 6, 8, 9}));
    EXPECT_EQ(metBy(13).count(4), 0u);
}

// Words the screens write in code in Chinese are their own keys: the Chinese stays as it is and an
// English player reads the row's English.
TEST_F(TextTables, WordsWrittenInCodeHaveTheirEnglish) {
    for (const char* key : {"普通：", "精英：", "寻宝单抽获得南瓜", "登录", "售价", "5秒后游戏退出",
                            "游戏已更新，5秒后自动关闭，请重新打开游戏"}) {
        const auto* row = Global::findText(key);
        ASSERT_NE(row, nullptr) << key;
        EXPECT_EQ(row->CN, key);
        EXPECT_FALSE(row->EN.empty()) << key;
        EXPECT_EQ(string::utf8Length(row->EN), row->EN.size()) << key << ": its English is plain text";
    }
}

TEST_F(TextTables, GuideLinesRevealWholeCharacters) {
    ASSERT_EQ(Global::GuildDialogCsv.size(), 27u);
    for (int n = 1; n <= 27; ++n) {
        const auto* line = Global::GuildDialogCsv.find("GuildLog_" + std::to_string(n));
        ASSERT_NE(line, nullptr) << n;
        EXPECT_GE(line->Fa, 1);
        EXPECT_LE(line->Fa, 4);
        EXPECT_FALSE(line->EN.empty()) << "line " << n << " has no English";
        EXPECT_EQ(string::utf8Length(line->EN), line->EN.size()) << "line " << n << "'s English is plain text";
        EXPECT_EQ(line->Vo, "");
        const std::size_t characters = string::utf8Length(line->CN);
        EXPECT_LT(characters, line->CN.size()) << "line " << n << " holds Chinese text";
        // Each step of the reveal shows one more whole character and ends on a character boundary.
        std::size_t previous = 0;
        for (std::size_t step = 1; step <= characters; ++step) {
            const auto shown = string::utf8Prefix(line->CN, step);
            EXPECT_GT(shown.size(), previous);
            EXPECT_EQ(line->CN.compare(0, shown.size(), shown), 0);
            EXPECT_EQ(string::utf8Length(shown), step);
            previous = shown.size();
        }
        EXPECT_EQ(string::utf8Prefix(line->CN, characters), line->CN);
    }
}

}  // namespace
