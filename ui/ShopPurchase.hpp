// Buying one catalogue goods the way every shop screen does: real money through the channel's
// payment path, diamonds or gold through "buy_goods".
#pragma once
#include <functional>
#include <string>

namespace ShopPurchase {

// `done` runs once the new remaining counts are applied; a failure shows its message and ends.
void purchase(const std::string& goodsId, int useType, long long buyNumber, std::function<void()> done);

}  // namespace ShopPurchase
