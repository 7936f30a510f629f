// User information, account creation and tutorial steps.
#include "server/UserRequests.hpp"

#include "server/ArenaStanding.hpp"
#include "server/Backpack.hpp"
#include "server/ComputerFriends.hpp"
#include "server/Fates.hpp"
#include "server/Heroes.hpp"
#include "server/LimitOffers.hpp"
#include "server/MonthCard.hpp"
#include "server/Names.hpp"
#include "server/LotteryRequests.hpp"
#include "server/Packs.hpp"
#include "server/RewardRequests.hpp"
#include "server/Social.hpp"
#include "server/Tollgates.hpp"

namespace localserver {

namespace {

// The most section names one request may ask for; a longer list is refused, not cut.
constexpr std::size_t MaxSections = 32;
// Refusals of the daily free energy: between the windows, and a second claim in one window.
constexpr std::string_view DailyEnergyClosed = "HintDailyEnergy";
constexpr std::string_view DailyEnergyClaimed = "HintDailyEnergyClaimed";

// Values are stored as text, but one that is a whole number is sent as a JSON number: "1" goes out
// as 1, other text as a string.
nlohmann::json guideSteps(Database& db, std::int64_t uin) {
    nlohmann::json steps = nlohmann::json::array();
    auto st = db.prepare("SELECT key, val FROM guide_step WHERE uin = ?1 ORDER BY key");
    st.bind(1, uin);
    while (st.step()) {
        std::string value = st.getText(1);
        auto number = parseWhole(value);
        steps.push_back({{"key", st.getText(0)}, {"val", number ? nlohmann::json(*number) : nlohmann::json(value)}});
    }
    return steps;
}

// The login's arena section: the corps of every lord, the legion's first, and whether the daily
// rank reward waits.
nlohmann::json competitiveSection(GameCall& call) {
    // Settling comes first, so the corps and the reward flag below are both read from the arena as
    // it stands afterwards.
    settleArena(call.db, call.ctx.clock, call.now);
    nlohmann::json corps = nlohmann::json::array();
    for (const auto& lord : allLords(call.db, call.ctx.rules, call.uin))
        corps.push_back({{"id", lord["lord_id"]}, {"no", lord["lord_no"]}, {"lvl", lord["corps_level"]}});
    return {{"corps", std::move(corps)}, {"is_reward_ready", arenaRewardReady(call.db, call.ctx.rules, call.uin) ? 1 : 0}};
}

// Builds one named section. A name it does not know gives nullopt, and getUserInfo then leaves
// that key out of the answer instead of failing the request. The player row is the caller's,
// loaded once for all the sections of a request.
std::optional<nlohmann::json> section(GameCall& call, const PlayerRow& player, std::string_view name) {
    if (name == "stage") return stageSection(call.db, call.uin, call.ctx.rules, call.ctx.clock, call.now);
    if (name == "backpack") return backpackSection(call.db, call.uin);
    // The hero screen reads its heroes and gold again after a refused level-up batch.
    if (name == "player") return playerRecord(player, call.ctx.clock, call.now);
    // Only the "hero" part of the tower section is sent under this name.
    if (name == "update_tower") return towerSection(call.db, call.uin)["hero"];
    if (name == "mission") return missionSection(call);
    if (name == "achievement") return achievementSection(call);
    if (name == "shop") return shopSection(call.db, call.uin, call.ctx.rules, call.ctx.clock.localDay(call.now));
    if (name == "fate") {
        // Made an array at the start, so an account that holds no fates is answered with [] and
        // not null.
        nlohmann::json held = nlohmann::json::array();
        for (const std::string& id : heldFates(call.db, call.uin, call.ctx.rules)) held.push_back(id);
        return held;
    }
    if (name == "month_card") {
        // The login asks for it before the mail sync, which then finds the day's goods.
        settleMonthCard(call.db, call.ctx.rules, call.ctx.clock, call.uin, call.now);
        return monthCardSection(call.db, call.ctx.rules, call.uin, call.now);
    }
    if (name == "pro_state") return limitOfferSection(call.db, call.ctx.rules, call.uin, call.now);
    if (name == "step_guide") return guideSteps(call.db, call.uin);
    if (name == "gift_close") return player.giftClose;
    if (name == "rank_reward_show") return player.rankRewardShow;
    if (name == "lottery") return lotterySection(call.db, call.uin);
    if (name == "shop_url_pic") return "";
    if (name == "competitive") return competitiveSection(call);
    if (name == "unfd_cnt") return pendingRequests(call.db, call.uin);
    if (name == "friend") return friendSection(call.db, call.ctx.rules, call.uin, call.now);
    if (name == "cobattle") return cobattleSection(call.db, call.ctx.rules, call.uin);
    return std::nullopt;
}

} // namespace

// "Tollgate12" passes; "Tollgate" alone, "Tollgate12345" and "Tollgate1a" do not. A key shorter
// than the prefix simply compares unequal, since substr stops at its end.
bool isGuideStepKey(std::string_view key) {
    if (key == "Endless") return true;
    constexpr std::string_view prefix = "Tollgate";
    if (key.substr(0, prefix.size()) != prefix) return false;
    const std::string_view digits = key.substr(prefix.size());
    if (digits.empty() || digits.size() > 4) return false;
    for (char c : digits)
        if (c < '0' || c > '9') return false;
    return true;
}

Answer getUserInfo(GameCall& call) {
    auto info = call.jsonField("info_type", 4096);
    // The order of the tests matters: "type" is looked up only once the value is known to be an
    // object that has it.
    if (!info || !info->is_object() || !info->contains("type") || !(*info)["type"].is_array() ||
        (*info)["type"].size() > MaxSections)
        return Answer::fail(ErrorKey::RequestDataError);
    for (const auto& entry : (*info)["type"]) {
        if (!entry.is_string()) return Answer::fail(ErrorKey::RequestDataError);
        if (entry == "friend" || entry == "unfd_cnt" || entry == "cobattle") {
            // Runs once for the request, however many of the three names are asked for, and before
            // any section is built, so the friend sections read the settled state.
            settleComputerFriends(call.db, call.ctx.rules, call.uin, call.now);
            break;
        }
    }
    // Loaded after the settling above, and shared by the sections that read the player.
    PlayerRow player = call.player();
    nlohmann::json data = nlohmann::json::object();
    for (const auto& entry : (*info)["type"]) {
        const std::string& name = entry.get_ref<const std::string&>();
        if (auto value = section(call, player, name)) data[name] = std::move(*value);
        // "daily_energy" is no section of its own: asking for it adds the player record, under
        // "player".
        if (name == "daily_energy") data["player"] = playerRecord(player, call.ctx.clock, call.now);
    }
    return Answer::ok(std::move(data));
}

Answer getBatchRandomNames(GameCall& call) {
    const auto language = nameLanguageOf(call.form.find("lang"));
    // The field named "1" only has to be present with the value 1; the number of names is fixed at
    // 10 below.
    if (!call.intField("1", 1, 1) || !language) return Answer::fail(ErrorKey::RequestDataError);
    return Answer::ok(randomNameBatch(call.db, call.ctx.rules, call.ctx.random, 10, *language));
}

// Serves both the first choice of a name and later icon changes. The refusals run from the form of
// the request, through the name's own rules, to the account's state, and nothing is written before
// all have passed.
Answer commitNameAndIcon(GameCall& call) {
    const std::string* name = call.textField("dis_name", 4 * MaxNameBytes);
    auto icon = call.intField("icon", 0, 14);
    if (!name || !icon) return Answer::fail(ErrorKey::RequestDataError);
    if (!isAcceptableName(*name)) return Answer::fail(ErrorKey::InvalidParam);
    PlayerRow player = call.player();
    // An account that already has its name must send that same name again, which leaves the icon
    // as the one thing it can change.
    if (!player.newUser() && player.disName != *name) return Answer::fail(ErrorKey::InvalidOperation);
    // Asked for new accounts only: the lookup is given just the name, with no account to leave
    // out, so a named account is not tested against its own.
    if (player.newUser() && isNameTaken(call.db, *name)) return Answer::fail(ErrorKey::DisNameExist);
    player.disName = *name;
    // Avatar 0 is "none chosen": keep the one the server proposed, so the player never shows a missing picture.
    player.icon = *icon == 0 ? player.randIcon : *icon;
    savePlayer(call.db, player);
    return Answer::ok({{"player", playerRecord(player, call.ctx.clock, call.now)}});
}

Answer syncGuideStep(GameCall& call) {
    const std::string* key = call.textField("step_id", 64);
    const std::string* value = call.textField("step_val", 64);
    if (!key || !value) return Answer::fail(ErrorKey::RequestDataError);
    // The client only ever marks a step done: "Endless" or "Tollgate" and a step number, value 1.
    if (!isGuideStepKey(*key) || *value != "1") return Answer::fail(ErrorKey::RequestDataError);
    // A step sent again keeps its one row and is still answered with ok, so the client may repeat
    // the request.
    call.db.prepare("INSERT INTO guide_step(uin, key, val) VALUES(?1, ?2, '1') ON CONFLICT(uin, key) DO NOTHING")
        .bind(1, call.uin)
        .bind(2, *key)
        .run();
    return Answer::ok();
}

// Gives the gift once per window. Both refusals come before the player is changed, so a refused
// claim saves nothing.
Answer getDailyEnergy(GameCall& call) {
    PlayerRow player = call.player();
    auto window = Energy::dailyWindowAt(call.ctx.clock, call.now);
    if (!window) return Answer::fail(DailyEnergyClosed);
    // Only the last claimed window is remembered, so equality is the whole test; a claim in
    // another window replaces it.
    if (*window == player.dailyEnergyWindow) return Answer::fail(DailyEnergyClaimed);
    // The energy is brought up to now before the gift is added, then settled again with the gift
    // in it, so the saved state fits the new total.
    settleEnergy(player, call.ctx.clock, call.now);
    player.energy.strength += Energy::DailyEnergyGift;
    player.energy = Energy::settle(call.ctx.clock, player.energy, call.now);
    player.dailyEnergyWindow = *window;
    savePlayer(call.db, player);
    // The table holds one row for each account, and a new claim overwrites the window of the one
    // before.
    call.db.prepare("INSERT INTO daily_energy(uin, claimed_window) VALUES(?1, ?2) "
                    "ON CONFLICT(uin) DO UPDATE SET claimed_window = excluded.claimed_window")
        .bind(1, call.uin)
        .bind(2, *window)
        .run();
    return Answer::ok({{"player", playerRecord(player, call.ctx.clock, call.now)}, {"energy", Energy::DailyEnergyGift}});
}

} // namespace localserver
