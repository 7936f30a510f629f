// What a treasure draw gained: a chest opens over a dimmed panel area, the items fly out of it one
// every 0.2 s into their slots (a new hero shown full-screen first), then the sheet with the price,
// draw again and share. Touches close it once the reveal is over.
#pragma once
#include "core/CCBNode.hpp"
#include "engine/Json.hpp"

#include <functional>
#include <memory>

namespace TreasureRewardUI {

// The open sheet, or null.
inline std::shared_ptr<CCBNode> ccb;

// draws 1 or 10; pay 1 coupons or 2 money (the price row "Lottery_<pay><1|2>"); the drops as the
// answer lists them ({drop_id, count}); `again` runs from the sheet's buy button. Any other number
// of draws shows nothing.
void show(int draws, int pay, const engine::Json& drops, std::function<void()> again);
// Removes the sheet, the dimming layer and what flew onto it; then the tutorial's team step.
void close();

// The dimming layer while the screen is open; the entries in their reveal order; how many came out.
[[nodiscard]] engine::NodePtr back();
[[nodiscard]] const engine::Json& entries();
[[nodiscard]] int revealed();
[[nodiscard]] bool finished();
// The count badge an entry gets (2 to 99), or null.
[[nodiscard]] engine::NodePtr badgeFor(long long count, engine::Size icon);

void reset();

}  // namespace TreasureRewardUI
