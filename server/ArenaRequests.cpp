/*
 * Fights arena challenges, sells resets of the day's challenges and pays the daily rank reward.
 * startBattle stores both sides and a seed as the player's one open battle and spends a challenge.
 * A report then goes through pvpFight, which hands out the stored battle to be fought, and
 * pvpSettle, which compares the outcome with the report, moves ranks and pays. The arena_battle
 * row ties these steps together: its open flag lets a battle be settled once, and its seed tells
 * it from a later one.
 */
#include "server/ArenaRequests.hpp"

#include "server/ArenaSimulator.hpp"
#include "server/Fates.hpp"
#include "server/Heroes.hpp"
#include "server/PlayerRecord.hpp"
#include "server/RewardRequests.hpp"
#include "server/Rewards.hpp"
#include "server/ShopRequests.hpp"
#include "server/Social.hpp"
#include "server/TaskCounts.hpp"

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <random>

namespace localserver {
namespace {

constexpr std::string_view EnemyRankChange = "HintEnemyRankChange";
constexpr std::string_view RunOutOfDailyTimes = "HintRunOutOfDailyTimes";
constexpr std::string_view BattleDataError = "HintBattleDataError";
constexpr std::string_view NotEnoughRefreshTime = "HintNotEnoughRefreshTime";
constexpr std::string_view InsufficientDiamond = "HintInsufficientDiamond";
constexpr std::string_view RewardNotAllowDraw = "HintRewardNotAllowDraw";

struct ArenaBattle {
    std::int64_t enemy = 0;
    std::int64_t seed = 0;
    nlohmann::json self, enemySide;
    bool first = false;
};

// Nothing when the player has no row or the battle is already closed. The sides are parsed without
// exceptions, so text that is no JSON gives a discarded value instead of a throw.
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

// The refusals all come before the challenge is spent, so a refused start costs none. It is spent
// here and not at the report, so a battle that is never reported still counts.
Answer startBattle(GameCall& call) {
    const auto gs = call.intField("gs", 0, 1);
    const auto eid = call.intField("eid", 1, INT64_MAX);
    const auto erk = call.intField("erk", 1, INT64_MAX);
    const auto srk = call.intField("srk", 1, INT64_MAX);
    if (!gs || !eid || !erk || !srk || *eid == call.uin) return Answer::fail(ErrorKey::RequestDataError);
    settleArena(call.db, call.ctx.clock, call.now);
    const std::int64_t own = arenaRank(call.db, call.uin);
    const auto listed = arenaOpponents(call.db, call.uin);
    if (std::find(listed.begin(), listed.end(), *eid) == listed.end()) return Answer::fail(ErrorKey::RequestDataError);
    // The client names the ranks it saw. An opponent with no stored rank compares unequal to any
    // number, and an own rank of 0 never equals `srk`, which is at least 1, so both end here too.
    if (storedArenaRank(call.db, *eid) != *erk || own != *srk) return Answer::fail(EnemyRankChange);
    const std::int64_t left = arenaChallengesLeft(call.db, call.ctx.clock, call.now, call.uin);
    if (left <= 0) return Answer::fail(RunOutOfDailyTimes);
    auto self = arenaSide(call.db, call.ctx.rules, call.uin);
    auto enemy = arenaSide(call.db, call.ctx.rules, *eid);
    if (!self || !enemy) return Answer::fail(BattleDataError);
    // Whole numbers any JSON reader keeps exactly.
    const std::int64_t seed = std::uniform_int_distribution<std::int64_t>(1, (std::int64_t{1} << 53) - 1)(call.ctx.random);
    const bool first = *gs == 1 && !guideStepDone(call.db, call.uin, 1011);
    // `challenges` holds what is left of the day, not what was used: with 3 left the row gets
    // today and 2.
    call.db.prepare("UPDATE arena SET day = ?2, challenges = ?3 WHERE uin = ?1")
        .bind(1, call.uin)
        .bind(2, call.ctx.clock.localDay(call.now))
        .bind(3, left - 1)
        .run();
    // One row per player: a new start overwrites the battle before it and opens the row again, so
    // a report still under way for the old one no longer matches the seed in pvpSettle.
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
    forgetRefusedReports(call.db, call.uin, "arena");
    return Answer::ok({{"self", std::move(*self)}, {"enemy", std::move(*enemy)}, {"seed", seed}});
}

namespace {

// The reported outcome of a "pvp_result", nothing when the fields are not of their form.
std::optional<std::int64_t> reportedWin(GameCall& call) {
    const auto gs = call.intField("gs", 0, 1);
    const auto result = call.jsonField("result", 4096);
    if (!gs || !result || !result->is_object()) return std::nullopt;
    return jsonWhole(result->value("win", nlohmann::json()), 0, 1);
}

// The first half of a report, which only reads. It gives either a refusal or the battle for the
// simulator. The sides are those stored at the start, so a hero changed since then does not alter
// the fight.
Fight pvpFight(GameCall& call) {
    if (!reportedWin(call)) return {Answer::fail(ErrorKey::RequestDataError), {}};
    auto battle = openBattle(call.db, call.uin);
    if (!battle) return {Answer::fail(ErrorKey::BattleVerifyError), {}};
    return {std::nullopt,
            {{"self", battle->self}, {"enemy", battle->enemySide}, {"seed", battle->seed}, {"first", battle->first}}};
}

// The second half, run with the outcome of the fight. Report and battle are read again, because
// the row may have been closed or overwritten since pvpFight read it.
Answer pvpSettle(GameCall& call, const nlohmann::json& fought, const Verdict& fight) {
    const auto win = reportedWin(call);
    auto battle = openBattle(call.db, call.uin);
    // Another report of the same battle came first.
    if (!win || !battle || battle->seed != fought["seed"]) return Answer::fail(ErrorKey::BattleVerifyError);
    const auto& verdict = fight.outcome;
    std::string error = fight.error;
    if (verdict && !verdict->contains("win"))
        error = "the arena simulator fought no battle: " +
                ((*verdict)["error"].is_string() ? (*verdict)["error"].get<std::string>() : verdict->dump());
    if (!verdict || !verdict->contains("win")) {
        // The battle stays open: the same report is taken once the simulator is back.
        std::cerr << "localserver: pvp_result: " << error << '\n';
        return Answer::fail(ErrorKey::SystemError);
    }
    // Only the number 1 is a win: in nlohmann::json a `true` does not equal 1 and would count as a
    // loss.
    const bool won = (*verdict)["win"] == 1;
    // A report that disagrees with the server's own fight is refused and changes nothing; the last
    // one the battle takes closes it as lost, with nothing paid.
    if (won != (*win == 1)) {
        call.onRefused = [&call] {
            if (lastRefusedReport(call.db, call.uin, "arena"))
                call.db.prepare("UPDATE arena_battle SET open = 0 WHERE uin = ?1").bind(1, call.uin).run();
        };
        return Answer::fail(ErrorKey::BattleVerifyError);
    }
    // Closed before anything is paid: a second report of this battle finds no open row and is
    // refused.
    call.db.prepare("UPDATE arena_battle SET open = 0 WHERE uin = ?1").bind(1, call.uin).run();
    // The ranks of the 20:00 just past are kept before this battle moves any.
    settleArena(call.db, call.ctx.clock, call.now);
    dropArenaOffer(call.db, call.uin);
    std::int64_t own = arenaRank(call.db, call.uin);
    std::int64_t theirs = storedArenaRank(call.db, battle->enemy).value_or(0);
    // Only a win over a better placed opponent moves ranks. With own 12 and theirs 7 the player's
    // row goes to -1, the opponent's to 12 and the player's to 7; the final swap makes the answer
    // report 7 and 12. An opponent without a rank has 0 here and is left alone.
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

} // namespace

const CheckedHandler PvpResult{pvpFight, pvpSettle};

Answer pvpResult(GameCall& call) { return runChecked(call, PvpResult); }

// Puts the day's challenges back to full for diamonds: 5 resets at 30 make 150 a day at the most.
// Nothing is charged until the rank, the resets used, the spent challenges and the balance have
// been checked.
Answer refreshDailyTimes(GameCall& call) {
    settleArena(call.db, call.ctx.clock, call.now);
    if (arenaRank(call.db, call.uin) == 0) return Answer::fail(ErrorKey::RequestDataError);
    const std::int64_t used = arenaRefreshesToday(call.db, call.ctx.clock, call.now, call.uin);
    if (used >= ArenaDailyRefreshes) return Answer::fail(NotEnoughRefreshTime);
    // A reset is sold only for a day whose challenges are spent.
    if (arenaChallengesLeft(call.db, call.ctx.clock, call.now, call.uin) > 0) return Answer::fail(ErrorKey::RequestDataError);
    PlayerRow player = call.player();
    if (player.gem < ArenaRefreshPrice) return Answer::fail(InsufficientDiamond);
    player.gem -= ArenaRefreshPrice;
    countTask(countingOf(call), TaskCode::DiamondsSpent, ArenaRefreshPrice);
    savePlayer(call.db, player);
    const std::int64_t today = call.ctx.clock.localDay(call.now);
    call.db.prepare("UPDATE arena SET day = ?2, challenges = ?3 WHERE uin = ?1")
        .bind(1, call.uin)
        .bind(2, today)
        .bind(3, ArenaDailyChallenges)
        .run();
    // One row per player, rewritten together with its day: after two resets today `used` is 2 and
    // the row gets 3.
    call.db
        .prepare("INSERT INTO arena_refresh(uin, day, count) VALUES(?1, ?2, ?3) "
                 "ON CONFLICT(uin) DO UPDATE SET day = excluded.day, count = excluded.count")
        .bind(1, call.uin)
        .bind(2, today)
        .bind(3, used + 1)
        .run();
    return Answer::ok({{"daily_times", ArenaDailyChallenges},
                       {"daily_refresh_times", used + 1},
                       {"player", playerRecord(player, call.ctx.clock, call.now)}});
}

Answer getPvpReward(GameCall& call) {
    settleArena(call.db, call.ctx.clock, call.now);
    if (!arenaRewardReady(call.db, call.ctx.rules, call.uin)) return Answer::fail(RewardNotAllowDraw);
    // The reward follows the settled rank, not the present one that battles keep moving.
    const auto* band = call.ctx.rules.arenaRankReward(settledArenaRank(call.db, call.uin));
    PlayerRow player = call.player();
    Reward reward;
    // Each grant works on `player` and `reward`; the player is saved after the last one, and
    // `claimed` is set after that, so an item that cannot be paid returns with neither done.
    for (const auto& item : band->rewards)
        if (!grantRewardItem(call.db, call.ctx.rules, player, item, reward)) {
            std::cerr << "localserver: get_pvp_reward: a reward of kind " << item.kind << " '" << item.id
                      << "' cannot be paid\n";
            return Answer::fail(ErrorKey::SystemError);
        }
    savePlayer(call.db, player);
    call.db.prepare("UPDATE arena_settled SET claimed = 1 WHERE uin = ?1").bind(1, call.uin).run();
    nlohmann::json data = {{"merit_point", meritOf(call.db, call.uin)},
                           {"player", playerRecord(player, call.ctx.clock, call.now)}};
    addRewardSections(data, call.db, call.uin, reward);
    return Answer::ok(std::move(data));
}

} // namespace localserver
