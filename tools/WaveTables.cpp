// The group and endless tables, written from tools/WaveContent and the endless rules.
#include "tools/ContentTables.hpp"

#include "tools/WaveContent.hpp"

namespace ContentTables {

Json MonsterGroupCsv() {
    Json rows = Json::array();
    auto row = [](const WaveContent::Group* g) {
        Json r = Json::object();
        r["ID"] = g ? g->id : "";
        for (int k = 1; k <= 3; ++k) {
            const bool used = g && g->slots.size() >= static_cast<std::size_t>(k);
            r["MonsterID" + std::to_string(k)] = used ? g->slots[k - 1].id : "";
        }
        for (int k = 1; k <= 3; ++k) {
            const bool used = g && g->slots.size() >= static_cast<std::size_t>(k);
            r["MonsterNumber" + std::to_string(k)] = used ? g->slots[k - 1].number : 0;
        }
        for (int k = 1; k <= 3; ++k) {
            const bool used = g && g->slots.size() >= static_cast<std::size_t>(k);
            r["MonsterSpace" + std::to_string(k)] = used ? g->slots[k - 1].space : 0;
        }
        r["MonsterSpace12"] = g ? g->space12 : 0;
        r["MonsterSpace23"] = g ? g->space23 : 0;
        r["MonsterSpace34"] = g ? g->space34 : 0;
        return r;
    };
    for (const auto& g : WaveContent::groups()) rows.push_back(row(&g));
    rows.push_back(row(nullptr));
    Json doc = Json::object();
    doc["_note"] = "Written by tools/tablegen from tools/sheets/monster_group_sets.md and the group rules.";
    doc["rows"] = std::move(rows);
    return doc;
}

Json EndlessConfig() {
    Json rows = Json::array();
    auto row = [](int wave, int prob, int money, int chest, int hpEff) {
        return Json{{"WaveID", wave}, {"Prob", prob}, {"Money", money}, {"ChestID", chest}, {"HPEff", hpEff}};
    };
    for (int w = 1; w <= 250; ++w) {
        int money = w % 3 == 1 ? 200 : 300;
        int chest = 3004;
        if (w == 3 || w == 6) money = 500, chest = 3005;
        else if (w % 3 == 0) money = 400, chest = 3005;
        else if (w <= 5) money = 400, chest = 3001;
        else if (w <= 11) chest = 3002;
        else if (w <= 17) chest = 3003;
        rows.push_back(row(w, 10000, money, chest, 1));
    }
    rows.push_back(row(0, 0, 0, 0, 0));
    Json doc = Json::object();
    doc["_note"] = "Written by tools/tablegen from the endless rules: waves 1 to 250, then index 0.";
    doc["rows"] = std::move(rows);
    return doc;
}

}  // namespace ContentTables
