// Data tables for the player model's tests and benchmark: the shipped tables, with the content
// tables the model reads replaced by small rows of our own, each row completed from its layout.
#pragma once
#include "data/Data.hpp"
#include "data/Tables.hpp"

#include <nlohmann/json.hpp>

#include <map>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace AccountTables {

using Json = nlohmann::json;

// A row holding every field of R: texts "", numbers 0, then the given fields. A field the layout
// lacks is a mistake in the test and throws.
template <class R>
Json row(const Json& fields)
{
    Json out = Json::object();
    R blank;
    R::visit(blank, [&out](std::string_view name, const auto& member) {
        using T = std::decay_t<decltype(member)>;
        if constexpr (std::is_same_v<T, std::string>)
            out[std::string(name)] = "";
        else if constexpr (std::is_same_v<T, int>)
            out[std::string(name)] = 0;
        else
            out[std::string(name)] = 0.0;
    });
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        if (!out.contains(it.key()))
            throw std::invalid_argument("the layout has no field " + it.key());
        out[it.key()] = it.value();
    }
    return out;
}

// Tables whose rows a test gives in full; every other table comes from the shipped files.
class Tables {
public:
    template <class R>
    Tables& add(const std::string& table, const Json& fields)
    {
        rows_[table].push_back(row<R>(fields));
        return *this;
    }
    // A table built empty of rows.
    Tables& clear(const std::string& table)
    {
        rows_[table] = Json::array();
        return *this;
    }
    [[nodiscard]] Data::Status load() const
    {
        const auto shipped = Data::defaultSource();
        std::map<std::string, std::string, std::less<>> texts;
        for (const auto& [name, rows] : rows_)
            texts[name] = Json{{"rows", rows}}.dump();
        return Data::load([shipped, texts](std::string_view name) -> std::optional<std::string> {
            const auto it = texts.find(name);
            if (it != texts.end())
                return it->second;
            return shipped(name);
        });
    }

private:
    std::map<std::string, Json> rows_;
};

// A hero row of our world: type t's first form is "T" tt "01" (tt two digits).
inline Json heroFields(const std::string& id, int type, const std::string& prototype, int level)
{
    return Json{{"ID", id},           {"Type", type},
                {"Prototype", prototype}, {"Level", level},
                {"TypeLevel", level},     {"UpgradeMaterial", prototype + "_pi"},
                {"AtkType", 1},           {"PAttack", 60},
                {"PAttackPer", 6},        {"Hit", 35},
                {"HitPer", 3},            {"Crit", 10},
                {"CritPer", 1},           {"Hp", 500},
                {"HPPer", 50},            {"PDefence", 20},
                {"PDefencePer", 2},       {"MDefence", 20},
                {"MDefencePer", 2},       {"CP", 50},
                {"CPPer", 9},             {"NormalPrice", 100},
                {"Upgrade1", 120},        {"Upgrade2", 180},
                {"ModelFile", "Tower/hero/hero.ExportJson"},
                {"ModelID", "hero" + std::to_string(type)}};
}

// Tollgate rows 0..90, elite 2001..2090, endless 10001..10009 and the six activity rows, with the
// unlock cells of the game: the previous tollgate, both previous ones for the elite line, "10;1;"
// for 2001, "0" for tollgate 1, the test row and the endless rows, 20, 40 or 60 for activities.
inline void addTollgates(Tables& tables)
{
    auto add = [&tables](long long id, const std::string& unlock, int tap, const std::string& map, int expected, int cost) {
        tables.add<Global::TollgateScvRecord>("TollgateScv", {{"ID", id},
                                                              {"Unlock", unlock},
                                                              {"TollgateTap", tap},
                                                              {"MapID", map},
                                                              {"Restrictions", 3},
                                                              {"ExtraTimes", 3},
                                                              {"CostStrength", cost},
                                                              {"ExpectationsCombat", expected},
                                                              {"Classification", id == 0 ? 3 : 0},
                                                              {"runOut", 10},
                                                              {"TimeOut", 300},
                                                              {"InitGold", 500}});
    };
    add(0, "0", 1, "1", 0, 0);
    for (int id = 1; id <= 90; ++id)
        add(id, id == 1 ? "0" : std::to_string(id - 1) + ";", 1, std::to_string((id - 1) / 30 + 1), id * 100, 0);
    for (int n = 1; n <= 90; ++n) {
        const std::string unlock = n == 1 ? "10;1;" : std::to_string(2000 + n - 1) + ";" + std::to_string(n) + ";";
        add(2000 + n, unlock, 2, std::to_string((n - 1) / 30 + 1), n * 150, 0);
    }
    for (int n = 1; n <= 9; ++n)
        add(10000 + n, "0", 4, "1", 0, 0);
    const std::pair<long long, const char*> activities[] = {{20001, "20"}, {20002, "20"}, {21001, "40"},
                                                            {21002, "40"}, {22001, "60"}, {22002, "60"}};
    for (const auto& [id, unlock] : activities)
        add(id, unlock, 4, "20000", 1000, 4);
}

// The world the player-model tests play in.
inline Tables standardWorld()
{
    Tables t;
    // Heroes: onion (type 1) with an advanced form, mushroom (type 2, magic), and the two other
    // heroes of the team fate Fate1.
    Json onion = heroFields("T0101", 1, "T0101", 1);
    onion.update({{"UpgradeTower", "T0102_1"}, {"UpgradeMaterialNumbers", 5}, {"MadeUp", 30}, {"Fate1", "Fate1"},
                  {"Fate2", "Fate11"}, {"Fate3", "Fate12"}, {"ModelID", "swordsman"}});
    t.add<Global::TowerCsvRecord>("TowerCsv", onion);
    Json onion2 = heroFields("T0102_1", 1, "T0101", 2);
    onion2.update({{"UpgradeTower", "0"}, {"UpgradeMaterialNumbers", 20}, {"PAttack", 90}, {"Fate1", "Fate1"},
                   {"Fate2", "Fate11"}, {"Fate3", "Fate12"}, {"ModelID", "swordsman"}});
    t.add<Global::TowerCsvRecord>("TowerCsv", onion2);
    Json mushroom = heroFields("T0201", 2, "T0201", 1);
    mushroom.update({{"AtkType", 2}, {"PAttack", 0}, {"PAttackPer", 0}, {"MAttack", 70}, {"MAttackPer", 7},
                     {"UpgradeTower", ""}, {"MadeUp", 30}});
    t.add<Global::TowerCsvRecord>("TowerCsv", mushroom);
    for (const auto& [id, type] : {std::pair<const char*, int>{"T0801", 8}, {"T1401", 14}}) {
        Json hero = heroFields(id, type, id, 1);
        hero.update({{"MadeUp", 30}, {"Fate1", "Fate1"}});
        t.add<Global::TowerCsvRecord>("TowerCsv", hero);
    }

    // Equipment of the onion: a first-star set, the second star of the main hand and the off hand,
    // and the third star of the main hand.
    auto equip = [&t](const std::string& id, int slot, int star, Json extra) {
        Json fields = {{"ID", id},         {"Class", 1},      {"Slot", slot},     {"Star", star},
                       {"UserStar", star}, {"EquipProto", id.substr(0, 5)}, {"MaxLevel", 60},
                       {"ModelID", "equip_" + id}, {"CP", 20}, {"CPPer", 4}};
        fields.update(extra);
        t.add<Global::EquipCsvRecord>("EquipCsv", fields);
    };
    equip("1B1S1T1", 1, 1, {{"NextEquip", "1B1S2T1;"}, {"PAttack", 10}, {"PAttackPer", 2}, {"Hit", 5}, {"HitPer", 1},
                            {"Speed", 3}, {"Skill", "SK1"}, {"BulletEffectName", "eff_bullet"}});
    equip("1B2S1T1", 2, 1, {{"NextEquip", "1B2S2T1;"}, {"MAttack", 5}, {"MAttackPer", 1}, {"Crit", 4}, {"CritPer", 1},
                            {"PDefence", 6}, {"PDefencePer", 1}, {"CP", 10}, {"CPPer", 2}});
    equip("1B3S1T1", 3, 1, {{"PAttack", 3}, {"Hp", 100}, {"HPPer", 10}, {"MDefence", 7}, {"MDefencePer", 1}, {"CP", 15},
                            {"CPPer", 3}});
    equip("1B1S2T1", 1, 2, {{"NextEquip", "1B1S3T1;"}, {"PAttack", 20}, {"PAttackPer", 3}, {"Hit", 9}, {"Speed", 4},
                            {"Material", "1B1S1T1"}, {"MaterialType1", 1}, {"MNumbers1", 1},
                            {"Material2", "M001"}, {"MaterialType2", 2}, {"MNumbers2", 3}});
    equip("1B1S3T1", 1, 3, {{"PAttack", 30}, {"Material", "1B1S2T1"}, {"MaterialType1", 1}, {"MNumbers1", 1},
                            {"Material2", "M002"}, {"MaterialType2", 2}, {"MNumbers2", 2}});
    equip("1B2S2T1", 2, 2, {{"Crit", 8}, {"Material", "1B2S1T1"}, {"MaterialType1", 1}, {"MNumbers1", 2}});

    // Fates: the team fate of three heroes, and two set fates of the onion.
    t.add<Global::fateCsvRecord>("fateCsv", {{"ID", "Fate1"}, {"Type", 1}, {"Tower1", "T0101"}, {"Tower2", "T0801"},
                                             {"Tower3", "T1401"}, {"Prop1", "atk"}, {"Number1", 10}});
    t.add<Global::fateCsvRecord>("fateCsv", {{"ID", "Fate11"}, {"Type", 2}, {"Tower1", "T0101"}, {"Equip1", "1B1S1"},
                                             {"Equip2", "1B2S1"}, {"Equip3", "1B3S1"}, {"Prop1", "hp"}, {"Number1", 20},
                                             {"Prop2", "pDef"}, {"Number2", 10}});
    t.add<Global::fateCsvRecord>("fateCsv", {{"ID", "Fate12"}, {"Type", 2}, {"Tower1", "T0101"}, {"Equip1", "1B1S2"},
                                             {"Prop1", "crit"}, {"Number1", 5}});

    // Skills and effects one main-hand item names.
    t.add<Global::TowerSkillCsvRecord>("TowerSkillCsv", {{"SkillID", "SK1"}, {"BulletEffect", "eff_b"},
                                                        {"MonsterHitedEffect", "eff_h"}, {"AttackEffect", "eff_a"},
                                                        {"AfterSkill", "AS1"}});
    t.add<Global::AfterSkillRecord>("AfterSkill", {{"id", "AS1"}, {"effectName", "eff_ground"}});
    for (const char* effect : {"eff_bullet", "eff_b", "eff_h", "eff_a", "eff_ground"})
        t.add<Global::MonsterEffectCsvRecord>("MonsterEffectCsv", {{"ID", effect}, {"Path", "Eff/Test"},
                                                                   {"Name", std::string(effect) == "eff_bullet" ? "bullet_1" : effect}});

    // Corps of the onion (physical) and the mushroom (magic).
    t.add<Global::CorpsRecord>("Corps", {{"ID", "T0101"}, {"Type", 1}, {"AtkType", 1}, {"PAttack", 40}, {"PAttackPer", 4},
                                         {"MAttack", 1}, {"MAttackPer", 1}, {"Hit", 10}, {"HitPer", 1}, {"Crit", 20},
                                         {"CritPer", 2}, {"Hp", 300}, {"HPPer", 30}, {"PDefence", 15}, {"PDefencePer", 3},
                                         {"MDefence", 12}, {"MDefencePer", 2}, {"BaseCP", 100}, {"CP", 10}});
    t.add<Global::CorpsRecord>("Corps", {{"ID", "T0201"}, {"Type", 2}, {"AtkType", 2}, {"MAttack", 50}, {"MAttackPer", 5},
                                         {"Hp", 200}, {"HPPer", 20}, {"BaseCP", 80}, {"CP", 8}});

    // Energy per try: type 1 costs 6, 8, 10 (sweeps one less), type 2 12, 14, 16, type 4 nothing.
    int id = 0;
    for (int type = 1; type <= 2; ++type)
        for (int times = 1; times <= 3; ++times) {
            const int energy = (type == 1 ? 4 : 10) + 2 * times;
            t.add<Global::TollgateEnergyRecord>("TollgateEnergy", {{"ID", ++id}, {"Type", type}, {"Local", 1},
                                                                  {"Times", times}, {"Energy", energy},
                                                                  {"Energysweep", energy - 1}});
        }
    t.add<Global::TollgateEnergyRecord>("TollgateEnergy", {{"ID", ++id}, {"Type", 4}, {"Local", 1}, {"Times", 1}});

    addTollgates(t);
    return t;
}

}  // namespace AccountTables
