#include "server/ArenaRequests.hpp"

#include "server/ArenaSimulator.hpp"
#include "server/Fates.hpp"
#include "server/Heroes.hpp"
#include "server/PlayerRecord.hpp"
#include "server/ShopRequests.hpp"
#include "server/Social.hpp"

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <random>

namespace localserver {
namespace {

constexpr std::string_view EnemyRankChange = "HintEnemyRankChange";
constexpr std::string_view RunOutOfDailyTimes = "HintRunOutOfDailyTimes";
constexpr std::string_view BattleDataError = "HintBattleDataError";

// Ranks every named player without one, in the order the accounts were made.
void rankEveryone(Database& db) {
    std::vector<std::int64_t> unranked;
    {
        auto st = db.prepare(
            "SELECT p.uin FROM player p LEFT JOIN arena a ON a.uin = p.uin "
            "WHERE a.uin IS NULL AND p.dis_name IS NOT NULL ORDER BY p.uin");
        while (st.step()) unranked.push_back(st.getInt(0));
    }
    if (unranked.empty()) return;
    std::int64_t last = 0;
    {
        auto st = db.prepare("SELECT COALESCE(MAX(rank), 0) FROM arena");
        if (st.step()) last = st.getInt(0);
    }
    for (std::int64_t uin : unranked)
        db.prepare("INSERT INTO arena(uin, rank, day, challenges) VALUES(?1, ?2, 0, 0)").bind(1, uin).bind(2, ++last).run();
}

std::optional<std::int64_t> rankOf(Database& db, std::int64_t uin) {
    auto st = db.prepare("SELECT rank FROM arena WHERE uin = ?1");
    st.bind(1, uin);
    if (!st.step()) return std::nullopt;
    return st.getInt(0);
}

// The challenges left today, the count renewed on a new day.
std::int64_t challengesLeft(GameCall& call) {
    const std::int64_t today = call.ctx.clock.localDay(call.now);
    auto st = call.db.prepare("SELECT day, challenges FROM arena WHERE uin = ?1");
    st.bind(1, call.uin);
    if (!st.step()) return 0;
    return st.getInt(0) == today ? st.getInt(1) : ArenaDailyChallenges;
}

// A tutorial step the client has recorded, under the key it syncs steps with.
bool stepDone(Database& db, std::int64_t uin, int step) {
    auto st = db.prepare("SELECT 1 FROM guide_step WHERE uin = ?1 AND key = ?2");
    st.bind(1, uin).bind(2, "Tollgate" + std::to_string(step));
    return st.step();
}

std::int64_t corpsLevel(Database& db, std::int64_t uin, std::int64_t heroId) {
    auto st = db.prepare("SELECT level FROM corps WHERE uin = ?1 AND tower_id = ?2");
    st.bind(1, uin).bind(2, heroId);
    return st.step() ? st.getInt(0) : 1;
}

// A side of the start answer: the player's summary and the five armies of its team, or nothing
// when the team is not five heroes each wearing three items.
std::optional<nlohmann::json> sideOf(Database& db, const GameRules& rules, std::int64_t uin) {
    auto player = loadPlayer(db, uin);
    const auto rank = rankOf(db, uin);
    if (!player || !player->disName || !rank) return std::nullopt;
    nlohmann::json formation = nlohmann::json::array();
    for (const auto& member : teamList(db, uin)) {
        const std::int64_t id = member["id"].get<std::int64_t>();
        const auto record = towerRecord(db, uin, id);
        if (!record.is_object() || record["equipment"].size() != 3) return std::nullopt;
        nlohmann::json equip = nlohmann::json::array();
        for (const auto& item : record["equipment"])
            for (const auto& [uuid, pair] : item.items()) equip.push_back({{"no", pair[0]}, {"exp", pair[1]}});
        const std::string no = record["no"].get<std::string>();
        const auto soldiers = rules.corpsSoldiers.find(no);
        formation.push_back({{"lord_id", std::to_string(id)},
                             {"lord_no", no},
                             {"lord_lvl", record["lvl"]},
                             {"lord_equip", std::move(equip)},
                             {"corps_level", corpsLevel(db, uin, id)},
                             {"corps_soldier_count_max", soldiers == rules.corpsSoldiers.end() ? 0 : soldiers->second}});
    }
    if (formation.size() != 5) return std::nullopt;
    nlohmann::json fates = nlohmann::json::array();
    for (const auto& f : heldFates(db, uin, rules)) fates.push_back(f);
    return nlohmann::json{{"dis_name", *player->disName},
                          {"avtar", 0},
                          {"icon", player->icon},
                          {"dan", 0},
                          {"pvp_atk", teamPower(db, uin)},
                          {"rank", *rank},
                          {"formation", std::move(formation)},
                          {"fate", std::move(fates)}};
}

struct ArenaBattle {
    std::int64_t enemy = 0;
    std::int64_t seed = 0;
    nlohmann::json self, enemySide;
    bool first = false;
};

std::optional<ArenaBattle> openBattle(Database& db, std::int64_t uin) {
    auto st = db.prepare("SELECT enemy_uin, seed, self, enemy, first FROM arena_battle WHERE uin = ?1 AND open = 1");
    st.bind(1, uin);
    if (!st.step()) return std::nullopt;
    ArenaBattle b;
    b.enemy = st.getInt(0);
    b.seed = st.getInt(1);
    b.self = nlohmann::json::parse(st.getText(2), nullptr, false);
    b.enemySide = nlohmann::json::parse(st.getText(3), nullptr, false);
    b.first = st.getInt(4) != 0;
    return b;
}

} // namespace

std::int64_t arenaRank(Database& db, std::int64_t uin) {
    rankEveryone(db);
    return rankOf(db, uin).value_or(0);
}

std::vector<std::int64_t> arenaOpponents(Database& db, std::int64_t uin) {
    const std::int64_t own = arenaRank(db, uin);
    std::vector<std::pair<std::int64_t, std::int64_t>> found;  // (rank, uin)
    // The nearest full teams of five above; short of five, the nearest below make up the rest.
    auto take = [&](const char* sql, std::int64_t limit) {
        auto st = db.prepare(sql);
        st.bind(1, own).bind(2, limit);
        while (st.step()) found.emplace_back(st.getInt(0), st.getInt(1));
    };
    take("SELECT a.rank, a.uin FROM arena a WHERE a.rank < ?1 "
         "AND (SELECT COUNT(*) FROM team t WHERE t.uin = a.uin) = 5 ORDER BY a.rank DESC LIMIT ?2",
         ArenaOpponents);
    if (static_cast<std::int64_t>(found.size()) < ArenaOpponents)
        take("SELECT a.rank, a.uin FROM arena a WHERE a.rank > ?1 "
             "AND (SELECT COUNT(*) FROM team t WHERE t.uin = a.uin) = 5 ORDER BY a.rank LIMIT ?2",
             ArenaOpponents - static_cast<std::int64_t>(found.size()));
    std::sort(found.begin(), found.end());
    std::vector<std::int64_t> out;
    for (const auto& [rank, other] : found) out.push_back(other);
    return out;
}

Answer startBattle(GameCall& call) {
    const auto gs = call.intField("gs", 0, 1);
    const auto eid = call.intField("eid", 1, INT64_MAX);
    const auto erk = call.intField("erk", 1, INT64_MAX);
    const auto srk = call.intField("srk", 1, INT64_MAX);
    if (!gs || !eid || !erk || !srk || *eid == call.uin) return Answer::fail(ErrorKey::RequestDataError);
    const std::int64_t own = arenaRank(call.db, call.uin);
    const auto listed = arenaOpponents(call.db, call.uin);
    if (std::find(listed.begin(), listed.end(), *eid) == listed.end()) return Answer::fail(ErrorKey::RequestDataError);
    if (rankOf(call.db, *eid) != *erk || own != *srk) return Answer::fail(EnemyRankChange);
    const std::int64_t left = challengesLeft(call);
    if (left <= 0) return Answer::fail(RunOutOfDailyTimes);
    auto self = sideOf(call.db, call.ctx.rules, call.uin);
    auto enemy = sideOf(call.db, call.ctx.rules, *eid);
    if (!self || !enemy) return Answer::fail(BattleDataError);
    // Whole numbers any JSON reader keeps exactly.
    const std::int64_t seed = std::uniform_int_distribution<std::int64_t>(1, (std::int64_t{1} << 53) - 1)(call.ctx.random);
    const bool first = *gs == 1 && !stepDone(call.db, call.uin, 1011);
    call.db.prepare("UPDATE arena SET day = ?2, challenges = ?3 WHERE uin = ?1")
        .bind(1, call.uin)
        .bind(2, call.ctx.clock.localDay(call.now))
        .bind(3, left - 1)
        .run();
    call.db
        .prepare(
            "INSERT INTO arena_battle(uin, enemy_uin, seed, self, enemy, first, open, started_at) "
            "VALUES(?1, ?2, ?3, ?4, ?5, ?6, 1, ?7) ON CONFLICT(uin) DO UPDATE SET enemy_uin = excluded.enemy_uin, "
            "seed = excluded.seed, self = excluded.self, enemy = excluded.enemy, first = excluded.first, open = 1, "
            "started_at = excluded.started_at")
        .bind(1, call.uin)
        .bind(2, *eid)
        .bind(3, seed)
        .bind(4, self->dump())
        .bind(5, enemy->dump())
        .bind(6, first ? 1 : 0)
        .bind(7, call.now)
        .run();
    return Answer::ok({{"self", std::move(*self)}, {"enemy", std::move(*enemy)}, {"seed", seed}});
}

Answer pvpResult(GameCall& call) {
    const auto gs = call.intField("gs", 0, 1);
    const auto result = call.jsonField("result", 4096);
    if (!gs || !result || !result->is_object()) return Answer::fail(ErrorKey::RequestDataError);
    const auto win = jsonWhole(result->value("win", nlohmann::json()), 0, 1);
    if (!win) return Answer::fail(ErrorKey::RequestDataError);
    auto battle = openBattle(call.db, call.uin);
    if (!battle) return Answer::fail(ErrorKey::BattleVerifyError);
    std::string error;
    const auto verdict = runArenaSimulator(call.ctx.rules.arenaSimulator, call.ctx.rules.arenaTables,
                                           {{"self", battle->self},
                                            {"enemy", battle->enemySide},
                                            {"seed", battle->seed},
                                            {"first", battle->first}},
                                           error);
    if (verdict && !verdict->contains("win"))
        error = "the arena simulator fought no battle: " +
                ((*verdict)["error"].is_string() ? (*verdict)["error"].get<std::string>() : verdict->dump());
    if (!verdict || !verdict->contains("win")) {
        // The battle stays open: the same report is taken once the simulator is back.
        std::cerr << "localserver: pvp_result: " << error << '\n';
        return Answer::fail(ErrorKey::SystemError);
    }
    const bool won = (*verdict)["win"] == 1;
    // A report that disagrees with the server's own fight is refused and changes nothing.
    if (won != (*win == 1)) return Answer::fail(ErrorKey::BattleVerifyError);
    call.db.prepare("UPDATE arena_battle SET open = 0 WHERE uin = ?1").bind(1, call.uin).run();
    std::int64_t own = arenaRank(call.db, call.uin);
    std::int64_t theirs = rankOf(call.db, battle->enemy).value_or(0);
    if (won && theirs > 0 && theirs < own) {
        // Ranks are unique: the swap goes through a free one.
        call.db.prepare("UPDATE arena SET rank = -1 WHERE uin = ?1").bind(1, call.uin).run();
        call.db.prepare("UPDATE arena SET rank = ?2 WHERE uin = ?1").bind(1, battle->enemy).bind(2, own).run();
        call.db.prepare("UPDATE arena SET rank = ?2 WHERE uin = ?1").bind(1, call.uin).bind(2, theirs).run();
        std::swap(own, theirs);
    }
    const std::int64_t merit = won ? ArenaWinMerit : ArenaLossMerit;
    const std::int64_t gold = won ? ArenaWinGold : ArenaLossGold;
    grantMerit(call.db, call.uin, merit);
    PlayerRow player = call.player();
    player.gold += gold;
    savePlayer(call.db, player);
    // The gold arrives in the player section, as every answer that pays it.
    return Answer::ok({{"gain_score", merit},
                       {"gain_money", gold},
                       {"self_rank", own},
                       {"enemy_rank", theirs},
                       {"player", playerRecord(player, call.ctx.clock, call.now)}});
}

} // namespace localserver
