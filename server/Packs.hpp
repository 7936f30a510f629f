// Packs sold with a purchase limit (the tollgate gifts and the map's energy pack): whether a player
// is offered one, how many more he may buy, and handing out what is inside.
#pragma once

#include "server/GameRules.hpp"
#include "server/PlayerRecord.hpp"
#include "server/Rewards.hpp"
#include "server/Sqlite.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>

namespace localserver {

// Purchases of the pack the account has left (its limit less those made, never below 0).
[[nodiscard]] std::int64_t packRemaining(Database& db, std::int64_t uin, const PackGoodsRule& pack);
// Whether the account is offered the pack: a tollgate's gift once one of its tollgates has a star.
[[nodiscard]] bool packListed(Database& db, std::int64_t uin, const PackGoodsRule& pack);
// The login's shop list: {id, remain_count} of every pack the account is offered.
[[nodiscard]] nlohmann::json shopSection(Database& db, std::int64_t uin, const GameRules& rules);
// One purchase made: the count is lowered and the contents handed out. The caller has checked
// that one is left. Returns the `update_shop` list of the answer.
nlohmann::json deliverPack(Database& db, const GameRules& rules, PlayerRow& player, const PackGoodsRule& pack,
                           Reward& reward);

} // namespace localserver
