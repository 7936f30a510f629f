// The rule-made tables: the files match their generator, and their rows keep the rules.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "data/Data.hpp"
#include "data/Tables.hpp"
#include "tests/data/TablesFixture.hpp"
#include "tools/TableRules.hpp"

namespace {

// Works on the files themselves and not on the loaded rows. The generator's tables are held in
// memory and compared with the files on disk, so a shipped file edited by hand, or a rule changed
// without writing the files again, fails here.
TEST(TableRules, ShippedFilesAreWhatTheGeneratorWrites) {
    std::string error;
    // On failure the result is empty and the reason is in error, which the next line prints before
    // anything reads the tables.
    const auto tables = TableRules::generate(Data::defaultDirectory(), error);
    ASSERT_TRUE(tables) << error;
    std::set<std::string> names;
    for (const auto& table : *tables) names.insert(table.first);
    // The full list of rule-made tables. Comparing whole sets catches a missing table as well as
    // an extra one, so a new table has to be added here too.
    const std::set<std::string> want = {"SerialKillCsv", "RoadGridConfig", "GoldPriceCsv", "TowerUpgrade", "RoleExp",
                                        "EquipExp", "CorpsExp", "TalentCsv", "CorpsEquip", "fateCsv", "ChargePointCsv",
                                        "TollgateScv", "MonsterCsv", "MonsterSkillCsv", "BlockCsv", "TollgateDrop",
                                        "MonsterEffectCsv", "TowerCsv", "TowerBuff", "AfterSkill", "Corps", "TaskCsv",
                                        "AchievementCsv", "TowerSkillCsv", "LangTowerCsv", "LangAchievementCsv",
                                        "LangTaskCsv", "LangMonsterCsv", "LangOtherCsv", "MonsterGroupCsv", "EndlessConfig", "WaveCsv",
                                        "EquipCsv", "Material", "LangEquipCsv", "LangMaterialCsv"};
    EXPECT_EQ(names, want);
    for (const auto& [name, generated] : *tables) {
        std::ifstream in(Data::defaultDirectory() / (name + ".json"));
        ASSERT_TRUE(in) << name;
        // The generated table is also turned into text and parsed again below, so both sides have
        // been through the same parser before they are compared.
        const auto shipped = nlohmann::json::parse(in);
        // Compared as values: rows, fields and numbers, whatever the spacing.
        EXPECT_EQ(shipped, nlohmann::json::parse(generated.dump())) << name << " differs from tools/tablegen's output";
    }
}

using RuleTables = ShippedTables;

TEST_F(RuleTables, LevelCurvesRunTheirTotals) {
    long long total = 0;
    for (int level = 1; level <= 60; ++level) {
        const auto* row = Global::RoleExp.find(level);
        ASSERT_NE(row, nullptr) << level;
        // The total includes the level's own requirement. Level 1 of RoleExp therefore has 35 in
        // both columns.
        total += row->ExpRequired;
        EXPECT_EQ(row->TotalExp, total) << "RoleExp " << level;
    }
    total = 0;
    ASSERT_NE(Global::EquipExp.find(0), nullptr);
    // Equipment has an additional row for level 0, equal to a default record, so the running total
    // below can start from 0 at level 1.
    EXPECT_EQ(*Global::EquipExp.find(0), Global::EquipExpRecord{});
    for (int level = 1; level <= 90; ++level) {
        const auto* row = Global::EquipExp.find(level);
        ASSERT_NE(row, nullptr) << level;
        total += row->ExpRequired;
        EXPECT_EQ(row->TotalExp, total) << "EquipExp " << level;
    }
    total = 0;
    for (int level = 1; level <= 90; ++level) {
        // This table names its step LevelExp where the other two have ExpRequired, but the total
        // follows the same rule.
        total += Global::CorpsExp.find(level)->LevelExp;
        EXPECT_EQ(Global::CorpsExp.find(level)->TotalExp, total) << "CorpsExp " << level;
    }
    // The telling values of each curve.
    const std::pair<int, int> role[] = {{1, 35}, {10, 575}, {20, 1815}, {30, 5765}, {40, 20085}, {50, 117285}, {60, 346485}};
    for (auto [level, value] : role) EXPECT_EQ(Global::RoleExp.find(level)->TotalExp, value) << level;
    const std::pair<int, int> equip[] = {{1, 10}, {19, 1045}, {20, 1245}, {29, 5295}, {40, 19045}, {49, 70795}, {60, 235245}, {90, 880245}};
    for (auto [level, value] : equip) EXPECT_EQ(Global::EquipExp.find(level)->TotalExp, value) << level;
    // With a total of 880245 at level 90, this last step leaves 857295 for level 89.
    EXPECT_EQ(Global::EquipExp.find(90)->ExpRequired, 22950);
    // This is three times the hero total of 997090, as each corps step up to level 60 costs three
    // hero steps.
    EXPECT_EQ(Global::CorpsExp.find(60)->TotalExp, 2991270);
    EXPECT_EQ(Global::CorpsExp.find(90)->TotalExp, 12796770);
}

TEST_F(RuleTables, HeroAndCorpsLevelUpCosts) {
    long long sum = 0;
    // The sum stops at 59, so the cost in row 60 is not part of it.
    for (int level = 1; level <= 59; ++level) sum += Global::TowerUpgrade.find(level)->TowerCost;
    EXPECT_EQ(sum, 893800);
    const std::pair<int, int> costs[] = {{1, 10}, {10, 100}, {19, 190}, {20, 230}, {24, 390}, {29, 990}, {30, 1190}, {31, 1490},
                                         {35, 3090}, {39, 5690}, {40, 6690}, {45, 17690}, {50, 38690}, {55, 69690}, {59, 101690}, {60, 103290}};
    for (auto [level, cost] : costs) EXPECT_EQ(Global::TowerUpgrade.find(level)->TowerCost, cost) << level;
    // The total includes the row's own cost: 893800 for levels 1 to 59 plus 103290 for level 60.
    EXPECT_EQ(Global::TowerUpgrade.find(60)->CostTotal, 997090);
    // A corps costs three times a hero up to level 60, then follows its own steps.
    for (int level = 1; level <= 60; ++level)
        EXPECT_EQ(Global::CorpsExp.find(level)->LevelExp, 3 * Global::TowerUpgrade.find(level)->TowerCost) << level;
    // Up to 60 these are the hero costs times three, such as 3 x 230 = 690 at level 20. Level 61
    // costs 308670, less than the 309870 before it, so the curve must not be taken as always
    // rising.
    const std::pair<int, int> corps[] = {{1, 30}, {20, 690}, {40, 20070}, {60, 309870}, {61, 308670}, {69, 323070}, {79, 329070}, {90, 342270}};
    for (auto [level, cost] : corps) EXPECT_EQ(Global::CorpsExp.find(level)->LevelExp, cost) << level;
}

TEST_F(RuleTables, GoldPriceIsOneHundredFortyPlusTenPerLevel) {
    ASSERT_EQ(Global::GoldPriceCsv.size(), 90u);
    // The price runs from 150 at level 1 to 1040 at level 90.
    for (int lv = 1; lv <= 90; ++lv) EXPECT_EQ(Global::GoldPriceCsv.find(lv)->Cost, 140 + 10 * lv);
    EXPECT_EQ(Global::GoldPriceCsv.find(60)->Cost, 740);
}

TEST_F(RuleTables, StreakStagesRiseByHalfAndEndAtTheCounterCap) {
    ASSERT_EQ(Global::SerialKillCsv.size(), 41u);
    int previous = 0;
    for (int s = 1; s <= 41; ++s) {
        const auto* row = Global::SerialKillCsv.find(s);
        // The bonus goes from 1 at stage 1 to 21 at stage 41. Halves are exact in binary, so a
        // strict comparison works.
        EXPECT_EQ(row->Bonues, 1 + 0.5 * (s - 1));
        EXPECT_EQ(row->Time, s == 1 ? 10 : 7);
        // The kill numbers must rise strictly. As the comparison starts from 0, the first stage
        // needs at least one kill.
        EXPECT_GT(row->MonsterNumber, previous);
        previous = row->MonsterNumber;
    }
    const std::pair<int, int> telling[] = {{1, 10}, {2, 20}, {10, 100}, {11, 120}, {16, 300}, {23, 1000}, {24, 1500}, {40, 9500}, {41, 9999}};
    for (auto [stage, number] : telling) EXPECT_EQ(Global::SerialKillCsv.find(stage)->MonsterNumber, number) << stage;
}

TEST_F(RuleTables, BuffCellsRepeatLevelOneUnderTheShortKey) {
    // One inner list per type and one value per level, both counted from 0, hence the "- 1" on
    // each index below. The values of type 7 fall from 0.9 to 0.55 while the others rise, so no
    // common direction can be tested.
    const double effects[8][4] = {{0.08, 0.14, 0.2, 0.3}, {0.05, 0.1, 0.15, 0.2}, {0.1, 0.15, 0.2, 0.3},   {2, 3, 4, 6},
                                  {0.04, 0.06, 0.08, 0.12}, {10, 15, 20, 30},     {0.9, 0.8, 0.7, 0.55}, {0.05, 0.1, 0.15, 0.2}};
    for (int type = 1; type <= 8; ++type) {
        const auto* shortRow = Global::RoadGridConfig.find("rg" + std::to_string(type));
        ASSERT_NE(shortRow, nullptr);
        // This is a copy, because its GridID is overwritten next. The id is the one field in which
        // the two rows may differ; with it made equal, the whole records can be compared.
        auto levelOne = *Global::RoadGridConfig.find("rg" + std::to_string(type) + "_1");
        levelOne.GridID = shortRow->GridID;
        EXPECT_EQ(*shortRow, levelOne);
        for (int level = 1; level <= 4; ++level) {
            const auto* row = Global::RoadGridConfig.find("rg" + std::to_string(type) + "_" + std::to_string(level));
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(row->Type, type);
            EXPECT_EQ(row->TypeLevel, level);
            EXPECT_DOUBLE_EQ(row->Effect, effects[type - 1][level - 1]);
            // The three effect names do not depend on the level, so each level is held against the
            // short row.
            EXPECT_EQ(row->RoadEffect, shortRow->RoadEffect);
            EXPECT_EQ(row->TowerEffect, shortRow->TowerEffect);
            EXPECT_EQ(row->WordEffect, shortRow->WordEffect);
        }
    }
    EXPECT_EQ(Global::RoadGridConfig.find("rg3")->TowerEffect, "Ex_RoadGrid_Speed");
    EXPECT_EQ(Global::RoadGridConfig.find("rg1")->WordEffect, "Ex_RoadGridTips_Attack02");
}

TEST_F(RuleTables, TalentsFollowTheirLayers) {
    ASSERT_EQ(Global::TalentCsv.size(), 28u);
    // The keys of this table are spelt "Telent" and have to be looked up that way.
    const auto* node = Global::TalentCsv.find("Telent0602");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->NeedStars, 150);
    EXPECT_EQ(node->CanLevelUpTimes, 12);
    EXPECT_EQ(node->ValueType, 2);
    EXPECT_EQ(node->ValueChange, 22);
    EXPECT_EQ(Global::TalentCsv.find("Telent0603")->ValueType, 1);
    EXPECT_EQ(Global::TalentCsv.find("Telent0704")->ValueChange, 28);
}

TEST_F(RuleTables, CorpsEquipmentBandsMatchTheGivenRows) {
    // This table has two keys. With the first alone, find gives the group of one corps, which is
    // then searched by the second; with both it goes straight to the row, as in find(2, 19).
    const auto* one = Global::CorpsEquip.find(1);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->size(), 6u);
    EXPECT_EQ(one->find(0)->CorpsImage, "Onion_01_01.png");
    EXPECT_EQ(one->find(49)->CorpsImage, "Onion_04_02.png");
    EXPECT_EQ(Global::CorpsEquip.find(2, 19)->CorpsImage, "Mushroom_03_01.png");
    // Ids run on across the corps. The first has six rows, so the second starts at 7.
    EXPECT_EQ(Global::CorpsEquip.find(2, 0)->Id, 7);
    const auto* peach = Global::CorpsEquip.find(15, 39);
    ASSERT_NE(peach, nullptr);
    // The three base items share the text of their ids except for the digit after B, which is 1
    // for the weapon, 2 for the off weapon and 3 for the hat.
    EXPECT_EQ(peach->BaseWeapon, "15B1S4T1");
    EXPECT_EQ(peach->BaseOffWeapon, "15B2S4T1");
    EXPECT_EQ(peach->BaseHat, "15B3S4T1");
    EXPECT_EQ(peach->CorpsImage, "Peach_04_01.png");
    // Fourteen corps with six rows each come before this one, and 14 x 6 + 5 = 89 makes it the
    // fifth row of its group.
    EXPECT_EQ(peach->Id, 89);
    EXPECT_EQ(Global::CorpsEquip.find(1, 19)->BaseWeapon, "1B1S3T1");
}

TEST_F(RuleTables, FatesOfHeroSetsTakeTheFourStarItemsOfOneBranch) {
    ASSERT_EQ(Global::fateCsv.size(), 38u);
    const auto* set = Global::fateCsv.find("Fate11");
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->Type, 2);
    EXPECT_EQ(set->Tower1, "T0101");
    // The equipment ids of a set share the ending T1 or T2: this one has T1 throughout, and the
    // last fate below uses T2.
    EXPECT_EQ(set->Equip1, "1B1S4T1");
    EXPECT_EQ(set->Equip3, "1B3S4T1");
    EXPECT_EQ(set->Prop1, "crit");
    EXPECT_EQ(set->Prop2, "mDef");
    EXPECT_EQ(set->Number1, 3);
    const auto* last = Global::fateCsv.find("Fate40");
    EXPECT_EQ(last->Equip2, "15B2S4T2");
    EXPECT_EQ(last->Prop2, "hp");
    EXPECT_EQ(last->Number2, 5);
    const auto* team = Global::fateCsv.find("Fate5");
    EXPECT_EQ(team->Type, 1);
    EXPECT_EQ(team->Tower3, "T1301");
    // A fate of three heroes leaves the fourth cell empty, and its effect list names the same
    // heroes again as one text.
    EXPECT_EQ(team->Tower4, "");
    EXPECT_EQ(team->EffectTowerList, "T0401;T0601;T1301");
    // The empty text is among the allowed names because a fate may leave a property cell unused.
    const std::set<std::string> props = {"atk", "crit", "hit", "hp", "pDef", "mDef", ""};
    for (const auto& entry : Global::fateCsv) {
        EXPECT_EQ(entry.record->Flag, 0);
        EXPECT_TRUE(props.count(entry.record->Prop1) && props.count(entry.record->Prop2)) << entry.key;
    }
    // The ids 9 and 10 are left out. Numbers 1 to 40 without these two make the 38 rows counted
    // above.
    EXPECT_EQ(Global::fateCsv.find("Fate9"), nullptr);
    EXPECT_EQ(Global::fateCsv.find("Fate10"), nullptr);
    EXPECT_NE(Global::fateCsv.find("Fate40"), nullptr);
}

TEST_F(RuleTables, EveryGoodsAndDrawPaidWithMoneyHasAPricePoint) {
    std::set<std::string> points;
    std::size_t expected = 0;
    // Counts the goods before looking for its row, so a missing row still adds to the expected
    // number. ASSERT leaves only this lambda, which means that the loops below carry on with the
    // next goods.
    auto check = [&](const std::string& id, int price) {
        ++expected;
        const auto* row = Global::ChargePointCsv.find(id);
        ASSERT_NE(row, nullptr) << id;
        // The point is stored as text, so the price is converted before the comparison: 6 must
        // appear as "6".
        EXPECT_EQ(row->Point, std::to_string(price)) << id;
        EXPECT_EQ(row->Payment, 2);
        points.insert(row->Point);
    };
    for (const auto& e : Global::NormalShop)
        if (e.record->UseType == 3) check(e.key, e.record->UseNumber);
    for (const auto& e : Global::SalesShop)
        if (e.record->UseType == 3) check(e.key, e.record->UseNumber);
    // EnergyPackage_2 is the single exception: it is skipped here, and the check below requires
    // that it has no price point.
    for (const auto& e : Global::GiftPackCsv)
        if (e.record->UseType == 3 && e.key != "EnergyPackage_2") check(e.key, e.record->UseNumber);
    // The lottery table keeps the same information under other names: CostType 3 marks a draw paid
    // with money, and CostCount is its price.
    for (const auto& e : Global::Treasure)
        if (e.record->CostType == 3) check(e.key, e.record->CostCount);
    EXPECT_EQ(expected, 33u);
    // Equal to the number of goods checked. As each of those was found under an id of its own, no
    // price point is left over without goods.
    EXPECT_EQ(Global::ChargePointCsv.size(), 33u);
    EXPECT_EQ(Global::ChargePointCsv.find("EnergyPackage_2"), nullptr);
    // The App Store validates one product per distinct price point.
    EXPECT_EQ(points, (std::set<std::string>{"1", "2", "6", "8", "10", "12", "15", "20", "25", "30", "68", "98"}));
    EXPECT_EQ(Global::ChargePointCsv.find("Lottery_21")->GoodType, 2);
    EXPECT_EQ(Global::ChargePointCsv.find("Lottery_31")->GoodType, 3);
    EXPECT_EQ(Global::ChargePointCsv.find("MonthCard")->GoodType, 1);
}

}  // namespace
