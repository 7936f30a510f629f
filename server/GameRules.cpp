// Lookups over the server's game rules.
#include "server/GameRules.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace localserver {

// For waves 7, (7 - 1) / 3 = 2 warnings have passed, so (1 + 1.5 * 2) / 2 gives 2 s. The warning
// of the wave reached is not counted.
double fastestEndlessRunTo(std::int64_t waves) {
    if (waves <= 1) return 0;
    constexpr double FirstSpawns = 1.0;
    constexpr double BossWarning = 1.5;
    // Waves 3, 6, 9 ... before the one reached have each shown their warning.
    return (FirstSpawns + BossWarning * static_cast<double>((waves - 1) / 3)) / FastestBattleSpeed;
}

std::int64_t GameRules::endlessScoreLimit(std::int64_t waves, double lastedSeconds) const {
    // A normal kill worth nothing means the kill scores are unknown, so the general fallback
    // stands in for a bound.
    if (endlessKill.normal <= 0) return fallbackScoreLimit;
    // One spawn a second of the battle's clock once the countdown and the first wait are over (the
    // boss warnings' pauses left out); 30 a wave, two of them elites and a boss wave's first a boss.
    constexpr double FirstSpawn = StartCountdownSeconds + 1.0;
    constexpr std::int64_t WaveSize = 30, Elites = 2;
    const double clock = lastedSeconds * FastestBattleSpeed;
    if (clock < FirstSpawn) return 0;
    // The + 1 counts the spawn that comes exactly at FirstSpawn: 10 s lasted is a clock of 20, so
    // floor(20 - 4) + 1 = 17 spawns.
    std::int64_t spawns = static_cast<std::int64_t>(std::floor(clock - FirstSpawn)) + 1;
    // Time and waves both cap the count, which also bounds the loop below. A report of wave 0
    // still gets one wave's worth.
    spawns = std::min(spawns, WaveSize * std::max<std::int64_t>(waves, 1));
    double score = 0;
    std::size_t stage = 0;
    double bonus = 1;
    for (std::int64_t kill = 1; kill <= spawns; ++kill) {
        // Relies on the streak being ordered by kills. The bonus is raised before the kill is
        // scored, so the kill that reaches a stage already earns it, and max keeps it from
        // falling.
        while (stage < endlessKill.streak.size() && endlessKill.streak[stage].first <= kill)
            bonus = std::max(bonus, endlessKill.streak[stage++].second);
        // Kills count from 1: kill 30 is the last of wave 1 (inWave 29), and kill 61 opens wave 3
        // as its boss.
        const std::int64_t wave = (kill - 1) / WaveSize + 1, inWave = (kill - 1) % WaveSize;
        const bool boss = wave % 3 == 0 && inWave == 0;
        // In a boss wave position 0 also passes this test, but the boss is chosen first below; the
        // extra place keeps two elites, at positions 1 and 2.
        const bool elite = inWave < Elites + (wave % 3 == 0 ? 1 : 0);
        score += bonus * (boss ? endlessKill.boss : elite ? endlessKill.elite : endlessKill.normal);
    }
    // Rounded up, so a fractional bonus never puts the limit below the computed sum.
    return static_cast<std::int64_t>(std::ceil(score));
}

BattleBounds battleBounds(const TollgateRule& rule, double lastedSeconds) {
    constexpr std::int64_t MonsterSlack = 4;
    // At the fastest speed, per second the battle lasted; and what any battle may hold besides.
    constexpr double MonstersPerSecond = 10;
    constexpr double DoingsPerSecond = 10;
    constexpr std::int64_t Floor = 200;
    const double lasted = std::max(0.0, lastedSeconds);
    const auto byTime = [&](double perSecond) { return static_cast<std::int64_t>(lasted * perSecond) + Floor; };
    // waveMonsters of 0 means unknown; used as a bound it would cut the kills down to Floor alone.
    const bool wavesBound = rule.waveMonsters > 0 && tollgateKindOf(rule.id) != TollgateKind::Endless &&
                            rule.classification != CastleClass && rule.classification != EscortClass;
    BattleBounds bounds;
    bounds.kills = byTime(MonstersPerSecond);
    // With 50 wave monsters and 60 s, time allows 60 * 10 + 200 = 800 kills and the waves 50 * 4 +
    // 200 = 400, so 400 holds.
    if (wavesBound) bounds.kills = std::min(bounds.kills, rule.waveMonsters * MonsterSlack + Floor);
    bounds.doings = byTime(DoingsPerSecond);
    return bounds;
}

TollgateKind tollgateKindOf(std::int64_t id) {
    if (id >= 0 && id < 2000) return TollgateKind::Normal;
    if (id > 2000 && id < 10000) return TollgateKind::Hard;
    if (id > 10000 && id < 20000) return TollgateKind::Endless;
    if (id > 20000) return TollgateKind::Activity;
    return TollgateKind::None;
}

const TollgateRule* GameRules::tollgate(std::int64_t id) const {
    // Checked before the cast to int, since a large 64-bit id could otherwise wrap round to
    // another tollgate's number.
    if (id < 0 || id > 1'000'000) return nullptr;
    auto it = tollgates.find(static_cast<int>(id));
    return it == tollgates.end() ? nullptr : &it->second;
}

const DropRule* GameRules::drop(std::string_view id) const {
    auto it = drops.find(id);
    return it == drops.end() ? nullptr : &it->second;
}

const HeroRule* GameRules::hero(std::string_view id) const {
    auto it = heroes.find(id);
    return it == heroes.end() ? nullptr : &it->second;
}

const BonusRule* GameRules::bonus(std::string_view id) const {
    auto it = bonuses.find(id);
    return it == bonuses.end() ? nullptr : &it->second;
}

const PackGoodsRule* GameRules::pack(std::string_view id) const {
    auto it = packs.find(id);
    return it == packs.end() ? nullptr : &it->second;
}

// The first band that holds the rank wins. The pointer leads into the vector, so it lasts only
// until arenaRankRewards is changed.
const GameRules::RankRewardBand* GameRules::arenaRankReward(std::int64_t rank) const {
    for (const auto& band : arenaRankRewards)
        if (rank >= band.from && rank <= band.to) return &band;
    return nullptr;
}

namespace {

// The pointers lead into `energy`, which must not change while they are in use.
std::vector<const EnergyRow*> regularRows(const std::vector<EnergyRow>& energy, int type) {
    std::vector<const EnergyRow*> rows;
    for (const EnergyRow& row : energy)
        if (row.type == type && row.local == 1) rows.push_back(&row);
    // The sort must be stable: rows with equal times keep their table order, so the unique step
    // below keeps the earliest.
    std::stable_sort(rows.begin(), rows.end(), [](const EnergyRow* a, const EnergyRow* b) { return a->times < b->times; });
    // A slot already filled keeps its first row, as the client's index does.
    rows.erase(std::unique(rows.begin(), rows.end(), [](const EnergyRow* a, const EnergyRow* b) { return a->times == b->times; }),
               rows.end());
    return rows;
}

} // namespace

int GameRules::pricedTries(const TollgateRule& rule) const {
    return static_cast<int>(regularRows(energy, rule.tollgateTap).size());
}

std::optional<int> GameRules::attemptCost(const TollgateRule& rule, int triesLeft, bool sweep) const {
    TollgateKind kind = tollgateKindOf(rule.id);
    // These kinds return before the tries are looked at, so triesLeft and sweep make no difference
    // to them.
    if (kind == TollgateKind::Endless || kind == TollgateKind::Activity) return rule.costStrength;
    auto rows = regularRows(energy, rule.tollgateTap);
    int n = static_cast<int>(rows.size());
    if (triesLeft < 1 || triesLeft > n) return std::nullopt;
    // Tries left count down while rows go up by try: of 3 rows, triesLeft 3 takes rows[0] and
    // triesLeft 1 takes rows[2].
    const EnergyRow* row = rows[static_cast<std::size_t>(n - triesLeft)];
    return sweep ? row->energySweep : row->energy;
}

std::int64_t GameRules::scoreLimit(const TollgateRule& rule) const {
    return rule.scoreLimit > 0 ? rule.scoreLimit : fallbackScoreLimit;
}

// Spends the total level by level. With costs {100, 200}, 150 gives level 2 with 50 over, and 350
// also stays at level 2, because the level never passes the number of entries.
std::int64_t UpgradeRules::playerLevel(std::int64_t exp) const {
    std::int64_t level = 1;
    for (std::int64_t required : roleExpRequired) {
        if (exp < required) return level;
        exp -= required;
        if (level == static_cast<std::int64_t>(roleExpRequired.size())) break;
        ++level;
    }
    return level;
}

std::int64_t UpgradeRules::equipLevel(std::string_view equipId, std::int64_t exp) const {
    std::int64_t level = 1;
    // Each entry is the total at the end of its level, so reaching it exactly already gives the
    // next: with 100 at level 1, exp 100 is level 2. The last entry reached decides, which relies
    // on totals rising with level.
    for (const auto& [at, total] : equipTotalExp)
        if (at >= 1 && exp >= total) level = at + 1;
    auto max = equipMaxLevel.find(equipId);
    // An item without a listed maximum keeps the uncapped level.
    return max == equipMaxLevel.end() ? level : std::min(level, max->second);
}

std::int64_t UpgradeRules::equipStartExp(std::int64_t level) const {
    if (level < 2) return 0;
    // A level starts where the one before it ends, hence level - 1. A level with no such entry
    // also yields 0.
    auto it = equipTotalExp.find(level - 1);
    return it == equipTotalExp.end() ? 0 : it->second;
}

std::vector<std::string> splitListText(std::string_view text) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find(';', start);
        // Text after the last ";" is dropped, so a text without any gives an empty list, while
        // ";;" gives two empty pieces.
        if (end == std::string_view::npos) break;
        pieces.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

CountedId parseCountedId(std::string_view text) {
    std::size_t star = text.find('*');
    if (star == std::string_view::npos) return {std::string(text), 1};
    std::int64_t count = 0;
    std::string_view digits = text.substr(star + 1);
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), count);
    // from_chars stops at the first character that is no digit, so the end is checked too: "a*3"
    // counts 3, but "a*3x", "a*", "a*0" and an overflowing number count 1. The id is still cut at
    // the star.
    if (ec != std::errc() || end != digits.data() + digits.size() || count < 1) count = 1;
    return {std::string(text.substr(0, star)), count};
}

} // namespace localserver
