// The hero and tower-skill texts as the game shows them, the generator that writes them from their
// sheets, and the content checker finding what it guards against in broken copies of the table.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/ItemIcons.hpp"
#include "tests/data/TablesFixture.hpp"
#include "tools/HeroTexts.hpp"

namespace {

using Json = nlohmann::ordered_json;

using HeroTexts = ShippedTexts;

// The cases pin two things at once: the words of a row that exists, and the fallback to the key
// itself where no row does. In the fallback cases the expected Chinese and English therefore both
// repeat the key.
TEST_F(HeroTexts, KeysShowTheirTextInEachLanguageOrThemselves) {
    struct Case {
        std::string key;
        std::string cn;
        std::string en;
    };
    // The plus mark in a hero's name is the number after the underscore less one: T0104_4 shows
    // "+3", and T0103_1 shows no mark. The two digits before the underscore leave the name alone,
    // so T0102_2 and T0103_2 both read "+1".
    const Case cases[] = {
        {"TowerName_T0101", "洋葱剑士", "Onion Swordsman"},
        {"TowerName_T0103_1", "洋葱剑士", "Onion Swordsman"},
        {"TowerName_T0102_2", "洋葱剑士+1", "Onion Swordsman+1"},
        {"TowerName_T0103_2", "洋葱剑士+1", "Onion Swordsman+1"},
        {"TowerName_T0104_4", "洋葱剑士+3", "Onion Swordsman+3"},
        {"TowerName_T0204_2", "蘑菇术士+1", "Mushroom Sorceress+1"},
        {"TowerName_T1605_5", "甘蔗萨满+4", ""},
        {"TowerName_T0701_pi", "蓝莓仙灵碎片", "Blueberry Fairy Shard"},
        {"TowerName_T0201_pi", "蘑菇术士碎片", "Mushroom Sorceress Shard"},
        {"TowerDescription_T0101_pi", "可用于召唤或进阶此英雄", "Used to summon or advance this hero."},
        {"TowerDescription_T0901", "…………", "…………"},
        {"Tower_Atktype", "物理攻击英雄", "Physical attack hero"},
        {"Tower_Atktype1", "魔法攻击英雄", "Magic attack hero"},
        {"Tower_Drop_Box_03Name", "西兰花拳手", "Broccoli Boxer"},
        {"TowerSkillName_PSmite0001", "盾牌猛击", "Bash"},
        {"TowerSkillName_PSmite0005", "盾牌猛击", "Bash"},
        {"TowerSkillName_PSmite0101", "碎甲猛击", "Shatter Bash"},
        {"TowerSkillName_AVimbleSon0001", "热血沸腾", "Blood Boils"},
        {"TowerSkillName_AIceNova0203", "冰爆墙", "Frost Burst Wall"},
        {"TowerSkillName_AThunderSlash0103", "破法斩", "Spell Cleaver"},
        {"TowerSkillName_ATeleport0001", "普渡慈航", "Merciful Crossing"},
        {"TowerSkillName_PGalePunch0002", "烈风拳", "Gale Fist"},
        {"TowerSkillName_AUnDefeatWave0001", "瞬闪", "Flash Step"},
        {"TowerSkillName_banana_basicattack0001", "普通攻击", ""},
        {"TowerSkillName_radish_basicattack0103", "萝卜普通攻击0103", ""},
        // Keys without a row show as themselves, though the tables hold the ids.
        {"TowerName_T1601_pi", "TowerName_T1601_pi", "TowerName_T1601_pi"},
        {"TowerDescription_T1601", "TowerDescription_T1601", "TowerDescription_T1601"},
        {"TowerName_T0105_1", "TowerName_T0105_1", "TowerName_T0105_1"},
        {"TowerSkillName_sugarcane_basicattack1001", "TowerSkillName_sugarcane_basicattack1001", "TowerSkillName_sugarcane_basicattack1001"},
        {"TowerSkillDescription_PDrumEcstasy1205", "TowerSkillDescription_PDrumEcstasy1205", "TowerSkillDescription_PDrumEcstasy1205"},
        // Only "Tower" in that case picks this table.
        {"towerName_T0101", "towerName_T0101", "towerName_T0101"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shown("CN", c.key), c.cn) << c.key;
        EXPECT_EQ(shown("EN", c.key), c.en) << c.key;
    }
    // An empty English text is shown empty, not as the key.
    EXPECT_NE(shown("CN", "TowerSkillDescription_banana_basicattack0001"), "TowerSkillDescription_banana_basicattack0001");
    EXPECT_EQ(shown("EN", "TowerSkillDescription_banana_basicattack0001"), "");
    // A hero's saying belongs to the type, not to its level or step. Comparing two keys of type 8
    // with each other holds that rule without fixing the wording here.
    EXPECT_EQ(shown("CN", "TowerDescription_T0801"), shown("CN", "TowerDescription_T0804_4"));
    EXPECT_EQ(shown("EN", "TowerDescription_T0801"), shown("EN", "TowerDescription_T0804_4"));
}

TEST_F(HeroTexts, TheHelpersNameHeroesAndPieces) {
    // The helpers take no language argument, so the test sets the global one and switches it
    // before the last check. Checks added below the switch read English.
    Config::LanguageID = "CN";
    // This is where the two helpers part: getItemName drops the "+3" of T0104_4, while
    // getTowerName further down keeps the "+1" of T0204_2.
    EXPECT_EQ(Global::getItemName("T0104_4"), "洋葱剑士") << "an item name is the type's, without its step mark";
    EXPECT_EQ(Global::getItemName("T0101_pi"), "洋葱剑士碎片");
    EXPECT_EQ(Global::getTowerNameByString("T0301"), "西兰花拳手");
    EXPECT_EQ(Global::getTowerNameByString("5"), "5");
    // An absent name stays absent here, whereas getTowerName turns it into an empty string.
    // Callers can tell "no hero" from "empty name" with the first helper but not with the second.
    EXPECT_EQ(Global::getTowerNameByString(std::nullopt), std::nullopt);
    EXPECT_EQ(Global::getTowerName(std::nullopt), "");
    EXPECT_EQ(Global::getTowerName("T0204_2"), "蘑菇术士+1");
    Config::LanguageID = "EN";
    EXPECT_EQ(Global::getItemName("T0301_pi"), "Broccoli Boxer Shard");
}

TEST_F(HeroTexts, SkillTextsShareTheirFamilyButTheStackCount) {
    // The Chinese texts of levels 03 and 04 are equal because they carry no stack count. The
    // English ones do carry it, so they are compared with the digit swapped.
    EXPECT_EQ(shown("CN", "TowerSkillDescription_PAxeWave0203"), shown("CN", "TowerSkillDescription_PAxeWave0204"));
    const std::string three = shown("EN", "TowerSkillDescription_PAxeWave0203"), four = shown("EN", "TowerSkillDescription_PAxeWave0204");
    // The stack count is the level plus two: level 01 says 3, level 03 says 5, level 05 says 7.
    // Putting a 6 where level 03 has its 5 must give level 04's text exactly, which shows that
    // nothing else differs.
    const auto at = three.find('5');
    // The test has to stop here if there is no 5. With npos, at + 1 wraps round to 0, and the next
    // line would join the text to itself and report a confusing difference.
    ASSERT_NE(at, std::string::npos) << three;
    EXPECT_EQ(three.substr(0, at) + "6" + three.substr(at + 1), four);
    EXPECT_NE(shown("EN", "TowerSkillDescription_PAxeWave0201").find('3'), std::string::npos);
    EXPECT_NE(shown("EN", "TowerSkillDescription_PAxeWave0205").find('7'), std::string::npos);
    // Said from the tables: the mushroom's ice bolt is magic and hits air units, the onion's blade
    // physical and does not.
    EXPECT_NE(shown("CN", "TowerSkillDescription_summoner_basicattack0001").find("魔法伤害，可以对空"), std::string::npos);
    EXPECT_NE(shown("EN", "TowerSkillDescription_summoner_basicattack0002").find("magic damage, anti-air."), std::string::npos);
    EXPECT_NE(shown("EN", "TowerSkillDescription_swordsman_basicattack0001").find("physical damage."), std::string::npos);
    EXPECT_EQ(shown("CN", "TowerSkillDescription_swordsman_basicattack0001").find("对空"), std::string::npos);
    // The shared pairs.
    EXPECT_EQ(shown("CN", "TowerSkillDescription_AShotGun0003"), shown("CN", "TowerSkillDescription_AShotGun0203"));
    // The sharing is set per language: the Chinese of AShotGun00 serves AShotGun02 as well, while
    // the English of AShotGun02 has its own wording and it is AShotGun01 that repeats 00.
    EXPECT_NE(shown("EN", "TowerSkillDescription_AShotGun0003"), shown("EN", "TowerSkillDescription_AShotGun0203"));
    EXPECT_EQ(shown("EN", "TowerSkillDescription_AShotGun0003"), shown("EN", "TowerSkillDescription_AShotGun0103"));
    EXPECT_EQ(shown("EN", "TowerSkillDescription_AKamiKaze0002"), shown("EN", "TowerSkillDescription_AKamiKaze0202"));
}

// The sheets and the two tables the generator reads, as shipped.
struct Sources {
    // Each entry pairs a sheet's file name with its rows. Together with the two tables below it is
    // a private copy, so a test can damage it without touching what another test reads.
    std::vector<TableRules::HeroTextSheet> sheets;
    Json heroes = Json::parse(*Data::defaultSource()("TowerCsv"));
    Json skills = Json::parse(*Data::defaultSource()("TowerSkillCsv"));
    // The failure is recorded with EXPECT because gtest's ASSERT macros cannot be used in a
    // constructor. If reading fails the sheets stay empty, and the first call to sheet() throws.
    Sources() {
        std::string error;
        auto read = TableRules::readHeroTextSheets(error);
        EXPECT_TRUE(read) << error;
        if (read) sheets = std::move(*read);
    }
    // Hands out a reference, so edits land in this object and are seen by the next table(). A
    // wrong file name throws a runtime_error instead of returning an empty sheet, which would hide
    // a mistyped case.
    std::vector<TextSheets::Row>& sheet(const std::string& file) {
        for (auto& s : sheets)
            if (s.first == file) return s.second;
        throw std::runtime_error("no sheet " + file);
    }
    // Gives the first row with that id. The reference points into the sheet's vector, so adding or
    // erasing rows of the same sheet can leave it dangling; change the cell at once, as the cases
    // do.
    TextSheets::Row& row(const std::string& file, const std::string& id) {
        for (auto& r : sheet(file))
            if (r.id == id) return r;
        throw std::runtime_error("no row " + id);
    }
    Json& skill(const std::string& id) {
        for (auto& r : skills["rows"])
            if (r["SkillID"] == id) return r;
        throw std::runtime_error("no skill " + id);
    }
    // Generates afresh from the present state on each call, so changes have to be made before it.
    // Whatever the generator throws for a broken sheet passes through to the caller.
    [[nodiscard]] Json table() const { return TableRules::LangTowerCsv(sheets, heroes, skills); }
};

// A missing row gives a marker text instead of an exception, so an equality check fails with a
// readable message. The column has to exist in the row, since reading a const json object does not
// add a missing key.
std::string cell(const Json& table, const std::string& key, const char* column) {
    for (const auto& r : table["rows"])
        if (r["ID"] == key) return r[column].get<std::string>();
    return "(no row)";
}

TEST(HeroTextSheets, TheGeneratorFillsItsTokensFromTheTables) {
    Sources s;
    // A skill that cannot hit air units loses its clause at that level only.
    s.skill("summoner_basicattack0004")["IsSkyOrGround"] = 0;
    const Json table = s.table();
    // The total catches rows lost or doubled anywhere in the table, which the single cells looked
    // up below would not show.
    EXPECT_EQ(table["rows"].size(), 2216u);
    // Levels 03 and 04 come from the same family line, so the pair shows that the clause follows
    // each level's own IsSkyOrGround: 03 keeps it, 04 with its 0 loses it in both languages.
    EXPECT_NE(cell(table, "TowerSkillDescription_summoner_basicattack0003", "CN").find("可以对空"), std::string::npos);
    EXPECT_EQ(cell(table, "TowerSkillDescription_summoner_basicattack0004", "CN").find("可以对空"), std::string::npos);
    EXPECT_EQ(cell(table, "TowerSkillDescription_summoner_basicattack0004", "EN").find("anti-air"), std::string::npos);
    EXPECT_EQ(cell(table, "TowerSkillName_radish_basicattack0105", "CN"), "萝卜普通攻击0105");
    EXPECT_EQ(cell(table, "TowerName_T2005_3", "CN"), "萝卜长枪手+2");
    EXPECT_EQ(cell(table, "TowerDescription_T0102_2", "EN"), cell(table, "TowerDescription_T0101", "EN"));
}

TEST(HeroTextSheets, TheGeneratorRefusesABrokenSheet) {
    struct Case {
        const char* what;
        // Takes the sources by reference, because the damage must reach the very object whose
        // table() is called afterwards.
        std::function<void(Sources&)> change;
    };
    const Case cases[] = {
        {"an unknown token", [](Sources& s) { s.row("Hero01.tsv", "Description.PSmite00").cn = "{dmg}"; }},
        {"an unclosed token", [](Sources& s) { s.row("Hero01.tsv", "Description.PSmite00").en = "Bashes {air."; }},
        {"=00 in family 00", [](Sources& s) { s.row("Hero01.tsv", "Name.PSmite00").en = "=00"; }},
        {"a missing skill line", [](Sources& s) {
             auto& rows = s.sheet("Hero02.tsv");
             std::erase_if(rows, [](const TextSheets::Row& r) { return r.id == "Description.AIceNova01"; });
         }},
        {"a row of nothing", [](Sources& s) { s.sheet("Hero03.tsv").push_back({"Nmae.PSmite00", "ours", "猛击", "Slam"}); }},
        {"a saying for a type the hero table lacks", [](Sources& s) { s.sheet("Hero16.tsv").push_back({"Saying", "ours", "“嘿！”", "\"Hey!\""}); }},
        {"a held type without a saying", [](Sources& s) {
             std::erase_if(s.sheet("Hero05.tsv"), [](const TextSheets::Row& r) { return r.id == "Saying"; });
         }},
        {"a damage kind the multipliers deny", [](Sources& s) {
             // Both multipliers are changed, so the level deals purely magic damage while the
             // sheet's sentence for the swordsman still speaks of physical damage. The generator
             // has to notice that contradiction.
             s.skill("swordsman_basicattack0003")["PDamage"] = 0;
             s.skill("swordsman_basicattack0003")["MDamage"] = 1;
         }},
        {"a level the skill table lacks", [](Sources& s) {
             auto& rows = s.skills["rows"];
             for (auto it = rows.begin(); it != rows.end(); ++it)
                 if ((*it)["SkillID"] == "PSmite0205") {
                     rows.erase(it);
                     // Erasing invalidates the iterator, so the lambda leaves at once instead of
                     // stepping on with it.
                     return;
                 }
         }},
        {"a key twice", [](Sources& s) { s.sheet("Common.tsv").push_back({"TowerName_T0101", "ours", "洋葱", "Onion"}); }},
    };
    for (const auto& c : cases) {
        // Fresh sources for each case, so that a refusal can come only from that case's own damage
        // and not from one made earlier.
        Sources s;
        // The change runs outside the EXPECT_THROW. If a helper finds no such sheet, row or skill,
        // its exception fails the test and cannot pass for the generator's refusal.
        c.change(s);
        // Just a SheetError counts; another exception type fails the case. The cast to void
        // discards the nodiscard result, which is of no interest here.
        EXPECT_THROW((void)s.table(), TableRules::SheetError) << c.what;
    }
}

TEST(HeroTextCheck, BrokenCopiesFailWithKeyAndColumn) {
    Json doc = Json::parse(*Data::defaultSource()("LangTowerCsv"));
    auto& rows = doc["rows"];
    // Overwrites one column of the row with that key. A key that is not in the table changes
    // nothing, and the mistake would then show as an expected fault that was not found.
    auto set = [&](const std::string& key, const char* column, const std::string& value) {
        for (auto& r : rows)
            if (r["ID"] == key) r[column] = value;
    };
    auto drop = [&](const std::string& key) {
        for (auto it = rows.begin(); it != rows.end(); ++it)
            if ((*it)["ID"] == key) {
                rows.erase(it);
                return;
            }
    };
    auto add = [&](const std::string& key) { rows.push_back({{"ID", key}, {"CN", "多"}, {"EN", "More"}}); };
    // Writes the same text to levels 01 to 05, so "PSmite00" reaches PSmite0001 to PSmite0005.
    // With the five alike, the rule that compares levels with each other has nothing to report,
    // and the fault left is the one in the wording.
    auto family = [&](const std::string& line, const char* column, const std::string& value) {
        for (int level = 1; level <= 5; ++level) set("TowerSkillDescription_" + line + "0" + std::to_string(level), column, value);
    };
    set("TowerName_T0104_3", "CN", "洋葱剑士+3");
    set("TowerName_T1603_2", "EN", "Sugarcane Shaman+1");
    drop("TowerName_T1705_5");
    // The number is what makes this key wrong: type 1 stops short of level 05, while the table
    // does hold names such as T2005_3 for the higher types.
    add("TowerName_T0105_1");
    add("TowerName_T1601_pi");
    add("TowerSkillName_PSmite0006");
    set("TowerName_T0401_pi", "EN", "Peanut Gunner Piece");
    set("TowerDescription_T0103_2", "CN", "“别的话。”");
    set("TowerDescription_T0501", "EN", "\"Burn 2 them all!\"");
    set("TowerDescription_T0601", "CN", "“这片土地，归我管。”");
    set("Tower_Atktype", "EN", "Physical Attack Character");
    set("Tower_Drop_Box_02Describe", "EN", "Forest Starlight: she slept a hundred years among the blueberry bushes until monsters woke her.");
    // One name fewer gives two faults: the missing text by key, and a count of 899 instead of 900.
    // The PSmite0006 name added above does not make up the number, as it is reported as a key of
    // no family.
    drop("TowerSkillName_ABulletStorm0102");
    set("TowerSkillName_PSmite0003", "EN", "Shield Bash");
    set("TowerSkillName_PSmite0201", "EN", "Shatter Bash");
    set("TowerSkillName_AIceNova0101", "CN", "冰墙");
    family("summoner_basicattack00", "CN", "蘑菇术士发射冰弹减速一个敌人，造成魔法伤害");
    family("PSmite00", "CN", "用盾牌猛击当前目标，使其眩晕，可以对空");
    family("mage_basicattack00", "EN", "The pumpkin mage hurls a fireball, dealing physical damage, anti-air.");
    set("TowerSkillDescription_PAxeWave0204", "EN", "Every cleave makes the tomato berserker attack faster, stacking up to 7 times.");
    family("AShotGun02", "CN", "火焰在前方燃烧，伤害其中的所有敌人");
    family("PThrowRope01", "CN", "抛出套索，捆住目标附近的几个敌人，使其无法移动");
    // The missing full stop is the damage here. The next sentence has its full stop, so that its
    // fault is the digit 3.
    family("PWarCry01", "EN", "The roar also makes the friendly heroes nearby attack faster");
    family("PWarCry02", "EN", "The roar also raises the critical chance of 3 friendly heroes nearby.");
    family("ACallGhost01", "CN", "召唤的鬼魂会猛然爆开，伤害 周围的敌人");
    family("PShapeI01", "CN", "变形结束时，洋葱剑士会受到魔法伤害");
    family("ANihility01", "CN", "被桃子女巫的黑洞吸住的敌人会陷入眩晕");
    set("TowerSkillDescription_AThrowAxe0201", "EN", "The axes fly back.");
    set("TowerSkillDescription_AThrowAxe0202", "EN", "The axes fly back again, cutting.");

    // Each entry holds a key, a column and words of the fault. An empty key marks a fault of the
    // table as a whole, such as the count of names or one English name standing for two Chinese
    // ones.
    const std::vector<ExpectedFault> expected = {
        {"TowerName_T0104_3", "CN", "not \"洋葱剑士+2\""},
        {"TowerName_T1603_2", "EN", "not \"\""},
        {"TowerName_T1705_5", "ID", "the hero name is missing"},
        {"TowerName_T0105_1", "ID", "types 1 to 15 have no names at level 05"},
        {"TowerName_T1601_pi", "ID", "types 16 to 20 have no piece rows"},
        {"TowerSkillName_PSmite0006", "ID", "a key of no family"},
        {"TowerName_T0401_pi", "EN", "not \"Peanut Gunner Shard\""},
        {"TowerDescription_T0103_2", "CN/EN", "not the type's saying"},
        {"TowerDescription_T0501", "CN/EN", "a digit or a placeholder"},
        {"TowerDescription_T0601", "CN/EN", "only type 8's saying"},
        {"Tower_Atktype", "CN/EN", "not the physical attack words"},
        {"Tower_Drop_Box_02Describe", "EN", "not a title"},
        {"TowerSkillName_ABulletStorm0102", "ID", "the tower skill's text is missing"},
        {"", "", "skill names: 899, should be 900"},
        {"TowerSkillName_PSmite0003", "CN/EN", "differs from level 01's"},
        {"", "EN", "\"Shatter Bash\" renders 2 Chinese names"},
        {"TowerSkillName_AIceNova0101", "CN", "the name of family 00"},
        {"TowerSkillDescription_summoner_basicattack0001", "CN/EN", "IsSkyOrGround 1"},
        {"TowerSkillDescription_PSmite0001", "CN/EN", "says anti-air of a skill whose IsSkyOrGround is 0"},
        {"TowerSkillDescription_mage_basicattack0003", "CN/EN", "says \"魔法伤害\""},
        {"TowerSkillDescription_PAxeWave0204", "EN", "level 01's text with the stack count 6"},
        {"TowerSkillDescription_AShotGun0201", "CN", "meant to share family 00's text"},
        {"TowerSkillDescription_PThrowRope0101", "CN", "the same text as family 00"},
        {"TowerSkillDescription_PWarCry0101", "EN", "not one plain sentence"},
        {"TowerSkillDescription_PWarCry0201", "EN", "a digit"},
        {"TowerSkillDescription_ACallGhost0101", "CN", "not 1 to 4 clauses"},
        {"TowerSkillDescription_PShapeI0101", "CN", "names another hero, 洋葱剑士"},
        {"TowerSkillDescription_ANihility0101", "CN", "type 15's skill texts call her"},
        {"TowerSkillDescription_AThrowAxe0202", "EN", "differs from level 01's"},
        {"TowerSkillDescription_AThrowAxe0201", "EN", "18 characters, not 27 to 160"},
    };
    const auto outcome = ContentCheck::check(overlaySource({{"LangTowerCsv", doc.dump()}}));
    // Resets before the assertions, because a failing ASSERT leaves the test at once and would
    // otherwise leave the broken table loaded for the tests that follow.
    Data::reset();
    ASSERT_TRUE(outcome.loaded) << outcome.loadError;
    EXPECT_TRUE(holdsFaults(outcome.faults, "LangTowerCsv", expected));
}

}  // namespace
