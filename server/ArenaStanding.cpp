/*
 * Keeps the arena ladder in the database and builds the JSON the arena answers carry. Ranks live
 * in the arena table and are handed out lazily: arenaRank and the opponent searches first rank
 * every named player who lacks a row, while the summaries read the stored rank and give nothing
 * without one. Opponents come from the stored offer if one was drawn, otherwise from a search
 * around the account's own rank. settleArena copies the ladder into arena_settled, and the reward
 * check reads that copy, so later rank changes do not touch it. Power, summaries and battle sides
 * all start from legionOf, which picks the heroes that fight.
 */
#include "server/ArenaStanding.hpp"

#include "server/Fates.hpp"
#include "server/Heroes.hpp"
#include "server/PlayerRecord.hpp"
#include "server/ServerContext.hpp"

#include <algorithm>
#include <set>

namespace localserver {
namespace {

// Ranks every named player without one, in the order the accounts were made.
void rankEveryone(Database& db) {
    // The uins are collected first and the query ends with its block, so the inserts below do not
    // change the arena table while a SELECT is still reading it.
    std::vector<std::int64_t> unranked;
    {
        auto st = db.prepare(
            "SELECT p.uin FROM player p LEFT JOIN arena a ON a.uin = p.uin "
            "WHERE a.uin IS NULL AND p.dis_name IS NOT NULL ORDER BY p.uin");
        while (st.step()) unranked.push_back(st.getInt(0));
    }
    if (unranked.empty()) return;
    // New players join at the bottom. With a worst rank of 40 and uins 7 and 9 unranked, 7 gets 41
    // and 9 gets 42; an empty ladder starts at 1.
    std::int64_t last = 0;
    {
        auto st = db.prepare("SELECT COALESCE(MAX(rank), 0) FROM arena");
        if (st.step()) last = st.getInt(0);
    }
    // Day 0 is not today's number, so arenaChallengesLeft ignores the stored 0 and gives the new
    // player the full daily allowance.
    for (std::int64_t uin : unranked)
        db.prepare("INSERT INTO arena(uin, rank, day, challenges) VALUES(?1, ?2, 0, 0)").bind(1, uin).bind(2, ++last).run();
}

// A player can be fought who has five heroes to field: a saved legion or a full team.
constexpr const char* FullLegion =
    "((SELECT COUNT(*) FROM legion l WHERE l.uin = a.uin) = 5 OR (SELECT COUNT(*) FROM team t WHERE t.uin = a.uin) = 5)";

// The nearest players above with five heroes, up to `count`, best rank first; fewer than `least`
// above (a player at the top), the nearest below make up `least`.
std::vector<std::pair<std::int64_t, std::int64_t>> nearestLegions(Database& db, std::int64_t uin, std::int64_t count,
                                                                  std::int64_t least) {
    // arenaRank runs first so that the ladder is complete before it is searched. An account
    // without a name has rank 0: nobody is above it, and the fill below starts from rank 1.
    const std::int64_t own = arenaRank(db, uin);
    std::vector<std::pair<std::int64_t, std::int64_t>> found;  // (rank, uin)
    auto take = [&](const std::string& sql, std::int64_t limit) {
        auto st = db.prepare(sql);
        st.bind(1, own).bind(2, limit);
        while (st.step()) found.emplace_back(st.getInt(0), st.getInt(1));
    };
    // FullLegion refers to the arena row as `a`, so both queries must use that alias. Descending
    // order makes the LIMIT keep the ranks closest to the account instead of the top of the
    // ladder.
    take(std::string("SELECT a.rank, a.uin FROM arena a WHERE a.rank < ?1 AND ") + FullLegion +
             " ORDER BY a.rank DESC LIMIT ?2",
         count);
    // With own rank 3, count and least 5 and full legions everywhere, the first query finds ranks
    // 2 and 1, and this one adds 5 - 2 = 3 more: 4, 5 and 6.
    if (static_cast<std::int64_t>(found.size()) < least)
        take(std::string("SELECT a.rank, a.uin FROM arena a WHERE a.rank > ?1 AND ") + FullLegion +
                 " ORDER BY a.rank LIMIT ?2",
             least - static_cast<std::int64_t>(found.size()));
    // The first query delivers ranks from the nearest upwards, so the list is sorted again; rank
    // is the first of the pair and decides the order.
    std::sort(found.begin(), found.end());
    return found;
}

std::vector<std::int64_t> uinsOf(const std::vector<std::pair<std::int64_t, std::int64_t>>& ranked) {
    std::vector<std::int64_t> out;
    for (const auto& entry : ranked) out.push_back(entry.second);
    return out;
}

// Gives nothing both for a missing key and for text that parseWhole does not accept, so
// settleArena treats the two alike.
std::optional<std::int64_t> metaNumber(Database& db, const char* key) {
    auto st = db.prepare("SELECT value FROM meta WHERE key = ?1");
    st.bind(1, key);
    if (!st.step()) return std::nullopt;
    return parseWhole(st.getText(0));
}

} // namespace

// Not a pure read: it may insert rows for other players as well. An account without a name is
// passed over by rankEveryone and gets 0.
std::int64_t arenaRank(Database& db, std::int64_t uin) {
    rankEveryone(db);
    return storedArenaRank(db, uin).value_or(0);
}

std::optional<std::int64_t> storedArenaRank(Database& db, std::int64_t uin) {
    auto st = db.prepare("SELECT rank FROM arena WHERE uin = ?1");
    st.bind(1, uin);
    if (!st.step()) return std::nullopt;
    return st.getInt(0);
}

// The offer stores uins without ranks. Ranks are looked up on each call, so a drawn set is ordered
// by where its players stand now.
std::vector<std::int64_t> arenaOpponents(Database& db, std::int64_t uin) {
    std::string offer;
    {
        auto st = db.prepare("SELECT list FROM arena_offer WHERE uin = ?1");
        st.bind(1, uin);
        if (st.step()) offer = st.getText(0);
    }
    // Passing the same number as count and least means up to five above, with players below
    // filling whatever is short of five.
    if (offer.empty()) return uinsOf(nearestLegions(db, uin, ArenaOpponents, ArenaOpponents));
    std::vector<std::pair<std::int64_t, std::int64_t>> ranked;
    // Exceptions are turned off for this parse: text that is not JSON gives a discarded value,
    // which is no array, and the result is an empty list.
    const auto list = nlohmann::json::parse(offer, nullptr, false);
    if (list.is_array())
        for (const auto& entry : list) {
            // Entries that are not integers and the account itself are left out, and so is a
            // player without a rank. The list can therefore be shorter than the one drawn.
            if (!entry.is_number_integer() || entry.get<std::int64_t>() == uin) continue;
            if (auto rank = storedArenaRank(db, entry.get<std::int64_t>())) ranked.emplace_back(*rank, entry.get<std::int64_t>());
        }
    std::sort(ranked.begin(), ranked.end());
    return uinsOf(ranked);
}

std::vector<std::int64_t> drawArenaOpponents(Database& db, std::int64_t uin, std::mt19937_64& random) {
    // Only players above are worth a challenge while there are enough of them.
    auto pool = nearestLegions(db, uin, ArenaOpponentPool, ArenaOpponents);
    // The pool holds up to ten players above, and fewer than five above are filled up to five from
    // below. With seven above, five of those seven are drawn and nobody below is considered.
    std::shuffle(pool.begin(), pool.end(), random);
    if (static_cast<std::int64_t>(pool.size()) > ArenaOpponents) pool.resize(ArenaOpponents);
    // The shuffle decides who is drawn, not the order shown, so the survivors go back into rank
    // order before they are stored and returned.
    std::sort(pool.begin(), pool.end());
    const auto drawn = uinsOf(pool);
    db.prepare("INSERT INTO arena_offer(uin, list) VALUES(?1, ?2) ON CONFLICT(uin) DO UPDATE SET list = excluded.list")
        .bind(1, uin)
        .bind(2, nlohmann::json(drawn).dump())
        .run();
    return drawn;
}

// Here count is both the most taken from above and the total to reach with players below, so fewer
// come back only when the ladder has too few full legions.
std::vector<std::int64_t> nearestArenaLegions(Database& db, std::int64_t uin, std::int64_t count) {
    return uinsOf(nearestLegions(db, uin, count, count));
}

void dropArenaOffer(Database& db, std::int64_t uin) {
    db.prepare("DELETE FROM arena_offer WHERE uin = ?1").bind(1, uin).run();
}

// Insert and increment are one statement that returns the new count, so the first refusal gives 1,
// the second 2, and the third reaches MostBattleReports and returns true. If no row comes back,
// the fallback counts as the last report.
bool lastRefusedReport(Database& db, std::int64_t uin, std::string_view kind) {
    auto st = db.prepare("INSERT INTO refused_report(uin, kind, count) VALUES(?1, ?2, 1) "
                         "ON CONFLICT(uin, kind) DO UPDATE SET count = count + 1 RETURNING count");
    st.bind(1, uin).bind(2, kind);
    const std::int64_t count = st.step() ? st.getInt(0) : MostBattleReports;
    st.run();
    return count >= MostBattleReports;
}

void forgetRefusedReports(Database& db, std::int64_t uin, std::string_view kind) {
    db.prepare("DELETE FROM refused_report WHERE uin = ?1 AND kind = ?2").bind(1, uin).bind(2, kind).run();
}

std::int64_t arenaSettlement(const Clock& clock, std::int64_t now) {
    return clock.settlementDay(now);
}

// Runs its work once per settlement number; repeated calls return early, as does a clock that
// shows an earlier settlement than the stored one.
void settleArena(Database& db, const Clock& clock, std::int64_t now) {
    const std::int64_t settlement = arenaSettlement(clock, now);
    const auto stored = metaNumber(db, "arena_settlement");
    if (stored && *stored >= settlement) return;
    // The first settlement a store sees pays nobody: no rank of the 20:00 before it was kept.
    if (stored) {
        // The copy is replaced as a whole, so a reward nobody claimed from the previous settlement
        // goes with its row. Each new row starts unclaimed.
        db.prepare("DELETE FROM arena_settled").run();
        db.prepare("INSERT INTO arena_settled(uin, rank, claimed) SELECT uin, rank, 0 FROM arena WHERE rank > 0").run();
    }
    // Written on the first run too, although nothing was copied then; this is what lets the next
    // settlement find a stored number and record ranks.
    db.prepare("INSERT OR REPLACE INTO meta(key, value) VALUES('arena_settlement', ?1)")
        .bind(1, std::to_string(settlement))
        .run();
}

// The challenges column holds what is left, not what was used, and counts only together with its
// day. A row from yesterday with 0 left reads as 5 today without being rewritten.
std::int64_t arenaChallengesLeft(Database& db, const Clock& clock, std::int64_t now, std::int64_t uin) {
    auto st = db.prepare("SELECT day, challenges FROM arena WHERE uin = ?1");
    st.bind(1, uin);
    if (!st.step()) return 0;
    return st.getInt(0) == clock.localDay(now) ? st.getInt(1) : ArenaDailyChallenges;
}

// Unlike the challenges, this counts upwards, so a row from another day reads as 0.
std::int64_t arenaRefreshesToday(Database& db, const Clock& clock, std::int64_t now, std::int64_t uin) {
    auto st = db.prepare("SELECT day, count FROM arena_refresh WHERE uin = ?1");
    st.bind(1, uin);
    if (!st.step()) return 0;
    return st.getInt(0) == clock.localDay(now) ? st.getInt(1) : 0;
}

std::int64_t settledArenaRank(Database& db, std::int64_t uin) {
    auto st = db.prepare("SELECT rank FROM arena_settled WHERE uin = ?1");
    st.bind(1, uin);
    return st.step() ? st.getInt(0) : 0;
}

// Needs an unclaimed row in the settled copy and a reward for that rank; a rank the rules have no
// reward for gives null and so false.
bool arenaRewardReady(Database& db, const GameRules& rules, std::int64_t uin) {
    auto st = db.prepare("SELECT rank FROM arena_settled WHERE uin = ?1 AND claimed = 0");
    st.bind(1, uin);
    return st.step() && rules.arenaRankReward(st.getInt(0)) != nullptr;
}

std::vector<std::int64_t> legionOf(Database& db, std::int64_t uin) {
    std::vector<std::int64_t> legion;
    {
        // The join drops slots whose hero the account no longer has. Five saved slots with one
        // such hero give four rows, and then the whole team is used instead of a legion with a
        // gap.
        auto st = db.prepare(
            "SELECT l.tower_id FROM legion l JOIN tower t ON t.uin = l.uin AND t.id = l.tower_id "
            "WHERE l.uin = ?1 ORDER BY l.pos");
        st.bind(1, uin);
        while (st.step()) legion.push_back(st.getInt(0));
    }
    if (legion.size() == 5) return legion;
    legion.clear();
    // The team is taken as it is and may hold fewer than five heroes; arenaSide checks the number
    // itself.
    for (const auto& member : teamList(db, uin)) legion.push_back(member["id"].get<std::int64_t>());
    return legion;
}

std::int64_t corpsLevel(Database& db, std::int64_t uin, std::int64_t heroId) {
    auto st = db.prepare("SELECT level FROM corps WHERE uin = ?1 AND tower_id = ?2");
    st.bind(1, uin).bind(2, heroId);
    return st.step() ? st.getInt(0) : 1;
}

// Level 1 is the base value, and each level above adds perLevel: base 100 and perLevel 10 give 130
// at level 4. A hero missing from the table has power 0.
double corpsPower(const GameRules& rules, std::string_view heroNo, std::int64_t level) {
    const auto power = rules.corpsPower.find(heroNo);
    if (power == rules.corpsPower.end()) return 0;
    return power->second.base + static_cast<double>(level - 1) * power->second.perLevel;
}

double legionPower(Database& db, const GameRules& rules, std::int64_t uin) {
    double total = 0;
    for (std::int64_t id : legionOf(db, uin)) {
        const auto record = towerRecord(db, uin, id);
        if (record.is_object()) total += corpsPower(rules, record["no"].get<std::string>(), corpsLevel(db, uin, id));
    }
    return total;
}

// The null result is a JSON null, so callers test is_object() before adding the record to a list.
nlohmann::json lordRecord(Database& db, const GameRules& rules, std::int64_t uin, std::int64_t heroId, std::int64_t pos) {
    const auto record = towerRecord(db, uin, heroId);
    if (!record.is_object()) return nullptr;
    const std::string no = record["no"].get<std::string>();
    const std::int64_t level = corpsLevel(db, uin, heroId);
    const auto soldiers = rules.corpsSoldiers.find(no);
    return {{"lord_id", std::to_string(heroId)},
            {"lord_no", no},
            {"lord_lvl", record["lvl"]},
            {"corps_level", level},
            {"corps_pvp_atk", corpsPower(rules, no, level)},
            {"pos", pos},
            {"corps_soldier_count", soldiers == rules.corpsSoldiers.end() ? 0 : soldiers->second},
            {"lord_equip", record["equipment"]}};
}

nlohmann::json legionLords(Database& db, const GameRules& rules, std::int64_t uin) {
    nlohmann::json lords = nlohmann::json::array();
    std::int64_t pos = 0;
    for (std::int64_t id : legionOf(db, uin)) {
        // Positions start at 1, and pos moves on even when no record comes back, so the lords
        // after it keep their own slot number.
        auto lord = lordRecord(db, rules, uin, id, ++pos);
        if (lord.is_object()) lords.push_back(std::move(lord));
    }
    return lords;
}

nlohmann::json allLords(Database& db, const GameRules& rules, std::int64_t uin) {
    nlohmann::json lords = legionLords(db, rules, uin);
    // Keeps legion heroes from being listed a second time. With heroes 1 to 8 and a legion of 3,
    // 1, 5, 2, 7, the others are 4, 6 and 8, at positions 6, 7 and 8.
    std::set<std::int64_t> placed;
    for (std::int64_t id : legionOf(db, uin)) placed.insert(id);
    std::vector<std::int64_t> others;
    {
        auto st = db.prepare("SELECT id FROM tower WHERE uin = ?1 ORDER BY id");
        st.bind(1, uin);
        while (st.step())
            if (!placed.count(st.getInt(0))) others.push_back(st.getInt(0));
    }
    // The legion holds the five lowest positions; the legion screen tells it by them.
    std::int64_t pos = static_cast<std::int64_t>(lords.size());
    for (std::int64_t id : others) {
        auto lord = lordRecord(db, rules, uin, id, ++pos);
        if (lord.is_object()) lords.push_back(std::move(lord));
    }
    return lords;
}

// Reads the stored rank without ranking anyone, so building a summary never changes the ladder.
nlohmann::json arenaSummary(Database& db, const GameRules& rules, std::int64_t uin) {
    const auto player = loadPlayer(db, uin);
    const auto rank = storedArenaRank(db, uin);
    if (!player || !player->disName || !rank) return nullptr;
    return {{"uin", std::to_string(uin)},
            {"rank", *rank},
            {"dis_name", *player->disName},
            {"avtar", ""},
            {"icon", player->icon},
            {"pvp_atk", legionPower(db, rules, uin)},
            {"formation", legionLords(db, rules, uin)}};
}

std::optional<nlohmann::json> arenaSide(Database& db, const GameRules& rules, std::int64_t uin) {
    auto player = loadPlayer(db, uin);
    const auto rank = storedArenaRank(db, uin);
    if (!player || !player->disName || !rank) return std::nullopt;
    nlohmann::json formation = nlohmann::json::array();
    for (std::int64_t id : legionOf(db, uin)) {
        const auto record = towerRecord(db, uin, id);
        // One hero without a record or without exactly three items refuses the whole side, not
        // just that hero.
        if (!record.is_object() || record["equipment"].size() != 3) return std::nullopt;
        nlohmann::json equip = nlohmann::json::array();
        // Each item is an object keyed by uuid with a pair as value. {"12": ["A", 40]} becomes
        // {"no": "A", "exp": 40}, and the uuid is left out.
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
    // Catches the team fallback of legionOf, which can return fewer than five heroes, or none.
    if (formation.size() != 5) return std::nullopt;
    nlohmann::json fates = nlohmann::json::array();
    for (const auto& f : heldFates(db, uin, rules)) fates.push_back(f);
    return nlohmann::json{{"dis_name", *player->disName},
                          {"avtar", 0},
                          {"icon", player->icon},
                          {"dan", 0},
                          {"pvp_atk", legionPower(db, rules, uin)},
                          {"rank", *rank},
                          {"formation", std::move(formation)},
                          {"fate", std::move(fates)}};
}

// The step number is appended to a fixed prefix, so step 3 is looked up as "Tollgate3".
bool guideStepDone(Database& db, std::int64_t uin, int step) {
    auto st = db.prepare("SELECT 1 FROM guide_step WHERE uin = ?1 AND key = ?2");
    st.bind(1, uin).bind(2, "Tollgate" + std::to_string(step));
    return st.step();
}

} // namespace localserver
