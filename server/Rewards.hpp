// Handing out what a battle or a sweep yields: gold, experience and drops of the tollgate tables.
#pragma once

#include "server/Backpack.hpp"
#include "server/GameRules.hpp"
#include "server/PlayerRecord.hpp"
#include "server/Sqlite.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace localserver {

struct DropEntry {
    std::string dropId;
    std::int64_t count = 1;
};

// What one request handed out, for the answer's update sections.
struct Reward {
    BackpackUpdate backpack;
    std::vector<std::int64_t> newHeroes;
};

// A battle's drops: each drop cell of the tollgate with its chance per 10000.
[[nodiscard]] std::vector<DropEntry> rollBattleDrops(const TollgateRule& rule, std::mt19937_64& random);
// One sweep's drops: the battle drops and the sweep list with its chances.
[[nodiscard]] std::vector<DropEntry> rollSweepDrops(const TollgateRule& rule, std::mt19937_64& random);

// Gives a hero; a hero of a type the player owns turns into that type's pieces.
void grantHero(Database& db, const GameRules& rules, PlayerRow& player, const std::string& heroId, Reward& reward);

// Gives one drop by its kind in the drop table. A hero of a type the player owns turns into that
// type's pieces. Drops the table does not know are skipped (and reported by the caller's log).
// Returns false for a skipped drop.
bool grantDrop(Database& db, const GameRules& rules, PlayerRow& player, const DropEntry& drop, Reward& reward);

// The star of a drop for the battle's box list (1 when the table does not know it).
[[nodiscard]] int dropStar(const GameRules& rules, const std::string& dropId);

[[nodiscard]] nlohmann::json dropList(const std::vector<DropEntry>& drops);
// The drop_list a game-end answer carries: each entry with its kind for the result panel (`type` 3
// gold, counted in gold; 10 diamonds; 0 any item) and `effect` 1, every battle drop coming out of
// a treasure box the panel opens.
[[nodiscard]] nlohmann::json resultDropList(const std::vector<DropEntry>& drops);
[[nodiscard]] std::vector<DropEntry> dropsFromJson(const nlohmann::json& list);

// Adds `update_backpack`, `update_tower` and `update_tower_team` for what the reward changed.
void addRewardSections(nlohmann::json& data, Database& db, std::int64_t uin, const Reward& reward);

} // namespace localserver
