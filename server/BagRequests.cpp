// Selling from the bag: the items go, their sell prices are paid, in the request's transaction.
#include "server/BagRequests.hpp"

#include "server/Backpack.hpp"
#include "server/Rewards.hpp"

#include <set>

namespace localserver {

namespace {

constexpr std::size_t MaxSellBytes = 64 * 1024;
// Every entry costs a query and a delete, so the number of entries is limited apart from the size
// of the field.
constexpr std::size_t MaxSellItems = 1000;

} // namespace

// Checks and deletions alternate in one loop, so an entry can be refused after earlier items were
// deleted. The deletions and the payment belong together only through the request's transaction.
Answer sellMaterial(GameCall& call) {
    auto data = call.jsonField("data", MaxSellBytes);
    if (!data) {
        // Gives the older form its own error, apart from a request that has no usable data at all.
        if (call.form.find("sell_material")) return Answer::fail(ErrorKey::InvalidOperation);
        return Answer::fail(ErrorKey::RequestDataError);
    }
    if (!data->is_object() || data->size() != 1 || !data->contains("1")) return Answer::fail(ErrorKey::RequestDataError);
    const nlohmann::json& list = (*data)["1"];
    if (!list.is_array() || list.empty() || list.size() > MaxSellItems) return Answer::fail(ErrorKey::RequestDataError);
    std::set<std::string> seen;
    std::int64_t gold = 0;
    Reward reward;
    for (const auto& entry : list) {
        if (!entry.is_object() || entry.size() != 1) return Answer::fail(ErrorKey::RequestDataError);
        const std::string& key = entry.begin().key();
        // One item is one piece: any other count is no count of it.
        if (!jsonWhole(entry.begin().value(), 1, 1)) return Answer::fail(ErrorKey::RequestDataError);
        // Named twice would be paid twice.
        if (!seen.insert(key).second) return Answer::fail(ErrorKey::RequestDataError);
        const auto uuid = parseWhole(key);
        // A key that is not a whole number is answered like an item the caller does not own.
        if (!uuid) return Answer::fail(ErrorKey::InsufficientMaterial);
        // The query is limited to the caller's uin, so another account's uuid finds no row. The
        // second column is 1 for an item a hero wears.
        auto item = call.db.prepare("SELECT equip_id, tower_id IS NOT NULL FROM item WHERE uin = ?1 AND uuid = ?2");
        item.bind(1, call.uin).bind(2, *uuid);
        if (!item.step()) return Answer::fail(ErrorKey::InsufficientMaterial);
        if (item.getInt(1) != 0) return Answer::fail(ErrorKey::TowerHadEquip);
        const auto price = call.ctx.rules.equipSellPrice.find(item.getText(0));
        // An item without a price stops the whole sale instead of going for nothing.
        if (price == call.ctx.rules.equipSellPrice.end()) return Answer::fail(ErrorKey::SystemError);
        gold += price->second;
        call.db.prepare("DELETE FROM item WHERE uin = ?1 AND uuid = ?2").bind(1, call.uin).bind(2, *uuid).run();
        reward.backpack.itemRemoved(*uuid);
    }
    // Gold is added once, after the last entry passed: items priced 50 and 70 add 120. The Reward
    // holds just the removed uuids.
    PlayerRow player = call.player();
    player.gold += gold;
    savePlayer(call.db, player);
    nlohmann::json answer = {{"player", playerRecord(player, call.ctx.clock, call.now)}};
    addRewardSections(answer, call.db, call.uin, reward);
    return Answer::ok(std::move(answer));
}

} // namespace localserver
