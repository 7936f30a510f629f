// The shipped tower-skill rows: the values their readers depend on, the generator's refusals of a
// broken sheet, and the content checker's verdict on broken copies of the table.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Tower/TowerSkill.hpp"
#include "core/Global.hpp"
#include "core/StringUtil.hpp"
#include "tests/data/TablesFixture.hpp"
#include "tools/TowerSkillTables.hpp"
#include "tools/content/ContentCheck.hpp"

namespace {

using TowerSkills = ShippedTables;
using Json = nlohmann::ordered_json;

// The last four digits of an id are two for the family and two for the level; what stands before
// them is the base. PDrumEcstasy1105 gives family 11 and level 5, yet its row holds SkillFamily 1,
// so the family in the id and the one in the row are compared separately.
TEST_F(TowerSkills, KeysDecomposeIntoBaseFamilyAndLevel) {
    struct Case {
        const char* id;
        const char* base;
        int family, level, skillType, skillFamily;
    };
    // The type follows from the base: in these cases 1 for a name ending in _basicattack, 2 for a
    // leading P and 3 for a leading A.
    const Case cases[] = {
        {"PDrumEcstasy1105", "PDrumEcstasy", 11, 5, 2, 1},
        {"swordsman_basicattack0001", "swordsman_basicattack", 0, 1, 1, 0},
        {"AGiantArrow0203", "AGiantArrow", 2, 3, 3, 2},
    };
    for (const Case& c : cases) {
        TableRules::SkillKey key;
        ASSERT_TRUE(TableRules::decomposeSkillId(c.id, key)) << c.id;
        EXPECT_EQ(key.base, c.base);
        EXPECT_EQ(key.family, c.family) << c.id;
        EXPECT_EQ(key.level, c.level) << c.id;
        EXPECT_EQ(TableRules::skillTypeOfBase(key.base), c.skillType) << c.id;
        const auto* row = Global::TowerSkillCsv.find(c.id);
        ASSERT_NE(row, nullptr) << c.id;
        EXPECT_EQ(row->SkillID, c.id);
        EXPECT_EQ(row->SkillType, c.skillType) << c.id;
        EXPECT_EQ(row->SkillFamily, c.skillFamily) << c.id;
    }
    TableRules::SkillKey key;
    // The letter among the last four characters leaves no family and level to read, so the id is
    // refused rather than read in part.
    EXPECT_FALSE(TableRules::decomposeSkillId("PSmite01a1", key));
    EXPECT_EQ(Global::TowerSkillCsv.size(), 930u);
    EXPECT_EQ(Global::TowerSkillCsv.find(""), nullptr) << "no blank row";
    EXPECT_EQ(Global::TowerSkillCsv.find("PSmite1001"), nullptr) << "families 10 to 12 are type 16's only";
}

// string::split keeps only the pieces that a separator closes, so a list needs a ";" after its
// last entry or that entry is lost. Comparing whole cells, as most lines here do, guards the
// closing separator and the order of the buffs as well as their names.
TEST_F(TowerSkills, ListsSplitAsTheGameSplitsThem) {
    EXPECT_EQ(string::split(Global::TowerSkillCsv.find("PSmite0101")->TowerBuff, ';'), (std::vector<std::string>{"TB00006", "TB00016"}));
    EXPECT_EQ(Global::TowerSkillCsv.find("PPenetratingIce0203")->TowerBuff, "TB00128;TB00118;") << "the freeze before the slow";
    EXPECT_EQ(Global::TowerSkillCsv.find("AVimbleSon0203")->TowerBuff, "TB00378;TB00388;TB00719;");
    EXPECT_EQ(Global::TowerSkillCsv.find("PShapeI0204")->TowerBuff, "TB00309;TB00722;");
    EXPECT_EQ(Global::TowerSkillCsv.find("PTrueEye0101")->TowerBuff, "TB00346;TB00356;TB00336;");
    EXPECT_EQ(Global::TowerSkillCsv.find("swordsman_basicattack0104")->TowerBuff, "");
    // Carried unread without its closing ";": split, it keeps two of its three pieces.
    EXPECT_EQ(string::split(Global::TowerSkillCsv.find("cherry_basicattack0203")->AttributeSupport, ';'), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(Global::TowerSkillCsv.find("ARainOfFire0101")->AttributeSupport, "1;2;3;");
}

TEST_F(TowerSkills, ValuesByLevelAndTheKeptOddities) {
    // The literals end with the family and digits adds the level: at level 3, AThunderSlash0003
    // has ChainNumber 6. Families 01 and 11 of PDrumEcstasy lead to the same SlashCloud row of
    // their level, while the Pholdstep names carry the level without a leading zero.
    for (int level = 1; level <= 5; ++level) {
        const std::string digits = "0" + std::to_string(level);
        EXPECT_EQ(Global::TowerSkillCsv.find("AThunderSlash00" + digits)->ChainNumber, level + 3);
        EXPECT_EQ(Global::TowerSkillCsv.find("PDrumEcstasy01" + digits)->AfterSkill, "SlashCloud11" + digits);
        EXPECT_EQ(Global::TowerSkillCsv.find("PDrumEcstasy11" + digits)->AfterSkill, "SlashCloud11" + digits);
        EXPECT_EQ(Global::TowerSkillCsv.find("AIceNova02" + digits)->AfterSkill, "Pholdstep" + std::to_string(level));
    }
    EXPECT_EQ(Global::TowerSkillCsv.find("ATeleport0003")->ChainNumber, 3.5) << "halves are kept";
    const auto* eggplant = Global::TowerSkillCsv.find("eggplant_basicattack0001");
    EXPECT_EQ(eggplant->VimbleEnergy, 1.25);
    // 1.1 has no exact binary form, so this equality holds only while the cell is kept as a
    // double.
    EXPECT_EQ(eggplant->CD, 1.1);
    EXPECT_EQ(Global::TowerSkillCsv.find("AKamiKaze0105")->SkillRange, 0);
    EXPECT_EQ(Global::TowerSkillCsv.find("AKamiKaze0104")->SkillRange, 1);
    // These two rows name each other's icon. The values are pinned as shipped, so that a change to
    // the sheet which swaps them shows up here.
    EXPECT_EQ(Global::TowerSkillCsv.find("PSilenceArea0001")->SkillFile, "icn_ACallGhost.png");
    EXPECT_EQ(Global::TowerSkillCsv.find("ACallGhost0001")->SkillFile, "icn_PSilenceArea.png");
    EXPECT_EQ(Global::TowerSkillCsv.find("ATitanOfPower0104")->AttackAnimation, "APowerOfTitan");
    EXPECT_EQ(Global::TowerSkillCsv.find("PDrumEcstasy0001")->FrameEvent1, "onDrumEcstasyCB");
    EXPECT_EQ(Global::TowerSkillCsv.find("PAxeWave0104")->FrameEvent1, "onPAxeWaveCB");
    EXPECT_EQ(Global::TowerSkillCsv.find("AGiantArrow0202")->SkillEffectChange, "eff_banana_A_Inscription");
    EXPECT_EQ(Global::TowerSkillCsv.find("AThump0101")->BulletEffect, "");
}

// The skill object turns the cells into pixels: a reach of r + 0.5 cells, a dead zone of b + 0.5.
TEST_F(TowerSkills, TheGreensDeadZoneAndReachInPixels) {
    // createSkill reads the loaded tables, which is why this test runs on the fixture. A dead zone
    // of 1 cell gives 1.5 grid widths and a reach of 3 gives 3.5.
    const auto greens = TowerSkill::createSkill("greens_basicattack0001");
    ASSERT_TRUE(greens);
    EXPECT_DOUBLE_EQ(greens->getBlindRange(), 1.5 * Global::gridWidth);
    EXPECT_DOUBLE_EQ(greens->getRange(), 3.5 * Global::gridWidth);
    const auto onion = TowerSkill::createSkill("swordsman_basicattack0001");
    ASSERT_TRUE(onion);
    EXPECT_DOUBLE_EQ(onion->getRange(), 1.5 * Global::gridWidth) << "Range 1 reaches 1.5 cells";
    // Without a dead zone the half cell is not added: the result is 0, not 0.5 of a grid width.
    EXPECT_EQ(onion->getBlindRange(), 0);
}

TEST(TowerSkillSheets, TheGeneratorRefusesABrokenSheet) {
    // The smallest sheet that shows the forms a cell can take: one value for all rows, or a list
    // with one value for each of the five levels. One base makes 15 rows, three families of five
    // levels.
    const Json good = Json::parse(R"({"bases": [{"base": "PSmite", "cells": {"Range": 1.2, "CD": [5, 5, 5, 5, 5]}, "buffs": {"00": ["TB00001"]}}]})");
    ASSERT_EQ(TableRules::TowerSkillCsv({good})["rows"].size(), 15u);
    // In order: an unknown column, three levels instead of five, a type that the base already
    // decides, a number in a text column, a family left out, family 01 given twice, a base given
    // twice, a base without a type letter, a malformed buff id, buffs given in two places, and a
    // sheet without bases.
    const char* broken[] = {
        R"({"bases": [{"base": "PSmite", "cells": {"Rnage": 1}}]})",
        R"({"bases": [{"base": "PSmite", "cells": {"CD": [5, 5, 5]}}]})",
        R"({"bases": [{"base": "PSmite", "cells": {"SkillType": 3}}]})",
        R"({"bases": [{"base": "PSmite", "cells": {"AttackAnimation": 4}}]})",
        R"({"bases": [{"base": "PSmite", "cells": {"Range": {"00": 1, "01": 2}}}]})",
        R"({"bases": [{"base": "PSmite", "cells": {"Range": {"00 01": 1, "01 02": 2}}}]})",
        R"({"bases": [{"base": "PSmite"}, {"base": "PSmite"}]})",
        R"({"bases": [{"base": "Smite"}]})",
        R"({"bases": [{"base": "PSmite", "buffs": {"00": ["TB1"]}}]})",
        R"({"bases": [{"base": "PSmite", "buffs": {"00": ["TB00001"]}, "cells": {"TowerBuff": ""}}]})",
        R"({"rows": []})",
    };
    // Only a SheetError counts. A typing mistake in the JSON above would throw the parser's own
    // exception and fail the case.
    for (const char* text : broken) EXPECT_THROW((void)TableRules::TowerSkillCsv({Json::parse(text)}), TableRules::SheetError) << text;
}

// The shipped tower-skill file with one cell of one row changed.
std::string withSkillCell(const std::string& id, const std::string& column, const Json& value) {
    // Works on a freshly parsed copy and returns the whole table as text, ready for overlaySource.
    // If no row has the id, the table comes back unchanged and the broken-copy test fails for want
    // of a fault.
    Json doc = Json::parse(*Data::defaultSource()("TowerSkillCsv"));
    for (auto& row : doc["rows"])
        if (row["SkillID"] == id) row[column] = value;
    return doc.dump();
}

// The faulty row need not be the changed one, so the place where the fault is expected is given
// apart from the place of the change.
struct BrokenSkill {
    const char* id;
    const char* column;
    // Held as JSON so that a case can put either a number or a text into the cell with its type
    // kept.
    Json value;
    const char* faultKey;  // "" for a count of the whole table
    const char* faultColumn;
};

// GoogleTest finds this by its name and argument type and uses it to describe a case; without it a
// failing case would be shown as raw bytes.
void PrintTo(const BrokenSkill& c, std::ostream* os) { *os << c.id << " " << c.column << " = " << c.value.dump(); }

// One checker run over all the tables each: every case is a test of its own, so they run side by side.
class TowerSkillCheckBrokenCopy : public ::testing::TestWithParam<BrokenSkill> {};

// The first case drops the closing ";", so a split would lose TB00016. The second contradicts the
// family 01 in the id. The callback given to AThunderSlash0001 is PSmite's, and the clash is
// reported at PSmite0001. The last two changes are caught by a count over the whole table, which
// can't name a row.
const BrokenSkill kBrokenSkills[] = {
    {"PSmite0101", "TowerBuff", "TB00006;TB00016", "PSmite0101", "TowerBuff"},
    {"PSmite0101", "SkillFamily", 0, "PSmite0101", "SkillFamily"},
    {"PSmite0101", "TriggerTimes", 7, "PSmite0101", "TriggerTimes"},
    {"PSmite0101", "VimbleEnergy", 6, "PSmite0101", "VimbleEnergy"},
    {"AShotGun0203", "CostNumber", 90, "AShotGun0203", "CostNumber"},
    {"AIceNova0001", "SkillAdsorption", 2, "AIceNova0001", "SkillAdsorption"},
    {"pear_basicattack0001", "BlindRage", 1, "pear_basicattack0001", "BlindRage"},
    {"AThunderSlash0001", "FrameEvent1", "onPSmiteCB", "PSmite0001", "FrameEvent1/FrameEvent2"},
    {"ARainOfFire0101", "SkillRange", 0, "", ""},
    {"PTrueEye0001", "WeaponEffName", "eff_x", "", ""},
};

TEST_P(TowerSkillCheckBrokenCopy, FailsWithRowAndColumn) {
    const BrokenSkill& c = GetParam();
    const auto outcome = ContentCheck::check(overlaySource({{"TowerSkillCsv", withSkillCell(c.id, c.column, c.value)}}));
    ASSERT_TRUE(outcome.loaded) << outcome.loadError;
    bool named = false;
    std::string all;
    for (const auto& f : outcome.faults) {
        all += f.table + " " + f.key + " " + f.column + ": " + f.rule + "\n";
        // A fault of the whole table has an empty key, and then the column is not compared.
        // Otherwise table, key and column must all match, so an unrelated fault elsewhere can't
        // make the case pass.
        named = named || (f.table == "TowerSkillCsv" && f.key == c.faultKey && (c.faultKey[0] == '\0' || f.column == c.faultColumn));
    }
    EXPECT_TRUE(named) << c.id << " " << c.column << " = " << c.value.dump() << " passed:\n" << all;
    Data::reset();
}

// TEST_P runs only through this line. Each entry of the array becomes a test numbered by its
// position, from 0 to 9, so inserting an entry in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Copies, TowerSkillCheckBrokenCopy, ::testing::ValuesIn(kBrokenSkills));

}  // namespace
