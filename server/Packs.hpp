// Goods sold by their id (the shop's catalogue, the starter packs, the tollgate gifts and the map's
// energy pack): whether a player is offered one, how many more he may buy, and handing out what is
// inside.
#pragma once

#include "server/GameRules.hpp"
#include "server/PlayerRecord.hpp"
#include "server/Rewards.hpp"
#include "server/Sqlite.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>

namespace localserver {

// Whether the goods has a purchase limit at all (a day's or the account's).
[[nodiscard]] bool packLimited(const PackGoodsRule& pack);
// Purchases of the pack the account has left on `day` (its limit less those made that day, or ever,
// never below 0); a goods without a limit always has one left.
[[nodiscard]] std::int64_t packRemaining(Database& db, std::int64_t uin, const PackGoodsRule& pack, std::int64_t day);
// Whether the account is offered the pack: a tollgate's gift once one of its tollgates has a star.
[[nodiscard]] bool packListed(Database& db, std::int64_t uin, const PackGoodsRule& pack);
// The login's shop list: {id, remain_count} of every limited goods the account is offered.
[[nodiscard]] nlohmann::json shopSection(Database& db, std::int64_t uin, const GameRules& rules, std::int64_t day);
// One purchase made on `day`: the count is lowered and the contents handed out. The caller has
// checked that one is left. Returns the `update_shop` list of the answer (empty for a goods
// without a limit).
nlohmann::json deliverPack(Database& db, const GameRules& rules, PlayerRow& player, const PackGoodsRule& pack,
                           std::int64_t day, Reward& reward);
// Hands out one item of a pack's kinds (1 gold, 2 diamonds, 3 tool, 4 energy, 5 hero, 6 hero piece,
// 7 equipment, 8 material), `count` of it.
void deliverItem(Database& db, const GameRules& rules, PlayerRow& player, const PackItem& item, Reward& reward);

} // namespace localserver
