// Remaining purchase counts of limited goods, the starter packs and the sold-out promotions.
#include "account/ShopCounts.hpp"

#include "account/AnswerValue.hpp"
#include "core/Global.hpp"
#include "data/Lookups.hpp"
#include "engine/Clock.hpp"
#include "engine/Director.hpp"
#include "engine/Log.hpp"

namespace ShopData {

namespace {

// Init passes announce = false, so the login list fills mCounts silently. Update passes true, so a
// count is compared with the stored one before it is written.
void takeCount(const engine::Json& entry, bool announce)
{
    const std::string id = AnswerValue::text(entry, "id");
    const engine::Json* count = AnswerValue::member(entry, "remain_count");
    // A bad entry changes nothing: an id that already has a count keeps it.
    if (id.empty() || !count || !AnswerValue::isNumber(*count)) {
        engine::logError("shop: a count entry without id or remain_count was skipped");
        return;
    }
    const long long remain = AnswerValue::whole(*count);
    if (!announce) {
        mCounts[id] = remain;
        return;
    }
    const auto it = mCounts.find(id);
    // An unchanged count stops here, so a promotion reported at 0 twice posts its hide event once.
    // An id with no stored count is treated as changed, so a first report of 0 still announces.
    if (it != mCounts.end() && it->second == remain)
        return;
    if (remain == 0) {
        const auto promotions = Global::goodsPromotions(Global::findGoods(id));
        if (promotions && (*promotions == 4 || *promotions == 5))
            engine::Director::getInstance().getEventDispatcher().dispatchCustomEvent(Global::MSG_SHOP_HIDE + id);
    }
    mCounts[id] = remain;
}

}  // namespace

void init(const engine::Json* list, std::string_view imageUrl)
{
    mCounts.clear();
    if (list && list->is_array())
        for (const auto& entry : *list)
            takeCount(entry, false);
    mImgUrl = std::string(imageUrl);
    mOrders.clear();
}

void update(const engine::Json* list)
{
    // Unlike init, this merges: ids that the list does not name keep their counts.
    if (!list || !list->is_array())
        return;
    for (const auto& entry : *list)
        takeCount(entry, true);
}

std::optional<long long> getGiftState(std::string_view goodsId)
{
    // The map's std::less<> comparator lets find take the string_view without building a
    // std::string.
    const auto it = mCounts.find(goodsId);
    if (it == mCounts.end())
        return std::nullopt;
    return it->second;
}

bool isCanBuy(std::string_view goodsId)
{
    // An id without a count is neither buyable nor sold out, so isCanBuy and soldout are not
    // opposites. With no entry for an id both return false.
    const auto count = getGiftState(goodsId);
    return count && *count != 0;
}

bool soldout(std::string_view goodsId)
{
    const auto count = getGiftState(goodsId);
    return count && *count == 0;
}

bool setHide(std::string_view goodsId)
{
    if (!soldout(goodsId))
        return false;
    const auto promotions = Global::goodsPromotions(Global::findGoods(goodsId));
    return promotions && (*promotions == 4 || *promotions == 5);
}

bool visible(std::string_view goodsId)
{
    const Global::GoodsRow row = Global::findGoods(goodsId);
    // The view stays 0 for a row that is neither a sales nor a normal shop record, and then the
    // presence of a count decides alone.
    int view = 0;
    if (const auto* sales = std::get_if<const Global::SalesShopRecord*>(&row))
        view = (*sales)->view;
    else if (const auto* normal = std::get_if<const Global::NormalShopRecord*>(&row))
        view = (*normal)->view;
    if (view == 1)
        return false;
    return getGiftState(goodsId).has_value();
}

long long limit(std::string_view goodsId)
{
    // The test is for presence, not value: a stored 0 is returned as 0 and does not fall through
    // to the table's Restriction.
    if (const auto count = getGiftState(goodsId))
        return *count;
    const Global::GoodsRow row = Global::findGoods(goodsId);
    if (const auto* sales = std::get_if<const Global::SalesShopRecord*>(&row))
        return (*sales)->Restriction;
    if (const auto* gift = std::get_if<const Global::GiftPackCsvRecord*>(&row))
        return (*gift)->Restriction;
    return 0;
}

std::pair<int, std::string> buyPlayerGoods()
{
    // The array index is shifted by one, which leaves position 0 free to mean that no pack is for
    // sale.
    for (std::size_t i = 0; i < mPlayerGoods.size(); ++i)
        if (isCanBuy(mPlayerGoods[i]))
            return {static_cast<int>(i) + 1, mPlayerGoods[i]};
    return {0, ""};
}

std::pair<int, std::string> buyPlayerGoodsById(std::optional<std::string_view> goodsId)
{
    if (!goodsId)
        return buyPlayerGoods();
    // A given id is never replaced by another pack: if it is sold out or not a starter pack, the
    // result is (0, "").
    for (std::size_t i = 0; i < mPlayerGoods.size(); ++i)
        if (mPlayerGoods[i] == *goodsId && isCanBuy(mPlayerGoods[i]))
            return {static_cast<int>(i) + 1, mPlayerGoods[i]};
    return {0, ""};
}

// Only the last pack in the offering order is asked, and a pack without a count also gives true.
bool finishBuyPacks() { return !isCanBuy(mPlayerGoods[2]); }

const std::string& getImgUrl() { return mImgUrl; }

void checkOrder(std::string billno) { mOrders.pushBack(PendingOrder{std::move(billno), 0, engine::Clock::now()}); }

void updateOrder() {}

void reset()
{
    mCounts.clear();
    mImgUrl.clear();
    mOrders.clear();
}

}  // namespace ShopData
