// The arena's lists: the own record, the top three and the opponents start_battle accepts.
#include "server/ArenaListRequests.hpp"

#include "server/ArenaRequests.hpp"
#include "server/Heroes.hpp"
#include "server/PlayerRecord.hpp"
#include "server/RewardRequests.hpp"
#include "server/Social.hpp"

namespace localserver {
namespace {

std::int64_t corpsLevelOf(Database& db, std::int64_t uin, std::int64_t heroId) {
    auto st = db.prepare("SELECT level FROM corps WHERE uin = ?1 AND tower_id = ?2");
    st.bind(1, uin).bind(2, heroId);
    return st.step() ? st.getInt(0) : 1;
}

// A lord record of one hero.
nlohmann::json lordOf(Database& db, const GameRules& rules, std::int64_t uin, const nlohmann::json& hero, std::int64_t pos) {
    const std::int64_t id = hero["id"].get<std::int64_t>();
    const std::string no = hero["no"].get<std::string>();
    const auto soldiers = rules.corpsSoldiers.find(no);
    const std::int64_t level = hero["lvl"].get<std::int64_t>();
    return {{"lord_id", std::to_string(id)},
            {"lord_no", no},
            {"lord_lvl", level},
            {"lord_equip", hero["equipment"]},
            {"corps_level", corpsLevelOf(db, uin, id)},
            {"corps_pvp_atk", 100 + 20 * level},
            {"corps_soldier_count", soldiers == rules.corpsSoldiers.end() ? 0 : soldiers->second},
            {"pos", pos}};
}

// One `pvp_user_data`: who the player is and the five lords of its team.
std::optional<nlohmann::json> pvpUserData(Database& db, const GameRules& rules, std::int64_t uin) {
    const auto player = loadPlayer(db, uin);
    if (!player || !player->disName) return std::nullopt;
    nlohmann::json formation = nlohmann::json::array();
    std::int64_t pos = 0;
    for (const auto& member : teamList(db, uin)) {
        const auto record = towerRecord(db, uin, member["id"].get<std::int64_t>());
        if (record.is_object()) formation.push_back(lordOf(db, rules, uin, record, ++pos));
    }
    return nlohmann::json{{"uin", std::to_string(uin)},
                          {"rank", arenaRank(db, uin)},
                          {"dis_name", *player->disName},
                          {"avtar", ""},
                          {"icon", player->icon},
                          {"pvp_atk", teamPower(db, uin)},
                          {"formation", std::move(formation)}};
}

nlohmann::json opponents(GameCall& call) {
    nlohmann::json list = nlohmann::json::array();
    for (const std::int64_t other : arenaOpponents(call.db, call.uin))
        if (auto record = pvpUserData(call.db, call.ctx.rules, other)) list.push_back(std::move(*record));
    return list;
}

} // namespace

Answer getMainPvpInfo(GameCall& call) {
    if (!call.intField("gs", 0, 1)) return Answer::fail(ErrorKey::RequestDataError);
    auto self = pvpUserData(call.db, call.ctx.rules, call.uin);
    if (!self) return Answer::fail(ErrorKey::RequestDataError);
    {
        auto st = call.db.prepare("SELECT day, challenges FROM arena WHERE uin = ?1");
        st.bind(1, call.uin);
        const std::int64_t today = call.ctx.clock.localDay(call.now);
        (*self)["daily_times"] = st.step() && st.getInt(0) == today ? st.getInt(1) : ArenaDailyChallenges;
    }
    (*self)["merit_point"] = meritOf(call.db, call.uin);
    (*self)["is_reward_ready"] = 0;
    nlohmann::json top = nlohmann::json::array();
    {
        std::vector<std::int64_t> best;
        auto st = call.db.prepare("SELECT uin FROM arena ORDER BY rank LIMIT 3");
        while (st.step()) best.push_back(st.getInt(0));
        for (const std::int64_t uin : best)
            if (auto record = pvpUserData(call.db, call.ctx.rules, uin)) top.push_back(std::move(*record));
    }
    nlohmann::json lords = nlohmann::json::array();
    const auto owned = towerSection(call.db, call.uin);
    for (const auto& hero : owned["hero"])
        if (hero.is_object()) lords.push_back(lordOf(call.db, call.ctx.rules, call.uin, hero, 0));
    const auto rank = (*self)["rank"];
    return Answer::ok({{"self_pvp_user_data", std::move(*self)},
                       {"ranklist_pvp_user_data_list", std::move(top)},
                       {"enemy_pvp_user_data_list", opponents(call)},
                       {"daily_refresh_times", 0},
                       {"daily_pvp_rank", rank},
                       {"self_pvp_mgr_user_data", std::move(lords)}});
}

Answer getPvpEnemy(GameCall& call) { return Answer::ok({{"pvp_user_data_list", opponents(call)}}); }

} // namespace localserver
