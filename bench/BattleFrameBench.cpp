// One 60-fps frame of the whole battle scene late in a castle battle: the scene assembled by the
// real start path on the four-path castle map, about 100 monsters walking, 15 level-3 towers under
// stat buffs firing at them, the map's obstacles and fortresses, the bullets in flight, the head-up
// display, the clock and every layer's timers, with the built art, drawn into the null renderer and
// into the software one; and the same frame during a fever (faster, larger towers throwing chain
// lightning, the gauge draining), which must keep within the same budget.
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

size_t countNodes(const engine::Node& node)
{
    size_t n = 1;
    for (const auto& child : node.getChildren())
        n += countNodes(*child);
    return n;
}

bool runFramesUntil(const std::function<bool()>& done, int limit)
{
    for (int i = 0; i < limit && !done(); ++i)
        engine::Director::getInstance().tick(kFrame);
    return done();
}

// `software` draws into SDL's software renderer (what screenshots use) instead of the null one;
// `fever` keeps a fever running through every measured frame.
void battleFrame(benchmark::State& state, bool software, bool fever = false)
{
    engine::setLogLevel(engine::LogLevel::Error);
    if (!loadTables()) {
        state.SkipWithError("tables refused");
        return;
    }
    Global::reset();
    // The castle fixture stands in for tollgate 81's map.
    const auto folder = std::filesystem::temp_directory_path() / "battle_frame_bench";
    std::filesystem::create_directories(folder / "tollgate");
    std::filesystem::copy_file(kFixtures + "/castle4road.json", folder / "tollgate/081road.json",
                               std::filesystem::copy_options::overwrite_existing);
    auto& files = engine::FileUtils::getInstance();
    files.setResourceRoot(GAME_SOURCE_ROOT);
    files.setSearchPaths({folder.string() + "/", "res", GAME_ART_ROOT});
    auto& director = engine::Director::getInstance();
    director.reset();
    std::string error;
    auto backend = software ? engine::createSdlOffscreenBackend(engine::BackendOptions{}, error)
                            : engine::createNullBackend(engine::BackendOptions{});
    if (!backend) {
        state.SkipWithError(error.c_str());
        return;
    }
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
    if (!GameScene::isPlaying() || !GameScene::isCastle()) {
        state.SkipWithError("the castle battle did not start");
        return;
    }

    // Fifteen level-3 towers on the build cells nearest the paths, each under two stat buffs.
    OwnedTower::Items items{Equip::createLocal("1B1S1T1", 0), Equip::createLocal("1B2S1T1", 0),
                            Equip::createLocal("1B3S1T1", 0)};
    int towers = 0;
    for (const auto& grid : GridTable) {
        if (towers == 15)
            break;
        if (!grid || grid->getGridType() != Grid::TYPE_Build || grid->gridY < 2 || grid->gridY > 11)
            continue;
        if (auto t = TowerMng::createTower("T0101", items, grid, 3, false)) {
            t->propChange("b1", "hit", 0.2, 6000, 1, "", "");
            t->propChange("b2", "speed", 0.1, 6000, 1, "", "");
            ++towers;
        }
    }
    // The field fills with walking monsters; the towers have them in range and shoot.
    engine::Random::seed(5);
    // The towers kill and the castle takes the walkers in, so the dead and gone are replaced
    // between frames (untimed): every measured frame has a full field, not an emptying one.
    int spawned = 0;
    const auto topUp = [&spawned] {
        while (MonsterManager::mAllMonsters.size() < 100) {
            MonsterManager::spawnMonster("M00101", spawned % 4 + 1, engine::Random::nextInt(1, 8), 1, 1000);
            ++spawned;
        }
    };
    topUp();
    for (int i = 0; i < 120; ++i) {
        director.tick(kFrame);
        topUp();
    }
    // A fever is lit from three charges before the measured frames and again whenever it ends.
    int fevers = 0, feverFrames = 0;
    const auto keepFever = [&] {
        if (!fever || Fever::flag)
            return;
        Fever::number = 3;
        Fever::clickFeverButton();
        ++fevers;
    };
    keepFever();
    double fielded = 0;
    const size_t nodesBefore = countNodes(*director.getRunningScene());
    for (auto _ : state) {
        director.tick(kFrame);
        director.drawScene();
        state.PauseTiming();
        fielded += static_cast<double>(MonsterManager::mAllMonsters.size());
        feverFrames += Fever::flag ? 1 : 0;
        topUp();
        keepFever();
        state.ResumeTiming();
    }
    if (!GameScene::isPlaying())
        state.SkipWithError("the battle ended while measuring");
    // The mean number of monsters on the field in a measured frame.
    state.counters["monsters"] = benchmark::Counter(fielded, benchmark::Counter::kAvgIterations);
    state.counters["replaced"] = benchmark::Counter(spawned - 100, benchmark::Counter::kAvgIterations);
    state.counters["towers"] = towers;
    if (fever) {
        // The share of measured frames a fever ran in (1 when it never lapsed), and the fevers lit.
        state.counters["inFever"] = benchmark::Counter(feverFrames, benchmark::Counter::kAvgIterations);
        state.counters["fevers"] = fevers;
    }
    // The battle's pictures as the renderer holds them, in megabytes of 32-bit pixels.
    state.counters["textureMB"] =
        static_cast<double>(engine::SpriteFrameCache::getInstance().textureBytes()) / (1024.0 * 1024.0);
    // The scene's nodes after the run, and how many more there are per 1,000 frames than before
    // it: what the battle leaves behind shows here as a steady growth.
    const size_t nodesAfter = countNodes(*director.getRunningScene());
    state.counters["nodes"] = static_cast<double>(nodesAfter);
    state.counters["nodeGrowthPer1000"] =
        (static_cast<double>(nodesAfter) - static_cast<double>(nodesBefore)) * 1000.0 /
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));

    GameScene::setStatus(GameScene::GS_Over);
    director.reset();
    director.setBackend(nullptr);
    Data::reset();
    std::filesystem::remove_all(folder);
}

void BM_BattleFrame81(benchmark::State& state) { battleFrame(state, false); }
BENCHMARK(BM_BattleFrame81)->Unit(benchmark::kMicrosecond);

void BM_BattleFrame81Software(benchmark::State& state) { battleFrame(state, true); }
BENCHMARK(BM_BattleFrame81Software)->Unit(benchmark::kMicrosecond);

void BM_BattleFrame81Fever(benchmark::State& state) { battleFrame(state, false, true); }
BENCHMARK(BM_BattleFrame81Fever)->Unit(benchmark::kMicrosecond);

}  // namespace
