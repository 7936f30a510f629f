// The late-battle monster frame: one registry update with a hundred live monsters on a four-path
// map, each slowed, with a defence change, a repeating heal and a skill slot waiting, drawing included.
#include "MonsterBenchSupport.hpp"
#include "GamePaths.hpp"

#include "Monster/MonsterDisplay.hpp"
#include "Monster/MonsterManager.hpp"
#include "battle/GameMap.hpp"
#include "battle/GameScene.hpp"
#include "battle/WaveDelegate.hpp"
#include "core/Global.hpp"
#include "data/Data.hpp"
#include "engine/Director.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Log.hpp"
#include "engine/Random.hpp"
#include "engine/Scene.hpp"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

namespace {


void BM_MonsterManagerUpdate100(benchmark::State& state)
{
    if (const auto status = Data::load(monsterbench::mapTestTables()); !status.ok()) {
        state.SkipWithError(status.message.c_str());
        return;
    }
    Global::reset();
    const auto map = monsterbench::fourPathMap("monster_bench_road.json");
    if (!GameMap::createFromFile(map).ok() || GameMap::getPathCount() != 4) {
        state.SkipWithError("four-path map refused");
        return;
    }
    auto scene = monsterbench::startMonsterField();
    for (int i = 0; i < 100; ++i) {
        const int path = i % 4 + 1;
        auto m = MonsterManager::spawnMonster("M00101", path, 1 + i / 4 % 3, 0, 1);
        if (!m) {
            state.SkipWithError("no monster row");
            return;
        }
        monsterbench::loadLateBattleStatuses(*m);
    }
    for (auto _ : state)
        MonsterManager::update(1.f / 60.f);
    state.counters["monsters"] = static_cast<double>(MonsterManager::mAllMonsters.size());
    MonsterManager::reset();
    MonsterManager::resetModule();
    MonsterDisplay::mLayers = {};
    GameScene::WaveDelegate.reset();
    GameMap::reset();
}
BENCHMARK(BM_MonsterManagerUpdate100)->Unit(benchmark::kMicrosecond);

// A wave coming out: 50 plain monsters spawned onto the four-path map, each with its drawing (body,
// shadow and hit-point bar layouts from the shipped files). The field is cleared between rounds,
// untimed.
void BM_MonsterSpawn(benchmark::State& state)
{
    constexpr int kPerRound = 50;
    if (const auto status = Data::load(monsterbench::mapTestTables()); !status.ok()) {
        state.SkipWithError(status.message.c_str());
        return;
    }
    Global::reset();
    auto& files = engine::FileUtils::getInstance();
    files.setResourceRoot(GAME_SOURCE_ROOT);
    files.setSearchPaths({"res"});
    const auto map = monsterbench::fourPathMap("monster_spawn_bench_road.json");
    if (!GameMap::createFromFile(map).ok() || GameMap::getPathCount() != 4) {
        state.SkipWithError("four-path map refused");
        return;
    }
    auto scene = monsterbench::startMonsterField();
    int spawned = 0;
    for (auto _ : state) {
        for (int i = 0; i < kPerRound; ++i)
            if (MonsterManager::spawnMonster("M00101", i % 4 + 1, 1 + i / 4 % 3, 0, 1))
                ++spawned;
        state.PauseTiming();
        MonsterManager::reset();
        state.ResumeTiming();
    }
    if (spawned != kPerRound * static_cast<int>(state.iterations()))
        state.SkipWithError("a spawn was refused");
    // Seconds per monster.
    state.counters["perMonster"] =
        benchmark::Counter(static_cast<double>(spawned), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    MonsterManager::resetModule();
    MonsterDisplay::mLayers = {};
    GameScene::WaveDelegate.reset();
    GameMap::reset();
    files.reset();
}
BENCHMARK(BM_MonsterSpawn)->Unit(benchmark::kMicrosecond);

}  // namespace
