/*
 * Keeps one row per player and ranking in the standing table and answers ranking requests from it
 * or from the friends list. refreshStanding writes a player's rows from their current Standing,
 * and rebuildStandings does so for all named players after emptying the table. worldRank and the
 * world pages read those kept rows, while friend rankings are worked out afresh on each request.
 * Both orders must agree: higher value first, then the lower uin. The position of a name in Types
 * is the type number stored in the table, so reordering that list would change the meaning of rows
 * already kept.
 */
#include "server/FriendRanking.hpp"

#include "server/ComputerFriends.hpp"
#include "server/Social.hpp"
#include "server/Sqlite.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace localserver {
namespace {

constexpr std::int64_t MaxRankingEnd = 100'000;
constexpr std::int64_t MaxRanksAsked = 1000;
// What a row shows for a friend this player never gave energy: long past the day a gift waits.
constexpr std::int64_t NeverGiven = 10LL * 365 * 86400;

// In the order of the kept rankings' type numbers.
constexpr std::array<std::string_view, 4> Types{"tollgate", "pvp", "endless", "activity"};

// Any name but the first three falls through to activity, so callers must pass a name from Types;
// getRankList checks the client's text before it gets here.
std::int64_t valueOf(const Standing& s, std::string_view type) {
    if (type == "tollgate") return s.stars;
    if (type == "pvp") return s.power;
    if (type == "endless") return s.endless;
    return s.activity;
}

void sortByValue(std::vector<Standing>& standings, std::string_view type) {
    std::stable_sort(standings.begin(), standings.end(), [type](const Standing& a, const Standing& b) {
        const auto va = valueOf(a, type), vb = valueOf(b, type);
        return va != vb ? va > vb : a.uin < b.uin;
    });
}

// "tollgate" gives 0 and "activity" 3. An unknown name gives 4, a number under which
// refreshStanding writes no row.
std::int64_t typeNumber(std::string_view type) {
    return static_cast<std::int64_t>(std::find(Types.begin(), Types.end(), type) - Types.begin());
}

// The kept value of a player in a world ranking, nothing when unranked there.
std::optional<std::int64_t> keptValue(Database& db, std::int64_t type, std::int64_t uin) {
    auto st = db.prepare("SELECT value FROM standing WHERE type = ?1 AND uin = ?2");
    st.bind(1, type).bind(2, uin);
    if (!st.step()) return std::nullopt;
    return st.getInt(0);
}

} // namespace

// Goes through all four types, so a value that fell to 0 loses its row and a player without a
// standing loses all of them. An unchanged value is not written again.
void refreshStanding(Database& db, const GameRules& rules, std::int64_t uin) {
    const auto s = standingOf(db, rules, uin);
    for (std::string_view type : Types) {
        const std::int64_t value = s ? valueOf(*s, type) : 0;
        if (value > 0)
            db.prepare("INSERT INTO standing(type, uin, value) VALUES(?1, ?2, ?3) "
                       "ON CONFLICT(type, uin) DO UPDATE SET value = excluded.value WHERE value != excluded.value")
                .bind(1, typeNumber(type))
                .bind(2, uin)
                .bind(3, value)
                .run();
        else
            db.prepare("DELETE FROM standing WHERE type = ?1 AND uin = ?2").bind(1, typeNumber(type)).bind(2, uin).run();
    }
}

// The table is emptied first because refreshStanding only touches the players it is called for;
// rows of players no longer named would otherwise stay.
void rebuildStandings(Database& db, const GameRules& rules) {
    db.prepare("DELETE FROM standing").run();
    std::vector<std::int64_t> uins;
    auto st = db.prepare("SELECT uin FROM player WHERE dis_name IS NOT NULL");
    while (st.step()) uins.push_back(st.getInt(0));
    for (std::int64_t uin : uins) refreshStanding(db, rules, uin);
}

// Counts the rows ahead and adds one. With values 50 (uin 3), 50 (uin 7) and 40 (uin 9), uin 7 has
// one row ahead and is second, and uin 9 is third.
std::int64_t worldRank(Database& db, std::string_view type, std::int64_t uin) {
    const std::int64_t number = typeNumber(type);
    const auto value = keptValue(db, number, uin);
    if (!value) return 0;
    // Ties go to the earlier account.
    auto st = db.prepare("SELECT COUNT(*) FROM standing WHERE type = ?1 AND (value > ?2 OR (value = ?2 AND uin < ?3))");
    st.bind(1, number).bind(2, *value).bind(3, uin);
    return st.step() ? st.getInt(0) + 1 : 0;
}

Answer getRankList(GameCall& call) {
    const std::string* type = call.textField("type", 16);
    const std::string* mode = call.textField("mode", 16);
    auto start = call.intField("start", 1, MaxRankingEnd);
    auto ending = call.intField("ending", 1, MaxRankingEnd);
    // The span is limited as well as the end: 1 to 1000 passes with a difference of 999, 1 to 1001
    // is refused.
    if (!type || !mode || !start || !ending || *ending < *start || *ending - *start >= MaxRanksAsked)
        return Answer::fail(ErrorKey::RequestDataError);
    if (std::find(Types.begin(), Types.end(), *type) == Types.end() || (*mode != "friend" && *mode != "world"))
        return Answer::fail(ErrorKey::RequestDataError);
    const bool friends = *mode == "friend";

    std::vector<Standing> standings;
    std::int64_t selfRank = 0;
    // The rank of the first entry in standings: 1 for friends, whose whole list is loaded, and the
    // asked start for the world, where only the page is loaded.
    std::int64_t firstRank = 1;
    if (friends) {
        // Runs before the friends are read, so that this answer is built from the list as it
        // stands afterwards.
        settleComputerFriends(call.db, call.ctx.rules, call.uin, call.now);
        if (auto self = standingOf(call.db, call.ctx.rules, call.uin)) standings.push_back(std::move(*self));
        for (std::int64_t uin : friendsOf(call.db, call.uin))
            if (auto s = standingOf(call.db, call.ctx.rules, uin)) standings.push_back(std::move(*s));
        sortByValue(standings, *type);
        // The player's own rank comes from the whole sorted list, so it is right even when it lies
        // outside the page asked. It stays 0 if the player has no standing.
        for (std::size_t i = 0; i < standings.size(); ++i)
            if (standings[i].uin == call.uin) selfRank = static_cast<std::int64_t>(i) + 1;
    } else {
        // Only the page asked is read, in the kept ranking's order.
        auto st = call.db.prepare("SELECT uin FROM standing WHERE type = ?1 ORDER BY value DESC, uin LIMIT ?2 OFFSET ?3");
        // Ranks 11 to 20 become LIMIT 10 OFFSET 10.
        st.bind(1, typeNumber(*type)).bind(2, *ending - *start + 1).bind(3, *start - 1);
        std::vector<std::int64_t> uins;
        while (st.step()) uins.push_back(st.getInt(0));
        for (std::int64_t uin : uins)
            if (auto s = standingOf(call.db, call.ctx.rules, uin)) standings.push_back(std::move(*s));
        firstRank = *start;
        selfRank = worldRank(call.db, *type, call.uin);
    }

    nlohmann::json rows = nlohmann::json::array();
    for (std::size_t i = 0; i < standings.size(); ++i) {
        const Standing& s = standings[i];
        const auto rank = firstRank + static_cast<std::int64_t>(i);
        // Cuts the page out of the full friends list; world rows already lie within it.
        if (rank < *start || rank > *ending) continue;
        // The client reads rows by position, so the order of every push below matters. A tollgate
        // row among friends ends with the level at index 10; the other types have one value at
        // index 4 instead of three.
        nlohmann::json row = {std::to_string(s.uin), rank, s.disName, s.icon};
        if (*type == "tollgate") {
            row.push_back(s.level1);
            row.push_back(s.level2);
            row.push_back(s.stars);
        } else {
            row.push_back(valueOf(s, *type));
        }
        if (friends) {
            row.push_back(s.giftClose);
            // The player's own row has no gift to look up and shows NeverGiven. A gift time later
            // than now counts as 0 seconds rather than a negative age.
            const auto sent = s.uin == call.uin ? std::nullopt : lastGift(call.db, call.uin, s.uin);
            row.push_back(sent ? std::max<std::int64_t>(0, call.now - *sent) : NeverGiven);
            if (*type == "tollgate") {
                // Holds the place of the avatar address so that the level keeps its index.
                row.push_back("");
                row.push_back(s.level);
            }
        }
        rows.push_back(std::move(row));
    }
    return Answer::ok({{"rank_list", std::move(rows)}, {"self_rank", selfRank}});
}

} // namespace localserver
