// Test support for the monster tests: the map tests' scene and tables with a few monster test rows,
// the shared monster layers and the registry, a wave scheduler that only records, and an end point.
#pragma once
#include "Monster/Monster.hpp"
#include "Monster/MonsterDisplay.hpp"
#include "Monster/MonsterManager.hpp"
#include "battle/GameScene.hpp"
#include "battle/TerminalMng.hpp"
#include "battle/WaveDelegate.hpp"
#include "tests/battle/BattleTestSupport.hpp"
#include "tests/support/RecordingTower.hpp"

#include <vector>

namespace monstertest {

// A scheduler that spawns nothing and records the monsters that leave.
class RecordingWaves : public WaveDelegate {
public:
    bool end = false;
    int updates = 0;
    float lastDt = 0;
    std::vector<MonsterPtr> died;

    void init() override {}
    void setNextWave(std::optional<engine::Vec2>) override {}
    void update(float dt) override
    {
        ++updates;
        lastDt = dt;
    }
    bool isEnd() const override { return end; }
    void onMonsterDie(const MonsterPtr& monster) override { died.push_back(monster); }
    long long getBlockLevel() const override { return 1; }
};

// The map tests' tables and these monster test rows, all made from the shipped plain monster
// M00101 (speed level 3: 50 points a second; 100 HP; cost 1; 10 gold): a mummy and what it
// releases, a sandworm that starts burrowed, and a boss.
inline Data::TableSource monsterTables()
{
    return [maps = battletest::mapTables()](std::string_view name) -> std::optional<std::string> {
        auto text = maps(name);
        if (!text || name != "MonsterCsv")
            return text;
        auto doc = nlohmann::json::parse(*text);
        auto& rows = doc["rows"];
        const auto plain = rows[0];
        auto add = [&](const char* id, const char* type) {
            auto row = plain;
            row["ID"] = id;
            row["Type"] = type;
            rows.push_back(row);
        };
        add("M00216", "Elite");
        add("M00217", "Elite");
        add("M00210", "Normal");
        add("M09100", "Boss");
        return doc.dump();
    };
}

class MonsterTest : public battletest::BattleMapTest {
protected:
    void SetUp() override
    {
        BattleMapTest::SetUp();
        const auto status = Data::load(monsterTables());
        ASSERT_TRUE(status.ok()) << status.message;
        MonsterManager::resetModule();
        MonsterDisplayInit(under);
        MonsterManager::init();
        under->addChild(MonsterManager::mLayer, Global::UNDER_ZORDER_MONSTER);
        waves = std::make_shared<RecordingWaves>();
        GameScene::WaveDelegate = waves;
        terminal = std::make_shared<Terminal>();
        terminal->HP = terminal->maxHp = 10;
        GameScene::terminalMng = terminal;
        GameData::reset();
        GameScene::setStatus(GameScene::GS_Start);
        // Row 1 from column 1 to 4, then up to row 4: 11 12 13 14 24 34 44.
        ASSERT_TRUE(createMap({{{11, 14, 44}}}).ok());
    }

    void TearDown() override
    {
        MonsterManager::reset();
        MonsterManager::resetModule();
        MonsterDisplay::mLayers = {};
        GameScene::WaveDelegate.reset();
        GameScene::terminalMng.reset();
        GameScene::setStatus(GameScene::GS_Over);
        BattleMapTest::TearDown();
    }

    static engine::Vec2 centre(int path, int index) { return GameMap::getPathGrid(path, index)->getPosition(); }

    MonsterPtr spawn(const std::string& id = "M00101", int point = 1)
    {
        auto m = MonsterManager::spawnMonster(id, 1, point, 0, 1);
        EXPECT_NE(m, nullptr);
        return m;
    }

    std::shared_ptr<RecordingWaves> waves;
    std::shared_ptr<Terminal> terminal;
};

}  // namespace monstertest
