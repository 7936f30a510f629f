// The battle road on the server: a battle is opened by entering a tollgate and closed by exactly
// one game-end report, which is checked against what the server handed out when it opened.
#include "server/BattleRequests.hpp"

#include "server/Heroes.hpp"
#include "server/Rewards.hpp"
#include "server/Social.hpp"
#include "server/TaskCounts.hpp"
#include "server/Tollgates.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>
#include <limits>

namespace localserver {

namespace {

constexpr std::size_t MaxReportBytes = 128 * 1024;
constexpr std::int64_t EndlessTollgate = 10001;
constexpr std::int64_t MaxEndlessWaves = 100000;
constexpr int SweepCardsPerSweep = 1;
constexpr const char* SweepCard = "DJ012";
// The price of a day's attempts bought again, as the level-start panel's question states it.
constexpr std::int64_t AttemptsPrice = 30;
constexpr std::int64_t BuyAttemptsType = 3;
constexpr std::int64_t BuyGoldType = 2;
constexpr std::int64_t BuyEnergyType = 1;
// No energy is sold to a player holding this much or more, as the buy dialog says.
constexpr std::int64_t EnergyHoldCap = 800;
constexpr std::string_view NoPurchaseChance = "HintNoPuchaseChance";
constexpr std::string_view EnoughEnergy = "HintEnough";
// Gold: 100 diamonds a purchase, at most ten purchases at once (the dialog's multi-purchase button).
constexpr std::int64_t GoldPurchasePrice = 100;
constexpr std::int64_t MaxGoldPurchases = 10;
constexpr std::string_view InsufficientDiamond = "HintInsufficientDiamond";
constexpr std::string_view TollgateNotOpen = "HintTollgateNotOpen";

struct Battle {
    std::int64_t tollgateId = 0;
    std::int64_t germ = 0;
    std::vector<DropEntry> drops;
    std::string thief;
    bool open = false;
    std::int64_t endedWith = 0;  // the report's success code of the last closed battle
    std::int64_t startedAt = 0;  // when it was opened (or closed, once closed)
};

std::optional<Battle> loadBattle(Database& db, std::int64_t uin) {
    auto st = db.prepare("SELECT tollgate_id, germ, drops, bt, open, ended_with, started_at FROM battle WHERE uin = ?1");
    st.bind(1, uin);
    if (!st.step()) return std::nullopt;
    Battle battle;
    battle.tollgateId = st.getInt(0);
    battle.germ = st.getInt(1);
    battle.drops = dropsFromJson(nlohmann::json::parse(st.getText(2), nullptr, false));
    battle.thief = st.getText(3);
    battle.open = st.getInt(4) != 0;
    battle.endedWith = st.getInt(5);
    battle.startedAt = st.getInt(6);
    return battle;
}

void saveBattle(Database& db, std::int64_t uin, const Battle& battle, std::int64_t now) {
    db.prepare("INSERT INTO battle(uin, tollgate_id, germ, drops, bt, open, ended_with, started_at) "
               "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8) ON CONFLICT(uin) DO UPDATE SET tollgate_id = excluded.tollgate_id, "
               "germ = excluded.germ, drops = excluded.drops, bt = excluded.bt, open = excluded.open, "
               "ended_with = excluded.ended_with, started_at = excluded.started_at")
        .bind(1, uin)
        .bind(2, battle.tollgateId)
        .bind(3, battle.germ)
        .bind(4, dropList(battle.drops).dump())
        .bind(5, battle.thief)
        .bind(6, battle.open ? 1 : 0)
        .bind(7, battle.endedWith)
        .bind(8, now)
        .run();
}

// A fresh battle of a tollgate: its seed, the drops its boxes will hold and the thief boss.
Battle openBattle(GameCall& call, const TollgateRule& rule) {
    Battle battle;
    battle.tollgateId = rule.id;
    battle.germ = std::uniform_int_distribution<std::int64_t>(1, std::numeric_limits<std::int32_t>::max())(call.ctx.random);
    std::mt19937_64 dropRandom(static_cast<std::uint64_t>(battle.germ));
    if (tollgateKindOf(rule.id) != TollgateKind::Endless) battle.drops = rollBattleDrops(rule, dropRandom);
    const auto& thieves = call.ctx.rules.thiefBosses;
    if (!thieves.empty())
        battle.thief = thieves[std::uniform_int_distribution<std::size_t>(0, thieves.size() - 1)(call.ctx.random)];
    battle.open = true;
    return battle;
}

// Spends one try and the try's energy; the tollgate must be unlocked.
std::optional<std::string_view> payForAttempt(GameCall& call, const TollgateRule& rule, PlayerRow& player,
                                              TollgateRow& row) {
    if (rule.id == 0 || tollgateKindOf(rule.id) == TollgateKind::None) return ErrorKey::TollgateDataError;
    if (!isUnlocked(call.db, call.uin, rule)) return ErrorKey::TollgateUnlock;
    if (row.remainTimes <= 0) return ErrorKey::TollgateNoTimes;
    auto cost = call.ctx.rules.attemptCost(rule, static_cast<int>(row.remainTimes), false);
    if (!cost) return ErrorKey::TollgateDataError;
    if (player.energy.strength < *cost) return ErrorKey::InsufficientEnergy;
    player.energy = Energy::spend(call.ctx.clock, player.energy, *cost, call.now);
    --row.remainTimes;
    return std::nullopt;
}

nlohmann::json battleAnswer(GameCall& call, const Battle& battle, const PlayerRow& player) {
    nlohmann::json stars = nlohmann::json::array();
    for (const DropEntry& drop : battle.drops) stars.push_back(dropStar(call.ctx.rules, drop.dropId));
    nlohmann::json data = {{"germ", battle.germ},
                           {"cnt", static_cast<std::int64_t>(battle.drops.size())},
                           {"star_list", std::move(stars)},
                           {"player", playerRecord(player, call.ctx.clock, call.now)}};
    if (!battle.thief.empty()) data["bt"] = battle.thief;
    return data;
}

std::optional<std::array<int, 3>> flagsOf(const nlohmann::json& data, const char* key) {
    if (!data.contains(key)) return std::array<int, 3>{1, 1, 1};
    const auto& list = data[key];
    if (!list.is_array() || list.size() != 3) return std::nullopt;
    std::array<int, 3> flags{};
    for (std::size_t i = 0; i < 3; ++i) {
        auto value = jsonWhole(list[i], 0, 1);
        if (!value) return std::nullopt;
        flags[i] = static_cast<int>(*value);
    }
    return flags;
}

std::optional<std::int64_t> wholeOf(const nlohmann::json& data, const char* key, std::int64_t fallback,
                                    std::int64_t min, std::int64_t max) {
    if (!data.contains(key)) return fallback;
    return jsonWhole(data[key], min, max);
}

int zeros(const std::array<int, 3>& flags) { return static_cast<int>(std::count(flags.begin(), flags.end(), 0)); }

// Kills of one monster id.
struct KillCount {
    std::string monster;
    std::int64_t count = 0;
};

// One hero tower id's row of a report's statistics ("ZD" for what no tower did).
struct TowerCounts {
    std::string towerId;
    std::int64_t skills = 0;
    std::int64_t builds = 0;
    std::int64_t obstacles = 0;
    std::vector<KillCount> normal, elite, boss;
};

// The checked content of a game-end report.
struct Report {
    std::int64_t success = 0;
    std::array<int, 3> gainStar{1, 1, 1};
    std::array<int, 3> addition{1, 1, 1};
    std::int64_t score = 0;
    std::int64_t waves = 0;  // endless: the wave the run reached
    std::vector<TowerCounts> towers;
    std::int64_t toolsUsed = 0;
    std::int64_t streak = 0;
    std::int64_t bombKills = 0;
    double remainHp = 0;
};

// A report's counts are read up to these sizes; bigger numbers are refused by the battle's bounds.
constexpr std::size_t MaxRows = 64;
constexpr std::size_t MaxEntries = 512;
constexpr std::size_t MaxIdBytes = 32;
constexpr std::int64_t MaxCount = 1'000'000'000;

std::optional<std::string> idOf(const nlohmann::json& value) {
    if (!value.is_string() || value.get_ref<const std::string&>().size() > MaxIdBytes) return std::nullopt;
    return value.get<std::string>();
}

// A list of {id, num}; absent is empty.
std::optional<std::vector<KillCount>> countsOf(const nlohmann::json& data, const char* key) {
    std::vector<KillCount> out;
    if (!data.contains(key)) return out;
    const auto& list = data[key];
    // An empty list may come as an empty object.
    if (list.is_object() && list.empty()) return out;
    if (!list.is_array() || list.size() > MaxEntries) return std::nullopt;
    for (const auto& entry : list) {
        if (!entry.is_object() || !entry.contains("id") || !entry.contains("num")) return std::nullopt;
        auto id = idOf(entry["id"]);
        auto num = jsonWhole(entry["num"], 0, MaxCount);
        if (!id || !num) return std::nullopt;
        out.push_back({*id, *num});
    }
    return out;
}

std::optional<std::vector<TowerCounts>> towersOf(const nlohmann::json& data) {
    std::vector<TowerCounts> out;
    if (!data.contains("data_statistics")) return out;
    const auto& rows = data["data_statistics"];
    if (rows.is_object() && rows.empty()) return out;
    if (!rows.is_array() || rows.size() > MaxRows) return std::nullopt;
    for (const auto& row : rows) {
        if (!row.is_object() || !row.contains("tower_id")) return std::nullopt;
        auto id = idOf(row["tower_id"]);
        auto skills = wholeOf(row, "use_skill", 0, 0, MaxCount);
        auto builds = wholeOf(row, "build_count", 0, 0, MaxCount);
        auto obstacles = wholeOf(row, "kill_obstacle", 0, 0, MaxCount);
        auto normal = countsOf(row, "normal_monster");
        auto elite = countsOf(row, "elite_monster");
        auto boss = countsOf(row, "boss_monster");
        if (!id || !skills || !builds || !obstacles || !normal || !elite || !boss) return std::nullopt;
        out.push_back({*id, *skills, *builds, *obstacles, std::move(*normal), std::move(*elite), std::move(*boss)});
    }
    return out;
}

std::int64_t killsOf(const TowerCounts& row) {
    std::int64_t kills = 0;
    for (const auto* list : {&row.normal, &row.elite, &row.boss})
        for (const KillCount& kill : *list) kills += kill.count;
    return kills;
}

// Whether a report counts no more than its battle could hold.
bool withinBounds(const Report& report, const TollgateRule& rule, double lastedSeconds) {
    const BattleBounds bounds = battleBounds(rule, lastedSeconds);
    std::int64_t kills = 0, skills = 0, builds = 0, obstacles = 0;
    for (const TowerCounts& row : report.towers) {
        kills += killsOf(row);
        skills += row.skills;
        builds += row.builds;
        obstacles += row.obstacles;
    }
    return kills <= bounds.kills && report.streak <= bounds.kills && report.bombKills <= bounds.kills &&
           skills <= bounds.doings && builds <= bounds.doings && obstacles <= bounds.doings &&
           report.toolsUsed <= bounds.doings;
}

std::optional<Report> readReport(GameCall& call, const Battle& battle, const TollgateRule& rule) {
    if (!call.intField("ts", 0, std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    auto report = call.jsonField("game_data", MaxReportBytes);
    if (!report || !report->is_object() || !report->contains("data") || !(*report)["data"].is_object())
        return std::nullopt;
    const nlohmann::json& data = (*report)["data"];
    auto success = wholeOf(*report, "success", -99, -1, 2);
    auto tollgateId = wholeOf(data, "tollgate_id", -1, 0, 1'000'000);
    auto gainStar = flagsOf(data, "gain_star");
    auto addition = flagsOf(data, "addition");
    auto score = wholeOf(data, "gain_score", 0, 0, call.ctx.rules.scoreLimit(rule));
    auto waves = wholeOf(data, "enddless_tollgate_count", 0, 0, MaxEndlessWaves);
    auto towers = towersOf(data);
    auto tools = countsOf(data, "use_props");
    auto streak = wholeOf(data, "con_kill", 0, 0, MaxCount);
    auto bombKills = wholeOf(data, "bomb_kill", 0, 0, MaxCount);
    // A lost battle's pool may have gone below 0.
    const bool hitPoints = !data.contains("remain_hp") || data["remain_hp"].is_number();
    if (!success || *success == -99 || !tollgateId || *tollgateId != battle.tollgateId || !gainStar || !addition ||
        !score || !waves || !towers || !tools || !streak || !bombKills || !hitPoints)
        return std::nullopt;
    // The report is of the battle this server opened: it echoes the seed its boxes were drawn from.
    auto germ = data.contains("germ") ? jsonWhole(data["germ"], std::numeric_limits<std::int64_t>::min(),
                                                  std::numeric_limits<std::int64_t>::max())
                                      : std::nullopt;
    if (!germ || *germ != battle.germ) return std::nullopt;
    // The thief boss a report names must be the one this battle was given.
    if (data.contains("bear") && (!data["bear"].is_string() || battle.thief.empty() || data["bear"] != battle.thief))
        return std::nullopt;
    Report read{*success, *gainStar, *addition, *score, *waves, std::move(*towers), 0, *streak, *bombKills,
                data.value("remain_hp", 0.0)};
    for (const KillCount& tool : *tools) read.toolsUsed += tool.count;
    return read;
}

// What a closed battle counts for the tasks and achievements: its kills, doings and score whatever
// its end, and its pass, stars and the escort's hit points on a win.
void countBattle(GameCall& call, const TollgateRule& rule, TollgateKind kind, const Report& report, bool won) {
    const Counting counting = countingOf(call);
    auto task = [&](int code, std::int64_t amount, std::int64_t type2 = 0, std::int64_t type3 = 0,
                    std::int64_t condition2 = 0, std::string_view monster = {}) {
        countTask(counting, CountEvent{code, amount, type2, type3, condition2, monster});
    };
    auto achievement = [&](int code, std::int64_t amount, std::int64_t type2 = 0, std::int64_t type3 = 0,
                           std::string_view monster = {}) {
        countAchievement(counting, CountEvent{code, amount, type2, type3, 0, monster});
    };
    std::int64_t obstacles = 0;
    for (const TowerCounts& row : report.towers) {
        const int heroType = heroTypeOf(row.towerId);
        const bool byHero = heroType > 0;
        for (const auto* list : {&row.normal, &row.elite, &row.boss})
            for (const KillCount& kill : *list) task(TaskCode::KindKills, kill.count, 0, 0, 0, kill.monster);
        for (const KillCount& kill : row.elite) {
            task(TaskCode::EliteKills, kill.count);
            if (byHero) achievement(AchievementCode::HeroEliteKills, kill.count);
        }
        for (const KillCount& kill : row.boss) {
            task(TaskCode::BossKills, kill.count, 0, 0, 0, kill.monster);
            achievement(AchievementCode::BossKills, kill.count, 0, 0, kill.monster);
        }
        if (byHero)
            for (const KillCount& kill : row.normal) achievement(AchievementCode::HeroKills, kill.count);
        task(TaskCode::Kills, killsOf(row), 0, heroType);
        if (byHero) {
            achievement(AchievementCode::KillsByType, killsOf(row), 0, heroType);
            achievement(AchievementCode::TowersBuilt, row.builds, 0, heroType);
            achievement(AchievementCode::SkillsUsed, row.skills, 0, heroType);
        }
        obstacles += row.obstacles;
    }
    task(TaskCode::TrapKills, report.bombKills, 0, BombTraps);
    task(TaskCode::ObstaclesDestroyed, obstacles);
    achievement(AchievementCode::ObstaclesDestroyed, obstacles);
    task(TaskCode::ToolsUsed, report.toolsUsed);
    task(TaskCode::KillStreak, report.streak);
    achievement(AchievementCode::KillStreak, report.streak);
    task(TaskCode::ScoreSum, report.score);
    if (kind == TollgateKind::Endless) {
        task(TaskCode::EndlessScore, report.score);
        achievement(AchievementCode::EndlessScoreSum, report.score);
    }
    noteRecordCounts(counting);
    if (!won || kind == TollgateKind::Endless) return;
    task(TaskCode::TollgatesPassed, 1);
    task(TaskCode::GoldEarned, rule.money);
    if (kind == TollgateKind::Activity) {
        task(TaskCode::ActivityPassed, 1);
        return;
    }
    task(TaskCode::CampaignPassed, 1);
    if (kind == TollgateKind::Hard) task(TaskCode::HardPassed, 1, 0, 1);
    if (zeros(report.gainStar) == 3) {
        task(TaskCode::ThreeStars, 1, 1, rule.id);
        if (rule.bossWave) achievement(AchievementCode::BossThreeStars, 1);
        achievement(AchievementCode::ClassThreeStars, 1, rule.classification);
    }
    // The princess's hit points at the end: untouched, or one left (a lesson may give her more than
    // the tollgate's, which is neither).
    const std::int64_t escortClass = rule.classification == EscortClass ? EscortClass : 0;
    if (rule.runOut > 0 && report.remainHp == rule.runOut)
        task(TaskCode::EscortUnhurt, 1, escortClass, 0, EscortUntouched);
    else if (report.remainHp == 1)
        task(TaskCode::EscortUnhurt, 1, escortClass, 0, EscortOneHitPoint);
}

// The most damage a second one tower of the hero can do: its attack at its level with its items'
// and fates', x 1.05 for the damage roll, 1.5 for a critical, 2 for the fever and 2 for the buffs
// and skills that speed or strengthen it; nothing when the account has no such hero.
std::optional<double> towerDamagePerSecond(Database& db, const GameRules& rules, std::int64_t uin, std::int64_t heroId,
                                           double& cooldown) {
    constexpr double BestHitFactor = 1.05 * 1.5 * 2 * 2;
    auto st = db.prepare("SELECT no, lvl FROM tower WHERE uin = ?1 AND id = ?2");
    st.bind(1, uin).bind(2, heroId);
    if (!st.step()) return std::nullopt;
    const HeroRule* hero = rules.hero(st.getText(0));
    if (!hero) return std::nullopt;
    double attack = hero->attack + hero->attackPerLevel * static_cast<double>(st.getInt(1) - 1);
    auto items = db.prepare("SELECT equip_id, exp FROM item WHERE uin = ?1 AND tower_id = ?2");
    items.bind(1, uin).bind(2, heroId);
    while (items.step()) {
        const std::string id = items.getText(0);
        const auto found = rules.equipAttack.find(id);
        if (found == rules.equipAttack.end()) continue;
        const auto level = rules.upgrade.equipLevel(id, items.getInt(1));
        attack += found->second.base + found->second.perLevel * static_cast<double>(std::max<std::int64_t>(level, 1) - 1);
    }
    cooldown = hero->towerCd;
    return std::max(0.0, attack) * hero->fateAttack * BestHitFactor / hero->atkTime;
}

} // namespace

double fastestCastleWin(Database& db, const GameRules& rules, const TollgateRule& rule, std::int64_t uin) {
    if (rule.fortressHp <= 0) return 0;
    constexpr double MapCells = 96;  // a hero without a rest could stand on every cell
    struct Striker {
        double perSecond = 0, cooldown = 0;
    };
    std::vector<Striker> strikers;
    {
        std::vector<std::int64_t> team;
        auto st = db.prepare("SELECT tower_id FROM team WHERE uin = ?1");
        st.bind(1, uin);
        while (st.step()) team.push_back(st.getInt(0));
        for (std::int64_t hero : team) {
            Striker s;
            if (auto dps = towerDamagePerSecond(db, rules, uin, hero, s.cooldown)) {
                s.perSecond = *dps;
                strikers.push_back(s);
            }
        }
    }
    // A friend lends the strongest hero of their team (as the assist list offers it).
    Striker lent;
    for (std::int64_t friendUin : friendsOf(db, uin)) {
        const auto hero = lentHero(db, friendUin);
        double cooldown = 0;
        if (!hero) continue;
        if (auto dps = towerDamagePerSecond(db, rules, friendUin, *hero, cooldown); dps && *dps > lent.perSecond)
            lent = {*dps, cooldown};
    }
    if (lent.perSecond > 0) strikers.push_back(lent);
    double strongest = 0;
    for (const Striker& s : strikers) strongest = std::max(strongest, s.perSecond);
    // Heroes the tables give no attack leave nothing to bound the fall by.
    if (strongest <= 0) return 0;
    // Damage dealt in the first `t` seconds of the battle's clock after the countdown.
    auto damageBy = [&](double t) {
        double total = rule.presetTowers * strongest * t;
        for (const Striker& s : strikers) {
            if (s.cooldown <= 0) {
                total += s.perSecond * t * MapCells;
                continue;
            }
            for (double built = 0; built <= t; built += s.cooldown) total += s.perSecond * (t - built);
        }
        return total;
    };
    const double opening = rule.fortressOpeningSeconds;
    constexpr double LongestBattle = 3600;
    // The damage only grows with time, so halving finds when it first covers every fortress.
    double low = opening, high = LongestBattle;
    for (int step = 0; step < 60; ++step) {
        const double mid = (low + high) / 2;
        (damageBy(mid) - damageBy(opening) >= rule.fortressHp ? high : low) = mid;
    }
    return (StartCountdownSeconds + low) / FastestBattleSpeed;
}

namespace {

// A bonus pays its reward the first time its flag turns to achieved; later wins of it pay nothing.
void payFirstBonuses(GameCall& call, const TollgateRule& rule, const TollgateRow& before, const Report& report,
                     PlayerRow& player, Reward& reward) {
    for (std::size_t i = 0; i < 3; ++i) {
        if (before.addition[i] == 0 || report.addition[i] != 0) continue;
        const BonusRule* bonus = call.ctx.rules.bonus(rule.bonuses[i]);
        if (!bonus || bonus->count <= 0) continue;
        switch (bonus->rewardType) {
        case 1: player.gold += bonus->count; break;
        case 2: player.gem += bonus->count; break;
        case 4:
            if (!bonus->toolId.empty())
                addCounter(call.db, call.uin, CounterKind::Tool, bonus->toolId, bonus->count, reward.backpack);
            break;
        default: break;
        }
    }
}

// Best of all runs: the higher score and star count, each mission and bonus achieved once is kept.
void keepBest(TollgateRow& row, const Report& report) {
    row.maxScore = std::max(row.maxScore, report.score);
    row.maxStar = std::max<std::int64_t>(row.maxStar, zeros(report.gainStar));
    for (std::size_t i = 0; i < 3; ++i) {
        row.starSeq[i] = std::min(row.starSeq[i], report.gainStar[i]);
        row.addition[i] = std::min(row.addition[i], report.addition[i]);
    }
}

Answer finishBattle(GameCall& call, TollgateKind expected) {
    auto battle = loadBattle(call.db, call.uin);
    if (!battle || !battle->open) return Answer::fail(ErrorKey::BattleVerifyError);
    const TollgateRule* rule = call.ctx.rules.tollgate(battle->tollgateId);
    TollgateKind kind = tollgateKindOf(battle->tollgateId);
    bool kindMatches = kind == expected || (expected == TollgateKind::Normal && kind == TollgateKind::Hard);
    if (!rule || !kindMatches) return Answer::fail(ErrorKey::BattleVerifyError);
    auto report = readReport(call, *battle, *rule);
    if (!report) return Answer::fail(ErrorKey::BattleVerifyError);

    PlayerRow player = call.player();
    TollgateRow row = tollgateToday(call.db, call.uin, *rule, call.ctx.clock.localDay(call.now));
    Reward reward;
    std::vector<DropEntry> granted;
    nlohmann::json data = nlohmann::json::object();
    // Every endless game over reports success 0, won or lost; its best score is all it keeps.
    bool won = report->success == 0;
    // A win sooner than the waves can come is no win. The clock counts whole seconds, so the
    // battle may have lasted up to one second more than it shows.
    const double lasted = static_cast<double>(call.now - battle->startedAt + 1);
    if (won && kind != TollgateKind::Endless &&
        lasted < std::max(rule->fastestWinSeconds, fastestCastleWin(call.db, call.ctx.rules, *rule, call.uin)))
        return Answer::fail(ErrorKey::BattleVerifyError);
    // An endless run reaches no wave sooner than its spawns and boss warnings allow, and scores no
    // more than the spawns it had time for.
    if (kind == TollgateKind::Endless && (lasted < fastestEndlessRunTo(report->waves) ||
                                          report->score > call.ctx.rules.endlessScoreLimit(report->waves, lasted)))
        return Answer::fail(ErrorKey::BattleVerifyError);
    if (!withinBounds(*report, *rule, lasted)) return Answer::fail(ErrorKey::BattleVerifyError);
    if (kind == TollgateKind::Endless) {
        saveEndlessBest(call.db, call.uin, report->score);
        row.maxScore = std::max(row.maxScore, report->score);
        data["endless_tollgate"] = {{"max_score", endlessBest(call.db, call.uin)}};
    } else if (won) {
        payFirstBonuses(call, *rule, row, *report, player, reward);
        keepBest(row, *report);
        player.gold += rule->money;
        player.exp += rule->roleExp;
        for (const DropEntry& drop : battle->drops)
            if (grantDrop(call.db, call.ctx.rules, player, drop, reward)) granted.push_back(drop);
    }
    saveTollgate(call.db, call.uin, row);
    savePlayer(call.db, player);
    countBattle(call, *rule, kind, *report, won);
    battle->open = false;
    battle->endedWith = report->success;
    saveBattle(call.db, call.uin, *battle, call.now);

    nlohmann::json record = nlohmann::json::array({tollgateRecord(*rule, row, call.ctx.clock, call.now)});
    // The quit path reads `update_ac_tollgate` in every mode, game over reads it in activity
    // tollgates and `update_tollgate` otherwise: both carry the same record.
    data["update_tollgate"] = record;
    data["update_ac_tollgate"] = record;
    data["tollgate_rank"] = tollgateRank(call.db, rule->id);
    data["drop_list"] = resultDropList(granted);
    data["player"] = playerRecord(player, call.ctx.clock, call.now);
    addRewardSections(data, call.db, call.uin, reward);
    return Answer::ok(std::move(data));
}

} // namespace

Answer enterTollgate(GameCall& call) {
    auto id = call.intField("tollgate_id", 0, 1'000'000);
    if (!id) return Answer::fail(ErrorKey::RequestDataError);
    const TollgateRule* rule = call.ctx.rules.tollgate(*id);
    if (!rule || tollgateKindOf(*id) == TollgateKind::Endless) return Answer::fail(ErrorKey::TollgateDataError);
    if (tollgateKindOf(*id) == TollgateKind::Activity && !isActivityOpen(*rule, call.ctx.clock, call.now))
        return Answer::fail(TollgateNotOpen);
    PlayerRow player = call.player();
    TollgateRow row = tollgateToday(call.db, call.uin, *rule, call.ctx.clock.localDay(call.now));
    if (auto refused = payForAttempt(call, *rule, player, row)) return Answer::fail(*refused);
    Battle battle = openBattle(call, *rule);
    saveTollgate(call.db, call.uin, row);
    savePlayer(call.db, player);
    saveBattle(call.db, call.uin, battle, call.now);
    return Answer::ok(battleAnswer(call, battle, player));
}

Answer getEndlessGerm(GameCall& call) {
    PlayerRow player = call.player();
    auto last = loadBattle(call.db, call.uin);
    const TollgateRule* rule = nullptr;
    bool restartOfActivity = last && !last->open && last->endedWith == 2 &&
                             tollgateKindOf(last->tollgateId) == TollgateKind::Activity;
    if (restartOfActivity) {
        // An activity restart asks its new seed here, without entering again: the try it paid stays paid.
        rule = call.ctx.rules.tollgate(last->tollgateId);
        if (!rule) return Answer::fail(ErrorKey::TollgateDataError);
    } else {
        rule = call.ctx.rules.tollgate(EndlessTollgate);
        if (!rule) return Answer::fail(ErrorKey::TollgateDataError);
        TollgateRow row = tollgateToday(call.db, call.uin, *rule, call.ctx.clock.localDay(call.now));
        if (auto refused = payForAttempt(call, *rule, player, row)) return Answer::fail(*refused);
        saveTollgate(call.db, call.uin, row);
        savePlayer(call.db, player);
    }
    Battle battle = openBattle(call, *rule);
    saveBattle(call.db, call.uin, battle, call.now);
    nlohmann::json data = battleAnswer(call, battle, player);
    data["rand_val"] = std::uniform_int_distribution<int>(1, 10000)(call.ctx.random);
    // An endless run shows at most its row's boxes; an activity restart reads `cnt` instead.
    data["count"] = restartOfActivity ? 0 : rule->maxDrop;
    return Answer::ok(std::move(data));
}

Answer gameEnd(GameCall& call) { return finishBattle(call, TollgateKind::Normal); }
Answer endlessGameEnd(GameCall& call) { return finishBattle(call, TollgateKind::Endless); }
Answer activityGameEnd(GameCall& call) { return finishBattle(call, TollgateKind::Activity); }

Answer tollgateSweep(GameCall& call) {
    auto id = call.intField("tid", 1, 1'000'000);
    auto count = call.intField("count", 1, 100);
    if (!id || !count) return Answer::fail(ErrorKey::RequestDataError);
    const TollgateRule* rule = call.ctx.rules.tollgate(*id);
    TollgateKind kind = tollgateKindOf(*id);
    if (!rule || (kind != TollgateKind::Normal && kind != TollgateKind::Hard))
        return Answer::fail(ErrorKey::TollgateDataError);
    PlayerRow player = call.player();
    TollgateRow row = tollgateToday(call.db, call.uin, *rule, call.ctx.clock.localDay(call.now));
    if (row.maxStar < 3) return Answer::fail(ErrorKey::NothreeStar);
    if (row.remainTimes < *count) return Answer::fail(ErrorKey::TollgateNoTimes);
    std::int64_t energy = 0;
    for (std::int64_t n = 0; n < *count; ++n) {
        auto cost = call.ctx.rules.attemptCost(*rule, static_cast<int>(row.remainTimes - n), true);
        if (!cost) return Answer::fail(ErrorKey::TollgateDataError);
        energy += *cost;
    }
    if (player.energy.strength < energy) return Answer::fail(ErrorKey::InsufficientEnergy);
    if (counterOf(call.db, call.uin, CounterKind::Tool, SweepCard) < *count * SweepCardsPerSweep)
        return Answer::fail(ErrorKey::InsufficientTool);

    Reward reward;
    addCounter(call.db, call.uin, CounterKind::Tool, SweepCard, -*count * SweepCardsPerSweep, reward.backpack);
    player.energy = Energy::spend(call.ctx.clock, player.energy, energy, call.now);
    row.remainTimes -= *count;
    nlohmann::json sweeps = nlohmann::json::array();
    for (std::int64_t n = 0; n < *count; ++n) {
        player.gold += rule->money;
        player.exp += rule->roleExp;
        std::vector<DropEntry> granted;
        for (const DropEntry& drop : rollSweepDrops(*rule, call.ctx.random))
            if (grantDrop(call.db, call.ctx.rules, player, drop, reward)) granted.push_back(drop);
        sweeps.push_back(dropList(granted));
    }
    countTask(countingOf(call), TaskCode::Sweeps, *count);
    countTask(countingOf(call), TaskCode::GoldEarned, rule->money * *count);
    saveTollgate(call.db, call.uin, row);
    savePlayer(call.db, player);
    nlohmann::json data = {{"drop_list", std::move(sweeps)},
                           {"update_tollgate", nlohmann::json::array({tollgateRecord(*rule, row, call.ctx.clock, call.now)})},
                           {"player", playerRecord(player, call.ctx.clock, call.now)}};
    addRewardSections(data, call.db, call.uin, reward);
    return Answer::ok(std::move(data));
}

namespace {

// Gold for diamonds, `times` purchases at the price of the player's level, in one go.
Answer buyGold(GameCall& call) {
    auto times = call.intField("value", 1, MaxGoldPurchases);
    if (!times) return Answer::fail(ErrorKey::RequestDataError);
    PlayerRow player = call.player();
    const auto price = call.ctx.rules.goldPerPurchase.find(call.ctx.rules.upgrade.playerLevel(player.exp));
    if (price == call.ctx.rules.goldPerPurchase.end()) return Answer::fail(ErrorKey::InvalidOperation);
    if (player.gem < *times * GoldPurchasePrice) return Answer::fail(InsufficientDiamond);
    player.gem -= *times * GoldPurchasePrice;
    countTask(countingOf(call), TaskCode::DiamondsSpent, *times * GoldPurchasePrice);
    player.gold += *times * price->second;
    savePlayer(call.db, player);
    return Answer::ok({{"player", playerRecord(player, call.ctx.clock, call.now)}});
}

// Energy for diamonds: the day's next purchase at its price, as many a day as the price list has.
Answer buyEnergy(GameCall& call) {
    PlayerRow player = call.player();
    const std::int64_t today = call.ctx.clock.localDay(call.now);
    if (player.strengthBuyDay != today) {
        player.strengthBuyDay = today;
        player.strengthBuyTimes = 0;
    }
    const auto& purchases = call.ctx.rules.energyPurchases;
    if (player.strengthBuyTimes < 0 || player.strengthBuyTimes >= static_cast<std::int64_t>(purchases.size()))
        return Answer::fail(NoPurchaseChance);
    if (player.energy.strength >= EnergyHoldCap) return Answer::fail(EnoughEnergy);
    const auto& next = purchases[static_cast<std::size_t>(player.strengthBuyTimes)];
    if (player.gem < next.price) return Answer::fail(InsufficientDiamond);
    player.gem -= next.price;
    player.energy.strength += next.energy;
    countTask(countingOf(call), TaskCode::DiamondsSpent, next.price);
    countTask(countingOf(call), TaskCode::EnergyBought);
    ++player.strengthBuyTimes;
    savePlayer(call.db, player);
    return Answer::ok({{"player", playerRecord(player, call.ctx.clock, call.now)},
                       {"strength_buy_times", player.strengthBuyTimes}});
}

} // namespace

Answer fastPurchase(GameCall& call) {
    auto type = call.intField("type", 0, 100);
    if (!type) return Answer::fail(ErrorKey::RequestDataError);
    if (*type == BuyGoldType) return buyGold(call);
    if (*type == BuyEnergyType) return buyEnergy(call);
    if (*type != BuyAttemptsType) return Answer::fail(ErrorKey::InvalidOperation);
    auto id = call.intField("value", 0, 1'000'000);
    if (!id) return Answer::fail(ErrorKey::RequestDataError);
    const TollgateRule* rule = call.ctx.rules.tollgate(*id);
    TollgateKind kind = tollgateKindOf(*id);
    if (!rule || (kind != TollgateKind::Normal && kind != TollgateKind::Hard)) return Answer::fail(ErrorKey::TollgateDataError);
    if (!isUnlocked(call.db, call.uin, *rule)) return Answer::fail(ErrorKey::TollgateUnlock);
    PlayerRow player = call.player();
    TollgateRow row = tollgateToday(call.db, call.uin, *rule, call.ctx.clock.localDay(call.now));
    // Attempts are bought only when none is left, and only as often as the day's extra purchases allow.
    if (row.remainTimes > 0) return Answer::fail(ErrorKey::InvalidOperation);
    if (row.additionTimes <= 0) return Answer::fail(ErrorKey::TollgateNoTimes);
    if (player.gem < AttemptsPrice) return Answer::fail(InsufficientDiamond);
    player.gem -= AttemptsPrice;
    countTask(countingOf(call), TaskCode::DiamondsSpent, AttemptsPrice);
    --row.additionTimes;
    row.remainTimes = rule->restrictions;
    saveTollgate(call.db, call.uin, row);
    savePlayer(call.db, player);
    return Answer::ok({{"update_tollgate", nlohmann::json::array({tollgateRecord(*rule, row, call.ctx.clock, call.now)})},
                       {"player", playerRecord(player, call.ctx.clock, call.now)}});
}

Answer getActivityTollgate(GameCall& call) {
    return Answer::ok({{"activity_tollgate", activityTollgates(call.db, call.uin, call.ctx.rules, call.ctx.clock, call.now)}});
}

} // namespace localserver
