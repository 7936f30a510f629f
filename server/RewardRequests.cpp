// Tasks, activity chests, achievements and sign-in days: their records as the panel reads them and
// the claims that pay them.
#include "server/RewardRequests.hpp"

#include "server/Backpack.hpp"
#include "server/PlayerRecord.hpp"
#include "server/TaskCounts.hpp"

namespace localserver {

namespace {

// Reports the state of tasks, chests, achievement levels and sign-in days, and pays them on
// request. A claim checks its input against the rules, works out the status, pays into a local
// player row, saves that row, records the claim and only then builds the answer, so that the
// refreshed section already shows the reward as claimed. Sign-in days differ: a waiting row is
// deleted before the payment. Daily tasks and chests are tied to taskDay, so they start afresh
// without any cleanup.
constexpr int DailyTask = 3;
constexpr int InProgress = 1;
constexpr int Claimable = 2;
constexpr int Claimed = 3;
constexpr std::int64_t SignInDays = 14;

struct MissionState {
    std::int64_t progress = 0;
    bool claimed = false;
};

// A daily task's record counts only until the next daily settlement.
MissionState missionState(const Counting& c, const TaskRule& task) {
    // No row means no progress and no claim. For a daily task a row from another day reads the
    // same way, which drops its progress and its claimed flag together; other tasks ignore the
    // stored day.
    auto st = c.db.prepare("SELECT progress, claimed, day FROM mission WHERE uin = ?1 AND id = ?2");
    st.bind(1, c.uin).bind(2, task.id);
    if (!st.step()) return {};
    if (task.system == DailyTask && st.getInt(2) != taskDay(c.clock, c.now)) return {};
    return {st.getInt(0), st.getInt(1) != 0};
}

// The claimed flag outranks progress. With a target of 3, progress 2 gives InProgress and 3 gives
// Claimable, until the flag turns it into Claimed.
int missionStatus(const TaskRule& task, const MissionState& state) {
    if (state.claimed) return Claimed;
    return state.progress >= task.target ? Claimable : InProgress;
}

// An event task is offered while the day lies in its dates, read in this year.
bool offeredToday(const Counting& c, const TaskRule& task) { return offeredOn(task, c.clock.localMonthDay(c.now)); }

// The day's activity points: what the daily tasks done today are worth.
std::int64_t activityValue(const Counting& c) {
    // A daily task adds its whole worth once finished and nothing before. Two finished tasks worth
    // 10 and 20 make 30, which opens a 20-point chest but not a 40-point one. The points are
    // computed on each call and not stored, so claiming a chest does not spend them.
    std::int64_t value = 0;
    for (const auto& [id, task] : c.rules.rewards.tasks)
        if (task.system == DailyTask && missionStatus(task, missionState(c, task)) != InProgress)
            value += task.reward.count;
    return value;
}

// A claim is keyed by account, day and chest points, so yesterday's row does not block today's
// chest.
bool chestClaimed(const Counting& c, std::int64_t points) {
    auto st = c.db.prepare("SELECT 1 FROM activity_chest WHERE uin = ?1 AND day = ?2 AND points = ?3");
    st.bind(1, c.uin).bind(2, taskDay(c.clock, c.now)).bind(3, points);
    return st.step();
}

int chestStatus(const Counting& c, std::int64_t points, std::int64_t value) {
    if (chestClaimed(c, points)) return Claimed;
    return value >= points ? Claimable : InProgress;
}

bool levelClaimed(const Counting& c, std::int64_t group, int level) {
    auto st = c.db.prepare("SELECT 1 FROM achievement_claim WHERE uin = ?1 AND group_id = ?2 AND level = ?3");
    st.bind(1, c.uin).bind(2, group).bind(3, level);
    return st.step();
}

// achievementReached decides whether the level is met, so the comparison of stat with target
// belongs there and not here.
int levelStatus(const Counting& c, const AchievementRule& level, std::int64_t stat) {
    if (levelClaimed(c, level.group, level.level)) return Claimed;
    return achievementReached(level, stat) ? Claimable : InProgress;
}

// Call this after pay: the player record comes from the row in memory, while the reward sections
// are read through the database.
nlohmann::json claimAnswer(GameCall& call, const PlayerRow& player, const Reward& reward) {
    nlohmann::json answer = {{"player", playerRecord(player, call.ctx.clock, call.now)}};
    addRewardSections(answer, call.db, call.uin, reward);
    return answer;
}

// Pays the items into the player row and saves it; false (and the request rolls back) when one of
// them names nothing the rules can give.
bool pay(GameCall& call, PlayerRow& player, const std::vector<RewardItem>& items, Reward& reward) {
    for (const RewardItem& item : items)
        if (!grantRewardItem(call.db, call.ctx.rules, player, item, reward)) return false;
    // Gold, gems and energy have changed only in memory up to this point. The save comes after the
    // last item, so a refused item leaves the player row unsaved.
    savePlayer(call.db, player);
    return true;
}

} // namespace

nlohmann::json missionSection(const Counting& c) {
    nlohmann::json missions = nlohmann::json::object();
    for (const auto& [id, task] : c.rules.rewards.tasks) {
        if (!offeredToday(c, task)) continue;
        const MissionState state = missionState(c, task);
        // The braces make a JSON array of four numbers, read by position, so their order is part
        // of the answer's format.
        missions[std::to_string(id)] = {state.progress, task.system, missionStatus(task, state), 0};
    }
    const std::int64_t value = activityValue(c);
    nlohmann::json chests = nlohmann::json::array();
    for (const auto& [points, rewards] : c.rules.rewards.chests)
        chests.push_back({{"id", points}, {"status", chestStatus(c, points, value)}});
    // The explicit array() call keeps the single object of missions wrapped in a list.
    return {{"mission_list", nlohmann::json::array({std::move(missions)})},
            {"activity", {{"activity_value", value}, {"reward_list", std::move(chests)}}}};
}

nlohmann::json missionSection(GameCall& call) { return missionSection(countingOf(call)); }

// A null onlyGroups means every group, whereas an empty set yields an empty list.
nlohmann::json achievementSection(const Counting& c, const std::set<std::int64_t>* onlyGroups) {
    nlohmann::json groups = nlohmann::json::array();
    for (const auto& [group, levels] : c.rules.rewards.achievements) {
        if (onlyGroups && !onlyGroups->count(group)) continue;
        nlohmann::json entry = {{"group_id", group}};
        for (const auto& [number, level] : levels) {
            const std::int64_t stat = achievementStat(c, level);
            // Levels sit beside group_id under their number as text, such as "1" or "2". The
            // double braces make an object whose one key is the achievement id and whose value is
            // the array of four.
            entry[std::to_string(number)] = {{level.achievementId, {stat, level.target, stat, levelStatus(c, level, stat)}}};
        }
        groups.push_back(std::move(entry));
    }
    return groups;
}

// Zero stands for all groups. It cannot clash with a claimed group, because getAchievementReward
// accepts ids from 1 up.
nlohmann::json achievementSection(GameCall& call, std::int64_t onlyGroup) {
    const std::set<std::int64_t> only{onlyGroup};
    return achievementSection(countingOf(call), onlyGroup != 0 ? &only : nullptr);
}

void addCountedSections(const Counting& c, nlohmann::json& data) {
    // Without a log there is nothing to report, and an answer that is not an object cannot take
    // the keys. A section the request has already put in, as the claims do, is kept and not
    // rebuilt.
    if (!c.log || !data.is_object()) return;
    if (c.log->tasks && !data.contains("update_mission")) data["update_mission"] = missionSection(c);
    if (!c.log->groups.empty() && !data.contains("update_achievement"))
        data["update_achievement"] = achievementSection(c, &c.log->groups);
}

std::int64_t meritOf(Database& db, std::int64_t uin) {
    auto st = db.prepare("SELECT points FROM merit WHERE uin = ?1");
    st.bind(1, uin);
    return st.step() ? st.getInt(0) : 0;
}

// Gold, gems and energy go only into the row passed in, so the caller must save it afterwards; the
// other kinds go through the database. A negative count is refused before anything is given, while
// kind 0 succeeds and gives nothing, which lets chests carry empty slots.
bool grantRewardItem(Database& db, const GameRules& rules, PlayerRow& player, const RewardItem& item, Reward& reward) {
    if (item.count < 0) return false;
    switch (item.kind) {
    case 0: return true;
    case 1: player.gold += item.count; return true;
    case 2: player.gem += item.count; return true;
    case 3:
        // Checked before the loop because grantHero does not report an unknown id.
        if (!rules.hero(item.id)) return false;
        for (std::int64_t n = 0; n < item.count; ++n) grantHero(db, rules, player, item.id, reward);
        return true;
    case 4:
        if (item.id.empty()) return false;
        addCounter(db, player.uin, CounterKind::Tool, item.id, item.count, reward.backpack);
        return true;
    case 5: player.energy.strength += item.count; return true;
    case 6:
        if (item.id.empty()) return false;
        addCounter(db, player.uin, CounterKind::Piece, item.id, item.count, reward.backpack);
        return true;
    case 7:
        // An id counts as known equipment when it has a sell price.
        if (!rules.equipSellPrice.count(item.id)) return false;
        for (std::int64_t n = 0; n < item.count; ++n) addItem(db, player, item.id, reward.backpack);
        return true;
    case 8:
        // The first merit reward creates the account's row and later ones add to it, in one
        // statement.
        db.prepare("INSERT INTO merit(uin, points) VALUES(?1, ?2) "
                   "ON CONFLICT(uin) DO UPDATE SET points = points + ?2")
            .bind(1, player.uin)
            .bind(2, item.count)
            .run();
        return true;
    case 9:
        if (item.id.empty()) return false;
        addCounter(db, player.uin, CounterKind::Material, item.id, item.count, reward.backpack);
        return true;
    case 10: {
        auto package = rules.rewards.packages.find(item.id);
        if (package == rules.rewards.packages.end()) return false;
        // The whole content is given once per package: 3 packages of 100 gold add 300. A package
        // inside a package is refused, which keeps the recursion one level deep. A refusal can
        // come after earlier contents were granted, so the caller must let the request roll back
        // on false.
        for (std::int64_t n = 0; n < item.count; ++n)
            for (const RewardItem& inner : package->second)
                if (inner.kind == 10 || !grantRewardItem(db, rules, player, inner, reward)) return false;
        return true;
    }
    default: return false;
    }
}

// An unknown task and one outside its dates get the same refusal. Daily tasks are turned away
// before their status is looked at, since their worth is already counted by activityValue.
Answer getMissionReward(GameCall& call) {
    auto id = call.intField("mission_id", 1, 1'000'000);
    if (!id) return Answer::fail(ErrorKey::RequestDataError);
    auto task = call.ctx.rules.rewards.tasks.find(*id);
    if (task == call.ctx.rules.rewards.tasks.end() || !offeredToday(countingOf(call), task->second))
        return Answer::fail(ErrorKey::RequestDataError);
    // A daily activity task pays in activity points, which the chests are claimed with.
    if (task->second.system == DailyTask) return Answer::fail(RewardKey::NotAllowDraw);
    const int status = missionStatus(task->second, missionState(countingOf(call), task->second));
    if (status == Claimed) return Answer::fail(RewardKey::MissionDrawn);
    if (status != Claimable) return Answer::fail(RewardKey::MissionUnfinish);
    PlayerRow player = call.player();
    Reward reward;
    if (!pay(call, player, {task->second.reward}, reward)) return Answer::fail(ErrorKey::SystemError);
    // An existing row keeps its progress and only gains the claimed flag. The insert covers a task
    // without a row, as a target of 0 would allow. Day 0 does no harm because missionState reads
    // the day for daily tasks only, and those never get here.
    call.db.prepare("INSERT INTO mission(uin, id, progress, day, claimed) VALUES(?1, ?2, ?3, 0, 1) "
                    "ON CONFLICT(uin, id) DO UPDATE SET claimed = 1")
        .bind(1, call.uin)
        .bind(2, *id)
        .bind(3, task->second.target)
        .run();
    nlohmann::json answer = claimAnswer(call, player, reward);
    answer["update_mission"] = missionSection(call);
    return Answer::ok(std::move(answer));
}

Answer getActivityReward(GameCall& call) {
    auto points = call.intField("activity_id", 1, 1000);
    if (!points) return Answer::fail(ErrorKey::RequestDataError);
    auto chest = call.ctx.rules.rewards.chests.find(*points);
    if (chest == call.ctx.rules.rewards.chests.end()) return Answer::fail(ErrorKey::RequestDataError);
    const Counting counting = countingOf(call);
    const int status = chestStatus(counting, *points, activityValue(counting));
    if (status == Claimed) return Answer::fail(RewardKey::ActivityDrawn);
    if (status != Claimable) return Answer::fail(RewardKey::ActivityUnfinish);
    PlayerRow player = call.player();
    Reward reward;
    // All three slots are paid as one list, with empty ones passing as kind 0.
    if (!pay(call, player, {chest->second.begin(), chest->second.end()}, reward)) return Answer::fail(ErrorKey::SystemError);
    // The day must come from taskDay, as in chestClaimed, or the claim would not be found again.
    call.db.prepare("INSERT INTO activity_chest(uin, day, points) VALUES(?1, ?2, ?3)")
        .bind(1, call.uin)
        .bind(2, taskDay(call.ctx.clock, call.now))
        .bind(3, *points)
        .run();
    nlohmann::json answer = claimAnswer(call, player, reward);
    answer["update_mission"] = missionSection(call);
    return Answer::ok(std::move(answer));
}

// The level is looked up by its achievement id within the group, and its own status is checked
// before the order of levels. With level 1 claimed and level 2 not, a reached level 3 is refused
// with NotAllowDraw.
Answer getAchievementReward(GameCall& call) {
    auto group = call.intField("group_id", 1, 1'000'000);
    const std::string* achievementId = call.textField("achievement_id", 16);
    if (!group || !achievementId) return Answer::fail(ErrorKey::RequestDataError);
    auto levels = call.ctx.rules.rewards.achievements.find(*group);
    if (levels == call.ctx.rules.rewards.achievements.end()) return Answer::fail(ErrorKey::RequestDataError);
    const AchievementRule* level = nullptr;
    for (const auto& [number, rule] : levels->second)
        if (rule.achievementId == *achievementId) level = &rule;
    if (!level) return Answer::fail(ErrorKey::RequestDataError);
    const std::int64_t stat = achievementStat(countingOf(call), *level);
    const int status = levelStatus(countingOf(call), *level, stat);
    if (status == Claimed) return Answer::fail(RewardKey::AchievementDrawn);
    if (status != Claimable) return Answer::fail(RewardKey::AchievementUnfinish);
    // Levels are taken in order: the panel shows one level a group at a time.
    for (const auto& [number, rule] : levels->second)
        if (number < level->level && !levelClaimed(countingOf(call), *group, number))
            return Answer::fail(RewardKey::NotAllowDraw);
    PlayerRow player = call.player();
    Reward reward;
    if (!pay(call, player, {level->reward}, reward)) return Answer::fail(ErrorKey::SystemError);
    call.db.prepare("INSERT INTO achievement_claim(uin, group_id, level) VALUES(?1, ?2, ?3)")
        .bind(1, call.uin)
        .bind(2, *group)
        .bind(3, level->level)
        .run();
    nlohmann::json answer = claimAnswer(call, player, reward);
    answer["update_achievement"] = achievementSection(call, *group);
    return Answer::ok(std::move(answer));
}

Answer getLoginReward(GameCall& call) {
    auto day = call.intField("login_times", 1, SignInDays);
    if (!day) return Answer::fail(ErrorKey::RequestDataError);
    auto rule = call.ctx.rules.rewards.signIn.find(*day);
    if (rule == call.ctx.rules.rewards.signIn.end()) return Answer::fail(ErrorKey::RequestDataError);
    PlayerRow player = call.player();
    // With 5 logins, day 6 is refused here, while day 3 goes on to the check for a waiting row.
    if (*day > player.loginTimes) return Answer::fail(RewardKey::NotAllowDraw);
    // A row in login_reward means the day is still unpaid. Deleting it tests and closes the claim
    // in one step, so changes() has to be read before any other write. If the payment then fails,
    // the rollback brings the row back.
    auto waiting = call.db.prepare("DELETE FROM login_reward WHERE uin = ?1 AND day = ?2");
    waiting.bind(1, call.uin).bind(2, *day).run();
    if (call.db.changes() == 0) return Answer::fail(RewardKey::SignInDrawn);
    Reward reward;
    if (!pay(call, player, {rule->second}, reward)) return Answer::fail(ErrorKey::SystemError);
    return Answer::ok(claimAnswer(call, player, reward));
}

} // namespace localserver
