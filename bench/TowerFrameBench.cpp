// One 60-fps frame of the towers late in a battle: 15 level-3 towers (five with nothing in range,
// searching on every tick) against 100 live monsters walking four paths, with their timers,
// strikes, displays and effects on the headless backend.
#include "MonsterBenchSupport.hpp"

#include "Tower/TowerMng.hpp"
#include "account/Equip.hpp"
#include "battle/BulletLayer.hpp"
#include "battle/GameScene.hpp"
#include "battle/Grid.hpp"
#include "core/Global.hpp"
#include "data/Data.hpp"
#include "engine/ArmatureData.hpp"
#include "engine/Director.hpp"
#include "engine/Layer.hpp"
#include "engine/Log.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <vector>

namespace {

// A monster of the bench: a point walking left and right along its path, never dying.
struct Walker {
    engine::Vec2 position;
    float speed;
};

std::map<int, Walker> walkers;

void installMonsters()
{
    walkers.clear();
    for (int i = 0; i < 100; ++i) {
        const int path = i % 4;
        walkers[i + 1] = {{40.f + static_cast<float>(i / 4) * 24.f, 160.f + path * 160.f}, 40.f + (i % 7) * 5.f};
    }
    auto& link = TowerMng::monsterLink;
    link.liveMonsters = [] {
        std::vector<int> ids;
        ids.reserve(walkers.size());
        for (const auto& [id, w] : walkers)
            ids.push_back(id);
        return ids;
    };
    auto at = [](int id) -> std::optional<engine::Vec2> {
        auto it = walkers.find(id);
        if (it == walkers.end())
            return std::nullopt;
        return it->second.position;
    };
    link.position = at;
    link.displayPosition = at;
    link.armaturePosition = at;
    link.isFlying = [](int) { return false; };
    link.isBurrowed = [](int) { return false; };
    link.isHidden = [](int) { return false; };
    link.target = [at](int id) -> std::optional<TowerMng::MonsterLink::Target> {
        const auto p = at(id);
        if (!p)
            return std::nullopt;
        return TowerMng::MonsterLink::Target{*p};
    };
    link.beAttacked = [](int, TowerHost& host, const std::string&, int slot, double, int hit) {
        benchmark::DoNotOptimize(host.getAtt(slot, hit));
        return TowerMng::MonsterLink::Strike{};
    };
    link.beAttackByHurt = [](int, TowerHost&, int, double, const std::string&) { return false; };
}

void walk(float dt)
{
    for (auto& [id, w] : walkers) {
        w.position.x += w.speed * dt;
        if (w.position.x > 620.f || w.position.x < 20.f)
            w.speed = -w.speed;
    }
}

void BM_TowerFrame(benchmark::State& state)
{
    engine::setLogLevel(engine::LogLevel::Error);
    if (!Data::load().ok()) {
        state.SkipWithError("tables refused");
        return;
    }
    Global::reset();
    auto scene = monsterbench::startScene();
    auto& director = engine::Director::getInstance();
    scene->addChild(TowerMng::create(), Global::UNDER_ZORDER_TOWER);
    scene->addChild(BulletLayer::create(), 500);
    GameScene::setStatus(GameScene::GS_Start);
    installMonsters();

    // Ten towers along the paths, five in the top rows far from every path.
    const auto towers = monsterbench::placeFifteenTowers(true);
    if (towers.size() != 15) {
        state.SkipWithError("towers refused");
        return;
    }
    for (int i = 0; i < 120; ++i) {   // settle into the fight
        walk(1.f / 60);
        director.tick(1.f / 60);
    }
    for (auto _ : state) {
        walk(1.f / 60);
        director.tick(1.f / 60);
    }
    TowerMng::clear();
    BulletLayer::resetModule();
    TowerMng::monsterLink = TowerMng::registryMonsterLink();
    GameScene::setStatus(GameScene::GS_Over);
    director.reset();
    Data::reset();
}
BENCHMARK(BM_TowerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
