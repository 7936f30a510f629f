// How many more times the player may buy each goods id the server limits, the starter-pack order,
// and the hide event of a promotion that sold out.
#pragma once
#include "core/List.hpp"
#include "engine/Json.hpp"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

struct PendingOrder {
    std::string billno;
    int count = 0;
    int64_t ts = 0;
};

namespace ShopData {

// The starter packs in their offering order.
inline const std::array<std::string, 3> mPlayerGoods = {"NewUserPackage_1", "HeroPackage_1", "EnjoyPackage_1"};
inline std::map<std::string, long long, std::less<>> mCounts;
inline std::string mImgUrl;
inline List<PendingOrder> mOrders;

// The login's shop list {id, remain_count} and its image base address.
void init(const engine::Json* list, std::string_view imageUrl);
// Applies new counts; a promotion of kind 4 or 5 that sells out posts Global.MSG_SHOP_HIDE + id.
void update(const engine::Json* list);
[[nodiscard]] std::optional<long long> getGiftState(std::string_view goodsId);
[[nodiscard]] bool isCanBuy(std::string_view goodsId);
// The goods-row questions take the row's ID.
[[nodiscard]] bool soldout(std::string_view goodsId);
[[nodiscard]] bool setHide(std::string_view goodsId);
[[nodiscard]] bool visible(std::string_view goodsId);
[[nodiscard]] long long limit(std::string_view goodsId);
// The position 1..3 and id of the first starter pack still for sale; (0, "") when none.
[[nodiscard]] std::pair<int, std::string> buyPlayerGoods();
[[nodiscard]] std::pair<int, std::string> buyPlayerGoodsById(std::optional<std::string_view> goodsId);
[[nodiscard]] bool finishBuyPacks();
[[nodiscard]] const std::string& getImgUrl();
void checkOrder(std::string billno);
void updateOrder();

void reset();

}  // namespace ShopData
