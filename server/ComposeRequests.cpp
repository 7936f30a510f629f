// Composing: every input is checked against the recipe before anything is spent, in the request's
// transaction.
#include "server/ComposeRequests.hpp"

#include "server/Backpack.hpp"
#include "server/Fates.hpp"
#include "server/Heroes.hpp"
#include "server/Rewards.hpp"

#include <algorithm>
#include <limits>
#include <map>
#include <set>

namespace localserver {

namespace {

constexpr std::int64_t MaxId = std::numeric_limits<std::int64_t>::max();
// "A hero already owned": the game's own key for a second hero of a type.
constexpr std::string_view TowerExist = "HintTowerExist";

} // namespace

Answer advanceEquipment(GameCall& call) {
    const std::string* towerText = call.textField("tower_id", 20);
    const auto uuid = call.intField("id", 1, MaxId);
    const std::string* target = call.textField("target", 64);
    auto cost = call.jsonField("cost", 8192);
    // The cost must have exactly the two keys `equip` and `material`, and `material` must be
    // empty: the materials come from the recipe, so a client cannot name its own.
    if (!towerText || !uuid || !target || !cost || !cost->is_object() || cost->size() != 2 || !cost->contains("equip") ||
        !(*cost)["equip"].is_array() || !cost->contains("material") || !(*cost)["material"].is_object() ||
        !(*cost)["material"].empty())
        return Answer::fail(ErrorKey::RequestDataError);
    std::optional<std::int64_t> heroId;
    // An empty `tower_id` leaves `heroId` unset, which stands for an unworn item in the comparison
    // with `wornBy` and in the choice of answer at the end.
    if (!towerText->empty()) {
        heroId = parseWhole(*towerText);
        if (!heroId) return Answer::fail(ErrorKey::RequestDataError);
    }
    // Matching `uin` as well as `uuid` keeps the request to the account's own items; another
    // player's uuid finds no row.
    auto main = call.db.prepare("SELECT equip_id, exp, tower_id FROM item WHERE uin = ?1 AND uuid = ?2");
    main.bind(1, call.uin).bind(2, *uuid);
    if (!main.step()) return Answer::fail(ErrorKey::InsufficientMaterial);
    const std::string mainEquip = main.getText(0);
    const std::int64_t mainExp = main.getInt(1);
    const std::optional<std::int64_t> wornBy = main.isNull(2) ? std::nullopt : std::optional<std::int64_t>(main.getInt(2));
    // A worn item is composed only for its hero; an item in the bag only without one.
    if (wornBy != heroId) return Answer::fail(heroId ? ErrorKey::RequestDataError : ErrorKey::TowerHadEquip);
    const auto& recipes = call.ctx.rules.recipes;
    auto from = recipes.find(mainEquip);
    auto to = recipes.find(*target);
    // The step must be known from both ends: the current item lists the target among its next
    // grades, and the target's recipe names the current item as its main input.
    if (from == recipes.end() || to == recipes.end() ||
        std::find(from->second.next.begin(), from->second.next.end(), *target) == from->second.next.end() ||
        to->second.main != mainEquip)
        return Answer::fail(ErrorKey::RequestDataError);
    const EquipRecipe& recipe = to->second;

    // The equipment the recipe takes, by id, against the items named.
    std::map<std::string, std::int64_t> wanted;
    // Inputs that repeat an id are summed, so needs of 1 and 2 become 3. Inputs that need nothing
    // are left out, because a zero entry would make `wanted` differ from `named`, which has no
    // zero counts.
    for (const auto& input : recipe.inputs)
        if (input.kind == 1 && input.need > 0) wanted[input.id] += input.need;
    std::map<std::string, std::int64_t> named;
    std::set<std::int64_t> costs;
    for (const auto& entry : (*cost)["equip"]) {
        std::optional<std::int64_t> id = entry.is_string() ? parseWhole(entry.get<std::string>()) : jsonWhole(entry, 1, MaxId);
        // The item being advanced cannot pay for itself, and a uuid named twice is refused;
        // otherwise one item would count as two inputs while only one row is deleted.
        if (!id || *id == *uuid || !costs.insert(*id).second) return Answer::fail(ErrorKey::RequestDataError);
        auto item = call.db.prepare("SELECT equip_id, tower_id IS NOT NULL FROM item WHERE uin = ?1 AND uuid = ?2");
        item.bind(1, call.uin).bind(2, *id);
        if (!item.step()) return Answer::fail(ErrorKey::InsufficientMaterial);
        // A worn item is not taken as an input, so no hero loses equipment through another item's
        // recipe.
        if (item.getInt(1) != 0) return Answer::fail(ErrorKey::TowerHadEquip);
        ++named[item.getText(0)];
    }
    // The maps must be equal, so a missing, surplus or wrong item is refused alike. With a recipe
    // that takes no equipment, only an empty `equip` list passes.
    if (named != wanted) return Answer::fail(ErrorKey::RequestDataError);
    // The material counters are checked before the first write below, so a shortage is answered
    // with nothing spent.
    for (const auto& input : recipe.inputs)
        if (input.kind != 1 && input.need > 0 && counterOf(call.db, call.uin, CounterKind::Material, input.id) < input.need)
            return Answer::fail(ErrorKey::InsufficientMaterial);

    // Read before the items change; the same call after the update gives the other half of the
    // comparison for addFateChanges.
    const std::set<std::string> fatesBefore = heldFates(call.db, call.uin, call.ctx.rules);
    Reward reward;
    for (const auto& input : recipe.inputs)
        if (input.kind != 1 && input.need > 0)
            addCounter(call.db, call.uin, CounterKind::Material, input.id, -input.need, reward.backpack);
    // Each deleted row is also noted in the reward's backpack part, from which addRewardSections
    // builds its share of the answer.
    for (std::int64_t id : costs) {
        call.db.prepare("DELETE FROM item WHERE uin = ?1 AND uuid = ?2").bind(1, call.uin).bind(2, id).run();
        reward.backpack.itemRemoved(id);
    }
    // Only the equipment id changes. The row keeps its uuid, experience and wearer, so the item
    // stays on its hero.
    call.db.prepare("UPDATE item SET equip_id = ?3 WHERE uin = ?1 AND uuid = ?2").bind(1, call.uin).bind(2, *uuid).bind(3, *target).run();
    nlohmann::json data = nlohmann::json::object();
    // A worn item is reported through its hero's record, read after the update so that it shows
    // the new grade. An unworn one is reported as an added item under its old uuid with its old
    // experience.
    if (heroId)
        data["update_tower"] = nlohmann::json::array({towerRecord(call.db, call.uin, *heroId)});
    else
        reward.backpack.itemAdded(*uuid, *target, mainExp);
    addFateChanges(data, fatesBefore, heldFates(call.db, call.uin, call.ctx.rules));
    addRewardSections(data, call.db, call.uin, reward);
    return Answer::ok(std::move(data));
}

Answer composeCharacter(GameCall& call) {
    const std::string* id = call.textField("object_id", 32);
    if (!id) return Answer::fail(ErrorKey::RequestDataError);
    const HeroRule* rule = call.ctx.rules.hero(*id);
    // The rule found must be its own prototype: an id whose rule names another prototype is
    // refused.
    if (!rule || rule->prototype != *id) return Answer::fail(ErrorKey::RequestDataError);
    // Ownership is tested by type, so holding a hero of this prototype under another id also stops
    // the request.
    if (heroOfType(call.db, call.uin, rule->prototype)) return Answer::fail(TowerExist);
    // A hero without a piece id or with a piece count of zero or less cannot be composed. Without
    // this test a count of 0 would pass the next check and make the hero for nothing.
    if (rule->upgradeMaterial.empty() || rule->madeUp <= 0) return Answer::fail(ErrorKey::RequestDataError);
    if (counterOf(call.db, call.uin, CounterKind::Piece, rule->upgradeMaterial) < rule->madeUp)
        return Answer::fail(ErrorKey::InsufficientMaterial);
    const std::set<std::string> fatesBefore = heldFates(call.db, call.uin, call.ctx.rules);
    Reward reward;
    addCounter(call.db, call.uin, CounterKind::Piece, rule->upgradeMaterial, -rule->madeUp, reward.backpack);
    PlayerRow player = call.player();
    const std::int64_t hero = addHero(call.db, player, rule->id);
    // Saved after addHero has worked on `player`, so that what it changes in the row is stored
    // too.
    savePlayer(call.db, player);
    nlohmann::json data = {{"update_tower", nlohmann::json::array({towerRecord(call.db, call.uin, hero)})}};
    addFateChanges(data, fatesBefore, heldFates(call.db, call.uin, call.ctx.rules));
    addRewardSections(data, call.db, call.uin, reward);
    return Answer::ok(std::move(data));
}

} // namespace localserver
