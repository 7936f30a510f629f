// The group, endless and wave tables, written from tools/WaveContent.
#include "tools/ContentTables.hpp"

#include "tools/WaveLists.hpp"

namespace ContentTables {

// Builds three table documents in memory as Json values: monster groups flattened to three slots a
// row, endless wave rewards worked out from the wave number, and wave lists by tollgate.
// MonsterGroupCsv and WaveCsv draw on WaveContent, while EndlessConfig needs nothing but
// arithmetic. WaveCsv calls MonsterCsv first, because the wave lists are computed from the
// monsters' stats. The functions share no state, and each returns its document to the caller.
Json MonsterGroupCsv() {
    Json rows = Json::array();
    auto row = [](const WaveContent::Group* g) {
        Json r = Json::object();
        r["ID"] = g ? g->id : "";
        for (int k = 1; k <= 3; ++k) {
            // k counts from 1 for the column names, so slot k sits at index k - 1. A group with
            // two slots leaves MonsterID3 empty; slots past the third are not written.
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
    // A null group gives the closing blank row: empty texts and zeros under the same columns.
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
        // The order of the tests matters: 3 and 6 must come before the other multiples of three.
        // Wave 6 gives 500 and chest 3005, wave 9 gives 400 and 3005, wave 4 gives 400 and 3001,
        // and wave 7 keeps its 200 with chest 3002.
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

Json WaveCsv() {
    WaveContent::Kinds kinds;
    // Held in a variable because the loop refers into it; the rows of a temporary could be gone
    // before the first pass.
    const Json monsters = MonsterCsv();
    for (const auto& row : monsters["rows"]) {
        WaveContent::Kind k;
        k.hp = row["HP"].get<double>();
        k.hpPerLevel = row["HPperLevel"].get<double>();
        k.moveSpeedLevel = row["MoveSpeedLevel"].get<int>();
        k.type = row["Type"].get<std::string>();
        kinds[row["ID"].get<std::string>()] = k;
    }
    Json tollgates = Json::array();
    for (const auto& [id, list] : WaveContent::waveLists(kinds)) {
        Json entries = Json::array();
        for (const auto& e : list) {
            // Whole rates are written as integers: 2.0 becomes 2, while 1.5 stays a fraction.
            Json rate = e.rate == static_cast<double>(static_cast<long long>(e.rate)) ? Json(static_cast<long long>(e.rate)) : Json(e.rate);
            entries.push_back(Json{{"Wave", e.wave}, {"Name", e.name}, {"Path", e.path}, {"Level", e.level}, {"HPRate", rate}});
        }
        tollgates.push_back(Json{{"ID", id}, {"entries", std::move(entries)}});
    }
    Json doc = Json::object();
    doc["_note"] = "Written by tools/tablegen from tools/sheets/wave_recipes.md, wave_lists.txt and wave_castles.md.";
    doc["tollgates"] = std::move(tollgates);
    return doc;
}

}  // namespace ContentTables
