// The arena's table of daily rank rewards: ranks 1, 2 and 3, the band from rank 4 and the band of
// the player's own rank, each reward an icon that opens its detail.
#pragma once
#include "core/CCBNode.hpp"
#include "ui/MainPanel.hpp"

#include <map>
#include <optional>
#include <string>
#include <utility>

namespace PvpRewardListUI {

// One reward of a band: an AttachmentID kind, the item id (kinds 4 to 7) and the amount.
struct Reward {
    long long kind = 0;
    std::string id;
    long long amount = 0;
};

[[nodiscard]] const MainPanel& panel();
void show();
void hide();
[[nodiscard]] engine::NodePtr getPanel();
[[nodiscard]] CCBNodePtr layout();
// The rewards drawn, by (column 1-5, reward 1-3).
[[nodiscard]] const std::map<std::pair<int, int>, Reward>& drawn();
// The click of "onClickItem" + column + reward.
void onClickItem(int column, int reward);

// The list's icon of a reward: gold, diamonds, energy and merit with the amount, an item (kinds 4
// to 7) without; null for any other kind.
[[nodiscard]] engine::NodePtr rewardIcon(const Reward& reward);
// The detail popup of a reward; a hero piece whose piece row names a hero shows that hero.
void showRewardDetail(long long kind, const std::string& id, long long amount);

void reset();

}  // namespace PvpRewardListUI
