// Fates from the account's rows: the prototypes of the owned heroes, and the families each wears.
#include "server/Fates.hpp"

#include "server/Heroes.hpp"

#include <algorithm>
#include <map>

namespace localserver {

// Reads the heroes and their worn items once, then tests the fate rules in memory. Type 1 needs a
// hero of each listed prototype; type 2 needs the first listed hero to wear all the listed
// families; a fate of another type is not held.
std::set<std::string> heldFates(Database& db, std::int64_t uin, const GameRules& rules) {
    // emplace keeps the first hero read of a prototype, so the items of a later one do not count
    // for type 2.
    std::map<std::string, std::int64_t> heroByPrototype;
    auto heroes = db.prepare("SELECT id, no FROM tower WHERE uin = ?1");
    heroes.bind(1, uin);
    while (heroes.step()) heroByPrototype.emplace(prototypeOf(heroes.getText(1)), heroes.getInt(0));
    std::map<std::int64_t, std::set<std::string>> worn;  // hero -> families
    auto items = db.prepare("SELECT tower_id, equip_id FROM item WHERE uin = ?1 AND tower_id IS NOT NULL");
    items.bind(1, uin);
    while (items.step()) {
        auto place = rules.equipPlace.find(items.getText(1));
        if (place != rules.equipPlace.end()) worn[items.getInt(0)].insert(place->second.family);
    }
    std::set<std::string> held;
    for (const GameRules::FateRule& fate : rules.fates) {
        bool holds = false;
        if (fate.type == 1) {
            holds = std::all_of(fate.towers.begin(), fate.towers.end(),
                                [&](const std::string& tower) { return heroByPrototype.count(prototypeOf(tower)) > 0; });
        } else if (fate.type == 2) {
            auto hero = heroByPrototype.find(prototypeOf(fate.towers.front()));
            // A hero wearing nothing gets an empty set here, so null means the hero is not owned.
            // The empty() test below matters because all_of over no families would be true.
            const std::set<std::string>* families = hero == heroByPrototype.end() ? nullptr : &worn[hero->second];
            holds = families && !fate.families.empty() &&
                    std::all_of(fate.families.begin(), fate.families.end(),
                                [&](const std::string& family) { return families->count(family) > 0; });
        }
        if (holds) held.insert(fate.id);
    }
    return held;
}

// Compares two heldFates results, one from before the items moved and one from after.
// `update_fate` is left out when nothing was gained, while `del_fate` is written even as an empty
// list.
void addFateChanges(nlohmann::json& data, const std::set<std::string>& before, const std::set<std::string>& after) {
    nlohmann::json gained = nlohmann::json::array();
    nlohmann::json lost = nlohmann::json::array();
    for (const std::string& id : after)
        if (!before.count(id)) gained.push_back(id);
    for (const std::string& id : before)
        if (!after.count(id)) lost.push_back(id);
    if (!gained.empty()) data["update_fate"] = std::move(gained);
    data["del_fate"] = std::move(lost);
}

} // namespace localserver
