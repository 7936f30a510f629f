// Test rows for the desert and snow bosses: the pharaoh, the four snow despot forms, the second
// centipede, their summoning skill and the two obstacles they hunt, made from the plain monster and
// the blank obstacle row; a shipped row of the same id gives way to them.
#pragma once
#include "tests/monster/MonsterTestSupport.hpp"

namespace desertsnow {

// `withSummon` false leaves the pharaoh's skill row out, the shipped one too.
inline Data::TableSource bossTables(bool withSummon = true)
{
    return [base = monstertest::monsterTables(), withSummon](std::string_view name) -> std::optional<std::string> {
        auto text = base(name);
        if (!text || (name != "MonsterCsv" && name != "BlockCsv" && name != "MonsterSkillCsv"))
            return text;
        auto doc = nlohmann::json::parse(*text);
        auto& rows = doc["rows"];
        // Monster rows are made from the plain monster, the others from the blank row.
        const auto first = name == "MonsterCsv" ? battletest::rowWithId(rows, "M00101") : rows[0];
        auto add = [&](nlohmann::json fields) {
            auto row = first;
            for (auto& [k, v] : fields.items())
                row[k] = v;
            battletest::putRow(rows, row);
        };
        if (name == "MonsterCsv") {
            // Speed level 3 (50 points a second) like the plain monster; the first three snow forms
            // share one maximum so a fraction of it reads the same on each.
            add({{"ID", "M00219"}, {"Type", "Boss"}, {"HP", 1000}, {"HPperLevel", 0}, {"Skill", ""}});
            add({{"ID", "M00318"}, {"Type", "Boss"}, {"HP", 1000}, {"HPperLevel", 0}, {"Skill", ""}});
            for (const char* id : {"M00413", "M00414", "M00415"})
                add({{"ID", id}, {"Type", "Boss"}, {"HP", 1000}, {"HPperLevel", 0}, {"Skill", ""}});
            add({{"ID", "M00416"}, {"Type", "Boss"}, {"HP", 500}, {"HPperLevel", 0}, {"Skill", ""}});
        } else if (name == "MonsterSkillCsv" && !withSummon) {
            for (auto it = rows.begin(); it != rows.end();)
                it = (*it)["ID"] == "MS0003" ? rows.erase(it) : it + 1;
        } else if (name == "MonsterSkillCsv") {
            // The pharaoh's summoning skill; it refuses to start while no tower is within 3 cells.
            add({{"ID", "MS0003"}, {"Type", "Debuff"}, {"Trigger", "None"}, {"TargetType", "tower"},
                 {"TargetArea", "circle"}, {"Range", 3}, {"TargetNumber", 1}, {"BuffProperty", "speed"},
                 {"Delta", -0.5}, {"Duration", 2}, {"CasterType", "AllCaster"}, {"CasterAnimation", "Cast"}});
        } else if (name == "BlockCsv") {
            // Interactive 2 x 2 obstacles used up by one boss bite.
            const nlohmann::json big = {{"IsInteractionOrNot", 1}, {"Width", 160}, {"Height", 160}, {"GridNumber", 4},
                                        {"HP", 100}, {"HPperLevel", 0}, {"CoolingTime", 60000}, {"ActivationTime", 1},
                                        {"IdleAct", "Idle"}, {"CoolingAct", "Cooling"}, {"HpReply", 0},
                                        {"BossAttackTimes", 1}, {"BossHitAct", "Hit"}};
            auto sphinx = big;
            sphinx["ID"] = "Level2_Sphinx01_4ob3";
            sphinx["ModelID"] = "Level2_Sphinx01_4ob3";
            add(sphinx);
            auto pond = big;
            pond["ID"] = "Level4_2x2ob4";
            pond["ModelID"] = "Level4_2x2ob4";
            add(pond);
        }
        return doc.dump();
    };
}

// The monster tests' scene and registry with the boss rows loaded.
class DesertSnowTest : public monstertest::MonsterTest {
protected:
    void SetUp() override
    {
        MonsterTest::SetUp();
        const auto status = Data::load(bossTables());
        ASSERT_TRUE(status.ok()) << status.message;
    }

    // Runs the registry's monster pass for `seconds` at 60 frames a second.
    void frames(float seconds, float dt = 1.f / 60.f)
    {
        for (float t = 0; t < seconds - 1e-4f; t += dt) {
            engine::Director::getInstance().tick(dt);
            MonsterManager::DropBlockDel(dt);
        }
    }

    // The live registered monsters of one id.
    static std::vector<MonsterPtr> live(const std::string& id)
    {
        std::vector<MonsterPtr> list;
        for (const auto& [uuid, m] : MonsterManager::mAllMonsters)
            if (m->mName == id && !m->mDeleted)
                list.push_back(m);
        return list;
    }
};

}  // namespace desertsnow
