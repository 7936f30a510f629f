// The one purchase road of the shop, the starter packs and the world map's offers.
#include "ui/ShopPurchase.hpp"

#include "account/AnswerValue.hpp"
#include "account/Server.hpp"
#include "account/ServerRequests.hpp"
#include "account/ShopCounts.hpp"
#include "account/ThirdParty.hpp"
#include "core/Dialogs.hpp"

namespace ShopPurchase {

// Sends a purchase down one of two asynchronous roads, the pay handle for useType 3 and the
// server's BuyGoods for the rest, and runs `done` after a status of 0.
void purchase(const std::string& goodsId, int useType, long long buyNumber, std::function<void()> done)
{
    if (useType == 3) {
        auto pay = ThirdParty::PayHandle;
        if (!pay) {
            Global::showMessageConfirmWithID("HintOrderFailed");
            return;
        }
        pay->Purchase(PayGoods{goodsId, buyNumber}, [done](int status, const engine::Json& payload) {
            if (status != 0) {
                // A string payload is used as the message key itself; other payloads fall back to
                // the general one.
                Global::showMessageConfirmWithID(payload.is_string() ? payload.get<std::string>() : "HintOrderFailed");
                return;
            }
            if (done)
                done();
        });
        return;
    }
    Server::BuyGoods(goodsId, [done](int status, const engine::Json& data) {
        if (status != 0) {
            Global::showMessageConfirmWithID(Server::errorKey(data));
            return;
        }
        // The counts are updated first so that `done` already sees them when it redraws.
        ShopData::update(AnswerValue::member(data, "update_shop"));
        if (done)
            done();
    });
}

}  // namespace ShopPurchase
