// Tollgate 1 from the shipped tables and map, played headless against the real local server at
// frames of 1/60 s, every action a touch through the battle's own dispatch: a new account enters,
// continues and counts down; a cell tap and a build-menu icon build towers, a slide upgrades one, a
// tap focuses an obstacle; the escort waves come while the princess walks, the towers kill, she
// reaches the end of path 1, the report goes out with the builds and kills and is answered, and the
// result panel opens.
#include "Monster/CastleWaves.hpp"
#include "Monster/Fortresses.hpp"
#include "Monster/Monster.hpp"
#include "Monster/MonsterDisplay.hpp"
#include "Monster/MonsterManager.hpp"
#include "battle/GameSceneEntry.hpp"
#include "core/Global.hpp"
#include "engine/ArmatureData.hpp"
#include "engine/ResourceMisses.hpp"
#include "tests/battle/LoginRoadSupport.hpp"
#include "tests/support/Tollgate1Script.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace {

// The princess's strides come from the shared generator, which the road fixture starts afresh.
class ScriptedBattle : public battletest::SceneRoadTest {
protected:
    void SetUp() override
    {
        battletest::SceneRoadTest::SetUp();
        GameScene::load();
    }

    static long long kills(const GameData::TowerStatistics& row)
    {
        long long n = 0;
        for (const auto* list : {&row.normal_monster, &row.elite_monster, &row.boss_monster})
            for (const auto& entry : *list)
                n += entry.num;
        return n;
    }

    tollgate1::Script script;
};

TEST_F(ScriptedBattle, Tollgate1)
{
    std::string error;
    ASSERT_TRUE(script.startServer(folder.path() + "/server", error)) << error;
    Config::ServerURL = script.loginUrl();

    // A new account: agreement, guest login, a name, and straight into tollgate 1, no lesson.
    ASSERT_TRUE(script.enter()) << (dialogs().empty() ? "" : dialogTexts().front());
    ASSERT_EQ(TollgateData::getCurrentID(), 1);
    EXPECT_EQ(TollgateData::getLastUnlock(), 1) << "a fresh account";
    ASSERT_TRUE(GameScene::IsOnionGirl()) << "tollgate 1 is an escort battle";
    ASSERT_TRUE(GameScene::terminalMng && GameScene::terminalMng->walker);
    EXPECT_FALSE(GuildHelper::IsGuildLvl());
    const int pathCount = GameMap::getPathCount();
    ASSERT_GE(pathCount, 2);
    ASSERT_EQ(static_cast<int>(OnionGridBlock::list.size()), pathCount) << "a fortress at every path's start";
    EXPECT_FALSE(GameScene::isStart());
    // The loading screen asked for the description of every monster kind the battle brings (read,
    // or missing where the drawn art is not installed).
    std::set<std::string> asked;
    for (const auto& miss : engine::missingResources())
        if (miss.kind == engine::ResourceKind::Armature)
            asked.insert(miss.name);
    std::set<std::string> modelsRead;
    for (const auto& entry : Global::MonsterCsv) {
        const std::string& file = entry.record->ModelFile;
        if (file.empty() || asked.count(file) || engine::ArmatureDataManager::getInstance().isFileLoaded(file))
            modelsRead.insert(entry.record->ID);
    }

    // Continue, then the three-second countdown.
    const int countdown = script.continueAndCountDown();
    ASSERT_TRUE(GameScene::isPlaying());
    EXPECT_GE(countdown, 170) << "the countdown takes its three seconds";
    EXPECT_LE(countdown, 200);

    // Every monster that comes, from the first wave on, and those that come while she walks: seen
    // after every frame from here on, so one that comes and dies during a touch counts too.
    std::set<int> spawned;
    std::set<std::string> kinds;
    size_t whileWalking = 0;
    int opened = 0;
    script.afterFrame = [&] {
        for (const auto& [id, monster] : MonsterManager::mAllMonsters) {
            kinds.insert(monster->mName);
            if (spawned.insert(id).second && GameScene::terminalMng->walker->isVisible())
                ++whileWalking;
        }
        opened = std::max(opened, OnionGridBlock::FromIndex);
    };
    struct Unwatch {
        tollgate1::Script& script;
        ~Unwatch() { script.afterFrame = nullptr; }
    } unwatch{script};

    // Two towers beside path 1, each by a tap on the cell and one on the menu's first icon; the
    // second once the hero's build button has rested, after the first one's upgrade and seal.
    const auto cells = tollgate1::Script::cellsBesidePathOne();
    ASSERT_GE(cells.size(), 2u);
    std::vector<TowerPtr> built;
    auto build = [&](size_t i) {
        script.tapMap(cells[i]->getPosition());
        ASSERT_TRUE(TowerSelect::isOpened()) << "a tap on a free cell opens the build menu";
        ASSERT_FALSE(TowerSelect::towerIcon.empty()) << "the new player's team";
        const long long price = TowerSelect::towerIcon[0]->csv().NormalPrice;
        const long long purse = GameBattleMain::getGold();
        ASSERT_GE(purse, price) << "tollgate 1's gold pays for build " << i + 1;
        ASSERT_TRUE(script.tapBuildIcon(0));
        ASSERT_TRUE(cells[i]->getTower()) << "built from the menu";
        EXPECT_FALSE(TowerSelect::isOpened());
        // The freed hero may kill in the frames around the tap: the tap itself paid the price.
        EXPECT_EQ(script.releaseGoldChange, -price);
        built.push_back(cells[i]->getTower());
    };
    build(0);
    ASSERT_EQ(built.size(), 1u);
    const std::string heroId = built[0]->towerID;
    EXPECT_EQ(built[0]->getLevel(), 1);

    // A slide up of more than half a cell from the first tower upgrades it; no menu opens.
    {
        const long long price = built[0]->getUpgradePrice();
        const long long purse = GameBattleMain::getGold();
        ASSERT_GE(purse, price);
        script.slideUp(cells[0], 0.7f);
        EXPECT_EQ(built[0]->getLevel(), 2);
        EXPECT_EQ(GameBattleMain::getGold(), purse - price);
        EXPECT_FALSE(TowerSell::isOpened());
        EXPECT_FALSE(TowerSelect::isOpened());
    }
    // The upgrade's effect plays out before the tower strikes again.
    for (int i = 0; i < 240 && built[0]->upgrading; ++i)
        script.frame();
    ASSERT_FALSE(built[0]->upgrading) << "the upgrade ends with its effect";

    // A tap on the sealed tower beside it makes it the towers' target: untouched while the tower
    // stood idle in reach of it, it breaks at the focused tower's first strike (tollgate 1's seals
    // have 1 hit point) and frees its hero on its cell.
    const auto obstacle = tollgate1::Script::nearestObstacle(built[0]->getPosition());
    ASSERT_TRUE(obstacle) << "tollgate 1's map has obstacles";
    const auto sealCell = GridTable.find(obstacle->containList.front());
    ASSERT_TRUE(sealCell);
    const auto gap = obstacle->getPosition() - built[0]->getPosition();
    ASSERT_LE(std::hypot(gap.x, gap.y), built[0]->getRange());
    EXPECT_EQ(obstacle->getHp(), 1) << "no tower strikes an obstacle nobody chose";
    EXPECT_EQ(BlockMng::nowBlock, nullptr);
    script.tapMap(sealCell->getPosition());
    EXPECT_LE(obstacle->getHp(), 0) << "the focused obstacle is struck";
    EXPECT_FALSE(BlockMng::blockExist(obstacle));
    EXPECT_EQ(BlockMng::nowBlock, nullptr) << "the focus ends with it";
    EXPECT_TRUE(sealCell->getTower()) << "the sealed hero is freed";

    script.waitBuildRest(built[0]);
    build(1);
    ASSERT_EQ(built.size(), 2u);

    // The battle plays itself out: escort waves while she walks, the towers' kills, her arrival.
    ASSERT_TRUE(script.playOut(600.f)) << "the battle ends";
    ASSERT_TRUE(GameScene::isOver());
    const size_t died = spawned.size() - MonsterManager::mAllMonsters.size();
    const auto& path = GameMap::mPathArray.at(1);
    EXPECT_EQ(GameScene::terminalMng->walker->getPosition(), GridTable[path.back()]->getPosition())
        << "she reached the end of path 1";
    EXPECT_GT(GameScene::terminalMng->HP, 0);
    EXPECT_EQ(opened, pathCount) << "every fortress opened as she passed it";
    EXPECT_GT(whileWalking, 10u) << "escort waves come while she walks";
    EXPECT_TRUE(kinds.count(OnionGirlWave::kLessonBoss)) << "the lesson's boss came too";
    for (const auto& kind : kinds)
        EXPECT_TRUE(modelsRead.count(kind)) << kind << " was read only at its first spawn";

    // The report goes with the builds and the towers' kills; the answer opens tollgate 2.
    ASSERT_TRUE(script.runUntil([] { return TollgateData::getLastUnlock() == 2; }, std::chrono::seconds(20)))
        << (dialogs().empty() ? "no answer" : dialogTexts().front());
    EXPECT_TRUE(dialogs().empty()) << (dialogs().empty() ? "" : dialogTexts().front());
    const auto& report = GameData::mReq;
    EXPECT_EQ(report.success, 0);
    EXPECT_EQ(report.data.tollgate_id, 1);
    long long builds = 0;
    long long obstacles = 0;
    long long towerKills = 0;
    for (const auto& row : report.data.data_statistics) {
        if (row.tower_id == heroId) {
            builds += row.build_count;
            obstacles += row.kill_obstacle;
        }
        if (row.tower_id != "ZD")
            towerKills += kills(row);
    }
    const auto sent = report.toJson().dump();
    EXPECT_EQ(builds, 3) << "two from the menu and the freed seal: " << sent;
    EXPECT_EQ(obstacles, 1) << sent;
    EXPECT_GT(towerKills, 0) << "the towers killed: " << sent;
    // Every monster gone before the end was either killed by a tower or ran into her.
    EXPECT_EQ(towerKills + static_cast<long long>(report.data.miss_mon.size()), static_cast<long long>(died)) << sent;

    // The result panel follows the answer.
    ASSERT_TRUE(script.runUntil([] { return PanelResult::mInstance != nullptr; }, std::chrono::seconds(5)));
    EXPECT_TRUE(PanelResult::mResult && PanelResult::mResult->win);
}

// Nobody defends her: the escort waves run into her on her way and each strike costs the pool its
// monster's cost.
TEST_F(ScriptedBattle, Tollgate1WithNoTowerTheMonstersStrikeHer)
{
    std::string error;
    ASSERT_TRUE(script.startServer(folder.path() + "/server", error)) << error;
    Config::ServerURL = script.loginUrl();
    ASSERT_TRUE(script.enter()) << (dialogs().empty() ? "" : dialogTexts().front());
    ASSERT_TRUE(GameScene::IsOnionGirl());
    ASSERT_GE(script.continueAndCountDown(), 0);
    const auto& terminal = GameScene::terminalMng;
    const double full = terminal->HP;
    ASSERT_GT(full, 0);
    std::vector<double> pool;   // the pool after each strike
    ASSERT_TRUE(script.playOut(600.f, [&] {
        if (pool.size() < GameData::mReq.data.miss_mon.size())
            pool.push_back(terminal->HP);
    })) << "the battle ends";
    ASSERT_TRUE(GameScene::isOver());
    const auto& struck = GameData::mReq.data.miss_mon;
    ASSERT_FALSE(struck.empty()) << "monsters reached her";
    EXPECT_LT(terminal->HP, full);
    double before = full;
    for (size_t i = 0; i < pool.size(); ++i) {
        const auto* row = Global::MonsterCsv.find(struck[i]);
        ASSERT_TRUE(row) << struck[i];
        EXPECT_EQ(pool[i], std::max(0.0, before - row->Cost)) << "strike " << i + 1 << " by " << struck[i];
        before = pool[i];
    }
}

// The shipped effect table knows the heal's effect: a healed monster shows it.
TEST_F(ScriptedBattle, AHealShowsItsEffectOnTheMonster)
{
    std::string error;
    ASSERT_TRUE(script.startServer(folder.path() + "/server", error)) << error;
    Config::ServerURL = script.loginUrl();
    ASSERT_TRUE(script.enter()) << (dialogs().empty() ? "" : dialogTexts().front());
    ASSERT_GE(script.continueAndCountDown(), 0);
    auto monster = MonsterManager::spawnMonster("M00101", 1, 1, 1, 1, false);
    ASSERT_TRUE(monster && monster->mDisplay);
    monster->mHp = monster->mMaxHp / 2;
    monster->heal(35, "Monster" + monster->mName, "Cure_Hit");
    EXPECT_NEAR(monster->mHp, monster->mMaxHp * 0.85, 1e-9);
    EXPECT_TRUE(monster->mDisplay->hasCCSEffect("Cure_Hit"));
    EXPECT_TRUE(logLinesWith("effectID:Cure_Hit").empty());
}

}  // namespace
