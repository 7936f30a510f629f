// Orders paid with real money: made on request, delivered once on the store's signed notice.
#include "server/PayOrders.hpp"

#include "server/Digest.hpp"
#include "server/LimitOffers.hpp"
#include "server/LotteryRequests.hpp"
#include "server/MonthCard.hpp"
#include "server/Packs.hpp"
#include "server/PlayerRecord.hpp"
#include "server/Rewards.hpp"
#include "server/TaskCounts.hpp"

namespace localserver {

namespace {

// Stored in pay_order.state and sent to the client as `state`, so changing a number changes the
// meaning of stored orders. An order begins as Waiting; payNotice moves it to Delivered or
// Refused, and neither leads back.
constexpr int Delivered = 0;
constexpr int Waiting = 1;
constexpr int Refused = 2;
constexpr std::string_view NotAllowPurchase = "HintNotAllowPurchase";
constexpr std::string_view AlreadyDelivery = "HintAlreadyDelivery";
constexpr std::string_view InvalidPurchase = "HintInvalidPurchase";

struct Order {
    std::string billNo;
    std::int64_t uin = 0;
    std::string goodsId;
    std::int64_t price = 0;
    int state = Waiting;
    // JSON text of the goods' sections, written by payNotice and kept until queryOrder has handed
    // it out; then it is empty.
    std::string delivery;
};

std::optional<Order> loadOrder(Database& db, std::string_view billNo) {
    auto st = db.prepare("SELECT uin, goods_id, price, state, delivery FROM pay_order WHERE bill_no = ?1");
    st.bind(1, billNo);
    if (!st.step()) return std::nullopt;
    return Order{std::string(billNo), st.getInt(0), st.getText(1), st.getInt(2), static_cast<int>(st.getInt(3)),
                 st.getText(4)};
}

void closeOrder(Database& db, const std::string& billNo, int state, const std::string& delivery) {
    db.prepare("UPDATE pay_order SET state = ?2, delivery = ?3 WHERE bill_no = ?1")
        .bind(1, billNo)
        .bind(2, state)
        .bind(3, delivery)
        .run();
}

// The secret gift's prizes, one hero and one equipment item from the server's seeded draw, in the
// lottery answer's form (drop_list, equip, lottery).
void drawSecretGift(ServerContext& ctx, Database& db, PlayerRow& player, Reward& reward, nlohmann::json& delivery) {
    const auto& heroes = ctx.rules.giftHeroes;
    const auto& items = ctx.rules.giftEquipment;
    nlohmann::json drops = nlohmann::json::array();
    // The test also guards the draw: with an empty list, size() - 1 would wrap to a huge upper
    // bound.
    if (!heroes.empty()) {
        const std::string& hero = heroes[std::uniform_int_distribution<std::size_t>(0, heroes.size() - 1)(ctx.random)];
        grantHero(db, ctx.rules, player, hero, reward);
        drops.push_back({{"drop_id", hero}, {"count", 1}});
    }
    // Set even when no hero was drawn, while `equip` is left out when there is no item.
    delivery["drop_list"] = std::move(drops);
    if (!items.empty()) {
        const std::string& item = items[std::uniform_int_distribution<std::size_t>(0, items.size() - 1)(ctx.random)];
        addItem(db, player, item, reward.backpack);
        delivery["equip"] = item;
    }
    delivery["lottery"] = nlohmann::json{{"single", 0}};
}

// An order for the goods at its price, paid at the test store.
Answer openOrder(GameCall& call, const std::string& goodsId, std::int64_t price) {
    const std::string billNo = randomHex(16);
    // The price is stored with the order; payNotice compares the paid amount with this value, so a
    // later price change does not touch orders already open.
    call.db.prepare("INSERT INTO pay_order(bill_no, uin, goods_id, price, state, created_at) VALUES(?1, ?2, ?3, ?4, ?5, ?6)")
        .bind(1, billNo)
        .bind(2, call.uin)
        .bind(3, goodsId)
        .bind(4, price)
        .bind(5, Waiting)
        .bind(6, call.now)
        .run();
    const std::string callBack = "http://127.0.0.1:" + std::to_string(call.ctx.gamePort) + "/pay_notify";
    return Answer::ok({{"bill_no", billNo}, {"price", price}, {"call_back", callBack}, {"urlparam", ""}});
}

} // namespace

std::string payNoticeSign(std::string_view key, std::string_view billNo, std::string_view amount) {
    // The amount is signed as the text received, not as a number, so 600 and 0600 need different
    // signatures. The signer must join the parts in this order with the same bars.
    return hmacSha256Hex(key, "pay|" + std::string(billNo) + "|" + std::string(amount));
}

Answer getBillNo(GameCall& call) {
    const std::string* goodsId = call.textField("goods_id", 64);
    if (!goodsId || !call.textField("plat", 64)) return Answer::fail(ErrorKey::RequestDataError);
    const PackGoodsRule* pack = call.ctx.rules.pack(*goodsId);
    // Draws are answered first and skip the pack's checks on listing, offer and limit.
    const LotteryRule* draw = moneyLottery(call.ctx.rules, *goodsId);
    // Only the packs, the secret gift and the treasure draws are sold for money here yet; the diamond
    // shop comes with its screen.
    if (draw) return openOrder(call, draw->id, draw->costCount);
    if (!pack || pack->useType != 3 || !pack->listed) return Answer::fail(ErrorKey::InvalidOperation);
    // Goods that no offer sells give a null pointer here and go on to the limit check.
    if (const LimitOfferRule* offer = offerSelling(call.ctx.rules, pack->id);
        offer && !offerRunning(call.db, call.ctx.rules, call.uin, *offer, call.now))
        return Answer::fail(NotAllowPurchase);
    const std::int64_t day = call.ctx.clock.localDay(call.now);
    // This holds nothing back for the order: two orders may be open for a pack with one left, and
    // payNotice counts again before delivering.
    if (!packListed(call.db, call.uin, *pack) || packRemaining(call.db, call.uin, *pack, day) <= 0)
        return Answer::fail(NotAllowPurchase);
    return openOrder(call, pack->id, pack->price);
}

Answer queryOrder(GameCall& call) {
    const std::string* billNo = call.textField("bill_no", 64);
    if (!billNo || !call.textField("plat", 64)) return Answer::fail(ErrorKey::RequestDataError);
    auto order = loadOrder(call.db, *billNo);
    // Another player's order gets the same answer as an unknown one.
    if (!order || order->uin != call.uin) return Answer::fail(InvalidPurchase);
    if (order->state != Delivered) return Answer::ok({{"state", order->state}});
    nlohmann::json data = nlohmann::json::object();
    // The bag's and heroes' changes are handed over once; later answers only confirm.
    if (!order->delivery.empty()) {
        data = nlohmann::json::parse(order->delivery);
        // Clearing the text is what makes the handover happen once; the state stays Delivered.
        closeOrder(call.db, order->billNo, Delivered, "");
        // The payment moved the money tasks; the answer carries them with the goods.
        call.counted.tasks = true;
    }
    // The count is taken afresh and replaces the one stored at payment, since more may have been
    // bought in between. `pack` may be null, as the order can be for a treasure draw.
    const PackGoodsRule* pack = call.ctx.rules.pack(order->goodsId);
    if (pack && packLimited(*pack))
        data["update_shop"] = nlohmann::json::array(
            {{{"id", pack->id},
              {"remain_count", packRemaining(call.db, call.uin, *pack, call.ctx.clock.localDay(call.now))}}});
    data["state"] = Delivered;
    data["player"] = playerRecord(call.player(), call.ctx.clock, call.now);
    return Answer::ok(std::move(data));
}

Answer payNotice(ServerContext& ctx, Database& db, std::int64_t now, std::string_view body) {
    auto form = FormBody::parse(body);
    const std::string* billNo = form ? form->find("order") : nullptr;
    const std::string* amount = form ? form->find("amount") : nullptr;
    const std::string* sign = form ? form->find("sign") : nullptr;
    if (!billNo || !amount || !sign || billNo->size() > 64 || amount->size() > 20)
        return Answer::fail(ErrorKey::RequestDataError);
    // The signature is tested before the order is loaded, so a notice with a wrong one never
    // reaches the order table. Without a key every notice is refused.
    if (ctx.platformKey.empty() || !sameDigest(*sign, payNoticeSign(ctx.platformKey, *billNo, *amount)))
        return Answer::fail(InvalidPurchase);
    auto order = loadOrder(db, *billNo);
    if (!order) return Answer::fail(InvalidPurchase);
    // A repeated notice stops here, as closeOrder has moved the state on; without this test the
    // goods would come twice.
    if (order->state != Waiting) return Answer::fail(AlreadyDelivery);
    auto paid = parseWhole(*amount);
    const PackGoodsRule* pack = ctx.rules.pack(order->goodsId);
    const LotteryRule* draw = moneyLottery(ctx.rules, order->goodsId);
    auto player = loadPlayer(db, order->uin);
    // These failures leave the order Waiting, so a correct notice can still close it. Past this
    // line there is a draw or a pack, which is why `pack` is used without a test below the draw
    // branch.
    if (!paid || *paid != order->price || (!pack && !draw) || !player) return Answer::fail(InvalidPurchase);
    const Counting counting{db, ctx.rules, ctx.clock, order->uin, now};
    if (draw) {
        settleEnergy(*player, ctx.clock, now);
        Reward reward;
        nlohmann::json delivery = nlohmann::json::object();
        countTask(counting, TaskCode::MoneyPaid, order->price);
        drawLottery(counting, ctx.random, *player, *draw, reward, delivery);
        closeOrder(db, order->billNo, Delivered, delivery.dump());
        return Answer::ok({{"state", Delivered}});
    }
    // Paid twice for a pack of which one was left: the second order is closed without goods.
    const std::int64_t day = ctx.clock.localDay(now);
    if (packRemaining(db, order->uin, *pack, day) <= 0) {
        closeOrder(db, order->billNo, Refused, "");
        // Answered as ok because the notice has been dealt with; the player learns of the refusal
        // from the state queryOrder returns.
        return Answer::ok({{"state", Refused}});
    }
    settleEnergy(*player, ctx.clock, now);
    Reward reward;
    countTask(counting, TaskCode::MoneyPaid, order->price);
    nlohmann::json delivery = {{"update_shop", deliverPack(db, ctx.rules, *player, *pack, day, reward)}};
    if (pack->secretGift) drawSecretGift(ctx, db, *player, reward, delivery);
    if (pack->monthCard) extendMonthCard(db, ctx.rules, ctx.clock, order->uin, now);
    // Saved only once deliverPack and drawSecretGift have changed the row in memory. The reward
    // sections follow for a like reason, as both calls add to `reward`.
    savePlayer(db, *player);
    addRewardSections(delivery, db, order->uin, reward);
    // The notice does not come through the player's own request, so the goods' sections wait in
    // the order until queryOrder picks them up.
    closeOrder(db, order->billNo, Delivered, delivery.dump());
    return Answer::ok({{"state", Delivered}});
}

} // namespace localserver
