// An account's heroes, their worn equipment and the battle team, with the sections answers carry.
#pragma once

#include "server/PlayerRecord.hpp"
#include "server/Sqlite.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace localserver {

// The prototype (the type's first form) of a tower id: "T1403_3" gives "T1401".
[[nodiscard]] std::string prototypeOf(std::string_view towerId);
// The hero type number of a tower id ("T1403_3" gives 14), 0 when the id is not of that form.
[[nodiscard]] int heroTypeOf(std::string_view towerId);

// Adds a hero wearing its type's three starting items; returns its server id.
std::int64_t addHero(Database& db, PlayerRow& player, std::string_view towerId, std::int64_t level = 1);
// The owned hero of a type (by prototype), if any.
[[nodiscard]] std::optional<std::int64_t> heroOfType(Database& db, std::int64_t uin, std::string_view prototype);
void setTeam(Database& db, std::int64_t uin, const std::vector<std::int64_t>& heroIds);

// One `TowerRecord`: {id, no, lvl, equipment: [{uuid: [equipment id, experience]}, ...]}.
[[nodiscard]] nlohmann::json towerRecord(Database& db, std::int64_t uin, std::int64_t heroId);
// The login's tower section: {hero: [TowerRecord...], select: [{pos, id}...]}.
[[nodiscard]] nlohmann::json towerSection(Database& db, std::int64_t uin);
// The whole team as `update_tower_team` sends it.
[[nodiscard]] nlohmann::json teamList(Database& db, std::int64_t uin);

} // namespace localserver
