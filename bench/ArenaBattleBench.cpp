// The arena battle headless: five lords with ten soldiers each a side, over the built art, from a
// seed to its report (BM_ArenaBattle, reported as game seconds per real second), and one 60-fps
// frame of that battle while it is fought (BM_ArenaFrame).
// Goals: over 5,000 x real time for the whole battle; a frame under 0.1 ms, in Release.
#include "GamePaths.hpp"
#include "PVP/PVPControl.hpp"
#include "PVP/PVPData.hpp"
#include "PVP/PVPPlayerMng.hpp"
#include "core/Global.hpp"
#include "data/Data.hpp"
#include "engine/Director.hpp"
#include "engine/FileUtils.hpp"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// Two benchmarks fight the same pair of line-ups. One passes them to PVPControl::simulate for a
// whole battle per iteration; the other builds the battle scene and ticks the director once per
// iteration. Both need setUp to succeed first, because the line-ups take each lord's base
// equipment from the loaded tower table. The arena's state is global, so it is reset between
// battles.
engine::Json army(const std::string& lord, int level)
{
    const auto* row = Global::TowerCsv.find(lord);
    return {{"lord_id", "L" + lord},
            {"lord_no", lord},
            {"lord_lvl", level},
            {"corps_level", level},
            {"corps_soldier_count_max", 10},
            {"lord_equip", engine::Json::array({{{"no", row->BaseWeapon}, {"exp", 0}},
                                                {{"no", row->BaseOffWeapon}, {"exp", 0}},
                                                {{"no", row->BaseHat}, {"exp", 0}}})}};
}

engine::Json side(std::vector<std::string> lords, int level)
{
    engine::Json formation = engine::Json::array();
    for (const auto& l : lords)
        formation.push_back(army(l, level));
    return {{"dis_name", "bench"}, {"pvp_atk", 1000}, {"rank", 1}, {"formation", formation}};
}

bool setUp()
{
    auto& files = engine::FileUtils::getInstance();
    files.reset();
    files.setResourceRoot(GAME_SOURCE_ROOT);
    files.setSearchPaths({"res", GAME_ART_ROOT});
    auto& director = engine::Director::getInstance();
    director.reset();
    auto scene = engine::Scene::create();
    director.runWithScene(scene);
    director.tick(0);
    return Global::load(1.f, Data::defaultSource()).ok();
}

// The sides share no lord, and level 10 serves as both lord and corps level.
engine::Json self() { return side({"T0101", "T0201", "T0301", "T0401", "T0501"}, 10); }
engine::Json enemy() { return side({"T0601", "T0701", "T0801", "T0901", "T1001"}, 10); }

void BM_ArenaBattle(benchmark::State& state)
{
    if (!setUp()) {
        state.SkipWithError("tables");
        return;
    }
    const auto kSelf = self();
    const auto kEnemy = enemy();
    double gameSeconds = 0;
    // Each iteration takes the next seed, so a run covers many different battles, while two runs
    // of equal length cover the same ones.
    uint64_t seed = 1;
    for (auto _ : state) {
        const auto out = PVPControl::simulate(kSelf, kEnemy, 1, {}, seed++);
        if (!out.ok) {
            state.SkipWithError(out.error.c_str());
            return;
        }
        gameSeconds += out.seconds;
        // The global arena state is cleared with the clock stopped, so the figure covers the
        // battle and not its clean-up.
        state.PauseTiming();
        PVPControl::reset();
        PVPData::reset();
        state.ResumeTiming();
    }
    // kIsRate divides the sum by the measured time: 300 game seconds fought in 0.05 s would show
    // as 6,000.
    state.counters["x_real_time"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ArenaBattle)->Unit(benchmark::kMillisecond);

void BM_ArenaFrame(benchmark::State& state)
{
    if (!setUp()) {
        state.SkipWithError("tables");
        return;
    }
    auto& director = engine::Director::getInstance();
    // The line-ups are built once and captured, so a restart fights the same battle again from the
    // same arguments.
    auto start = [kSelf = self(), kEnemy = enemy()] {
        PVPControl::reset();
        PVPData::reset();
        PVPData::offline = true;
        PVPData::create(kSelf, kEnemy, 1, {}, 3);
        // createScene fills this list, and its steps run in order before the scene replaces the
        // running one and the fight begins.
        std::vector<std::function<void()>> steps;
        auto scene = PVPControl::createScene(&steps);
        for (auto& s : steps)
            s();
        engine::Director::getInstance().replaceScene(scene);
        engine::Director::getInstance().tick(0);
        PVPControl::beginFight();
    };
    start();
    for (auto _ : state) {
        // A battle ends after a limited number of frames; restarting it untimed keeps every
        // measured tick inside a fight.
        if (!PVPControl::isStart()) {
            state.PauseTiming();
            start();
            state.ResumeTiming();
        }
        director.tick(PVPControl::kStep);
    }
}
BENCHMARK(BM_ArenaFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
