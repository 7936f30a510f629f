// Tollgate 1 played headless as the scripted battle test plays it: the shipped tables and map, the
// local server in-process, the battle page's guest login once, then per iteration the continue
// and countdown, the player's touches (two builds, a slide upgrade, an obstacle focused) and the
// frames until the princess has arrived. BM_Tollgate1Headless only ticks, as the game's headless
// run does; BM_Tollgate1Drawn also draws every frame into the null renderer, as a run that shows
// its frames does. The server's answer, the result panel and the fresh entry of the next run are
// outside the measured time. `x_realtime` is battle seconds simulated per CPU second. Each runs once
// per process: run them one at a time.
#include "tests/support/Tollgate1Script.hpp"

#include "battle/Condition.hpp"
#include "battle/GameScene.hpp"
#include "battle/GameSceneEntry.hpp"
#include "battle/PanelResult.hpp"
#include "tests/support/ResultPanels.hpp"
#include "battle/TerminalMng.hpp"
#include "core/Config.hpp"
#include "core/GameLinks.hpp"
#include "core/Startup.hpp"
#include "engine/Backend.hpp"
#include "engine/Director.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Log.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

void tollgate1(benchmark::State& state, bool drawn)
{
    // The login chain's modules keep their state for the process, and the tollgate allows three
    // tries a day: one run of three iterations per process.
    static bool ran = false;
    if (ran) {
        state.SkipWithError("runs once per process (no repetitions)");
        return;
    }
    ran = true;
    engine::setLogLevel(engine::LogLevel::Error);
    auto& director = engine::Director::getInstance();
    director.reset();
    auto backend = engine::createNullBackend(engine::BackendOptions{});
    director.setBackend(backend.get());
    const auto folder = std::filesystem::temp_directory_path() / "tollgate1_bench";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "server");
    std::filesystem::create_directories(folder / "client");
    engine::FileUtils::getInstance().setWritablePath((folder / "client").string() + "/");

    {
        tollgate1::Script script;
        if (drawn)
            script.afterFrame = [&director] { director.drawScene(); };
        std::string error;
        auto first = Startup::run(GameLinks::firstWave([] { return GameSceneEntry::firstScene(); }));
        if (!first) {
            state.SkipWithError("start-up failed");
        } else if (!script.startServer(folder / "server", error)) {
            state.SkipWithError(("local server: " + error).c_str());
        } else {
            Config::ServerURL = script.loginUrl();
            if (!script.enter(first, std::chrono::seconds(60))) {
                state.SkipWithError("tollgate 1 was not reached");
            } else {
                double simulated = 0;
                int won = 0;
                bool fresh = true;
                for (auto _ : state) {
                    if (!fresh) {
                        // The report's answer and the result panel, then the tollgate entered afresh
                        // by its "again" button, in the server's own time. (Three tries a day, so
                        // three iterations.)
                        state.PauseTiming();
                        bool again = linktest::reachReadyDropPanel([&script](const std::function<bool()>& done) {
                            return script.runUntil(done, std::chrono::seconds(30));
                        });
                        if (again) {
                            PanelResult::onClickAgain();
                            again = script.runUntil([] { return GameSceneEntry::ready() && !GameScene::isOver(); },
                                                    std::chrono::seconds(30));
                        }
                        state.ResumeTiming();
                        if (!again) {
                            state.SkipWithError("tollgate 1 was not entered again");
                            break;
                        }
                    }
                    fresh = false;
                    script.frames = 0;
                    if (script.continueAndCountDown() < 0) {
                        state.SkipWithError("the countdown did not end");
                        break;
                    }
                    benchmark::DoNotOptimize(script.playerPart(2));
                    script.playOut(600.f);
                    simulated += script.seconds();
                    won += GameScene::isOver() && GameScene::terminalMng && GameScene::terminalMng->HP > 0;
                }
                state.counters["x_realtime"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
                state.counters["battle_s"] =
                    benchmark::Counter(simulated, benchmark::Counter::kAvgIterations);
                state.counters["won"] = won;
            }
        }
    }
    director.reset();
    director.setBackend(nullptr);
    std::filesystem::remove_all(folder);
}
void BM_Tollgate1Headless(benchmark::State& state) { tollgate1(state, false); }
BENCHMARK(BM_Tollgate1Headless)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Tollgate1Drawn(benchmark::State& state) { tollgate1(state, true); }
BENCHMARK(BM_Tollgate1Drawn)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
