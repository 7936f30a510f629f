// One 60-fps frame of a battle fought by the heroes: the castle battle on the four-path map, about
// 100 monsters walking, 15 level-3 towers of hero types 1 to 10 (BM_HeroFrame), or of types 11 to
// 20 (BM_HeroFrameLate), with their base items attacking with their own behaviours, and one of
// them casting its active skill every half second in turn.
// Goal: under 0.25 ms of CPU a frame in Release (the scene's logic, not its drawing).
// Types 16 to 20 have skills but no hero rows and no items: the bench gives each a hero row
// copied from the peach's, on its own model, and three base items over its family-0 skills.
#include "CastleBattleBench.hpp"

#include "Monster/Monster.hpp"
#include "Tower/Tower.hpp"
#include "Tower/TowerMng.hpp"
#include "account/Equip.hpp"
#include "battle/Grid.hpp"
#include "core/BattleHelpers.hpp"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <array>
#include <string>

namespace {

using castlebench::kFrame;

// The live monster nearest to the tower, where its cast is aimed.
MonsterPtr nearestMonster(const Tower& tower)
{
    MonsterPtr best;
    float bestDistance = 0;
    for (const auto& [id, monster] : MonsterManager::mAllMonsters) {
        if (!monster || monster->getDieFlag())
            continue;
        const float d = monster->getPosition().distance(tower.getPosition());
        if (!best || d < bestDistance) {
            best = monster;
            bestDistance = d;
        }
    }
    return best;
}

// The model words and skill bases of types 16 to 20.
struct LateHero {
    int type;
    const char* model;
    std::array<const char*, 3> skills;
};
constexpr std::array<LateHero, 5> kLateHeroes = {{
    {16, "sugarcane", {"sugarcane_basicattack", "PDrumEcstasy", "AVoodooAvatar"}},
    {17, "banana", {"banana_basicattack", "PLockOn", "AGiantArrow"}},
    {18, "durian", {"durian_basicattack", "PHammerThump", "AThump"}},
    {19, "strawberry", {"strawberry_basicattack", "PDisperse", "AShelter"}},
    {20, "radish", {"radish_basicattack", "PQingjuejianqi", "ALongyinghuashen"}},
}};

// The hero rows and base items of types 16 to 20 added to the shipped tables.
std::optional<std::string> addLateHeroes(std::string_view name, std::optional<std::string> text)
{
    if (!text || (name != "TowerCsv" && name != "EquipCsv"))
        return text;
    auto doc = nlohmann::json::parse(*text);
    auto& rows = doc.is_object() ? doc["rows"] : doc;
    const bool heroes = name == "TowerCsv";
    nlohmann::json proto;
    std::array<nlohmann::json, 3> items;
    for (const auto& row : rows) {
        if (heroes && row["ID"] == "T1501")
            proto = row;
        for (int slot = 1; slot <= 3; ++slot)
            if (!heroes && row["ID"] == "15B" + std::to_string(slot) + "S1T1")
                items[static_cast<size_t>(slot - 1)] = row;
    }
    for (const auto& hero : kLateHeroes) {
        const std::string type = std::to_string(hero.type);
        if (heroes) {
            if (proto.is_null())
                return text;
            auto row = proto;
            row["ID"] = "T" + type + "01";
            row["Type"] = hero.type;
            row["ModelID"] = hero.model;
            row["ModelFile"] = std::string("Tower/chr_") + hero.model + "_sml/" + hero.model + ".ExportJson";
            for (int slot = 1; slot <= 3; ++slot)
                row[slot == 1 ? "BaseWeapon" : slot == 2 ? "BaseOffWeapon" : "BaseHat"] =
                    type + "B" + std::to_string(slot) + "S1T1";
            rows.push_back(row);
            continue;
        }
        for (int slot = 1; slot <= 3; ++slot) {
            auto item = items[static_cast<size_t>(slot - 1)];
            if (item.is_null())
                return text;
            item["ID"] = type + "B" + std::to_string(slot) + "S1T1";
            item["Skill"] = std::string(hero.skills[static_cast<size_t>(slot - 1)]) + "0001";
            rows.push_back(item);
        }
    }
    return doc.dump();
}

// `firstType`: the heroes are of types firstType to firstType + 9 in turn.
void heroFrame(benchmark::State& state, int firstType)
{
    castlebench::Battle battle;
    std::string error;
    // The shipped equipment: the heroes' base items give each type its own three skills.
    if (!battle.start("hero_frame_bench", false, true, error, addLateHeroes)) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto& director = engine::Director::getInstance();

    // Fifteen level-3 heroes of ten types in turn, with their base items.
    std::vector<TowerPtr> heroes;
    for (const auto& grid : GridTable) {
        if (heroes.size() == 15)
            break;
        if (!grid || grid->getGridType() != Grid::TYPE_Build || grid->gridY < 2 || grid->gridY > 11)
            continue;
        const int type = static_cast<int>(heroes.size()) % 10 + firstType;
        const std::string id = (type < 10 ? "T0" : "T") + std::to_string(type) + "01";
        const auto* row = Global::TowerCsv.find(id);
        if (!row)
            continue;
        OwnedTower::Items items{Equip::createLocal(row->BaseWeapon, 0), Equip::createLocal(row->BaseOffWeapon, 0),
                                Equip::createLocal(row->BaseHat, 0)};
        if (auto t = TowerMng::createTower(id, items, grid, 3, false))
            heroes.push_back(t);
    }
    for (const auto& t : heroes)
        if (!t->getNormalSkill() || !t->getTriggerSkill() || !t->getSkill()) {
            state.SkipWithError(("hero " + t->towerID + " lacks a skill of its base items").c_str());
            return;
        }
    const auto topUp = [&battle] { battle.topUp(); };
    // One hero casts every 30 frames, in turn, at the monster nearest to it (the angle its aim
    // would have, for the line and cone skills).
    size_t next = 0;
    int frame = 0, casts = 0;
    const auto castInTurn = [&] {
        if (++frame % 30 != 0 || heroes.empty() || MonsterManager::mAllMonsters.empty())
            return;
        auto& t = heroes[next++ % heroes.size()];
        auto target = nearestMonster(*t);
        if (!target)
            return;
        const auto at = target->getPosition();
        t->increasePower(100000);
        casts += t->useSkill(Global::countAngleForUp(t->getPosition(), at), at) ? 1 : 0;
    };
    topUp();
    for (int i = 0; i < 120; ++i) {
        director.tick(kFrame);
        topUp();
        castInTurn();
    }
    double fielded = 0;
    for (auto _ : state) {
        director.tick(kFrame);
        state.PauseTiming();
        fielded += static_cast<double>(MonsterManager::mAllMonsters.size());
        topUp();
        castInTurn();
        state.ResumeTiming();
    }
    if (!GameScene::isPlaying())
        state.SkipWithError("the battle ended while measuring");
    state.counters["monsters"] = benchmark::Counter(fielded, benchmark::Counter::kAvgIterations);
    state.counters["towers"] = static_cast<double>(heroes.size());
    state.counters["casts"] = casts;

    heroes.clear();
}

void BM_HeroFrame(benchmark::State& state) { heroFrame(state, 1); }
void BM_HeroFrameLate(benchmark::State& state) { heroFrame(state, 11); }
BENCHMARK(BM_HeroFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeroFrameLate)->Unit(benchmark::kMicrosecond);

}  // namespace
