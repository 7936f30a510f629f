// Text lookup by message key: table routing by prefix, language column, missing rows.
#include "core/GlobalText.hpp"

#include "core/Config.hpp"
#include "data/Data.hpp"

#include <gtest/gtest.h>

#include <map>

namespace {

// Swaps five text tables for tiny ones with known rows and leaves the rest as shipped. A lookup
// picks the table from the start of the key, then the column from Config::LanguageID, and falls
// back to the key itself when either finds nothing. Hero names go through the same lookup with
// "TowerName_" put before the id, and mails are matched against the Chinese template rows. Tables
// and configuration are shared state, so both are reset after each test.
class GlobalTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Puts the language back to its default, which the tests that set none expect to be
        // Chinese.
        Config::reset();
        const std::map<std::string, std::string, std::less<>> texts = {
            {"LangHintCsv", R"({"rows": [{"ID": "HintLoading", "CN": "加载中", "EN": "Loading"},
                                         {"ID": "HintNoEnglish", "CN": "只有中文", "EN": ""}]})"},
            {"LangTowerCsv", R"({"rows": [{"ID": "TowerName_T0101", "CN": "洋葱骑士", "EN": "Onion Knight"}]})"},
            {"LangTaskCsv", R"({"rows": [{"ID": "TaskName_1", "CN": "任务一", "EN": "Task one"}]})"},
            {"LangAchievementCsv", R"({"rows": [{"ID": "AchivementName_1", "CN": "成就", "EN": "Feat"}]})"},
            {"LangOtherCsv", R"({"rows": [{"ID": "Gold", "CN": "金币", "EN": "Gold"},
                                          {"ID": "TowerInOther", "CN": "错表", "EN": "Wrong table"},
                                          {"ID": "MailTemplate_T001", "CN": "你的好友赠送了你#点体力",
                                           "EN": "A friend has sent you # energy"},
                                          {"ID": "MailTemplate_T008", "CN": "无尽模式排名奖励", "EN": "Endless mode rank reward"},
                                          {"ID": "", "CN": "空", "EN": "empty"}]})"},
        };
        auto shipped = Data::defaultSource();
        // The texts are captured by value, because the local map ends with SetUp.
        auto status = Data::load([texts, shipped](std::string_view name) -> std::optional<std::string> {
            auto it = texts.find(name);
            return it != texts.end() ? std::optional<std::string>(it->second) : shipped(name);
        });
        ASSERT_TRUE(status.ok()) << status.message;
    }
    void TearDown() override
    {
        Data::reset();
        Config::reset();
    }
};

} // namespace

// The key's prefix alone chooses the table; there is no second try in another one.
TEST_F(GlobalTextTest, KeysAreRoutedByPrefixToOneTableOnly)
{
    EXPECT_EQ(Global::getMessage("HintLoading"), "加载中");
    EXPECT_EQ(Global::getMessage("TowerName_T0101"), "洋葱骑士");
    EXPECT_EQ(Global::getMessage("TaskName_1"), "任务一");
    EXPECT_EQ(Global::getMessage("AchivementName_1"), "成就");
    EXPECT_EQ(Global::getMessage("Gold"), "金币");
    // Only LangOtherCsv holds it, but the "Tower" prefix sends the lookup to LangTowerCsv.
    EXPECT_EQ(Global::getMessage("TowerInOther"), "TowerInOther");
}

// Because of this fallback, callers can pass a finished sentence where a key is expected.
TEST_F(GlobalTextTest, AKeyWithoutARowIsShownAsTheKey)
{
    EXPECT_EQ(Global::getMessage("HintNoSuchKey"), "HintNoSuchKey");
    EXPECT_EQ(Global::getMessage("网络连接失败，请重试"), "网络连接失败，请重试") << "a sentence in place of a key";
}

// Three outcomes are kept apart: a filled cell gives its text, an empty cell gives an empty text,
// and a language without a column gives the key. Changing LanguageID takes effect without loading
// the tables again.
TEST_F(GlobalTextTest, TheLanguageColumnIsReadAtEveryLookup)
{
    Config::LanguageID = "EN";
    EXPECT_EQ(Global::getMessage("HintLoading"), "Loading");
    EXPECT_EQ(Global::getMessage("HintNoEnglish"), "") << "an empty cell is an empty text, not the key";
    Config::LanguageID = "FR";
    EXPECT_EQ(Global::getMessage("HintLoading"), "HintLoading") << "a language the rows lack";
    Config::LanguageID = "CN";
    EXPECT_EQ(Global::getMessage("HintNoEnglish"), "只有中文");
}

// The server writes its own mails in Chinese; the English player reads the same template in English.
TEST_F(GlobalTextTest, MailsWrittenFromATemplateReadInThePlayersLanguage)
{
    // The "#" of a template stands for a run of digits, which is carried over: "15" in the Chinese
    // text reappears in "A friend has sent you 15 energy". The whole text has to match, so a
    // missing number, a number written as a word, a trailing mark or an extra digit leaves the
    // mail as it came.
    const std::pair<const char*, const char*> cases[] = {
        {"你的好友赠送了你2点体力", "A friend has sent you 2 energy"},
        {"你的好友赠送了你15点体力", "A friend has sent you 15 energy"},
        {"无尽模式排名奖励", "Endless mode rank reward"},
        // Not the template's words: as the server wrote them.
        {"你的好友赠送了你点体力", "你的好友赠送了你点体力"},
        {"你的好友赠送了你两点体力", "你的好友赠送了你两点体力"},
        {"你的好友赠送了你2点体力！", "你的好友赠送了你2点体力！"},
        {"无尽模式排名奖励2", "无尽模式排名奖励2"},
        {"Some gold", "Some gold"},
        {"", ""},
    };
    Config::LanguageID = "EN";
    for (const auto& [server, shown] : cases)
        EXPECT_EQ(Global::mailText(server), shown) << server;
    // For a Chinese player the mail reads just as the server sent it, number included.
    Config::LanguageID = "CN";
    EXPECT_EQ(Global::mailText("你的好友赠送了你2点体力"), "你的好友赠送了你2点体力");
}

// An empty key has none of the routing prefixes, so it reaches LangOtherCsv, where the row with
// the empty ID answers.
TEST_F(GlobalTextTest, TheEmptyKeyGoesToTheGeneralTexts)
{
    EXPECT_EQ(Global::getMessage(""), "空");
}

// The two functions treat a missing id differently: getTowerName gives an empty text,
// getTowerNameByString passes the missing value on. "T0999" is taken for a hero id without a row,
// so its full message key is shown, while "12" comes back unchanged.
TEST_F(GlobalTextTest, HeroNamesFromIdsAndFromAnyText)
{
    EXPECT_EQ(Global::getTowerName("T0101"), "洋葱骑士");
    EXPECT_EQ(Global::getTowerName(std::nullopt), "");
    EXPECT_EQ(Global::getTowerNameByString("T0101"), "洋葱骑士");
    EXPECT_EQ(Global::getTowerNameByString("T0999"), "TowerName_T0999");
    EXPECT_EQ(Global::getTowerNameByString("12"), "12");
    EXPECT_EQ(Global::getTowerNameByString(std::nullopt), std::nullopt);
}

// A slash is added only if the folder does not end in one. An empty folder still gets it, giving
// "/a.ExportJson", whereas a missing folder leaves the file name alone.
TEST(GlobalPath, ConcatPathJoinsWithExactlyOneSlash)
{
    EXPECT_EQ(Global::concatPath("Eff/Tower/apple/eff_apple_BasicAttack", "eff_apple_BasicAttack.ExportJson"),
              "Eff/Tower/apple/eff_apple_BasicAttack/eff_apple_BasicAttack.ExportJson");
    EXPECT_EQ(Global::concatPath("Wujian/Ex_Bomb_1ob/", "a.ExportJson"), "Wujian/Ex_Bomb_1ob/a.ExportJson");
    EXPECT_EQ(Global::concatPath("", "a.ExportJson"), "/a.ExportJson");
    EXPECT_EQ(Global::concatPath(std::nullopt, "a.ExportJson"), "a.ExportJson");
}
