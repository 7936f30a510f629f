// What the tasks and the achievements count: the codes of the two tables, the server's own rules
// for what the tables leave to it, and the counting itself, done in the transaction of the event
// it counts.
#pragma once

#include "server/Clock.hpp"
#include "server/GameRules.hpp"
#include "server/Sqlite.hpp"

#include <cstdint>
#include <set>
#include <string_view>

namespace localserver {

struct GameCall;

// The task table's `TaskType1` codes.
namespace TaskCode {
inline constexpr int KindKills = 10001;       // kills of one monster kind (the task's kind below)
inline constexpr int EliteKills = 10002;
inline constexpr int BossKills = 10003;       // of the task's boss, or any boss
inline constexpr int Kills = 10004;           // TaskType3: the killing hero's type, 0 any
inline constexpr int TrapKills = 10005;       // TaskType3 1000: bomb traps
inline constexpr int TollgatesPassed = 20004;
inline constexpr int ActivityPassed = 20005;
inline constexpr int CampaignPassed = 20007;
inline constexpr int HardPassed = 20009;      // TaskType3 1
inline constexpr int DiamondsSpent = 30001;
inline constexpr int ToolsUsed = 30004;
inline constexpr int ScoreSum = 40001;
inline constexpr int EndlessScore = 40002;    // reached in one run
inline constexpr int HeroUpgrades = 50001;
inline constexpr int TreasureDraws = 60002;   // TaskType2: 1 single, 2 ten, 0 any
inline constexpr int ToolsBought = 60004;
inline constexpr int EnergyBought = 60005;
inline constexpr int MoneyPaid = 60006;       // in yuan; in hundredths on the tasks of `countsHundredths`
inline constexpr int EnergyGifts = 70002;
inline constexpr int ThreeStars = 80001;      // TaskType3: the tollgate, 0 any
inline constexpr int ObstaclesDestroyed = 80002;
inline constexpr int GoldEarned = 80003;
inline constexpr int KillStreak = 90001;      // reached
inline constexpr int EscortUnhurt = 100002;   // TaskType2: 0 any tollgate, 6 an escort; Condition2 below
inline constexpr int Sweeps = 110001;
}  // namespace TaskCode

// The achievement table's `TaskType1` codes, a set of its own.
namespace AchievementCode {
inline constexpr int HeroKills = 10001;         // ordinary monsters killed by heroes
inline constexpr int HeroEliteKills = 10002;
inline constexpr int BossKills = 10003;         // of the group's boss
inline constexpr int KillsByType = 10004;       // AchievementType3: the hero type
inline constexpr int TollgatesCleared = 20001;  // counted from the tollgate records
inline constexpr int NormalCleared = 20002;     // counted from the tollgate records
inline constexpr int Stars = 20003;             // counted from the tollgate records
inline constexpr int ObstaclesDestroyed = 20004;
inline constexpr int HardCleared = 20005;       // counted from the tollgate records
inline constexpr int BossThreeStars = 20008;
inline constexpr int ClassThreeStars = 20009;   // AchievementType2: the tollgate class
inline constexpr int TowersBuilt = 30001;       // AchievementType3: the hero type, 0 any
inline constexpr int SkillsUsed = 40001;        // AchievementType3: the hero type, 0 any
inline constexpr int HeroAdvances = 50002;
inline constexpr int HeroUpgrades = 50003;
inline constexpr int EndlessScoreSum = 80002;
inline constexpr int EndlessRank = 80003;       // a top percentage from the ranking; lower is better
inline constexpr int KillStreak = 90001;        // reached
}  // namespace AchievementCode

// `TaskCode::EscortUnhurt`'s Condition2: the end points' hit points untouched, or one left.
inline constexpr std::int64_t EscortUntouched = 10;
inline constexpr std::int64_t EscortOneHitPoint = 1;
// `TaskCode::TrapKills`' TaskType3 for the bomb traps.
inline constexpr std::int64_t BombTraps = 1000;

// What a request counted, so its answer can carry the records that moved.
struct CountLog {
    bool tasks = false;
    std::set<std::int64_t> groups;
};

// Where a count goes: one account at one moment, inside the transaction of what it counts.
struct Counting {
    Database& db;
    const GameRules& rules;
    const Clock& clock;
    std::int64_t uin;
    std::int64_t now;
    CountLog* log = nullptr;
};
[[nodiscard]] Counting countingOf(GameCall& call);

// One event of a task or achievement code: `amount` of it and what it was, matched against a
// task's TaskType2, TaskType3 and Condition2, or a group's AchievementType2 and AchievementType3 (0
// in the task or group takes any); kills name their monster.
struct CountEvent {
    int code = 0;
    std::int64_t amount = 1;
    std::int64_t type2 = 0;
    std::int64_t type3 = 0;
    std::int64_t condition2 = 0;  // tasks only
    std::string_view monster{};
};
// Adds the event to every task it matches that runs today. A daily task counts from 0 again after
// each daily settlement; a count that is reached, not summed, keeps its highest.
void countTask(const Counting& counting, const CountEvent& event);
// An event no parameter narrows.
void countTask(const Counting& counting, int code, std::int64_t amount = 1);

void countAchievement(const Counting& counting, const CountEvent& event);
void countAchievement(const Counting& counting, int code, std::int64_t amount = 1);
// Logs the groups whose counts the tollgate and endless records give, after those records changed.
void noteRecordCounts(const Counting& counting);

// The day a daily task's record belongs to.
[[nodiscard]] std::int64_t taskDay(const Clock& clock, std::int64_t now);

// A level's count for the account: the group's stored count, or the one its records give.
[[nodiscard]] std::int64_t achievementStat(const Counting& counting, const AchievementRule& level);
// Whether a count reaches the level (a rank percentage reaches it by falling to it).
[[nodiscard]] bool achievementReached(const AchievementRule& level, std::int64_t stat);

}  // namespace localserver
