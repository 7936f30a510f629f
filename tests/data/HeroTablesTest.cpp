// The shipped hero, tower-buff, ground-effect, corps, task and achievement rows: the values their
// readers depend on, and the cross-table checker's verdict on them and on broken copies.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

#include "account/Lord.hpp"
#include "account/OwnedTower.hpp"
#include "engine/Json.hpp"
#include "tests/data/TablesFixture.hpp"
#include "tools/HeroCheck.hpp"
#include "tools/HeroTables.hpp"

namespace {

using HeroTables = ShippedTables;

TEST_F(HeroTables, HeroIdsFollowTypeAndPlace) {
    // A type has ten places over four ranks, and rank r fills r of them: place 1 is rank 1, 2 and
    // 3 are rank 2, 4 to 6 are rank 3, and 7 to 10 are rank 4. So T0703_3 is place 6 and T0704_4
    // is place 10. HostLevel is the number after the underscore less one, and 0 for the base hero.
    const std::tuple<int, const char*, int, int> places[] = {{1, "T0701", 1, 0}, {2, "T0702_1", 2, 0}, {6, "T0703_3", 3, 2}, {10, "T0704_4", 4, 3}};
    for (const auto& [place, id, rank, host] : places) {
        EXPECT_EQ(TableRules::towerId(7, place), id);
        const auto* row = Global::TowerCsv.find(id);
        ASSERT_NE(row, nullptr) << id;
        EXPECT_EQ(row->TypeLevel, place) << id;
        EXPECT_EQ(row->Level, rank) << id;
        EXPECT_EQ(row->HostLevel, host) << id;
        EXPECT_EQ(row->Prototype, "T0701") << id;
        // Sort runs on through the types, ten to each. Type 7 comes after six types, so its places
        // take 61 to 70.
        EXPECT_EQ(row->Sort, 60 + place) << id;
    }
    EXPECT_EQ(Global::TowerCsv.find("T0701")->UpgradeTower, "T0702_1");
    EXPECT_EQ(Global::TowerCsv.find("T0704_4")->UpgradeTower, "");
    // Fifteen types with ten places each make 150 rows.
    EXPECT_EQ(Global::TowerCsv.size(), 150u);
    EXPECT_EQ(Global::TowerCsv.find("T1601"), nullptr) << "hero types 16 to 20 have no rows";
}

TEST_F(HeroTables, StatsComeFromGrowthAndItsSquareRoot) {
    // The column is a pointer to a member of the record, so one loop can check different columns.
    // This form takes only columns declared as double.
    struct Case {
        const char* id;
        double Global::TowerCsvRecord::*column;
        double value;
    };
    using R = Global::TowerCsvRecord;
    // Where a start value and its growth are both listed, the start is 20 times the square root of
    // the growth, rounded. A growth of 10 gives 63.2, so 63; 168 gives 259.2, so 259; 134 gives
    // 231.5, so 232. A growth of 0 gives a start of 0, as in the PAttack columns of T0504_4.
    const Case cases[] = {
        {"T0101", &R::PAttackPer, 10}, {"T0101", &R::PAttack, 63},  {"T0101", &R::HPPer, 168},     {"T0101", &R::Hp, 259},
        {"T1104_4", &R::PAttack, 227}, {"T0504_4", &R::MAttack, 232}, {"T0504_4", &R::Hp, 513},   {"T0504_4", &R::Crit, 69},
        {"T0504_4", &R::PAttack, 0},   {"T0504_4", &R::PAttackPer, 0}, {"T0504_4", &R::MAttackPer, 134}, {"T0101", &R::Hit, 35},
    };
    for (const Case& c : cases) {
        const auto* row = Global::TowerCsv.find(c.id);
        ASSERT_NE(row, nullptr) << c.id;
        EXPECT_EQ(row->*c.column, c.value) << c.id;
    }
    // The price has a fraction, so the column and whatever reads it must not be narrowed to an
    // integer.
    EXPECT_EQ(Global::TowerCsv.find("T1001")->SellPrice, 79.2);
    EXPECT_EQ(Global::TowerCsv.find("T0101")->XiangKe, "1;");
    EXPECT_EQ(Global::TowerCsv.find("T0104_4")->ModelFile, "Tower/chr_swordsman_sml/swordsman.ExportJson");
    // Both colours fit a cycle of five types: type 15 takes the colour of type 5, and type 6 that
    // of type 1.
    EXPECT_EQ(Global::TowerCsv.find("T1501")->BackColor, "T05");
    EXPECT_EQ(Global::TowerCsv.find("T0601")->BackColor, "T01");
}

TEST_F(HeroTables, AnOwnedOnionAtLevelThirtyAddsItsGrowth) {
    // The hero is built from JSON as an owned one, with its own id, its table row in "no" and its
    // level in "lvl".
    auto hero = OwnedTower::create(engine::Json{{"id", "1"}, {"no", "T0101"}, {"lvl", 30}});
    ASSERT_TRUE(hero);
    // Level 1 is the table's start value, so level 30 adds 29 growths and not 30: 63 + 290 = 353
    // attack, 259 + 4872 = 5131 hit points and 50 + 261 = 311 power.
    EXPECT_EQ(hero->calcAttack(), 63 + 10 * 29);
    EXPECT_EQ(hero->calcHitPoint(), 259 + 168 * 29);
    EXPECT_EQ(hero->battlePower(), 50 + 9 * 29);
}

TEST_F(HeroTables, BuffRowsKeepTheirOddities) {
    EXPECT_EQ(Global::TowerBuff.size(), 697u);
    // Times are in fractions as well as whole numbers, so the column has to stay a floating-point
    // one.
    EXPECT_EQ(Global::TowerBuff.find("TB00011")->Time, 3);
    EXPECT_EQ(Global::TowerBuff.find("TB00012")->Time, 1.5);
    EXPECT_EQ(Global::TowerBuff.find("TB00015")->Time, 2.4);
    const auto* counter = Global::TowerBuff.find("TB00706");
    ASSERT_NE(counter, nullptr);
    // The four columns are compared as one tuple, because it is their combination that makes the
    // row what it is. The effect name alone would suggest a stun, while Type and Flag decide
    // otherwise.
    EXPECT_EQ(std::make_tuple(counter->Type, counter->Flag, counter->Time, counter->SustainEffect),
              std::make_tuple(2, 3, 3.0, std::string("Stun_Hit")))
        << "a root, not a stun";
    EXPECT_EQ(Global::TowerBuff.find("TB00611")->Number, 0.95);
    EXPECT_EQ(Global::TowerBuff.find("TB00615")->Number, 0.8);
    EXPECT_EQ(Global::TowerBuff.find("TB00606")->Number, 0.1);
    EXPECT_EQ(Global::TowerBuff.find("TB00606")->Superposition, 1);
    EXPECT_EQ(Global::TowerBuff.find("TB00001")->SkillName, "PSmite0001");
    EXPECT_EQ(Global::TowerBuff.find("TB00580")->SkillName, "AVoodooAvatar1205");
    EXPECT_EQ(Global::TowerBuff.find("TB00740")->SkillName, "SlashCloud1103");
    // The ids have gaps. TB00140 has no row although higher numbers do, so code that walks the ids
    // by counting must expect a null pointer.
    EXPECT_EQ(Global::TowerBuff.find("TB00140"), nullptr);
    EXPECT_EQ(Global::TowerBuff.find("TB00743"), nullptr);

    // Gathers every row that is not of Type 3 and has Target 1. The whole set is compared, so a
    // new row of this kind fails the test just as a lost one does.
    std::set<std::string> selfTargets;
    for (const auto& e : Global::TowerBuff)
        if (e.record->Type != 3 && e.record->Target == 1) selfTargets.insert(e.key);
    EXPECT_EQ(selfTargets, (std::set<std::string>{"TB00722", "TB00738", "TB00739", "TB00740", "TB00741", "TB00742"}));
}

TEST_F(HeroTables, GroundEffectsByLevel) {
    EXPECT_EQ(Global::AfterSkill.size(), 67u);
    // The times are listed and not computed because they do not fall evenly: 0.04 from level 1 to
    // 2, then 0.02 at each further level. Level n stands at index n - 1.
    const double axe[] = {0.4, 0.36, 0.34, 0.32, 0.3};
    for (int level = 1; level <= 5; ++level) {
        // The id of a ground effect is its skill's name with the level written directly after it,
        // as in AFlyingAxe3.
        const auto* row = Global::AfterSkill.find("AFlyingAxe" + std::to_string(level));
        ASSERT_NE(row, nullptr) << level;
        EXPECT_EQ(row->hurtCD, axe[level - 1]) << level;
    }
    EXPECT_EQ(Global::AfterSkill.find("SlashCloud1103")->TowerBuff, "TB00740") << "no closing ';'";
    EXPECT_EQ(Global::AfterSkill.find("ACallGhost4")->SpecialTime, 4.5);
    EXPECT_EQ(Global::AfterSkill.find("AKamiKaze5")->SkillType, 5);
    EXPECT_EQ(Global::AfterSkill.find("Pholdstep3")->HeartHp, 4.5);
    // A negative number is valid in this column, so a reader must not take it for a missing value.
    EXPECT_EQ(Global::AfterSkill.find("OSyrup")->SpecialNumber, -0.3);
    ASSERT_NE(Global::AfterSkill.find(""), nullptr);
    EXPECT_EQ(*Global::AfterSkill.find(""), Global::AfterSkillRecord{});
}

TEST_F(HeroTables, AnOnionCorpsAtLevelThree) {
    const auto lord = Lord::create(engine::Json{{"lord_id", "1"}, {"lord_no", "T0101"}, {"corps_level", 3}});
    ASSERT_TRUE(lord);
    // As with a hero, level 1 is the start value. Level 3 adds two growths: 225 + 254 = 479 life
    // and 73 + 30 = 103 power.
    EXPECT_EQ(lord->getCurrLife(), 225 + 2 * 127);
    EXPECT_EQ(lord->getBattlePower(), 73 + 2 * 15);
    // Every type's given endpoints, and Eggplant's crit kept off the square-root rule.
    EXPECT_EQ(Global::Corps.find("T1201")->Crit, 89);
    // By the rule of 20 times the square root of the growth, a CritPer of 53 would start at about
    // 146. The row has 230, so this value must not be recomputed from its growth. The life of
    // T0101 does follow the rule: a growth of 127 gives 225.
    EXPECT_EQ(Global::Corps.find("T1204_4")->Crit, 230);
    EXPECT_EQ(Global::Corps.find("T1204_4")->CritPer, 53);
    EXPECT_EQ(Global::Corps.find("T0804_4")->HPPer, 1032);
    EXPECT_EQ(Global::Corps.find("T0504_4")->MAttack, 265);
    EXPECT_EQ(Global::Corps.find("T0504_4")->PAttack, 0);
    EXPECT_EQ(Global::Corps.find("T1505_5")->BroNumber, 10);
    EXPECT_EQ(Global::Corps.find("T0105_5")->Hp, 630);
    // Corps have a fifth rank with five more places, which makes 15 to a type and 225 for fifteen
    // types.
    EXPECT_EQ(Global::Corps.size(), 225u);
}

TEST_F(HeroTables, CorpsLevelsOutsideTheTableCountAsTheNearest) {
    // Levels are held to 1 through 90. The last value does not fit 32 bits, and its low 32 bits
    // are all zero: narrowed to an int before the limit is applied, it would count as level 1 and
    // not as 90.
    const std::pair<long long, int> levels[] = {{0, 1}, {-5, 1}, {1, 1}, {90, 90}, {91, 90}, {1LL << 40, 90}};
    for (const auto& [given, counted] : levels) {
        const auto lord = Lord::create(engine::Json{{"lord_id", "1"}, {"lord_no", "T0101"}, {"corps_level", given}});
        ASSERT_TRUE(lord) << given;
        EXPECT_EQ(lord->getCorpsLevel(), counted) << given;
        // The power must come from the limited level, not from the one given: 91 and 1 << 40 both
        // give 73 + 89 x 15 = 1408.
        EXPECT_EQ(lord->getBattlePower(), 73 + (counted - 1) * 15) << given;
    }
    // A lord whose id has no hero or corps row is left out.
    EXPECT_FALSE(Lord::create(engine::Json{{"lord_id", "2"}, {"lord_no", "T1604_1"}}));
    EXPECT_FALSE(Lord::create(engine::Json{{"lord_id", "3"}, {"lord_no", "T0105_1"}})) << "a corps row without a hero row";
}

TEST_F(HeroTables, AchievementsAfterTheRegrouping) {
    // An achievement is found by two numbers, its group and its step within the group.
    // AchievementID is a separate text: step 3 of group 1040 is 1108, and step 1 of group 1041 is
    // 1112.
    ASSERT_NE(Global::AchievementCsv.find(1000, 1), nullptr);
    EXPECT_EQ(Global::AchievementCsv.find(1000, 1)->AchievementID, "1001");
    EXPECT_EQ(Global::AchievementCsv.find(1040, 3)->AchievementID, "1108");
    EXPECT_EQ(Global::AchievementCsv.find(1041, 1)->AchievementID, "1112");
    EXPECT_EQ(Global::AchievementCsv.find(1041, 3)->AchievementID, "1114");
    // Asked with the group alone, find gives a null pointer when that group does not exist.
    EXPECT_EQ(Global::AchievementCsv.find(1002), nullptr);
    EXPECT_EQ(Global::AchievementCsv.find(1031), nullptr);
    // In these two groups the condition gets smaller from step to step, so code must not assume
    // that a later step has the larger number.
    const std::tuple<int, int, int, int> falling[] = {{1036, 70, 60, 50}, {1037, 40, 25, 10}};
    for (const auto& [group, a, b, c] : falling) {
        EXPECT_EQ(Global::AchievementCsv.find(group, 1)->Condition1, a);
        EXPECT_EQ(Global::AchievementCsv.find(group, 2)->Condition1, b);
        EXPECT_EQ(Global::AchievementCsv.find(group, 3)->Condition1, c);
        EXPECT_EQ(Global::AchievementCsv.find(group, 1)->AchievementSharing, 1);
    }
    EXPECT_EQ(Global::AchievementCsv.find(1028, 2)->TaskType1, 20005);
    EXPECT_EQ(Global::AchievementCsv.find(1040, 1)->AchievementType2, 6);
}

TEST_F(HeroTables, TaskRowsByTheirGroups) {
    EXPECT_EQ(Global::TaskCsv.size(), 88u);
    // The twelve tasks from 139 to 150 share one period, 25 to 30 November.
    for (int id = 139; id <= 150; ++id) {
        const auto* task = Global::TaskCsv.find(id);
        // substr(5) drops the four digits of the year and the slash, leaving month and day. The
        // dates must keep a four-digit year, or the panel would cut them in the wrong place.
        ASSERT_NE(task, nullptr) << id;
        // The panel shows each date from its sixth character.
        EXPECT_EQ(task->Start.substr(5) + "-" + task->Over.substr(5), "11/25-11/30") << id;
    }
    // Months and days are written without a leading zero, so the length of a date varies and only
    // its first five characters are fixed.
    EXPECT_EQ(Global::TaskCsv.find(106)->Start, "2015/6/1");
    // The rows are taken mostly from the edges of the groups: 123 and 124 lie side by side but
    // differ in DailyLimit, and 325 and 326 differ in TaskSubSystem. A row moved across such an
    // edge is noticed here.
    const std::tuple<int, int, int, int, int> rules[] = {
        // id, TaskSystem, TaskSubSystem, DailyRefresh, DailyLimit
        {101, 1, 0, 1, 0}, {123, 1, 0, 1, 0}, {124, 1, 0, 1, 1}, {162, 1, 0, 1, 1}, {301, 3, 1, 2, 1},
        {318, 3, 1, 2, 1}, {320, 3, 2, 2, 1}, {325, 3, 2, 2, 1}, {326, 3, 3, 2, 1}, {334, 3, 4, 2, 1},
    };
    for (const auto& [id, system, sub, refresh, limit] : rules) {
        const auto* task = Global::TaskCsv.find(id);
        ASSERT_NE(task, nullptr) << id;
        EXPECT_EQ(std::make_tuple(task->TaskSystem, task->TaskSubSystem, task->DailyRefresh, task->DailyLimit),
                  std::make_tuple(system, sub, refresh, limit))
            << id;
    }
    EXPECT_EQ(Global::TaskCsv.find(146)->RewardItemID, "T0901_pi");
    EXPECT_EQ(Global::TaskCsv.find(126)->Condition2, 1);
    EXPECT_EQ(Global::TaskCsv.find(163), nullptr);
}

TEST_F(HeroTables, TheCheckerPassesTheShippedTables) {
    HeroCheck::Findings findings;
    HeroCheck::run(findings);
    std::string all;
    // All findings are joined into one text, so a failing run shows every broken row at once and
    // not only the first.
    for (const auto& failure : findings.failures) all += failure.text() + "\n";
    EXPECT_TRUE(findings.failures.empty()) << all;
}

// The checker through a broken copy of one table: it names the table, the row and the column.
TEST(HeroCheck, BrokenCopiesFailWithTableRowAndColumn) {
    // This test has no fixture, so it loads the tables itself. The shipped source is the starting
    // point of each copy.
    const auto shipped = Data::defaultSource();
    struct Case {
        const char* table;
        const char* keyField;
        const char* row;
        const char* field;
        engine::Json value;
        const char* expected;
    };
    // Each value looks plausible by itself and is wrong only beside other rows or tables. T0304_1,
    // for example, is a hero of the right type, but it lies two ranks above T0302_2 and so skips
    // rank 3.
    const Case cases[] = {
        {"TowerCsv", "ID", "T0302_2", "UpgradeTower", "T0304_1", "TowerCsv T0302_2 UpgradeTower"},
        {"TowerCsv", "ID", "T0401", "Fate2", "Fate17", "TowerCsv T0401 Fate"},
        {"TowerBuff", "ID", "TB00212", "Target", 1, "TowerBuff TB00212 Target"},
        {"Corps", "ID", "T0903_2", "Hp", 1, "Corps T0903_2 stats"},
        {"TaskCsv", "TaskID", "117", "RewardItemID", "TaskPakage_9", "TaskCsv 117 RewardItemID"},
        {"ShopPackageCsv", "PackageID", "GiftPakage_1", "Tools1ID", "T1704_1", "ShopPackageCsv GiftPakage_1 Tools1ID"},
    };
    for (const Case& c : cases) {
        auto text = shipped(c.table);
        ASSERT_TRUE(text) << c.table;
        auto doc = engine::Json::parse(*text);
        bool changed = false;
        for (auto& row : doc["rows"]) {
            const auto& key = row.at(c.keyField);
            // Some tables key their rows by text and others by number. Numbers are turned into
            // text so that both can be compared with the row named in the case, such as "117" for
            // a TaskID.
            const std::string keyText = key.is_string() ? key.get<std::string>() : std::to_string(key.get<long long>());
            if (keyText == c.row) {
                row[c.field] = c.value;
                changed = true;
            }
        }
        // Without a matching row the copy would equal the shipped table and the missing finding
        // would be blamed on the checker.
        ASSERT_TRUE(changed) << c.table << " " << c.row;
        // HeroCheck::run is given no source and reads the tables already loaded, so the broken
        // copy has to be loaded, and loaded without error, before the run.
        const auto status = Data::load(overlaySource({{c.table, doc.dump()}}));
        ASSERT_TRUE(status.ok()) << status.message;
        HeroCheck::Findings findings;
        HeroCheck::run(findings);
        bool named = false;
        // rfind with position 0 asks whether the text begins with the expected words. Whatever
        // follows them in the finding is free to change, and a single matching finding is enough.
        for (const auto& failure : findings.failures) named = named || failure.text().rfind(c.expected, 0) == 0;
        EXPECT_TRUE(named) << c.expected;
        // Drops the broken copy before the next case, which builds its own from the shipped text.
        Data::reset();
    }
}

}  // namespace
