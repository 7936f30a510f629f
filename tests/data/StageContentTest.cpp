// The shipped tollgate, obstacle and monster rows as the battle reads them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "account/Formula.hpp"
#include "account/PlayerData.hpp"
#include "account/TollgateData.hpp"
#include "account/TowerCollection.hpp"
#include "Block/BlockMngBattle.hpp"
#include "GamePaths.hpp"
#include "data/Tables.hpp"
#include "tests/data/TablesFixture.hpp"

namespace {

using StageContent = ShippedTables;

// An obstacle's hit points when built: (HP + HPperLevel x the tollgate's obstacle level) x ObstacleHP.
TEST_F(StageContent, ObstacleHitPointsFollowTheTollgate) {
    // The expected hit points are written out as finished numbers, so a change in a block row, a
    // tollgate row or the level rule shows up here. They are compared within 1e-6 because a
    // decimal factor is seldom exact in binary.
    struct Case {
        const char* block;
        long long tollgate;
        double hp;
    };
    const Case cases[] = {
        {"Level1_1x1ob1", 2, 275},
        {"Level2_2x2ob1", 31, 19600},
        {"Ex_Level1_Fortress_4ob", 30, 120160},
        {"Level20000_2x2ob1", 20001, 19600},
    };
    for (const auto& c : cases) {
        const auto* row = Global::BlockCsv.find(c.block);
        ASSERT_NE(row, nullptr) << c.block;
        // The tollgate has to be set before the next calls: the current row and the block level
        // are both fetched without an argument and depend on this shared setting.
        TollgateData::setTollgate(c.tollgate);
        const auto* tollgate = TollgateData::getCurrentCsv();
        ASSERT_NE(tollgate, nullptr) << c.tollgate;
        const double level = static_cast<double>(TollgateData::getTollgateBlockLevel());
        EXPECT_NEAR((row->HP + row->HPperLevel * level) * tollgate->ObstacleHP, c.hp, 1e-6) << c.block << " in " << c.tollgate;
    }
}

TEST_F(StageContent, ObstacleFactorsByIndex) {
    const std::pair<long long, double> cases[] = {{5, 0.45}, {34, 0.71}, {2015, 1.05}, {2019, 1.8}, {2020, 1.8}, {10001, 0.33}};
    for (const auto& [id, factor] : cases) {
        // ASSERT ends the test at a missing row, so the line below never goes through a null
        // pointer. The id is printed to tell which row it was.
        ASSERT_NE(Global::TollgateScv.find(id), nullptr) << id;
        EXPECT_DOUBLE_EQ(Global::TollgateScv.find(id)->ObstacleHP, factor) << id;
    }
}

TEST_F(StageContent, RewardsByTier) {
    struct Case {
        long long id;
        int money, roleExp, equipExp;
    };
    const Case cases[] = {{1, 200, 40, 20}, {6, 200, 50, 20}, {90, 1000, 300, 180}, {2090, 1100, 500, 200}};
    for (const auto& c : cases) {
        const auto* r = Global::TollgateScv.find(c.id);
        ASSERT_NE(r, nullptr) << c.id;
        EXPECT_EQ(r->Money, c.money) << c.id;
        EXPECT_EQ(r->RoleExp, c.roleExp) << c.id;
        EXPECT_EQ(r->EquipExp, c.equipExp) << c.id;
    }
}

TEST_F(StageContent, MonsterStrengthAndKillScore) {
    const auto* bee = Global::MonsterCsv.find("M00101");
    ASSERT_NE(bee, nullptr);
    // One formula serves both columns: base value, growth per level and 10 go in, and 240 hit
    // points and a dodge level of 60 come out.
    EXPECT_EQ(Formula::MonsterHp(bee->HP, bee->HPperLevel, 10) * 1, 240);
    EXPECT_EQ(Formula::MonsterHp(bee->DdgLevel, bee->DdgLevelPerLevel, 10), 60);
    // For this row 122 x 1.18 is 143.96, and the expected score of 14 is a tenth of that as a
    // whole number.
    const auto* warrior = Global::MonsterCsv.find("M00001");
    ASSERT_NE(warrior, nullptr);
    // Factor 1 + 0.02 x 4 + 0.01 x (10 + 0) = 1.18 on 122 hit points.
    EXPECT_EQ(Formula::CalcScore4OneMonster(warrior->HP, warrior->MoveSpeedLevel, warrior->PDefLevel, warrior->MDefLevel,
                                            warrior->IsFlight == 1, warrior->ArmorType, 0.0),
              14);
}

// In endless battles the obstacle level comes from the owned heroes: (3 + 5 + 8 - 3) / 4.
TEST_F(StageContent, EndlessObstacleLevelIsNotRounded) {
    // The hero map is static and shared with other tests, so it is emptied first to leave exactly
    // three heroes in the sum. It is emptied again at the end, together with the level, so that
    // nothing leaks into a later test.
    PlayerData::towers.clear();
    int id = 1;
    for (const int level : {3, 5, 8}) {
        // All three entries have the same hero number and differ only in id, which is also their
        // map key as text. The sum therefore has to go by entry and not by distinct hero.
        PlayerData::towers[std::to_string(id)] = PlayerData::makeTower(engine::Json{{"id", id}, {"no", "T0101"}, {"lvl", level}});
        ++id;
    }
    // The result is not returned but left in mHpLevel, so this call must come before the check. 13
    // / 4 has to stay 3.25, where a division of whole numbers would give 3.
    BlockMng::getEquipLevel();
    EXPECT_DOUBLE_EQ(BlockMng::mHpLevel, 3.25);
    PlayerData::towers.clear();
    BlockMng::mHpLevel = 0;
}

// The battle plays an obstacle's rest, cooling, trigger and hit movements by the names of its row: an
// armature without one of them stands still and logs every time.
TEST_F(StageContent, ObstacleArmaturesHaveTheMovementsTheirRowsName) {
    // Counts the rows that were really compared. The skips below are silent, so without the final
    // check the test could pass having looked at nothing.
    int checked = 0;
    for (const auto& e : Global::BlockCsv) {
        const auto& r = *e.record;
        if (r.ModelID.empty() || r.EffectPath.empty())
            continue;
        // EffectPath and ModelID are joined with nothing between them, so a path that names a
        // folder must bring its own closing slash.
        const std::filesystem::path file =
            std::filesystem::path(GAME_SOURCE_ROOT) / "res/armature" / (r.EffectPath + r.ModelID + ".json");
        // A row whose armature file is absent is passed over and does not fail the test.
        if (!std::filesystem::exists(file))
            continue;
        std::ifstream in(file);
        const auto description = nlohmann::json::parse(in);
        std::set<std::string> movements;
        for (const auto& m : description["movements"])
            movements.insert(m["name"].get<std::string>());
        // Each pair holds a column's name, used only in the message, and a pointer to the text in
        // the row, which avoids copying it. An empty cell names no movement and is skipped.
        for (const auto& [column, name] : {std::pair{"IdleAct", &r.IdleAct}, std::pair{"CoolingAct", &r.CoolingAct},
                                           std::pair{"TriggerIdle", &r.TriggerIdle}, std::pair{"PlayerHitAct", &r.PlayerHitAct}})
            if (!name->empty()) {
                EXPECT_TRUE(movements.count(*name)) << e.key << " " << column << " \"" << *name << "\" is no movement of " << file;
            }
        ++checked;
    }
    EXPECT_GT(checked, 10);
}

}  // namespace
