// One 60-fps frame of the whole battle scene late in a castle battle: the scene assembled by the
// real start path on the four-path castle map, about 100 monsters walking, 15 level-3 towers under
// stat buffs firing at them, the map's obstacles and fortresses, the bullets in flight, the head-up
// display, the clock and every layer's timers, with the built art, drawn into the null renderer and
// into the software one; and the same frame during a fever (faster, larger towers throwing chain
// lightning, the gauge draining), which must keep within the same budget. Each reports the
// process's resident memory after its frames.
#include "CastleBattleBench.hpp"

#include "Tower/Tower.hpp"
#include "Tower/TowerMng.hpp"
#include "account/Equip.hpp"
#include "battle/Fever.hpp"
#include "battle/Grid.hpp"
#include "engine/SpriteFrameCache.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <utility>

namespace {

using castlebench::kFrame;

// The process's resident memory now and at its peak, in MiB (0 where /proc is not there). Run the
// benchmark alone for figures of the battle only.
std::pair<double, double> residentMiB()
{
    std::ifstream status("/proc/self/status");
    double now = 0, peak = 0;
    for (std::string line; std::getline(status, line);) {
        const auto kib = [&line] { return std::stod(line.substr(line.find(':') + 1)) / 1024.0; };
        if (line.rfind("VmRSS:", 0) == 0)
            now = kib();
        else if (line.rfind("VmHWM:", 0) == 0)
            peak = kib();
    }
    return {now, peak};
}

size_t countNodes(const engine::Node& node)
{
    size_t n = 1;
    for (const auto& child : node.getChildren())
        n += countNodes(*child);
    return n;
}

// `software` draws into SDL's software renderer (what screenshots use) instead of the null one;
// `fever` keeps a fever running through every measured frame; `skills` takes the shipped equipment,
// whose items give the towers their real trigger and active skills (the map tests' table names
// skills no shipped table has, so the towers fight with their normal attack only).
void battleFrame(benchmark::State& state, bool software, bool fever = false, bool skills = false)
{
    castlebench::Battle battle;
    std::string error;
    if (!battle.start("battle_frame_bench", software, skills, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto& director = engine::Director::getInstance();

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
    const auto topUp = [&battle] { battle.topUp(); };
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
    state.counters["replaced"] = benchmark::Counter(battle.spawned - 100, benchmark::Counter::kAvgIterations);
    state.counters["towers"] = towers;
    if (fever) {
        // The share of measured frames a fever ran in (1 when it never lapsed), and the fevers lit.
        state.counters["inFever"] = benchmark::Counter(feverFrames, benchmark::Counter::kAvgIterations);
        state.counters["fevers"] = fevers;
    }
    // The battle's pictures as the renderer holds them, in megabytes of 32-bit pixels.
    state.counters["textureMB"] =
        static_cast<double>(engine::SpriteFrameCache::getInstance().textureBytes()) / (1024.0 * 1024.0);
    // What the process holds with the battle and its art loaded.
    const auto [resident, peak] = residentMiB();
    state.counters["residentMiB"] = resident;
    state.counters["peakResidentMiB"] = peak;
    // The scene's nodes after the run, and how many more there are per 1,000 frames than before
    // it: what the battle leaves behind shows here as a steady growth.
    const size_t nodesAfter = countNodes(*director.getRunningScene());
    state.counters["nodes"] = static_cast<double>(nodesAfter);
    state.counters["nodeGrowthPer1000"] =
        (static_cast<double>(nodesAfter) - static_cast<double>(nodesBefore)) * 1000.0 /
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

void BM_BattleFrame81(benchmark::State& state) { battleFrame(state, false); }
BENCHMARK(BM_BattleFrame81)->Unit(benchmark::kMicrosecond);

void BM_BattleFrame81Software(benchmark::State& state) { battleFrame(state, true); }
BENCHMARK(BM_BattleFrame81Software)->Unit(benchmark::kMicrosecond);

void BM_BattleFrame81Fever(benchmark::State& state) { battleFrame(state, false, true); }
BENCHMARK(BM_BattleFrame81Fever)->Unit(benchmark::kMicrosecond);

// The same frame with the towers' real skills.
void BM_BattleFrame81Skills(benchmark::State& state) { battleFrame(state, false, false, true); }
BENCHMARK(BM_BattleFrame81Skills)->Unit(benchmark::kMicrosecond);

}  // namespace
