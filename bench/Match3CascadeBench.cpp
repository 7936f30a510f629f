// One match-3 clear step with its cascades: a column clearer swapped with an area bomb clears
// three whole columns, their refill lands in lines, and the falls and clear steps run on until
// the board is at rest. The clock runs in fixed frame steps; tile moves are the engine's actions.
#include "GamePaths.hpp"
#include "ClearUp/ClearGrid.hpp"
#include "ClearUp/ClearUpMainScene.hpp"
#include "ClearUp/ClearUpMng.hpp"
#include "core/Global.hpp"
#include "data/Data.hpp"
#include "engine/Director.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Random.hpp"

#include <benchmark/benchmark.h>

namespace {

constexpr float kDt = 1.f / 60.f;
// A seed whose refills cascade six times after the fixture's swap (looked up once among the first
// 200; the run checks that it still cascades at least five times).
constexpr uint64_t kSeed = 55;
constexpr int kMinCascades = 5;

// The fixture: three kinds on diagonals (no line, no move), a column clearer at (3, 4) and an area
// bomb at (4, 4), then the clearer is swapped onto the bomb.
void setFixture()
{
    ClearGrid::clear();
    for (int x = 1; x <= 8; ++x)
        for (int y = 1; y <= 8; ++y)
            ClearGrid::setGrid({x, y}, 3 + (x + y) % 3);
    ClearGrid::setGrid({3, 4}, 1)->setSpecialType(1);
    ClearGrid::setGrid({4, 4}, 2)->setSpecialType(3);
    ClearUpMng::setSwapLead({4, 4});
    ClearGrid::changeGridByID({3, 4}, {4, 4}, ClearTile::kReportMove);
}

struct StepRun {
    int frames = 0;
    int gravityPasses = 0;
};

// Runs frames until the board is at rest. Once the swap has arrived, tiles that start to move are
// a gravity pass: one per clear step that found something.
StepRun runToRest()
{
    auto& director = engine::Director::getInstance();
    StepRun out;
    bool swapArrived = false;
    bool moving = true;
    while (!ClearUpMng::isAtRest() && out.frames < 60 * 120) {
        director.tick(kDt);
        ++out.frames;
        const bool now = ClearUpMng::canMoveFlag > 0;
        if (!swapArrived)
            swapArrived = !now;
        else if (now && !moving)
            ++out.gravityPasses;
        moving = now;
    }
    return out;
}

bool setUp()
{
    auto& director = engine::Director::getInstance();
    director.reset();
    auto& files = engine::FileUtils::getInstance();
    files.reset();
    files.setResourceRoot(GAME_SOURCE_ROOT);
    files.setSearchPaths({"res", GAME_ART_ROOT});
    Global::reset();
    if (!Data::load(Data::defaultSource()).ok())
        return false;
    ClearUpMainScene::reset();
    ClearUpMainScene::load();
    director.runWithScene(ClearUpMainScene::create());
    director.tick(0.f);
    return true;
}

void BM_Match3Cascade(benchmark::State& state)
{
    if (!setUp()) {
        state.SkipWithError("the data tables did not load");
        return;
    }
    StepRun last;
    long frames = 0;
    long clearSteps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        engine::Random::seed(kSeed);
        setFixture();
        state.ResumeTiming();
        last = runToRest();
        frames += last.frames;
        clearSteps += last.gravityPasses;
    }
    const int cascades = last.gravityPasses - 1;
    if (cascades < kMinCascades)
        state.SkipWithError(("the fixture cascaded only " + std::to_string(cascades) + " times").c_str());
    state.counters["cascades"] = cascades;
    state.counters["frames"] = last.frames;
    // CPU per fixed clock step, the goal's measure, and per clear step (the swap's and each cascade).
    const auto perEach = benchmark::Counter::kIsRate | benchmark::Counter::kInvert;
    state.counters["per_step"] = benchmark::Counter(static_cast<double>(frames), perEach);
    state.counters["per_clear_step"] = benchmark::Counter(static_cast<double>(clearSteps), perEach);
    ClearUpMainScene::reset();
    Data::reset();
    engine::Director::getInstance().reset();
}
BENCHMARK(BM_Match3Cascade)->Name("Match3Cascade")->Unit(benchmark::kMillisecond);

}  // namespace
