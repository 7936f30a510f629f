// Game requests of the expedition: a day's chain of twelve arena stages against opponents the
// server picks, the player's lords carrying the hit points they kept from stage to stage and a
// chest to take after each stage won. Each stage's report is checked by the server's own fight.
#pragma once

#include "server/ServerContext.hpp"

#include <cstdint>

namespace localserver {

inline constexpr std::int64_t CrusadeStages = 12;

// The opponent's strength against the player's at a stage: 0.8 at the first, 0.05 more a stage.
[[nodiscard]] double crusadeCoefficient(std::int64_t stage);
// What the chest of a won stage holds, in reward kinds.
[[nodiscard]] std::vector<RewardItem> crusadeChest(const GameRules& rules, std::int64_t stage);

Answer getCrusade(GameCall& call);        // "get_crusade"
Answer startCrusade(GameCall& call);      // "start_crusade"
Answer endCrusade(GameCall& call);        // "end_crusade"
// "end_crusade" with its battle fought off the store's writer.
extern const CheckedHandler EndCrusade;
Answer getCrusadeReward(GameCall& call);  // "get_crusade_reward"

} // namespace localserver
