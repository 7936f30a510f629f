// The automatic upgrade of the team: every hero of the team is levelled up in team order as far as
// the gold and the player's level allow, then every item the team wears is fed weapon oils up to
// its hero's level. The price run works out the same plan and changes nothing.
#include "server/HeroRequests.hpp"

#include "server/Backpack.hpp"
#include "server/Heroes.hpp"
#include "server/Rewards.hpp"

#include <algorithm>
#include <limits>

namespace localserver {

namespace {

struct PlannedItem {
    std::int64_t uuid = 0;
    std::string equipId;
    std::int64_t exp = 0;
    bool changed = false;
};

struct PlannedHero {
    std::int64_t id = 0;
    std::int64_t level = 1;
    bool changed = false;
    std::vector<PlannedItem> items;
};

struct Plan {
    std::vector<PlannedHero> heroes;
    std::int64_t gold = 0;                          // gold spent
    std::vector<std::pair<std::string, std::int64_t>> oilsLeft;  // every oil with its count afterwards
};

std::vector<PlannedHero> loadTeam(Database& db, std::int64_t uin) {
    std::vector<PlannedHero> heroes;
    auto team = db.prepare("SELECT t.id, t.lvl FROM team m JOIN tower t ON t.uin = m.uin AND t.id = m.tower_id "
                           "WHERE m.uin = ?1 ORDER BY m.pos");
    team.bind(1, uin);
    while (team.step()) heroes.push_back({team.getInt(0), team.getInt(1), false, {}});
    for (PlannedHero& hero : heroes) {
        auto items = db.prepare("SELECT uuid, equip_id, exp FROM item WHERE uin = ?1 AND tower_id = ?2 ORDER BY slot");
        items.bind(1, uin).bind(2, hero.id);
        while (items.step()) hero.items.push_back({items.getInt(0), items.getText(1), items.getInt(2), false});
    }
    return heroes;
}

Plan makePlan(GameCall& call, const PlayerRow& player) {
    const UpgradeRules& rules = call.ctx.rules.upgrade;
    Plan plan;
    plan.heroes = loadTeam(call.db, call.uin);
    const std::int64_t playerLevel = rules.playerLevel(player.exp);
    std::int64_t gold = player.gold;
    for (PlannedHero& hero : plan.heroes) {
        for (;;) {
            auto cost = rules.heroLevelCost.find(hero.level);
            if (hero.level >= playerLevel || cost == rules.heroLevelCost.end() || cost->second <= 0 ||
                gold < cost->second)
                break;
            gold -= cost->second;
            plan.gold += cost->second;
            ++hero.level;
            hero.changed = true;
        }
    }
    std::vector<std::pair<std::string, std::int64_t>> oils;  // id, count held
    std::vector<std::int64_t> oilExp;
    for (const auto& [id, exp] : rules.oils) {
        oils.emplace_back(id, counterOf(call.db, call.uin, CounterKind::Tool, id));
        oilExp.push_back(exp);
    }
    for (PlannedHero& hero : plan.heroes) {
        for (PlannedItem& item : hero.items) {
            const std::int64_t target = rules.equipLevel(item.equipId, rules.equipStartExp(hero.level));
            const std::int64_t need = rules.equipStartExp(target);
            // An item never goes past its hero's level.
            const std::int64_t cap = std::max(need, rules.equipStartExp(target + 1) - 1);
            while (item.exp < need) {
                const std::int64_t gap = need - item.exp;
                // The largest oil that does not overshoot, else the smallest one left.
                std::optional<std::size_t> pick;
                for (std::size_t k = 0; k < oils.size(); ++k)
                    if (oils[k].second > 0 && oilExp[k] <= gap) pick = k;
                for (std::size_t k = 0; !pick && k < oils.size(); ++k)
                    if (oils[k].second > 0) pick = k;
                if (!pick) break;
                --oils[*pick].second;
                item.exp = std::min(cap, item.exp + oilExp[*pick]);
                item.changed = true;
            }
        }
    }
    plan.oilsLeft = std::move(oils);
    return plan;
}

} // namespace

Answer upgradeCharacter(GameCall& call) {
    const auto id = call.intField("id", 1, std::numeric_limits<std::int64_t>::max());
    // The hero screen sends the levels of one hold; no hero has more levels than that.
    const auto count = call.intField("count", 1, 1000);
    if (!id || !count) return Answer::fail(ErrorKey::RequestDataError);
    auto hero = call.db.prepare("SELECT lvl FROM tower WHERE uin = ?1 AND id = ?2");
    hero.bind(1, call.uin).bind(2, *id);
    if (!hero.step()) return Answer::fail(ErrorKey::RequestDataError);
    std::int64_t level = hero.getInt(0);
    PlayerRow player = call.player();
    const UpgradeRules& rules = call.ctx.rules.upgrade;
    const std::int64_t playerLevel = rules.playerLevel(player.exp);
    for (std::int64_t n = 0; n < *count; ++n) {
        // The player's level is never above the curve's last, so this also stops at the level cap.
        if (level >= playerLevel) return Answer::fail(ErrorKey::CharacterUpgrade);
        auto cost = rules.heroLevelCost.find(level);
        if (cost == rules.heroLevelCost.end() || cost->second <= 0) return Answer::fail(ErrorKey::CharacterFullLevel);
        if (player.gold < cost->second) return Answer::fail(ErrorKey::InsufficientGold);
        player.gold -= cost->second;
        ++level;
    }
    call.db.prepare("UPDATE tower SET lvl = ?3 WHERE uin = ?1 AND id = ?2").bind(1, call.uin).bind(2, *id).bind(3, level).run();
    savePlayer(call.db, player);
    return Answer::ok({{"update_tower", nlohmann::json::array({towerRecord(call.db, call.uin, *id)})},
                       {"player", playerRecord(player, call.ctx.clock, call.now)}});
}

Answer upgradeSelectCharacter(GameCall& call) {
    const std::string* type = call.textField("type", 16);
    if (!type || (*type != "fee" && *type != "normal")) return Answer::fail(ErrorKey::RequestDataError);
    PlayerRow player = call.player();
    Plan plan = makePlan(call, player);
    if (*type == "fee") {
        nlohmann::json property = nlohmann::json::array();
        for (const auto& [id, count] : plan.oilsLeft) property.push_back({{id, count}});
        return Answer::ok({{"cost_gold", plan.gold}, {"backpack", {{"property", std::move(property)}}}});
    }
    Reward reward;
    for (const auto& [id, count] : plan.oilsLeft) {
        const std::int64_t held = counterOf(call.db, call.uin, CounterKind::Tool, id);
        if (held != count) addCounter(call.db, call.uin, CounterKind::Tool, id, count - held, reward.backpack);
    }
    nlohmann::json towers = nlohmann::json::array();
    for (const PlannedHero& hero : plan.heroes) {
        if (hero.changed)
            call.db.prepare("UPDATE tower SET lvl = ?3 WHERE uin = ?1 AND id = ?2")
                .bind(1, call.uin)
                .bind(2, hero.id)
                .bind(3, hero.level)
                .run();
        bool itemChanged = false;
        for (const PlannedItem& item : hero.items) {
            if (!item.changed) continue;
            itemChanged = true;
            call.db.prepare("UPDATE item SET exp = ?3 WHERE uin = ?1 AND uuid = ?2")
                .bind(1, call.uin)
                .bind(2, item.uuid)
                .bind(3, item.exp)
                .run();
        }
        if (hero.changed || itemChanged) towers.push_back(towerRecord(call.db, call.uin, hero.id));
    }
    player.gold -= plan.gold;
    savePlayer(call.db, player);
    nlohmann::json data = {{"update_tower", std::move(towers)},
                           {"update_tower_team", teamList(call.db, call.uin)},
                           {"player", playerRecord(player, call.ctx.clock, call.now)}};
    addRewardSections(data, call.db, call.uin, reward);
    return Answer::ok(std::move(data));
}

} // namespace localserver
