// Game requests of the shops.
#pragma once

#include "server/ServerContext.hpp"

namespace localserver {

// "buy_goods": a tool goods of the normal shop, paid in diamonds.
Answer buyGoods(GameCall& call);

} // namespace localserver
