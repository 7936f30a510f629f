// The shop requests the local server answers.
#include "server/ShopRequests.hpp"

#include "server/Backpack.hpp"
#include "server/Packs.hpp"
#include "server/PlayerRecord.hpp"
#include "server/Rewards.hpp"

namespace localserver {

namespace {

constexpr std::string_view InsufficientDiamond = "HintInsufficientDiamond";
constexpr std::string_view InsufficientGold = "HintInsufficientGold";
// A pack not offered to this player, or none of it left.
constexpr std::string_view NotAllowPurchase = "HintNotAllowPurchase";

Answer buyToolGoods(GameCall& call, const ToolGoodsRule& goods) {
    PlayerRow player = call.player();
    if (player.gem < goods.gemPrice) return Answer::fail(InsufficientDiamond);
    player.gem -= goods.gemPrice;
    Reward reward;
    addCounter(call.db, call.uin, CounterKind::Tool, goods.toolId, goods.count, reward.backpack);
    savePlayer(call.db, player);
    // Tool goods have no purchase limit, so no remaining count changes.
    nlohmann::json data = {{"update_shop", nlohmann::json::array()},
                           {"player", playerRecord(player, call.ctx.clock, call.now)}};
    addRewardSections(data, call.db, call.uin, reward);
    return Answer::ok(std::move(data));
}

Answer buyPack(GameCall& call, const PackGoodsRule& pack) {
    // A pack paid with money comes only through its order's payment notice.
    if (pack.useType != 1 && pack.useType != 2) return Answer::fail(ErrorKey::InvalidOperation);
    if (!packListed(call.db, call.uin, pack) || packRemaining(call.db, call.uin, pack) <= 0)
        return Answer::fail(NotAllowPurchase);
    PlayerRow player = call.player();
    if (pack.useType == 1) {
        if (player.gem < pack.price) return Answer::fail(InsufficientDiamond);
        player.gem -= pack.price;
    } else {
        if (player.gold < pack.price) return Answer::fail(InsufficientGold);
        player.gold -= pack.price;
    }
    Reward reward;
    nlohmann::json shop = deliverPack(call.db, call.ctx.rules, player, pack, reward);
    savePlayer(call.db, player);
    nlohmann::json data = {{"update_shop", std::move(shop)}, {"player", playerRecord(player, call.ctx.clock, call.now)}};
    addRewardSections(data, call.db, call.uin, reward);
    return Answer::ok(std::move(data));
}

} // namespace

Answer buyGoods(GameCall& call) {
    const std::string* goodsId = call.textField("commodity_id", 64);
    if (!goodsId) return Answer::fail(ErrorKey::RequestDataError);
    if (auto it = call.ctx.rules.toolGoods.find(*goodsId); it != call.ctx.rules.toolGoods.end())
        return buyToolGoods(call, it->second);
    if (const PackGoodsRule* pack = call.ctx.rules.pack(*goodsId)) return buyPack(call, *pack);
    // The other shops come with their screens.
    return Answer::fail(ErrorKey::InvalidOperation);
}

} // namespace localserver
