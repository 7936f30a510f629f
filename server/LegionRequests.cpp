/*
 * Both handlers finish their checks before the first write, so a refusal here leaves the tables as
 * they were. The writes that follow take several statements, gold then level, or a delete then
 * five inserts, and no transaction is opened here: they rely on the caller's to stand or fall
 * together. Ownership of a lord is tested the same way in both, by whether towerRecord gives an
 * object for the id.
 */
#include "server/LegionRequests.hpp"

#include "server/ArenaStanding.hpp"
#include "server/Heroes.hpp"

#include <set>

namespace localserver {
namespace {

constexpr std::string_view CorpsNotExist = "HintCorpsNotExist";  // a lord the player does not have
constexpr std::string_view CorpsAboveHero = "Hintpvp05";         // a corps past its hero's level
// The corps rows reach this level.
constexpr std::int64_t MaxCorpsLevel = 90;

// A lord id as the client sends it: the hero's server id, as text or as a number.
std::optional<std::int64_t> lordId(const nlohmann::json& value) {
    // parseWhole takes no range, so text needs its own lower bound; for a number jsonWhole is
    // given the range. Zero and negative ids are refused either way.
    if (value.is_string()) {
        auto id = parseWhole(value.get<std::string>());
        if (id && *id >= 1) return id;
        return std::nullopt;
    }
    return jsonWhole(value, 1, INT64_MAX);
}

} // namespace

Answer upgradeCorps(GameCall& call) {
    const auto data = call.jsonField("corps_data", 256);
    // Exactly one pair of lord id and wanted level, such as {"12": 6}. The size check is also what
    // makes begin() below point at an entry.
    if (!data || !data->is_object() || data->size() != 1) return Answer::fail(ErrorKey::RequestDataError);
    const auto id = parseWhole(data->begin().key());
    const auto level = jsonWhole(data->begin().value(), 1, MaxCorpsLevel);
    if (!id || *id < 1 || !level) return Answer::fail(ErrorKey::RequestDataError);
    const auto hero = towerRecord(call.db, call.uin, *id);
    if (!hero.is_object()) return Answer::fail(CorpsNotExist);
    const std::int64_t stored = corpsLevel(call.db, call.uin, *id);
    // The level is a target, not a step. Refusing the stored level or a lower one means a corps
    // never falls and the loop below runs at least once.
    if (*level <= stored) return Answer::fail(ErrorKey::RequestDataError);
    if (*level > hero["lvl"].get<std::int64_t>()) return Answer::fail(CorpsAboveHero);
    // Every level on the way is paid at its own price.
    std::int64_t price = 0;
    // Costs are keyed by the level being left: going from 3 to 6 adds the entries for 3, 4 and 5.
    // A missing entry refuses the whole raise, so no level is given free.
    for (std::int64_t from = stored; from < *level; ++from) {
        const auto cost = call.ctx.rules.corpsLevelCost.find(from);
        if (cost == call.ctx.rules.corpsLevelCost.end()) return Answer::fail(ErrorKey::RequestDataError);
        price += cost->second;
    }
    PlayerRow player = call.player();
    if (player.gold < price) return Answer::fail(ErrorKey::InsufficientGold);
    player.gold -= price;
    savePlayer(call.db, player);
    call.db
        .prepare("INSERT INTO corps(uin, tower_id, level) VALUES(?1, ?2, ?3) "
                 "ON CONFLICT(uin, tower_id) DO UPDATE SET level = excluded.level")
        .bind(1, call.uin)
        .bind(2, *id)
        .bind(3, *level)
        .run();
    return Answer::ok({{"upgrade_corps", {{std::to_string(*id), *level}}},
                       {"player", playerRecord(player, call.ctx.clock, call.now)}});
}

Answer updateBattleTeam(GameCall& call) {
    const auto data = call.jsonField("battle_team", 512);
    if (!data || !data->is_object() || data->size() != 1 || !data->contains("team") || !(*data)["team"].is_array() ||
        (*data)["team"].size() != 5)
        return Answer::fail(ErrorKey::RequestDataError);
    std::vector<std::int64_t> ids;
    // Compared after conversion, so "7" and 7 count as the same lord. The set only finds
    // duplicates; the vector keeps the order sent, which becomes the positions.
    std::set<std::int64_t> seen;
    for (const auto& entry : (*data)["team"]) {
        const auto id = lordId(entry);
        if (!id || !seen.insert(*id).second) return Answer::fail(ErrorKey::RequestDataError);
        ids.push_back(*id);
    }
    for (std::int64_t id : ids)
        if (!towerRecord(call.db, call.uin, id).is_object()) return Answer::fail(CorpsNotExist);
    // The old team goes first, since the new one replaces it whole; positions are then numbered
    // from 1 to 5.
    call.db.prepare("DELETE FROM legion WHERE uin = ?1").bind(1, call.uin).run();
    for (std::size_t i = 0; i < ids.size(); ++i)
        call.db.prepare("INSERT INTO legion(uin, pos, tower_id) VALUES(?1, ?2, ?3)")
            .bind(1, call.uin)
            .bind(2, static_cast<std::int64_t>(i + 1))
            .bind(3, ids[i])
            .run();
    return Answer::ok({{"update_battle_team_data", legionLords(call.db, call.ctx.rules, call.uin)}});
}

} // namespace localserver
