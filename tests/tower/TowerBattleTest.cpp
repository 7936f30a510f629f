// Towers in a battle: tollgate 2 entered through the real start path against a recording game
// server; its preset map towers and two built ones kill monsters of the registry walking path 1,
// one is upgraded to level 3 and casts, and the battle-end report counts the builds, kills and casts.
#include "Monster/MonsterManager.hpp"
#include "Tower/TowerMng.hpp"
#include "account/Equip.hpp"
#include "battle/GameScene.hpp"
#include "battle/Grid.hpp"
#include "tests/battle/BattleSceneSupport.hpp"
#include "tests/tower/TowerTestSupport.hpp"

#include <gtest/gtest.h>

namespace {

class TowerBattle : public battletest::BattleSceneTest {
protected:
    void SetUp() override
    {
        battletest::BattleSceneTest::SetUp();
        // The scene's tables with the tower test rows: the built heroes wear test items whose
        // active skill exists.
        auto status = Global::load(1.f, towertest::towerTables(battletest::sceneTables()));
        ASSERT_TRUE(status.ok()) << status.message;
    }
    static OwnedTower::Items items()
    {
        OwnedTower::Items e;
        e[0] = Equip::createLocalWithLevel("TestMain", 1);
        e[1] = Equip::createLocalWithLevel("TestOff", 1);
        e[2] = Equip::createLocalWithLevel("TestHelm60", 1);
        return e;
    }
    static void frames(float seconds)
    {
        for (float t = 0; t < seconds; t += 1.f / 60)
            engine::Director::getInstance().tick(1.f / 60);
    }
};

}  // namespace

TEST_F(TowerBattle, TowersKillRealMonstersReachLevelThreeCastAndTheReportCountsThem)
{
    enter(2);
    const size_t preset = TowerMng::towers.size();
    ASSERT_GT(preset, 0u) << "tollgate 2's map places towers";
    // Beside the first stretches of path 1 (column 4 down to row 10, then row 10 to column 1).
    auto first = TowerMng::createTower("TestHero_Plain", items(), GridTable.find(113), 1, true);
    auto second = TowerMng::createTower("TestHero_Plain", items(), GridTable.find(93), 1, true);
    ASSERT_TRUE(first && second);
    play();

    // Two paid upgrades as soon as each effect is over.
    for (int i = 0; i < 2; ++i) {
        first->upGrade();
        frames(1);
    }
    ASSERT_EQ(first->getLevel(), 3);
    TowerMng::addPowerToTowers(100);
    frames(1.5f);
    ASSERT_TRUE(first->wheatherCanUseSkill());

    // Three monsters of the registry walk path 1 from its start.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(MonsterManager::spawnMonster("M00101", 1, 1, 2, 1));
        frames(0.5f);
    }
    // Cast at the first monster that comes near.
    bool cast = false;
    for (float t = 0; t < 60 && !cast; t += 1.f / 60) {
        for (const auto& [uuid, m] : MonsterManager::mAllMonsters)
            if (m->isAlive()) {
                const auto p = m->getPosition();
                const auto q = first->getPosition();
                if (std::hypot(p.x - q.x, p.y - q.y) < first->getRange()) {
                    cast = first->useSkill(0, p);
                    break;
                }
            }
        engine::Director::getInstance().tick(1.f / 60);
    }
    ASSERT_TRUE(cast) << "a monster came within reach";
    for (float t = 0; t < 60 && !MonsterManager::hasNoMonsters(); t += 1.f / 60)
        engine::Director::getInstance().tick(1.f / 60);
    EXPECT_TRUE(MonsterManager::hasNoMonsters()) << "every monster was killed or reached the end";

    const auto rows = GameData::mReq.toJson()["data"]["data_statistics"];
    int kills = 0;
    bool counted = false;
    for (const auto& r : rows) {
        for (const auto& k : r["normal_monster"])
            kills += k["num"].get<int>();
        if (r["tower_id"] == "TestHero_Plain") {
            counted = true;
            EXPECT_EQ(r["build_count"], 2);
            EXPECT_EQ(r["use_skill"], 1);
        }
    }
    EXPECT_TRUE(counted);
    EXPECT_GE(kills, 1) << "a kill is counted for the tower that struck it: " << rows.dump();
}
