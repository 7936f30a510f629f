// The treasure hunt: draws paid with coupons (the first single draw free, and the tutorial's one),
// or with real money through the test store's orders, each drawn by the server's generator.
#pragma once

#include "server/Rewards.hpp"
#include "server/ServerContext.hpp"
#include "server/TaskCounts.hpp"

#include <nlohmann/json.hpp>

#include <random>
#include <string_view>

namespace localserver {

// The `lottery` section: {single: the single coupon draws made}.
[[nodiscard]] nlohmann::json lotterySection(Database& db, std::int64_t uin);

// A draw of that rule handed out: its drops granted into `reward` (which may already hold what
// was spent) and listed, the draw counted, the player saved and the answer's sections added to `data`.
void drawLottery(const Counting& counting, std::mt19937_64& random, PlayerRow& player, const LotteryRule& rule,
                 Reward& reward, nlohmann::json& data);

// The money draws the test store sells (Treasure rows of CostType 3 with a draw count).
[[nodiscard]] const LotteryRule* moneyLottery(const GameRules& rules, std::string_view goodsId);

Answer lottery(GameCall& call);

} // namespace localserver
