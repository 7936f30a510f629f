// Monsters in the real battle scene at 1/60 s frames: they walk, take a tower's strikes through the
// towers' link, carry statuses, cast, die and pay, and one escapes and hurts the end point; the last
// kill wins and the report goes to the game server.
#include "Monster/MonsterBuff.hpp"
#include "Monster/MonsterManager.hpp"
#include "Tower/TowerMng.hpp"
#include "battle/GameScene.hpp"
#include "battle/TerminalMng.hpp"
#include "core/BattleGold.hpp"
#include "tests/battle/BattleSceneSupport.hpp"
#include "tests/monster/MonsterTestSupport.hpp"
#include "tests/support/RecordingTower.hpp"

#include <gtest/gtest.h>

namespace {

class MonsterBattle : public battletest::BattleSceneTest {};

TEST_F(MonsterBattle, MonstersWalkAreStruckCastDieAndPayAndOneEscapes)
{
    enter(2);
    play();
    // Only these two monsters: the tollgate's own waves would hold the win back.
    auto waves = std::make_shared<monstertest::RecordingWaves>();
    waves->end = true;
    GameScene::WaveDelegate = waves;
    for (auto& [id, m] : std::map(MonsterManager::mAllMonsters))
        m->remove(false);
    auto walker = MonsterManager::spawnMonster("M00101", 1, 1, 0, 1, true);
    auto runner = MonsterManager::spawnMonster("M00101", 1, 1, 0, 1, false);
    ASSERT_TRUE(walker && runner);
    // A self-shield cast on its first frame.
    auto shield = std::make_shared<Global::MonsterSkillCsvRecord>();
    shield->ID = "scene_shield";
    shield->Type = "Buff";
    shield->Trigger = "Schedule";
    shield->CoolDown = 100;
    shield->TargetType = "monster";
    shield->TargetArea = "self";
    shield->TargetNumber = 1;
    shield->BuffProperty = "MDefence";
    shield->Delta = 1;
    shield->Duration = 50;
    shield->CasterType = "AllCaster";
    walker->mSkills.push_back({shield, 0});
    tick(1.f);
    EXPECT_GT(walker->mPathDistance, 40) << "the registry walks it every frame";
    EXPECT_TRUE(MonsterBuff::isExistBuff(*walker, "MDefence")) << "it cast its skill";

    // The tower strikes through the link the registry installed.
    auto tower = testsupport::RecordingTower::create();
    tower->att = {30, 0};
    ASSERT_TRUE(TowerMng::monsterExist(walker->UUID));
    // The towers' one lookup gives the monster's display position and its flags together.
    const auto seen = TowerMng::monsterLink.target(walker->UUID);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->displayPosition, walker->getDisplayPosition());
    EXPECT_FALSE(seen->flying || seen->burrowed || seen->hidden);
    walker->mIsBouncing = 1;
    EXPECT_TRUE(TowerMng::monsterLink.target(walker->UUID)->flying) << "a bouncing monster counts as flying";
    walker->mIsBouncing = 0;
    EXPECT_FALSE(TowerMng::monsterLink.target(999999)) << "no such monster";
    ASSERT_TRUE(TowerMng::towerAttackTarget(*tower, AttackFlagMonster, TowerTarget::ofMonster(walker->UUID),
                                            std::nullopt, 1, 1, "", 1));
    EXPECT_LT(walker->getHp(), walker->getMaxHp());
    walker->propertyChange("SlowByPercent", -0.5, 5, "scene");
    const double before = walker->mPathDistance;
    tick(1.f);
    EXPECT_NEAR(walker->mPathDistance - before, 25, 1.5) << "half speed";

    // The runner escapes: the end point pays its cost.
    const double hp = GameScene::terminalMng->HP;
    runner->mCurrentSpeed = 100000;
    tick(0.1f);
    EXPECT_TRUE(runner->mDeleted);
    EXPECT_DOUBLE_EQ(GameScene::terminalMng->HP, hp - runner->mCost);
    EXPECT_FALSE(GameScene::isOver()) << "one is still walking";

    // The kill pays gold and score and, the last monster gone, wins.
    const long long gold = Global::battleGold();
    const long long score = GameScene::getCurrScore();
    const size_t ends = game.count("game_end");
    for (int i = 0; i < 20 && !walker->mDeleted; ++i)
        (void)TowerMng::towerAttackTarget(*tower, AttackFlagMonster, TowerTarget::ofMonster(walker->UUID),
                                          std::nullopt, 1, 1, "", 1);
    EXPECT_TRUE(walker->mDeleted);
    EXPECT_EQ(Global::battleGold(), gold + 10);
    EXPECT_GT(GameScene::getCurrScore(), score);
    EXPECT_EQ(tower->powerGains.back(), Global::powerKill);
    EXPECT_TRUE(GameScene::isOver());
    EXPECT_TRUE(waitFor("game_end", ends + 1)) << "the win reaches the game server";
    const auto report = sentReport();
    EXPECT_FALSE(report.is_null());
}

}  // namespace
