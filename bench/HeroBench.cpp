// One 60-fps frame of a battle fought by the heroes: the castle battle on the four-path map, about
// 100 monsters walking, 15 level-3 towers of hero types 1 to 10 with their base items attacking
// with their own behaviours, and one of them casting its active skill every half second in turn.
// Goal: under 0.25 ms of CPU a frame in Release (the scene's logic, not its drawing).
#include "GamePaths.hpp"
#include "MonsterBenchSupport.hpp"

#include "Monster/Monster.hpp"
#include "Monster/MonsterManager.hpp"
#include "Tower/Tower.hpp"
#include "Tower/TowerMng.hpp"
#include "account/Equip.hpp"
#include "account/TollgateData.hpp"
#include "battle/Condition.hpp"
#include "battle/Fever.hpp"
#include "battle/GameMap.hpp"
#include "battle/GameScene.hpp"
#include "battle/Grid.hpp"
#include "battle/NormalDrop.hpp"
#include "core/Global.hpp"
#include "core/LoadingScene.hpp"
#include "data/Data.hpp"
#include "engine/Backend.hpp"
#include "engine/Director.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Log.hpp"
#include "engine/Random.hpp"
#include "engine/Renderer.hpp"
#include "engine/SpriteFrameCache.hpp"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

const std::string kFixtures = std::string(GAME_SOURCE_ROOT) + "/tests/fixtures/maps";
constexpr float kFrame = 1.f / 60.f;

// The map tests' tables with castle tollgate 81 (the castle fixture's row under its own id) and a
// wave list of 400 plain monsters, so the field stays full.
bool loadTables()
{
    const auto fixtures = Data::directorySource(std::filesystem::path(kFixtures) / "tables");
    const auto shipped = Data::defaultSource();
    const auto status = Data::load([&](std::string_view name) -> std::optional<std::string> {
        if (auto wave = monsterbench::oneWaveTable(name, 81, "GB400", 400))
            return wave;
        auto text = fixtures(name);
        if (text && name == "TollgateScv") {
            auto doc = nlohmann::json::parse(*text);
            for (const auto& row : std::vector(doc["rows"].begin(), doc["rows"].end()))
                if (row["ID"] == 9) {
                    auto castle = row;
                    castle["ID"] = 81;
                    castle["TimeOut"] = 6000;
                    castle["runOut"] = 100000;
                    doc["rows"].push_back(castle);
                }
            return doc.dump();
        }
        return text ? text : shipped(name);
    });
    if (!status.ok())
        engine::logError("bench tables: " + status.message);
    return status.ok();
}

bool runFramesUntil(const std::function<bool()>& done, int limit)
{
    for (int i = 0; i < limit && !done(); ++i)
        engine::Director::getInstance().tick(kFrame);
    return done();
}

void BM_HeroFrame(benchmark::State& state)
{
    engine::setLogLevel(engine::LogLevel::Error);
    if (!loadTables()) {
        state.SkipWithError("tables refused");
        return;
    }
    Global::reset();
    const auto folder = std::filesystem::temp_directory_path() / "hero_frame_bench";
    std::filesystem::create_directories(folder / "tollgate");
    std::filesystem::copy_file(kFixtures + "/castle4road.json", folder / "tollgate/081road.json",
                               std::filesystem::copy_options::overwrite_existing);
    auto& files = engine::FileUtils::getInstance();
    files.setResourceRoot(GAME_SOURCE_ROOT);
    files.setSearchPaths({folder.string() + "/", "res", GAME_ART_ROOT});
    auto& director = engine::Director::getInstance();
    director.reset();
    auto backend = engine::createNullBackend(engine::BackendOptions{});
    director.setBackend(backend.get());
    director.runWithScene(engine::Scene::create());

    engine::Json stage = {{"base_tollgate", engine::Json::array()},
                          {"activity_tollgate", engine::Json::array()},
                          {"endless_tollgate", {{"max_score", 0}}}};
    for (int id = 1; id <= 81; ++id)
        stage["base_tollgate"].push_back({{std::to_string(id), {100, 1, {0, 1, 1}, {1, 1, 1}, 3, 3}}});
    TollgateData::init(stage);
    TollgateData::setTollgate(81);
    engine::Random::seed(3);
    LoadingScene::loadTimeoutSeconds = 1000.f;
    NormalDrop::create(1, 0, std::nullopt);
    GameScene::start();
    if (!runFramesUntil([] { return Condition::getPanel() != nullptr; }, 60 * 60)) {
        state.SkipWithError("the battle scene was not assembled");
        return;
    }
    Condition::onClickContinue();
    runFramesUntil([] { return GameScene::isPlaying(); }, 60 * 10);
    if (!GameScene::isPlaying()) {
        state.SkipWithError("the castle battle did not start");
        return;
    }

    // Fifteen level-3 heroes of types 1 to 10 in turn, with their base items.
    std::vector<TowerPtr> heroes;
    for (const auto& grid : GridTable) {
        if (heroes.size() == 15)
            break;
        if (!grid || grid->getGridType() != Grid::TYPE_Build || grid->gridY < 2 || grid->gridY > 11)
            continue;
        const int type = static_cast<int>(heroes.size()) % 10 + 1;
        const std::string id = (type < 10 ? "T0" : "T") + std::to_string(type) + "01";
        const auto* row = Global::TowerCsv.find(id);
        if (!row)
            continue;
        OwnedTower::Items items{Equip::createLocal(row->BaseWeapon, 0), Equip::createLocal(row->BaseOffWeapon, 0),
                                Equip::createLocal(row->BaseHat, 0)};
        if (auto t = TowerMng::createTower(id, items, grid, 3, false))
            heroes.push_back(t);
    }
    engine::Random::seed(5);
    int spawned = 0;
    const auto topUp = [&spawned] {
        while (MonsterManager::mAllMonsters.size() < 100) {
            MonsterManager::spawnMonster("M00101", spawned % 4 + 1, engine::Random::nextInt(1, 8), 1, 1000);
            ++spawned;
        }
    };
    // One hero casts every 30 frames, in turn, at the first monster of the registry.
    size_t next = 0;
    int frame = 0, casts = 0;
    const auto castInTurn = [&] {
        if (++frame % 30 != 0 || heroes.empty() || MonsterManager::mAllMonsters.empty())
            return;
        auto& t = heroes[next++ % heroes.size()];
        t->increasePower(100000);
        casts += t->useSkill(0, MonsterManager::mAllMonsters.begin()->second->getPosition()) ? 1 : 0;
    };
    topUp();
    for (int i = 0; i < 120; ++i) {
        director.tick(kFrame);
        topUp();
        castInTurn();
    }
    double fielded = 0;
    for (auto _ : state) {
        director.tick(kFrame);
        state.PauseTiming();
        fielded += static_cast<double>(MonsterManager::mAllMonsters.size());
        topUp();
        castInTurn();
        state.ResumeTiming();
    }
    if (!GameScene::isPlaying())
        state.SkipWithError("the battle ended while measuring");
    state.counters["monsters"] = benchmark::Counter(fielded, benchmark::Counter::kAvgIterations);
    state.counters["towers"] = static_cast<double>(heroes.size());
    state.counters["casts"] = casts;

    GameScene::setStatus(GameScene::GS_Over);
    heroes.clear();
    director.reset();
    director.setBackend(nullptr);
    Data::reset();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_HeroFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
