// The shop requests the local server answers.
#include "server/ShopRequests.hpp"

#include "server/Backpack.hpp"
#include "server/PlayerRecord.hpp"
#include "server/Rewards.hpp"

namespace localserver {

namespace {

constexpr std::string_view InsufficientDiamond = "HintInsufficientDiamond";

} // namespace

Answer buyGoods(GameCall& call) {
    const std::string* goodsId = call.textField("commodity_id", 64);
    if (!goodsId) return Answer::fail(ErrorKey::RequestDataError);
    auto it = call.ctx.rules.toolGoods.find(*goodsId);
    // Only the tool goods are sold here yet; the other shops come with their screens.
    if (it == call.ctx.rules.toolGoods.end()) return Answer::fail(ErrorKey::InvalidOperation);
    const ToolGoodsRule& goods = it->second;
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

} // namespace localserver
