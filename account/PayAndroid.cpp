// The Android payment path: an order from the game server, the channel's store, then order polling.
#include "account/AnswerValue.hpp"
#include "account/PayHandle.hpp"
#include "account/ServerRequests.hpp"
#include "account/ShopCounts.hpp"
#include "account/ThirdParty.hpp"
#include "core/Dialogs.hpp"
#include "data/Tables.hpp"
#include "host/Host.hpp"

namespace {

// Buys goods in three steps that each start from the answer to the one before: the game server
// opens an order, the channel's store takes the payment, and the order is then queried until it
// leaves the pending state. The bill number ties the steps together. No state is kept in the
// object, so several purchases can run side by side, each carried by its own lambdas.
constexpr float kFirstQuerySeconds = 10.f;
constexpr float kNextQuerySeconds = 5.f;
// Counted after the first query: 11 queries at most, with delays of 10 + 10 * 5 = 60 seconds in
// total.
constexpr int kFurtherQueries = 10;

class PayAndroid : public PayHandle {
public:
    void Purchase(const PayGoods& goods, Callback callback) override
    {
        AndroidOrder order;
        order.channel = Host::get().AppChannel();
        order.goodsId = goods.ID;
        order.buyNumber = goods.BuyNumber;
        // Goods without a charge point are still ordered; the two texts just stay empty.
        if (const auto* point = Global::ChargePointCsv.find(goods.ID)) {
            order.chargePoint = point->Point;
            order.payment = std::to_string(point->Payment);
        }
        // Captured by value because the answer may come after Purchase has returned; mutable so
        // that the lambda can put the answer into its own copy.
        Server::GetOrder(goods.ID, order.chargePoint, [order, callback](int status, const engine::Json& data) mutable {
            if (status != 0) {
                Global::showMessageConfirmWithID(Server::errorKey(data));
                return;
            }
            order.answer = data;
            const std::string bill = AnswerValue::text(data, "bill_no");
            Host::get().IAPPurchase(androidOrderText(order), [bill, callback](bool paid) {
                if (!paid) {
                    if (callback)
                        callback(-1, engine::Json("HintOrderFailed"));
                    return;
                }
                poll(bill, kFirstQuerySeconds, kFurtherQueries, callback);
            });
        });
    }

    std::string_view name() const override { return "PayAndroid"; }

private:
    static void poll(const std::string& bill, float delay, int left, Callback callback)
    {
        Server::QueryOrder(delay, bill, [bill, left, callback](int status, const engine::Json& data) {
            if (status != 0) {
                Global::showMessageConfirmWithID(Server::errorKey(data));
                return;
            }
            // An answer without a state reads as -1 and ends as a failed order instead of being
            // polled on.
            const long long state = AnswerValue::whole(data, "state", -1);
            if (state == 1) {
                if (left > 0) {
                    poll(bill, kNextQuerySeconds, left - 1, callback);
                } else {
                    // The player paid and waits for the goods: say that they are still on their way.
                    Global::showMessageConfirmWithID("HintOrderPending");
                }
                return;
            }
            if (state == 0) {
                // Applied before the callback, so the callback already finds the new shop counts.
                ShopData::update(AnswerValue::member(data, "update_shop"));
                if (callback)
                    callback(0, data);
                return;
            }
            Global::showMessageConfirmWithID("HintOrderFailed");
        });
    }
};

}  // namespace

std::shared_ptr<PayHandle> createPayAndroid() { return std::make_shared<PayAndroid>(); }
