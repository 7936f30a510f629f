// Treasure-hunt draws.
#include "server/LotteryRequests.hpp"

#include "server/Backpack.hpp"
#include "server/PlayerRecord.hpp"
#include "server/RewardRequests.hpp"
#include "server/TaskCounts.hpp"

namespace localserver {

namespace {

constexpr int ToolCost = 4;
constexpr int MoneyCost = 3;
constexpr std::string_view Coupon = "DJ016";
// The tutorial's treasure step, as the client stores it; while it waits the single draw is free.
constexpr std::string_view TreasureStep = "Tollgate1003";
// The secret gift's row: sold only through the store, and drawn from no pool.
constexpr std::string_view SecretGift = "Lottery_31";
// The refusal of a store-paid row sent as a plain draw.
constexpr std::string_view StorePaid = "HintNotAllowPurchase";
// The treasure task's TaskType2 of a draw.
constexpr std::int64_t SingleDraw = 1;
constexpr std::int64_t TenDraws = 2;

std::int64_t singles(Database& db, std::int64_t uin) {
    auto st = db.prepare("SELECT single FROM lottery_state WHERE uin = ?1");
    st.bind(1, uin);
    return st.step() ? st.getInt(0) : 0;
}

bool stepDone(Database& db, std::int64_t uin, std::string_view key) {
    auto st = db.prepare("SELECT 1 FROM guide_step WHERE uin = ?1 AND key = ?2");
    st.bind(1, uin).bind(2, key);
    return st.step();
}

} // namespace

nlohmann::json lotterySection(Database& db, std::int64_t uin) { return {{"single", singles(db, uin)}}; }

const LotteryRule* moneyLottery(const GameRules& rules, std::string_view goodsId) {
    if (goodsId == SecretGift) return nullptr;
    auto it = rules.rewards.lotteries.find(std::string(goodsId));
    if (it == rules.rewards.lotteries.end() || it->second.costType != MoneyCost) return nullptr;
    return &it->second;
}

void drawLottery(const Counting& counting, std::mt19937_64& random, PlayerRow& player, const LotteryRule& rule,
                 Reward& reward, nlohmann::json& data) {
    Database& db = counting.db;
    const GameRules& rules = counting.rules;
    countTask(counting, CountEvent{TaskCode::TreasureDraws, 1, rule.draws == 1 ? SingleDraw : TenDraws, 0, 0, {}});
    const auto& pool = rules.rewards.treasurePool;
    std::vector<DropEntry> drops;
    if (!pool.empty()) {
        std::uniform_int_distribution<std::size_t> pick(0, pool.size() - 1);
        for (int n = 0; n < rule.draws; ++n) {
            const RewardItem& item = pool[pick(random)];
            // The pool holds only what the rules can give, so a grant fails for no entry of it.
            if (grantRewardItem(db, rules, player, item, reward)) drops.push_back({item.id, item.count});
        }
    }
    savePlayer(db, player);
    addRewardSections(data, db, player.uin, reward);
    data["drop_list"] = dropList(drops);
    data["lottery"] = lotterySection(db, player.uin);
}

Answer lottery(GameCall& call) {
    const std::string* id = call.textField("id", 32);
    if (!id) return Answer::fail(ErrorKey::RequestDataError);
    auto it = call.ctx.rules.rewards.lotteries.find(*id);
    if (it == call.ctx.rules.rewards.lotteries.end()) return Answer::fail(ErrorKey::RequestDataError);
    const LotteryRule& rule = it->second;
    // Money draws and the secret gift are paid at the store; their goods come with the order.
    if (rule.costType != ToolCost || rule.costId != Coupon) return Answer::fail(StorePaid);
    PlayerRow player = call.player();
    const bool single = rule.draws == 1;
    const bool firstFree = single && singles(call.db, call.uin) < 1;
    const bool tutorial = single && !stepDone(call.db, call.uin, TreasureStep);
    Reward reward;
    if (!firstFree && !tutorial) {
        if (counterOf(call.db, call.uin, CounterKind::Tool, rule.costId) < rule.costCount)
            return Answer::fail(ErrorKey::InsufficientTool);
        addCounter(call.db, call.uin, CounterKind::Tool, rule.costId, -rule.costCount, reward.backpack);
    }
    if (single)
        call.db.prepare("INSERT INTO lottery_state(uin, single) VALUES(?1, 1) "
                        "ON CONFLICT(uin) DO UPDATE SET single = single + 1")
            .bind(1, call.uin)
            .run();
    // The tutorial's free draw is made once: the step is done with it.
    if (tutorial)
        call.db.prepare("INSERT OR REPLACE INTO guide_step(uin, key, val) VALUES(?1, ?2, '1')")
            .bind(1, call.uin)
            .bind(2, TreasureStep)
            .run();
    nlohmann::json data = nlohmann::json::object();
    drawLottery(countingOf(call), call.ctx.random, player, rule, reward, data);
    data["player"] = playerRecord(player, call.ctx.clock, call.now);
    return Answer::ok(std::move(data));
}

} // namespace localserver
