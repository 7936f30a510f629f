// The add-friend panel: the players the server recommends, another batch, a search by name, and
// friend requests to one listed player or to all. It stands in the friend list's place.
#pragma once
#include "core/CCBNode.hpp"
#include "engine/Json.hpp"
#include "ui/FriendRow.hpp"

#include <memory>
#include <vector>

namespace engine {
class EditBox;
class TableView;
}  // namespace engine

namespace FriendAddUI {

inline std::vector<FriendRows::FriendRowPtr> mRows;

// Builds the panel on first use on this stage (or shows it), then lists `rows` (server rows).
void show(const engine::Json& rows);
// Hides the panel; it stays built, and its name field keeps its text.
void hide();

[[nodiscard]] CCBNodePtr layout();
[[nodiscard]] std::shared_ptr<engine::EditBox> nameField();
[[nodiscard]] std::shared_ptr<engine::TableView> tableView();

void addOne(const FriendRows::FriendRowPtr& row);
void addAll();
void search();
void anotherBatch();

void reset();

}  // namespace FriendAddUI
