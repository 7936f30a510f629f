// Drops and their grant.
#include "server/Rewards.hpp"

#include "server/Heroes.hpp"
#include "server/ServerContext.hpp"

namespace localserver {

namespace {

// Rolls the drops of battles and sweeps, grants them to a player and writes them as JSON. A roll
// only yields a list of DropEntry; nothing is owned until grantDrop has run for an entry. Grants
// collect their backpack changes and new heroes in a Reward, which addRewardSections later turns
// into answer sections, while gold goes straight into the player row that the caller must save.
// Chances are in ten-thousandths, so 2500 passes one roll in four, and zero or less fails without
// using a random number.
bool rollChance(int perTenThousand, std::mt19937_64& random) {
    if (perTenThousand <= 0) return false;
    return std::uniform_int_distribution<int>(1, 10000)(random) <= perTenThousand;
}

// Gold piles: "Gold1" (the largest) to "Gold5" are grades; "Gold2000" and the like are amounts.
std::int64_t goldOf(std::string_view id) {
    // The id must begin with the four letters of "Gold", which both callers check first. "Gold3"
    // is a grade worth 2000 and "Gold2000" is worth the same as an amount; a rest that is no
    // positive number is worth 0.
    auto amount = parseWhole(id.substr(4));
    if (!amount || *amount <= 0) return 0;
    static const std::int64_t grades[] = {0, 5000, 3000, 2000, 1000, 500};
    return *amount <= 5 ? grades[*amount] : *amount;
}

} // namespace

std::vector<DropEntry> rollBattleDrops(const TollgateRule& rule, std::mt19937_64& random) {
    std::vector<DropEntry> drops;
    for (std::size_t i = 0; i < rule.normalDrop.size(); ++i) {
        // A cell of one character or less counts as empty.
        if (rule.normalDrop[i].size() <= 1) continue;
        // Chances are matched to cells by index, so probability needs an entry for every cell that
        // is not empty.
        if (rollChance(rule.probability[i], random)) drops.push_back({rule.normalDrop[i], 1});
    }
    return drops;
}

std::vector<DropEntry> rollSweepDrops(const TollgateRule& rule, std::mt19937_64& random) {
    std::vector<DropEntry> drops = rollBattleDrops(rule, random);
    for (std::size_t i = 0; i < rule.sweepDrop.size(); ++i) {
        // Missing chances fall back to the last one given, or to certainty when there are none.
        // With chances 5000 and 2000, a third drop also rolls against 2000.
        int chance = i < rule.sweepPro.size() ? rule.sweepPro[i] : (rule.sweepPro.empty() ? 10000 : rule.sweepPro.back());
        // Counted ids ("DJ014*3") stay whole: the result lists show them as the drop table names them.
        if (rollChance(chance, random)) drops.push_back({rule.sweepDrop[i], 1});
    }
    return drops;
}

// Ownership goes by prototype, so another hero of the same prototype also turns into pieces. These
// are the hero's upgrade material, or the prototype's name with "_pi" when none is set. An owned
// hero without a rule, or with no pieces set, gives nothing.
void grantHero(Database& db, const GameRules& rules, PlayerRow& player, const std::string& heroId, Reward& reward) {
    std::string prototype = prototypeOf(heroId);
    if (heroOfType(db, player.uin, prototype)) {
        const HeroRule* hero = rules.hero(heroId);
        std::int64_t pieces = hero ? hero->regetTowerPieces : 0;
        std::string pieceId = hero && !hero->upgradeMaterial.empty() ? hero->upgradeMaterial : prototype + "_pi";
        if (pieces > 0) addCounter(db, player.uin, CounterKind::Piece, pieceId, pieces, reward.backpack);
    } else {
        reward.newHeroes.push_back(addHero(db, player, heroId));
    }
}

bool grantDrop(Database& db, const GameRules& rules, PlayerRow& player, const DropEntry& drop, Reward& reward) {
    CountedId item = parseCountedId(drop.dropId);
    // The count inside the id multiplies the entry's own: "DJ014*3" with count 2 gives 6 tools.
    std::int64_t count = item.count * drop.count;
    // The full id is tried first, so a counted id with its own row in the drop table wins over the
    // bare one. An id found neither way is refused.
    const DropRule* rule = rules.drop(drop.dropId);
    if (!rule) rule = rules.drop(item.id);
    if (!rule) return false;
    switch (rule->isPieces) {
    case 1:
        addCounter(db, player.uin, CounterKind::Piece, item.id, count, reward.backpack);
        return true;
    case 2:
        for (std::int64_t n = 0; n < count; ++n) grantHero(db, rules, player, item.id, reward);
        return true;
    case 3:
        for (std::int64_t n = 0; n < count; ++n) addItem(db, player, item.id, reward.backpack);
        return true;
    case 4:
        addCounter(db, player.uin, CounterKind::Material, item.id, count, reward.backpack);
        return true;
    default:
        // Other kinds are told apart by the id's prefix, and one that matches neither is refused
        // with nothing given.
        if (item.id.rfind("DJ", 0) == 0) {
            addCounter(db, player.uin, CounterKind::Tool, item.id, count, reward.backpack);
            return true;
        }
        if (item.id.rfind("Gold", 0) == 0) {
            player.gold += goldOf(item.id) * count;
            return true;
        }
        return false;
    }
}

int dropStar(const GameRules& rules, const std::string& dropId) {
    const DropRule* rule = rules.drop(dropId);
    if (!rule) rule = rules.drop(parseCountedId(dropId).id);
    // A drop without a rule shows one star.
    return rule ? rule->star : 1;
}

nlohmann::json dropList(const std::vector<DropEntry>& drops) {
    nlohmann::json list = nlohmann::json::array();
    for (const DropEntry& drop : drops) list.push_back({{"drop_id", drop.dropId}, {"count", drop.count}});
    return list;
}

nlohmann::json resultDropList(const std::vector<DropEntry>& drops) {
    nlohmann::json list = nlohmann::json::array();
    for (const DropEntry& drop : drops) {
        CountedId item = parseCountedId(drop.dropId);
        nlohmann::json entry = {{"drop_id", drop.dropId}, {"count", drop.count}, {"type", 0}, {"effect", 1}};
        if (item.id.rfind("Gold", 0) == 0) {
            entry["type"] = 3;
            // The amount is worked out here as in grantDrop, so the list shows the gold actually
            // paid: "Gold2" with an inner count of 3 becomes 9000. The drop_id itself stays as
            // rolled.
            entry["count"] = goldOf(item.id) * item.count * drop.count;
        } else if (item.id == "Diamonds") {
            entry["type"] = 10;
            entry["count"] = item.count * drop.count;
        }
        list.push_back(std::move(entry));
    }
    return list;
}

std::vector<DropEntry> dropsFromJson(const nlohmann::json& list) {
    std::vector<DropEntry> drops;
    if (!list.is_array()) return drops;
    // Reads back what dropList writes. Entries without a text drop_id are skipped, and a missing
    // count means 1.
    for (const auto& entry : list)
        if (entry.is_object() && entry.value("drop_id", nlohmann::json()).is_string())
            drops.push_back({entry["drop_id"].get<std::string>(), entry.value("count", std::int64_t{1})});
    return drops;
}

void addRewardSections(nlohmann::json& data, Database& db, std::int64_t uin, const Reward& reward) {
    // Empty sections are left out. Hero records and the team list are read from the database, so
    // this has to run after the grants.
    if (!reward.backpack.empty()) data["update_backpack"] = reward.backpack.toJson();
    if (!reward.newHeroes.empty()) {
        nlohmann::json heroes = nlohmann::json::array();
        for (std::int64_t id : reward.newHeroes) heroes.push_back(towerRecord(db, uin, id));
        data["update_tower"] = std::move(heroes);
        data["update_tower_team"] = teamList(db, uin);
    }
}

} // namespace localserver
