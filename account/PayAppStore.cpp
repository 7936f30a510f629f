// The App Store payment path: the store sells products by price point, the receipt goes to the game
// server, which delivers the goods.
#include "account/AnswerValue.hpp"
#include "account/PayHandle.hpp"
#include "account/ServerRequests.hpp"
#include "account/ShopCounts.hpp"
#include "core/Dialogs.hpp"
#include "data/Tables.hpp"
#include "engine/Log.hpp"
#include "host/Host.hpp"

#include <algorithm>
#include <deque>

namespace {

// Sells through the App Store and has the game server deliver against the receipt. After init has
// registered the store handler, Purchase queues the product with its callback and asks the store;
// the answer arrives in the handler, which takes the matching entry off the queue and sends the
// receipt to the server. The store transaction is closed last, once the server has settled it.
class PayAppStore : public PayHandle, public std::enable_shared_from_this<PayAppStore> {
public:
    bool hasInit() const override { return true; }

    void init() override
    {
        // A second call must not validate the products or register the handler again.
        if (initialised_)
            return;
        initialised_ = true;
        std::vector<std::string> products;
        for (const auto& entry : Global::ChargePointCsv) {
            std::string id = appStoreProductId(entry.record->Point);
            // Several goods may share a price point, and the store should be asked for each
            // product once.
            if (std::find(products.begin(), products.end(), id) == products.end())
                products.push_back(std::move(id));
        }
        auto& host = Host::get();
        host.IAPValidateProducts(products, [](const std::vector<std::string>&) {});
        // The handler holds a weak pointer, so it does not keep this object alive and does nothing
        // once the object is gone. shared_from_this needs an object owned by a shared_ptr, as the
        // factory makes it.
        std::weak_ptr<PayAppStore> weak = shared_from_this();
        host.IAPRegisterScripteHandler(
            [weak](int code, const std::string& transaction, const std::string&, const std::string& receipt) {
                if (auto self = weak.lock())
                    self->onStore(code, transaction, receipt);
            });
    }

    void Purchase(const PayGoods& goods, Callback callback) override
    {
        const auto* point = Global::ChargePointCsv.find(goods.ID);
        if (!point) {
            engine::logError("payment: goods " + goods.ID + " have no charge point; nothing sold");
            if (callback)
                callback(-1, engine::Json("HintOrderFailed"));
            return;
        }
        Server::showConnecting();
        const std::string product = appStoreProductId(point->Point);
        // Each purchase keeps its own callback until the store answers for it, so a second
        // purchase never takes over the first one's.
        pending_.push_back({product, std::move(callback)});
        Host::get().IAPPurchase(product);
    }

    std::string_view name() const override { return "PayAppStore"; }

private:
    struct Pending {
        std::string product;
        Callback callback;
    };

    // The purchase a store answer belongs to: the oldest one of the receipt's product when the
    // receipt names it, else the oldest one.
    Callback takePending(const std::string& receipt)
    {
        // An answer may come with no purchase waiting; the receipt is still sent on, only without
        // a callback.
        if (pending_.empty())
            return {};
        auto it = pending_.begin();
        if (auto parsed = engine::parseJson(receipt); parsed && parsed->is_object()) {
            const std::string product = AnswerValue::text(*parsed, "product_id");
            // Searched from the front: with A, B, A waiting, a receipt for B takes the second
            // entry and one for A the first.
            for (auto p = pending_.begin(); p != pending_.end(); ++p)
                if (!product.empty() && p->product == product) {
                    it = p;
                    break;
                }
        }
        // Moved out first, since erase destroys the entry.
        Callback callback = std::move(it->callback);
        pending_.erase(it);
        return callback;
    }

    void onStore(int code, const std::string& transaction, const std::string& receipt)
    {
        Server::removeConnecting();
        // Taken before the code is looked at, so a failed purchase leaves the queue too and cannot
        // be matched to a later answer.
        Callback callback = takePending(receipt);
        if (code == -2) {
            Global::showMessageConfirmWithID("HintNetRequestError");
            return;
        }
        if (code != 0)
            return;
        Server::BuyEnd(receipt, [transaction, callback](int status, const engine::Json& data) {
            const std::string key = status == 0 ? std::string() : Server::errorKey(data);
            // The two keys are final refusals, so the transaction is closed as after a delivery.
            // On other errors it stays open, and the App Store presents unfinished transactions
            // again.
            if (status == 0 || key == "HintInvalidPurchase" || key == "HintAlreadyDelivery")
                Host::get().IAPFinishTransaction(transaction);
            if (status != 0)
                return;
            ShopData::update(AnswerValue::member(data, "update_shop"));
            if (callback)
                callback(0, data);
        });
    }

    bool initialised_ = false;
    std::deque<Pending> pending_;
};

}  // namespace

std::shared_ptr<PayHandle> createPayAppStore() { return std::make_shared<PayAppStore>(); }
