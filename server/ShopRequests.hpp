// Game requests of the shops.
#pragma once

#include "server/ServerContext.hpp"

namespace localserver {

// "buy_goods": a tool goods of the normal shop paid in diamonds, or a limited pack paid in diamonds
// or gold (one left, price and contents in the one transaction, the new count in update_shop).
Answer buyGoods(GameCall& call);

} // namespace localserver
