// One 60-fps frame of a battle fought by the heroes: the castle battle on the four-path map, about
// 100 monsters walking, 15 level-3 towers of hero types 1 to 10 with their base items attacking
// with their own behaviours, and one of them casting its active skill every half second in turn.
// Goal: under 0.25 ms of CPU a frame in Release (the scene's logic, not its drawing).
#include "CastleBattleBench.hpp"

#include "Monster/Monster.hpp"
#include "Tower/Tower.hpp"
#include "Tower/TowerMng.hpp"
#include "account/Equip.hpp"
#include "battle/Grid.hpp"
#include "core/BattleHelpers.hpp"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using castlebench::kFrame;

// The live monster nearest to the tower, where its cast is aimed.
MonsterPtr nearestMonster(const Tower& tower)
{
    MonsterPtr best;
    float bestDistance = 0;
    for (const auto& [id, monster] : MonsterManager::mAllMonsters) {
        if (!monster || monster->getDieFlag())
            continue;
        const float d = monster->getPosition().distance(tower.getPosition());
        if (!best || d < bestDistance) {
            best = monster;
            bestDistance = d;
        }
    }
    return best;
}

void BM_HeroFrame(benchmark::State& state)
{
    castlebench::Battle battle;
    std::string error;
    // The shipped equipment: the heroes' base items give each type its own three skills.
    if (!battle.start("hero_frame_bench", false, true, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto& director = engine::Director::getInstance();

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
    for (const auto& t : heroes)
        if (!t->getNormalSkill() || !t->getTriggerSkill() || !t->getSkill()) {
            state.SkipWithError(("hero " + t->towerID + " lacks a skill of its base items").c_str());
            return;
        }
    const auto topUp = [&battle] { battle.topUp(); };
    // One hero casts every 30 frames, in turn, at the monster nearest to it (the angle its aim
    // would have, for the line and cone skills).
    size_t next = 0;
    int frame = 0, casts = 0;
    const auto castInTurn = [&] {
        if (++frame % 30 != 0 || heroes.empty() || MonsterManager::mAllMonsters.empty())
            return;
        auto& t = heroes[next++ % heroes.size()];
        auto target = nearestMonster(*t);
        if (!target)
            return;
        const auto at = target->getPosition();
        t->increasePower(100000);
        casts += t->useSkill(Global::countAngleForUp(t->getPosition(), at), at) ? 1 : 0;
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

    heroes.clear();
}
BENCHMARK(BM_HeroFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
