// The automatic upgrade of the team: every hero of the team is levelled up in team order as far as
// the gold and the player's level allow, then every item the team wears is fed weapon oils up to
// its hero's level. The price run works out the same plan and changes nothing.
#include "server/HeroRequests.hpp"

#include "server/Backpack.hpp"
#include "server/Fates.hpp"
#include "server/Heroes.hpp"
#include "server/Rewards.hpp"
#include "server/TaskCounts.hpp"

#include <algorithm>
#include <limits>
#include <optional>
#include <set>

namespace localserver {

namespace {

// One worn item as the plan sees it: `exp` is read from the store and then raised in memory by
// makePlan. `changed` tells carryOut which rows to write, so it must be set together with any
// change of `exp`.
struct PlannedItem {
    std::int64_t uuid = 0;
    std::string equipId;
    std::int64_t exp = 0;
    bool changed = false;
};

// A hero with the items it wears, in slot order. `level` starts as the stored level and is raised
// while planning. `changed` covers the level alone, as each item carries its own flag.
struct PlannedHero {
    std::int64_t id = 0;
    std::int64_t level = 1;
    bool changed = false;
    std::vector<PlannedItem> items;
};

// The result of makePlan, held in memory until carryOut writes it. The gold is not written by
// carryOut: the caller takes `gold` off the player and saves the row itself.
struct Plan {
    std::vector<PlannedHero> heroes;
    std::int64_t gold = 0;                          // gold spent
    std::vector<std::pair<std::string, std::int64_t>> oilsLeft;  // every oil with its count afterwards
};

// Appends to each hero's list, so the heroes must come in with `items` empty. It reads what is
// worn at this moment, so a swap of items has to be written before this runs.
void loadItems(Database& db, std::int64_t uin, std::vector<PlannedHero>& heroes) {
    for (PlannedHero& hero : heroes) {
        // The slot order decides who gets scarce oils: makePlan feeds items in the order they are
        // listed here.
        auto items = db.prepare("SELECT uuid, equip_id, exp FROM item WHERE uin = ?1 AND tower_id = ?2 ORDER BY slot");
        items.bind(1, uin).bind(2, hero.id);
        while (items.step()) hero.items.push_back({items.getInt(0), items.getText(1), items.getInt(2), false});
    }
}

std::vector<PlannedHero> loadTeam(Database& db, std::int64_t uin) {
    std::vector<PlannedHero> heroes;
    // The join drops a team position whose hero is not among the player's own. The order by
    // position is what gives the first hero of the team the first claim on gold and oils.
    auto team = db.prepare("SELECT t.id, t.lvl FROM team m JOIN tower t ON t.uin = m.uin AND t.id = m.tower_id "
                           "WHERE m.uin = ?1 ORDER BY m.pos");
    team.bind(1, uin);
    while (team.step()) heroes.push_back({team.getInt(0), team.getInt(1), false, {}});
    loadItems(db, uin, heroes);
    return heroes;
}

// The levels and oils for `heroes`, in their order.
Plan makePlan(GameCall& call, const PlayerRow& player, std::vector<PlannedHero> heroes) {
    // Works on copies and reads the store without writing to it, which is why the price run and
    // the real run can share it. All levels are settled before any oil is spent, because an item's
    // target depends on its hero's final level.
    const UpgradeRules& rules = call.ctx.rules.upgrade;
    Plan plan;
    plan.heroes = std::move(heroes);
    const std::int64_t playerLevel = rules.playerLevel(player.exp);
    // A running balance shared by all heroes. `player` itself is left as it was, so callers still
    // hold the full gold and subtract `plan.gold` afterwards.
    std::int64_t gold = player.gold;
    for (PlannedHero& hero : plan.heroes) {
        // Buys one level at a time until the player's level, the end of the cost table or the gold
        // stops it. With 300 gold, a player level of 5 and costs of 100 at level 3 and 150 at
        // level 4, a level 3 hero reaches 5 for 250, leaving 50. Running short ends the loop for
        // this hero alone, so a later hero with a cheaper next level can still use the rest.
        for (;;) {
            // The cost is looked up by the level the hero has now, so an entry is the price of
            // leaving that level. A missing or non-positive entry ends the climb.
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
    // `oils` and `oilExp` run in parallel: index k means the same oil in both, in the order of
    // `rules.oils`. Counts go down here in memory only.
    std::vector<std::pair<std::string, std::int64_t>> oils;  // id, count held
    std::vector<std::int64_t> oilExp;
    for (const auto& [id, exp] : rules.oils) {
        oils.emplace_back(id, counterOf(call.db, call.uin, CounterKind::Tool, id));
        oilExp.push_back(exp);
    }
    // Unchanged heroes are visited too, since a hero that gained no level may still wear items
    // that lag behind it.
    for (PlannedHero& hero : plan.heroes) {
        for (PlannedItem& item : hero.items) {
            // The hero's level is turned into experience and back into a level for this very item,
            // and `need` is the experience at which that level starts.
            const std::int64_t target = rules.equipLevel(item.equipId, rules.equipStartExp(hero.level));
            const std::int64_t need = rules.equipStartExp(target);
            // An item never goes past its hero's level.
            const std::int64_t cap = std::max(need, rules.equipStartExp(target + 1) - 1);
            // Feeds one oil per turn until the target level is reached or the oils run out. The
            // cap is the last point before the next level: if the target starts at 1000 and the
            // next level at 1200, an item at 950 fed an oil worth 300 ends at 1199, not 1250.
            // Taking the larger of the two for the cap keeps it from falling below `need`, where
            // the loop would burn oils without ever finishing.
            while (item.exp < need) {
                const std::int64_t gap = need - item.exp;
                // The largest oil that does not overshoot, else the smallest one left.
                std::optional<std::size_t> pick;
                // Keeps the last index that fits, which is the largest oil as long as `rules.oils`
                // runs from small to large. With one oil of 100, five of 10 and a gap of 130, it
                // takes the 100 and then three of the 10s.
                for (std::size_t k = 0; k < oils.size(); ++k)
                    if (oils[k].second > 0 && oilExp[k] <= gap) pick = k;
                // Runs only when nothing fitted, and stops at the first oil still held. For a gap
                // of 7 with just 10s left, one 10 is used and the cap trims what goes over a
                // level.
                for (std::size_t k = 0; !pick && k < oils.size(); ++k)
                    if (oils[k].second > 0) pick = k;
                // No oil of any kind is left; the item keeps what it has gained so far.
                if (!pick) break;
                --oils[*pick].second;
                item.exp = std::min(cap, item.exp + oilExp[*pick]);
                item.changed = true;
            }
        }
    }
    // Handed over only now, after the last item, so the counts are the final ones. Oils that were
    // not touched, or are used up, stay in the list.
    plan.oilsLeft = std::move(oils);
    return plan;
}

// Hero levels raised count for the upgrade task and achievement.
void countUpgrades(GameCall& call, std::int64_t levels) {
    countTask(countingOf(call), TaskCode::HeroUpgrades, levels);
    countAchievement(countingOf(call), AchievementCode::HeroUpgrades, levels);
}

// Writes a plan's oils, levels and item experience; returns the records of the heroes it changed.
nlohmann::json carryOut(GameCall& call, const Plan& plan, Reward& reward) {
    // The plan holds final counts while addCounter takes a difference, so the held count is read
    // again: 8 held and 5 planned gives -3. Unchanged oils are skipped and so add nothing to the
    // reward's backpack changes. The plan must be carried out before anything else alters these
    // counts.
    for (const auto& [id, count] : plan.oilsLeft) {
        const std::int64_t held = counterOf(call.db, call.uin, CounterKind::Tool, id);
        if (held != count) addCounter(call.db, call.uin, CounterKind::Tool, id, count - held, reward.backpack);
    }
    nlohmann::json towers = nlohmann::json::array();
    std::int64_t raised = 0;
    for (const PlannedHero& hero : plan.heroes) {
        if (hero.changed) {
            // The old level has to be read before the update below overwrites it, as the plan does
            // not keep it. The difference feeds the count of levels raised over all heroes.
            auto was = call.db.prepare("SELECT lvl FROM tower WHERE uin = ?1 AND id = ?2");
            was.bind(1, call.uin).bind(2, hero.id);
            if (was.step()) raised += std::max<std::int64_t>(0, hero.level - was.getInt(0));
            call.db.prepare("UPDATE tower SET lvl = ?3 WHERE uin = ?1 AND id = ?2")
                .bind(1, call.uin)
                .bind(2, hero.id)
                .bind(3, hero.level)
                .run();
        }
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
        // The record is read back from the store, so it must come after both the level and the
        // item updates. A hero with neither change is left out, and an empty array therefore means
        // the plan changed nothing.
        if (hero.changed || itemChanged) towers.push_back(towerRecord(call.db, call.uin, hero.id));
    }
    countUpgrades(call, raised);
    return towers;
}

// Puts on hero `heroId` (of type `heroType`), slot by slot, the best unworn item of its class for
// the slot (highest star, then highest level) when it beats the worn one: a higher star, or the
// same star and a higher level. Returns whether anything was swapped.
bool wearBestPieces(GameCall& call, std::int64_t heroId, int heroType, Reward& reward) {
    const UpgradeRules& upgrade = call.ctx.rules.upgrade;
    struct Piece {
        std::int64_t uuid = 0;
        std::string equipId;
        std::int64_t exp = 0;
        int star = 0;
        std::int64_t level = 0;
    };
    // Expects a row of uuid, equip_id and exp in that order, which both queries below select. An
    // item without an entry in `equipPlace` has no known star and gives nothing.
    auto pieceOf = [&](Statement& st) -> std::optional<Piece> {
        auto place = call.ctx.rules.equipPlace.find(st.getText(1));
        if (place == call.ctx.rules.equipPlace.end()) return std::nullopt;
        const std::int64_t exp = st.getInt(2);
        return Piece{st.getInt(0), st.getText(1), exp, place->second.star, upgrade.equipLevel(st.getText(1), exp)};
    };
    bool swapped = false;
    // Each slot is settled and written before the next is looked at. A piece taken off goes back
    // to the bag, but the slot check keeps it from being picked for a different slot.
    for (int slot = 1; slot <= 3; ++slot) {
        std::optional<Piece> worn;
        auto wornSt = call.db.prepare("SELECT uuid, equip_id, exp FROM item WHERE uin = ?1 AND tower_id = ?2 AND slot = ?3");
        wornSt.bind(1, call.uin).bind(2, heroId).bind(3, slot);
        if (wornSt.step()) worn = pieceOf(wornSt);
        std::optional<Piece> best;
        // A null `tower_id` marks an item as lying in the bag. The fixed order settles ties: a
        // later piece must be strictly better to replace the current best, so among equals the
        // lowest uuid wins.
        auto bag = call.db.prepare("SELECT uuid, equip_id, exp FROM item WHERE uin = ?1 AND tower_id IS NULL ORDER BY uuid");
        bag.bind(1, call.uin);
        while (bag.step()) {
            auto place = call.ctx.rules.equipPlace.find(bag.getText(1));
            if (place == call.ctx.rules.equipPlace.end() || place->second.equipClass != heroType || place->second.slot != slot)
                continue;
            auto piece = pieceOf(bag);
            if (piece && (!best || piece->star > best->star || (piece->star == best->star && piece->level > best->level)))
                best = piece;
        }
        // An equal piece is not swapped in, so repeating the call does not shuffle items. Against
        // a worn piece of star 4 and level 10, a star 4 at level 12 wins, while a star 3 at level
        // 30 does not. For an empty slot any fitting piece will do.
        if (!best || (worn && !(best->star > worn->star || (best->star == worn->star && best->level > worn->level))))
            continue;
        if (worn) {
            // Both columns are cleared together, and the experience stays on the row, so the piece
            // returns to the bag as strong as it was worn. Each move is also noted in
            // `reward.backpack`, from which the callers build the answer's backpack changes.
            call.db.prepare("UPDATE item SET tower_id = NULL, slot = NULL WHERE uin = ?1 AND uuid = ?2").bind(1, call.uin).bind(2, worn->uuid).run();
            reward.backpack.itemAdded(worn->uuid, worn->equipId, worn->exp);
        }
        call.db.prepare("UPDATE item SET tower_id = ?3, slot = ?4 WHERE uin = ?1 AND uuid = ?2")
            .bind(1, call.uin)
            .bind(2, best->uuid)
            .bind(3, heroId)
            .bind(4, slot)
            .run();
        reward.backpack.itemRemoved(best->uuid);
        swapped = true;
    }
    return swapped;
}

} // namespace

// All or nothing: the levels are bought on local copies and the store is written after the whole
// count has passed, so a refusal halfway leaves level and gold as they were.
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
    // For a hero at level 5, a player level of 7 and a count of 3, the third turn finds 7 >= 7 and
    // refuses the request, including the two levels that would have been possible. The order of
    // the checks decides the error: player level first, then the cost table, then gold.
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
    // The loop can only end normally after `count` levels, so the requested number is also the
    // number raised.
    countUpgrades(call, *count);
    savePlayer(call.db, player);
    return Answer::ok({{"update_tower", nlohmann::json::array({towerRecord(call.db, call.uin, *id)})},
                       {"player", playerRecord(player, call.ctx.clock, call.now)}});
}

// Serves both the price question ("fee") and the upgrade itself ("normal"). The plan is worked out
// afresh on each call, so the upgrade follows the gold, levels and oils held at that moment, not a
// price quoted earlier.
Answer upgradeSelectCharacter(GameCall& call) {
    const std::string* type = call.textField("type", 16);
    if (!type || (*type != "fee" && *type != "normal")) return Answer::fail(ErrorKey::RequestDataError);
    PlayerRow player = call.player();
    Plan plan = makePlan(call, player, loadTeam(call.db, call.uin));
    if (*type == "fee") {
        nlohmann::json property = nlohmann::json::array();
        // Each oil becomes an object of its own with the id as key. The numbers are what would
        // remain, not what would be spent.
        for (const auto& [id, count] : plan.oilsLeft) property.push_back({{id, count}});
        return Answer::ok({{"cost_gold", plan.gold}, {"backpack", {{"property", std::move(property)}}}});
    }
    Reward reward;
    nlohmann::json towers = carryOut(call, plan, reward);
    // `plan.gold` was summed against this same `player.gold` and never exceeds it, so the
    // subtraction cannot go below zero unless the balance already was.
    player.gold -= plan.gold;
    savePlayer(call.db, player);
    nlohmann::json data = {{"update_tower", std::move(towers)},
                           {"update_tower_team", teamList(call.db, call.uin)},
                           {"player", playerRecord(player, call.ctx.clock, call.now)}};
    addRewardSections(data, call.db, call.uin, reward);
    return Answer::ok(std::move(data));
}

// Turns the hero into the next one named by its rule by changing `no` alone: the row keeps its id,
// level and worn items, and its team position stays valid.
Answer advanceCharacter(GameCall& call) {
    const auto id = call.intField("id", 1, std::numeric_limits<std::int64_t>::max());
    if (!id) return Answer::fail(ErrorKey::RequestDataError);
    auto hero = call.db.prepare("SELECT no FROM tower WHERE uin = ?1 AND id = ?2");
    hero.bind(1, call.uin).bind(2, *id);
    if (!hero.step()) return Answer::fail(ErrorKey::RequestDataError);
    const HeroRule* rule = call.ctx.rules.hero(hero.getText(0));
    if (!rule) return Answer::fail(ErrorKey::SystemError);
    // An empty name or "0" marks the end of the line. A name that the rules do not know also gives
    // null, and is answered in the same way as the last stage.
    const HeroRule* next = rule->upgradeTower.empty() || rule->upgradeTower == "0" ? nullptr : call.ctx.rules.hero(rule->upgradeTower);
    if (!next) return Answer::fail(ErrorKey::CharacterFullLevel);
    const std::int64_t held = counterOf(call.db, call.uin, CounterKind::Piece, rule->upgradeMaterial);
    // A rule without a material name is refused here even when it asks for a number of zero. With
    // a name and a number of zero the advance costs nothing, and the step below leaves the counter
    // alone.
    if (rule->upgradeMaterial.empty() || held < rule->upgradeMaterialNumbers) return Answer::fail(ErrorKey::AdvanceNeedMaterial);
    Reward reward;
    if (rule->upgradeMaterialNumbers > 0)
        addCounter(call.db, call.uin, CounterKind::Piece, rule->upgradeMaterial, -rule->upgradeMaterialNumbers, reward.backpack);
    call.db.prepare("UPDATE tower SET no = ?3 WHERE uin = ?1 AND id = ?2").bind(1, call.uin).bind(2, *id).bind(3, next->id).run();
    countAchievement(countingOf(call), AchievementCode::HeroAdvances);
    nlohmann::json data = {{"update_tower", nlohmann::json::array({towerRecord(call.db, call.uin, *id)})}};
    addRewardSections(data, call.db, call.uin, reward);
    return Answer::ok(std::move(data));
}

// Does for one hero what the team upgrade does for all, with a swap of pieces beforehand. It
// shares makePlan and carryOut by handing them a list of one hero.
Answer autoOneCharacter(GameCall& call) {
    const auto id = call.intField("id", 1, std::numeric_limits<std::int64_t>::max());
    if (!id) return Answer::fail(ErrorKey::RequestDataError);
    auto hero = call.db.prepare("SELECT lvl, no FROM tower WHERE uin = ?1 AND id = ?2");
    hero.bind(1, call.uin).bind(2, *id);
    if (!hero.step()) return Answer::fail(ErrorKey::RequestDataError);
    const std::int64_t startLevel = hero.getInt(0);
    const int heroType = heroTypeOf(hero.getText(1));
    // Must be taken before any piece changes place, since addFateChanges compares it with the
    // state after the swaps.
    const std::set<std::string> fatesBefore = heldFates(call.db, call.uin, call.ctx.rules);
    Reward reward;
    // Better pieces from the bag first, so the oils go to what the hero keeps wearing.
    const bool swapped = wearBestPieces(call, *id, heroType, reward);
    // The items are loaded after the swaps are written, so the plan feeds the new pieces.
    std::vector<PlannedHero> one{{*id, startLevel, false, {}}};
    loadItems(call.db, call.uin, one);
    PlayerRow player = call.player();
    Plan plan = makePlan(call, player, std::move(one));
    nlohmann::json towers = carryOut(call, plan, reward);
    // carryOut reports levels and item experience but knows nothing of the swaps, so a hero that
    // merely changed pieces is added here.
    if (towers.empty() && swapped) towers.push_back(towerRecord(call.db, call.uin, *id));
    // Nothing was swapped, levelled or fed. The reason is worked out by repeating makePlan's stop
    // conditions in their order; when neither the player's level nor the cost table was the limit,
    // it was the gold.
    if (towers.empty()) {
        const UpgradeRules& rules = call.ctx.rules.upgrade;
        const std::int64_t level = plan.heroes.front().level;
        if (level >= rules.playerLevel(player.exp)) return Answer::fail(ErrorKey::CharacterUpgrade);
        auto cost = rules.heroLevelCost.find(level);
        if (cost == rules.heroLevelCost.end() || cost->second <= 0) return Answer::fail(ErrorKey::CharacterFullLevel);
        return Answer::fail(ErrorKey::InsufficientGold);
    }
    player.gold -= plan.gold;
    savePlayer(call.db, player);
    nlohmann::json data = {{"update_tower", std::move(towers)}, {"player", playerRecord(player, call.ctx.clock, call.now)}};
    addFateChanges(data, fatesBefore, heldFates(call.db, call.uin, call.ctx.rules));
    addRewardSections(data, call.db, call.uin, reward);
    return Answer::ok(std::move(data));
}

// Replaces the whole line-up in one go. The order of the ids sent is the order handed to setTeam,
// and the store is not touched until every entry has passed.
Answer updateTowerTeam(GameCall& call) {
    auto body = call.jsonField("tower_team", 4096);
    if (!body || !body->is_object() || !body->contains("team") || !(*body)["team"].is_array())
        return Answer::fail(ErrorKey::RequestDataError);
    const nlohmann::json& list = (*body)["team"];
    auto size = call.db.prepare("SELECT COUNT(*) FROM team WHERE uin = ?1");
    size.bind(1, call.uin);
    const std::int64_t positions = size.step() ? size.getInt(0) : 0;
    // The new list must fill exactly as many positions as the team has now, so this request can
    // reorder or exchange heroes but not grow or shrink the team.
    if (positions < 1 || static_cast<std::int64_t>(list.size()) != positions) return Answer::fail(ErrorKey::RequestDataError);
    std::vector<std::int64_t> ids;
    for (const auto& entry : list) {
        // The client sends whole numbers; a text of one is the same id.
        std::optional<std::int64_t> id = entry.is_string() ? parseWhole(entry.get<std::string>())
                                                           : jsonWhole(entry, 1, std::numeric_limits<std::int64_t>::max());
        if (!id) return Answer::fail(ErrorKey::RequestDataError);
        // Compared after parsing, so 7 and "7" count as the same hero and the list is refused.
        if (std::find(ids.begin(), ids.end(), *id) != ids.end()) return Answer::fail(ErrorKey::RequestDataError);
        // Ownership is checked for each id, which also turns away a number that came in as text
        // and matches none of the player's heroes.
        auto owned = call.db.prepare("SELECT 1 FROM tower WHERE uin = ?1 AND id = ?2");
        owned.bind(1, call.uin).bind(2, *id);
        if (!owned.step()) return Answer::fail(ErrorKey::RequestDataError);
        ids.push_back(*id);
    }
    setTeam(call.db, call.uin, ids);
    return Answer::ok({{"update_tower_team", teamList(call.db, call.uin)}});
}

// Exchanges the worn item `src` of hero `id` for the bag item `dest`. Unlike the automatic swap it
// does not compare star or level, so a weaker piece is accepted.
Answer replaceEquipment(GameCall& call) {
    const auto id = call.intField("id", 1, std::numeric_limits<std::int64_t>::max());
    const auto src = call.intField("src", 1, std::numeric_limits<std::int64_t>::max());
    const auto dest = call.intField("dest", 1, std::numeric_limits<std::int64_t>::max());
    if (!id || !src || !dest) return Answer::fail(ErrorKey::RequestDataError);
    auto hero = call.db.prepare("SELECT no FROM tower WHERE uin = ?1 AND id = ?2");
    hero.bind(1, call.uin).bind(2, *id);
    if (!hero.step()) return Answer::fail(ErrorKey::RequestDataError);
    const int heroType = heroTypeOf(hero.getText(0));
    // Requiring this hero's id in the row proves that `src` is worn by it. The slot, item id and
    // experience are kept for later, as the update below clears the slot and the answer has to
    // describe the piece returned to the bag.
    auto worn = call.db.prepare("SELECT equip_id, exp, slot FROM item WHERE uin = ?1 AND uuid = ?2 AND tower_id = ?3");
    worn.bind(1, call.uin).bind(2, *src).bind(3, *id);
    if (!worn.step()) return Answer::fail(ErrorKey::RequestDataError);
    const std::string wornEquip = worn.getText(0);
    const std::int64_t wornExp = worn.getInt(1);
    const std::int64_t slot = worn.getInt(2);
    auto picked = call.db.prepare("SELECT equip_id, tower_id IS NOT NULL FROM item WHERE uin = ?1 AND uuid = ?2");
    picked.bind(1, call.uin).bind(2, *dest);
    if (!picked.step()) return Answer::fail(ErrorKey::InsufficientMaterial);
    // Refuses an item worn by any hero, this one included, so sending the same uuid as `src` and
    // `dest` also ends here.
    if (picked.getInt(1) != 0) return Answer::fail(ErrorKey::TowerHadEquip);
    auto place = call.ctx.rules.equipPlace.find(picked.getText(0));
    // The new piece must be made for this hero's type and for the very slot being emptied, since
    // it is put there without a further check.
    if (place == call.ctx.rules.equipPlace.end() || place->second.equipClass != heroType || place->second.slot != slot)
        return Answer::fail(ErrorKey::RequestDataError);
    const std::set<std::string> fatesBefore = heldFates(call.db, call.uin, call.ctx.rules);
    call.db.prepare("UPDATE item SET tower_id = NULL, slot = NULL WHERE uin = ?1 AND uuid = ?2").bind(1, call.uin).bind(2, *src).run();
    call.db.prepare("UPDATE item SET tower_id = ?3, slot = ?4 WHERE uin = ?1 AND uuid = ?2")
        .bind(1, call.uin)
        .bind(2, *dest)
        .bind(3, *id)
        .bind(4, slot)
        .run();
    Reward reward;
    reward.backpack.itemRemoved(*dest);
    reward.backpack.itemAdded(*src, wornEquip, wornExp);
    nlohmann::json data = {{"update_tower", nlohmann::json::array({towerRecord(call.db, call.uin, *id)})}};
    addFateChanges(data, fatesBefore, heldFates(call.db, call.uin, call.ctx.rules));
    addRewardSections(data, call.db, call.uin, reward);
    return Answer::ok(std::move(data));
}

// Feeds a chosen number of one oil to an item. Here the limit is the exact start of the hero's
// level, whereas makePlan lets the last oil carry an item further into its target level.
Answer upgradeEquipment(GameCall& call) {
    const auto uuid = call.intField("id", 1, std::numeric_limits<std::int64_t>::max());
    const auto heroId = call.intField("tower_id", 1, std::numeric_limits<std::int64_t>::max());
    auto cost = call.jsonField("cost", 256);
    // `cost` must hold exactly one pair, the oil's id and the count, because just the first entry
    // is read below.
    if (!uuid || !heroId || !cost || !cost->is_object() || cost->size() != 1) return Answer::fail(ErrorKey::RequestDataError);
    const std::string oil = cost->begin().key();
    const UpgradeRules& rules = call.ctx.rules.upgrade;
    auto kind = std::find_if(rules.oils.begin(), rules.oils.end(), [&](const auto& entry) { return entry.first == oil; });
    if (kind == rules.oils.end()) return Answer::fail(ErrorKey::RequestDataError);
    const auto count = jsonWhole(cost->begin().value(), 1, 1'000'000);
    if (!count) return Answer::fail(ErrorKey::RequestDataError);
    if (counterOf(call.db, call.uin, CounterKind::Tool, oil) < *count) return Answer::fail(ErrorKey::InsufficientTool);
    auto hero = call.db.prepare("SELECT lvl FROM tower WHERE uin = ?1 AND id = ?2");
    hero.bind(1, call.uin).bind(2, *heroId);
    if (!hero.step()) return Answer::fail(ErrorKey::RequestDataError);
    const std::int64_t cap = rules.equipStartExp(hero.getInt(0));
    auto item = call.db.prepare("SELECT exp FROM item WHERE uin = ?1 AND uuid = ?2 AND tower_id = ?3");
    item.bind(1, call.uin).bind(2, *uuid).bind(3, *heroId);
    if (!item.step()) return Answer::fail(ErrorKey::RequestDataError);
    const std::int64_t exp = item.getInt(0);
    if (exp >= cap) return Answer::fail(ErrorKey::EquipmentFullGrade);
    // With a cap of 1000, an item at 940 and three oils worth 50 each, the sum of 1090 is cut to
    // 1000. The full count of three is still taken from the player.
    const std::int64_t fed = std::min(cap, exp + *count * kind->second);
    call.db.prepare("UPDATE item SET exp = ?3 WHERE uin = ?1 AND uuid = ?2").bind(1, call.uin).bind(2, *uuid).bind(3, fed).run();
    Reward reward;
    addCounter(call.db, call.uin, CounterKind::Tool, oil, -*count, reward.backpack);
    nlohmann::json data = {{"update_tower", nlohmann::json::array({towerRecord(call.db, call.uin, *heroId)})}};
    addRewardSections(data, call.db, call.uin, reward);
    return Answer::ok(std::move(data));
}

} // namespace localserver
