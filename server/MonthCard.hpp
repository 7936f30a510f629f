// The month card of each player: its end, the days it has paid, and the section the client reads.
#pragma once

#include "server/Clock.hpp"
#include "server/GameRules.hpp"
#include "server/Sqlite.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>

namespace localserver {

// A month card bought now: it runs the rule's days from now, or from its end while it still runs,
// and today's goods come at once unless they came already.
void extendMonthCard(Database& db, const GameRules& rules, const Clock& clock, std::int64_t uin, std::int64_t now);
// Mails today's goods of a running card unless today's came already (inside the caller's transaction).
void settleMonthCard(Database& db, const GameRules& rules, const Clock& clock, std::int64_t uin, std::int64_t now);
// The month_card section: [{"MonthCard": seconds left, 0 once over}], or [] for a player who never
// bought one.
[[nodiscard]] nlohmann::json monthCardSection(Database& db, const GameRules& rules, std::int64_t uin, std::int64_t now);

} // namespace localserver
