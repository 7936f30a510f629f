// The timed shop: an older single list of limited goods in rows of three, with a countdown to
// midnight, a detail popup and buy buttons. No screen opens it; its list is the random goods'.
#pragma once
#include "core/CCBNode.hpp"
#include "engine/Node.hpp"
#include "ui/ShopGoodsUI.hpp"

#include <functional>
#include <memory>
#include <vector>

namespace engine {
class TableView;
}

namespace ShopTimerUI {

// Run once by Cancel, which then clears it and hides the panel instead of going home.
inline std::function<void()> mCancelCallback;
inline std::vector<std::shared_ptr<ShopGoodsUI::RowView>> mRows;

// Builds the panel in the parent at the screen centre, or in the main scene's panel area (without
// becoming its current panel), then asks for the list.
void show(const engine::NodePtr& parent = nullptr);
void hide();
[[nodiscard]] engine::NodePtr getPanel();
[[nodiscard]] CCBNodePtr layout();
[[nodiscard]] std::shared_ptr<engine::TableView> tableView();
// Time left to midnight of a local time of day in seconds, as "HH:MM:SS".
[[nodiscard]] std::string countdownText(int secondsOfDay);
// Draws list row `index` and returns its layout.
CCBNodePtr drawRow(size_t index);
// The buy action and the detail popup of a column of a row.
void buy(size_t row, int column);
void openDetail(size_t row, int column);
void onClickCancel();

void reset();

}  // namespace ShopTimerUI
