// The kill streak, its awards and its item drops in a real battle: stages and multipliers, the bar
// running dry, end-point hits, the window, fever and whole-battle awards with their toasts, and the
// paced, weighted item drops.
#include "Block/KillBonusItemFactor.hpp"
#include "Monster/Monster.hpp"
#include "Monster/MonsterManager.hpp"
#include "battle/Fever.hpp"
#include "battle/GameBattleMain.hpp"
#include "battle/SerialKill.hpp"
#include "battle/SerialKillBonus.hpp"
#include "battle/SerialKillDropMgr.hpp"
#include "battle/TerminalMng.hpp"
#include "data/Tables.hpp"
#include "engine/Label.hpp"
#include "tests/battle/BattleHudSupport.hpp"

#include <gtest/gtest.h>

namespace {

class KillStreak : public battletest::BattleHudTest {
protected:
    void start(long long lastUnlock = 20)
    {
        enter(2, lastUnlock);
        play();
        SerialKillDropMgr::links.createItemBlock = [this](const Global::KillPropCsvRecord& row) {
            dropped.push_back(row.ID);
        };
    }
    void TearDown() override
    {
        SerialKillDropMgr::links.createItemBlock = nullptr;
        BattleHudTest::TearDown();
    }
    static void kills(int n)
    {
        for (int i = 0; i < n; ++i)
            SerialKill::killMonsterJudge();
    }
    static engine::NodePtr toast()
    {
        auto holder = GameBattleMain::mCCB->outlet("LianSha");
        return holder ? holder->getChildByTag(SerialKillBonus::kToastTag) : nullptr;
    }
    std::vector<std::string> dropped;
};

TEST_F(KillStreak, StagesRaiseTheMultiplierAndTheBarEndsTheStreak)
{
    start();
    kills(9);
    EXPECT_DOUBLE_EQ(SerialKill::bonues, 1);
    EXPECT_TRUE(shown("KillNode"));
    kills(1);
    EXPECT_EQ(SerialKill::stage, 2);
    EXPECT_DOUBLE_EQ(SerialKill::bonues, 1.5);
    EXPECT_TRUE(SerialKill::showBonusFlag) << "the banner shows the new multiplier";
    kills(10);
    EXPECT_DOUBLE_EQ(SerialKill::bonues, 2);
    EXPECT_EQ(GameData::mReq.data.con_kill, 20) << "the report keeps the longest streak";

    // From stage 2 on a full bar lasts 7 s; in stage 1, 10 s.
    struct Case {
        int count;
        float alive;
    };
    for (const Case& c : {Case{20, 7.f}, Case{1, 10.f}}) {
        SerialKill::reset();
        kills(c.count);
        tick(c.alive - 0.3f);
        EXPECT_EQ(SerialKill::mKillCount, c.count) << c.count;
        tick(0.5f);
        EXPECT_EQ(SerialKill::mKillCount, 0) << c.count;
        EXPECT_DOUBLE_EQ(SerialKill::bonues, 1);
        EXPECT_FALSE(shown("KillNode"));
    }

    // A monster hurting an end point ends the streak at once.
    kills(15);
    ASSERT_TRUE(GameScene::terminalMng);
    GameScene::terminalMng->onHurt(1);
    EXPECT_EQ(SerialKill::mKillCount, 0);
    EXPECT_EQ(SerialKill::stage, 1);
    EXPECT_DOUBLE_EQ(SerialKill::bonues, 1);
}

TEST_F(KillStreak, WindowAwardsPayAtTheNextTickAndToastsQueue)
{
    start();
    tick(1.05f);  // just after a tick
    const long long score = GameScene::getCurrScore();
    // Six active-skill kills within a second: 10002, 500 + 1 x 200.
    for (int i = 0; i < 6; ++i)
        SerialKillBonus::killMonsterJudge(3);
    EXPECT_EQ(GameScene::getCurrScore(), score);
    tick(1.f);
    EXPECT_EQ(GameScene::getCurrScore() - score, 700);
    auto shownToast = toast();
    ASSERT_TRUE(shownToast);
    auto words = engine::findNodeByName(shownToast, "Dachengmouzhongjisha");
    auto label = std::dynamic_pointer_cast<engine::Label>(words);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->getString(), SerialKillBonus::toastText("10002", 6));
    auto points = std::dynamic_pointer_cast<engine::Label>(engine::findNodeByName(shownToast, "FenShu"));
    ASSERT_TRUE(points);
    EXPECT_EQ(points->getString(), "700");

    // Three obstacle kills meet 10003 while the first toast shows: the second waits its turn.
    SerialKillBonus::killBlockJudge(1, 3);
    tick(1.f);
    EXPECT_FALSE(SerialKillBonus::bonusEffectQueue.isEmpty());
    EXPECT_EQ(toast(), shownToast);
    tick(2.2f);
    EXPECT_TRUE(SerialKillBonus::bonusEffectQueue.isEmpty());
    ASSERT_TRUE(toast());
    EXPECT_NE(toast(), shownToast);
}

TEST_F(KillStreak, KillKindsMatchTheMasksAndAnEndPointHitWipesTheCounts)
{
    start();
    struct Case {
        int kind;  // the slot of the killing blow
        std::pair<int, int> masks;
        bool counted;
    };
    Fever::increase(150);
    Fever::clickFeverButton();
    for (const Case& c : {Case{5, {1, 4}, true}, {5, {1, 7}, true}, {5, {1, 2}, false}, {3, {1, 2}, true},
                          {2, {1, 7}, true}, {2, {1, 2}, false}}) {
        SerialKillBonus::reset();
        SerialKillBonus::killMonsterJudge(c.kind);
        const int value = SerialKillBonus::fever_time[c.masks].value;
        EXPECT_EQ(value, c.counted ? 1 : 0) << "kind " << c.kind << " masks " << c.masks.second;
    }
    // The 50th active-skill kill of the battle pays 10008 at once.
    SerialKillBonus::reset();
    const long long score = GameScene::getCurrScore();
    for (int i = 0; i < 49; ++i)
        SerialKillBonus::killMonsterJudge(3);
    EXPECT_EQ((SerialKillBonus::for_ever[{1, 2}].value), 49);
    SerialKillBonus::killMonsterJudge(3);
    EXPECT_EQ((SerialKillBonus::for_ever[{1, 2}].value), 0) << "counting starts again";
    EXPECT_EQ(GameScene::getCurrScore() - score, 2000);

    SerialKillBonus::killMonsterJudge(4);
    ASSERT_EQ((SerialKillBonus::fever_time[{1, 4}].value), 1);
    GameScene::terminalMng->onHurt(1);
    EXPECT_EQ((SerialKillBonus::fever_time[{1, 4}].value), 0) << "also the counts of a running fever";
}

TEST_F(KillStreak, AfterAGameOverAndARestartWindowAwardsPayAgain)
{
    start();
    SerialKillBonus::clear();
    EXPECT_FALSE(SerialKillBonus::sprite);
    SerialKillBonus::reset();
    ASSERT_TRUE(SerialKillBonus::sprite) << "the tick runs again";
    tick(1.05f);
    const long long score = GameScene::getCurrScore();
    for (int i = 0; i < 5; ++i)
        SerialKillBonus::killMonsterJudge(3);
    tick(1.f);
    EXPECT_EQ(GameScene::getCurrScore() - score, 500);
}

TEST_F(KillStreak, StreakItemsDropAtTheirStagesFromUnlockedItems)
{
    struct Case {
        long long lastUnlock;
        int kills;
        size_t drops;
    };
    // Drops at 20, 40, 70, 100, 150, 200 and every 50 after; nothing opens below tollgate 7.
    for (const Case& c : {Case{6, 250, 0}, {20, 19, 0}, {20, 20, 1}, {20, 69, 2}, {20, 200, 6}, {20, 300, 8}}) {
        start(c.lastUnlock);
        kills(c.kills);
        EXPECT_EQ(dropped.size(), c.drops) << c.lastUnlock << ", " << c.kills << " kills";
        dropped.clear();
        battletest::resetBattleModules();
    }

    // A streak broken at 35 dropped once; the next drop needs 20 kills of a new streak.
    start();
    kills(35);
    SerialKill::reset();
    kills(19);
    EXPECT_EQ(dropped.size(), 1u);
    kills(1);
    EXPECT_EQ(dropped.size(), 2u);
}

TEST_F(KillStreak, AQualityWithNoOpenItemFallsBackAndTheLastItemIsNotRepeated)
{
    start(10);
    // At tollgate 10 only the two "Vimble" potions (7) are open: quality 3 falls back to 2, where
    // the only open item drops even when it was the last.
    SerialKillDropMgr::lastBonusID = "DragVimble02";
    SerialKillDropMgr::dropBonusItem(3);
    EXPECT_EQ(dropped, std::vector<std::string>{"DragVimble02"});

    // With every quality 1 item open, a pick never repeats the last one.
    battletest::resetBattleModules();
    start(20);
    for (int i = 0; i < 40; ++i) {
        const std::string last = SerialKillDropMgr::lastBonusID;
        dropped.clear();
        SerialKillDropMgr::dropBonusItem(1);
        ASSERT_EQ(dropped.size(), 1u);
        if (!last.empty()) {
            EXPECT_NE(dropped[0], last);
        }
    }
}

// The battle's own start sets the drop's link: the 20th monster killed in a streak reaches the
// kill-item factory with the item picked.
TEST_F(KillStreak, TheTwentiethKillOfARealStreakReachesTheKillItemFactory)
{
    enter(2, 20);
    play();
    ASSERT_TRUE(SerialKillDropMgr::links.createItemBlock);
    SerialKillDropMgr::lastBonusID.clear();   // kept for the run: forget an earlier test's pick
    for (int kill = 1; kill <= 20; ++kill) {
        auto monster = MonsterManager::spawnMonster("M00101", 1, 1, 1, 1, false);
        ASSERT_TRUE(monster);
        monster->beAttackByHurt({nullptr, "ZD"}, 5, monster->mMaxHp * 10);
        EXPECT_EQ(SerialKillDropMgr::lastBonusID.empty(), kill < 20) << kill;
    }
    EXPECT_EQ(SerialKill::mKillCount, 20);
    ASSERT_EQ(KillBonusItemFactor::itemList.size(), 1u);
    const auto item = KillBonusItemFactor::itemList.first()->mValue;
    EXPECT_EQ(item->csvData.ID, SerialKillDropMgr::lastBonusID);
    EXPECT_FALSE(item->isGone()) << "it falls";
}

// The streak's and the drops' rows are their own: the tables loaded again in the middle of a run (an
// update at the login does so) free none of them under it.
TEST_F(KillStreak, TheStreaksRowsOutliveAReloadOfTheTables)
{
    start(20);
    kills(10);
    ASSERT_TRUE(Global::load(1.f, battletest::hudTables()).ok());
    ASSERT_TRUE(SerialKill::csv);
    EXPECT_GT(SerialKill::csv->Time, 0);
    ASSERT_TRUE(SerialKillDropMgr::csv);
    EXPECT_GT(SerialKillDropMgr::csv->StageKillNum, 0);
    dropped.clear();
    SerialKillDropMgr::dropBonusItem(1);
    EXPECT_EQ(dropped.size(), 1u);
}

}  // namespace
