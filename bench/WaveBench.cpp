// The monster registry's frame with the castle scheduler: 100 monsters on the four paths of
// the castle fixture, each as the late-battle frame has it, while PointWave runs its passes over four
// open fortresses.
#include "GamePaths.hpp"
#include "MonsterBenchSupport.hpp"

#include "Block/BlockMng.hpp"
#include "Monster/CastleWaves.hpp"
#include "Monster/Fortresses.hpp"
#include "Monster/MonsterDisplay.hpp"
#include "Monster/MonsterManager.hpp"
#include "Tower/TowerMng.hpp"
#include "account/TollgateData.hpp"
#include "battle/GameMap.hpp"
#include "battle/GameScene.hpp"
#include "battle/TerminalMng.hpp"
#include "core/BattleGold.hpp"
#include "core/Global.hpp"
#include "data/Data.hpp"
#include "engine/Director.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Layer.hpp"
#include "engine/Log.hpp"
#include "engine/Random.hpp"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace {

const std::string kFixtures = std::string(GAME_SOURCE_ROOT) + "/tests/fixtures/maps";

// The map tests' tables, and a castle wave list of 200 plain monsters for tollgate 9.
bool loadTables()
{
    // Each table name is offered to oneWaveTable first, and a name it gives nothing for falls
    // through to the map tests' tables, so the generated wave list wins over a table of the same
    // name there.
    const auto status = Data::load([tables = monsterbench::mapTestTables()](std::string_view name) {
        if (auto wave = monsterbench::oneWaveTable(name, 9, "GB200", 200))
            return wave;
        return tables(name);
    });
    if (!status.ok())
        engine::logError("bench tables: " + status.message);
    return status.ok();
}

// The battle is put together by hand from static managers and links, and the timed loop calls
// MonsterManager::update directly rather than the director's tick, so the rest of the scene's
// frame stays out of the figure.
void BM_MonsterManagerUpdate100Castle(benchmark::State& state)
{
    if (!loadTables()) {
        // SkipWithError only marks the run as failed; the return is what keeps the set-up from
        // going on without its tables.
        state.SkipWithError("tables refused");
        return;
    }
    Global::reset();
    auto& files = engine::FileUtils::getInstance();
    files.setResourceRoot(GAME_SOURCE_ROOT);
    files.setSearchPaths({"res"});
    auto& director = engine::Director::getInstance();
    director.reset();
    auto scene = engine::Scene::create();
    director.runWithScene(scene);
    auto under = engine::Layer::create();
    scene->addChild(under);
    // The lambda shares ownership of the layer, so the layer lives at least until battleLink is
    // emptied in the clean-up.
    Global::battleLink.underLayer = [under] { return under; };
    BlockMng::create();
    under->addChild(BlockMng::mInstance, Global::UNDER_ZORDER_BLOCK);
    // A bare layer takes the tower manager's place in the scene, and no tower is put on it.
    TowerMng::mInstance = engine::Layer::create();
    under->addChild(TowerMng::mInstance, Global::UNDER_ZORDER_TOWER);

    engine::Json stage = {{"base_tollgate", engine::Json::array()},
                          {"activity_tollgate", engine::Json::array()},
                          {"endless_tollgate", {{"max_score", 0}}}};
    // Adds one single-key object per tollgate, keyed 1 to 9 and all with the same row; the list
    // has to reach 9 because setTollgate picks that one below.
    for (int id = 1; id < 10; ++id)
        stage["base_tollgate"].push_back({{std::to_string(id), {100, 1, {0, 1, 1}, {1, 1, 1}, 3, 3}}});
    TollgateData::init(stage);
    TollgateData::setTollgate(9);
    if (!GameMap::createFromFile(kFixtures + "/castle4road.json").ok()) {
        state.SkipWithError("castle map refused");
        return;
    }
    MonsterDisplayInit(under);
    MonsterManager::init();
    under->addChild(MonsterManager::mLayer, Global::UNDER_ZORDER_MONSTER);
    auto terminal = std::make_shared<Terminal>();
    terminal->HP = terminal->maxHp = 1e9;
    GameScene::terminalMng = terminal;
    GameScene::setStatus(GameScene::GS_Start);
    GameScene::WaveDelegate = PointWave::get();
    PointWave::init();
    // Every fortress open: each pass visits all four paths.
    CastleBlock::dieNum = 1;
    PointWave::setNextWave();

    // The fixed seed repeats the same random draws at every spawn, so runs can be compared.
    engine::Random::seed(3);
    for (int i = 0; i < 100; ++i) {
        // i % 4 + 1 goes round paths 1 to 4: i = 0 gives path 1, i = 5 gives path 2, and each path
        // gets 25 monsters.
        auto m = MonsterManager::spawnMonster("M00101", i % 4 + 1, engine::Random::nextInt(1, 8), 1, 1);
        if (!m) {
            state.SkipWithError("no monster row");
            return;
        }
        monsterbench::loadLateBattleStatuses(*m);
    }
    // Monsters and waves carry their state from one iteration to the next, so the result is an
    // average over a battle that moves on, not one frame repeated.
    for (auto _ : state)
        MonsterManager::update(1.f / 60.f);
    // Read before the reset below, so it shows how many monsters the registry held when timing
    // stopped.
    state.counters["registered"] = static_cast<double>(MonsterManager::mAllMonsters.size());

    // These managers are static and outlive the function, so they are put back by hand before
    // another benchmark runs in the same process.
    MonsterManager::reset();
    MonsterManager::resetModule();
    PointWave::reset();
    CastleBlock::list.clear();
    CastleBlock::deleate.reset();
    GameScene::WaveDelegate.reset();
    GameScene::terminalMng.reset();
    GameMap::reset();
    BlockMng::clear();
    TowerMng::clear();
    MonsterDisplay::mLayers = {};
    Global::battleLink = {};
    TollgateData::reset();
    director.reset();
    Data::reset();
}
BENCHMARK(BM_MonsterManagerUpdate100Castle)->Unit(benchmark::kMicrosecond);

}  // namespace
