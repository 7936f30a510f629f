// The obstacle map played from its entry to its report, headless against the local server at frames
// of 1/60 s, every action a touch through the battle's own dispatch: towers break the obstacles the
// player taps (paying their gold), the one that drops counts the tollgate's one drop on its freed
// cell, a trap is dragged from its home onto the road and flings a monster, a falling kill item is
// tapped and another dragged onto a tower, and the report carries the share of obstacles cleared.
#include "GamePaths.hpp"
#include "Block/BlockMng.hpp"
#include "Block/BlockMngBattle.hpp"
#include "Block/DropBlock.hpp"
#include "Block/KillBonusItemFactor.hpp"
#include "Monster/Monster.hpp"
#include "Monster/MonsterManager.hpp"
#include "Tower/Tower.hpp"
#include "Tower/TowerBuff.hpp"
#include "Tower/TowerSelect.hpp"
#include "battle/GameBattleMain.hpp"
#include "battle/GameData.hpp"
#include "battle/GameMap.hpp"
#include "battle/GameSceneEntry.hpp"
#include "battle/PanelResult.hpp"
#include "battle/RoadGrid.hpp"
#include "server/Fixture.hpp"
#include "server/GameRules.hpp"
#include "tests/battle/LoginRoadSupport.hpp"
#include "tests/support/Tollgate1Script.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

namespace {

class ObstacleBattle : public battletest::SceneRoadTest {
protected:
    void SetUp() override
    {
        battletest::SceneRoadTest::SetUp();
        // The map of tests/fixtures/maps is tollgate 2's here; its obstacle at 35 always drops, and
        // the tollgate allows one drop.
        std::filesystem::create_directories(folder.path() + "/tollgate");
        std::filesystem::copy_file(std::string(GAME_SOURCE_ROOT) + "/tests/fixtures/maps/obstacles_road.json",
                                   folder.path() + "/tollgate/002road.json");
        std::filesystem::create_directories(folder.path() + "/data/tables");
        const auto shipped = Data::defaultSource();
        auto blocks = nlohmann::json::parse(*shipped("BlockCsv"));
        for (const auto& row : blocks["rows"])
            if (row["ID"] == "Level1_1x1ob1") {
                auto drop = row;
                drop["ID"] = "Test_1x1Drop100";
                drop["Drop"] = 100;
                blocks["rows"].push_back(drop);
                break;
            }
        std::ofstream(folder.path() + "/data/tables/BlockCsv.json") << blocks.dump();
        auto tollgates = nlohmann::json::parse(*shipped("TollgateScv"));
        for (auto& row : tollgates["rows"])
            if (row["ID"] == 2)
                row["MaxDrop"] = 1;
        std::ofstream(folder.path() + "/data/tables/TollgateScv.json") << tollgates.dump();
        GameScene::load();
    }

    static GridPtr cell(int id) { return GridTable.find(id); }
    static engine::Vec2 screenOf(int id)
    {
        const auto p = cell(id)->getPosition();
        return {p.x + Global::diffX, p.y + Global::diffY};
    }
    // A free cell's build menu, then its first hero.
    TowerPtr build(int id)
    {
        script.tapMap(cell(id)->getPosition());
        if (!TowerSelect::isOpened() || !script.tapBuildIcon(0))
            return nullptr;
        return cell(id)->getTower();
    }
    // Frames until `done`, at most `seconds` of battle time, with `each` before every frame.
    bool playUntil(const std::function<bool()>& done, float seconds, const std::function<void()>& each = {})
    {
        for (int i = 0; i < static_cast<int>(seconds * 60) && !GameScene::isOver(); ++i) {
            if (done())
                return true;
            if (each)
                each();
            script.frame();
        }
        return done();
    }
    // A kill item of a shipped row falling through the battle, once it has opened and can be touched.
    ItemBlockPtr dropItem(const std::string& id)
    {
        auto item = KillBonusItemFactor::createItemBlockById(id);
        if (item)
            script.run(90);
        return item && !item->isGone() ? item : nullptr;
    }
    static engine::Vec2 onScreen(const ItemBlockPtr& item)
    {
        return item->sprite->getParent()->convertToWorldSpace(item->sprite->getPosition());
    }

    tollgate1::Script script;
};

TEST_F(ObstacleBattle, TheObstacleMapFromItsEntryToItsReport)
{
    std::string error;
    // A player past tollgate 1 and the one before 78: tollgate 2 is open and every trap unlocked.
    auto fixture = std::make_shared<localserver::AccountFixture>();
    for (const long long id : {1, 77})
        fixture->tollgates.push_back({id, 1000, {0, 0, 0}, {0, 0, 0}, std::nullopt});
    ASSERT_TRUE(script.startServer(
        folder.path() + "/server", error,
        [](localserver::GameRules& rules) {
            auto& before78 = rules.tollgates[77];
            before78.id = 77;
            before78.unlock = "0";
        },
        fixture))
        << error;
    Config::ServerURL = script.loginUrl();
    ASSERT_TRUE(script.enter(GameSceneEntry::firstScene(2))) << (dialogs().empty() ? "" : dialogTexts().front());
    ASSERT_EQ(TollgateData::getCurrentID(), 2);

    ASSERT_GE(script.continueAndCountDown(), 0);
    ASSERT_TRUE(GameScene::isPlaying());

    // The map as the file lays it out: three plain obstacles (the 2 x 2 over four cells), the three
    // traps at home, the lever and the cart on its track.
    auto big = cell(55)->getBlock();
    auto dropper = cell(35)->getBlock();
    auto lone = cell(73)->getBlock();
    ASSERT_TRUE(big && dropper && lone);
    for (int id : {56, 65, 66})
        EXPECT_EQ(cell(id)->getBlock(), big) << id;
    EXPECT_EQ(cell(55)->getGridType(), Grid::TYPE_Block);
    EXPECT_EQ(BlockMng::mPlainBlockCount, 3);
    std::map<int, std::shared_ptr<TrapBlock>> traps;
    for (int home : {22, 32, 42}) {
        traps[home] = std::dynamic_pointer_cast<TrapBlock>(cell(home)->getBlock());
        ASSERT_TRUE(traps[home]) << home;
    }
    EXPECT_EQ(cell(97)->getBlock() ? cell(97)->getBlock()->ID : "", "Level1_Handle_1ob1");
    ASSERT_EQ(BlockMng::towerPosAll.size(), 1u);
    EXPECT_EQ(BlockMng::towerPosAll.front().grid, cell(106));

    // The monsters walk down column 4; those that get past row 3 are taken off, so the end point
    // holds while the test plays with the obstacles.
    std::set<int> flung;
    auto guard = [&] {
        for (const auto& [id, monster] : std::map(MonsterManager::mAllMonsters))
            if (monster && monster->isAlive() && monster->getPosition().y < cell(34)->positionY)
                monster->beAttackByHurt({nullptr, "ZD"}, 3, monster->mMaxHp * 10);
    };

    // The spring picked up at home and dropped on the road ahead of the monsters, by touches.
    auto spring = traps[22];
    auto& events = engine::Director::getInstance().getEventDispatcher();
    events.dispatchTouchBegan(1, spring->sprite->convertToWorldSpaceAR({0, 0}));
    script.frame();
    events.dispatchTouchMoved(1, screenOf(94));
    script.frame();
    events.dispatchTouchEnded(1, screenOf(94));
    script.run(12);
    EXPECT_EQ(spring->getGirdID(), cell(94)) << "armed where it was dropped";
    EXPECT_EQ(spring->getState(), 1);
    EXPECT_EQ(cell(22)->getBlock(), spring) << "a map trap keeps its home to come back to";
    auto watchFlights = [&] {
        for (const auto& [id, monster] : MonsterManager::mAllMonsters)
            if (monster && monster->mDieFly)
                flung.insert(id);
        guard();
    };
    ASSERT_TRUE(playUntil([&] { return spring->getState() == 2; }, 120, watchFlights)) << "a monster walks onto it";
    script.frame();
    watchFlights();
    EXPECT_EQ(flung.size(), 1u) << "it flung the monster that met it";

    // Two towers between the obstacles, built from the build menu.
    GameBattleMain::setGold(5000);
    auto first = build(45);
    ASSERT_TRUE(first);
    script.waitBuildRest(first);
    auto second = build(46);
    ASSERT_TRUE(second);

    // A tap on the dropping obstacle focuses it; the towers break it, its gold is paid, and its
    // freed cell gets the tollgate's one drop.
    script.tapMap(cell(35)->getPosition());
    ASSERT_EQ(BlockMng::nowBlock, dropper);
    long long gold = GameBattleMain::getGold();
    ASSERT_TRUE(playUntil([&] { return !BlockMng::getBlock(dropper); }, 60, guard)) << "the towers break it";
    EXPECT_EQ(BlockMng::nowBlock, nullptr);
    EXPECT_GE(GameBattleMain::getGold(), gold + dropper->getGold()) << "its gold is paid";
    EXPECT_EQ(BlockMng::mDropCount, 1);
    const auto onFreed = cell(35)->getBlock();
    const bool trapDropped = onFreed && onFreed->getIfCanInteraction() >= 5 && onFreed->getIfCanInteraction() <= 7;
    // The drop's coin picks a trap or a buff cell; below tollgate 5 a buff cell is never placed, so
    // what stands there, if anything, is an unlocked trap.
    EXPECT_TRUE(!onFreed || trapDropped) << "only a trap where it stood";
    EXPECT_FALSE(cell(35)->getRoadGrid()) << "no buff cell on tollgate 2";

    // A tap on the big obstacle's own cell focuses it too; it falls the same way.
    script.tapMap(cell(55)->getPosition());
    ASSERT_EQ(BlockMng::nowBlock, big) << "cell 55 is of kind " << cell(55)->getGridType();
    gold = GameBattleMain::getGold();
    ASSERT_TRUE(playUntil([&] { return !BlockMng::getBlock(big); }, 90, guard));
    EXPECT_GE(GameBattleMain::getGold(), gold + big->getGold());
    EXPECT_EQ(BlockMng::mDropCount, 1) << "the tollgate's drops are spent";
    for (int id : {55, 56, 65, 66})
        EXPECT_FALSE(cell(id)->getBlock()) << id;
    long long kills = 0;
    for (const auto& row : GameData::mReq.data.data_statistics)
        kills += row.kill_obstacle;
    EXPECT_EQ(kills, 2) << "both counted for the towers";

    // A tapped item protects the towers once its beams land; a dragged one raises the tower it is
    // dropped on.
    ASSERT_FALSE(first->buff->getIsImmunity());
    auto shield = dropItem("DragProtect001");
    ASSERT_TRUE(shield);
    script.touch({onScreen(shield)});
    EXPECT_TRUE(shield->isGone() || shield->bAppearing) << "used by the tap";
    ASSERT_TRUE(playUntil([&] { return first->buff->getIsImmunity() && second->buff->getIsImmunity(); }, 5, guard))
        << "its beams land";
    auto supply = dropItem("Supply001");
    ASSERT_TRUE(supply);
    ASSERT_EQ(second->getLevel(), 1);
    const auto from = onScreen(supply);
    script.touch({from, (from + screenOf(46)) * 0.5f, screenOf(46)});
    EXPECT_EQ(second->getLevel(), 2) << "the pack raised it";

    // The rest of the wave; the report counts two of the three plain obstacles gone.
    ASSERT_TRUE(script.playOut(300.f, [&] {
        for (const auto& [id, monster] : std::map(MonsterManager::mAllMonsters))
            if (monster && monster->isAlive())
                monster->beAttackByHurt({nullptr, "ZD"}, 3, monster->mMaxHp * 10);
    }));
    ASSERT_TRUE(script.runUntil([] { return PanelResult::mInstance != nullptr; }, std::chrono::seconds(20)))
        << (dialogs().empty() ? "no answer" : dialogTexts().front());
    EXPECT_EQ(GameData::mReq.data.obstacle_clear, 66);
    EXPECT_EQ(GameData::mReq.toJson()["data"]["obstacle_clear"], 66);
    EXPECT_EQ(GameData::mReq.success, 0);
    EXPECT_TRUE(PanelResult::mResult && PanelResult::mResult->win);
    EXPECT_TRUE(dialogs().empty()) << (dialogs().empty() ? "" : dialogTexts().front());
}

}  // namespace
