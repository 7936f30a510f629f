// The battle map's hot paths: building the map of a castle tollgate from its file, the cell and path
// questions every walker asks each frame, and one frame of a layer full of flying projectiles.
#include "GamePaths.hpp"
#include "MonsterBenchSupport.hpp"

#include "battle/BulletLayer.hpp"
#include "battle/GameMap.hpp"
#include "core/Global.hpp"
#include "data/Data.hpp"
#include "engine/ArmatureData.hpp"
#include "engine/Director.hpp"
#include "engine/Log.hpp"
#include "engine/Random.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

// The shipped tables, with the map tests' rows first: the obstacles the castle map names are not
// in the shipped test rows yet.
void loadTables()
{
    static bool loaded = false;
    if (loaded)
        return;
    const auto status = Data::load(monsterbench::mapTestTables());
    if (!status.ok())
        engine::logError("bench tables: " + status.message);
    Global::reset();
    loaded = true;
}

const std::string kCastleMap = std::string(GAME_SOURCE_ROOT) + "/tests/fixtures/maps/three_paths_road.json";

void BM_GameMapCreate(benchmark::State& state)
{
    loadTables();
    for (auto _ : state) {
        auto result = GameMap::createFromFile(kCastleMap);
        if (!result.ok())
            state.SkipWithError(result.message.c_str());
        benchmark::DoNotOptimize(GameMap::mPathArray);
    }
    GameMap::reset();
}
BENCHMARK(BM_GameMapCreate)->Unit(benchmark::kMicrosecond);

void BM_GridQueries(benchmark::State& state)
{
    loadTables();
    if (!GameMap::createFromFile(kCastleMap).ok()) {
        state.SkipWithError("castle map refused");
        return;
    }
    // 100 walkers spread along the three paths, each a point between its cell and the next.
    struct Walker {
        int path;
        int index;
        engine::Vec2 point;
    };
    std::vector<Walker> walkers;
    engine::Random::seed(3);
    for (int i = 0; i < 100; ++i) {
        const int path = i % 3 + 1;
        const int size = static_cast<int>(GameMap::mPathArray.at(path).size());
        const int index = engine::Random::nextInt(1, size);
        const auto cell = GameMap::getPathGrid(path, index)->getPosition();
        walkers.push_back({path, index, {cell.x + 17.f, cell.y - 23.f}});
    }
    for (auto _ : state)
        for (const auto& w : walkers) {
            benchmark::DoNotOptimize(GameMap::getGrid(w.point));
            benchmark::DoNotOptimize(GameMap::getPathGrid(w.path, w.index + 1));
        }
    GameMap::reset();
}
BENCHMARK(BM_GridQueries)->Unit(benchmark::kMicrosecond);

void BM_BulletLayerFrame(benchmark::State& state)
{
    loadTables();
    auto& director = engine::Director::getInstance();
    director.reset();
    auto scene = engine::Scene::create();
    director.runWithScene(scene);
    scene->addChild(BulletLayer::create());
    engine::ArmatureData effect;
    effect.name = "Freeze_Hit";
    effect.movements.push_back({"hit", 12, true, {}});
    engine::ArmatureDataManager::getInstance().addArmatureData({effect}, "Eff/Hit/Freeze_Hit.ExportJson");
    engine::Random::seed(5);
    // 300 flights across the map, slow enough that none lands while it is measured; refilled when
    // some have landed.
    auto refill = [] {
        while (BulletLayer::bulletList.size() < 300) {
            const engine::Vec2 from{float(engine::Random::nextInt(0, 640)), float(engine::Random::nextInt(0, 960))};
            const engine::Vec2 to{float(engine::Random::nextInt(0, 640)), float(engine::Random::nextInt(0, 960))};
            BulletLayer::createBulletToPointWithName("Freeze_Hit", from, to, 2.f, true);
        }
    };
    refill();
    director.tick(1.f / 60.f);
    for (auto _ : state) {
        if (BulletLayer::bulletList.size() < 300) {
            state.PauseTiming();
            refill();
            state.ResumeTiming();
        }
        director.tick(1.f / 60.f);
    }
    BulletLayer::reset();
    director.reset();
    engine::ArmatureDataManager::getInstance().reset();
    BulletLayer::resetModule();
}
BENCHMARK(BM_BulletLayerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
