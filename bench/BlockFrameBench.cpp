// One frame of obstacle work at a castle tollgate's scale: 100 monsters walking four paths through
// the trap registry's hold test, 40 obstacles and 4 armed traps on the map, and 15 towers asking
// for an obstacle in range and whether the focused one is in range.
#include "MonsterBenchSupport.hpp"

#include "Block/BlockMng.hpp"
#include "Block/DropBlock.hpp"
#include "Block/DropBlockMng.hpp"
#include "Monster/MonsterDisplay.hpp"
#include "Monster/MonsterManager.hpp"
#include "battle/GameMap.hpp"
#include "battle/GameScene.hpp"
#include "core/Global.hpp"
#include "engine/Layer.hpp"
#include "engine/Log.hpp"
#include "engine/Random.hpp"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void BM_BlockFrame(benchmark::State& state)
{
    engine::setLogLevel(engine::LogLevel::Error);
    // The shipped tables: they have every trap kind.
    if (const auto status = Data::load(); !status.ok()) {
        state.SkipWithError(status.message.c_str());
        return;
    }
    Global::reset();
    const auto map = monsterbench::fourPathMap("block_frame_road.json");
    if (!GameMap::createFromFile(map).ok() || GameMap::getPathCount() != 4) {
        state.SkipWithError("four-path map refused");
        return;
    }
    auto scene = monsterbench::startScene();
    auto under = engine::Layer::create();
    scene->addChild(under);
    MonsterManager::resetModule();
    MonsterDisplayInit(under);
    MonsterManager::init();
    under->addChild(MonsterManager::mLayer);
    BlockMng::create();
    under->addChild(BlockMng::mInstance);
    GameScene::WaveDelegate = std::make_shared<monsterbench::QuietWaves>();
    GameScene::setStatus(GameScene::GS_Start);
    engine::Random::seed(11);

    // 40 plain obstacles on free ground, 4 traps armed on path cells.
    int obstacles = 0;
    std::vector<GridPtr> road;
    for (int id = 1; id < GridTableMap::kMaxId; ++id) {
        auto g = GridTable.find(id);
        if (!g)
            continue;
        if (g->getGridType() == Grid::TYPE_Road && g->gridY > 2 && g->gridY < 11 && !g->getRoadGrid())
            road.push_back(g);
        if (obstacles < 40 && g->getGridType() == Grid::TYPE_Build) {
            const auto p = g->getPosition();
            if (BlockMng::createOneBlock(p.x - Global::gridWidth / 2, p.y - Global::gridHeight / 2, "Level1_1x1ob1", g, 0))
                ++obstacles;
        }
    }
    int armed = 0;
    const char* traps[] = {"Level1_Rock_1ob", "Level1_Bomb_1ob", "Level1_Rock_1ob", "Level1_Spring_1ob"};
    for (size_t i = 0; i < 4 && i * 5 < road.size(); ++i) {
        const auto cell = road[i * 5];
        const auto p = cell->getPosition();
        auto trap = std::dynamic_pointer_cast<TrapBlock>(
            BlockMng::createDropTrap(p.x - Global::gridWidth / 2, p.y - Global::gridHeight / 2, traps[i]));
        if (!trap)
            continue;
        DropBlock::list.pushBack(cell);
        trap->changeState(cell);
        armed += trap->getState() == 1;
    }
    if (obstacles != 40 || armed != 4) {
        state.SkipWithError("obstacles or traps refused");
        return;
    }
    for (int i = 0; i < 100; ++i)
        if (!MonsterManager::spawnMonster("M00101", i % 4 + 1, 1 + i / 4 % 3, 0, 1)) {
            state.SkipWithError("no monster row");
            return;
        }
    const auto towers = monsterbench::placeFifteenTowers(true);
    if (towers.size() != 15) {
        state.SkipWithError("towers refused");
        return;
    }
    BlockMng::nowBlock = BlockMng::blockList.last()->mValue;
    std::vector<MonsterPtr> monsters;
    for (const auto& [id, m] : MonsterManager::mAllMonsters)
        monsters.push_back(m);
    const double range = 2.5 * Global::gridWidth;

    for (auto _ : state) {
        for (const auto& m : monsters)
            DropBlockMng::stopMonster(*m, 1.f / 60);
        for (const auto& t : towers) {
            benchmark::DoNotOptimize(BlockMng::getCanAttackBlock(t->getPosition(), range));
            benchmark::DoNotOptimize(BlockMng::judgeClickBlockDis(t->getPosition(), range));
        }
    }
    state.counters["obstacles"] = static_cast<double>(BlockMng::blockList.size());
    TowerMng::clear();
    BlockMng::clear();
    DropBlock::list.clear();
    MonsterManager::reset();
    MonsterManager::resetModule();
    MonsterDisplay::mLayers = {};
    GameScene::WaveDelegate.reset();
    GameScene::setStatus(GameScene::GS_Over);
    GameMap::reset();
    engine::Director::getInstance().reset();
    Data::reset();
}
BENCHMARK(BM_BlockFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
