// What the rewards panel and the treasure hunt pay: tasks, achievement levels, activity chests,
// sign-in days and the treasure draws, as the data tables give them.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace localserver {

// One reward of a kind: 1 gold, 2 diamonds, 3 a hero, 4 a tool, 5 energy, 6 a hero piece,
// 7 an equipment item, 8 merit points, 9 a material, 10 a package; 0 an empty slot.
struct RewardItem {
    int kind = 0;
    std::string id;
    std::int64_t count = 0;
};

struct TaskRule {
    std::int64_t id = 0;
    int system = 0;            // 3: a daily activity task, worth `reward.count` activity points
    std::int64_t target = 0;   // Condition1
    RewardItem reward;
    // What it counts (TaskType1, the task table's own codes: TaskCounts.hpp) and the parameters
    // that narrow it (TaskType2, TaskType3, Condition2).
    int code = 0;
    std::int64_t type2 = 0;
    std::int64_t type3 = 0;
    std::int64_t condition2 = 0;
    // A dated task's first and last day as month x 100 + day (Start and Over without their year:
    // the events come back every year); 0 for a task offered all year.
    int firstDay = 0;
    int lastDay = 0;
};

// Whether the task is offered on the local day `monthDay` (month x 100 + day). A range may run over
// the year's end.
[[nodiscard]] inline bool offeredOn(const TaskRule& task, int monthDay) {
    if (task.firstDay == 0 || task.lastDay == 0) return true;
    if (task.firstDay <= task.lastDay) return monthDay >= task.firstDay && monthDay <= task.lastDay;
    return monthDay >= task.firstDay || monthDay <= task.lastDay;
}

struct AchievementRule {
    std::int64_t group = 0;
    int level = 0;
    std::string achievementId;
    std::int64_t target = 0;
    RewardItem reward;
    // What the level counts (TaskType1, the achievement table's own codes: TaskCounts.hpp) and
    // the parameters that narrow it (AchievementType2, AchievementType3).
    int code = 0;
    std::int64_t type2 = 0;
    std::int64_t type3 = 0;
};

// One draw of the treasure hunt (Treasure): CostType 3 real money, 4 a tool.
struct LotteryRule {
    std::string id;
    int costType = 0;
    std::string costId;
    std::int64_t costCount = 0;
    int draws = 1;             // Type 1 a single draw, 2 ten
};

struct RewardRules {
    std::map<std::int64_t, TaskRule> tasks;
    // Group -> level -> the level's rule.
    std::map<std::int64_t, std::map<int, AchievementRule>> achievements;
    // Chest points (20 .. 100) -> its up to three rewards.
    std::map<std::int64_t, std::array<RewardItem, 3>> chests;
    // Sign-in day (1 .. 14) -> its reward.
    std::map<std::int64_t, RewardItem> signIn;
    std::map<std::string, LotteryRule> lotteries;
    // Package id (ShopPackageCsv) -> its contents, in the pack slot kinds of `PackItem`.
    std::map<std::string, std::vector<RewardItem>> packages;
    // What a treasure draw can give: drop ids of heroes, pieces, tools, equipment and materials.
    std::vector<RewardItem> treasurePool;
};

} // namespace localserver
