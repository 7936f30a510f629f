// What the payment paths share: the channels' order texts, product titles and product ids.
#include "account/PayHandle.hpp"

#include "account/AnswerValue.hpp"
#include "account/PlayerData.hpp"
#include "account/Server.hpp"
#include "account/ServerProtocol.hpp"
#include "account/ThirdParty.hpp"
#include "account/TollgateData.hpp"
#include "core/GlobalText.hpp"
#include "core/StringUtil.hpp"
#include "data/Tables.hpp"
#include "engine/Log.hpp"
#include "host/Host.hpp"

namespace {

// Turns goods and orders into the texts the stores expect. Titles and descriptions come from the
// message table under keys built from the goods id. The Android order text picks its JSON layout
// by channel name and fills it from the server's answer and the goods data, while the iOS side
// gets a filled-in title or a product id.
std::string goodsName(const std::string& id) { return Global::getMessage("ShopItemName_" + id); }
std::string goodsDescription(const std::string& id) { return Global::getMessage("ShopItemDescription_" + id); }

}  // namespace

std::string androidOrderText(const AndroidOrder& o)
{
    using ServerProtocol::numberText;
    const engine::Json& a = o.answer;
    // The answer may be something other than an object, which has no members to ask for; the price
    // is then 0.
    const engine::Json price = a.is_object() ? a.value("price", engine::Json(0)) : engine::Json(0);
    const double priceNumber = AnswerValue::number(price, 0);
    const std::string priceText = numberText(priceNumber);
    // A price of 6 gives "6" as priceText and "600" here. Channels differ in what they take: one
    // of these texts, or the price as the server sent it.
    const std::string priceCents = numberText(priceNumber * 100);
    const std::string bill = AnswerValue::text(a, "bill_no");
    const std::string callBack = AnswerValue::text(a, "call_back");
    const std::string title = goodsName(o.goodsId);
    const std::string& c = o.channel;
    engine::Json order;
    // Member names and value types are what the given channel reads, so similar layouts cannot be
    // merged or renamed freely.
    if (c == "360") {
        order = {{"qid", ThirdParty::GetUID()}, {"amount", priceCents}, {"title", title}, {"pid", o.goodsId},
                 {"uname", ThirdParty::GetDisplayName()}, {"uid", Server::Uin}, {"order", bill}, {"url", callBack},
                 {"chargepoint", o.chargePoint}};
    } else if (c == "android_dj") {
        order = {{"amount", price}, {"title", title}, {"order", bill}, {"remark", ""}, {"playerName", Server::Uin}};
    } else if (c == "android_91") {
        order = {{"amount", priceCents}, {"title", title}, {"order", bill}, {"remark", ""}};
    } else if (c == "android_4399") {
        order = {{"chargepoint", o.chargePoint}, {"order", bill}, {"productName", title}};
    } else if (c == "android_ct") {
        order = {{"amount", priceText}, {"title", title}, {"order", bill}, {"remark", ""}};
    } else if (c == "android_cu" || c == "android_cm") {
        order = {{"chargepoint", o.chargePoint}, {"order", bill}};
    } else if (c == "android_qq" || c == "android_wx") {
        // These channels get the server's urlparam and the number bought, without the bill number
        // as a member of its own.
        order = {{"url", AnswerValue::text(a, "urlparam")}, {"number", o.buyNumber}};
    } else if (c == "mi" || c == "pps") {
        order = {{"count", 1}, {"order", bill}, {"payment", o.payment}, {"chargepoint", o.chargePoint}};
    } else if (c == "android_os") {
        order = {{"order", bill}, {"title", title}, {"url", callBack}, {"amount", price},
                 {"level", TollgateData::getLastUnlock()}, {"name", ThirdParty::GetDisplayName()}};
    } else if (c == "vexlane") {
        order = {{"count", 1}, {"id", o.goodsId}, {"gem", PlayerData::mGem}, {"buynumber", o.buyNumber},
                 {"order", bill}, {"payment", o.payment}, {"chargepoint", o.chargePoint}, {"name", title},
                 {"des", goodsDescription(o.goodsId)}, {"currency", o.chargePoint}};
    } else {
        // Channels without a layout of their own (the desktop test store among them) get the
        // members every store needs: which order, what, for how much, and where to say it was paid.
        order = {{"order", bill}, {"id", o.goodsId}, {"title", title}, {"amount", price}, {"chargepoint", o.chargePoint},
                 {"url", callBack}};
    }
    return engine::toJsonText(order);
}

std::string iosProductTitle(const std::string& goodsId)
{
    const std::string name = goodsName(goodsId);
    const auto* row = Global::NormalShop.find(goodsId);
    // Without a shop row there is nothing to fill in, so the name goes out as the message table
    // has it.
    if (!row)
        return name;
    std::string word;
    // Picks the word for what is bought: coins for 2, items for 3, time delay for 4, diamonds for
    // the rest. BuyType 2 with BuyNumber 500 fills the name with 金币 and 500.
    switch (row->BuyType) {
    case 2: word = "金币"; break;
    case 3: word = "道具"; break;
    case 4: word = "时间延缓"; break;
    default: word = "钻石"; break;
    }
    return string::format(name, {word, static_cast<long long>(row->BuyNumber)});
}

// The App Store path uses this both to register products and to match receipts, so both sides must
// keep building the id here. Bundle id "a.b" and point "p6" give "a.b.p6".
std::string appStoreProductId(std::string_view point) { return Host::get().AppBundleID() + "." + std::string(point); }
