// The limited-time offers: when each starts for a player, how long it runs, and the pro_state
// section the hub reads them from.
#pragma once

#include "server/GameRules.hpp"
#include "server/Sqlite.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string_view>

namespace localserver {

// The pro_state section: an entry for each offer the player has met, {icon, state (1 running,
// 0 over), time_state (1: counted down), time_offset (seconds left)}. An offer whose tollgate the
// player has cleared and that never ran for them starts now (inside the caller's transaction).
[[nodiscard]] nlohmann::json limitOfferSection(Database& db, const GameRules& rules, std::int64_t uin, std::int64_t now);

// The offer that sells `goods`, if one does; such goods sell only while their offer runs.
[[nodiscard]] const LimitOfferRule* offerSelling(const GameRules& rules, std::string_view goods);
// Whether the player's offer runs at `now`, starting it first as the section does.
[[nodiscard]] bool offerRunning(Database& db, const GameRules& rules, std::int64_t uin, const LimitOfferRule& offer,
                                std::int64_t now);

} // namespace localserver
