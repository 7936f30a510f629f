// Test support for the battle map tests: the tables with the rows the map files name, a scene with
// the battle's layers, the tollgate made current, and level map files written from a few cells.
#pragma once
#include "Block/BlockMng.hpp"
#include "Tower/TowerMng.hpp"
#include "account/TollgateData.hpp"
#include "battle/BulletLayer.hpp"
#include "battle/GameBattleMain.hpp"
#include "battle/GameData.hpp"
#include "battle/GameMap.hpp"
#include "battle/RoadGrid.hpp"
#include "core/BattleGold.hpp"
#include "core/CCBResource.hpp"
#include "core/Global.hpp"
#include "data/Data.hpp"
#include "data/Tables.hpp"
#include "engine/ArmatureData.hpp"
#include "engine/Director.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Layer.hpp"
#include "engine/Random.hpp"
#include "engine/SpriteFrameCache.hpp"
#include "tests/support/ScratchFolder.hpp"
#include "tests/support/TestScene.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>
#include "TestPaths.hpp"

namespace battletest {

inline const std::string kFixtures = std::string(GAME_TEST_FIXTURES) + "/maps";

// The row of `rows` whose "ID" is `id`, null when there is none.
inline nlohmann::json rowWithId(const nlohmann::json& rows, std::string_view id)
{
    for (const auto& row : rows)
        if (row["ID"] == id)
            return row;
    return nullptr;
}

// Puts a test row in place of the shipped row of its id, or after the rows when there is none.
inline void putRow(nlohmann::json& rows, nlohmann::json row)
{
    for (auto& r : rows)
        if (r["ID"] == row["ID"]) {
            r = std::move(row);
            return;
        }
    rows.push_back(std::move(row));
}

// The monster the battle tests walk and strike: the shipped M00101 made a plain ground monster (speed
// level 3: 50 points a second; 100 HP at level 0, 0.2 more a level; no dodge, defence or skill; cost 1;
// 10 gold) on the bug armature described in res/armature, so the tests' figures and the movements they
// wait for follow from these values and not from the content's.
inline std::string plainMonsterRows(const std::string& text)
{
    auto doc = nlohmann::json::parse(text);
    for (auto& row : doc["rows"])
        if (row["ID"] == "M00101") {
            const nlohmann::json plain = {{"HP", 100}, {"HPperLevel", 0.2}, {"DdgLevel", 0}, {"DdgLevelPerLevel", 0},
                                          {"PDefLevel", 0}, {"MDefLevel", 0}, {"ArmorType", 1}, {"MoveSpeedLevel", 3},
                                          {"IsFlight", 0}, {"FlightHeight", 0}, {"Cost", 1}, {"GetMoney", 10},
                                          {"Skill", ""}, {"BeiKe", 4}, {"Scale", 1}, {"AntiCrit", 0},
                                          {"AntiCritPerLevel", 0}, {"MultipleLife", 0},
                                          {"ModelFile", "Monster/Level1_M_Bug_01/Level1_M_Bug_01_Act.ExportJson"},
                                          {"ModelID", "Level1_M_Bug_01_Act"}};
            for (const auto& [key, value] : plain.items())
                row[key] = value;
        }
    return doc.dump();
}

// The shipped tables, but for the obstacle, equipment, tollgate and effect tables of the map tests
// and the plain M00101; the tollgate table also gets plain normal rows for every id up to 102 it lacks.
inline Data::TableSource mapTables()
{
    return [shipped = Data::defaultSource(), fixtures = Data::directorySource(kFixtures + "/tables")](
               std::string_view name) -> std::optional<std::string> {
        auto text = fixtures(name);
        if (!text) {
            auto text = shipped(name);
            if (text && name == "MonsterCsv")
                return plainMonsterRows(*text);
            return text;
        }
        if (name != "TollgateScv")
            return text;
        auto doc = nlohmann::json::parse(*text);
        auto& rows = doc["rows"];
        nlohmann::json normal;
        std::set<long long> ids;
        for (const auto& r : rows) {
            ids.insert(r["ID"].get<long long>());
            if (r["ID"] == 2)
                normal = r;
        }
        for (long long id = 3; id <= 102; ++id)
            if (!ids.count(id)) {
                normal["ID"] = id;
                rows.push_back(normal);
            }
        return doc.dump();
    };
}

// A stage answer in which every normal tollgate below `lastUnlock` has a star.
inline engine::Json stageUnlockedTo(long long lastUnlock)
{
    engine::Json list = engine::Json::array();
    for (long long id = 1; id < lastUnlock; ++id)
        list.push_back({{std::to_string(id), {100, 1, {0, 1, 1}, {1, 1, 1}, 3, 3}}});
    return {{"base_tollgate", list}, {"activity_tollgate", engine::Json::array()}, {"endless_tollgate", {{"max_score", 0}}}};
}

// The point of a map file that names the centre of a cell.
inline engine::Json pointOf(int cell)
{
    const int c = cell % 10;
    const int r = cell / 10;
    return {{"X", 160 * c - 240}, {"Y", 2000 - 160 * r}};
}

// A map file from paths and tracks (lists of point cells), lever cells and records by cell.
struct MapDraft {
    MapDraft(std::vector<std::vector<int>> pathPoints = {}) : paths(std::move(pathPoints)) {}

    std::vector<std::vector<int>> paths;
    std::map<int, std::vector<int>> tracks;
    std::vector<int> levers;
    std::map<int, engine::Json> records;

    engine::Json json() const
    {
        engine::Json groups = engine::Json::object();
        for (size_t p = 0; p < paths.size(); ++p) {
            engine::Json list = engine::Json::array();
            for (int c : paths[p])
                list.push_back(pointOf(c));
            groups["PATH" + std::to_string(p + 1)] = list;
        }
        for (const auto& [n, t] : tracks) {
            engine::Json list = engine::Json::array();
            for (int c : t)
                list.push_back(pointOf(c));
            groups["PATH_GU" + std::to_string(n)] = list;
        }
        if (!levers.empty()) {
            engine::Json list = engine::Json::array();
            for (int c : levers)
                list.push_back(pointOf(c - 10));
            groups["TP"] = list;
        }
        engine::Json table = engine::Json::array();
        for (int r = 12; r >= 1; --r)
            for (int c = 1; c <= 8; ++c) {
                const auto it = records.find(r * 10 + c);
                table.push_back(it == records.end() ? engine::Json::object() : it->second);
            }
        return {{"Groups", groups}, {"GTable", table}};
    }
};

inline engine::Json sealedTower(int level = 1)
{
    return {{"ID", "T0101"}, {"Level", level}, {"MainHand", "1B1S1T1"}, {"OffHand", "1B2S1T1"}, {"Head", "1B3S1T1"}};
}
inline engine::Json presetTower(int level = 1)
{
    auto t = sealedTower(level);
    t["Ice"] = 0;
    return t;
}

// A running scene with the battle's under layer, obstacle and tower layers, the map tables loaded
// and a current tollgate.
class BattleMapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scene = testscene::start(7);
        const auto status = Data::load(mapTables());
        ASSERT_TRUE(status.ok()) << status.message;
        under = engine::Layer::create();
        scene->addChild(under);
        Global::battleLink.underLayer = [this] { return under; };
        BlockMng::create();
        under->addChild(BlockMng::mInstance, Global::UNDER_ZORDER_BLOCK);
        TowerMng::mInstance = engine::Layer::create();
        under->addChild(TowerMng::mInstance, Global::UNDER_ZORDER_TOWER);
        useTollgate(2, 2);
    }

    void TearDown() override
    {
        GameMap::reset();
        BlockMng::clear();
        TowerMng::clear();
        GameData::reset();
        GameData::links = {};
        RoadGrid::reset();
        BulletLayer::resetModule();
        Global::battleLink = {};
        TollgateData::reset();
        testscene::finish();
    }

    // Makes `id` the current tollgate of a player whose last unlocked normal tollgate is `lastUnlock`.
    void useTollgate(long long id, long long lastUnlock = 2)
    {
        TollgateData::init(stageUnlockedTo(lastUnlock));
        TollgateData::setTollgate(id);
        ASSERT_EQ(TollgateData::getCurrentID(), id);
    }

    // Builds the map from a draft written to a scratch file.
    TollgateMapFile::Result createMap(const MapDraft& draft)
    {
        const std::string file = scratch / ("map" + std::to_string(++written) + ".json");
        std::ofstream(file) << draft.json().dump();
        return GameMap::createFromFile(file);
    }

    void tick(float seconds, float dt = 1.f / 60.f)
    {
        for (float t = 0; t < seconds - 1e-4f; t += dt)
            engine::Director::getInstance().tick(dt);
    }

    engine::ScenePtr scene;
    engine::NodePtr under;
    ScratchFolder scratch;
    int written = 0;
};

// The battle's head-up display on `scene`, its buttons bound to nothing, for what must keep clear
// of its top bar; the bar's bottom in world points, or nothing when the layout has no bar.
inline std::optional<float> showHudTopBar(engine::Node& scene)
{
    engine::LayoutCallbackTable inert;
    GameBattleMain::mCCB = CCBNode::create(CCBResource::UI::BATTLEMAIN, &inert);
    if (!GameBattleMain::mCCB)
        return std::nullopt;
    scene.addChild(GameBattleMain::mCCB->node(), 10);
    auto bar = GameBattleMain::mCCB->outlet("topBar");
    if (!bar)
        return std::nullopt;
    return bar->convertToWorldSpace({0.f, 0.f}).y;
}

}  // namespace battletest
