// Test support for the wave schedulers: the monster tests' tables with test wave lists and groups
// in place of the shipped ones, and a few more monster test rows made from the plain M00101.
#pragma once
#include "tests/monster/MonsterTestSupport.hpp"

#include "battle/BackgroundLayer.hpp"
#include "battle/GameBattleMain.hpp"
#include "battle/NormalDrop.hpp"
#include "engine/Label.hpp"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace wavetest {

using nlohmann::json;

// A wave entry of a test wave list.
inline json entry(int wave, const std::string& group, int path = 1, int level = 1, double rate = 1)
{
    return {{"Wave", wave}, {"Name", group}, {"Path", path}, {"Level", level}, {"HPRate", rate}};
}

// A group row of up to three kinds: {id, count, space} and the following distances 12, 23, 34.
struct Kind {
    std::string id;
    int count = 0;
    int space = 0;
    int following = 0;
};
inline json group(const std::string& id, std::vector<Kind> kinds)
{
    kinds.resize(3);
    json g = {{"ID", id}};
    const char* follow[] = {"MonsterSpace12", "MonsterSpace23", "MonsterSpace34"};
    for (int k = 0; k < 3; ++k) {
        const auto n = std::to_string(k + 1);
        g["MonsterID" + n] = kinds[k].id;
        g["MonsterNumber" + n] = kinds[k].count;
        g["MonsterSpace" + n] = kinds[k].space;
        g[follow[k]] = kinds[k].following;
    }
    return g;
}

// Extra monster rows from M00101 (speed level 3, 50 points a second): {id, type, speed level}.
struct MonsterRow {
    MonsterRow(std::string i, std::string t, int speed = 3, std::string inf = "")
        : id(std::move(i)), type(std::move(t)), speedLevel(speed), infType(std::move(inf))
    {
    }
    std::string id;
    std::string type;
    int speedLevel = 3;
    std::string infType;
};

// The monster tests' tables with the wave lists by tollgate, the groups and the monster rows given.
inline Data::TableSource waveTables(std::map<long long, std::vector<json>> lists, std::vector<json> groups,
                                    std::vector<MonsterRow> monsters)
{
    return [base = monstertest::monsterTables(), lists = std::move(lists), groups = std::move(groups),
            monsters = std::move(monsters)](std::string_view name) -> std::optional<std::string> {
        if (name == "WaveCsv") {
            json tollgates = json::array();
            for (const auto& [id, entries] : lists)
                tollgates.push_back({{"ID", id}, {"entries", entries}});
            return json{{"tollgates", tollgates}}.dump();
        }
        if (name == "MonsterGroupCsv")
            return json{{"rows", groups}}.dump();
        auto text = base(name);
        if (!text || name != "MonsterCsv")
            return text;
        auto doc = json::parse(*text);
        auto& rows = doc["rows"];
        const auto plain = battletest::rowWithId(rows, "M00101");
        // The endless pools hold the plain M00101 and the test kinds only, as the tests count them.
        for (auto& row : rows)
            if (row["ID"] != "M00101")
                row["InfType"] = "";
        for (const auto& m : monsters) {
            auto row = plain;
            row["ID"] = m.id;
            row["Type"] = m.type;
            row["MoveSpeedLevel"] = m.speedLevel;
            row["InfType"] = m.infType;
            battletest::putRow(rows, row);
        }
        return doc.dump();
    };
}

// The monster test scene with a gold label the battle gold lives on.
class WaveTest : public monstertest::MonsterTest {
protected:
    void SetUp() override
    {
        MonsterTest::SetUp();
        gold = engine::Label::create("0", "font/JYT.TTF", 20);
        gold->setString("0");
        Global::battleLink.goldLabel = [this] { return gold; };
        NormalDrop::reset();
        GameBattleMain::mBossWarning = false;
    }
    void TearDown() override
    {
        NormalDrop::reset();
        GameBattleMain::mBossWarning = false;
        BackgroundLayer::reset();
        MonsterTest::TearDown();
    }

    // Loads the tables and makes tollgate 2 (last unlocked `lastUnlock`) current again.
    void load(const Data::TableSource& source, long long lastUnlock = 2)
    {
        const auto status = Data::load(source);
        ASSERT_TRUE(status.ok()) << status.message;
        useTollgate(2, lastUnlock);
    }

    std::shared_ptr<engine::Label> gold;
};

}  // namespace wavetest
