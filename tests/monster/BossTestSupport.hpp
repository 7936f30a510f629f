// Test support for the bosses: the monster tests' tables with boss rows made from the plain M00101
// (100 HP, speed level 3: 50 points a second), the centipede's three skills, and boss fixture maps
// with the obstacles they hunt.
#pragma once
#include "Block/BlockMng.hpp"
#include "Block/InteractionBlock.hpp"
#include "Monster/BossBehaviour.hpp"
#include "tests/monster/MonsterTestSupport.hpp"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace bosstest {

using nlohmann::json;

// A boss row: plain M00101 with its own type, look and skills.
struct BossRow {
    std::string id;
    std::string modelFile;
    std::string modelID;
    std::string skills;
};

// Test skill rows of the centipede, from the shipped blank row.
inline void addCentipedeSkills(json& rows)
{
    const auto blank = rows[0];
    auto add = [&](json fields) {
        auto row = blank;
        for (auto& [k, v] : fields.items())
            row[k] = v;
        rows.push_back(row);
    };
    add({{"ID", "MS0601"}, {"Type", "Buff"}, {"Trigger", "None"}, {"CoolDown", 100}, {"TargetType", "monster"},
         {"TargetArea", "self"}, {"TargetNumber", 1}, {"BuffProperty", "ShieldMove"}, {"Delta", 1}, {"Duration", 1},
         {"CasterType", "AllCaster"}, {"IdleAnimation", "Cast"}, {"IdleTime", 0.2}, {"CasterAnimation", "Eat"}});
    add({{"ID", "MS0602"}, {"Type", "Buff"}, {"Trigger", "None"}, {"CoolDown", 100}, {"TargetType", "monster"},
         {"TargetArea", "self"}, {"TargetNumber", 1}, {"BuffProperty", "ShieldMove"}, {"Delta", 1}, {"Duration", 1},
         {"CasterType", "AllCaster"}});
    add({{"ID", "MS0603"}, {"Type", "Buff"}, {"Trigger", "None"}, {"TargetType", "monster"}, {"TargetArea", "self"},
         {"TargetNumber", 1}, {"BuffProperty", "ShieldMove"}, {"Delta", 1}, {"Duration", 1},
         {"CasterType", "AllCaster"}, {"IdleAnimation", "Spell"}, {"CasterAnimation", "Cast"}});
}

inline const std::vector<BossRow>& bossRows()
{
    static const std::vector<BossRow> rows = {
        {"M00113", "Monster/Level1_Boss_Bear/Level1_Boss_Bear_Act.ExportJson", "Level1_Boss_Bear_Act", ""},
        {"M00114", "Monster/Level1_Boss_Bear/Level1_Boss_Bear_Act.ExportJson", "Level1_Boss_Bear_Act", ""},
        {"M00314", "Monster/Level3_Boss_Centipede/Level3_Boss_Centipede_Act.ExportJson", "Level3_Boss_Centipede_Act", ""},
        {"M00318", "Monster/Level3_Boss_Centipede/Level3_Boss_Centipede_Act.ExportJson", "Level3_Boss_Centipede_Act", ""},
    };
    return rows;
}

// The monster tests' tables with the boss rows; `centipedeSkills` gives the centipede its skills.
inline Data::TableSource bossTables(bool centipedeSkills = false)
{
    return [base = monstertest::monsterTables(), centipedeSkills](std::string_view name) -> std::optional<std::string> {
        auto text = base(name);
        if (!text)
            return text;
        if (name == "MonsterSkillCsv") {
            auto doc = json::parse(*text);
            addCentipedeSkills(doc["rows"]);
            return doc.dump();
        }
        if (name != "MonsterCsv")
            return text;
        auto doc = json::parse(*text);
        auto& rows = doc["rows"];
        const auto plain = battletest::rowWithId(rows, "M00101");
        for (const auto& b : bossRows()) {
            auto row = plain;
            row["ID"] = b.id;
            row["Type"] = "Boss";
            row["ModelFile"] = b.modelFile;
            row["ModelID"] = b.modelID;
            if (centipedeSkills && b.id.rfind("M003", 0) == 0)
                row["Skill"] = "MS0601;MS0602;MS0603;";
            battletest::putRow(rows, row);
        }
        return doc.dump();
    };
}

// The monster test scene on a boss map: the tables above, the map file laid out with its obstacles.
class BossTest : public monstertest::MonsterTest {
protected:
    void loadBossMap(const std::string& file, bool centipedeSkills = false)
    {
        const auto status = Data::load(bossTables(centipedeSkills));
        ASSERT_TRUE(status.ok()) << status.message;
        ASSERT_TRUE(GameMap::createFromFile(battletest::kFixtures + "/" + file).ok());
        GameMap::initBlock();
    }
    void layOut(const battletest::MapDraft& draft)
    {
        const auto status = Data::load(bossTables());
        ASSERT_TRUE(status.ok()) << status.message;
        ASSERT_TRUE(createMap(draft).ok());
        GameMap::initBlock();
    }

    static std::shared_ptr<InteractionBlock> blockAt(int cell)
    {
        const auto g = GridTable.find(cell);
        return g ? std::dynamic_pointer_cast<InteractionBlock>(g->getBlock()) : nullptr;
    }

    MonsterPtr spawnBoss(const std::string& id)
    {
        auto m = MonsterManager::spawnMonster(id, 1, 1, 0, 1);
        EXPECT_NE(m, nullptr);
        return m;
    }

    // Frames of 1/60 s through the running registry until `done` or `seconds` have passed.
    template <typename Done>
    bool runUntil(Done done, float seconds)
    {
        for (float t = 0; t < seconds; t += 1.f / 60.f) {
            if (done())
                return true;
            engine::Director::getInstance().tick(1.f / 60.f);
        }
        return done();
    }
};

}  // namespace bosstest
