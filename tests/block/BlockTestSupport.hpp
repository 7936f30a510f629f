// The frame of the obstacle tests: the shipped tables with a few marked test rows, a map with one
// path, the interface layer for the bars, a gold label and an obstacle level the tests choose.
#pragma once
#include "Block/BlockMng.hpp"
#include "Block/BlockMngBattle.hpp"
#include "battle/GameScene.hpp"
#include "battle/UserInterfaceLayer.hpp"
#include "battle/WaveDelegate.hpp"
#include "engine/Label.hpp"
#include "tests/battle/BattleTestSupport.hpp"
#include "tests/monster/MonsterTestSupport.hpp"

namespace blocktest {

class LevelledWaves : public monstertest::RecordingWaves {
public:
    long long level = 0;
    long long getBlockLevel() const override { return level; }
};

// Test rows, marked by their "Test_" ids: copies of shipped rows with the one value a test needs.
inline void addTestRows(std::string_view name, nlohmann::json& rows)
{
    if (name == "BlockCsv") {
        // A 2 x 2 plain obstacle that drops on every freed cell.
        auto big = battletest::rowWithId(rows, "Level1_2x2ob1");
        big["ID"] = "Test_2x2Drop100";
        big["Drop"] = 100;
        rows.push_back(big);
        auto small = battletest::rowWithId(rows, "Level1_1x1ob1");
        small["ID"] = "Test_1x1Drop100";
        small["Drop"] = 100;
        rows.push_back(small);
    }
}

inline Data::TableSource blockTables(std::function<void(std::string_view, nlohmann::json&)> patch = {})
{
    return [shipped = Data::defaultSource(), patch](std::string_view name) -> std::optional<std::string> {
        auto text = shipped(name);
        if (!text || (name != "BlockCsv" && name != "TollgateScv" && name != "MonsterEffectCsv"))
            return text;
        auto doc = nlohmann::json::parse(*text);
        addTestRows(name, doc["rows"]);
        if (patch)
            patch(name, doc["rows"]);
        return doc.dump();
    };
}

class BlockTest : public battletest::BattleMapTest {
protected:
    void SetUp() override
    {
        battletest::BattleMapTest::SetUp();
        loadTables();
        waves = std::make_shared<LevelledWaves>();
        GameScene::WaveDelegate = waves;
        UserInterfaceLayer::mInstance = engine::Layer::create();
        scene->addChild(UserInterfaceLayer::mInstance, 10);
        gold = engine::Label::create("0", "", 20);
        Global::battleLink.goldLabel = [this] { return gold; };
        useTollgate(2, 2);
    }
    void TearDown() override
    {
        GameScene::WaveDelegate.reset();
        GameScene::clickFlag = 0;
        UserInterfaceLayer::mInstance.reset();
        BlockMng::mHpLevel = 0;
        battletest::BattleMapTest::TearDown();
    }
    void loadTables(std::function<void(std::string_view, nlohmann::json&)> patch = {})
    {
        const auto status = Data::load(blockTables(std::move(patch)));
        ASSERT_TRUE(status.ok()) << status.message;
    }
    // A map with one path along column 1 and the obstacles of `blocks` by cell.
    void layOut(const std::map<int, std::string>& blocks, std::vector<std::vector<int>> paths = {{121, 101}})
    {
        battletest::MapDraft draft{std::move(paths)};
        for (const auto& [cell, id] : blocks)
            draft.records[cell] = {{"Block", id}};
        ASSERT_TRUE(createMap(draft).ok());
        GameMap::initBlock();
    }
    static BlockPtr at(int cell)
    {
        auto g = GridTable.find(cell);
        return g ? g->getBlock() : nullptr;
    }
    static std::vector<std::string> listIds()
    {
        std::vector<std::string> ids;
        for (auto n = BlockMng::blockList.first(); n; n = n->mNext)
            ids.push_back(n->mValue->ID);
        return ids;
    }
    static engine::Vec2 centre(int cell) { return GridTable.find(cell)->getPosition(); }

    std::shared_ptr<LevelledWaves> waves;
    std::shared_ptr<engine::Label> gold;
};

}  // namespace blocktest
