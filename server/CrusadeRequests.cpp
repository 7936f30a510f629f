#include "server/CrusadeRequests.hpp"

#include "server/ArenaSimulator.hpp"
#include "server/ArenaStanding.hpp"
#include "server/RewardRequests.hpp"
#include "server/Rewards.hpp"

#include <algorithm>
#include <iostream>
#include <random>

namespace localserver {
namespace {

constexpr std::string_view BattleDataError = "HintBattleDataError";
constexpr std::string_view ChestFirst = "HintNotReward";           // a stage started with a chest waiting
constexpr std::string_view ChestNotWon = "HintRewardNotAllowDraw";  // the chest of a stage not won
constexpr std::string_view ChestTaken = "HintAllReceived";          // a chest taken already

// The day's expedition as the store keeps it.
struct Crusade {
    std::int64_t day = 0;
    std::int64_t step = 1;       // the stage to fight, -1 once all twelve are won
    std::int64_t chest = 0;      // the won stage whose chest waits, 0 for none
    std::int64_t enemyUin = 0;   // the stage's opponent, 0 while there is none to fight
    nlohmann::json enemy;        // its side, each army with the hit points it carries
    nlohmann::json lordHp = nlohmann::json::object();  // the player's lords' carried hit points by lord id
    bool open = false;           // a stage battle started and not reported
    std::int64_t seed = 0;
    nlohmann::json self;         // the player's side of the open battle
};

std::optional<Crusade> loadCrusade(Database& db, std::int64_t uin) {
    auto st = db.prepare("SELECT day, step, chest, enemy_uin, enemy, lord_hp, open, seed, self FROM crusade WHERE uin = ?1");
    st.bind(1, uin);
    if (!st.step()) return std::nullopt;
    Crusade c;
    c.day = st.getInt(0);
    c.step = st.getInt(1);
    c.chest = st.getInt(2);
    c.enemyUin = st.getInt(3);
    c.enemy = nlohmann::json::parse(st.getText(4), nullptr, false);
    c.lordHp = nlohmann::json::parse(st.getText(5), nullptr, false);
    if (!c.lordHp.is_object()) c.lordHp = nlohmann::json::object();
    c.open = st.getInt(6) != 0;
    c.seed = st.getInt(7);
    c.self = nlohmann::json::parse(st.getText(8), nullptr, false);
    return c;
}

void saveCrusade(Database& db, std::int64_t uin, const Crusade& c) {
    db.prepare(
          "INSERT INTO crusade(uin, day, step, chest, enemy_uin, enemy, lord_hp, open, seed, self) "
          "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10) ON CONFLICT(uin) DO UPDATE SET day = excluded.day, "
          "step = excluded.step, chest = excluded.chest, enemy_uin = excluded.enemy_uin, enemy = excluded.enemy, "
          "lord_hp = excluded.lord_hp, open = excluded.open, seed = excluded.seed, self = excluded.self")
        .bind(1, uin)
        .bind(2, c.day)
        .bind(3, c.step)
        .bind(4, c.chest)
        .bind(5, c.enemyUin)
        .bind(6, c.enemy.dump())
        .bind(7, c.lordHp.dump())
        .bind(8, c.open ? 1 : 0)
        .bind(9, c.seed)
        .bind(10, c.self.dump())
        .run();
}

// An opponent for the next stage: one of the nearest players with a legion that can fight, drawn.
void pickOpponent(GameCall& call, Crusade& c) {
    c.enemyUin = 0;
    c.enemy = nullptr;
    auto pool = nearestArenaLegions(call.db, call.uin, ArenaOpponentPool);
    std::shuffle(pool.begin(), pool.end(), call.ctx.random);
    for (std::int64_t uin : pool)
        if (auto side = arenaSide(call.db, call.ctx.rules, uin)) {
            c.enemyUin = uin;
            c.enemy = std::move(*side);
            return;
        }
}

// The account's expedition for today. A new day starts a new one at stage 1 with every lord
// whole, once no chest waits and no stage battle is open.
std::optional<Crusade> currentCrusade(GameCall& call) {
    if (arenaRank(call.db, call.uin) == 0) return std::nullopt;
    const std::int64_t today = call.ctx.clock.localDay(call.now);
    auto c = loadCrusade(call.db, call.uin);
    if (!c || (c->day != today && c->chest == 0 && !c->open)) {
        c = Crusade{};
        c->day = today;
        pickOpponent(call, *c);
        saveCrusade(call.db, call.uin, *c);
    } else if (c->step != -1 && !c->enemy.is_object() && !c->open) {
        pickOpponent(call, *c);
        saveCrusade(call.db, call.uin, *c);
    }
    return c;
}

// A report's hit points of one side: lord ids of that side to whole numbers of 0 or more.
bool hitPointsOfSide(const nlohmann::json& hp, const nlohmann::json& side) {
    if (!hp.is_object() || !side.is_object() || !side["formation"].is_array()) return false;
    for (const auto& [lord, value] : hp.items()) {
        if (!jsonWhole(value, 0, INT64_MAX)) return false;
        bool known = false;
        for (const auto& army : side["formation"]) known = known || army["lord_id"] == lord;
        if (!known) return false;
    }
    return true;
}

nlohmann::json dropIdOf(const RewardItem& item) {
    switch (item.kind) {
    case 1: return "gold";
    case 2: return "Diamonds";
    default: return item.id;
    }
}

// Closes the open stage battle with the server's own fight's outcome `verdict`, taken as `won`:
// each side keeps what that fight left it, and a won stage's chest waits.
void closeStage(GameCall& call, Crusade& c, const nlohmann::json& verdict, bool won) {
    c.open = false;
    for (const auto& [lord, hp] : verdict["self_hp"].items()) c.lordHp[lord] = hp;
    if (won) {
        c.chest = c.step;
        c.step = c.step == CrusadeStages ? -1 : c.step + 1;
        if (c.step == -1) {
            c.enemyUin = 0;
            c.enemy = nullptr;
        } else {
            pickOpponent(call, c);
        }
        return;
    }
    for (auto& army : c.enemy["formation"]) {
        const std::string lord = army["lord_id"].get<std::string>();
        if (verdict["enemy_hp"].contains(lord)) army["hp"] = std::to_string(verdict["enemy_hp"][lord].get<std::int64_t>());
    }
}

} // namespace

double crusadeCoefficient(std::int64_t stage) { return static_cast<double>(15 + stage) / 20.0; }

std::vector<RewardItem> crusadeChest(const GameRules& rules, std::int64_t stage) {
    std::vector<RewardItem> chest = {{1, "", 2000 * stage}, {2, "", stage % 3 == 0 ? 20 : 5}};
    // The weapon oils, the better the further the stage.
    const auto& oils = rules.upgrade.oils;
    if (!oils.empty()) {
        const std::size_t tier = std::min(oils.size() - 1, static_cast<std::size_t>((stage - 1) / 4));
        chest.push_back({4, oils[tier].first, 2});
    }
    return chest;
}

Answer getCrusade(GameCall& call) {
    auto c = currentCrusade(call);
    if (!c) return Answer::fail(ErrorKey::RequestDataError);
    nlohmann::json hp = nlohmann::json::array();
    for (const auto& [lord, value] : c->lordHp.items()) hp.push_back({{"lord_id", lord}, {"hp", value}});
    const bool fighting = c->enemy.is_object();
    return Answer::ok({{"step", c->step},
                       {"enemy_formation", fighting ? c->enemy["formation"] : nlohmann::json::array()},
                       {"pvp_atk", fighting ? c->enemy["pvp_atk"] : nlohmann::json(0)},
                       {"coe", crusadeCoefficient(c->step == -1 ? CrusadeStages : c->step)},
                       {"lord_hp", std::move(hp)},
                       {"is_reward", c->chest != 0 ? 0 : 1},
                       {"enemy_dis_name", fighting ? c->enemy["dis_name"] : nlohmann::json("")}});
}

Answer startCrusade(GameCall& call) {
    const auto id = call.intField("Id", 1, CrusadeStages);
    if (!id) return Answer::fail(ErrorKey::RequestDataError);
    auto c = currentCrusade(call);
    if (!c || c->step != *id) return Answer::fail(ErrorKey::RequestDataError);
    if (c->chest != 0) return Answer::fail(ChestFirst);
    // Starting an open stage again is the same battle: a new seed each time would let a client try
    // seeds with the server's own simulator and report only a winning one.
    if (c->open && c->self.is_object())
        return Answer::ok({{"self", c->self}, {"enemy", c->enemy}, {"coe", crusadeCoefficient(*id)}, {"seed", c->seed}});
    auto self = arenaSide(call.db, call.ctx.rules, call.uin);
    if (!self || !c->enemy.is_object()) return Answer::fail(BattleDataError);
    // Each lord starts with what it kept from the stages before; the others are whole.
    for (auto& army : (*self)["formation"]) {
        const std::string lord = army["lord_id"].get<std::string>();
        if (c->lordHp.contains(lord)) army["hp"] = std::to_string(c->lordHp[lord].get<std::int64_t>());
    }
    c->seed = std::uniform_int_distribution<std::int64_t>(1, (std::int64_t{1} << 53) - 1)(call.ctx.random);
    c->open = true;
    c->self = *self;
    saveCrusade(call.db, call.uin, *c);
    forgetRefusedReports(call.db, call.uin, "crusade");
    return Answer::ok({{"self", std::move(*self)},
                       {"enemy", c->enemy},
                       {"coe", crusadeCoefficient(*id)},
                       {"seed", c->seed}});
}

namespace {

// The open stage battle an "end_crusade" reports on, with its report checked: nothing, with the
// refusal, when the report is not of its form or of another stage.
std::optional<Crusade> reportedStage(GameCall& call, std::int64_t& win, Answer& refusal) {
    const auto id = call.intField("Id", 1, CrusadeStages);
    const auto result = call.jsonField("result", 4096);
    refusal = Answer::fail(ErrorKey::RequestDataError);
    if (!id || !result || !result->is_object()) return std::nullopt;
    const auto reported = jsonWhole(result->value("win", nlohmann::json()), 0, 1);
    if (!reported) return std::nullopt;
    auto c = loadCrusade(call.db, call.uin);
    if (!c || !c->open) {
        refusal = Answer::fail(ErrorKey::BattleVerifyError);
        return std::nullopt;
    }
    if (c->step != *id) return std::nullopt;
    if (!hitPointsOfSide(result->value("self_hp", nlohmann::json()), c->self) ||
        !hitPointsOfSide(result->value("enemy_hp", nlohmann::json()), c->enemy))
        return std::nullopt;
    win = *reported;
    return c;
}

Fight crusadeFight(GameCall& call) {
    std::int64_t win = 0;
    Answer refusal;
    auto c = reportedStage(call, win, refusal);
    if (!c) return {std::move(refusal), {}};
    return {std::nullopt,
            {{"self", c->self},
             {"enemy", c->enemy},
             {"seed", c->seed},
             {"first", false},
             {"mode", 2},
             {"coe", crusadeCoefficient(c->step)}}};
}

Answer crusadeSettle(GameCall& call, const nlohmann::json& fought, const Verdict& fight) {
    std::int64_t win = 0;
    Answer refusal;
    auto c = reportedStage(call, win, refusal);
    if (!c) return refusal;
    // Another report of the same battle came first.
    if (c->seed != fought["seed"] || c->self != fought["self"] || c->enemy != fought["enemy"])
        return Answer::fail(ErrorKey::BattleVerifyError);
    const auto& verdict = fight.outcome;
    std::string error = fight.error;
    if (verdict && !(verdict->contains("win") && (*verdict)["self_hp"].is_object() && (*verdict)["enemy_hp"].is_object()))
        error = "the arena simulator fought no expedition battle: " +
                ((*verdict)["error"].is_string() ? (*verdict)["error"].get<std::string>() : verdict->dump());
    else if (!verdict)
        error = "the arena simulator: " + error;
    if (!error.empty()) {
        // The battle stays open: the same report is taken once the simulator is back.
        std::cerr << "localserver: end_crusade: " << error << '\n';
        return Answer::fail(ErrorKey::SystemError);
    }
    const bool won = (*verdict)["win"] == 1;
    // A report that disagrees with the server's own fight is refused and changes nothing; the last
    // one the stage takes closes it as lost, each side keeping what the server's fight left it.
    if (won != (win == 1)) {
        call.onRefused = [&call, c = *c, verdict = *verdict]() mutable {
            if (!lastRefusedReport(call.db, call.uin, "crusade")) return;
            closeStage(call, c, verdict, false);
            saveCrusade(call.db, call.uin, c);
        };
        return Answer::fail(ErrorKey::BattleVerifyError);
    }
    closeStage(call, *c, *verdict, won);
    saveCrusade(call.db, call.uin, *c);
    return Answer::ok();
}

} // namespace

const CheckedHandler EndCrusade{crusadeFight, crusadeSettle};

Answer endCrusade(GameCall& call) { return runChecked(call, EndCrusade); }

Answer getCrusadeReward(GameCall& call) {
    const auto id = call.intField("Id", 1, CrusadeStages);
    if (!id) return Answer::fail(ErrorKey::RequestDataError);
    auto c = currentCrusade(call);
    if (!c) return Answer::fail(ErrorKey::RequestDataError);
    const bool wonStage = c->step == -1 || *id < c->step;
    if (!wonStage) return Answer::fail(ChestNotWon);
    // Every chest before the last won one was taken before its next stage could start.
    if (c->chest != *id) return Answer::fail(ChestTaken);
    PlayerRow player = call.player();
    Reward reward;
    nlohmann::json drops = nlohmann::json::array();
    for (const auto& item : crusadeChest(call.ctx.rules, *id)) {
        if (!grantRewardItem(call.db, call.ctx.rules, player, item, reward)) {
            std::cerr << "localserver: get_crusade_reward: a reward of kind " << item.kind << " '" << item.id
                      << "' cannot be paid\n";
            return Answer::fail(ErrorKey::SystemError);
        }
        drops.push_back({{"drop_id", dropIdOf(item)}, {"count", item.count}});
    }
    savePlayer(call.db, player);
    c->chest = 0;
    saveCrusade(call.db, call.uin, *c);
    nlohmann::json data = {{"drop_list", std::move(drops)}, {"player", playerRecord(player, call.ctx.clock, call.now)}};
    addRewardSections(data, call.db, call.uin, reward);
    return Answer::ok(std::move(data));
}

} // namespace localserver
