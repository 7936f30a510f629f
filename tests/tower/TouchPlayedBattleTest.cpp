// A battle against the real local server, played by touches through the battle's touch dispatch
// and the menus' own buttons: a guest logs in, tollgate 31 is entered, a hero is built from the
// build menu, upgraded from the tower menu and by a slide, casts from the skill button, a sealed
// tower is targeted and released, a tower is sold, and the towers play the wave out to the
// battle-end report, which the server takes.
#include "GamePaths.hpp"
#include "Block/BlockMng.hpp"
#include "Tower/SealTower.hpp"
#include "Tower/TowerMng.hpp"
#include "Tower/TowerSelect.hpp"
#include "Tower/TowerSell.hpp"
#include "battle/GameMap.hpp"
#include "battle/TouchLayer.hpp"
#include "engine/Clock.hpp"
#include "engine/Random.hpp"
#include "server/LocalServer.hpp"
#include "tests/battle/LoginRoadSupport.hpp"
#include "tests/server/ServerFixture.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// The server tests' rules with one more normal tollgate, 31.
localserver::GameRules rulesWith31()
{
    auto rules = servertest::testRules();
    auto second = rules.tollgates.at(2);
    second.id = 31;
    second.unlock = "0";
    rules.tollgates[31] = second;
    return rules;
}

class TouchPlayedBattle : public battletest::LoginRoadTest {
protected:
    void SetUp() override
    {
        battletest::LoginRoadTest::SetUp();
        // The hero's helmet skill, a cone always in reach; tollgate 31 plays tollgate 2's wave.
        const auto tables = battletest::sceneTables();
        auto skills = nlohmann::json::parse(*tables("TowerSkillCsv"));
        auto row = skills["rows"][0];
        row["SkillID"] = "swordsman_skill0001";
        row["SkillType"] = 3;
        row["DamageRange"] = 1;
        row["TargateRange"] = 2;
        row["SkillRange"] = 0;
        skills["rows"].push_back(row);
        writeTable("TowerSkillCsv", skills.dump());
        auto waves = nlohmann::json::parse(*tables("WaveCsv"));
        for (auto t : waves["tollgates"])
            if (t["ID"] == 2) {
                t["ID"] = 31;
                waves["tollgates"].push_back(t);
                break;
            }
        writeTable("WaveCsv", waves.dump());
        std::filesystem::create_directories(folder.path() + "/tollgate");
        std::filesystem::copy_file(std::string(GAME_SOURCE_ROOT) + "/tests/fixtures/maps/two_paths_road.json",
                                   folder.path() + "/tollgate/031road.json");
        engine::Clock::setNowForTests(now);
        TouchLayer::setSlideEnabled(true);
        TouchLayer::setUpgradeEnable(true);
        GameScene::load();
    }
    void TearDown() override
    {
        engine::Clock::setNowForTests(std::nullopt);
        battletest::LoginRoadTest::TearDown();
    }

    // A touch on the map point: began, optionally moved, ended; the clock then moves past the
    // dispatch's tenth-of-a-second guard.
    void touchMap(engine::Vec2 at, std::optional<engine::Vec2> to = std::nullopt)
    {
        const engine::Vec2 from{at.x + Global::diffX, at.y + Global::diffY};
        auto& events = engine::Director::getInstance().getEventDispatcher();
        events.dispatchTouchBegan(1, from);
        engine::Vec2 end = from;
        if (to) {
            end = {to->x + Global::diffX, to->y + Global::diffY};
            events.dispatchTouchMoved(1, end);
        }
        events.dispatchTouchEnded(1, end);
        now += 0.5;
        engine::Clock::setNowForTests(now);
        tick(0.05f);
    }
    // A touch on a button where it stands on the screen.
    void touchButton(const engine::NodePtr& node)
    {
        ASSERT_TRUE(node && node->isVisibleOnStage());
        const auto size = node->getContentSize();
        const auto at = node->convertToWorldSpace({size.width / 2, size.height / 2});
        auto& events = engine::Director::getInstance().getEventDispatcher();
        events.dispatchTouchBegan(1, at);
        events.dispatchTouchEnded(1, at);
        now += 0.5;
        engine::Clock::setNowForTests(now);
        tick(0.05f);
    }
    static int casts()
    {
        const auto report = GameData::mReq.toJson();
        int n = 0;
        for (const auto& r : report["data"]["data_statistics"])
            n += r["use_skill"].get<int>();
        return n;
    }
    static GridPtr freeCell(int skip = 0)
    {
        for (const auto& grid : GridTable)
            if (grid && grid->getGridType() == Grid::TYPE_Build && grid->gridY > 3 && grid->gridY < 10 && skip-- == 0)
                return grid;
        return nullptr;
    }

    double now = 5000.0;
};

TEST_F(TouchPlayedBattle, BuildUpgradeCastReleaseAndSellByTouchThenTheReportReachesTheServer)
{
    linktest::LocalServerRun local(rulesWith31());
    ASSERT_TRUE(local.started());
    // A new player is led into tollgate 1; leave it for tollgate 31.
    ASSERT_NO_FATAL_FAILURE(loginNewGuest(local.loginUrl()));
    GameScene::quit();
    ASSERT_TRUE(runUntil([] { return WorldMap::mInstance && engine::Director::getInstance().getRunningScene() == WorldMap::mInstance; }));
    TollgateData::setTollgate(31);
    GameScene::normalStart();
    ASSERT_TRUE(runUntil([] { return Condition::getPanel() != nullptr && Condition::isShowing(); }, std::chrono::seconds(20)))
        << (dialogs().empty() ? "" : dialogTexts().front());
    Condition::onClickContinue();
    tick(3.2f);
    ASSERT_TRUE(GameScene::isPlaying());
    GameBattleMain::setGold(5000);

    // Build: a tap on a free cell opens the build menu; a tap on the first hero builds it.
    auto cell = freeCell();
    ASSERT_TRUE(cell);
    touchMap(cell->getPosition());
    ASSERT_TRUE(TowerSelect::isOpened());
    ASSERT_FALSE(TowerSelect::towerIcon.empty()) << "the player's team";
    const long long price = TowerSelect::towerIcon[0]->csv().NormalPrice;
    touchButton(TowerSelect::towerIcon[0]->node()->getChildByName("clickmage"));
    auto tower = cell->getTower();
    ASSERT_TRUE(tower) << "built from the menu";
    EXPECT_EQ(GameBattleMain::getGold(), 5000 - price);
    EXPECT_FALSE(TowerSelect::isOpened());
    tick(1.f);

    // Upgrade from the tower menu's button.
    touchMap(cell->getPosition());
    ASSERT_TRUE(TowerSell::isOpened());
    touchButton(TowerSell::upBtn->outlet("TowerUpgradeButton"));
    EXPECT_FALSE(TowerSell::isOpened());
    tick(1.f);
    ASSERT_EQ(tower->getLevel(), 2);

    // Upgrade by sliding up from the tower.
    touchMap(cell->getPosition(), engine::Vec2{cell->positionX, cell->positionY + Global::gridHeight});
    tick(1.f);
    ASSERT_EQ(tower->getLevel(), 3);

    // Cast from the skill button at full power.
    TowerMng::addPowerToTowers(100);
    tick(1.5f);
    ASSERT_EQ(tower->getNowPower(), 100);
    touchMap(cell->getPosition());
    ASSERT_TRUE(TowerSell::isOpened());
    EXPECT_TRUE(TowerSell::upBtn->outlet("SkillBtnNode")->isVisible());
    touchButton(TowerSell::upBtn->outlet("SkillBtnNode")->getChildByName("skillButton"));
    EXPECT_FALSE(TowerSell::isOpened());
    EXPECT_EQ(casts(), 1) << "cast from the button";
    tick(2.f);

    // Release the map's sealed tower: a tap makes it the target; a strike on it as a tower's
    // normal attack would deal brings it down.
    std::shared_ptr<SealTower> seal;
    for (auto n = BlockMng::blockList.first(); n && !seal; n = n->mNext)
        seal = std::dynamic_pointer_cast<SealTower>(n->mValue);
    ASSERT_TRUE(seal) << "tollgate 2's map has one";
    auto sealCell = GridTable.find(seal->containList.front());
    touchMap(sealCell->getPosition());
    EXPECT_EQ(BlockMng::nowBlock, seal);
    const long long before = GameBattleMain::getGold();
    EXPECT_TRUE(BlockMng::attackBlock(seal, seal->getHp(), 1, "", tower.get()));
    ASSERT_TRUE(sealCell->getTower()) << "released into a tower";
    EXPECT_EQ(GameBattleMain::getGold(), before + seal->getGold());

    // Sell the built tower with one tap on the sell button.
    touchMap(cell->getPosition());
    ASSERT_TRUE(TowerSell::isOpened());
    const long long sale = tower->getSellPrice();
    const long long purse = GameBattleMain::getGold();
    touchButton(TowerSell::sellBtn->outlet("TowerSell"));
    EXPECT_TRUE(tower->getReadyToSell());
    EXPECT_EQ(GameBattleMain::getGold(), purse + sale);

    // The towers left play the wave out; the report goes to the server and its answer comes back.
    for (int frame = 0; frame < 60 * 240 && !GameScene::isOver(); ++frame)
        engine::Director::getInstance().tick(1.f / 60.f);
    ASSERT_TRUE(GameScene::isOver());
    ASSERT_TRUE(runUntil([] { return PanelResult::mInstance != nullptr; }, std::chrono::seconds(20)))
        << (dialogs().empty() ? "" : dialogTexts().front());
    EXPECT_TRUE(dialogs().empty()) << (dialogs().empty() ? "" : dialogTexts().front());
    EXPECT_TRUE(PanelResult::mResult && PanelResult::mResult->win) << "the wave was played out";
    EXPECT_EQ(GameData::mReq.success, 0);
    const auto sent = GameData::mReq.toJson();
    const auto& report = sent["data"];
    EXPECT_EQ(report["tollgate_id"], 31);
    int builds = 0, skills = 0;
    for (const auto& r : report["data_statistics"]) {
        builds += r["build_count"].get<int>();
        skills += r["use_skill"].get<int>();
    }
    EXPECT_GE(builds, 2) << "the menu build and the released seal: " << report.dump();
    EXPECT_EQ(skills, 1);
}

}  // namespace
