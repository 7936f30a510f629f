// Filling the player model from a large login: 150 heroes, 500 bag items and 270 tollgate records.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <stdexcept>

#include "account/Backpack.hpp"
#include "account/Equip.hpp"
#include "account/PlayerData.hpp"
#include "account/TollgateData.hpp"
#include "account/TowerCollection.hpp"
#include "engine/Director.hpp"
#include "engine/Scene.hpp"
#include "tests/account/AccountTables.hpp"

namespace {

using Json = nlohmann::json;

// Our test world with 150 hero forms and three items per hero form's type.
void loadTables()
{
    auto tables = AccountTables::standardWorld();
    for (int type = 1; type <= 15; ++type) {
        for (int form = 1; form <= 10; ++form) {
            char id[32];
            std::snprintf(id, sizeof id, "T%02d%02d", type, form);
            char prototype[32];
            std::snprintf(prototype, sizeof prototype, "T%02d01", type);
            // Only the row's own key gets the extra B: type 2, form 3 is keyed BT0203 and passes
            // T0201 as its prototype, an id this loop does not add.
            tables.add<Global::TowerCsvRecord>("TowerCsv", AccountTables::heroFields(std::string("B") + id, type, prototype, form));
        }
        // Keys run from B1B1 to B15B3, 45 rows. loginTowers and loginBackpack build the same keys,
        // so a change of pattern or range has to be made in all three.
        for (int slot = 1; slot <= 3; ++slot)
            tables.add<Global::EquipCsvRecord>("EquipCsv", {{"ID", "B" + std::to_string(type) + "B" + std::to_string(slot)},
                                                            {"Class", type}, {"Slot", slot}, {"Star", 1}, {"MaxLevel", 60},
                                                            {"PAttack", 10}, {"CP", 20}});
    }
    const auto status = tables.load();
    if (!status.ok())
        throw std::runtime_error(status.message);
}

Json loginTowers()
{
    Json heroes = Json::array();
    // Counts on across both loops, 0 to 149, which keeps hero ids unique from 1000 to 1149. Levels
    // wrap after 60: n = 59 gives 60, n = 60 gives 1.
    int n = 0;
    for (int type = 1; type <= 15; ++type)
        for (int form = 1; form <= 10; ++form) {
            char id[32];
            std::snprintf(id, sizeof id, "BT%02d%02d", type, form);
            Json equipment = Json::array();
            // Each worn item is an object with one key, its unique id, over an array of table key
            // and number: hero 0, slot 1 gives w0_1 with B1B1 and 1000.
            for (int slot = 1; slot <= 3; ++slot)
                equipment.push_back({{"w" + std::to_string(n) + "_" + std::to_string(slot),
                                      {"B" + std::to_string(type) + "B" + std::to_string(slot), 1000 + n}}});
            heroes.push_back({{"id", 1000 + n}, {"no", id}, {"lvl", 1 + n % 60}, {"equipment", equipment}});
            ++n;
        }
    // The five chosen ids, 1001 to 1005, must be among the heroes built above.
    Json select = Json::array();
    for (int pos = 1; pos <= 5; ++pos)
        select.push_back({{"pos", pos}, {"id", 1000 + pos}});
    return {{"hero", heroes}, {"select", select}};
}

Json loginBackpack()
{
    Json equipment = Json::array();
    // Because 3 divides 15, the type fixes the slot: i = 3 and i = 18 both give B4B1. The 500
    // items therefore share 15 table rows.
    for (int i = 0; i < 500; ++i)
        equipment.push_back({{"bag" + std::to_string(i), {"B" + std::to_string(1 + i % 15) + "B" + std::to_string(1 + i % 3), i * 37}}});
    Json tools = Json::array();
    for (int i = 1; i <= 17; ++i)
        tools.push_back({{"DJ0" + std::to_string(10 + i), i}});
    // The extra braces matter: they make tower_piece and material arrays holding one object, the
    // same shape as the tools list.
    return {{"property", tools}, {"tower_piece", {{{"T0101_pi", 12}}}}, {"material", {{{"M001", 3}}}}, {"equipment", equipment}};
}

Json loginStage()
{
    Json base = Json::array();
    for (int id = 1; id <= 90; ++id)
        base.push_back({{std::to_string(id), {1000 + id, 3, {0, 0, 0}, {0, 1, 0}, 3, 3}}});
    for (int id = 2001; id <= 2090; ++id)
        base.push_back({{std::to_string(id), {500 + id, 2, {0, 0, 1}, {1, 1, 1}, 2, 3}}});
    Json activity = Json::array();
    for (int i = 0; i < 90; ++i)
        activity.push_back({{std::to_string(20001 + i), {300, 1, {0, 1, 1}, 3, 3, 1, 3600}}});
    return {{"base_tollgate", base}, {"activity_tollgate", activity}, {"endless_tollgate", {{"max_score", 9000}}}};
}

void BM_FillModelFromLargeLogin(benchmark::State& state)
{
    engine::Director::getInstance().reset();
    engine::Director::getInstance().runWithScene(engine::Scene::create());
    loadTables();
    // The three answers are built once, ahead of the loop, so that making the JSON is not
    // measured.
    const Json towers = loginTowers();
    const Json backpack = loginBackpack();
    const Json stage = loginStage();
    for (auto _ : state) {
        // No reset runs between iterations, so whatever clearing these calls do counts as part of
        // the fill.
        EquipData::init();
        PlayerData::initTower(towers);
        PlayerData::initBackpack(backpack);
        TollgateData::init(stage);
        benchmark::DoNotOptimize(PlayerData::battlePower());
    }
    // Read before the resets below, while the last fill is still in place.
    state.counters["heroes"] = static_cast<double>(PlayerData::getTowersSize());
    state.counters["bag"] = static_cast<double>(EquipData::mEquips.size());
    PlayerData::reset();
    TollgateData::reset();
    EquipData::reset();
    Data::reset();
    engine::Director::getInstance().reset();
}
BENCHMARK(BM_FillModelFromLargeLogin)->Unit(benchmark::kMillisecond);

}  // namespace
