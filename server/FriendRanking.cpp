#include "server/FriendRanking.hpp"

#include "server/Social.hpp"
#include "server/Sqlite.hpp"

#include <algorithm>
#include <array>
#include <vector>

namespace localserver {
namespace {

constexpr std::int64_t MaxRankingEnd = 100'000;
constexpr std::int64_t MaxRanksAsked = 1000;
// What a row shows for a friend this player never gave energy: long past the day a gift waits.
constexpr std::int64_t NeverGiven = 10LL * 365 * 86400;

constexpr std::array<std::string_view, 4> Types{"tollgate", "pvp", "endless", "activity"};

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

// Every named player with something to rank on.
std::vector<Standing> everyone(Database& db, const GameRules& rules, std::string_view type) {
    std::vector<std::int64_t> uins;
    auto st = db.prepare("SELECT uin FROM player WHERE dis_name IS NOT NULL ORDER BY uin");
    while (st.step()) uins.push_back(st.getInt(0));
    std::vector<Standing> out;
    for (std::int64_t uin : uins)
        if (auto s = standingOf(db, rules, uin); s && valueOf(*s, type) > 0) out.push_back(std::move(*s));
    sortByValue(out, type);
    return out;
}

} // namespace

std::int64_t worldRank(Database& db, const GameRules& rules, std::string_view type, std::int64_t uin) {
    const auto list = everyone(db, rules, type);
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].uin == uin) return static_cast<std::int64_t>(i) + 1;
    return 0;
}

Answer getRankList(GameCall& call) {
    const std::string* type = call.textField("type", 16);
    const std::string* mode = call.textField("mode", 16);
    auto start = call.intField("start", 1, MaxRankingEnd);
    auto ending = call.intField("ending", 1, MaxRankingEnd);
    if (!type || !mode || !start || !ending || *ending < *start || *ending - *start >= MaxRanksAsked)
        return Answer::fail(ErrorKey::RequestDataError);
    if (std::find(Types.begin(), Types.end(), *type) == Types.end() || (*mode != "friend" && *mode != "world"))
        return Answer::fail(ErrorKey::RequestDataError);
    const bool friends = *mode == "friend";

    std::vector<Standing> standings;
    if (friends) {
        if (auto self = standingOf(call.db, call.ctx.rules, call.uin)) standings.push_back(std::move(*self));
        for (std::int64_t uin : friendsOf(call.db, call.uin))
            if (auto s = standingOf(call.db, call.ctx.rules, uin)) standings.push_back(std::move(*s));
        sortByValue(standings, *type);
    } else {
        standings = everyone(call.db, call.ctx.rules, *type);
    }

    nlohmann::json rows = nlohmann::json::array();
    std::int64_t selfRank = 0;
    for (std::size_t i = 0; i < standings.size(); ++i) {
        const Standing& s = standings[i];
        const auto rank = static_cast<std::int64_t>(i) + 1;
        if (s.uin == call.uin) selfRank = rank;
        if (rank < *start || rank > *ending) continue;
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
            const auto sent = s.uin == call.uin ? std::nullopt : lastGift(call.db, call.uin, s.uin);
            row.push_back(sent ? std::max<std::int64_t>(0, call.now - *sent) : NeverGiven);
            if (*type == "tollgate") {
                row.push_back("");
                row.push_back(s.level);
            }
        }
        rows.push_back(std::move(row));
    }
    return Answer::ok({{"rank_list", std::move(rows)}, {"self_rank", selfRank}});
}

} // namespace localserver
