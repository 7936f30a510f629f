// The equipment and material texts as the game shows them, the generator that writes them from the
// sheets, and the content checker finding broken copies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/CommonFunc.hpp"
#include "core/Global.hpp"
#include "core/ItemIcons.hpp"
#include "engine/Director.hpp"
#include "tests/data/TablesFixture.hpp"
#include "tools/EquipTexts.hpp"

namespace {

using Json = nlohmann::ordered_json;
using EquipTexts = ShippedTexts;

// The expected strings tell three outcomes apart. A row with text shows that text, a row with an
// empty text shows nothing, and a key without a row shows the key itself. An expected value equal
// to its key therefore means that no row was found.
TEST_F(EquipTexts, KeysShowTheirRowInEachLanguageTheEmptyTextOrTheKey) {
    struct Case {
        std::string key;
        std::string cn;
        std::string en;
    };
    // The prefix is matched with its case: equipName_ and materialName_ do not reach the tables
    // that EquipName_ and MaterialName_ reach, and so come back as keys. Odd spellings such as
    // piNmae are the real keys of their rows and must be kept letter for letter.
    const Case cases[] = {
        // Steps: "+n" directly after the Chinese, after a blank in English.
        {"EquipName_1B1S2T1_1", "铁剑+1", "Iron Sword +1"},
        {"EquipName_1B1S4T1_2", "流电青光剑+2", "Storm Sword +2"},
        {"EquipName_12B3S4T2_3", "两仪帽+3", "Hat of Immortals +3"},
        {"EquipName_5B3S3T2_1", "恐惧之帽+1", "Hat of Dread +1"},
        {"EquipName_3B3S2T1_1", "搏击兜帽+1", "Boxer’s Hood +1"},
        {"EquipName_9B3S1T1", "简易法冠", "Simple Beret"},
        {"EquipName_13B1S4T1", "落星", "Falling Star"},
        // Two hand axes, two Chinese names, one English name.
        {"EquipName_8B1S1T1", "简易手斧", "Hand Axe"},
        {"EquipName_8B2S1T1", "轻型手斧", "Hand Axe"},
        // Reserved classes: Chinese only, nothing at star 5, never a bare step mark.
        {"EquipName_18B2S4T2_2", "熔岩之锤+2", ""},
        {"EquipName_18B3S4T1", "神圣之盔", ""},
        {"EquipName_20B3S5T1_4", "", ""},
        // A step shares its base's description.
        {"EquipName_1B1S3T1_2Describe", "剑身电光流转", "Lightning streaming around the sword."},
        {"EquipName_1B1S3T1Describe", "剑身电光流转", "Lightning streaming around the sword."},
        {"EquipName_1B1S4T1_2Describe", "比流电剑更为锋利", "Much sharper than Lightning Sword."},
        {"EquipName_12B3S4T1_1Describe", "七星聚会", "Where the seven stars gather"},
        {"EquipName_12B2S4T2_3Describe", "阴阳两仪，生生不息", "Yin and yang, endlessly renewing each other"},
        // Pieces after their items.
        {"MaterialName_1B1S3T1_pi", "流电剑碎片", "Lightning Sword Shard"},
        {"MaterialName_13B1S4T1_pi", "落星碎片", "Falling Star Shard"},
        {"MaterialName_13B1S4T2_pi", "风之怒碎片", "Windfury Shard"},
        {"MaterialName_13B1S3T1_pi", "复合长弓碎片", "Hunting Bow Shard"},
        {"MaterialName_3B2S3T2_pi", "暗影拳套碎片", "Shadow Mitt Shard"},
        {"MaterialName_16B1S3T2_pi", "碎片", "Placeholder"},
        {"MaterialDescribe_5B2S3T1_pi", "装备合成的材料。", "A material for composing equipment."},
        {"MaterialName_Material_04_01", "合成石", "Philosopher's Stone"},
        {"MaterialDescribe_Material_03_02", "散发着魔法气息的石头，装备合成的必备材料。", "A stone full of magic, needed to compose equipment."},
        // No row under the routed prefix: the key, wherever else a row stands.
        {"EquipName_ceshi001", "EquipName_ceshi001", "EquipName_ceshi001"},
        {"EquipName_ceshi001Describe", "EquipName_ceshi001Describe", "EquipName_ceshi001Describe"},
        {"MaterialName_16B1S3T1_pi", "MaterialName_16B1S3T1_pi", "MaterialName_16B1S3T1_pi"},
        {"MaterialName_1B1S3T1", "MaterialName_1B1S3T1", "MaterialName_1B1S3T1"},
        {"equipName_1B1S1T1", "equipName_1B1S1T1", "equipName_1B1S1T1"},
        {"materialName_1B1S3T1_pi", "materialName_1B1S3T1_pi", "materialName_1B1S3T1_pi"},
        // The general table's own copies, which no screen asks for.
        {"1B1S3T2_piNmae", "斩电剑碎片", "Thunder Sword Shard"},
        {"9B2S1T1Describe", "云游僧三件套之二。", "Second piece of the wandering monk's set"},
        {"5B3S4T2L1Describe", "连樱桃女巫都不敢戴的帽子。", "Even the witch won't put this one on"},
        {"5B3S4T2Describe", "5B3S4T2Describe", "5B3S4T2Describe"},
        {"1B1S3T1_piName", "1B1S3T1_piName", "1B1S3T1_piName"},
    };
    // Both languages are read for every key, and a mismatch does not stop the loop, so one run
    // lists all the texts that differ.
    for (const auto& c : cases) {
        EXPECT_EQ(shown("CN", c.key), c.cn) << c.key;
        EXPECT_EQ(shown("EN", c.key), c.en) << c.key;
    }
}

// Callers pass a bare item id here and getItemName chooses the text by the kind of id. 4B2S3T2_2
// gives an equipment name with its step mark, while 4B2S3T2_pi gives the piece's name.
TEST_F(EquipTexts, ItemNamesOfEquipmentAndPiecesComeFromTheirTables) {
    // The name every item cell, popup title and shop list takes.
    Config::LanguageID = "CN";
    EXPECT_EQ(Global::getItemName("4B2S3T2_2"), "雷鸣短铳+2");
    EXPECT_EQ(Global::getItemName("4B2S3T2_pi"), "雷鸣短铳碎片");
    EXPECT_EQ(Global::getItemName("Material_03_01"), "符文石");
    // Changing LanguageID is enough to switch the texts. Nothing is loaded again between the two
    // halves, so the language is looked up when a name is asked for.
    Config::LanguageID = "EN";
    EXPECT_EQ(Global::getItemName("4B2S3T2_2"), "Thunderclap Pistol +2");
    EXPECT_EQ(Global::getItemName("4B2S3T2_pi"), "Thunderclap Pistol Shard");
    EXPECT_EQ(Global::getItemName("Material_03_01"), "Rune Stone");
    // A test weapon has an equipment row and no text: its key.
    EXPECT_EQ(Global::getItemName("ceshi002"), "EquipName_ceshi002");
}

TEST_F(EquipTexts, TheHandbookToastStaysBySizeAndShowsNothingForAnEmptyDescription) {
    // The director and the toast state are shared by the whole process. Clearing both first keeps
    // a scene or bubble of an earlier test out of the timing below.
    engine::Director::getInstance().reset();
    CommonFunc::reset();
    auto scene = engine::Scene::create();
    engine::Director::getInstance().runWithScene(scene);
    // The toast is shown for a node, so the test gives it one with a size and places it in the
    // running scene.
    auto icon = engine::Node::create();
    icon->setContentSize({100, 100});
    scene->addChild(icon);
    // Advances the game clock in ticks of 0.05 s. The 1e-4 taken off the end keeps float rounding
    // from adding one tick too many: run(0.95) makes 19 ticks and run(0.35) makes 7. A length that
    // is no multiple of 0.05 is rounded up to the next tick.
    auto run = [](float seconds) {
        for (float t = 0.f; t < seconds - 1e-4f; t += 0.05f) engine::Director::getInstance().tick(0.05f);
    };
    struct Case {
        const char* key;
        std::size_t bytes;
        float stay;
    };
    // The time a toast stays follows the size of its text, one second for each 36 bytes: 36 bytes
    // stay 1 s and 93 bytes stay 93 / 36, about 2.58 s. Chinese characters take three bytes each
    // in UTF-8, so these are 12 and 31 characters.
    const Case cases[] = {
        {"EquipName_2B3S3T2Describe", 36, 1.f},
        {"EquipName_10B3S4T1Describe", 93, 93.f / 36.f},
    };
    Config::LanguageID = "CN";
    for (const auto& c : cases) {
        const std::string text = Global::getMessage(c.key);
        // size() counts bytes, not characters. The size is asserted before the toast is shown
        // because the expected time rests on it; a reworded description then fails here and not as
        // a puzzling error in the timing.
        ASSERT_EQ(text.size(), c.bytes) << c.key;
        CommonFunc::showToast(icon, text);
        // Toast holds only a weak reference. Locking it keeps the bubble alive for the rest of the
        // pass, so its opacity and parent can still be read after it has left the scene.
        auto bubble = CommonFunc::Toast.lock();
        ASSERT_TRUE(bubble) << c.key;
        // Stops just short of the end of the stay, when the bubble must still be fully opaque. For
        // the longer text this makes 51 ticks, 2.55 s of the 2.58 s.
        run(c.stay - 0.05f);
        EXPECT_EQ(bubble->getOpacity(), 255) << c.key << " faded before its time";
        // Covers what is left of the stay, the quarter second of fading and one spare tick. The
        // longer text is then at 2.90 s, past its end at about 2.83 s.
        run(0.05f + 0.25f + 0.05f);
        // No parent means that the bubble was taken off the scene, not merely faded to nothing.
        EXPECT_FALSE(bubble->getParent()) << c.key << " still shown a quarter second after its time";
    }
    Config::LanguageID = "EN";
    // Class 16 is a reserved one with no English text, so the message is empty and showToast must
    // leave no bubble behind. The strong reference of the last loop pass has already gone out of
    // scope, so it cannot keep an old bubble reachable here.
    CommonFunc::showToast(icon, Global::getMessage("EquipName_16B1S1T1Describe"));
    EXPECT_FALSE(CommonFunc::Toast.lock()) << "an empty description shows no toast";
    CommonFunc::reset();
    engine::Director::getInstance().reset();
}

// Works on the sheets in memory: each part edits a copy, and the sheets that were read stay
// unchanged for the next one.
TEST(EquipTextSheets, StepsAndPiecesFollowTheirBaseAndTheGeneratorRefusesBrokenSheets) {
    std::string error;
    const auto sheets = TableRules::readEquipTextSheets(error);
    ASSERT_TRUE(sheets) << error;
    // Indexes a generated table by its ID column. If an ID came twice, the later row would replace
    // the earlier one, so the size checked below counts different keys. The lookups use at, which
    // throws when a row was not generated.
    auto rowsOf = [](const Json& doc) {
        std::map<std::string, Json> rows;
        for (const auto& r : doc["rows"]) rows[r["ID"].get<std::string>()] = r;
        return rows;
    };
    // A renamed base renames its steps and its piece, in both languages.
    auto renamed = *sheets;
    // Only the base's row is renamed. The new words in the step and in the piece can then come
    // only from the generator deriving them from that base.
    for (auto& r : renamed.names)
        if (r.id == "2B1S3T2") r.cn = "测试短杖", r.en = "Test Wand";
    const auto equip = rowsOf(TableRules::LangEquipCsv(renamed));
    EXPECT_EQ(equip.at("EquipName_2B1S3T2_2")["CN"], "测试短杖+2");
    EXPECT_EQ(equip.at("EquipName_2B1S3T2_2")["EN"], "Test Wand +2");
    const auto material = rowsOf(TableRules::LangMaterialCsv(renamed));
    EXPECT_EQ(material.at("MaterialName_2B1S3T2_pi")["EN"], "Test Wand Shard");
    EXPECT_EQ(material.size(), 429u);

    // The edit is a plain function pointer, so the lambdas in the list must not capture anything.
    struct Broken {
        const char* why;
        void (*edit)(TableRules::EquipTextSheets&);
    };
    // Each entry breaks one rule of the sheets. The key 1B1S2T1Nmae is not refused for its
    // spelling, since 1B1S3T2_piNmae is a real key of the general table; it is refused because the
    // general table has no such key.
    const Broken broken[] = {
        {"a base without its row", [](TableRules::EquipTextSheets& s) { s.names.erase(s.names.begin() + 5); }},
        {"a row of no base", [](TableRules::EquipTextSheets& s) { s.descriptions.push_back({"16B1S1T1", "ours", "木杖", ""}); }},
        {"English in a reserved class", [](TableRules::EquipTextSheets& s) {
             // The language rule is tested from both sides. Here a reserved class gets an English
             // name it must not have, and in the next case an ordinary item loses the one it
             // needs.
             for (auto& r : s.names)
                 if (r.id == "16B1S1T1") r.en = "Staff";
         }},
        {"an item without English", [](TableRules::EquipTextSheets& s) {
             for (auto& r : s.names)
                 if (r.id == "7B1S1T1") r.en.clear();
         }},
        {"a departure that repeats its rule", [](TableRules::EquipTextSheets& s) { s.general.push_back({"1B1S2T1Name", "ours", "铁剑", "="}); }},
        {"a departure of no general key", [](TableRules::EquipTextSheets& s) { s.general.push_back({"1B1S2T1Nmae", "ours", "铁剑碎片", "="}); }},
        {"no shard word", [](TableRules::EquipTextSheets& s) { std::erase_if(s.materials, [](const auto& r) { return r.id == "Shard"; }); }},
    };
    // Every pass starts from a new copy, so the edits do not add up and each refusal belongs to
    // its own case.
    for (const auto& b : broken) {
        auto s = *sheets;
        b.edit(s);
        // The three generators run in turn and the first SheetError ends the block. A case passes
        // whichever of them refuses the sheets, so a rule may move from one generator to another
        // without a change here.
        EXPECT_THROW(
            {
                (void)TableRules::LangEquipCsv(s);
                (void)TableRules::LangMaterialCsv(s);
                (void)TableRules::equipGeneralRows(s);
            },
            TableRules::SheetError)
            << b.why;
    }
}

TEST(EquipTextSheets, TheGeneralTableClosesADescriptionWithAFullStop) {
    // The four endings that matter: plain text gets a full stop at its end, a closing quotation
    // mark keeps the stop inside it, and a text that already ends in a question mark or an
    // ellipsis stays as it is.
    const std::pair<std::string, std::string> cases[] = {
        {"剑身电光流转", "剑身电光流转。"},
        {"樱桃女巫送的“恐惧之帽”", "樱桃女巫送的“恐惧之帽。”"},
        {"闪电被封印在……这顶头盔里？", "闪电被封印在……这顶头盔里？"},
        {"坐禅三日，不如戴它一刻……", "坐禅三日，不如戴它一刻……"},
    };
    for (const auto& [text, closed] : cases) EXPECT_EQ(TableRules::closedWithFullStop(text), closed) << text;
}

TEST(EquipTextCheck, BrokenCopiesFailWithKeyAndColumn) {
    // The three tables are edited side by side and checked in a single run. Each edit takes a key
    // of its own, so every expected fault can be traced back to one change.
    Json equip = Json::parse(*Data::defaultSource()("LangEquipCsv"));
    Json material = Json::parse(*Data::defaultSource()("LangMaterialCsv"));
    Json other = Json::parse(*Data::defaultSource()("LangOtherCsv"));
    // Changes one cell of an existing row. A key without a row fails at once, where it would
    // otherwise show up later as a fault that was not found. The ASSERT leaves only this lambda,
    // not the test, so the remaining edits are still made.
    auto set = [](Json& doc, const std::string& key, const char* column, const std::string& value) {
        bool found = false;
        for (auto& r : doc["rows"])
            if (r["ID"] == key) r[column] = value, found = true;
        ASSERT_TRUE(found) << key;
    };
    set(equip, "EquipName_1B1S2T1_1", "EN", "Iron Sword+1");
    set(equip, "EquipName_4B1S3T1_1", "CN", "烈焰火铳 +1");
    set(equip, "EquipName_20B3S5T1_2", "CN", "+2");
    set(equip, "EquipName_9B3S1T1", "EN", "Simple beret");
    set(equip, "EquipName_4B2S2T1", "EN", "Iron Gun");
    set(equip, "EquipName_6B1S2T1", "EN", "Iron Sword");
    set(equip, "EquipName_2B3S2T1", "CN", "铁剑");
    set(equip, "EquipName_7B1S3T2", "EN", "Peacock Plume");
    set(equip, "EquipName_12B2S3T1", "CN", "定仙咒");
    set(equip, "EquipName_15B2S3T2", "EN", "Shrine Bell");
    set(equip, "EquipName_2B1S4T1", "EN", "Polar Ice Wand");
    set(equip, "EquipName_19B2S3T2", "CN", "碧玉十字章");
    set(equip, "EquipName_12B1S4T1Describe", "EN", "");
    set(equip, "EquipName_2B1S3T2_1Describe", "CN", "水晶杖头");
    set(equip, "EquipName_6B1S1T1Describe", "CN", "一把老猎枪。");
    set(equip, "EquipName_8B1S1T1Describe", "EN", "Chops 2 logs!");
    set(equip, "EquipName_5B3S3T2Describe", "CN", "樱桃巫女送的“恐惧之帽”");
    set(equip, "EquipName_4B2S3T1Describe", "EN", "Smells of powder");
    set(material, "MaterialName_9B1S3T1_pi", "EN", "Demonbane Stick shard");
    set(material, "MaterialName_13B1S3T1_pi", "EN", "Longbow Shard");
    set(material, "MaterialDescribe_Material_04_02", "CN", "装备合成的材料。");
    // Adds a row, which set cannot do because it accepts existing keys only. The shipped table has
    // no MaterialName_16B1S3T1_pi, as the first test of these texts shows by getting the key back.
    material["rows"].push_back({{"ID", "MaterialName_16B1S3T1_pi"}, {"CN", "碎片"}, {"EN", "Placeholder"}});
    set(other, "9B3S1T1Describe", "EN", "");
    set(other, "1B1S1T1Describe", "EN", "The first sword of a new swordsman, a little rough.");
    set(other, "2B1S4T2_piDescribe", "CN", "温润如玉，召唤之力却凶猛异常");
    // Another added row: the general table keeps this description under 5B3S4T2L1Describe, so the
    // key without L1 is one too many.
    other["rows"].push_back({{"ID", "5B3S4T2Describe"}, {"CN", "x"}, {"EN", "x"}});
    // Each entry gives the key, the column and words from the fault's message. Where the checker
    // compares both languages as a pair, the column reads CN/EN although only one of them was
    // edited, as with 2B1S3T2_1Describe.
    const std::vector<ExpectedFault> equipFaults = {
        {"EquipName_1B1S2T1_1", "EN", "not its base's name"},
        {"EquipName_4B1S3T1_1", "CN", "not its base's name"},
        {"EquipName_20B3S5T1_2", "CN", "meant to be empty"},
        {"EquipName_9B3S1T1", "EN", "breaks title case"},
        {"EquipName_4B2S2T1", "EN", "not the weapon's English name"},
        {"EquipName_6B1S2T1", "EN", "the name of 1B1S2T1 too"},
        {"EquipName_2B3S2T1", "CN", "the name of 1B1S2T1 too"},
        {"EquipName_7B1S3T2", "EN", "lacks the kind noun"},
        {"EquipName_12B2S3T1", "CN", "lacks \"符\""},
        {"EquipName_15B2S3T2", "EN", "lacks its branch's \"Ritual\""},
        {"EquipName_2B1S4T1", "EN", "keeps \"Ice\" of its star-3 name"},
        {"EquipName_19B2S3T2", "CN", "lacks its branch's \"灵玉\""},
        {"EquipName_12B1S4T1Describe", "EN", "empty"},
        {"EquipName_2B1S3T2_1Describe", "CN/EN", "not its base's description"},
        {"EquipName_6B1S1T1Describe", "CN", "a \"。\""},
        {"EquipName_8B1S1T1Describe", "EN", "a digit"},
        {"EquipName_5B3S3T2Describe", "CN", "not by the hero's name \"樱桃女巫\""},
        {"EquipName_4B2S3T1Describe", "EN", "not the text of 4B1S3T1"},
    };
    // The comparison is exact down to the case of a letter: "Demonbane Stick shard" fails against
    // "Demonbane Stick Shard".
    const std::vector<ExpectedFault> materialFaults = {
        {"MaterialName_9B1S3T1_pi", "EN", "not \"Demonbane Stick Shard\""},
        {"MaterialName_13B1S3T1_pi", "EN", "not \"Hunting Bow Shard\""},
        {"MaterialDescribe_Material_04_02", "CN/EN", "not the stone description"},
        {"MaterialName_16B1S3T1_pi", "ID", "a key outside the material ids"},
    };
    // The last entry has neither key nor column, because that fault concerns the table as a whole
    // and not one of its rows.
    const std::vector<ExpectedFault> otherFaults = {
        {"9B3S1T1Describe", "EN", "not \"Third piece of the wandering monk's set\""},
        {"1B1S1T1Describe", "EN", "lost its final line break"},
        {"2B1S4T2_piDescribe", "CN", "not \"温润如玉，召唤之力却凶猛异常。\""},
        {"5B3S4T2Describe", "ID", "kept as 5B3S4T2L1Describe"},
        {"", "", "piece descriptions closed with"},
    };
    const auto outcome = ContentCheck::check(overlaySource({{"LangEquipCsv", equip.dump()}, {"LangMaterialCsv", material.dump()}, {"LangOtherCsv", other.dump()}}));
    // The reset comes before the assertions, so it also happens when one of them ends the test.
    // The outcome keeps its own list of faults and is still readable afterwards.
    Data::reset();
    ASSERT_TRUE(outcome.loaded) << outcome.loadError;
    EXPECT_TRUE(holdsFaults(outcome.faults, "LangEquipCsv", equipFaults));
    EXPECT_TRUE(holdsFaults(outcome.faults, "LangMaterialCsv", materialFaults));
    EXPECT_TRUE(holdsFaults(outcome.faults, "LangOtherCsv", otherFaults));
}

}  // namespace
