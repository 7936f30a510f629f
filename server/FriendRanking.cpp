#include "server/FriendRanking.hpp"

#include "server/GameRules.hpp"
#include "server/PlayerRecord.hpp"
#include "server/Sqlite.hpp"

#include <algorithm>
#include <vector>

namespace localserver {
namespace {

constexpr std::int64_t MaxRankingEnd = 1000;

struct Standing {
    std::int64_t uin = 0;
    std::string disName;
    std::int64_t icon = 0;
    std::int64_t level1 = 0, level2 = 0, stars = 0, level = 1;
};

Standing standingOf(Database& db, const GameRules& rules, const PlayerRow& player) {
    Standing s;
    s.uin = player.uin;
    s.disName = player.disName.value_or("");
    s.icon = player.icon;
    s.level = rules.upgrade.playerLevel(player.exp);
    auto st = db.prepare(
        "SELECT COALESCE(MAX(CASE WHEN id < 2000 THEN id END), 0), "
        "COALESCE(MAX(CASE WHEN id > 2000 AND id < 3000 THEN id END), 0), COALESCE(SUM(max_star), 0) "
        "FROM tollgate WHERE uin = ?1 AND max_star > 0 AND id < 3000");
    st.bind(1, player.uin);
    if (st.step()) {
        s.level1 = st.getInt(0);
        s.level2 = st.getInt(1);
        s.stars = st.getInt(2);
    }
    return s;
}

} // namespace

Answer getRankList(GameCall& call) {
    const std::string* type = call.textField("type", 16);
    const std::string* mode = call.textField("mode", 16);
    auto start = call.intField("start", 1, MaxRankingEnd);
    auto ending = call.intField("ending", 1, MaxRankingEnd);
    if (!type || !mode || !start || !ending || *ending < *start) return Answer::fail(ErrorKey::RequestDataError);
    if (*type != "tollgate" || *mode != "friend") return Answer::fail(ErrorKey::InvalidOperation);

    std::vector<Standing> standings;
    standings.push_back(standingOf(call.db, call.ctx.rules, call.player()));
    std::vector<std::int64_t> friends;
    {
        auto st = call.db.prepare("SELECT friend_uin FROM friend WHERE uin = ?1 ORDER BY friend_uin");
        st.bind(1, call.uin);
        while (st.step()) friends.push_back(st.getInt(0));
    }
    for (std::int64_t uin : friends)
        if (auto player = loadPlayer(call.db, uin); player && player->disName)
            standings.push_back(standingOf(call.db, call.ctx.rules, *player));
    std::stable_sort(standings.begin(), standings.end(), [](const Standing& a, const Standing& b) {
        return a.stars != b.stars ? a.stars > b.stars : a.uin < b.uin;
    });

    nlohmann::json rows = nlohmann::json::array();
    std::int64_t selfRank = 0;
    for (std::size_t i = 0; i < standings.size(); ++i) {
        const Standing& s = standings[i];
        const auto rank = static_cast<std::int64_t>(i) + 1;
        if (s.uin == call.uin) selfRank = rank;
        if (rank < *start || rank > *ending) continue;
        rows.push_back({std::to_string(s.uin), rank, s.disName, s.icon, s.level1, s.level2, s.stars, 0, 0, "", s.level});
    }
    return Answer::ok({{"rank_list", std::move(rows)}, {"self_rank", selfRank}});
}

} // namespace localserver
