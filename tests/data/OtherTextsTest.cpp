// The general texts as their screens show them, the mission and bonus words filled from a tollgate's
// values, the generator that writes them from the family sheets, and the content checker finding
// broken copies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "battle/Mission.hpp"
#include "core/Config.hpp"
#include "core/GlobalText.hpp"
#include "core/StringUtil.hpp"
#include "data/TextTables.hpp"
#include "tests/data/TablesFixture.hpp"
#include "tools/HeroTables.hpp"
#include "tools/OtherTexts.hpp"

namespace {

using Json = nlohmann::ordered_json;

using OtherTexts = ShippedTexts;

TEST_F(OtherTexts, KeysShowTheirRowTheKeyOrAnEmptyText) {
    struct Case {
        std::string key;
        std::string cn;
        std::string en;
    };
    const Case cases[] = {
        // Never formatted, so its per-cent sign shows.
        {"CactusBom_Describe", "伪装能力高达400%", "Camouflage up to 400%"},
        {"Bomb001_Name", "小型TNT", "Small TNT"},
        {"DJ014_Name", "祝福油（中）", "Medium oil"},
        {"MailTimeNMin", "%d分钟前", "%d min ago"},
        {"ToolName_treasurehunt", "寻宝", "Treasure hunt"},
        // The publisher's name with a plain space, in both languages.
        {"developers", "Vegdefence Team", "Vegdefence Team"},
        // The world share panel's title and the world it names.
        {"ShareTitleUnlock", "世界通关", "World cleared"},
        {"WorldName2", "芝士沙漠", "Cheese desert"},
        // Rows the game once kept without English: the month card, a tool, a piece box.
        {"ShopItemName_MonthCard", "月卡礼包", "Month card"},
        {"ShopItemDescription_DJ202", "冰封所有敌人", "Freezes all enemies"},
        {"OnionPiBoxName", "洋葱剑士碎片", "Onion Swordsman Shard"},
        {"usercenter", "", ""},
        {"", "", ""},
        // Stored under a prefix that routes elsewhere, or asked without a row: the key itself.
        {"EquipActive1Name", "EquipActive1Name", "EquipActive1Name"},
        {"TowerskillRate", "TowerskillRate", "TowerskillRate"},
        {"ShopItemName_TollgatePack_n10", "ShopItemName_TollgatePack_n10", "ShopItemName_TollgatePack_n10"},
        {"TollgateName_20000", "TollgateName_20000", "TollgateName_20000"},
        // Keys the code names have their rows, the price tip's Chinese key among them.
        {"ShareTitleScore", "分享分数", "Share my score"},
        {"售价", "售价", "Selling price"},
        {"UserAgreementAccept", "我已阅读并同意以上协议", "I agree to the terms above"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shown("CN", c.key), c.cn) << c.key;
        EXPECT_EQ(shown("EN", c.key), c.en) << c.key;
    }
    ASSERT_NE(Global::LangOtherCsv.find("EquipActive1Name"), nullptr);
    ASSERT_NE(Global::LangOtherCsv.find("Tower_Atktype"), nullptr);
    EXPECT_EQ(Global::findText("Tower_Atktype"), Global::LangTowerCsv.find("Tower_Atktype"));
    EXPECT_EQ(shown("CN", "Fate1_Name") + ":", "剑与血:");
}

TEST_F(OtherTexts, MissionAndBonusWordsTakeTheTollgatesValuesInEitherConversion) {
    struct Case {
        const char* language;
        std::string id, prop1, prop2;
        std::string words;
    };
    const Case cases[] = {
        {"CN", "Bonus5", "T0101", "5", "洋葱剑士不超过5个"},
        {"EN", "Bonus5", "T0101", "5", "Summon Onion Swordsman at most 5 times"},
        // "%d" in Chinese, "%s" in English: the same value reads the same.
        {"CN", "TG018", "1200", "", "总计获得1200分"},
        {"EN", "TG018", "1200", "", "Score 1200 points in all"},
        {"CN", "TG020", "30", "12", "在30秒内达成12连杀"},
        {"EN", "TG020", "30", "12", "Within 30 seconds achieve a 12 kill streak"},
        // No first value: the text as it stands, placeholders included.
        {"CN", "TG005", "", "", "触发%d次Vimble"},
        {"CN", "TG002", "", "", "保护宝宝并通关"},
        {"EN", "TG008", "", "", "Clear the level with Princess Shallot unhurt"},
        // Fewer values than conversions: the missing one stays marked, nothing is read past the values.
        {"CN", "TG010", "T0101", "", "洋葱剑士不超过%d个"},
    };
    for (const auto& c : cases) {
        Config::LanguageID = c.language;
        EXPECT_EQ(describe(c.id, c.prop1, c.prop2), c.words) << c.language << " " << c.id;
    }
}

TEST_F(OtherTexts, MailAndFriendAgesStepFromNowToDays) {
    struct Case {
        long long seconds;
        const char* mail;
        const char* friendSeen;
    };
    const Case cases[] = {
        {-5, "Just now", "Just now"},
        {59, "Just now", "Just now"},
        {60, "Just now", "1 min ago"},
        {61, "1 min ago", "1 min ago"},
        {3599, "59 min ago", "59 min ago"},
        {3600, "1 h ago", "1 h ago"},
        {86399, "23 h ago", "23 h ago"},
        {86400, "1 d ago", "1 d ago"},
        {7 * 86400 - 3600, "6 d ago", "6 d ago"},
        {10 * 86400, "10 d ago", "7 d ago"},
        {30 * 86400, "30 d ago", "7 d ago"},
    };
    Config::LanguageID = "EN";
    for (const auto& c : cases) {
        EXPECT_EQ(Global::mailAge(c.seconds), c.mail) << c.seconds;
        EXPECT_EQ(Global::friendAge(c.seconds), c.friendSeen) << c.seconds;
    }
    Config::LanguageID = "CN";
    EXPECT_EQ(Global::mailAge(61), "1分钟前");
    EXPECT_EQ(Global::friendAge(8 * 86400), "7天前");
    EXPECT_EQ(Global::mailAge(30), "刚刚");
}

TEST_F(OtherTexts, GoodsNamesStayThemselvesThroughTheFormatRoutine) {
    // Two payment paths format a goods name with a kind word and its count.
    for (const char* language : {"CN", "EN"})
        for (const char* goods : {"Dmd_101", "Freeze_1", "IndianOil_S_10", "RefreshCard_5"}) {
            const std::string name = shown(language, std::string("ShopItemName_") + goods);
            EXPECT_EQ(string::format(name, {std::string("钻石"), 20LL}), name) << language << " " << goods;
        }
}

TEST(OtherSheets, TheGeneratorJoinsTheFamiliesAndRefusesAKeyTwice) {
    std::string error;
    const auto sheets = TableRules::readOtherTextSheets(error);
    ASSERT_TRUE(sheets) << error;
    const Json table = TableRules::LangOtherCsv(*sheets);
    EXPECT_EQ(table["rows"][0], (Json{{"ID", ""}, {"CN", ""}, {"EN", ""}})) << "the blank row first";
    std::size_t rows = 1;
    for (const auto& [file, sheet] : *sheets) rows += sheet.size();
    EXPECT_EQ(table["rows"].size(), rows);
    bool kept = false;
    for (const auto& [file, sheet] : *sheets) kept = kept || file == TableRules::kOtherTestRowsSheet;
    EXPECT_EQ(table["_note"].get<std::string>().rfind("test rows", 0) == 0, kept) << "marked exactly while test rows are kept";

    auto twice = *sheets;
    twice.back().second.push_back(twice.front().second.front());
    EXPECT_THROW((void)TableRules::LangOtherCsv(twice), TableRules::SheetError);
    // Without a sheet of kept test rows the table is no longer marked.
    auto whole = *sheets;
    std::erase_if(whole, [](const auto& sheet) { return sheet.first == TableRules::kOtherTestRowsSheet; });
    EXPECT_NE(TableRules::LangOtherCsv(whole)["_note"].get<std::string>().rfind("test rows", 0), 0u);
}

TEST(OtherTextCheck, BrokenCopiesFailWithKeyAndColumn) {
    Json doc = Json::parse(*Data::defaultSource()("LangOtherCsv"));
    auto set = [&](const std::string& key, const char* column, const std::string& value) {
        for (auto& r : doc["rows"])
            if (r["ID"] == key) r[column] = value;
    };
    set("usercenter", "EN", "Account centre");
    set("Bomb001_Name", "EN", "");
    set("tips3", "CN", "每天签到\n都有奖励");
    set("ToolName_treasurehunt", "EN", "Treasure hunt ");
    set("operator", "EN", "Vegdefence\u3000Team");
    set("ShareTemplate_T003", "CN", "我解锁了%s的关卡快来超越我吧");
    set("ShareTemplate_T002", "EN", "I found a 100% top item!");
    set("ShopItemName_Dmd_101", "CN", "首购礼包%s");
    auto& rows = doc["rows"];
    for (auto it = rows.begin(); it != rows.end(); ++it)
        if ((*it)["ID"] == "Fate8_Name") {
            rows.erase(it);
            break;
        }
    rows.push_back({{"ID", "WorldName4"}, {"CN", "阳光菜园"}, {"EN", "Sunny Garden"}});
    const std::vector<ExpectedFault> expected = {
        {"usercenter", "EN", "meant to be empty"},
        {"Bomb001_Name", "EN", "empty"},
        {"tips3", "CN", "more than one line"},
        {"ToolName_treasurehunt", "EN", "ends with a blank"},
        {"operator", "CN/EN", "not the publisher"},
        {"ShareTemplate_T003", "CN", "does not name our title"},
        {"ShareTemplate_T002", "EN", "a per-cent sign besides its placeholders"},
        {"ShopItemName_Dmd_101", "CN/EN", "a per-cent sign in a goods name"},
        {"Fate8_Name", "ID", "missing (fates)"},
        {"WorldName4", "ID", "a key of no family"},
    };
    const auto outcome = ContentCheck::check(overlaySource({{"LangOtherCsv", doc.dump()}}));
    Data::reset();
    ASSERT_TRUE(outcome.loaded) << outcome.loadError;
    EXPECT_TRUE(holdsFaults(outcome.faults, "LangOtherCsv", expected));
}

}  // namespace
