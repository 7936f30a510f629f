// A tollgate scored from its entry to its report, headless against the local server at frames of
// 1/60 s: the server draws the battle's boxes from its seed, a streak of kills climbs its stages,
// drops its kill item at the twentieth and pays a kill-type award, the fever fills and is spent,
// the star monsters drop their boxes, a mission shows its toast, the victory spills what is left,
// and the report carries the stars, the bonuses, the seed, the longest streak and the fevers.
#include "Block/KillBonusItemFactor.hpp"
#include "Monster/Monster.hpp"
#include "Monster/MonsterManager.hpp"
#include "battle/Fever.hpp"
#include "battle/GameSceneEntry.hpp"
#include "battle/Mission.hpp"
#include "engine/Armature.hpp"
#include "battle/NormalDrop.hpp"
#include "battle/SerialKill.hpp"
#include "battle/SerialKillBonus.hpp"
#include "battle/SerialKillDropMgr.hpp"
#include "server/Fixture.hpp"
#include "server/GameRules.hpp"
#include "tests/battle/LoginRoadSupport.hpp"
#include "tests/support/Tollgate1Script.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

class ScoringBattle : public battletest::SceneRoadTest {
protected:
    void SetUp() override
    {
        battletest::SceneRoadTest::SetUp();
        GameScene::load();
    }
    tollgate1::Script script;
};

TEST_F(ScoringBattle, Tollgate2FromItsEntryToItsReport)
{
    std::string error;
    // A player who has won tollgate 1 and the one before 78, so tollgate 2 is open, its objectives
    // are still to win, and every streak item is unlocked; tollgate 2's two drops always come.
    auto fixture = std::make_shared<localserver::AccountFixture>();
    for (const long long id : {1, 77})
        fixture->tollgates.push_back({id, 1000, {0, 0, 0}, {0, 0, 0}, std::nullopt});
    ASSERT_TRUE(script.startServer(
        folder.path() + "/server", error,
        [](localserver::GameRules& rules) {
            auto& before78 = rules.tollgates[77];
            before78.id = 77;
            before78.unlock = "0";
            auto& second = rules.tollgates[2];
            second.normalDrop = {"T0101_pi", "1B1S1T1", ""};
            second.probability = {10000, 10000, 0};
        },
        fixture))
        << error;
    Config::ServerURL = script.loginUrl();
    ASSERT_TRUE(script.enter(GameSceneEntry::firstScene(2))) << (dialogs().empty() ? "" : dialogTexts().front());
    ASSERT_EQ(TollgateData::getCurrentID(), 2);
    EXPECT_EQ(TollgateData::getLastUnlock(), 78);
    // The entry's answer: the seed and the stars of the two boxes the server drew with it.
    const long long germ = NormalDrop::seed;
    EXPECT_NE(germ, 0);
    EXPECT_EQ(NormalDrop::dropNumber, 2);
    for (const auto& mission : Mission::missions)
        EXPECT_NE(mission->getFlag(), Mission::Achieved) << mission->getID() << " is still to win";

    ASSERT_GE(script.continueAndCountDown(), 0);
    ASSERT_TRUE(GameScene::isPlaying());
    SerialKillDropMgr::lastBonusID.clear();

    // Kills as an active skill makes them, six or seven a second, on monsters sent beside the wave's own:
    // a streak of thirty, the fever spent when charged, every monster of the wave killed as it comes.
    int extra = 0;
    float clock = 0;
    int mostToasts = 0;
    std::set<int> stages;
    int fevers = 0;
    bool filled = false;
    std::set<std::string> fell;   // the kill items seen falling
    bool feverRan = false;
    bool awardShown = false;
    // The grades the boxes on the field showed.
    std::set<std::string> grades;
    auto watchBoxes = [&] {
        for (const auto& box : NormalDrop::mTreasures)
            if (auto armature = std::dynamic_pointer_cast<engine::Armature>(box->node()))
                grades.insert(armature->getAnimation().getCurrentMovementID());
    };
    const long long scoreBefore = GameScene::getCurrScore();
    auto each = [&] {
        clock += tollgate1::kFrame;
        if (extra < 30 && clock >= 0.15f * static_cast<float>(extra)) {
            if (auto monster = MonsterManager::spawnMonster("M00101", 1, 1, 1, 1, false)) {
                ++extra;
                monster->beAttackByHurt({nullptr, "ZD"}, 3, monster->mMaxHp * 10);
            }
        }
        // The wave's own monsters once the streak is made: the victory comes when they are gone.
        if (extra == 30)
            for (const auto& [id, monster] : std::map(MonsterManager::mAllMonsters))
                if (monster && monster->isAlive())
                    monster->beAttackByHurt({nullptr, "ZD"}, 3, monster->mMaxHp * 10);
        // A wave's kills fill the gauge by half a point each: it is charged whole, once, a third
        // of the way into the streak (as the developer panel's fill button does, in every build).
        if (extra == 10 && !filled) {
            Fever::increase(Fever::maxNumber);
            filled = true;
        }
        stages.insert(SerialKill::stage);
        if (Fever::number > 0 && !Fever::flag) {
            Fever::clickFeverButton();
            ++fevers;
        }
        feverRan = feverRan || Fever::flag;
        if (auto holder = GameBattleMain::mCCB ? GameBattleMain::mCCB->outlet("LianSha") : nullptr)
            awardShown = awardShown || holder->getChildByTag(SerialKillBonus::kToastTag) != nullptr;
        watchBoxes();
        for (auto n = KillBonusItemFactor::itemList.first(); n; n = n->mNext)
            fell.insert(n->mValue->csvData.ID);
        mostToasts = std::max(mostToasts, static_cast<int>(std::count(GameBattleMain::missionUseCounts.begin(),
                                                                        GameBattleMain::missionUseCounts.end(), 1)));
    };
    ASSERT_TRUE(script.playOut(300.f, each)) << "the battle ends";
    ASSERT_TRUE(GameScene::isOver());
    EXPECT_EQ(extra, 30);
    EXPECT_GE(*stages.rbegin(), 3) << "the streak climbed its stages";
    EXPECT_FALSE(SerialKillDropMgr::lastBonusID.empty()) << "the twentieth kill dropped an item";
    EXPECT_TRUE(fell.count(SerialKillDropMgr::lastBonusID)) << "the item fell in the battle";
    EXPECT_GE(fevers, 1) << "the fever filled and was spent";
    EXPECT_TRUE(feverRan);
    EXPECT_GT(GameScene::getCurrScore() - scoreBefore, 0);
    EXPECT_GE(mostToasts, 1) << "an objective showed its toast";
    EXPECT_TRUE(awardShown) << "a kill-type award paid with its toast";


    // The report goes once every box has arrived; the server takes it.
    ASSERT_TRUE(script.runUntil(
        [&] {
            watchBoxes();
            return PanelResult::mInstance != nullptr;
        },
        std::chrono::seconds(20)))
        << (dialogs().empty() ? "no answer" : dialogTexts().front());
    // The third-star drop's box fell where its monster died, in its grade's colour.
    EXPECT_TRUE(grades.count("Play_lanse")) << testing::PrintToString(grades);
    EXPECT_EQ(NormalDrop::collectedBoxes(), 2) << "the server's two boxes";
    EXPECT_EQ(NormalDrop::dropNumber, 0);
    const auto& report = GameData::mReq;
    EXPECT_EQ(report.success, 0);
    EXPECT_EQ(report.data.germ, germ);
    EXPECT_GE(report.data.con_kill, 30);
    EXPECT_EQ(report.data.fever_use, fevers);
    ASSERT_TRUE(report.data.gain_star);
    ASSERT_TRUE(report.data.addition);
    EXPECT_EQ((*report.data.gain_star)[0], 0) << "the tollgate passed";
    // Every mission won (the score one by the awards), the hero limit held and all missions won:
    // only the clean-up bonus, on a map without plain obstacles, is not.
    EXPECT_GE(GameScene::getCurrScore(), 3000);
    EXPECT_EQ(*report.data.gain_star, (GameData::StarList{0, 0, 0}));
    EXPECT_EQ(*report.data.addition, (GameData::StarList{1, 0, 0}));
    EXPECT_TRUE(PanelResult::mResult && PanelResult::mResult->win);
    EXPECT_TRUE(dialogs().empty()) << (dialogs().empty() ? "" : dialogTexts().front());
}

}  // namespace
