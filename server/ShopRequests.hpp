// Game requests of the shops.
#pragma once

#include "server/ServerContext.hpp"

namespace localserver {

// "buy_goods": a goods of the shop's catalogue, a starter pack or a limited pack paid in diamonds
// or gold: listed, one left, unlocked, price and contents in the one transaction, the new count in
// update_shop. Money goods come only through their order.
Answer buyGoods(GameCall& call);

// "get_random_shop_item" (gs, use_refresh_card): the player's random goods of the day as
// random_shop; a refresh spends a refresh card for a new list.
Answer getRandomShopItem(GameCall& call);
// "buy_random_shop_item" (id = the goods' type_id, gs): one goods of today's list, once.
Answer buyRandomShopItem(GameCall& call);
// "get_corps_shop_item" (use_refresh_card, gs): merit_point and the day's corps_shop.
Answer getCorpsShopItem(GameCall& call);
// "buy_corps_shop_item" (gs, type_id, count 1): one merit goods, once; merit_point and corps_shop.
Answer buyCorpsShopItem(GameCall& call);

// Adds merit points to the account (the fixture's, and the arena's once it pays them).
void grantMerit(Database& db, std::int64_t uin, std::int64_t points);

} // namespace localserver
