// A battle from entering the tollgate to its report: the assembly, the countdown, pauses, restarts,
// quitting and the one game over, against a recording game server, with frames of 1/60 s.
#include "GamePaths.hpp"
#include "battle/GameScene.hpp"
#include "battle/ToolManager.hpp"
#include "battle/TouchLayer.hpp"
#include "account/NativeHandler.hpp"
#include "core/GlobalText.hpp"
#include "tests/battle/BattleSceneSupport.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace GameScene;

// The helpers read the running battle the way a player would see it, through labels and dialogs,
// and they end a battle by waiting for its report. Server answers are set in the answers table
// before the call that sends the request.
class GameSceneBattle : public battletest::BattleSceneTest {
protected:
    void SetUp() override
    {
        battletest::BattleSceneTest::SetUp();
        // Tollgates without a shipped map file borrow tollgate 2's; tollgate 7 keeps none.
        std::filesystem::create_directories(folder.path() + "/tollgate");
        // File names pad the tollgate id to three digits and keep longer ids whole. copy_file
        // fails if the target already exists, so each test needs a fresh folder.
        for (const char* name : {"003", "031", "2002", "2031", "20001", "20002"})
            std::filesystem::copy_file(std::string(GAME_SOURCE_ROOT) + "/tests/fixtures/maps/two_paths_road.json",
                                       folder.path() + "/tollgate/" + name + "road.json");
        // The test's own folder comes first, so a map written there is found before one of the
        // same name in res.
        engine::FileUtils::getInstance().setSearchPaths({folder.path() + "/", "res"});
    }
    static long long number(const std::string& outlet)
    {
        auto label = GameBattleMain::label(outlet);
        // A missing label gives -1, which no counter shows. stoll stops at the first character
        // that is no digit and would read 5:00 as 5, so the tests of the clock compare the text
        // instead.
        return label ? std::stoll(label->getString()) : -1;
    }
    engine::ScenePtr running() const { return engine::Director::getInstance().getRunningScene(); }
    // The two buttons of the newest confirm-or-cancel dialog.
    void pressDialogButton(const char* outlet)
    {
        auto all = dialogs();
        // A failed ASSERT only leaves this helper. The test that called it goes on with no button
        // pressed.
        ASSERT_FALSE(all.empty());
        press(all.back()->getDialog()->outlet(outlet));
    }
    // Ends a running battle and waits for its report.
    engine::Json endBattle(bool win, std::optional<engine::Vec2> at = std::nullopt)
    {
        const std::string path = gameEndRequest();
        // The count is taken before the battle ends, so a report from an earlier battle in the
        // same test is not taken for this one.
        const size_t before = game.count(path);
        gameover(win, at);
        // This is EXPECT because ASSERT can only be used in functions that return void.
        EXPECT_TRUE(waitFor(path, before + 1));
        return sentReport(path);
    }
};

TEST_F(GameSceneBattle, AssemblyLeavesAPreparedBattleWithTheObjectivesDialogOpen)
{
    enter(2);
    ASSERT_EQ(running(), mInstance);
    EXPECT_FALSE(isStart());
    EXPECT_FALSE(isOver());
    EXPECT_EQ(getCurrScore(), 0);
    EXPECT_EQ(number("Gold"), 600);
    EXPECT_EQ(number("Diamond"), 0);
    EXPECT_TRUE(Condition::isShowing());
    EXPECT_TRUE(Condition::getPanel()->isVisible());
    EXPECT_EQ(GameData::mReq.data.tollgate_id, 2);
    EXPECT_EQ(GameData::mReq.data.germ, 42);
    EXPECT_DOUBLE_EQ(terminalMng->HP, 10);
    EXPECT_EQ(hurtFactor, TollgateData::getHurtFactor());
    EXPECT_TRUE(UserInterfaceLayer::isForbidden());

    // The layers in their places.
    EXPECT_EQ(mLayerUnderMain->getLocalZOrder(), 0);
    EXPECT_EQ(mLayerTopMain->getLocalZOrder(), 2);
    EXPECT_EQ(BackgroundLayer::mInstance->getLocalZOrder(), -2);
    EXPECT_EQ(GameMap::mInstance->getParent(), BackgroundLayer::mInstance.get());
    // The pairs give each layer's place among its siblings. The order on screen depends on them:
    // obstacles at 100 are under towers at 200, which are under monsters at 310, with bullets at
    // 1000 above them all.
    const std::pair<engine::NodePtr, int> under[] = {
        {BlockMng::mInstance, 100}, {MonsterManager::mLayer, 310}, {TowerMng::mInstance, 200},
        {mLayerTool, 1}, {BulletLayer::mInstance, 1000}, {TouchLayer::mInstance, -1}};
    for (const auto& [node, z] : under) {
        // The node is used in the next two lines, so a missing layer has to end the test here, and
        // z tells which one it was.
        ASSERT_TRUE(node) << z;
        EXPECT_EQ(node->getParent(), mLayerUnderMain.get()) << z;
        EXPECT_EQ(node->getLocalZOrder(), z);
    }
    EXPECT_EQ(GameBattleMain::mInstance->getParent(), mLayerTopMain.get());
    EXPECT_EQ(GameBattleMain::mInstance->getLocalZOrder(), 3);
    EXPECT_EQ(UserInterfaceLayer::mInstance->getLocalZOrder(), 100);
    EXPECT_EQ(Condition::getPanel()->getParent(), UserInterfaceLayer::mInstance.get());
}

TEST_F(GameSceneBattle, ABrokenMapFileCostsNothing)
{
    TollgateData::init(battletest::stageUnlockedTo(3));
    TollgateData::setTollgate(7);   // no map file for it
    normalStart();
    tick(0.2f);
    // The map is checked before the server is asked, so a tollgate that cannot be played sends no
    // request. The short wait before this gives a request sent by mistake time to show up.
    EXPECT_EQ(game.count("enter_tollgate"), 0u);
    EXPECT_EQ(dialogs().size(), 1u);
    EXPECT_EQ(mInstance, nullptr);
}

TEST_F(GameSceneBattle, ABrokenEndlessMapCostsNothing)
{
    // The point has an X but no Y. The temporary stream closes at the end of this statement, so
    // the file is complete before startInfinity reads it.
    std::ofstream(folder.path() + "/tollgate/inf001road.json") << R"({"Groups": {"PATH1": [{"X": 1}]}})";
    TollgateData::init(battletest::stageUnlockedTo(3));
    TollgateData::setTollgate(2);
    startInfinity();
    tick(0.2f);
    EXPECT_EQ(game.count("get_endless_germ"), 0u);
    EXPECT_EQ(dialogs().size(), 1u);
    EXPECT_EQ(mInstance, nullptr);
    // Endless mode runs as tollgate 10001, so a failed start must not leave that id behind as the
    // current one.
    EXPECT_EQ(TollgateData::getCurrentID(), 2) << "the player stays where he was";
}

TEST_F(GameSceneBattle, ARefusedEntryShowsTheErrorAndThePlayerStays)
{
    answers["enter_tollgate"] = linktest::failedAnswer("HintNoStrength");
    TollgateData::init(battletest::stageUnlockedTo(3));
    TollgateData::setTollgate(2);
    normalStart();
    ASSERT_TRUE(waitFor("enter_tollgate"));
    // The request is recorded before its answer has been handled, so the dialog needs a wait of
    // its own.
    ASSERT_TRUE(runUntil([&] { return !dialogs().empty(); }));
    EXPECT_EQ(dialogTexts().back(), Global::getMessage("HintNoStrength"));
    EXPECT_EQ(mInstance, nullptr);
    EXPECT_EQ(running(), scene);
}

TEST_F(GameSceneBattle, ASeedOfTheWrongKindIsAFailedRequest)
{
    // The first answer has the seed as text, the second has none at all. Neither may be read as 42
    // or 0.
    const engine::Json bad[] = {
        {{"germ", "42"}, {"cnt", 0}},
        {{"cnt", 2}},
    };
    TollgateData::init(battletest::stageUnlockedTo(3));
    TollgateData::setTollgate(2);
    for (const auto& answer : bad) {
        answers["enter_tollgate"] = linktest::signedAnswer(answer);
        // Dialogs of earlier rounds are still in the list, so each round waits for the count to
        // grow.
        const size_t before = dialogs().size();
        normalStart();
        ASSERT_TRUE(runUntil([&] { return dialogs().size() > before; })) << answer.dump();
        EXPECT_EQ(dialogTexts().back(), Global::getMessage("HintNetRequestError")) << answer.dump();
        EXPECT_EQ(mInstance, nullptr) << answer.dump();
    }
}

// A count that is missing or no number holds no boxes, and a star list of the wrong kind is none:
// the battle goes on with what is left.
TEST_F(GameSceneBattle, ACountOrStarListOfTheWrongKindHoldsNoBoxesOfIts)
{
    struct Case {
        engine::Json answer;
        int boxes;
    };
    // A cnt given as text or left out counts as 0. A star list that is an object is ignored and
    // cnt decides. With cnt 5 and a list of two stars, the list wins and there are 2 boxes.
    const Case cases[] = {
        {{{"germ", 42}, {"cnt", "2"}}, 0},
        {{{"germ", 42}}, 0},
        {{{"germ", 42}, {"cnt", 2}, {"star_list", {{"a", 1}}}}, 2},
        {{{"germ", 42}, {"cnt", 2}, {"star_list", {3, "4"}}}, 2},
        {{{"germ", 42}, {"cnt", 5}, {"star_list", {3, 4}}}, 2},   // the list's length counts
    };
    for (const auto& c : cases) {
        answers["enter_tollgate"] = linktest::signedAnswer(c.answer);
        enter(2);
        EXPECT_EQ(NormalDrop::dropNumber, c.boxes) << c.answer.dump();
        EXPECT_EQ(NormalDrop::seed, 42);
        // The reports of all rounds add up, so each round waits for one more than it found.
        const size_t reports = game.count("game_end");
        quit();
        ASSERT_TRUE(waitFor("game_end", reports + 1));
        // The next round enters the tollgate again, so the battle has to be left completely before
        // the loop goes on.
        ASSERT_TRUE(runUntil([&] { return WorldMap::mInstance && running() == WorldMap::mInstance; }));
    }
}

TEST_F(GameSceneBattle, AThiefBossNamingNoMonsterIsNone)
{
    answers["enter_tollgate"] = linktest::signedAnswer({{"germ", 1}, {"cnt", 0}, {"bt", "M99999"}});
    enter(2);
    // An id that names no monster is dropped and logged, and the battle still starts. The empty
    // name means that there is no such boss.
    EXPECT_EQ(MonsterManager::getRandomBoss(), "");
    EXPECT_TRUE(logged("M99999"));
    quit();
    ASSERT_TRUE(waitFor("game_end"));
    // The new answer is set only after the first battle has been reported, and it takes effect at
    // the next entry.
    answers["enter_tollgate"] = linktest::signedAnswer({{"germ", 1}, {"cnt", 0}, {"bt", "M00103"}});
    ASSERT_TRUE(runUntil([&] { return WorldMap::mInstance && running() == WorldMap::mInstance; }));
    enter(2);
    EXPECT_EQ(MonsterManager::getRandomBoss(), "M00103");
}

TEST_F(GameSceneBattle, ContinueCountsDownThenTheBattleStarts)
{
    enter(2);
    Condition::onClickContinue();
    EXPECT_FALSE(GameBattleMain::isMenuBtnEnabled());
    // The countdown ends somewhere between 2 and 3.2 seconds: not after this tick, but within the
    // next one.
    tick(2.f);
    EXPECT_FALSE(isPlaying());
    tick(1.2f);
    EXPECT_TRUE(isPlaying());
    EXPECT_TRUE(GameBattleMain::isMenuBtnEnabled());
    EXPECT_FALSE(UserInterfaceLayer::isForbidden());
    EXPECT_FALSE(Condition::isShowing());
    EXPECT_TRUE(Condition::isContinued());
    EXPECT_TRUE(MonsterManager::mLayer->isRunning());
}

TEST_F(GameSceneBattle, PauseDoesNothingBeforeTheStartAndStopsTheEngineOnce)
{
    enter(2);
    GameScene::pause();
    // Before the start there is nothing to pause, so neither the status nor the engine may change.
    EXPECT_FALSE(isPause());
    EXPECT_FALSE(engine::Director::getInstance().isPaused());
    play();
    NativeHandler::onEnterBackground();   // the app goes to the background
    EXPECT_TRUE(isPause());
    // A real pause stops the whole engine along with the sound effects. A lesson's pause stops
    // only the battle.
    EXPECT_TRUE(engine::Director::getInstance().isPaused());
    EXPECT_TRUE(audio->effectsPaused());
    EXPECT_TRUE(Condition::isShowing());
    EXPECT_TRUE(MonsterManager::mPaused);
    // Continuing an interrupted battle takes effect at once. No tick follows, so a second
    // countdown would fail the next check.
    Condition::onClickContinue();
    EXPECT_TRUE(isPlaying());
    EXPECT_FALSE(engine::Director::getInstance().isPaused());
    EXPECT_FALSE(audio->effectsPaused());
    EXPECT_FALSE(MonsterManager::mPaused);
}

TEST_F(GameSceneBattle, ALessonsPauseLeavesTheEngineRunningAndForgetsTheTouch)
{
    enter(2);
    play();
    // A finger is on the field when the lesson begins. Its position has to be dropped, or play
    // would resume with an old touch.
    TouchLayer::ptNow = engine::Vec2(10, 10);
    EXPECT_TRUE(GuildPause(true));
    EXPECT_TRUE(isPause());
    EXPECT_FALSE(engine::Director::getInstance().isPaused());
    EXPECT_FALSE(GuildHelper::isShowMonster);
    EXPECT_TRUE(MonsterManager::mPaused);
    EXPECT_FALSE(TouchLayer::ptNow);
    // The status is already paused, so the second call is refused and changes nothing.
    EXPECT_FALSE(GuildPause(true)) << "only from a running battle";
    EXPECT_TRUE(GuildResume(true));
    EXPECT_TRUE(isPlaying());
    EXPECT_TRUE(GuildHelper::isShowMonster);
    EXPECT_FALSE(MonsterManager::mPaused);
}

TEST_F(GameSceneBattle, TwoGameOversInOneFrameReportOnce)
{
    enter(2);
    play();
    gameover(true);
    gameover(false);
    ASSERT_TRUE(waitFor("game_end"));
    // Half a second more lets a second report arrive, if there were one, before the reports are
    // counted.
    tick(0.5f);
    EXPECT_EQ(game.count("game_end"), 1u);
    // 0 is the value of a win and -1 that of a loss, so the first call decided and the second was
    // ignored.
    EXPECT_EQ(sentReport()["success"], 0);
}

TEST_F(GameSceneBattle, TheReportTakesStarsAndSuccessByModeAndOutcome)
{
    struct Case {
        long long tollgate;
        bool win;
        long long success;
        std::vector<int> stars;
        bool addition;
        bool waves;
    };
    // A lost normal tollgate reports -1 and three stars of 1, meaning not won. An endless run
    // reports 0 whatever the outcome and adds its wave count. An activity run reports -1 or 0 but
    // keeps its stars at 0.
    const Case cases[] = {
        {2, false, -1, {1, 1, 1}, false, false},
        {10001, true, 0, {0, 0, 0}, false, true},
        {10001, false, 0, {0, 0, 0}, false, true},
        {20001, false, -1, {0, 0, 0}, false, false},
        {20001, true, 0, {0, 0, 0}, false, false},
    };
    for (const auto& c : cases) {
        enter(c.tollgate);
        play();
        const auto report = endBattle(c.win);
        const std::string which = std::to_string(c.tollgate) + (c.win ? " won" : " lost");
        EXPECT_EQ(report["success"], c.success) << which;
        EXPECT_EQ(report["data"]["gain_star"], engine::Json(c.stars)) << which;
        EXPECT_EQ(report["data"].contains("addition"), c.addition) << which;
        EXPECT_EQ(report["data"].contains("enddless_tollgate_count"), c.waves) << which;
        EXPECT_EQ(report["data"]["tollgate_id"], c.tollgate) << which;
        // Nothing was built and nothing was hit, so the starting gold of 600 and all 10 health
        // points are still there.
        EXPECT_EQ(report["data"]["jelly_remain"], 600) << which;
        EXPECT_EQ(report["data"]["remain_hp"], 10) << which;
        // The gold of a win depends on the tollgate, so only the lost battles have the fixed value
        // of 1.
        if (!c.win) {
            EXPECT_EQ(report["data"]["gain_gold"], 1) << which;
        }
        // The frames have to be driven by this fixture, so its runUntil is handed over as a
        // function.
        ASSERT_TRUE(linktest::reachReadyDropPanel([this](const std::function<bool()>& done) { return runUntil(done); })) << which;
        PanelResult::onClickExit();
        // The old scene must be gone before the next round enters another tollgate.
        ASSERT_TRUE(runUntil([&] { return mInstance == nullptr; })) << which;
    }
}

TEST_F(GameSceneBattle, ANormalWinReportsTheMissionsWonAndTheTollgatesGold)
{
    enter(2);
    play();
    // 40 is too little for the score mission. That is why the third star stays at 1, while the
    // report still carries the score.
    increaseCurrScore(40);
    const auto report = endBattle(true);
    EXPECT_EQ(report["success"], 0);
    // Tollgate 2: "pass the tollgate" and "the princess unhurt" are won, the score mission not.
    EXPECT_EQ(report["data"]["gain_star"], engine::Json({0, 0, 1}));
    // Of the bonuses only the hero limit, never broken, holds: it counts as won.
    EXPECT_EQ(report["data"]["addition"], engine::Json({1, 0, 1}));
    EXPECT_EQ(report["data"]["gain_gold"], 300);
    EXPECT_EQ(report["data"]["gain_score"], 40);
    EXPECT_EQ(host->count("AnalysisLogFinishLevel"), 1);
}

TEST_F(GameSceneBattle, ALossNeverSpillsBoxesAndAWinSendsOnlyOnceTheyHaveArrived)
{
    answers["enter_tollgate"] = linktest::signedAnswer({{"germ", 1}, {"cnt", 2}});
    enter(2);
    play();
    gameover(false, engine::Vec2(100, 100));
    ASSERT_TRUE(waitFor("game_end"));
    // The loss names a place, yet both boxes are still undropped, and the report went out without
    // waiting for them.
    EXPECT_EQ(NormalDrop::remainingBoxes(), 2);

    ASSERT_TRUE(linktest::reachReadyDropPanel([this](const std::function<bool()>& done) { return runUntil(done); }));
    PanelResult::onClickAgain();   // the normal panel's "again" re-enters the tollgate
    // Not started and not over together mean that a new battle has been prepared.
    ASSERT_TRUE(runUntil([] { return isStart() == false && !isOver(); }));
    ASSERT_EQ(NormalDrop::remainingBoxes(), 2);
    play();
    gameover(true, engine::Vec2(100, 100));
    tick(1.5f);
    // The one report counted is that of the lost battle. The win's report is held back while the
    // boxes fly: it is not out after 1.5 seconds, but it is after about 2.1.
    EXPECT_EQ(game.count("game_end"), 1u) << "the boxes are still on their way";
    tick(0.6f);
    ASSERT_TRUE(waitFor("game_end", 2));
    EXPECT_EQ(NormalDrop::collectedBoxes(), 2);
    EXPECT_EQ(number("Box"), 2);
}

TEST_F(GameSceneBattle, TheResultPanelOpensOneSecondAfterTheAnswer)
{
    answers["game_end"] = linktest::signedAnswer(battletest::gameEndAnswer(2, 1, 555));
    enter(2);
    play();
    gameover(true);
    // The answer's records count from the moment it arrives, before the panel shows. The wait for
    // the panel is therefore measured from here: still closed after 0.8 seconds, open after 1.1.
    ASSERT_TRUE(runUntil([] { return TollgateData::getScore(2) == 555; })) << "the answer's records are applied";
    tick(0.8f);
    EXPECT_EQ(PanelResult::mInstance, nullptr);
    tick(0.3f);
    ASSERT_TRUE(PanelResult::mInstance);
    ASSERT_TRUE(PanelResult::mResult);
    EXPECT_TRUE(PanelResult::mResult->win);
    EXPECT_EQ(PanelResult::mInstance->getParent(), UserInterfaceLayer::mInstance.get());
}

TEST_F(GameSceneBattle, TheAssistFriendGoesOnlyWithTheGameOverReport)
{
    auto friendsHero = std::make_shared<OwnedTower>();
    friendsHero->ID = "9001";
    // The ids are text here and numbers in the report: 55 for the friend and 9001 for the hero.
    PlayerData::mAssistPlayer = AssistPlayer{"55", "friend", "1", friendsHero};
    enter(2);
    play();
    restart();
    ASSERT_TRUE(waitFor("enter_tollgate", 2));
    // The last report is the one of the restart. It leaves the friend out, so he is still there
    // for the battle that follows.
    EXPECT_FALSE(sentReport()["data"].contains("cbu"));
    ASSERT_TRUE(runUntil([] { return Condition::isShowing(); }));
    play();
    const auto report = endBattle(false);
    EXPECT_EQ(report["data"]["cbu"], 55);
    EXPECT_EQ(report["data"]["cbt"], 9001);
    ASSERT_TRUE(runUntil([] { return !PlayerData::mAssistPlayer; })) << "an assist serves one battle";
}

TEST_F(GameSceneBattle, ARestartReportsSuccessTwoAndStartsAFreshBattle)
{
    enter(2);
    play();
    // Score, missed monsters, health and gold are all changed first, so that the checks after the
    // restart can show each of them going back.
    increaseCurrScore(70);
    GameData::setMissMonster("M00101");
    terminalMng->onHurt(2);
    GameBattleMain::setGold(950);
    Condition::onClickReStart();
    // A restart goes through the server like a first entry, so the second request is the sign that
    // the old run has been reported and the new one asked for.
    ASSERT_TRUE(waitFor("enter_tollgate", 2));
    const auto report = sentReport();
    EXPECT_EQ(report["success"], 2);
    // The 70 points of the abandoned run are not reported.
    EXPECT_EQ(report["data"]["gain_score"], 0);
    EXPECT_EQ(report["data"]["gain_star"], engine::Json({1, 1, 1}));
    ASSERT_TRUE(runUntil([] { return !isOver(); }));
    EXPECT_FALSE(isStart());
    EXPECT_EQ(getCurrScore(), 0);
    EXPECT_EQ(number("Gold"), 600);
    EXPECT_EQ(number("Diamond"), 0);
    EXPECT_DOUBLE_EQ(terminalMng->HP, 10);
    EXPECT_TRUE(Condition::isShowing());
    EXPECT_FALSE(Condition::isContinued()) << "the next continue counts down again";
    EXPECT_TRUE(GameData::mReq.data.miss_mon.empty()) << "nothing of the abandoned run";
    Condition::onClickContinue();
    tick(3.2f);
    EXPECT_TRUE(isPlaying());
}

TEST_F(GameSceneBattle, QuittingReportsSuccessOneAndTakesTheNormalRecordsOutsideActivity)
{
    engine::Json answer = battletest::gameEndAnswer(2, 1, 500);
    // The answer carries records for both modes. Taking the activity one by mistake would leave a
    // score of 7 instead of 500.
    answer["update_ac_tollgate"][0]["max_score"] = 7;
    answers["game_end"] = linktest::signedAnswer(answer);
    enter(2);
    play();
    GameScene::pause();
    Condition::onClickExit();
    ASSERT_TRUE(waitFor("game_end"));
    EXPECT_EQ(sentReport()["success"], 1);
    EXPECT_EQ(sentReport()["data"]["gain_star"], engine::Json({1, 1, 1}));
    ASSERT_TRUE(runUntil([&] { return WorldMap::mInstance && running() == WorldMap::mInstance; }));
    EXPECT_EQ(TollgateData::getScore(2), 500);
    EXPECT_EQ(mInstance, nullptr) << "the exit handling ran";
    EXPECT_TRUE(isOver());
    // The battle was left while the engine was paused. It has to run again, or the next scene
    // would stand still.
    EXPECT_FALSE(engine::Director::getInstance().isPaused());
}

TEST_F(GameSceneBattle, EndlessAndActivityRunsLeaveForTheMainScene)
{
    // Each mode has its own kind of report and its own panel to return to. Normal tollgates go
    // back to the world map instead.
    const std::pair<long long, const char*> cases[] = {{10001, "HomeUI"}, {20001, "ActivityStageUI"}};
    for (const auto& [tollgate, panel] : cases) {
        enter(tollgate);
        quit();
        ASSERT_TRUE(waitFor(tollgate == 10001 ? "endless_game_end" : "activity_game_end"));
        EXPECT_EQ(sentReport(tollgate == 10001 ? "endless_game_end" : "activity_game_end")["success"], 1);
        ASSERT_TRUE(runUntil([&] { return MainUI::mInstance && running() == MainUI::mInstance; }));
        EXPECT_EQ(MainUI::mCurrentPanel, panel);
    }
}

TEST_F(GameSceneBattle, AnActivityRestartTakesCntElseCountAndNoStarListMeansNone)
{
    // The first answer has only count, so 4 boxes are used. The second has both fields, and cnt
    // with its 2 goes before count with 9.
    const std::pair<engine::Json, int> cases[] = {
        {{{"germ", 5}, {"rand_val", 1}, {"count", 4}}, 4},
        {{{"germ", 5}, {"rand_val", 1}, {"cnt", 2}, {"count", 9}}, 2},
    };
    enter(20001);
    for (const auto& [answer, boxes] : cases) {
        answers["get_endless_germ"] = linktest::signedAnswer(answer);
        // The battle is entered once and restarted twice, so each wait is for one more request
        // than before.
        const size_t before = game.count("get_endless_germ");
        restartInfinity();
        ASSERT_TRUE(waitFor("get_endless_germ", before + 1));
        ASSERT_TRUE(runUntil([] { return !isOver(); }));
        EXPECT_EQ(sentReport("activity_game_end")["success"], 2);
        EXPECT_EQ(NormalDrop::remainingBoxes(), boxes) << answer.dump();
        EXPECT_TRUE(NormalDrop::dropList.empty());
        EXPECT_EQ(NormalDrop::seed, 5);
    }
}

TEST_F(GameSceneBattle, AnEndlessRestartSeedsANewRunOfTollgateTenThousandAndOne)
{
    enter(10001);
    EXPECT_EQ(hurtFactor, 1);
    EXPECT_EQ(GameData::mReq.data.germ, 77);
    answers["get_endless_germ"] = linktest::signedAnswer({{"germ", 88}, {"rand_val", 3}, {"count", 1}});
    restartInfinity();
    // The first of the two requests came from entering the endless run, the second from the
    // restart.
    ASSERT_TRUE(waitFor("get_endless_germ", 2));
    ASSERT_TRUE(runUntil([] { return !isOver(); }));
    EXPECT_EQ(sentReport("endless_game_end")["success"], 2);
    EXPECT_EQ(InfinityDrop::seed, 88);
    // The seed has to reach the drops and the report alike, as both belong to the new run.
    EXPECT_EQ(GameData::mReq.data.germ, 88);
    EXPECT_EQ(TollgateData::getCurrentID(), 10001);
}

TEST_F(GameSceneBattle, AFailedGameOverReportOffersToSendItAgainOrToLeave)
{
    answers["game_end"] = linktest::failedAnswer("HintBattleVerifyError");
    enter(2);
    play();
    gameover(false);
    ASSERT_TRUE(runUntil([&] { return !dialogs().empty(); }));
    EXPECT_TRUE(GameBattleMain::isMenuBtnEnabled());
    // Without this entry the server gives its usual answer again, so the report sent a second time
    // succeeds.
    answers.erase("game_end");
    pressDialogButton("ConfirmButton");
    ASSERT_TRUE(waitFor("game_end", 2));
    ASSERT_TRUE(linktest::reachReadyDropPanel([this](const std::function<bool()>& done) { return runUntil(done); }));

    // Leaving instead.
    PanelResult::onClickAgain();
    ASSERT_TRUE(runUntil([] { return !isOver() && Condition::isShowing(); }));
    play();
    answers["game_end"] = linktest::failedAnswer("HintBattleVerifyError");
    gameover(false);
    ASSERT_TRUE(runUntil([&] { return !dialogs().empty(); }));
    // Cancel gives up on the report and leaves for the world map, while confirm sends it once
    // more.
    pressDialogButton("CancelButton");
    ASSERT_TRUE(runUntil([&] { return WorldMap::mInstance && running() == WorldMap::mInstance; }));
}

TEST_F(GameSceneBattle, AFailedQuitLetsThePlayerGoOnOrLeave)
{
    answers["game_end"] = linktest::failedAnswer("HintBattleVerifyError");
    enter(2);
    play();
    GameScene::pause();
    Condition::onClickExit();
    ASSERT_TRUE(runUntil([&] { return !dialogs().empty(); }));
    // The quit came from a paused battle. The engine has to run for the dialog, but the battle
    // itself stays paused in case the player goes on.
    EXPECT_FALSE(engine::Director::getInstance().isPaused()) << "the engine runs again";
    EXPECT_TRUE(isPause()) << "the status stays";
    answers.erase("game_end");
    pressDialogButton("ConfirmButton");
    ASSERT_TRUE(runUntil([&] { return WorldMap::mInstance && running() == WorldMap::mInstance; }));
    // Confirming tried the report again before leaving: one failed request and one that was
    // answered.
    EXPECT_EQ(game.count("game_end"), 2u);
}

TEST_F(GameSceneBattle, TheShopOverAPausedBattleSitsOnAMaskAndClosesWithIt)
{
    enter(2);
    play();
    gamePause();
    int closed = 0;
    pauseGameAndShowShopUI(UserInterfaceLayer::mInstance, [&] { ++closed; }, 4);
    ASSERT_TRUE(ShopGoodsUI::getPanel());
    ASSERT_TRUE(ShopGoodsUI::getPanel()->getParent());
    // The test holds a reference of its own, so the mask still exists after it has been removed
    // and its missing parent can be checked.
    auto mask = ShopGoodsUI::getPanel()->getParent()->shared_from_this();
    EXPECT_EQ(mask->getParent(), UserInterfaceLayer::mInstance.get());
    EXPECT_EQ(mask->getPosition(), engine::Vec2(-Global::diffX, -Global::diffY));
    EXPECT_EQ(ShopGoodsUI::mTabIndex, 4);
    ShopGoodsUI::onClickCancel();
    // The callback runs exactly once when the shop closes.
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(mask->getParent(), nullptr);
    EXPECT_TRUE(isPause()) << "the shop does not change the status";
}

TEST_F(GameSceneBattle, AWorldsComicPlaysOnceBeforeTheAssembly)
{
    // Only the middle entry is still unplayed, and tollgate 31 belongs to it. If another entry
    // were looked up, no comic would play and the next checks would fail.
    PlayerData::mComicPlay = {1, 0, 1};
    TollgateData::init(battletest::stageUnlockedTo(40));
    TollgateData::setTollgate(31);
    normalStart();
    ASSERT_TRUE(runUntil([] { return mInstance && mInstance->isRunning(); }));
    tick(0.6f);
    EXPECT_EQ(Condition::getPanel(), nullptr) << "the comic plays first";
    // The mark is set when the comic starts, not when it ends, so leaving in the middle does not
    // bring it back.
    EXPECT_EQ(PlayerData::mComicPlay[1], 1) << "stored as it starts";
    tick(4.f);
    EXPECT_TRUE(Condition::getPanel());

    // Its elite twin never shows one.
    PlayerData::mComicPlay = {0, 0, 0};
    quit();
    ASSERT_TRUE(runUntil([&] { return WorldMap::mInstance && running() == WorldMap::mInstance; }));
    // All comics are unplayed again at this point, so a comic for the elite tollgate would be
    // noticed by its mark.
    TollgateData::setTollgate(2031);
    ASSERT_EQ(TollgateData::getCurrentID(), 2031);
    normalStart();
    ASSERT_TRUE(runUntil([] { return Condition::getPanel() != nullptr; }));
    EXPECT_EQ(PlayerData::mComicPlay[1], 0);
}

TEST_F(GameSceneBattle, AnEliteBattleIsTintedOverTheObstaclesAndTheMonsters)
{
    TollgateData::init(battletest::stageUnlockedTo(40));
    TollgateData::setTollgate(2002);
    ASSERT_TRUE(TollgateData::isHardMode());
    normalStart();
    ASSERT_TRUE(runUntil([] { return Condition::getPanel() != nullptr; }));
    int tints = 0;
    // The two tints sit at 199, above the obstacles at 100 and just under the towers at 200, and
    // at 311, just over the monsters at 310. Other colour layers are passed over by their blend
    // mode.
    for (const auto& child : mLayerUnderMain->getChildren())
        if (auto layer = std::dynamic_pointer_cast<engine::LayerColor>(child))
            if (layer->getBlendMode() == engine::BlendMode::Multiply)
                tints += child->getLocalZOrder() == 199 || child->getLocalZOrder() == 311 ? 1 : 0;
    EXPECT_EQ(tints, 2);
    int band = 0;
    // The conditional covers the whole test before it, so only a gradient layer at -1 adds 1.
    for (const auto& child : mInstance->getChildren())
        band += std::dynamic_pointer_cast<engine::LayerGradient>(child) && child->getLocalZOrder() == -1 ? 1 : 0;
    EXPECT_EQ(band, 1);
}

TEST_F(GameSceneBattle, ATimedTollgatesClockRunsOnlyWhileTheBattleDoes)
{
    enter(3);
    EXPECT_EQ(GameBattleMain::label("Wave")->getString(), "5:00");
    play();
    tick(1.f);
    EXPECT_EQ(GameBattleMain::label("Wave")->getString(), "4:59");
    gamePause();
    // Three seconds of frames pass while the battle is paused, and the clock must not count them.
    tick(3.f);
    EXPECT_EQ(GameBattleMain::label("Wave")->getString(), "4:59");
    gameResume();
    // The counter is set directly so the test need not play five minutes. The tick is slightly
    // longer than 2 seconds, to be sure that the last second has run out.
    DieCountDown::count = 2;
    tick(2.05f);
    EXPECT_TRUE(isOver()) << "the clock at 0 loses the battle";
    ASSERT_TRUE(waitFor("game_end"));
    EXPECT_EQ(sentReport()["data"]["remain_ts"], 0);
}

TEST_F(GameSceneBattle, ThePreviewOfAMapChangesNoStatusAndTakesNoInput)
{
    TollgateData::init(battletest::stageUnlockedTo(3));
    TollgateData::setTollgate(2);
    auto preview = getSceneCapture();
    ASSERT_TRUE(preview);
    // The status is still that of no battle, so code that asks for a running one is not misled by
    // the preview.
    EXPECT_TRUE(isOver());
    EXPECT_EQ(GameBattleMain::mInstance, nullptr);
    // The layers hang on the returned node and not on a battle scene. There is no main panel, but
    // the map itself is fully read.
    EXPECT_EQ(mLayerUnderMain->getParent(), preview.get());
    EXPECT_EQ(BackgroundLayer::mInstance->getParent(), preview.get());
    EXPECT_GT(GameMap::getPathCount(), 0);
}

}  // namespace
