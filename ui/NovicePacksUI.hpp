// The starter packs popup: one of the three starter packs at a time with its five contents, its
// money price and a buy button. From the main scene it offers the first pack still for sale and
// moves on after a purchase; from a shop cell it shows that pack and closes after the purchase.
#pragma once
#include "core/CCBNode.hpp"

#include <functional>
#include <optional>
#include <string>

class TipsLayer;

namespace NovicePacksUI {

// The goods id shown ("" at load) and its pack index 1..3 (0 at load).
inline std::string mGoodsId;
inline int mIndex = 0;

// Opens the popup on the pack of `goodsId`, or on the first pack for sale without one. `done` runs
// after a successful purchase, before the popup closes.
void show(std::optional<std::string> goodsId = std::nullopt, std::function<void()> done = {});
// The popup's layer while it is open, else null.
[[nodiscard]] std::shared_ptr<TipsLayer> getLayer();
[[nodiscard]] CCBNodePtr layout();

void reset();

}  // namespace NovicePacksUI
