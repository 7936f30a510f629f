// The shipped equipment and material rows as their readers see them, the generator's refusals of a
// broken sheet, and the content checker's verdict on broken copies of the two tables.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "account/Equip.hpp"
#include "account/TowerCollection.hpp"
#include "core/StringUtil.hpp"
#include "tests/data/TablesFixture.hpp"
#include "tools/EquipTables.hpp"
#include "tools/content/ContentCheck.hpp"

namespace {

using EquipRows = ShippedTables;
using Json = nlohmann::ordered_json;

// Each row is found by its id and compared with literal values, so a change to one of these
// shipped rows has to be made here too. find gives a null pointer for an id without a row, which
// is why rows held in a variable are asserted before their columns are read.
TEST_F(EquipRows, ChainLinksConstantsAndRecipes) {
    const auto* fork = Global::EquipCsv.find("14B2S2T1_1");
    ASSERT_NE(fork, nullptr);
    EXPECT_EQ(fork->NextEquip, "14B2S3T1;14B2S3T2;");
    // The column closes with ';', yet the split must give two ids and no empty third one, in the
    // order of the column.
    EXPECT_EQ(string::split(fork->NextEquip, ';'), (std::vector<std::string>{"14B2S3T1", "14B2S3T2"}));
    EXPECT_EQ(fork->ModelID, "shd_Chestnut_02_01.png") << "a step shows its chain base's picture";

    const auto* seven = Global::EquipCsv.find("9B3S4T2");
    ASSERT_NE(seven, nullptr);
    EXPECT_EQ(seven->UserStar, 7);
    EXPECT_EQ(seven->SellPrice, 1000);
    EXPECT_EQ(seven->CP, 85);
    EXPECT_EQ(seven->CPPer, 9);
    EXPECT_EQ(seven->Color, "238;117;253;");

    // A later step uses up the step before it: 11B3S4T2_2 takes one 11B3S4T2_1, then 15 pieces of
    // the base 11B3S4T2 and 15 of Material_04_02. The count in each MNumbers column belongs to the
    // Material column of the same number.
    const auto* hat = Global::EquipCsv.find("11B3S4T2_2");
    ASSERT_NE(hat, nullptr);
    EXPECT_EQ(hat->Material, "11B3S4T2_1");
    EXPECT_EQ(hat->MNumbers1, 1);
    EXPECT_EQ(hat->Material2, "11B3S4T2_pi");
    EXPECT_EQ(hat->MNumbers2, 15);
    EXPECT_EQ(hat->Material3, "Material_04_02");
    EXPECT_EQ(hat->MNumbers3, 15);
    EXPECT_EQ(hat->ModelID, "hat_Apple_04_02.png");
    EXPECT_EQ(hat->ItemShow, "icn_hat_Apple_04_02.png");

    const auto* twice = Global::EquipCsv.find("1B1S2T1");
    ASSERT_NE(twice, nullptr);
    EXPECT_EQ(twice->Material, "1B1S1T1");
    EXPECT_EQ(twice->Material2, "1B1S1T1") << "grade 2 takes its S1T1 twice";
    EXPECT_EQ(Global::EquipCsv.find("15B3S2T1_1")->Material2, "10B3S2T1") << "the feeder class's S2T1";

    const auto* piece = Global::Material.find("7B2S4T1_pi");
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->Type, 1);
    EXPECT_EQ(piece->Star, 4);
    EXPECT_EQ(piece->ModelID, "icn_shd_Blueberry_04_01.png");
    EXPECT_EQ(Global::Material.find("Material_03_02")->ModelID, "Material_03_02.png");
    // The sizes are exact, so a row added or dropped fails here even when no column above changes.
    // The generator test below expects the same 770 rows from the sheet.
    EXPECT_EQ(Global::EquipCsv.size(), 770u);
    EXPECT_EQ(Global::Material.size(), 184u);
}

// Skill and Speed are checked together because an item's row carries both. The two 1B2 rows have a
// skill but speed 0, while the B1 rows and ceshi003 have a speed of their own.
TEST_F(EquipRows, SkillsSpeedsAndTheTestWeapons) {
    struct Case {
        const char* id;
        const char* skill;
        double speed;
    };
    const Case cases[] = {
        {"1B2S2T1_1", "PSmite0002", 0},
        {"1B2S3T2_2", "PSmite0203", 0},
        {"6B1S4T2_3", "potato_basicattack0204", 1},
        {"6B1S4T1", "potato_basicattack0104", 0.96},
        {"14B1S3T1_1", "chestnut_basicattack0103", 1.09},
        {"7B1S4T1", "blueberry_basicattack0104", 1.1},  // not 1 / 0.225
        {"ceshi003", "boxer_basicattack0001", 1.33},
    };
    // The assertion inside the loop ends the whole test at the first missing row. A wrong skill or
    // speed is only recorded, so the remaining cases still run.
    for (const Case& c : cases) {
        const auto* row = Global::EquipCsv.find(c.id);
        ASSERT_NE(row, nullptr) << c.id;
        EXPECT_EQ(row->Skill, c.skill) << c.id;
        EXPECT_DOUBLE_EQ(row->Speed, c.speed) << c.id;
    }
    const auto* test = Global::EquipCsv.find("ceshi004");
    ASSERT_NE(test, nullptr);
    EXPECT_EQ(test->Skill, "gunner_basicattack0001");
    EXPECT_EQ(test->Sort, 769);
    EXPECT_EQ(test->Color, "237;237;237;") << "the star-1 white of the row it borrows from";
    EXPECT_EQ(test->ModelID, "wpn_Peanut_01_01.png");
    EXPECT_EQ(test->UserStar, 11);
    EXPECT_EQ(test->NextEquip, "");
    const auto* first = Global::EquipCsv.find("ceshi001");
    EXPECT_EQ(first->PAttack, 9999);
    EXPECT_EQ(first->MAttack, 9999) << "both attack pairs";
    EXPECT_EQ(Global::EquipCsv.find("ceshi002")->PAttack, 0);
    // The two branches of one weapon differ in their bullet effect: the T2 step has the name
    // ending in 02, the T1 step the plain one.
    EXPECT_EQ(Global::EquipCsv.find("15B1S4T2_1")->BulletEffectName, "eff_peach_BasicAttack02");
    EXPECT_EQ(Global::EquipCsv.find("15B1S4T1_1")->BulletEffectName, "eff_peach_BasicAttack");
}

// Through the item object: a value at level L is the column plus its growth x (L - 1).
TEST_F(EquipRows, TheFirstWeaponAtLevelsTenAndSixty) {
    // Both values grow by 2 a level. Attack starts at 8, so level 10 gives 8 + 2 x 9 = 26 and
    // level 60 gives 8 + 2 x 59 = 126. The slot value starts at 14 and gives 32 and 132 in the
    // same way. Counting the growth from level 0 would put each of them 2 too high.
    for (const auto& [level, attack, hit] : {std::tuple{1, 8, 14}, std::tuple{10, 26, 32}, std::tuple{60, 126, 132}}) {
        const auto item = Equip::createLocalWithLevel("1B1S1T1", level);
        ASSERT_TRUE(item);
        EXPECT_DOUBLE_EQ(item->getAttack(), attack) << "level " << level;
        EXPECT_DOUBLE_EQ(item->getHCAttrBySlot(), hit) << "level " << level;
        EXPECT_DOUBLE_EQ(item->getPMAttrBySlot(), 1) << "the speed does not grow";
    }
}

// The free tower's grade decode names rows of the shipped table, an average of 11 reading as 10.
TEST_F(EquipRows, EveryDecodedGradeNamesARow) {
    for (int g = 1; g <= 11; ++g) {
        const auto form = PlayerData::equipStarOf(g);
        // From rank 3 on a chain has two branches, T1 and T2, and both ids must have a row. Below
        // rank 3 only branch 1 is tried.
        for (int branch = 1; branch <= (form.rank >= 3 ? 2 : 1); ++branch) {
            // The braces hold the numbers of the id in the order they are written: {4, 2, 4, 1, 3}
            // gives 4B2S4T1_3, the id expected for grade 11 below.
            const std::string id = TableRules::equipId({4, 2, form.rank, branch, form.step});
            const auto* row = Global::EquipCsv.find(id);
            ASSERT_NE(row, nullptr) << "grade " << g << ": " << id;
            // UserStar counts the grade itself, so the row reached from grade g must carry g.
            // Grades 10 and 11 both reach a row of UserStar 10.
            EXPECT_EQ(row->UserStar, std::min(g, 10)) << id;
        }
    }
    EXPECT_EQ(TableRules::equipId({4, 2, PlayerData::equipStarOf(11).rank, 1, PlayerData::equipStarOf(11).step}), "4B2S4T1_3");
}

// Reads the file anew at each call, so a caller may edit the result without touching what the next
// caller gets.
Json sheet() {
    std::ifstream in(TableRules::sheetsDirectory() / "EquipSheet.json");
    return Json::parse(in);
}

Json towerSkills() { return Json::parse(*Data::defaultSource()("TowerSkillCsv")); }

TEST(EquipSheet, TheGeneratorRefusesABrokenSheet) {
    const Json skills = towerSkills();
    // The unbroken sheet has to pass first. Without this, a generator that refused everything
    // would satisfy all the cases below.
    ASSERT_EQ(TableRules::EquipCsv(sheet(), skills)["rows"].size(), 770u);
    // The edits reach cells by section, row index and cell index, not by id. Moving rows or cells
    // in the sheet changes what a case breaks, so the indices have to be moved along with them.
    std::vector<std::pair<const char*, std::function<void(Json&)>>> breaks = {
        {"a speed that is not 1 / CD", [](Json& s) { s["speed"]["rows"][5][4] = Json::array({0.93, 0.94}); }},
        {"a given row off its class table", [](Json& s) { s["given"]["rows"][0][3][9] = 1696; }},
        {"a given row of a column its slot lacks", [](Json& s) { s["given"]["rows"][0][2] = "Crit"; }},
        {"a skill base without rows", [](Json& s) { s["classes"]["rows"][0][9] = "PSmote"; }},
        {"a missing section", [](Json& s) { s.erase("grades"); }},
        {"a test row borrowing an unknown row", [](Json& s) { s["testRows"]["rows"][0][2] = "1B1S5T1"; }},
    };
    for (auto& [what, change] : breaks) {
        Json broken = sheet();
        change(broken);
        // Only SheetError counts as a refusal. Another exception type, such as one from a failed
        // JSON access, fails the case.
        EXPECT_THROW((void)TableRules::EquipCsv(broken, skills), TableRules::SheetError) << what;
    }
}

// Gives the text of a whole shipped table with one cell replaced. Rows are matched by ID, or by
// PackageID where a row has no ID. A key that matches no row leaves the table as shipped, so
// callers must pass one that exists.
std::string withCell(const std::string& table, const std::string& key, const std::string& column, const Json& value) {
    Json doc = Json::parse(*Data::defaultSource()(table));
    for (auto& row : doc["rows"])
        if (row.value("ID", row.value("PackageID", Json())) == key) row[column] = value;
    return doc.dump();
}

// Looks for one fault with exactly this table, key and column. Further faults are allowed, since
// one wrong cell can break several rules.
bool names(const ContentCheck::Outcome& o, const std::string& table, const std::string& key, const std::string& column) {
    for (const auto& f : o.faults)
        if (f.table == table && f.key == key && f.column == column) return true;
    return false;
}

// One edit and the fault it must raise. The column edited and the column named can differ: a
// changed MNumbers3 is reported under Material2, and a changed Star under ID.
struct BrokenCopy {
    const char* table;
    const char* id;
    const char* column;
    Json value;
    const char* fault;  // the column the fault names
};

// GoogleTest finds this function through the parameter's namespace and uses it to print a case. It
// has to stay in the same namespace as BrokenCopy, or the struct is printed as raw bytes.
void PrintTo(const BrokenCopy& c, std::ostream* os) { *os << c.table << " " << c.id << " " << c.column << " = " << c.value.dump(); }

// One checker run over all the tables each: every case is a test of its own, so they run side by side.
class EquipCheckBrokenCopy : public ::testing::TestWithParam<BrokenCopy> {};

// Each value can be loaded but breaks a rule of content. The first case holds the two shipped
// links in swapped order, so the order of NextEquip is checked as well as its ids.
const BrokenCopy kBrokenCopies[] = {
    {"EquipCsv", "14B2S2T1_1", "NextEquip", "14B2S3T2;14B2S3T1;", "NextEquip"},
    {"EquipCsv", "3B1S3T1", "Material", "3B1S2T1", "Material"},
    {"EquipCsv", "5B2S4T1_2", "MNumbers3", 14, "Material2"},
    {"EquipCsv", "1B3S3T1_1", "Hp", 452, "Hp"},             // top x factor gives 449, within 1
    {"EquipCsv", "2B1S4T2", "MAttack", 200, "MAttack"},     // falls along the chain
    {"EquipCsv", "8B2S3T2", "Crit", 30, "Crit"},            // near the rule, but not its branch's twin
    {"EquipCsv", "6B1S3T2", "Speed", 0.93, "Speed"},
    {"EquipCsv", "9B2S3T1", "Skill", "PIronFist0203", "Skill"},
    {"EquipCsv", "4B2S1T1", "BulletEffectName", "eff_mage_BasicAttack", "BulletEffectName"},
    {"EquipCsv", "10B1S1T1", "AttackType", 1, "AttackType"},
    {"EquipCsv", "12B3S4T1", "ModelID", "hat_Eggplant_04_02.png", "ModelID"},
    {"EquipCsv", "13B1S2T1", "Sort", 1, "Sort"},
    {"Material", "3B1S3T1_pi", "ModelID", "icn_wpn_Broccoli_03_02.png", "ModelID"},
    {"Material", "Material_04_01", "Star", 3, "ID"},
    {"ShopPackageCsv", "GiftPakage_1", "Tools2ID", "99B1S4T1L5", "Tools2ID"},
};

TEST_P(EquipCheckBrokenCopy, FailsWithRowAndColumn) {
    const BrokenCopy& c = GetParam();
    const auto outcome = ContentCheck::check(overlaySource({{c.table, withCell(c.table, c.id, c.column, c.value)}}));
    // A copy that did not load proves nothing about the rules, so the load is asserted before the
    // faults are searched.
    ASSERT_TRUE(outcome.loaded) << outcome.loadError;
    EXPECT_TRUE(names(outcome, c.table, c.id, c.fault)) << c.table << " " << c.id << " " << c.column << " = " << c.value.dump();
    Data::reset();
}

// Each row of the array becomes a test numbered by its position. A row inserted in the middle
// renumbers those after it, which matters to anyone filtering by test name.
INSTANTIATE_TEST_SUITE_P(Copies, EquipCheckBrokenCopy, ::testing::ValuesIn(kBrokenCopies));

// A package's equipment may carry a level after "L".
TEST(EquipCheck, APackagesEquipmentMayCarryALevel) {
    // 4B1S2T1L9 is the item 4B1S2T1 at level 9. The broken copies above include 99B1S4T1L5, which
    // has a level too and is still refused, so the part before the "L" must name a real item.
    const auto levelled =
        ContentCheck::check(overlaySource({{"ShopPackageCsv", withCell("ShopPackageCsv", "GiftPakage_1", "Tools2ID", "4B1S2T1L9")}}));
    ASSERT_TRUE(levelled.loaded);
    EXPECT_FALSE(names(levelled, "ShopPackageCsv", "GiftPakage_1", "Tools2ID"));
    Data::reset();
}

}  // namespace
