// The short rising label of a reward just gained: one of four layouts (gold, diamonds, energy, an
// item whose picture goes into its TowerNode) with the amount in MoneyTTF.
#pragma once
#include "core/CCBNode.hpp"
#include "engine/Node.hpp"

#include <memory>
#include <string>

namespace RewardFlyUp {

inline const std::string Gold = "ccbUI/RewardDailytast_Gold.ccbi";
inline const std::string Diamond = "ccbUI/RewardDailytast_Diamond.ccbi";
inline const std::string Dynamic = "ccbUI/RewardDailytast_Dynamic.ccbi";
inline const std::string Tower = "ccbUI/RewardDailytast_Tower.ccbi";

// The rewards panel's fly-ups on the running scene, and the shop's pop label they replace.
inline constexpr int Tag = 1781;
inline constexpr int ZOrder = 777;
inline constexpr int ShopLabelTag = 777;

// One of the four layouts with MoneyTTF set; with `removeWhenDone` its end takes it off its parent,
// else it stays where its owner put it.
[[nodiscard]] std::shared_ptr<CCBNode> create(const std::string& layout, const std::string& amount, bool removeWhenDone);

// The layout and the TowerNode picture a reward kind gets, as the tasks, chests and achievements
// show it (`RewardType` codes); null for a kind that shows nothing.
[[nodiscard]] std::shared_ptr<CCBNode> forReward(int kind, long long amount, const std::string& itemId);
// The same as the sign-in days show it.
[[nodiscard]] std::shared_ptr<CCBNode> forSignIn(int kind, long long amount, const std::string& itemId);

// Plays one on the running scene (tag 1781, z 777) at the screen position of the anchor's point
// (dx, anchor height + dy), after taking the shop's pop label away. Nothing for a kind that shows
// nothing or without a running scene.
void playRewardFlyUp(int kind, long long amount, const engine::NodePtr& anchor, float dx, float dy,
                     const std::string& itemId = {});
// The sign-in form: the anchor's point (0, anchor height + dy), then dx to the right on screen.
void playSignInFlyUp(int kind, long long amount, const engine::NodePtr& anchor, float dx, float dy,
                     const std::string& itemId = {});

}  // namespace RewardFlyUp
