// The late-battle tower frame with buffs and ground effects: 15 level-3 towers striking 100 live
// monsters on a four-path map. With argument 1 every tower also carries three stat buffs with
// their marks, and a damage patch, a thunder cloud and a gravity ball run among the monsters;
// argument 0 is the same frame without them, so the difference is what they cost.
#include "MonsterBenchSupport.hpp"

#include "Monster/MonsterDisplay.hpp"
#include "Monster/MonsterManager.hpp"
#include "Tower/RoadSkill.hpp"
#include "Tower/Tower.hpp"
#include "Tower/TowerMng.hpp"
#include "Tower/TowerSkill.hpp"
#include "account/Equip.hpp"
#include "battle/BulletLayer.hpp"
#include "battle/GameMap.hpp"
#include "battle/GameScene.hpp"
#include "battle/Grid.hpp"
#include "battle/WaveDelegate.hpp"
#include "core/BattleGold.hpp"
#include "core/Global.hpp"
#include "data/Data.hpp"
#include "engine/ArmatureData.hpp"
#include "engine/Director.hpp"
#include "engine/Layer.hpp"
#include "engine/Log.hpp"
#include "engine/Random.hpp"
#include "engine/Scene.hpp"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

namespace {

// The bench's own rows: a looping mark in the status slots and the three ground effects, each
// outliving the run.
void addBenchRows()
{
    engine::ArmatureData a;
    a.name = "bench_mark";
    a.bones = {{"body", "", {0, 0}}};
    a.movements = {{"Loop", 60, true, {}}, {"Play", 12, false, {}}};
    engine::ArmatureDataManager::getInstance().addArmatureData({a}, "Eff/Bench/bench_mark/bench_mark.ExportJson");
    auto effect = std::make_shared<Global::MonsterEffectCsvRecord>(*Global::MonsterEffectCsv.find("Wind_Hit"));
    effect->ID = effect->Name = "bench_mark";
    effect->Path = "Eff/Bench/bench_mark";
    effect->Type = "Loop";
    effect->DebuffSort = 1;
    Global::MonsterEffectCsv.insert("bench_mark", effect);
    auto ground = [](const std::string& id, double range, double cd, const std::string& position) {
        auto row = std::make_shared<Global::AfterSkillRecord>();
        row->id = id;
        row->Range = range;
        row->sustain = 1e9;
        row->hurtCD = cd;
        row->hurtPerSec = 0;
        row->effectName = "bench_mark";
        row->BulletEffect = "bench_mark";
        row->EffectPosition = position;
        Global::AfterSkill.insert(id, row);
    };
    ground("bench_patch", 2, 0.1, "");
    ground("bench_thunder", 4, 0.5, "Front");
    ground("bench_gravity", 1.5, 1, "");
}

void BM_TowerFrameBuffs(benchmark::State& state)
{
    const bool extended = state.range(0) != 0;
    engine::setLogLevel(engine::LogLevel::Error);
    if (const auto status = Data::load(monsterbench::mapTestTables()); !status.ok()) {
        state.SkipWithError(status.message.c_str());
        return;
    }
    Global::reset();
    const auto map = monsterbench::fourPathMap("tower_buff_bench_road.json");
    if (!GameMap::createFromFile(map).ok() || GameMap::getPathCount() != 4) {
        state.SkipWithError("four-path map refused");
        return;
    }
    auto scene = monsterbench::startScene();
    auto& director = engine::Director::getInstance();
    auto under = engine::Layer::create();
    scene->addChild(under);
    Global::battleLink.underLayer = [under] { return under; };
    MonsterManager::resetModule();
    MonsterDisplayInit(under);
    MonsterManager::init();
    under->addChild(MonsterManager::mLayer, Global::UNDER_ZORDER_MONSTER);
    under->addChild(TowerMng::create(), Global::UNDER_ZORDER_TOWER);
    scene->addChild(BulletLayer::create(), 500);
    GameScene::WaveDelegate = std::make_shared<monsterbench::QuietWaves>();
    GameScene::setStatus(GameScene::GS_Start);
    engine::Random::seed(11);
    addBenchRows();

    for (int i = 0; i < 100; ++i) {
        auto m = MonsterManager::spawnMonster("M00101", i % 4 + 1, 1 + i / 4 % 3, 0, 1);
        if (!m) {
            state.SkipWithError("no monster row");
            return;
        }
        // Nobody dies or reaches the end while the benchmark runs.
        m->mHp = m->mMaxHp = 1e15;
        m->propertyChange("SlowByPercentNoColor", -0.99, 1e9, "slow");
    }

    const auto towers = monsterbench::placeFifteenTowers(true);
    if (towers.size() != 15) {
        state.SkipWithError("towers refused");
        return;
    }
    if (extended) {
        for (const auto& t : towers) {
            t->propChange("bench_pAtt", "pAtt", 0.1, 1e9, 0, "bench_mark", "");
            t->propChange("bench_crit", "crit", 0.1, 1e9, 0, "bench_mark", "");
            t->propChange("bench_speed", "speed", 0.1, 1e9, 0, "bench_mark", "");
        }
        auto caster = towers.front();
        auto patchSkill = std::make_shared<Global::TowerSkillCsvRecord>();
        patchSkill->SkillType = 3;
        patchSkill->AfterSkill = "bench_patch";
        const TowerSkill patch(patchSkill);
        const auto centre = GameMap::getPathGrid(1, 4)->getPosition();
        if (!RoadSkill::damageRoad(patch, centre, caster) || !RoadSkill::summonThunder("bench_thunder", caster) ||
            !RoadSkill::createGravityBall("bench_gravity", GameMap::getPathGrid(2, 4)->getPosition(), caster)) {
            state.SkipWithError("ground effects refused");
            return;
        }
    }
    MonsterManager::start();
    for (int i = 0; i < 120; ++i)  // settle into the fight
        director.tick(1.f / 60);
    for (auto _ : state)
        director.tick(1.f / 60);
    state.counters["effects"] = static_cast<double>(RoadSkill::skillList.size());

    // The towers' own share of the frame: the same frames timed again with the towers' attack
    // loops running and then stopped, one right after the other; the difference is what the
    // towers, their shots and what they strike cost.
    const int frames = static_cast<int>(std::min<benchmark::IterationCount>(state.iterations(), 3000));
    const auto timeFrames = [&] {
        const auto from = std::chrono::steady_clock::now();
        for (int i = 0; i < frames; ++i)
            director.tick(1.f / 60);
        return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - from).count() / frames;
    };
    const double whole = timeFrames();
    for (const auto& t : towers)
        t->stopUpdate();
    const double without = timeFrames();
    state.counters["towersUs"] = whole - without;
    state.counters["towersShare"] = whole > 0 ? (whole - without) / whole : 0;
    RoadSkill::clear();
    TowerMng::clear();
    MonsterManager::reset();
    MonsterManager::resetModule();
    MonsterDisplay::mLayers = {};
    BulletLayer::resetModule();
    GameScene::WaveDelegate.reset();
    GameScene::setStatus(GameScene::GS_Over);
    Global::battleLink = {};
    director.reset();
    GameMap::reset();
    Data::reset();
}
BENCHMARK(BM_TowerFrameBuffs)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
