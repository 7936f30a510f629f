// The thief boss of a battle's answer comes through the kill streak: every counted kill offers the
// count to the thief trigger, which sends the thief once, at a multiple of ten from thirty kills.
#include "Monster/Monster.hpp"
#include "core/CCBNode.hpp"
#include "core/CCBResource.hpp"
#include "tests/battle/BattleHudSupport.hpp"

#include <gtest/gtest.h>

namespace {

class KillStreakThief : public battletest::BattleHudTest {};

TEST_F(KillStreakThief, KillsInARealBattleBringTheThiefOnce)
{
    answers["enter_tollgate"] = linktest::signedAnswer(
        {{"germ", 42}, {"cnt", 0}, {"star_list", engine::Json::array()}, {"bt", "M09001"}});
    // Stage banners as short as a frame or two, so the waves are still coming when the thief is due.
    CCBNode::setData(CCBResource::UI::SERIALKILL,
                     R"({"timelines": [{"name": "Default Timeline", "duration": 0.05}], "root": {"kind": "node"}})");
    enter(2, 20);
    play();
    ASSERT_EQ(MonsterManager::getRandomBoss(), "M09001");
    int triggeredAt = 0;
    for (int kill = 1; kill <= 400 && !triggeredAt; ++kill) {
        auto monster = MonsterManager::spawnMonster("M00101", 1, 1, 1, 1, false);
        ASSERT_TRUE(monster);
        monster->beAttackByHurt({nullptr, "ZD"}, 5, monster->mMaxHp * 10);
        // Kills made while a stage banner shows are not offered: let each banner end.
        while (SerialKill::showBonusFlag)
            tick(0.1f);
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
    CCBNode::clearData();
}

}  // namespace
