// The road of a new player's first battle against the real local server: the login chain enters
// tollgate 1, the countdown starts the battle, the princess walks path 1, the report goes out and
// the answer unlocks tollgate 2; then a restart and a quit report success 2 and 1.
#include "battle/GameScene.hpp"
#include "battle/Fever.hpp"
#include "battle/GameBattleMain.hpp"
#include "battle/GameSceneEntry.hpp"
#include "account/Backpack.hpp"
#include "account/Server.hpp"
#include "battle/LevelStartUI.hpp"
#include "battle/RaidUI.hpp"
#include "account/PlayerData.hpp"
#include "account/TollgateData.hpp"
#include "core/GameLinks.hpp"
#include "core/Startup.hpp"
#include "core/GlobalText.hpp"
#include "ui/HomeUI.hpp"
#include "ui/MainUI.hpp"
#include "ui/WorldMap.hpp"
#include "core/LoadingScene.hpp"
#include "ui/WorldMapOffers.hpp"
#include "account/ShopCounts.hpp"
#include "host/DesktopHost.hpp"
#include "server/Fixture.hpp"
#include "battle/SerialKill.hpp"
#include "data/Tables.hpp"
#include "tests/battle/LoginRoadSupport.hpp"
#include "tests/support/ResultPanels.hpp"

#include "guide/LessonKit.hpp"

#include <fstream>
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace {

class BattleRoad : public battletest::LoginRoadTest {
protected:
    void SetUp() override
    {
        battletest::LoginRoadTest::SetUp();
        GameScene::load();
    }
    // The command line's battle page against `local`, up to tollgate 1's objectives dialog.
    void enterBattlePage(linktest::LocalServerRun& local)
    {
        ASSERT_TRUE(local.started());
        Config::ServerURL = local.loginUrl();
        engine::Director::getInstance().replaceScene(GameSceneEntry::firstScene());
        ASSERT_TRUE(runUntil([] { return GameSceneEntry::ready(); }, std::chrono::seconds(30)))
            << (dialogs().empty() ? "" : dialogTexts().front());
    }
    // A new guest against `local` through the game's own start-up, from the login chain's end at
    // the hub to the world map by the carousel's campaign figure.
    void loginToTheWorldMap(linktest::LocalServerRun& local)
    {
        GameLinks::install();
        GameScene::load();
        ASSERT_NO_FATAL_FAILURE(startNewGuest(local.loginUrl()));
        // The notices open first after a login; the player goes home from them.
        ASSERT_TRUE(runUntil([] {
            return MainUI::mInstance && engine::Director::getInstance().getRunningScene() == MainUI::mInstance && MainUI::UI &&
                   MainUI::mShowUI;
        }, std::chrono::seconds(20))) << (dialogs().empty() ? "" : dialogTexts().front());
        if (MainUI::mShowUI != &HomeUI::panel())
            MainUI::showUI(HomeUI::panel());
        auto& dispatcher = engine::Director::getInstance().getEventDispatcher();
        ASSERT_TRUE(runUntil([&] {
            return MainUI::mInstance && engine::Director::getInstance().getRunningScene() == MainUI::mInstance &&
                   MainUI::mShowUI == &HomeUI::panel() && dispatcher.isInputEnabled();
        }, std::chrono::seconds(20))) << (dialogs().empty() ? "" : dialogTexts().front());
        tick(0.6f);  // the home view's pop-in from the notices
        // The hub's own requests first: while one is out its overlay takes every touch.
        ASSERT_TRUE(runUntil([] { return !Server::connectingLayer(); }, std::chrono::seconds(20)));

        // The campaign's figure in the carousel's centre, tapped.
        auto figure = HomeUI::figure(HomeUI::currentPage());
        ASSERT_TRUE(figure);
        const auto size = figure->getContentSize();
        const auto at = figure->convertToWorldSpace({size.width * figure->getAnchorPoint().x, size.height * figure->getAnchorPoint().y});
        dispatcher.dispatchTouchBegan(1, at);
        dispatcher.dispatchTouchEnded(1, at);
        ASSERT_TRUE(runUntil([] {
            return WorldMap::mInstance && engine::Director::getInstance().getRunningScene() == WorldMap::mInstance && WorldMap::mUI;
        }, std::chrono::seconds(20)));
    }
};

TEST_F(BattleRoad, ANewPlayersFirstBattleGoesFromTheLoginToItsReport)
{
    linktest::LocalServerRun local;
    ASSERT_TRUE(local.started());
    // A player who has cleared nothing goes straight into tollgate 1, its comic first.
    ASSERT_NO_FATAL_FAILURE(loginNewGuest(local.loginUrl()));
    EXPECT_EQ(TollgateData::getCurrentID(), 1);
    EXPECT_TRUE(GameScene::IsOnionGirl());
    EXPECT_EQ(PlayerData::mComicPlay[0], 1);
    EXPECT_EQ(TollgateData::getLastUnlock(), 1);
    ASSERT_TRUE(GameScene::terminalMng && GameScene::terminalMng->walker);
    // The battle plays itself here; tollgate 1's lesson, which holds it for the player's steps, has
    // its own battle test.
    ASSERT_EQ(GuildHelper::TollgateFunc().erase(1), 1u);

    Condition::onClickContinue();
    tick(3.2f);
    ASSERT_TRUE(GameScene::isPlaying());

    // The princess walks path 1 to its end: every cell of it, in order. She may leave the first
    // cell before she shows herself half a second in, so her cells count from the start.
    const auto& path = GameMap::mPathArray.at(1);
    std::vector<int> visited;
    for (int frame = 0; frame < 60 * 240 && GameScene::isPlaying(); ++frame) {
        const auto cell = GameMap::getGrid(GameScene::terminalMng->walker->getPosition());
        if (cell && (visited.empty() || visited.back() != cell->getID()))
            visited.push_back(cell->getID());
        engine::Director::getInstance().tick(1.f / 60.f);
    }
    ASSERT_TRUE(GameScene::isOver());
    const auto last = GameMap::getGrid(GameScene::terminalMng->walker->getPosition());
    if (last && visited.back() != last->getID())
        visited.push_back(last->getID());
    EXPECT_TRUE(GameScene::terminalMng->shown && GameScene::terminalMng->walker->isVisible());
    EXPECT_EQ(visited, path);
    EXPECT_EQ(GameScene::terminalMng->walker->getPosition(), GridTable[path.back()]->getPosition());

    // The boxes land, the report goes out, tollgate 2 opens and the panel follows a second later.
    ASSERT_TRUE(runUntil([] { return TollgateData::getLastUnlock() == 2; }, std::chrono::seconds(20)));
    EXPECT_EQ(GameData::mReq.success, 0);
    EXPECT_EQ(PanelResult::mInstance, nullptr);
    tick(1.05f);
    ASSERT_TRUE(PanelResult::mInstance);
    EXPECT_TRUE(PanelResult::mResult && PanelResult::mResult->win);

    // Again, once the reward panel has revealed its drops: the tollgate is entered anew and
    // prepared in place.
    ASSERT_TRUE(linktest::reachReadyDropPanel([this](const std::function<bool()>& done) { return runUntil(done); }));
    PanelResult::onClickAgain();
    ASSERT_TRUE(runUntil([] { return !GameScene::isOver(); }));
    EXPECT_TRUE(Condition::isShowing());
    EXPECT_EQ(GameData::mReq.data.tollgate_id, 1);
    Condition::onClickContinue();
    tick(3.2f);
    ASSERT_TRUE(GameScene::isPlaying());

    GameScene::restart();
    EXPECT_EQ(GameData::mReq.success, 2) << "the restart reports itself";
    ASSERT_TRUE(runUntil([] { return !GameScene::isOver(); }));
    EXPECT_EQ(GameData::mReq.success, 0) << "a fresh report for the new run";

    GameScene::quit();
    EXPECT_EQ(GameData::mReq.success, 1);
    ASSERT_TRUE(runUntil([] {
        return WorldMap::mInstance && engine::Director::getInstance().getRunningScene() == WorldMap::mInstance;
    }));
    EXPECT_TRUE(dialogs().empty()) << (dialogs().empty() ? "" : dialogTexts().front());
    EXPECT_EQ(TollgateData::getLastUnlock(), 2) << "a quit takes nothing back";
}

TEST_F(BattleRoad, TheBattlePageLogsInAsAGuestAndStopsAtTheObjectivesOfTollgateOne)
{
    linktest::LocalServerRun local;
    ASSERT_NO_FATAL_FAILURE(enterBattlePage(local));
    EXPECT_EQ(TollgateData::getCurrentID(), 1);
    EXPECT_TRUE(GameScene::terminalMng && GameScene::terminalMng->walker);
    EXPECT_GT(GameMap::mInstance->getChildrenCount(), 0u) << "the road tiles";
    EXPECT_TRUE(dialogs().empty());
    tick(1.f);
    EXPECT_FALSE(GameScene::isStart() || GameScene::isOver()) << "the battle waits for the player's continue";
}

// The build-menu page: towers built beside path 1 through the page's own taps strike the first
// escort wave.
TEST_F(BattleRoad, TheBuildMenuPagesTowersStrikeTheFirstWave)
{
    linktest::LocalServerRun local;
    ASSERT_NO_FATAL_FAILURE(enterBattlePage(local));
    GameSceneEntry::startBattle();
    tick(3.2f);
    ASSERT_TRUE(GameScene::isPlaying());
    // The touch guard counts real time.
    auto settle = [this] {
        tick(0.2f);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    };
    std::vector<GridPtr> cells;
    for (size_t k = 0; k < 2; ++k) {
        if (k > 0) {
            // The hero's build button rests after the first build: at most its row's TowerCD (the
            // escort's first stop ends every rest early).
            const auto* row = Global::TowerCsv.find(cells.back()->getTower()->towerID);
            ASSERT_TRUE(row);
            EXPECT_TRUE(GameSceneEntry::firstBuildIconResting());
            for (int frame = 0; frame < (row->TowerCD + 1) * 60 && GameSceneEntry::firstBuildIconResting(); ++frame)
                engine::Director::getInstance().tick(1.f / 60.f);
            ASSERT_FALSE(GameSceneEntry::firstBuildIconResting()) << "the rest ends within the row's " << row->TowerCD << " s";
        }
        const auto free = GameSceneEntry::cellsBesidePathOne();
        ASSERT_FALSE(free.empty());
        ASSERT_TRUE(GameSceneEntry::tapCellBesidePathOne(0));
        settle();
        ASSERT_TRUE(TowerSelect::isOpened()) << "tower " << k + 1;
        ASSERT_TRUE(GameSceneEntry::tapFirstBuildIcon());
        settle();
        ASSERT_TRUE(free.front()->getTower()) << "tower " << k + 1 << " built from the menu";
        cells.push_back(free.front());
    }
    auto struck = [] {
        for (const auto& [uuid, monster] : MonsterManager::mAllMonsters)
            if (monster && monster->mHp < monster->mMaxHp)
                return true;
        return GameScene::getCurrScore() > 0;
    };
    for (int frame = 0; frame < 60 * 60 && !struck() && GameScene::isPlaying(); ++frame)
        engine::Director::getInstance().tick(1.f / 60.f);
    EXPECT_TRUE(struck()) << "a tower struck a monster within a minute of the second build";
    EXPECT_TRUE(GameSceneEntry::tapBuildCell());
    settle();
    EXPECT_TRUE(TowerSelect::isOpened()) << "and the page opens the menu on a free cell";
}

// The scoring page: its streak, fever and score come through the battle's own judges.
TEST_F(BattleRoad, TheScoringPageShowsAStreakTwoFeverChargesAndTheScoreMissionsToast)
{
    linktest::LocalServerRun local;
    ASSERT_NO_FATAL_FAILURE(enterBattlePage(local));
    GameSceneEntry::startBattle();
    tick(3.2f);
    ASSERT_TRUE(GameScene::isPlaying());
    ASSERT_TRUE(GameSceneEntry::showScoring());
    tick(0.5f);
    EXPECT_EQ(SerialKill::mKillCount, 12);
    EXPECT_EQ(SerialKill::stage, 2);
    EXPECT_TRUE(SerialKill::showBonusFlag) << "the second stage's banner";
    EXPECT_EQ(Fever::number, 2);
    EXPECT_EQ(std::count(GameBattleMain::missionUseCounts.begin(), GameBattleMain::missionUseCounts.end(), 1), 1)
        << "the score mission's toast";
}

}  // namespace

namespace {

// A returning player with three stars on tollgate 1 goes to the world map and sweeps it three
// times from the sweep dialog; the server's answer reaches the player model and the lists.
TEST_F(BattleRoad, AThreeStarTollgateIsSweptThreeTimesAgainstTheLocalServer)
{
    localserver::AccountFixture fixture;
    fixture.strength = 100;
    fixture.tools["DJ012"] = 5;
    fixture.tollgates.push_back({1, 900, {0, 0, 0}, {1, 1, 1}, std::nullopt});
    linktest::LocalServerRun local(servertest::testRules(), std::make_shared<const localserver::AccountFixture>(fixture));
    ASSERT_TRUE(local.started());
    ASSERT_NO_FATAL_FAILURE(loginToTheWorldMap(local));
    TollgateData::setTollgate(1);
    ASSERT_TRUE(TollgateData::canSweep());
    const long long gold = PlayerData::mGold;

    std::vector<long long> swept;
    RaidUI::show(*TollgateData::getCurrentCsv(), [&](long long id) { swept.push_back(id); }, {});
    ASSERT_TRUE(RaidUI::mInstance);
    RaidUI::onClickActiveButtonRed();
    ASSERT_TRUE(runUntil([] { return !RaidUI::mSweepLists.empty(); })) << (dialogs().empty() ? "" : dialogTexts().front());
    EXPECT_EQ(swept, std::vector<long long>{1});
    EXPECT_EQ(RaidUI::mSweepLists.size(), 3u);
    EXPECT_EQ(TollgateData::getRemainTimes()->remain, 0);
    EXPECT_EQ(PlayerData::toolsNumber["DJ012"], 2) << "the answer's backpack reached the player";
    EXPECT_EQ(PlayerData::mGold, gold + 3 * TollgateData::getCurrentCsv()->Money);
    ASSERT_TRUE(runUntil([] { return RaidUI::mIdle && !RaidUI::mEnding; }, std::chrono::seconds(30)));
    RaidUI::onClickCancel();
    EXPECT_FALSE(RaidUI::mInstance);
}

// A returning player goes from the hub's campaign entry to the world map, taps tollgate 2's button,
// which opens its level-start panel, and the panel's Battle button enters the battle.
TEST_F(BattleRoad, TheWorldMapsButtonOpensTheLevelStartWhoseBattleButtonEntersTheTollgate)
{
    localserver::AccountFixture fixture;
    fixture.strength = 100;
    fixture.tollgates.push_back({1, 900, {0, 0, 0}, {1, 1, 1}, std::nullopt});
    linktest::LocalServerRun local(servertest::testRules(), std::make_shared<const localserver::AccountFixture>(fixture));
    ASSERT_TRUE(local.started());
    ASSERT_NO_FATAL_FAILURE(loginToTheWorldMap(local));

    auto two = WorldMap::button(2);
    ASSERT_TRUE(two);
    press(two->outlet("ButtonAble"));
    ASSERT_TRUE(LevelStartUI::mInstance) << "the level button opens the level start";
    EXPECT_EQ(TollgateData::getCurrentID(), 2);
    EXPECT_TRUE(WorldMap::mMaskLayer->isVisible());
    press(LevelStartUI::mInstance->outlet("BattleButton"));
    // Tollgate 2 suggests more power than a new team has: the player accepts the challenge.
    if (!dialogs().empty())
        press(dialogs().back()->getDialog()->outlet("ConfirmButton"));
    ASSERT_TRUE(runUntil([] { return GameSceneEntry::ready(); }, std::chrono::seconds(20)))
        << (dialogs().empty() ? "" : dialogTexts().front());
    EXPECT_EQ(TollgateData::getCurrentID(), 2);
    EXPECT_EQ(GameData::mReq.data.tollgate_id, 2);
    EXPECT_FALSE(LevelStartUI::mInstance);
}


// The whole road of a returning player: tollgate 1's level-start panel from the world map, its
// power question accepted, the battle played through the real scene at a fixed step to the game-end
// answer, the reward panel revealed, Again for a second run in place and Exit back to the map.
TEST_F(BattleRoad, FromTheLevelStartThroughTheBattleAndItsRewardsAgainAndBackToTheMap)
{
    localserver::AccountFixture fixture;
    fixture.strength = 100;
    fixture.tollgates.push_back({1, 900, {1, 0, 1}, {1, 1, 1}, std::nullopt});
    linktest::LocalServerRun local(servertest::testRules(), std::make_shared<const localserver::AccountFixture>(fixture));
    ASSERT_TRUE(local.started());
    ASSERT_NO_FATAL_FAILURE(loginToTheWorldMap(local));

    auto one = WorldMap::button(1);
    ASSERT_TRUE(one);
    press(one->outlet("ButtonAble"));
    ASSERT_TRUE(LevelStartUI::mInstance);
    EXPECT_EQ(TollgateData::getCurrentID(), 1);
    const int energy = PlayerData::mStrength;
    press(LevelStartUI::mInstance->outlet("BattleButton"));
    // A new team is below tollgate 1's suggested 500: the question comes before anything is sent.
    ASSERT_EQ(dialogTexts().size(), 1u);
    EXPECT_EQ(dialogTexts().front(), Global::getMessage("HintTollgateChallenge"));
    EXPECT_TRUE(LevelStartUI::mInstance) << "nothing entered yet";
    press(dialogs().back()->getDialog()->outlet("ConfirmButton"));
    ASSERT_TRUE(runUntil([] { return GameSceneEntry::ready(); }, std::chrono::seconds(20)))
        << (dialogs().empty() ? "" : dialogTexts().front());
    EXPECT_EQ(WorldMap::Bonuses, (StarFlags{1, 1, 1})) << "the stored bonus flags go with the battle";
    EXPECT_LT(PlayerData::mStrength, energy) << "entering paid the energy";
    // The battle plays itself here, without the lesson that would hold it for the player's steps.
    ASSERT_EQ(GuildHelper::TollgateFunc().erase(1), 1u);

    // Both runs: the countdown, the princess's walk to the end point, the game-end answer and the
    // reward panel's reveal to ready.
    auto playToTheRewards = [this] {
        Condition::onClickContinue();
        tick(3.2f);
        ASSERT_TRUE(GameScene::isPlaying());
        for (int frame = 0; frame < 60 * 240 && GameScene::isPlaying(); ++frame)
            engine::Director::getInstance().tick(1.f / 60.f);
        ASSERT_TRUE(GameScene::isOver());
        ASSERT_TRUE(linktest::reachReadyDropPanel([this](const std::function<bool()>& done) { return runUntil(done); }));
        EXPECT_TRUE(PanelResult::mResult && PanelResult::mResult->win);
    };
    ASSERT_NO_FATAL_FAILURE(playToTheRewards());
    EXPECT_EQ(TollgateData::getLastUnlock(), 2) << "the answer's records reached the player";

    PanelResult::onClickAgain();
    ASSERT_TRUE(runUntil([] { return !GameScene::isOver() && Condition::isShowing(); }));
    EXPECT_EQ(GameData::mReq.data.tollgate_id, 1);
    EXPECT_EQ(WorldMap::Bonuses, TollgateData::getBonus()) << "the restart copies the flags again";
    ASSERT_NO_FATAL_FAILURE(playToTheRewards());

    PanelResult::onClickExit();
    ASSERT_TRUE(runUntil([] {
        return WorldMap::mInstance && engine::Director::getInstance().getRunningScene() == WorldMap::mInstance;
    }, std::chrono::seconds(20)));
    EXPECT_TRUE(dialogs().empty()) << (dialogs().empty() ? "" : dialogTexts().front());
}

// The whole road of a tollgate gift: a new player's first battle clears tollgate 1, which carries a
// gift here; back on the map the offer comes before the arrival, is paid with real money through
// the desktop test store (order, the store's notice to the server, the order polled) and the pack
// delivered; then the arrival opens button 2 and its level start.
TEST_F(BattleRoad, AFirstClearsGiftIsBoughtWithRealMoneyBeforeTheArrivalOpensTheNextButton)
{
    auto rows = nlohmann::json::parse(*battletest::sceneTables()("TollgateScv"));
    for (auto& row : rows["rows"])
        if (row["ID"] == 1)
            row["TollgateGift"] = "TollgatePack_n10";
    writeTable("TollgateScv", rows.dump());
    auto rules = servertest::testRules();
    rules.packs["TollgatePack_n10"] =
        localserver::PackGoodsRule{"TollgatePack_n10", 3, 6, 1, {{6, "T0101_pi", 20}, {4, "", 50}}, {1}};
    linktest::LocalServerRun local(std::move(rules));
    ASSERT_TRUE(local.started());
    // The desktop's own host, with its test store, and the program's start-up (which chooses the
    // channel's payment path) as App runs them.
    // Both sides hold the same key, the host through its setting.
    std::ofstream(folder.path() + "/host.json") << nlohmann::json{{"PlatformKey", linktest::LocalServerRun::platformKey}}.dump();
    auto desktop = DesktopHost::create(folder.path() + "/host.json");
    Host::set(desktop);
    ASSERT_TRUE(Startup::run(GameLinks::firstWave([] { return LoginScene::create(); })));
    engine::FileUtils::getInstance().setSearchPaths({folder.path() + "/", "res"});
    GameScene::load();

    ASSERT_NO_FATAL_FAILURE(loginNewGuest(local.loginUrl()));
    ASSERT_EQ(GuildHelper::TollgateFunc().erase(1), 1u);
    Condition::onClickContinue();
    tick(3.2f);
    for (int frame = 0; frame < 60 * 240 && GameScene::isPlaying(); ++frame)
        engine::Director::getInstance().tick(1.f / 60.f);
    ASSERT_TRUE(GameScene::isOver());
    ASSERT_TRUE(linktest::reachReadyDropPanel([this](const std::function<bool()>& done) { return runUntil(done); }));
    PanelResult::onClickExit();
    ASSERT_TRUE(runUntil([] {
        return WorldMap::mInstance && engine::Director::getInstance().getRunningScene() == WorldMap::mInstance &&
               WorldMapOffers::giftOffer().layer;
    }, std::chrono::seconds(20))) << (dialogs().empty() ? "" : dialogTexts().front());
    tick(2.f);
    EXPECT_EQ(WorldMap::pendingIndex(), 2);
    EXPECT_FALSE(WorldMap::button(2)->outlet("ButtonAble")->isVisible()) << "the arrival waits for the offer";
    EXPECT_FALSE(LevelStartUI::mInstance);
    const int energy = PlayerData::mStrength;
    const long long pieces = PlayerData::getTowerPieceCount("T0101_pi");

    std::function<engine::NodePtr(const engine::NodePtr&)> buy = [&](const engine::NodePtr& node) -> engine::NodePtr {
        if (node->getName() == "onClickbuy")
            return node;
        for (const auto& child : node->getChildren())
            if (auto found = buy(child))
                return found;
        return nullptr;
    };
    press(buy(WorldMapOffers::giftOffer().ccb->node()));
    // The order is polled 10 s after the store's payment.
    ASSERT_TRUE(runUntil([&] { return !dialogs().empty(); }, std::chrono::seconds(30)));
    ASSERT_EQ(dialogTexts().back(), Global::getMessage("HintPurchaseSuccess"));
    EXPECT_EQ(ShopData::getGiftState("TollgatePack_n10"), 0);
    EXPECT_EQ(PlayerData::getTowerPieceCount("T0101_pi"), pieces + 20);
    EXPECT_EQ(PlayerData::mStrength, energy + 50);
    pressDialog();
    EXPECT_FALSE(WorldMapOffers::giftOffer().layer);

    ASSERT_TRUE(runUntil([] { return LevelStartUI::mInstance != nullptr; }, std::chrono::seconds(20)));
    EXPECT_EQ(TollgateData::getCurrentID(), 2);
    EXPECT_TRUE(WorldMap::button(2)->outlet("ButtonAble")->isVisible());

    // Bought: the next entry offers it no more.
    LoadingScene::start(WorldMap::create(), [] { WorldMap::show(); });
    ASSERT_TRUE(runUntil([] { return WorldMap::mUI && engine::Director::getInstance().getRunningScene() == WorldMap::mInstance; }));
    EXPECT_FALSE(WorldMapOffers::giftOffer().layer);
}

}  // namespace
