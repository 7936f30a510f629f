// The arena's lists: the own record, the top three and the opponents start_battle accepts.
#include "server/ArenaListRequests.hpp"

#include "server/ArenaStanding.hpp"
#include "server/RewardRequests.hpp"

#include <vector>

namespace localserver {
namespace {

// Keeps the order of `uins`, but a player whose arenaSummary is no object is left out rather than
// sent as null: three uins with one missing summary give two entries.
nlohmann::json summaries(GameCall& call, const std::vector<std::int64_t>& uins) {
    nlohmann::json list = nlohmann::json::array();
    for (std::int64_t uin : uins) {
        auto summary = arenaSummary(call.db, call.ctx.rules, uin);
        if (summary.is_object()) list.push_back(std::move(summary));
    }
    return list;
}

} // namespace

Answer getMainPvpInfo(GameCall& call) {
    // The guided first battle changes nothing here: the offered opponents are the same.
    if (!call.intField("gs", 0, 1)) return Answer::fail(ErrorKey::RequestDataError);
    // Settling comes before the reads below, so the ranks, the reward flag and the settled rank of
    // one answer are all taken after it.
    settleArena(call.db, call.ctx.clock, call.now);
    if (arenaRank(call.db, call.uin) == 0) return Answer::fail(ErrorKey::RequestDataError);
    auto self = arenaSummary(call.db, call.ctx.rules, call.uin);
    if (!self.is_object()) return Answer::fail(ErrorKey::RequestDataError);
    // Extras set on the player's own record; summaries sends the other players as arenaSummary
    // gives them.
    self["daily_times"] = arenaChallengesLeft(call.db, call.ctx.clock, call.now, call.uin);
    self["merit_point"] = meritOf(call.db, call.uin);
    self["is_reward_ready"] = arenaRewardReady(call.db, call.ctx.rules, call.uin) ? 1 : 0;
    std::vector<std::int64_t> top;
    {
        auto st = call.db.prepare("SELECT uin FROM arena ORDER BY rank LIMIT 3");
        while (st.step()) top.push_back(st.getInt(0));
    }
    return Answer::ok({{"self_pvp_user_data", std::move(self)},
                       {"ranklist_pvp_user_data_list", summaries(call, top)},
                       {"enemy_pvp_user_data_list", summaries(call, arenaOpponents(call.db, call.uin))},
                       {"daily_refresh_times", arenaRefreshesToday(call.db, call.ctx.clock, call.now, call.uin)},
                       {"daily_pvp_rank", settledArenaRank(call.db, call.uin)},
                       {"self_pvp_mgr_user_data", allLords(call.db, call.ctx.rules, call.uin)}});
}

// Where getMainPvpInfo shows the list arenaOpponents gives, this one makes a new draw with the
// server's random source. startBattle later checks the chosen `eid` against arenaOpponents. A
// player without a rank gets no draw.
Answer getPvpEnemy(GameCall& call) {
    settleArena(call.db, call.ctx.clock, call.now);
    if (arenaRank(call.db, call.uin) == 0) return Answer::fail(ErrorKey::RequestDataError);
    return Answer::ok(
        {{"pvp_user_data_list", summaries(call, drawArenaOpponents(call.db, call.uin, call.ctx.random))}});
}

} // namespace localserver
