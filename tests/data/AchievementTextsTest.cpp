// The achievement texts as the rewards panel shows them, the generator that writes them from their
// sheet and the achievement table, and the content checker finding broken copies.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/data/TablesFixture.hpp"
#include "tools/MetaTexts.hpp"

namespace {

using Json = nlohmann::ordered_json;

using AchievementTexts = ShippedTexts;

// A text row is looked up by its whole key, prefix included, and a key that has no row comes back
// unchanged in both languages. That is why 1109 and the keys spelt "Achievement" expect
// themselves.
TEST_F(AchievementTexts, TiersShowTheirNamesAndNumbers) {
    struct Case {
        std::string key;
        std::string cn;
        std::string en;
    };
    // The texts don't share one number style, so each is pinned exactly. CN 1001 groups in threes
    // (10,000), CN 1003 in fours (100,0000), and EN 1093 not at all (1000000). Tier marks differ
    // too: 1006 ends in the single character Ⅲ, 1087 in three letters III, and these are not equal
    // strings.
    const Case cases[] = {
        {"AchivementName_1001", "怪物猎手", "Beast Hunter"},
        {"AchivementDescription_1001", "使用英雄击杀10,000个普通怪物", "Slay 10,000 monsters"},
        {"AchivementDescription_1003", "使用英雄击杀100,0000个普通怪物", "Slay 1,000,000 monsters"},
        {"AchivementName_1004", "猎魔人", "Monster Hunter Ⅰ"},
        {"AchivementName_1006", "猎魔人", "Monster Hunter Ⅲ"},
        {"AchivementName_1016", "无双剑意", "Paladin Ⅰ"},
        {"AchivementDescription_1018", "使用洋葱剑士击杀10,0000个怪物", "Get 100,000 kills with the onion hero"},
        {"AchivementDescription_1030", "使用南瓜法师击杀10,0000个怪物", "Get 100,000 kills with the pumpkin hero"},
        {"AchivementName_1067", "过关斩将", "Heroic Victory Ⅰ"},
        {"AchivementName_1068", "过关斩将1", "Heroic Victory 1 Ⅱ"},
        {"AchivementName_1069", "过关斩将1", "Heroic Victory 1 Ⅲ"},
        {"AchivementName_1070", "过关斩将2", "Heroic Victory 2 Ⅰ"},
        {"AchivementName_1073", "过关斩将3", "Heroic Victory 3 Ⅰ"},
        {"AchivementName_1082", "势如破竹", "Defender of the Village"},
        {"AchivementName_1087", "更强力的强力党", "Stronger and Stronger III"},
        {"AchivementDescription_1093", "无尽模式累计获得1,000,000分", "Earn 1000000 points in endless mode"},
        {"AchivementDescription_1094", "无尽模式全服排名达到70%或更高", "Reach the top 70% in endless mode"},
        {"AchivementName_1095", "万众瞩目", "Remarkable Ⅱ"},
        {"AchivementName_1106", "快跑!宝宝!", "Run, Princess, Run!"},
        // Ids without a tier, and the prefix spelt as the word is, show as themselves.
        {"AchivementName_1109", "AchivementName_1109", "AchivementName_1109"},
        {"AchievementName_1001", "AchievementName_1001", "AchievementName_1001"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shown("CN", c.key), c.cn) << c.key;
        EXPECT_EQ(shown("EN", c.key), c.en) << c.key;
    }
    // The counter beside it shows the server's target; the text states the same.
    EXPECT_NE(shown("CN", "AchivementDescription_1084").find("540"), std::string::npos);
    EXPECT_EQ(shown("EN", "AchivementDescription_1083"), "Clear all 180 elite levels");
    // The table is keyed by group and then level, so two loops are needed to reach every tier. A
    // blank answer here means that the tier's EN cell is empty.
    for (const auto& [group, levels] : Global::AchievementCsv)
        for (const auto& e : levels) {
            EXPECT_FALSE(shown("EN", "AchivementName_" + e.record->AchievementID).empty()) << e.record->AchievementID;
            EXPECT_FALSE(shown("EN", "AchivementDescription_" + e.record->AchievementID).empty()) << e.record->AchievementID;
        }
}

TEST(AchievementSheet, NumbersAreWrittenInTheirStyles) {
    struct Case {
        long long value;
        const char* style;
        const char* written;
    };
    // A separator style puts its own text before each three digits from the right, so 999 gets
    // none and 10000 with the wide comma gives 10，000. Style "4" groups in fours only from six
    // digits up: 100000 becomes 10,0000, but 50000 stays 50,000. An empty style leaves the digits
    // bare.
    const Case cases[] = {{999, ",", "999"},           {1000, ",", "1,000"},      {1000000, ",", "1,000,000"}, {10000, "，", "10，000"},
                          {50000, "4", "50,000"},      {100000, "4", "10,0000"},  {1000000, "4", "100,0000"},  {100000, "", "100000"}};
    for (const auto& c : cases) EXPECT_EQ(TableRules::groupedNumber(c.value, c.style), c.written) << c.value << " " << c.style;
}

TEST(AchievementSheet, TheGeneratorRefusesABrokenSheet) {
    const Json tiers = Json::parse(*Data::defaultSource()("AchievementCsv"));
    std::string error;
    const auto sheet = TableRules::readAchievementSheet(error);
    ASSERT_TRUE(sheet) << error;
    // The untouched sheet must pass first; otherwise the throws below could come from something
    // other than the changes.
    EXPECT_EQ(TableRules::LangAchievementCsv(*sheet, tiers)["rows"].size(), 223u);
    // One breakage each: a mark "{II}" added to the English, a brace that never closes, a row
    // added under Name.1042, and the row Description.1041 taken out.
    const std::function<void(std::vector<TextSheets::Row>&)> changes[] = {
        [](auto& rows) { rows.front().en += "{II}"; },
        [](auto& rows) { rows.front().cn += "{n"; },
        [](auto& rows) { rows.push_back({"Name.1042", "ours", "新", "New"}); },
        [](auto& rows) { std::erase_if(rows, [](const TextSheets::Row& r) { return r.id == "Description.1041"; }); },
    };
    // Each change gets a fresh copy of the sheet, so a refusal can only be due to that one change.
    for (const auto& change : changes) {
        auto broken = *sheet;
        change(broken);
        EXPECT_THROW((void)TableRules::LangAchievementCsv(broken, tiers), TableRules::SheetError);
    }
}

TEST(AchievementTextCheck, BrokenCopiesFailWithKeyAndColumn) {
    Json doc = Json::parse(*Data::defaultSource()("LangAchievementCsv"));
    // Writes one cell in every row with that ID. An ID without a row changes nothing and raises no
    // error here.
    auto set = [&](const std::string& key, const char* column, const std::string& value) {
        for (auto& r : doc["rows"])
            if (r["ID"] == key) r[column] = value;
    };
    set("AchivementName_1068", "CN", "过关斩将");
    set("AchivementName_1095", "EN", "Remarkable  Ⅱ");
    set("AchivementName_1031", "EN", "Vegetarian I");
    set("AchivementDescription_1084", "CN", "累计获得300颗星");
    set("AchivementDescription_1018", "CN", "使用洋葱剑士击杀100,000个怪物");
    set("AchivementDescription_1019", "CN", "使用南瓜法师击杀1,000个怪物");
    set("AchivementDescription_1086", "EN", "Level up heroes 50 times ");
    set("AchivementDescription_1001", "EN", "");
    // The ranks' "%" is a plain sign; the same words under another key are a conversion.
    set("AchivementDescription_1002", "EN", "Rank 70% in endless mode");
    // This one row causes two faults: its ID names no achievement, and the count rises from 223 to
    // 224. The count fault belongs to the whole table, so its key and column are empty.
    doc["rows"].push_back({{"ID", "AchivementName_1109"}, {"CN", "多"}, {"EN", "More"}});
    const std::vector<ExpectedFault> expected = {
        {"AchivementName_1068", "CN", "not \"过关斩将1\""},
        {"AchivementName_1095", "EN", "not \"Remarkable Ⅱ\""},
        {"AchivementName_1031", "EN", "not \"Vegetarian Ⅰ\""},
        {"AchivementDescription_1084", "CN", "states 300, not its Condition1 540"},
        {"AchivementDescription_1018", "CN", "writes 100,000, not 10,0000"},
        {"AchivementDescription_1019", "CN", "names 蘑菇术士"},
        {"AchivementDescription_1086", "EN", "ends with a blank"},
        {"AchivementDescription_1001", "EN", "empty"},
        {"AchivementDescription_1002", "EN", "the conversion \"% i\" is none of"},
        {"AchivementName_1109", "ID", "names no achievement"},
        {"", "", "rows: 224, should be 223"},
    };
    const auto outcome = ContentCheck::check(overlaySource({{"LangAchievementCsv", doc.dump()}}));
    // ASSERT_TRUE leaves the test when it fails, so the reset stands before it and runs either
    // way. The outcome is a value of its own and is still read afterwards.
    Data::reset();
    ASSERT_TRUE(outcome.loaded) << outcome.loadError;
    EXPECT_TRUE(holdsFaults(outcome.faults, "LangAchievementCsv", expected));
}

}  // namespace
