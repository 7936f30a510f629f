// The delete-friends panel: the friends the friend list hands over, filtered by name, ticked one by
// one or all at once, and deleted with one request. Built at each opening, destroyed at its close.
#pragma once
#include "core/CCBNode.hpp"
#include "core/List.hpp"
#include "ui/FriendRow.hpp"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class EditBox;
class TableView;
}  // namespace engine

namespace FriendDelUI {

// The friends handed over, by player id; each carries its filter flag.
inline std::map<std::string, FriendRows::FriendRowPtr> mFriends;
// Fresh rows of the friends that pass the filter, in the friend list's order.
inline std::vector<FriendRows::FriendRowPtr> mVisible;
// The ticked rows in the order they were ticked.
inline List<FriendRows::FriendRowPtr> mSelection;

void show(const std::vector<FriendRows::FriendRowPtr>& friends);
void hide();

[[nodiscard]] CCBNodePtr layout();
[[nodiscard]] std::shared_ptr<engine::EditBox> nameField();
[[nodiscard]] std::shared_ptr<engine::TableView> tableView();

// Whether `name` holds `filter` as a plain byte substring (an empty filter holds everything).
[[nodiscard]] bool matches(std::string_view name, std::string_view filter);

void toggle(const FriendRows::FriendRowPtr& row);
void selectAll();
void filter();
void deleteSelected();

void reset();

}  // namespace FriendDelUI
