// The treasure hunt: a single and a ten draw, each paid with treasure coupons (the first single
// free, and the tutorial's) or with real money through the payment path; the server draws, the
// result screen shows what came.
#pragma once
#include "core/CCBNode.hpp"
#include "ui/MainPanel.hpp"

#include <memory>

namespace TreasureUI {

[[nodiscard]] const MainPanel& panel();
// Fetches the lottery state, then builds the panel; a refused fetch builds nothing.
void show();
void hide();
[[nodiscard]] engine::NodePtr getPanel();

// A draw: offer 1 single or 2 ten, pay 1 coupons or 2 money.
void draw(int offer, int pay);
// Refreshes both offers from the player model (each one still on stage).
void refresh();
// The offer layouts (1 single, 2 ten), null before the panel is built.
[[nodiscard]] std::shared_ptr<CCBNode> offer(int index);
// A number of seconds as the panel's countdown writes it ("%02d:%02d:%02d").
[[nodiscard]] std::string countdownText(long long seconds);

void reset();

}  // namespace TreasureUI
