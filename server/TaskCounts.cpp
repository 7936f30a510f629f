// Counting the tasks and achievements into the account's mission and achievement records.
#include "server/TaskCounts.hpp"

#include "server/EndlessRanking.hpp"
#include "server/ServerContext.hpp"

#include <algorithm>
#include <initializer_list>
#include <map>
#include <vector>

namespace localserver {

namespace {

constexpr int DailyTask = 3;
// No count grows past this, however long an account plays.
constexpr std::int64_t CountCap = 1'000'000'000'000'000;

using Kinds = std::map<std::int64_t, std::vector<std::string_view>>;

// The monsters a kind task or a named boss counts, by task id; the table names the kind only in
// the task's text. A boss task not listed counts every boss.
const Kinds& taskKinds() {
    static const Kinds kinds = {
        {303, {"M00001", "M00002", "M00003", "M00004", "M00005", "M00006"}},  // watermelon warriors
        {304, {"M00101", "M00102", "M00103"}},                                // bees
        {128, {"M00113", "M00114"}},                                          // the tiramisu bear
        {129, {"M00216", "M00218"}},                                          // the pharaoh
        {130, {"M00314"}},                                                    // the candy witch
        {131, {"M00112"}},                                                    // the treant king
        // Hits returned on magic balls: no monster of the game throws one, so nothing counts.
        {137, {}},
    };
    return kinds;
}

// The boss each boss group counts, by group id.
const Kinds& groupKinds() {
    static const Kinds kinds = {
        {1003, {"M00113", "M00114"}},  // the tiramisu bear
        {1004, {"M00209"}},            // the pharaoh's sarcophagus
        {1005, {"M00314"}},            // the candy witch
    };
    return kinds;
}

// The money tasks whose target is written in hundredths of a yuan.
bool countsHundredths(std::int64_t taskId) { return taskId >= 139 && taskId <= 142; }

bool reachedCount(int taskCode) {
    return taskCode == TaskCode::KillStreak || taskCode == TaskCode::EndlessScore;
}

bool takes(std::int64_t wanted, std::int64_t given) { return wanted == 0 || wanted == given; }

bool kindTakes(const Kinds& kinds, std::int64_t id, std::string_view monster) {
    auto kind = kinds.find(id);
    if (kind == kinds.end()) return true;
    return std::find(kind->second.begin(), kind->second.end(), monster) != kind->second.end();
}

// Codes whose count the tollgate and endless records already hold, so nothing adds to them.
bool fromRecords(int achievementCode) {
    switch (achievementCode) {
    case AchievementCode::TollgatesCleared:
    case AchievementCode::NormalCleared:
    case AchievementCode::HardCleared:
    case AchievementCode::Stars:
    case AchievementCode::EndlessRank: return true;
    default: return false;
    }
}

std::int64_t single(Database& db, const char* sql, std::int64_t uin) {
    auto st = db.prepare(sql);
    st.bind(1, uin);
    return st.step() ? st.getInt(0) : 0;
}

// The top percentage of the account's endless best among every endless best; 0 without one.
std::int64_t endlessPercent(Database& db, std::int64_t uin) {
    const std::int64_t rank = endlessRank(db, uin);
    if (rank <= 0) return 0;
    auto st = db.prepare("SELECT COUNT(*) FROM endless WHERE max_score > 0");
    const std::int64_t players = st.step() ? st.getInt(0) : 0;
    if (players <= 0) return 0;
    return (rank * 100 + players - 1) / players;
}

} // namespace

Counting countingOf(GameCall& call) { return {call.db, call.ctx.rules, call.ctx.clock, call.uin, call.now, &call.counted}; }

std::int64_t taskDay(const Clock& clock, std::int64_t now) { return clock.settlementDay(now); }

void countTask(const Counting& counting, const CountEvent& event) {
    if (event.amount <= 0) return;
    const int today = counting.clock.localMonthDay(counting.now);
    const std::int64_t day = taskDay(counting.clock, counting.now);
    for (const auto& [id, task] : counting.rules.rewards.tasks) {
        if (task.code != event.code || !takes(task.type2, event.type2) || !takes(task.type3, event.type3) ||
            !takes(task.condition2, event.condition2) || !offeredOn(task, today))
            continue;
        if ((event.code == TaskCode::KindKills || event.code == TaskCode::BossKills) && !kindTakes(taskKinds(), id, event.monster))
            continue;
        std::int64_t amount = std::min(event.amount, CountCap);
        if (event.code == TaskCode::MoneyPaid && countsHundredths(id)) amount *= 100;
        // A daily record of an earlier day starts again from this event.
        counting.db
            .prepare("INSERT INTO mission(uin, id, progress, day, claimed) VALUES(?1, ?2, ?3, ?4, 0) "
                     "ON CONFLICT(uin, id) DO UPDATE SET "
                     "progress = CASE WHEN ?5 AND day != ?4 THEN ?3 WHEN ?6 THEN MAX(progress, ?3) "
                     "ELSE MIN(progress + ?3, ?7) END, "
                     "claimed = CASE WHEN ?5 AND day != ?4 THEN 0 ELSE claimed END, day = ?4")
            .bind(1, counting.uin)
            .bind(2, id)
            .bind(3, amount)
            .bind(4, day)
            .bind(5, task.system == DailyTask ? 1 : 0)
            .bind(6, reachedCount(event.code) ? 1 : 0)
            .bind(7, CountCap)
            .run();
        if (counting.log) counting.log->tasks = true;
    }
}

void countTask(const Counting& counting, int code, std::int64_t amount) {
    countTask(counting, CountEvent{code, amount, 0, 0, 0, {}});
}

void countAchievement(const Counting& counting, int code, std::int64_t amount) {
    countAchievement(counting, CountEvent{code, amount, 0, 0, 0, {}});
}

void countAchievement(const Counting& counting, const CountEvent& event) {
    if (event.amount <= 0 || fromRecords(event.code)) return;
    const bool byType = event.code == AchievementCode::KillsByType || event.code == AchievementCode::TowersBuilt ||
                        event.code == AchievementCode::SkillsUsed;
    const bool byClass = event.code == AchievementCode::ClassThreeStars;
    const bool reached = event.code == AchievementCode::KillStreak;
    for (const auto& [group, levels] : counting.rules.rewards.achievements) {
        if (levels.empty()) continue;
        // A group counts one thing at every level but the one whose levels count records.
        const AchievementRule& first = levels.begin()->second;
        if (first.code != event.code || (byType && !takes(first.type3, event.type3)) ||
            (byClass && first.type2 != event.type2))
            continue;
        if (event.code == AchievementCode::BossKills && !kindTakes(groupKinds(), group, event.monster)) continue;
        counting.db
            .prepare("INSERT INTO achievement(uin, group_id, stat) VALUES(?1, ?2, ?3) "
                     "ON CONFLICT(uin, group_id) DO UPDATE SET stat = CASE WHEN ?4 THEN MAX(stat, ?3) "
                     "ELSE MIN(stat + ?3, ?5) END")
            .bind(1, counting.uin)
            .bind(2, group)
            .bind(3, std::min(event.amount, CountCap))
            .bind(4, reached ? 1 : 0)
            .bind(5, CountCap)
            .run();
        if (counting.log) counting.log->groups.insert(group);
    }
}

void noteRecordCounts(const Counting& counting) {
    if (!counting.log) return;
    for (const auto& [group, levels] : counting.rules.rewards.achievements)
        for (const auto& [number, level] : levels)
            if (fromRecords(level.code)) counting.log->groups.insert(group);
}

std::int64_t achievementStat(const Counting& counting, const AchievementRule& level) {
    Database& db = counting.db;
    switch (level.code) {
    case AchievementCode::TollgatesCleared:
        return single(db, "SELECT COUNT(*) FROM tollgate WHERE uin = ?1 AND max_star > 0 AND id BETWEEN 1 AND 9999", counting.uin);
    case AchievementCode::NormalCleared:
        return single(db, "SELECT COUNT(*) FROM tollgate WHERE uin = ?1 AND max_star > 0 AND id BETWEEN 1 AND 2000", counting.uin);
    case AchievementCode::HardCleared:
        return single(db, "SELECT COUNT(*) FROM tollgate WHERE uin = ?1 AND max_star > 0 AND id BETWEEN 2001 AND 9999",
                      counting.uin);
    case AchievementCode::Stars:
        return single(db, "SELECT COALESCE(SUM(max_star), 0) FROM tollgate WHERE uin = ?1 AND id BETWEEN 1 AND 9999",
                      counting.uin);
    case AchievementCode::EndlessRank: return endlessPercent(db, counting.uin);
    default: break;
    }
    auto st = db.prepare("SELECT stat FROM achievement WHERE uin = ?1 AND group_id = ?2");
    st.bind(1, counting.uin).bind(2, level.group);
    return st.step() ? st.getInt(0) : 0;
}

bool achievementReached(const AchievementRule& level, std::int64_t stat) {
    if (level.code == AchievementCode::EndlessRank) return stat > 0 && stat <= level.target;
    return stat >= level.target;
}

} // namespace localserver
