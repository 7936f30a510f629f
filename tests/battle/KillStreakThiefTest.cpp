// The thief boss of a battle's answer comes through the kill streak: every counted kill offers the
// count to the thief trigger, which sends the thief once, at a multiple of ten from thirty kills.
#include "Monster/Monster.hpp"
#include "tests/battle/BattleHudSupport.hpp"

#include <gtest/gtest.h>

namespace {

class KillStreakThief : public battletest::BattleHudTest {};

TEST_F(KillStreakThief, KillsInARealBattleBringTheThiefOnce)
{
    answers["enter_tollgate"] = linktest::signedAnswer(
        {{"germ", 42}, {"cnt", 0}, {"star_list", engine::Json::array()}, {"bt", "M09001"}});
    enter(2, 20);
    play();
    ASSERT_EQ(MonsterManager::getRandomBoss(), "M09001");
    int triggeredAt = 0;
    for (int kill = 1; kill <= 400 && !triggeredAt; ++kill) {
        auto monster = MonsterManager::spawnMonster("M00101", 1, 1, 1, 1, false);
        ASSERT_TRUE(monster);
        monster->beAttackByHurt({nullptr, "ZD"}, 5, monster->mMaxHp * 10);
        ASSERT_TRUE(GameScene::isPlaying()) << "kill " << kill;
        if (MonsterManager::getRandomBoss().empty())
            triggeredAt = SerialKill::mKillCount;
    }
    ASSERT_GT(triggeredAt, 0) << "the streak offered its counts to the thief trigger; kills counted: " << SerialKill::mKillCount
                              << (GameScene::WaveDelegate && GameScene::WaveDelegate->isEnd() ? ", waves over" : "");
    EXPECT_GE(triggeredAt, 30);
    EXPECT_EQ(triggeredAt % 10, 0);
    tick(3.f);
    const auto thief = MonsterManager::getThief();
    ASSERT_TRUE(thief) << "the thief walks";
    EXPECT_EQ(thief->ID, "M09001");
    EXPECT_TRUE(MonsterManager::getRandomBoss().empty()) << "one thief a battle";
}

}  // namespace
