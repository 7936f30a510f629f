// The rewards panel of the main scene: daily tasks, the day's activity chests, achievements and the
// sign-in week, each reward claimed from the server, with red dots of what waits on the tab buttons
// and MSG_REWARD to the main scene after every claim answer.
#pragma once
#include "core/CCBNode.hpp"
#include "ui/MainPanel.hpp"

#include <functional>
#include <memory>
#include <vector>

namespace RewardUI {

// One row of a tab's list: its sort group (0 claimable, 1 in progress, 2 claimed), the daily
// task's reward kind and sort key, the task or achievement group id, and the builder of its cell.
struct RowRecord {
    int group = 1;
    int rewardType = 0;
    int sortKey = 0;
    long long id = 0;
    std::function<engine::NodePtr()> build;
};

// The panel switched to by MainUI; show takes the tab (1 to 4) as a number, {"tab": n}, or none.
[[nodiscard]] const MainPanel& panel();
// Opens the panel on tab 1 to 4; nothing when it is already open, whichever tab is asked.
void show(int tab = 1);
void hide();
[[nodiscard]] engine::NodePtr getPanel();

// Switches to tab 1 to 4 (the tab buttons' action, without their sound).
void showTab(int tab);
[[nodiscard]] int currentTab();
// The rows of tab 1 to 3, in list order.
[[nodiscard]] const std::vector<RowRecord>& rows(int tab);
// The open panel's layout, the activity header's and the sign-in page's (null when not shown),
// and the cell layout last built for a task or achievement group.
[[nodiscard]] std::shared_ptr<CCBNode> layout();
[[nodiscard]] std::shared_ptr<CCBNode> header();
[[nodiscard]] std::shared_ptr<CCBNode> signInPage();
[[nodiscard]] std::shared_ptr<CCBNode> cell(int tab, long long id);
// The chest the activity header shows (1 to 5).
[[nodiscard]] int selectedChest();

// The claims, as their buttons run them.
void claimTask(long long taskId);
void claimChest();
void claimAchievement(long long groupId);
void claimSignIn(int slot);
// The activity row's jump (its task's JumpMap).
void jump(int jumpMap);

// The daily-task sort key: (group + 1) x 10 + RewardType.
[[nodiscard]] int taskSortKey(int group, int rewardType);

void reset();

}  // namespace RewardUI
