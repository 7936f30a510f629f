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

#include <string>
#include <vector>

namespace {

// Fills the four-path map with obstacles, armed traps, monsters and towers, then times only the
// questions they put to the obstacle code. The director isn't ticked in the timed loop, so each
// iteration asks from the same positions. Every stage of the setup checks its result and skips the
// benchmark on a shortfall, because a thinner field would give a flattering time. The registries
// are global, so they are emptied at the end for whatever runs next in the process.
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
    engine::NodePtr under;
    auto scene = monsterbench::startMonsterField(&under);
    BlockMng::create();
    under->addChild(BlockMng::mInstance);
    GameScene::setStatus(GameScene::GS_Start);

    // 40 plain obstacles on free ground and the free cells of the top and bottom rows, 4 traps armed
    // on cells of the four paths.
    int obstacles = 0;
    for (int id = 1; id < GridTableMap::kMaxId && obstacles < 40; ++id) {
        auto g = GridTable.find(id);
        // Road cells count only in rows 1 and 12; a road cell in row 5, for example, is passed
        // over.
        const bool edge = g && g->getGridType() == Grid::TYPE_Road && (g->gridY == 1 || g->gridY == 12);
        if (!g || (g->getGridType() != Grid::TYPE_Build && !edge))
            continue;
        const auto p = g->getPosition();
        // The position is shifted by half a cell each way before it is handed over, and a refused
        // obstacle isn't counted, so the loop goes on to further cells.
        if (BlockMng::createOneBlock(p.x - Global::gridWidth / 2, p.y - Global::gridHeight / 2, "Level1_1x1ob1", g, 0))
            ++obstacles;
    }
    int armed = 0;
    const char* traps[] = {"Level1_Rock_1ob", "Level1_Bomb_1ob", "Level1_Rock_1ob", "Level1_Spring_1ob"};
    for (int i = 0; i < 4; ++i) {
        // Trap i goes on the cell at index 4 of path i + 1, which gives each path one trap.
        const auto cell = GameMap::getPathGrid(i + 1, 4);
        if (!cell)
            continue;
        const auto p = cell->getPosition();
        // The cast gives null when no trap was made or the block is of another kind; the total
        // below then falls short of 4.
        auto trap = std::dynamic_pointer_cast<TrapBlock>(
            BlockMng::createDropTrap(p.x - Global::gridWidth / 2, p.y - Global::gridHeight / 2, traps[i]));
        if (!trap)
            continue;
        DropBlock::list.pushBack(cell);
        trap->changeState(cell);
        // Adds 1 only when the trap really reached state 1, so a trap that was placed but not
        // armed fails the check.
        armed += trap->getState() == 1;
    }
    if (obstacles != 40 || armed != 4) {
        const auto why = std::to_string(obstacles) + " obstacles and " + std::to_string(armed) + " traps placed";
        state.SkipWithError(why.c_str());
        return;
    }
    // The path cycles fastest and the next number changes every four monsters: i = 5 gives 2 and
    // 2, i = 99 gives 4 and 1.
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
    // judgeClickBlockDis needs a focused obstacle to measure against, so the last one in the list
    // is made the focus.
    BlockMng::nowBlock = BlockMng::blockList.last()->mValue;
    std::vector<MonsterPtr> monsters;
    // Copied out beforehand so that the timed loop walks a plain vector and not the registry.
    for (const auto& [id, m] : MonsterManager::mAllMonsters)
        monsters.push_back(m);
    const double range = 2.5 * Global::gridWidth;

    for (auto _ : state) {
        for (const auto& m : monsters)
            DropBlockMng::stopMonster(*m, 1.f / 60);
        // Two questions from each of 15 towers make 30 a frame, on top of the 100 hold tests;
        // DoNotOptimize keeps the unused answers from being compiled away.
        for (const auto& t : towers) {
            benchmark::DoNotOptimize(BlockMng::getCanAttackBlock(t->getPosition(), range));
            benchmark::DoNotOptimize(BlockMng::judgeClickBlockDis(t->getPosition(), range));
        }
    }
    // Read before BlockMng::clear() below empties the list.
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
