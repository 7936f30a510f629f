// The rewards panel's requests: daily tasks, activity chests, achievements and sign-in days, each
// paid once, only while it waits (status 2), in the request's transaction.
#pragma once

#include "server/Rewards.hpp"
#include "server/ServerContext.hpp"
#include "server/TaskCounts.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <set>

namespace localserver {

// Keys of the refusals that have no key of the shared set.
namespace RewardKey {
inline constexpr std::string_view MissionDrawn = "HintMissionDrawn";
inline constexpr std::string_view MissionUnfinish = "HintMissionUnfinish";
inline constexpr std::string_view ActivityDrawn = "HintActivityRewardDrawn";
inline constexpr std::string_view ActivityUnfinish = "HintActivityRewardUnfinish";
inline constexpr std::string_view AchievementDrawn = "HintAchievementDrawn";
inline constexpr std::string_view AchievementUnfinish = "HintAchievementUnfinish";
inline constexpr std::string_view NotAllowDraw = "HintRewardNotAllowDraw";
inline constexpr std::string_view SignInDrawn = "HintSignInDrawn";
} // namespace RewardKey

// The `mission` section: {mission_list: [{id: [progress, system, status, 0]}], activity:
// {activity_value, reward_list: [{id, status}]}}. Every task of the table is offered; the daily
// activity tasks and chests count since the last daily settlement only.
[[nodiscard]] nlohmann::json missionSection(const Counting& counting);
[[nodiscard]] nlohmann::json missionSection(GameCall& call);
// The `achievement` section: every group {group_id, level: {id: [stat, target, stat, status]}};
// with `onlyGroups`, those groups alone.
[[nodiscard]] nlohmann::json achievementSection(const Counting& counting, const std::set<std::int64_t>* onlyGroups);
// With `onlyGroup`, that group alone (a claim's update).
[[nodiscard]] nlohmann::json achievementSection(GameCall& call, std::int64_t onlyGroup = 0);
// Adds `update_mission` when the counting's request counted a task, and `update_achievement` with
// the groups it counted, so the rewards panel follows every request that moves a count.
void addCountedSections(const Counting& counting, nlohmann::json& data);

// Hands out one reward of a `RewardType` kind; false for an id the rules cannot give (nothing given).
bool grantRewardItem(Database& db, const GameRules& rules, PlayerRow& player, const RewardItem& item, Reward& reward);

// The merit points an account holds.
[[nodiscard]] std::int64_t meritOf(Database& db, std::int64_t uin);

Answer getMissionReward(GameCall& call);
Answer getActivityReward(GameCall& call);
Answer getAchievementReward(GameCall& call);
Answer getLoginReward(GameCall& call);

} // namespace localserver
