// The friends screen of the main scene: from one fetch of the friend data, the pending requests
// (accept, refuse) and the friends (energy to one or all), each opening the player's profile; its
// buttons lead to the add-friend and delete-friends panels, which stand in its place.
#pragma once
#include "core/CCBNode.hpp"
#include "ui/FriendRow.hpp"
#include "ui/MainPanel.hpp"

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace engine {
class TableView;
}

namespace FriendUI {

// List 1 holds the requests followed by the friends; list 2 is never filled.
inline std::array<std::vector<FriendRows::FriendRowPtr>, 2> mLists;
inline int mTab = 1;
// The friends of the last successful fetch, plus each request accepted since.
inline int mFriendCount = 0;
// The friend rows handed to the delete panel.
inline std::vector<FriendRows::FriendRowPtr> mDeleteList;

[[nodiscard]] const MainPanel& panel();

// Empties the lists and fetches the friend data; `done` runs after the answer, a failure too.
void beforeShowUI(std::function<void()> done);
// Builds the panel under the main scene's TabNode on first use (or shows it again), on tab 1.
void show();
// Hides the add panel, closes the delete panel and hides this one.
void hide();
// The panel's root while it is visible, else null.
[[nodiscard]] engine::NodePtr getPanel();

[[nodiscard]] CCBNodePtr layout();
[[nodiscard]] std::shared_ptr<engine::TableView> tableView();

// The panel's actions, as its buttons and rows call them.
void selectTab(int tab);
void onClickTab(int tab);
void giveOne(const FriendRows::FriendRowPtr& row);
void giveAll();
void accept(const FriendRows::FriendRowPtr& row);
void refuse(const FriendRows::FriendRowPtr& row);
void onClickAdd();
void onClickDelete();

void reset();

}  // namespace FriendUI
