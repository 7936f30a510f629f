// The hint table as the game shows it, and the text checks finding what they guard against.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <tuple>

#include "core/Config.hpp"
#include "core/GlobalText.hpp"
#include "core/StringUtil.hpp"
#include "tests/data/TablesFixture.hpp"
#include "tests/support/ScratchFolder.hpp"
#include "GamePaths.hpp"
#include "tools/TableRules.hpp"
#include "tools/TextChecks.hpp"
#include "tools/TextSheets.hpp"
#include "tools/content/ContentCheck.hpp"

namespace {

// Fixture for tests that read the shipped tables in a chosen language. The language is a global
// setting which the tests change freely, so it is put back after each of them.
class HintTexts : public ShippedTables {
protected:
    void TearDown() override {
        Config::reset();
        // The override replaces the base version, so the base clean-up has to be called by name;
        // without it the fixture's own tidying would be skipped.
        ShippedTables::TearDown();
    }
    // Looks the message up in the given language and then fills its conversions. The language
    // stays set after the call, so a later direct lookup in the same test reads in the language of
    // the last call.
    static std::string shown(const char* language, const char* key, std::initializer_list<string::FormatArg> args = {}) {
        Config::LanguageID = language;
        return string::format(Global::getMessage(key), args);
    }
};

TEST_F(HintTexts, CaptionsAndLabelsShowAsTheirCallersFillThem) {
    struct Case {
        const char* language;
        const char* key;
        // The arguments stand in the order of the conversions: {5, 12} fills "5秒内…超过12个". Numbers
        // are written as long long and words as std::string, to match the kinds that "%d" and "%s"
        // take.
        std::vector<string::FormatArg> args;
        std::string shown;
    };
    // The English caption has no conversion, so limits of 100 and 200 give this same sentence,
    // while the Chinese one shows the number.
    const std::string backpack = "The bag is full of equipment. Please clear it up";
    const Case cases[] = {
        {"CN", "HintKilltype_10001", {5LL, 12LL}, "5秒内使用互动障碍物击杀超过12个怪物"},
        {"CN", "HintKilltype_10008", {12LL}, "使用技能击杀超过12个怪物"},
        {"EN", "HintKilltype_10008", {12LL}, "Kill more than 12 monsters with skills"},
        {"EN", "HintTollgate", {7LL}, "Level 7"},
        {"EN", "HintToLimitBackpackCapacity", {100LL}, backpack},
        {"EN", "HintToLimitBackpackCapacity", {200LL}, backpack},
        {"CN", "HintToLimitBackpackCapacity", {200LL}, "装备数量已达200，请整理背包"},
        {"CN", "Hintpvp03", {std::string("20:00"), 3LL}, "每日20:00结算奖励，上一次排名为3位，恭喜你获得排名奖励。"},
        {"EN", "Hintpvp01", {1200LL, 0LL}, "Power: 1200 (+0 from tools)"},
        {"CN", "HintRefreshPvpTimes", {30LL, 4LL}, "是否消耗30钻石重置竞技场挑战次数？今日还可重置4次。"},
        // Plain English for the words the screens fill.
        {"EN", "HintShopItem", {14LL}, "Can be bought once level 14 is open."},
        {"EN", "HintSalesShop", {1LL}, "Limit: 1 a day"},
        {"EN", "HintUiRewardLogin_1", {}, "Day 1"},
        {"EN", "HintUiRewardLogin_2", {}, "Day 2"},
        {"EN", "HintUiRewardLogin_6", {}, "Day 6"},
        {"EN", "HintUiRewardLogin_8", {}, "Log in again tomorrow to claim more rewards"},
        {"EN", "HintCharacterChoose", {}, "Tap to choose the heroes to field"},
        {"EN", "HintUiMessage_shop_1", {}, "Items received"},
        {"EN", "HintUiSettlement_1", {}, "Round score"},
        {"EN", "HintDJ012NotEnough", {}, "Not enough sweep cards. Please buy some and try again"},
        // A caption given fewer arguments than it takes shows the rest as it stands.
        {"CN", "HintKilltype_10002", {5LL}, "5秒内使用技能击杀超过%d个怪物"},
        // More arguments than conversions: the extra ones are ignored.
        {"EN", "HintUiShopNew_1", {1LL}, "First-time buyers"},
    };
    for (const auto& c : cases) {
        Config::LanguageID = c.language;
        // Formats directly instead of through shown(), because the arguments are held in a vector
        // and shown() takes an initializer list.
        EXPECT_EQ(string::format(Global::getMessage(c.key), c.args), c.shown) << c.language << " " << c.key;
    }
}

TEST_F(HintTexts, MissingRowsEmptyCellsAndStoredOdditiesShowAsStored) {
    // A lookup without a row gives back the key in both languages. The checks further down rely on
    // this: a result that differs from its key proves that the row exists.
    EXPECT_EQ(shown("CN", "HintNoSuchServerError"), "HintNoSuchServerError");
    EXPECT_EQ(shown("EN", "HintNoSuchServerError"), "HintNoSuchServerError");
    // Lower case "hint" is no hint key: the general table has no such row.
    EXPECT_EQ(shown("CN", "hintLocked"), "hintLocked");
    EXPECT_NE(shown("CN", "HintLocked"), "HintLocked");
    // The weakness words and the lessons' captions, once shipped without English.
    EXPECT_EQ(shown("EN", "HintDamageSort_1"), "Blade");
    EXPECT_EQ(shown("EN", "HintGuildInfo32"), "Welcome to the Vegetable Kingdom! I am your guide.");
    // Keys the code names show in both languages.
    EXPECT_EQ(shown("EN", "HintAccountReLogin"), "This account has logged in elsewhere. Please log in again.");
    EXPECT_EQ(shown("EN", "HintList_1"), "Not ranked");
    // The finished expedition's message and the chest's had no row or no English.
    for (const char* key : {"HintExpeditionClear", "HintCrusadeReward"})
        for (const char* language : {"CN", "EN"}) {
            // Two separate failures are ruled out: equal to the key would mean there is no row,
            // and empty would mean there is a row whose cell was left blank.
            EXPECT_NE(shown(language, key), key) << language << " " << key;
            EXPECT_NE(shown(language, key), "") << language << " " << key;
        }
    // The line break at the end is part of the stored text and must survive generating and
    // loading, so it is compared along with the words.
    EXPECT_EQ(shown("CN", "HintInvalidParam"), "用户名非法\n");
    // The final blank is checked by the last character alone. Were the row missing, the key would
    // come back and end in "1", so the check would fail as it should.
    EXPECT_EQ(shown("EN", "HintGuildObstacleDesc_1").back(), ' ');
    EXPECT_EQ(shown("EN", "HintHighLevelItemSell"), shown("EN", "HintHighLevelItemConsume"));
    EXPECT_EQ(shown("EN", "HintUiOpition_Help_20"), "BOSS");
    // The rewordings.
    EXPECT_EQ(shown("EN", "HintNothreeStar"), "Clear this level with three stars to sweep it");
    EXPECT_EQ(shown("EN", "HintCannotSweep"), "Three stars not yet reached; this level cannot be swept.");
    EXPECT_EQ(shown("EN", "HintOutOfGiftCard"), "Not enough treasure coupons");
}

// What the text checks find in the shipped tables as loaded.
TextChecks::Findings textFindings() {
    // Works on whatever tables are loaded at that moment and loads nothing itself, so callers load
    // first and reset afterwards. The format findings come first in the result, which matters to
    // tests that compare whole lists.
    auto found = TextChecks::checkTextFormats({"Samsung", "Geocaching"});
    // The three checks share one signature, so they can be run from a list of function pointers. A
    // further check of the same form needs only its name added here to reach the tests below.
    for (auto* check : {&TextChecks::checkHintRows, &TextChecks::checkEnglishTexts, &TextChecks::checkHeroNames})
        for (auto& f : check()) found.push_back(std::move(f));
    return found;
}

// The hint table of the sheet with one change, loaded through the game's loader, then the checks.
TextChecks::Findings findingsWith(const std::function<void(TextSheets::Json& rows)>& change) {
    std::string error;
    // The table is built from the sheets and not taken from the shipped file, so the changes are
    // made to what the sheets say now.
    const auto sheets = TextSheets::generate(TextSheets::defaultDirectory(), error);
    // EXPECT is used because gtest's ASSERT macros need a function that returns void, and this one
    // returns the findings.
    EXPECT_TRUE(sheets) << error;
    TextSheets::Json doc;
    for (const auto& [name, table] : *sheets)
        if (name == "LangHintCsv") doc = table;
    // The change gets the rows array by reference, so it can rewrite cells as well as add or erase
    // whole rows.
    change(doc["rows"]);
    const auto status = Data::load(overlaySource({{"LangHintCsv", doc.dump()}}));
    EXPECT_TRUE(status.ok()) << status.message;
    auto found = textFindings();
    // The findings are already held in a local value, so the changed table can be dropped before
    // they are returned and does not linger into the next test.
    Data::reset();
    return found;
}

std::function<void(TextSheets::Json&)> setCell(std::string key, std::string column, std::string text) {
    // Captures by copy, since the closure is kept in a case table and called long after setCell
    // has returned; references to its parameters would dangle by then.
    return [=](TextSheets::Json& rows) {
        for (auto& row : rows)
            if (row["ID"] == key) row[column] = text;
    };
}

TEST(TextChecks, EachBrokenRuleIsFoundAndNamed) {
    struct Case {
        std::function<void(TextSheets::Json&)> change;
        std::string finding;
    };
    // One change may break two rules, so the first two cases share theirs: a single "%d" suits
    // neither the two numbers the caller passes nor the Chinese text. "Loading 50% done" is a
    // fault because "% d" counts as a conversion, whatever was meant. The length cases go one past
    // their limit, such as 47 characters against 46. Rewording HintUiOpition_Help_21 leaves one
    // row whose English equals the Chinese where two are expected.
    const Case cases[] = {
        {setCell("HintKilltype_10001", "EN", "Kill more than %d monsters"), "LangHintCsv HintKilltype_10001 EN: kill type timeType 5 passes \"dd\""},
        {setCell("HintKilltype_10001", "EN", "Kill more than %d monsters"), "LangHintCsv HintKilltype_10001 CN/EN: the Chinese takes \"dd\", the English \"d\""},
        {setCell("HintNothreeStar", "EN", "Samsung has not yet reached the clearance"), "LangHintCsv HintNothreeStar EN: holds the denied name \"Samsung\""},
        {setCell("HintOutOfGiftCard", "EN", "GEOCACHING ticket"), "LangHintCsv HintOutOfGiftCard EN: holds the denied name \"Geocaching\""},
        {setCell("HintTollgate", "EN", "S %x off"), "LangHintCsv HintTollgate EN: the conversion \"%x\" is none of"},
        {setCell("HintTollgate", "CN", "第%5d关"), "LangHintCsv HintTollgate CN: the conversion \"%5d\" is none of"},
        {setCell("Hintpvp03", "EN", "Last rank %d at %s"), "LangHintCsv Hintpvp03 EN: conversion 1 \"%d\" takes a 's' argument"},
        {setCell("HintUiShopNew_1", "CN", "首次购买%d次%d"), "LangHintCsv HintUiShopNew_1 CN: 2 conversions for 1 arguments of its callers"},
        {setCell("HintLoading", "EN", "Loading 50% done"), "LangHintCsv HintLoading EN: a conversion, but no argument kinds are listed"},
        {setCell("HintToLimitBackpackCapacity", "EN", "Backpack holds %d items"), "LangHintCsv HintToLimitBackpackCapacity CN/EN: listed as taking different"},
        {setCell("HintGuildObstacleDesc_1", "EN", "Knocks an approaching monster away"), "LangHintCsv HintGuildObstacleDesc_1 EN: lost its stored final blank"},
        {setCell("HintInvalidParam", "CN", "用户名非法"), "LangHintCsv HintInvalidParam CN: lost its stored final line break"},
        {setCell("HintLoading", "EN", "Loading "), "LangHintCsv HintLoading EN: ends with a blank"},
        {setCell("HintDamageSort_1", "EN", ""), "LangHintCsv HintDamageSort_1 EN: empty, where the Chinese has a text"},
        {setCell("HintLoading", "EN", "Loading，please wait"), "LangHintCsv HintLoading EN: holds the full-width \"，\""},
        {setCell("HintUiWorldRank_Reward", "EN", "Rewards are sent every Sunday at 3:00。"), "LangHintCsv HintUiWorldRank_Reward EN: holds the full-width \"。\""},
        {setCell("HintUiMessage_Quit", "EN", "Quit\u3000game"), "LangHintCsv HintUiMessage_Quit EN: holds the full-width \"\u3000\""},
        {setCell("HintLoading", "EN", ""), "LangHintCsv HintLoading EN: empty"},
        {setCell("HintLoading", "CN", ""), "LangHintCsv HintLoading CN: empty"},
        {setCell("HintUiOpition_Help_21", "EN", "Boom"), "LangHintCsv: 1 rows whose English is the Chinese, not 2"},
        {setCell("HintDailyEnergy", "CN", std::string(47, 'a')), "LangHintCsv HintDailyEnergy CN: 47 characters, above 46"},
        {setCell("HintGuildInfo9", "CN", std::string(35, 'a')), "LangHintCsv HintGuildInfo9 CN: 35 characters, above 34"},
        {setCell("HintNotFriends", "EN", std::string(108, 'a')), "LangHintCsv HintNotFriends EN: 108 characters, above 107"},
        {[](TextSheets::Json& rows) { rows.erase(rows.begin()); }, "LangHintCsv HintKilltype_10001 ID: missing (streak awards)"},
        {[](TextSheets::Json& rows) { rows.push_back({{"ID", "HintExtra"}, {"CN", "多"}, {"EN", "More"}}); }, "LangHintCsv HintExtra ID: a key of no family"},
        {setCell("HintBuyGold", "ID", "HintBuyGolds"), "HintBuyGold ID: argument kinds are listed, but the row is missing"},
        {setCell("HintUnlockEquip", "EN", "Clear Tollgate 3 to unlock equipment"), "LangHintCsv HintUnlockEquip EN: says \"tollgate\""},
    };
    for (const auto& c : cases) {
        const auto found = findingsWith(c.change);
        bool named = false;
        // The expected words need only open a finding, so the cases can leave out a long tail.
        // Further findings from the same change are allowed and are printed if the expected one is
        // absent.
        for (const auto& f : found) named = named || f.find(c.finding) == 0;
        EXPECT_TRUE(named) << c.finding << "\nfound:\n" << ::testing::PrintToString(found);
    }
}

// A shipped table with some cells changed, loaded through the game's loader, then the checks.
TextChecks::Findings findingsIn(const std::string& table, const std::vector<std::tuple<std::string, std::string, std::string>>& cells) {
    // Starts from the shipped file of whichever table is named, so unlike findingsWith it is not
    // tied to the hint table.
    auto doc = TextSheets::Json::parse(*Data::defaultSource()(table));
    // Each setCell gives a function that is called on the rows at once. Several cells can be
    // changed before the one load, which lets a test see how their findings stand together.
    for (const auto& [key, column, text] : cells) setCell(key, column, text)(doc["rows"]);
    const auto status = Data::load(overlaySource({{table, doc.dump()}}));
    EXPECT_TRUE(status.ok()) << status.message;
    auto found = textFindings();
    Data::reset();
    return found;
}

TEST(TextChecks, TheShippedTablesHaveEnglishWhereverAScreenShowsIt) {
    // Stops if the tables do not load, because checks run on tables that failed to load would say
    // nothing about the texts.
    ASSERT_TRUE(Data::load().ok());
    const auto found = textFindings();
    Data::reset();
    // Comparing with an empty list, instead of asking whether it is empty, makes gtest print the
    // findings when there are some.
    EXPECT_EQ(found, TextChecks::Findings{});
}

// Blank English is refused where a screen shows the row; the heroes the hero table lacks, their
// skills and their equipment reach no screen.
TEST(TextChecks, BlankEnglishIsFoundOnlyInRowsAScreenShows) {
    struct Case {
        std::string table, key;
        bool found;
    };
    // The last three cases are the other half of the rule: type 16 names, its equipment and the
    // banana's skill may stay blank. If they were reported, the check would demand texts that no
    // player sees.
    const Case cases[] = {
        {"LangTowerCsv", "TowerSkillDescription_PSmite0001", true},
        {"LangTowerCsv", "TowerName_T0101", true},
        {"LangEquipCsv", "EquipName_12B1S4T1Describe", true},
        {"LangTaskCsv", "TaskName_139", true},
        {"LangOtherCsv", "ShopItemName_MonthCard", true},
        {"LangTowerCsv", "TowerSkillDescription_banana_basicattack0001", false},
        {"LangTowerCsv", "TowerName_T1603_2", false},
        {"LangEquipCsv", "EquipName_16B1S1T1Describe", false},
    };
    for (const auto& c : cases) {
        const auto found = findingsIn(c.table, {{c.key, "EN", ""}});
        const std::string finding = c.table + " " + c.key + " EN: empty, where the Chinese has a text";
        // Looks for the exact finding anywhere in the list, as blanking one cell may upset other
        // rules too. In the cases that expect none, other findings would not fail the test.
        EXPECT_EQ(std::find(found.begin(), found.end(), finding) != found.end(), c.found) << finding << "\nfound:\n" << ::testing::PrintToString(found);
    }
}

// A blank at either end of an English text a screen shows is refused; the ranking labels the code
// joins a number to keep theirs.
TEST(TextChecks, ABlankAtEitherEndOfTheEnglishIsFoundButWhereTheCodeJoinsOn) {
    struct Case {
        std::string table, key, text, finding;
    };
    // Both ends are covered, and a line break or a tab counts as a blank just as a space does.
    const Case cases[] = {
        {"LangMonsterCsv", "MonsterName_M00004", "Watermelon Brave ", "LangMonsterCsv MonsterName_M00004 EN: ends with a blank"},
        {"LangMonsterCsv", "MonsterSkillName_MA2005", " Panic Flight", "LangMonsterCsv MonsterSkillName_MA2005 EN: begins with a blank"},
        {"LangOtherCsv", "ToolName_treasurehunt", "Treasure hunt\n", "LangOtherCsv ToolName_treasurehunt EN: ends with a blank"},
        {"LangTaskCsv", "TaskName_139", "\tSlay monsters", "LangTaskCsv TaskName_139 EN: begins with a blank"},
    };
    for (const auto& c : cases) {
        const auto found = findingsIn(c.table, {{c.key, "EN", c.text}});
        // The whole list is compared, so the stray blank must give its own finding and no second
        // one.
        EXPECT_EQ(found, TextChecks::Findings{c.finding}) << c.key;
    }
    // These two labels end in a blank on purpose, since a number is joined on after them; without
    // it, "Normal: " and its number would run together.
    EXPECT_EQ(findingsIn("LangOtherCsv", {{"普通：", "EN", "Normal: "}, {"精英：", "EN", "Elite: "}}), TextChecks::Findings{});
    // A row no screen shows is not held to it.
    EXPECT_EQ(findingsIn("LangTowerCsv", {{"TowerName_T1603_2", "EN", "Spare "}}), TextChecks::Findings{});
}

// A hero's piece is named after the hero, and a name the Chinese gives a hero reads as the hero's.
TEST(TextChecks, AHerosNameIsTheSameInEveryTable) {
    // The two rows are tied to their heroes in different ways. The piece follows its key: T0101's
    // "Onion Swordsman" plus " Shard". The drop box name follows its Chinese, 西兰花拳手, which is also
    // the name of T0301. The comparison covers the order of the findings as well.
    EXPECT_EQ(findingsIn("LangTowerCsv", {{"TowerName_T0101_pi", "EN", "Onion Knight Shard"}, {"Tower_Drop_Box_03Name", "EN", "Brocolli Boxer"}}),
              (TextChecks::Findings{
                  "LangTowerCsv TowerName_T0101_pi EN: \"Onion Knight Shard\", not \"Onion Swordsman Shard\" after the hero TowerName_T0101",
                  "LangTowerCsv Tower_Drop_Box_03Name EN: \"Brocolli Boxer\", not \"Broccoli Boxer\" after the hero TowerName_T0301"}));
    // The hero's name is held in LangTowerCsv and the row in LangOtherCsv, so this shows the rule
    // reaching across tables.
    EXPECT_EQ(findingsIn("LangOtherCsv", {{"BlueberryPiBoxName", "EN", "Blueberry Farie Shard"}}),
              (TextChecks::Findings{
                  "LangOtherCsv BlueberryPiBoxName EN: \"Blueberry Farie Shard\", not \"Blueberry Fairy Shard\" after the hero TowerName_T0701"}));
}

TEST(TextChecks, ContentCheckReportsWhatTheyFindByTableKeyAndColumn) {
    std::string error;
    const auto sheets = TextSheets::generate(TextSheets::defaultDirectory(), error);
    ASSERT_TRUE(sheets) << error;
    TextSheets::Json doc;
    for (const auto& [name, table] : *sheets)
        if (name == "LangHintCsv") doc = table;
    // The change is made directly on the generated table, and this document is used again below.
    // The second check therefore sees this fault and the later one together.
    setCell("HintTollgate", "EN", "S %x off")(doc["rows"]);
    const auto outcome = ContentCheck::check(overlaySource({{"LangHintCsv", doc.dump()}}));
    Data::reset();
    ASSERT_TRUE(outcome.loaded) << outcome.loadError;
    bool named = false;
    for (const auto& f : outcome.faults)
        named = named || (f.table == "LangHintCsv" && f.key == "HintTollgate" && f.column == "EN" && f.rule.rfind("the conversion \"%x\"", 0) == 0);
    EXPECT_TRUE(named);
    // A table-wide finding keeps its table and names no key.
    setCell("HintUiOpition_Help_21", "EN", "Boom")(doc["rows"]);
    const auto second = ContentCheck::check(overlaySource({{"LangHintCsv", doc.dump()}}));
    Data::reset();
    bool whole = false;
    // The rule is searched for its words anywhere, as it opens with a count of rows and not with
    // fixed words.
    for (const auto& f : second.faults) whole = whole || (f.table == "LangHintCsv" && f.key.empty() && f.rule.find("whose English is the Chinese") != std::string::npos);
    EXPECT_TRUE(whole);
}

// A game folder of one file that names keys in every way the code does.
TEST_F(HintTexts, EveryKeyTheCodeNamesHasItsTextInBothLanguages) {
    ScratchFolder root;
    // The folder has to exist before the file is opened, because an ofstream does not create
    // directories.
    std::filesystem::create_directories(root / "ui");
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before it is scanned. The raw string has its own delimiter because the text holds another
    // raw string. It starts right after the bracket, so the comment is the first line and
    // HintNoSuchMessage falls on the third.
    std::ofstream(root / "ui/Named.cpp") << R"cpp(// Global::getMessage("HintInAComment")
void f(const std::string& key, const std::string& id) {
    Global::showMessageConfirmWithID("HintNoSuchMessage");
    tipOver(weak, "ControlButton", "NoSuchTip");
    label->setString(Global::getMessage("TowerSkillName_banana_basicattack0001"));
    const char* const kKeys[] = {"HintLoading", "HintOrderPending"};
    if (key == "HintComparedError" || key != "HintOtherError") return;
    mCCB->outlet("HintNodeOutlet");
    Global::getMessage("HintKilltype_" + id);
    Global::getMessage("Activity" + id);
    const char quote = '"';
    const char* raw = R"(Global::getMessage("HintInARawString"))";
}
)cpp";
    const auto named = TextChecks::namedKeys(root.path(), {"ui"});
    std::vector<std::string> keys;
    for (const auto& k : named) keys.push_back(k.key + " " + k.where);
    // What is absent matters as much as what is listed: keys in comments, in comparisons, in
    // outlet names, inside a raw string, and beginnings such as "HintKilltype_" that are joined to
    // an id are left out. The lone quote character in the sample must not throw the scan off.
    EXPECT_EQ(keys, (std::vector<std::string>{"HintNoSuchMessage ui/Named.cpp:3", "NoSuchTip ui/Named.cpp:4",
                                              "TowerSkillName_banana_basicattack0001 ui/Named.cpp:5", "HintLoading ui/Named.cpp:6",
                                              "HintOrderPending ui/Named.cpp:6"}));
    // The table is chosen by how the key begins, so NoSuchTip, with no known beginning, is looked
    // for in LangOtherCsv. HintLoading and HintOrderPending have their texts and give no finding.
    EXPECT_EQ(TextChecks::checkNamedKeys(named),
              (TextChecks::Findings{"LangHintCsv HintNoSuchMessage ID: named at ui/Named.cpp:3, but the table has no row for it",
                                    "LangOtherCsv NoSuchTip ID: named at ui/Named.cpp:4, but the table has no row for it",
                                    "LangTowerCsv TowerSkillName_banana_basicattack0001 EN: named at ui/Named.cpp:5, but its text is empty"}));
    // The game's own code names many keys, and each has its texts.
    const auto shipped = TextChecks::namedKeys(GAME_SOURCE_ROOT, TextChecks::gameFolders());
    // Guards the next check, which would pass on an empty list if the scan found no files or no
    // keys.
    EXPECT_GT(shipped.size(), 100u);
    EXPECT_EQ(TextChecks::checkNamedKeys(shipped), TextChecks::Findings{});
}

// The local server's refusals reach the player as the dialog of their key, so each key has its
// text in both languages too.
TEST_F(HintTexts, TheServersRefusalsHaveTheirTextInBothLanguages) {
    const auto refusals = TextChecks::namedKeys(GAME_SOURCE_ROOT, {"server"});
    // The same guard for the server folder: without a minimum number of keys, a moved folder could
    // make the following check pass with nothing examined.
    EXPECT_GT(refusals.size(), 10u);
    EXPECT_EQ(TextChecks::checkNamedKeys(refusals), TextChecks::Findings{});
}

TEST(TextChecks, ATableShortOfItsRowsIsPendingForUnlistedConversions) {
    // Three rows are enough to load, so the table counts as still being filled. Each row tries one
    // thing: a conversion that is not listed yet, a denied name written in lower case, and a
    // conversion of an unknown kind.
    const auto status = Data::load(overlaySource({{"LangOtherCsv", R"({"_note": "test rows only", "rows": [
        {"ID": "Unlisted_1", "CN": "第%d个", "EN": ""},
        {"ID": "Samsung_1", "CN": "三星", "EN": "A samsung phone"},
        {"ID": "Odd", "CN": "%x", "EN": ""}]})"}}));
    ASSERT_TRUE(status.ok()) << status.message;
    std::vector<std::string> notes;
    // Just the format check runs, with a place to put its notes. That is why the empty English
    // cells of the first and last rows do not turn up among the findings.
    const auto found = TextChecks::checkTextFormats({"Samsung"}, &notes);
    Data::reset();
    // The unlisted "%d" waits for the table; the denied name and the unknown conversion do not.
    EXPECT_EQ(found, (TextChecks::Findings{"LangOtherCsv Samsung_1 EN: holds the denied name \"Samsung\"",
                                            "LangOtherCsv Odd CN: the conversion \"%x\" is none of %d, % d, %s, %.2f"}));
    bool pending = false;
    // The note gives the rows present against the full number, here 3 of 958, so the unlisted "%d"
    // is put off visibly and not silently passed over.
    for (const auto& n : notes) pending = pending || n.rfind("LangOtherCsv: pending (3 of 958 rows)", 0) == 0;
    EXPECT_TRUE(pending);
}

}  // namespace
