// What the late-battle benchmarks share: the map tests' tables, a fresh running scene, the
// four-path map, waves that do nothing, a single wave of one plain monster kind, the statuses every
// monster carries and the fifteen level-3 towers.
#pragma once
#include "GamePaths.hpp"
#include "Monster/Monster.hpp"
#include "Monster/MonsterDisplay.hpp"
#include "Monster/MonsterManager.hpp"
#include "battle/GameScene.hpp"
#include "engine/Layer.hpp"
#include "engine/Random.hpp"
#include "Tower/TowerMng.hpp"
#include "account/Equip.hpp"
#include "battle/Grid.hpp"
#include "battle/WaveDelegate.hpp"
#include "data/Data.hpp"
#include "engine/Director.hpp"
#include "engine/Scene.hpp"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace monsterbench {

// The map tests' fixture tables, the shipped ones for the rest.
inline Data::TableSource mapTestTables()
{
    return [fixtures = Data::directorySource(std::filesystem::path(GAME_SOURCE_ROOT) / "tests/fixtures/maps/tables"),
            shipped = Data::defaultSource()](std::string_view name) {
        auto text = fixtures(name);
        return text ? text : shipped(name);
    };
}

// A fresh director running an empty scene, one frame in.
inline std::shared_ptr<engine::Scene> startScene()
{
    auto& director = engine::Director::getInstance();
    director.reset();
    auto scene = engine::Scene::create();
    director.runWithScene(scene);
    director.tick(0.f);
    return scene;
}

// The monster layers on a fresh running scene, with waves that send nothing; the layer under them
// for what else the bench puts on the map.
inline std::shared_ptr<engine::Scene> startMonsterField(engine::NodePtr* underLayer = nullptr);

// Fifteen level-3 towers of "T0101" (with one item): ten in rows 3 and 7, five in row 12; fewer
// when the tables refuse some.
inline std::vector<TowerPtr> placeFifteenTowers(bool sealFlag)
{
    OwnedTower::Items items;
    items[0] = Equip::createLocalWithLevel("1B1S1T1", 1);
    std::vector<TowerPtr> towers;
    for (int i = 0; i < 15; ++i) {
        const int column = i % 5 + 2;
        const int row = i < 10 ? 3 + (i / 5) * 4 : 12;
        auto cell = Grid::create(column, row);
        cell->setGridType(Grid::TYPE_Build);
        if (auto t = TowerMng::createTower("T0101", items, cell, 3, sealFlag))
            towers.push_back(t);
    }
    return towers;
}

// The scheduler of a benchmark whose monsters are placed by hand.
class QuietWaves : public WaveDelegate {
public:
    void init() override {}
    void setNextWave(std::optional<engine::Vec2>) override {}
    void update(float) override {}
    bool isEnd() const override { return false; }
    void onMonsterDie(const MonsterPtr&) override {}
    long long getBlockLevel() const override { return 1; }
};

// The castle map with a fourth path beside its second, written to `fileName` in the temp folder.
inline std::string fourPathMap(const std::string& fileName)
{
    std::ifstream in(std::string(GAME_SOURCE_ROOT) + "/tests/fixtures/maps/three_paths_road.json");
    auto doc = nlohmann::json::parse(in);
    doc["Groups"]["PATH4"] = nlohmann::json::array(
        {{{"X", 240}, {"Y", 240}}, {{"X", 240}, {"Y", 1360}}, {{"X", 400}, {"Y", 1360}}, {{"X", 400}, {"Y", 1840}}});
    const auto file = std::filesystem::temp_directory_path() / fileName;
    std::ofstream(file) << doc.dump();
    return file.string();
}

// For `name` "WaveCsv" or "MonsterGroupCsv": tollgate `tollgate`'s one wave of `count` plain
// monsters from path 1, 25 apart; nothing for other tables.
inline std::optional<std::string> oneWaveTable(std::string_view name, int tollgate, const std::string& group,
                                               int count)
{
    if (name == "WaveCsv")
        return nlohmann::json{{"tollgates",
                               {{{"ID", tollgate},
                                 {"entries",
                                  {{{"Wave", 1}, {"Name", group}, {"Path", 1}, {"Level", 1}, {"HPRate", 1}}}}}}}}
            .dump();
    if (name == "MonsterGroupCsv")
        return nlohmann::json{{"rows",
                               {{{"ID", group}, {"MonsterID1", "M00101"}, {"MonsterID2", ""}, {"MonsterID3", ""},
                                 {"MonsterNumber1", count}, {"MonsterNumber2", 0}, {"MonsterNumber3", 0},
                                 {"MonsterSpace1", 25}, {"MonsterSpace2", 0}, {"MonsterSpace3", 0},
                                 {"MonsterSpace12", 0}, {"MonsterSpace23", 0}, {"MonsterSpace34", 0}}}}}
            .dump();
    return std::nullopt;
}

// A slow, a defence change, a repeating heal and a skill slot waiting on its cool-down.
inline void loadLateBattleStatuses(Monster& m)
{
    static const auto waiting = [] {
        auto row = std::make_shared<Global::MonsterSkillCsvRecord>();
        row->ID = "bench_wait";
        row->Trigger = "Schedule";
        return row;
    }();
    // Slow enough that nobody reaches the end while the benchmark runs.
    m.propertyChange("SlowByPercentNoColor", -0.99, 1e9, "slow");
    m.propertyChange("PDefence", 0.2, 1e9, "guard");
    m.propertyChange("Hp", 0.0001, 1e9, "regen", "", 1);
    m.mSkills.push_back({waiting, 1e9});
}

inline std::shared_ptr<engine::Scene> startMonsterField(engine::NodePtr* underLayer)
{
    auto scene = startScene();
    auto under = engine::Layer::create();
    scene->addChild(under);
    MonsterManager::resetModule();
    MonsterDisplayInit(under);
    MonsterManager::init();
    under->addChild(MonsterManager::mLayer);
    GameScene::WaveDelegate = std::make_shared<QuietWaves>();
    engine::Random::seed(11);
    if (underLayer)
        *underLayer = under;
    return scene;
}

}  // namespace monsterbench
