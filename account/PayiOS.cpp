// The two iOS channel payment paths: an order from the game server, the channel's store, then
// polling the order with the overlay (synchronous) or silently on named timers (asynchronous).
#include "account/AnswerValue.hpp"
#include "account/PayHandle.hpp"
#include "account/ServerRequests.hpp"
#include "account/ShopCounts.hpp"
#include "account/ThirdParty.hpp"
#include "core/Dialogs.hpp"
#include "core/Timer.hpp"
#include "host/Host.hpp"

namespace {

// Buys through an iOS channel's store and then asks the game server about the order until it is
// settled. Both classes share the order and store steps and differ in the polling that starts
// after payment: one queries at a fixed interval a set number of times, the other uses timers with
// growing delays. States 1 and 10 mean keep asking, 0 means delivered, and others count as failed.
// The purchase callback is ignored on both paths.
bool isPending(long long state) { return state == 1 || state == 10; }

// Order, then the channel's store; `paid` starts the path's polling with the bill number.
void buyThroughChannel(const PayGoods& goods, std::function<void(const std::string& bill)> paid)
{
    // Copied because goods is a reference and the answer may come after the caller's object is
    // gone.
    const std::string id = goods.ID;
    Server::GetOrder(id, "", [id, paid](int status, const engine::Json& data) {
        if (status != 0) {
            Global::showMessageConfirmWithID(Server::errorKey(data));
            return;
        }
        const std::string bill = AnswerValue::text(data, "bill_no");
        Host::get().IAPPurchase(AnswerValue::number(data, "price", 0), bill, iosProductTitle(id), ThirdParty::GetUID(),
                                [bill, paid](int result) {
                                    // Only -1 stops the purchase here; after another result the
                                    // server's order state decides.
                                    if (result != -1)
                                        paid(bill);
                                });
    });
}

class PayiOSSync : public PayHandle {
public:
    void Purchase(const PayGoods& goods, Callback) override
    {
        buyThroughChannel(goods, [](const std::string& bill) { poll(bill, kFurtherQueries); });
    }
    std::string_view name() const override { return "PayiOSSync"; }

private:
    static constexpr float kWaitSeconds = 10.f;
    // Six queries in all, each with a wait of 10 seconds, so 60 seconds of waiting.
    static constexpr int kFurtherQueries = 5;

    static void poll(const std::string& bill, int left)
    {
        Server::QueryOrder(kWaitSeconds, bill, [bill, left](int status, const engine::Json& data) {
            if (status != 0) {
                Global::showMessageConfirmWithID(Server::errorKey(data));
                return;
            }
            // A missing state becomes -1 and is reported as failed, unlike on the asynchronous
            // path, where it counts as pending.
            const long long state = AnswerValue::whole(data, "state", -1);
            if (isPending(state)) {
                // When the count runs out, polling ends without a message.
                if (left > 0)
                    poll(bill, left - 1);
                return;
            }
            // Only a delivered order is done; a failed one is told, not counted as bought.
            if (state == 0)
                ShopData::update(AnswerValue::member(data, "shop"));
            else
                Global::showMessageConfirmWithID("HintOrderFailed");
        });
    }
};

class PayiOSAsync : public PayHandle {
public:
    void Purchase(const PayGoods& goods, Callback) override
    {
        buyThroughChannel(goods, [](const std::string& bill) { poll(bill, kFirstDelay); });
    }
    std::string_view name() const override { return "PayiOSAsync"; }

private:
    static constexpr int kFirstDelay = 3;
    static constexpr int kStep = 3;
    // The delays run 3, 6, 9, 12 and 15 seconds, five queries over at least 45 seconds; the next
    // delay, 18, ends the polling.
    static constexpr int kLastDelay = 15;

    // Named timers outlive scene changes, so the polling goes on behind any screen.
    static void poll(const std::string& bill, int delay)
    {
        if (delay > kLastDelay)
            return;
        // The bill number is the timer's name, so different orders poll under different names. The
        // next timer for a bill is added only after the previous one has fired and its query was
        // answered.
        Timer::addTimer(bill, static_cast<float>(delay), [bill, delay] {
            Server::DoRequestSilence("query_order", {{"bill_no", bill}, {"plat", Host::get().AppChannel()}},
                                     [bill, delay](const std::optional<engine::Json>& data) {
                                         // No answer, or one without a state, reads as pending, so
                                         // a dropped connection costs one try and not the order.
                                         const long long state = data ? AnswerValue::whole(*data, "state", 1) : 1;
                                         if (!data || isPending(state)) {
                                             poll(bill, delay + kStep);
                                             return;
                                         }
                                         // Reached only with data present, since the branch above
                                         // returns without it; that is what allows the dereference
                                         // below.
                                         if (state == 0)
                                             ShopData::update(AnswerValue::member(*data, "shop"));
                                         else
                                             Global::showMessageConfirmWithID("HintOrderFailed");
                                     });
        });
    }
};

}  // namespace

std::shared_ptr<PayHandle> createPayiOSSync() { return std::make_shared<PayiOSSync>(); }
std::shared_ptr<PayHandle> createPayiOSAsync() { return std::make_shared<PayiOSAsync>(); }
