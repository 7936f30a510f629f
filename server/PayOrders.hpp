// Real-money orders of the limited packs: the order the client asks for, the payment notice the
// desktop test store sends to the address the order names, and the client's status query.
#pragma once

#include "server/ServerContext.hpp"

#include <string>
#include <string_view>

namespace localserver {

// The notice's signature: HMAC-SHA256 with the store's key over "pay|" + order + "|" + amount.
[[nodiscard]] std::string payNoticeSign(std::string_view key, std::string_view billNo, std::string_view amount);

// "get_billno": an order for a money pack still offered to the player, with its price and the
// address of the payment notice.
Answer getBillNo(GameCall& call);
// "query_order": the player's own order, state 1 until paid, 0 once delivered; the delivery's
// sections come with the first answer that says 0.
Answer queryOrder(GameCall& call);

// The store's notice (form fields order, amount, sign; no session): checked and, for an order
// still waiting, the pack delivered and the order closed, all inside the caller's transaction.
// A notice for an order already closed, unknown or wrongly signed delivers nothing.
Answer payNotice(ServerContext& ctx, Database& db, std::int64_t now, std::string_view body);

} // namespace localserver
