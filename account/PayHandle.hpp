// Buying goods for real money: the interface of the four payment paths and their factories.
#pragma once
#include "engine/Json.hpp"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

// The goods row a purchase names (a shop, gift-pack or treasure row).
struct PayGoods {
    std::string ID;
    long long BuyNumber = 0;
};

// One payment path. The game server delivers the goods; the path only asks and waits.
class PayHandle {
public:
    // 0 and the delivery answer's data (already applied to the player model and the shop counts),
    // or -1 and a message key.
    using Callback = std::function<void(int status, const engine::Json& payload)>;

    virtual ~PayHandle() = default;
    // Starts buying; the callback is optional, and the two iOS channel paths never call it.
    virtual void Purchase(const PayGoods& goods, Callback callback = {}) = 0;
    // Only the App Store path has an initialisation (the login chain calls it).
    [[nodiscard]] virtual bool hasInit() const { return false; }
    virtual void init() {}
    [[nodiscard]] virtual std::string_view name() const = 0;
};

// The order text a channel's store is given on the Android path; "" for a channel without one.
struct AndroidOrder {
    std::string channel;
    std::string goodsId;
    long long buyNumber = 0;
    std::string chargePoint;   // the charge-point row's Point ("" without a row)
    std::string payment;       // the charge-point row's Payment ("" without a row)
    engine::Json answer;       // the get_billno answer data
};
[[nodiscard]] std::string androidOrderText(const AndroidOrder& order);

// The product title of the iOS channel paths.
[[nodiscard]] std::string iosProductTitle(const std::string& goodsId);

// The App Store product id of a price point: the bundle id, "." and the point.
[[nodiscard]] std::string appStoreProductId(std::string_view point);

[[nodiscard]] std::shared_ptr<PayHandle> createPayAndroid();
[[nodiscard]] std::shared_ptr<PayHandle> createPayAppStore();
[[nodiscard]] std::shared_ptr<PayHandle> createPayiOSSync();
[[nodiscard]] std::shared_ptr<PayHandle> createPayiOSAsync();
