// The shop requests the local server answers.
#include "server/ShopRequests.hpp"

#include "server/Backpack.hpp"
#include "server/MonthCard.hpp"
#include "server/Packs.hpp"
#include "server/PlayerRecord.hpp"
#include "server/Rewards.hpp"
#include "server/TaskCounts.hpp"
#include "server/Tollgates.hpp"

#include <algorithm>

namespace localserver {

namespace {

constexpr std::string_view InsufficientDiamond = "HintInsufficientDiamond";
constexpr std::string_view InsufficientGold = "HintInsufficientGold";
constexpr std::string_view InsufficientTool = "HintInsufficientTool";
constexpr std::string_view MeritPointNotEnough = "HintMeritPointNotEnough";
// A goods not offered to this player, or none of it left.
constexpr std::string_view NotAllowPurchase = "HintNotAllowPurchase";
constexpr std::string_view RefreshCard = "DJ011";
// A drawn goods of RandomShopItemType 5, and a pack's slot of kind 3: a battle tool.
constexpr int ToolGoods = 5;
constexpr int ToolSlot = 3;

// The last tollgate the account may play: the one after its highest with a star.
std::int64_t lastUnlocked(Database& db, std::int64_t uin) {
    auto st = db.prepare("SELECT COALESCE(MAX(id), 0) FROM tollgate WHERE uin = ?1 AND max_star > 0 AND id < 1000");
    st.bind(1, uin);
    return (st.step() ? st.getInt(0) : 0) + 1;
}

bool stepRecorded(Database& db, std::int64_t uin, int step) {
    auto st = db.prepare("SELECT 1 FROM guide_step WHERE uin = ?1 AND key = ?2");
    st.bind(1, uin).bind(2, "Tollgate" + std::to_string(step));
    return st.step();
}

// The two shop steps of the tutorial, due as the client counts them: the limited shop from
// tollgate 3 on, the merit shop after the first arena battle.
bool stepDue(Database& db, std::int64_t uin, int step) {
    if (stepRecorded(db, uin, step)) return false;
    if (step == 1014) return lastUnlocked(db, uin) >= 3;
    return stepRecorded(db, uin, 1011);
}

// Spends a price of kind 1 gold or 2 diamonds; false, with the key, when the player has too little.
bool spend(PlayerRow& player, int priceType, std::int64_t price, std::string_view& key) {
    if (priceType == 1) {
        if (player.gold < price) return key = InsufficientGold, false;
        player.gold -= price;
        return true;
    }
    if (priceType == 2) {
        if (player.gem < price) return key = InsufficientDiamond, false;
        player.gem -= price;
        return true;
    }
    key = ErrorKey::InvalidOperation;
    return false;
}

nlohmann::json playerAnswer(GameCall& call, const PlayerRow& player, const Reward& reward, nlohmann::json data) {
    data["player"] = playerRecord(player, call.ctx.clock, call.now);
    addRewardSections(data, call.db, call.uin, reward);
    return data;
}

// ---- the drawn shops: the random goods (kind 1) and the merit goods (kind 2) ----

enum class Drawn : int { Random = 1, Merit = 2 };

const DrawnShopRule& ruleOf(const GameRules& rules, Drawn kind) {
    return kind == Drawn::Random ? rules.randomShop : rules.meritShop;
}

int guideStepOf(Drawn kind) { return kind == Drawn::Random ? 1014 : 1012; }

nlohmann::json goodsEntry(Drawn kind, const RandomGoodsRule& goods, std::int64_t typeId) {
    nlohmann::json entry = {{"id", goods.id}, {"type", goods.type}, {"type_id", typeId}, {"price", goods.price},
                            {"count", goods.count}};
    if (kind == Drawn::Random) {
        entry["price_type"] = goods.priceType;
        entry["flag"] = typeId == 0 ? 1 : 0;
        entry["desc"] = "";
    }
    return entry;
}

// A new list for the day from the pool, in the server's seeded order; row ids count from 1.
nlohmann::json drawList(ServerContext& ctx, Drawn kind) {
    const DrawnShopRule& rule = ruleOf(ctx.rules, kind);
    std::vector<std::size_t> order(rule.pool.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::shuffle(order.begin(), order.end(), ctx.random);
    order.resize(std::min(order.size(), rule.size));
    std::sort(order.begin(), order.end());
    nlohmann::json list = nlohmann::json::array();
    for (std::size_t i : order) list.push_back(goodsEntry(kind, rule.pool[i], static_cast<std::int64_t>(i) + 1));
    return list;
}

void saveList(Database& db, std::int64_t uin, Drawn kind, std::int64_t day, const nlohmann::json& list) {
    db.prepare("INSERT INTO drawn_shop(uin, kind, day, list) VALUES(?1, ?2, ?3, ?4) "
               "ON CONFLICT(uin, kind) DO UPDATE SET day = ?3, list = ?4")
        .bind(1, uin)
        .bind(2, static_cast<int>(kind))
        .bind(3, day)
        .bind(4, list.dump())
        .run();
}

// Today's list of the account, drawn when it has none for today. The tutorial's goods (row id 0)
// leads it only while the tutorial asks for it and its step is due; a bought one stays, sold out.
nlohmann::json todaysList(GameCall& call, Drawn kind, bool guided) {
    const std::int64_t day = call.ctx.clock.localDay(call.now);
    nlohmann::json list;
    {
        auto st = call.db.prepare("SELECT list FROM drawn_shop WHERE uin = ?1 AND kind = ?2 AND day = ?3");
        st.bind(1, call.uin).bind(2, static_cast<int>(kind)).bind(3, day);
        if (st.step()) list = nlohmann::json::parse(st.getText(0), nullptr, false);
    }
    if (!list.is_array()) list = drawList(call.ctx, kind);
    const bool due = stepDue(call.db, call.uin, guideStepOf(kind));
    nlohmann::json shown = nlohmann::json::array();
    bool hasGuide = false;
    for (auto& entry : list) {
        if (entry.value("type_id", -1) != 0) {
            shown.push_back(entry);
            continue;
        }
        if (due) {
            hasGuide = true;
            shown.push_back(entry);
        }
    }
    if (guided && due && !hasGuide) shown.insert(shown.begin(), goodsEntry(kind, ruleOf(call.ctx.rules, kind).guideGoods, 0));
    saveList(call.db, call.uin, kind, day, shown);
    return shown;
}

std::int64_t meritOf(Database& db, std::int64_t uin) {
    auto st = db.prepare("SELECT points FROM merit WHERE uin = ?1");
    st.bind(1, uin);
    return st.step() ? st.getInt(0) : 0;
}

void setMerit(Database& db, std::int64_t uin, std::int64_t points) {
    db.prepare("INSERT INTO merit(uin, points) VALUES(?1, ?2) ON CONFLICT(uin) DO UPDATE SET points = ?2")
        .bind(1, uin)
        .bind(2, points)
        .run();
}

// A refresh spends one refresh card for a new list; without a card it is refused.
std::optional<std::string_view> refreshList(GameCall& call, Drawn kind, Reward& reward) {
    if (counterOf(call.db, call.uin, CounterKind::Tool, RefreshCard) < 1) return InsufficientTool;
    addCounter(call.db, call.uin, CounterKind::Tool, RefreshCard, -1, reward.backpack);
    saveList(call.db, call.uin, kind, call.ctx.clock.localDay(call.now), drawList(call.ctx, kind));
    return std::nullopt;
}

Answer getDrawnList(GameCall& call, Drawn kind) {
    auto gs = call.intField("gs", 0, 1);
    auto refresh = call.intField("use_refresh_card", 0, 1);
    if (!gs || !refresh) return Answer::fail(ErrorKey::RequestDataError);
    PlayerRow player = call.player();
    Reward reward;
    if (*refresh == 1)
        if (auto refused = refreshList(call, kind, reward)) return Answer::fail(*refused);
    nlohmann::json list = todaysList(call, kind, *gs == 1);
    nlohmann::json data;
    if (kind == Drawn::Random) {
        data["random_shop"] = std::move(list);
    } else {
        data["corps_shop"] = std::move(list);
        data["merit_point"] = meritOf(call.db, call.uin);
    }
    return Answer::ok(playerAnswer(call, player, reward, std::move(data)));
}

// Buys the goods of row id `typeId` from today's list: the tutorial's goods only with the
// tutorial's flag while its step is due, a sold-out goods never, the price checked and spent and
// the goods handed out in the one transaction.
Answer buyDrawn(GameCall& call, Drawn kind, std::int64_t typeId, bool guided) {
    nlohmann::json list = todaysList(call, kind, guided);
    auto it = std::find_if(list.begin(), list.end(), [&](const nlohmann::json& e) { return e.value("type_id", -1) == typeId; });
    if (it == list.end() || (typeId == 0 && !guided)) return Answer::fail(NotAllowPurchase);
    nlohmann::json& entry = *it;
    const std::int64_t count = entry.value("count", 0);
    if (count <= 0) return Answer::fail(NotAllowPurchase);
    PlayerRow player = call.player();
    const std::int64_t price = entry.value("price", 0);
    std::int64_t merit = 0;
    if (kind == Drawn::Merit) {
        merit = meritOf(call.db, call.uin);
        if (merit < price) return Answer::fail(MeritPointNotEnough);
        merit -= price;
        setMerit(call.db, call.uin, merit);
    } else {
        std::string_view key;
        if (!spend(player, entry.value("price_type", 0), price, key)) return Answer::fail(key);
        if (entry.value("price_type", 0) == 2) countTask(countingOf(call), TaskCode::DiamondsSpent, price);
    }
    // RandomShopItemType to the pack item kinds.
    static constexpr int PackKind[] = {0, 5, 6, 1, 7, 3, 2, 8};
    const int type = entry.value("type", 0);
    Reward reward;
    if (type >= 1 && type <= 7)
        deliverItem(call.db, call.ctx.rules, player, {PackKind[type], entry.value("id", ""), count}, reward);
    if (type == ToolGoods) countTask(countingOf(call), TaskCode::ToolsBought);
    entry["count"] = -count;
    saveList(call.db, call.uin, kind, call.ctx.clock.localDay(call.now), list);
    savePlayer(call.db, player);
    nlohmann::json data = nlohmann::json::object();
    if (kind == Drawn::Merit) {
        data["merit_point"] = merit;
        data["corps_shop"] = list;
    }
    return Answer::ok(playerAnswer(call, player, reward, std::move(data)));
}

} // namespace

Answer buyGoods(GameCall& call) {
    const std::string* goodsId = call.textField("commodity_id", 64);
    if (!goodsId) return Answer::fail(ErrorKey::RequestDataError);
    const PackGoodsRule* pack = call.ctx.rules.pack(*goodsId);
    // Unknown, not sold by the shop, or paid with money (which comes only through its order).
    if (!pack || !pack->listed || (pack->useType != 1 && pack->useType != 2))
        return Answer::fail(ErrorKey::InvalidOperation);
    const std::int64_t day = call.ctx.clock.localDay(call.now);
    if (!packListed(call.db, call.uin, *pack) || packRemaining(call.db, call.uin, *pack, day) <= 0)
        return Answer::fail(NotAllowPurchase);
    if (pack->unlock > 0 && lastUnlocked(call.db, call.uin) < pack->unlock) return Answer::fail(ErrorKey::TollgateUnlock);
    PlayerRow player = call.player();
    std::string_view key;
    if (!spend(player, pack->useType == 1 ? 2 : 1, pack->price, key)) return Answer::fail(key);
    if (pack->useType == 1) countTask(countingOf(call), TaskCode::DiamondsSpent, pack->price);
    if (std::any_of(pack->items.begin(), pack->items.end(), [](const PackItem& item) { return item.type == ToolSlot; }))
        countTask(countingOf(call), TaskCode::ToolsBought);
    Reward reward;
    nlohmann::json shop = deliverPack(call.db, call.ctx.rules, player, *pack, day, reward);
    if (pack->monthCard) extendMonthCard(call.db, call.ctx.rules, call.ctx.clock, call.uin, call.now);
    savePlayer(call.db, player);
    return Answer::ok(playerAnswer(call, player, reward, {{"update_shop", std::move(shop)}}));
}

Answer getRandomShopItem(GameCall& call) { return getDrawnList(call, Drawn::Random); }

Answer buyRandomShopItem(GameCall& call) {
    auto id = call.intField("id", 0, 1'000'000);
    auto gs = call.intField("gs", 0, 1);
    if (!id || !gs) return Answer::fail(ErrorKey::RequestDataError);
    return buyDrawn(call, Drawn::Random, *id, *gs == 1);
}

Answer getCorpsShopItem(GameCall& call) { return getDrawnList(call, Drawn::Merit); }

Answer buyCorpsShopItem(GameCall& call) {
    auto id = call.intField("type_id", 0, 1'000'000);
    auto gs = call.intField("gs", 0, 1);
    auto count = call.intField("count", 1, 1);
    if (!id || !gs || !count) return Answer::fail(ErrorKey::RequestDataError);
    return buyDrawn(call, Drawn::Merit, *id, *gs == 1);
}

void grantMerit(Database& db, std::int64_t uin, std::int64_t points) { setMerit(db, uin, meritOf(db, uin) + points); }

} // namespace localserver
