// The endless mode's weekly ranking: where a player stands among all players by best endless score,
// and the reward tiers the rank-reward popup shows.
#pragma once
#include "server/ServerContext.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>

namespace localserver {

class Database;

// 1 for the best score; ties go to the earlier account. 0 for a player without an endless score.
[[nodiscard]] std::int64_t endlessRank(Database& db, std::int64_t uin);

// The reward tiers, each a list of 14 values: ID, ranking type, first and last rank, mail template,
// then kind, item id and amount of three rewards (kind 1 gold, 2 diamonds, else the item).
[[nodiscard]] nlohmann::json endlessRewardConfig();

// "get_endless_rank_reward_config": `UIN` must be the caller's own id.
[[nodiscard]] Answer getEndlessRankRewardConfig(GameCall& call);

} // namespace localserver
