// Test support for the monster tests: the map tests' scene and tables with a few monster test rows,
// the shared monster layers and the registry, a wave scheduler that only records, and an end point.
#pragma once
#include "Monster/Monster.hpp"
#include "Monster/MonsterDisplay.hpp"
#include "Monster/MonsterBuff.hpp"
#include "Monster/MonsterManager.hpp"
#include "Monster/MonsterSkill.hpp"
#include "battle/GameScene.hpp"
#include "battle/TerminalMng.hpp"
#include "battle/WaveDelegate.hpp"
#include "tests/battle/BattleTestSupport.hpp"
#include "tests/support/RecordingTower.hpp"

#include "engine/ArmatureData.hpp"

#include <map>
#include <set>
#include <tuple>
#include <vector>

namespace monstertest {

// A scheduler that spawns nothing and records the monsters that leave.
class RecordingWaves : public WaveDelegate {
public:
    // Handed out by isEnd(); a test sets it to true where the last monster's leaving may win the
    // battle.
    bool end = false;
    int updates = 0;
    float lastDt = 0;
    // Monsters in the order they were reported; an escape is reported too.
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

// Test skill rows, made from the shipped blank row.
inline std::string skillRows(const std::string& text)
{
    auto doc = nlohmann::json::parse(text);
    auto& rows = doc["rows"];
    // Copied rather than referenced: push_back() below may move the array's elements and leave a
    // reference dangling.
    const auto blank = rows[0];
    // Fields that are not named keep the blank row's values, so a test row spells out just what
    // its skill needs.
    auto add = [&](nlohmann::json fields) {
        auto row = blank;
        for (auto& [k, v] : fields.items())
            row[k] = v;
        rows.push_back(row);
    };
    // The cool-down runs from the start of the cast, so a 3 s shield is followed by 2 s without
    // one.
    add({{"ID", "TS_SelfShield"}, {"Type", "Buff"}, {"Trigger", "Schedule"}, {"CoolDown", 5}, {"TargetType", "monster"},
         {"TargetArea", "self"}, {"TargetNumber", 1}, {"BuffProperty", "ShieldMove"}, {"Delta", 1}, {"Duration", 3},
         {"CasterType", "AllCaster"}});
    // IdleTime puts 1 s between choosing the tower and slowing it, in which a test can see the
    // lock and the mark or break the cast off.
    add({{"ID", "TS_TowerSlow"}, {"Type", "Debuff"}, {"Trigger", "Schedule"}, {"CoolDown", 20},
         {"TargetType", "tower"}, {"TargetArea", "circle"}, {"Range", 2}, {"TargetNumber", 1},
         {"BuffProperty", "speed"}, {"Delta", -0.5}, {"Duration", 4}, {"CasterType", "AllCaster"},
         {"IdleAnimation", "Cast"}, {"IdleTime", 1}, {"IsExclamation", 1}});
    // Delta is a piece's share of health and Range its distance to the side in cells: 0.6 of 100
    // HP makes 60, and twice 0.5 puts the pair one cell apart.
    add({{"ID", "TS_Split"}, {"Type", "Spliter"}, {"Trigger", "BelowHp"}, {"TriggerData", 1}, {"TargetNumber", 0},
         {"Range", 0.5}, {"Delta", 0.6}, {"SummonPos", "twoSplit"}, {"CasterType", "AllCaster"}});
    // A cool-down of 100 s keeps a short test to a single cast per monster.
    add({{"ID", "TS_Summon"}, {"Type", "Summon"}, {"Trigger", "Schedule"}, {"CoolDown", 100}, {"TargetNumber", 0},
         {"SummonID", "M00101"}, {"SummonNum", 2}, {"SummonPos", "back"}, {"TargetEffect", "test_summon"},
         {"CasterType", "AllCaster"}});
    add({{"ID", "TS_Pull"}, {"Type", "Kill"}, {"Trigger", "Schedule"}, {"CoolDown", 100}, {"TargetType", "tower"},
         {"TargetArea", "circle"}, {"Range", 3}, {"TargetNumber", 1}, {"BuffProperty", "Die"},
         {"CasterType", "AllCaster"}});
    // Trigger None leaves the start to a direct call of MonsterSkill().
    add({{"ID", "TS_Eat"}, {"Type", "Eat"}, {"Trigger", "None"}, {"TargetType", "Obstacle"}, {"TargetNumber", 1},
         {"CasterType", "AllCaster"}});
    add({{"ID", "TS_Heal"}, {"Type", "Buff"}, {"Trigger", "None"}, {"TargetType", "monster"}, {"TargetArea", "self"},
         {"TargetNumber", 1}, {"BuffProperty", "Hp"}, {"Delta", 0.1}, {"Duration", 1}, {"CasterType", "AllCaster"}});
    return doc.dump();
}

// Test effect rows: status marks on the five slots, a one-frame loop, a summoning effect, a
// one-off that follows its monster.
inline std::string effectRows(const std::string& text)
{
    auto doc = nlohmann::json::parse(text);
    auto& rows = doc["rows"];
    const auto plain = rows[0];
    auto add = [&](const std::string& id, nlohmann::json fields) {
        // The values below are set before the caller's fields, so a row can replace them:
        // test_summon turns Follow back to 0.
        auto row = plain;
        row["ID"] = id;
        row["Name"] = id;
        row["Path"] = "Eff/Test";
        row["Scale"] = 0;
        row["Follow"] = 1;
        row["Zorder"] = "Front";
        for (auto& [k, v] : fields.items())
            row[k] = v;
        rows.push_back(row);
    };
    // Six marks are one more than the five slots, so a test can ask for a mark when the slots are
    // full.
    for (int i = 1; i <= 6; ++i)
        add("test_mark" + std::to_string(i), {{"Type", "Loop"}, {"Duration", 100}, {"DebuffSort", 1}});
    add("test_loop0", {{"Type", "Loop"}, {"Duration", 0}});
    add("test_summon", {{"Type", "Once"}, {"Follow", 0}});
    add("test_once", {{"Type", "Once"}});
    return doc.dump();
}

// The map tests' tables and these monster test rows, all made from the plain monster M00101 of those
// tables (speed level 3: 50 points a second; 100 HP; cost 1; 10 gold): a mummy and what it
// releases, a sandworm that starts burrowed, and a boss.
inline Data::TableSource monsterTables()
{
    // The map tables' source is kept in the closure's own capture, so it lives as long as the
    // returned function.
    return [maps = battletest::mapTables()](std::string_view name) -> std::optional<std::string> {
        auto text = maps(name);
        // A table the map source lacks is passed on as missing; the branches below read the text
        // and need it present.
        if (!text)
            return text;
        if (name == "MonsterSkillCsv")
            return skillRows(*text);
        if (name == "MonsterEffectCsv")
            return effectRows(*text);
        if (name == "BlockCsv") {
            // Obstacles to swallow: bitten in two, gulped whole, and an interactive one.
            auto doc = nlohmann::json::parse(*text);
            auto& rows = doc["rows"];
            const auto blank = rows[0];
            // In order: ID, IsInteractionOrNot, BossAttackTimes and HpReply. TB_Hive differs from
            // TB_Bite just in the second, so its refusal can be put down to that value.
            for (const auto& [id, kind, bites, reply] : {std::tuple{"TB_Bite", 0, 2, 20}, std::tuple{"TB_Gulp", 0, 0, 10},
                                                         std::tuple{"TB_Hive", 1, 2, 20}}) {
                auto row = blank;
                row["ID"] = id;
                row["IsInteractionOrNot"] = kind;
                row["Width"] = row["Height"] = 80;
                row["GridNumber"] = 1;
                row["HP"] = 100;
                row["GetGold"] = 30;
                row["BossAttackTimes"] = bites;
                row["HpReply"] = reply;
                rows.push_back(row);
            }
            return doc.dump();
        }
        if (name == "globalCsv") {
            // A fever's lightning always comes, so a test can follow its bolts.
            auto doc = nlohmann::json::parse(*text);
            doc["rows"][0]["ShinyPercent"] = 1;
            return doc.dump();
        }
        if (name != "MonsterCsv")
            return text;
        auto doc = nlohmann::json::parse(*text);
        auto& rows = doc["rows"];
        const auto plain = battletest::rowWithId(rows, "M00101");
        auto add = [&](const char* id, const char* type) {
            auto row = plain;
            row["ID"] = id;
            row["Type"] = type;
            battletest::putRow(rows, row);
        };
        add("M00216", "Elite");
        add("M00217", "Elite");
        add("M00210", "Normal");
        add("M09100", "Boss");
        add("ExM10101", "Normal");
        add("ExM10102", "Normal");
        // Test kinds carrying one skill each (the skills are the test rows below).
        auto withSkill = [&](const char* id, const char* skill, const char* type = "Normal") {
            auto row = plain;
            row["ID"] = id;
            row["Type"] = type;
            row["Skill"] = std::string(skill) + ";";
            rows.push_back(row);
        };
        withSkill("MT0001", "TS_SelfShield");
        withSkill("MT0002", "TS_TowerSlow");
        withSkill("MT0003", "TS_Split");
        withSkill("MT0004", "TS_Summon");
        // skillRows() adds no row of this name, which gives a monster whose skill cannot be found.
        withSkill("MT0005", "TS_NoRow");
        withSkill("MT0006", "TS_Pull");
        withSkill("MT0007", "TS_Heal", "Boss");
        return doc.dump();
    };
}

// The towers the monster skills see: recording towers with locks, marks and removals kept here.
class SkillTowers {
public:
    SkillTowers()
    {
        // The link is one static set of hooks; clearing it first drops whatever was installed
        // before. The hooks capture `this`, so keep one SkillTowers at a time and keep it alive
        // while monsters cast.
        auto& l = MonsterSkillTowers::link;
        l = {};
        l.towers = [this] {
            std::vector<TowerHostPtr> list;
            // Deleted towers are no longer offered as targets, but they remain in `towers` and so
            // stay alive for a skill that already holds one.
            for (const auto& t : towers)
                if (!deleted.count(t.get()))
                    list.push_back(t);
            return list;
        };
        l.isLocked = [this](TowerHost& t) { return locked.count(&t) > 0; };
        l.setLocked = [this](TowerHost& t, bool on) {
            if (on)
                locked.insert(&t);
            else
                locked.erase(&t);
        };
        l.isDeleted = [this](TowerHost& t) { return deleted.count(&t) > 0; };
        l.isDebuffed = [](TowerHost&) { return false; };
        l.showSurprise = [this](TowerHost& t) { marked.insert(&t); };
        l.removeSurprise = [this](TowerHost& t) { marked.erase(&t); };
        l.beginThrow = [](TowerHost&) { return true; };
        l.stop = [](TowerHost&) {};
        // A sold tower's cell reads as empty although byCell still lists it.
        l.towerAt = [this](int id) -> TowerHostPtr {
            const auto it = byCell.find(id);
            return it == byCell.end() || deleted.count(it->second.get()) ? nullptr : it->second;
        };
        l.leaveCell = [](TowerHost&) {};
    }
    // The hooks hold this object's address; left in place, they would reach into a destroyed
    // object at the next cast.
    ~SkillTowers() { MonsterSkillTowers::link = {}; }

    // Call it after the map is made, since the position comes from the grid cell. A second tower
    // on one cell takes over the byCell entry while both stay in `towers`.
    std::shared_ptr<testsupport::RecordingTower> add(int gridId)
    {
        auto t = testsupport::RecordingTower::create();
        t->position = GridTable.find(gridId)->getPosition();
        towers.push_back(t);
        byCell[gridId] = t;
        return t;
    }

    std::vector<std::shared_ptr<testsupport::RecordingTower>> towers;
    std::map<int, TowerHostPtr> byCell;
    // These three sets hold plain addresses as keys and own nothing; the shared pointers in
    // `towers` and byCell keep the objects alive.
    std::set<TowerHost*> locked;
    std::set<TowerHost*> marked;
    std::set<TowerHost*> deleted;
};

class MonsterTest : public battletest::BattleMapTest {
protected:
    // The test tables, layers, scheduler and end point are in place before the map is made, so a
    // test body can spawn at once. A test that needs another route calls createMap() again.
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
        // Ten points less the plain monster's cost of 1 leave the 9 that the escape tests expect.
        terminal->HP = terminal->maxHp = 10;
        GameScene::terminalMng = terminal;
        GameData::reset();
        GameScene::setStatus(GameScene::GS_Start);
        // Row 1 from column 1 to 4, then up to row 4: 11 12 13 14 24 34 44.
        ASSERT_TRUE(createMap({{{11, 14, 44}}}).ok());
    }

    void TearDown() override
    {
        // Monsters go first, while the layers and the scheduler still exist; the statics are then
        // cleared so that nothing reaches the next test.
        MonsterManager::reset();
        MonsterManager::resetModule();
        MonsterDisplay::mLayers = {};
        GameScene::WaveDelegate.reset();
        GameScene::terminalMng.reset();
        GameScene::setStatus(GameScene::GS_Over);
        BattleMapTest::TearDown();
    }

    static engine::Vec2 centre(int path, int index) { return GameMap::getPathGrid(path, index)->getPosition(); }

    // The monster walks path 1 with the plain 100 HP, as the level argument is 0 and the rate 1. A
    // fatal ASSERT_NE cannot be used in a function that returns a value, so a null result is
    // reported and still returned.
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
