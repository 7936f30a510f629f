// The fates an account holds, worked out from its heroes and what they wear, and the changes an
// answer that moves items reports to the client.
#pragma once

#include "server/GameRules.hpp"
#include "server/Sqlite.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <set>
#include <string>

namespace localserver {

// Every fate the account holds now, by id.
[[nodiscard]] std::set<std::string> heldFates(Database& db, std::int64_t uin, const GameRules& rules);

// Adds `update_fate` (held now, not before) and `del_fate` (held before, not now) to an answer.
void addFateChanges(nlohmann::json& data, const std::set<std::string>& before, const std::set<std::string>& after);

} // namespace localserver
