// Missions, achievements, activity chests, sign-in, and the counts of rewards waiting.
#include "account/Missions.hpp"

#include "account/AnswerValue.hpp"
#include "core/StringUtil.hpp"
#include "engine/Log.hpp"

#include <algorithm>

namespace PlayerData {

namespace {

// The array positions 1..n of a server record, 0 where the array is shorter.
long long at(const engine::Json& values, std::size_t position)
{
    if (!values.is_array() || position >= values.size())
        return 0;
    return AnswerValue::whole(values[position]);
}

}  // namespace

// Missions are merged by id, so those not listed keep their last record, while an activity part
// replaces the whole activity state. A section lacking either part leaves that part as it was.
void updateMission(const engine::Json* section)
{
    if (!section || !section->is_object())
        return;
    if (const engine::Json* list = AnswerValue::member(*section, "mission_list")) {
        AnswerValue::eachNumbered(*list, "mission_list", "a mission id", [](long long id, const engine::Json& v) {
            MissionRecord record;
            record.id = id;
            // The record is positional: [3, 1, 2] gives progress 3, type 1, status 2 and, being
            // one short, finish_times 0.
            record.progress = at(v, 0);
            record.type = static_cast<int>(at(v, 1));
            record.status = static_cast<int>(at(v, 2));
            record.finish_times = at(v, 3);
            mMission[record.id] = record;
        });
    }
    if (const engine::Json* activity = AnswerValue::member(*section, "activity")) {
        // Starting from an empty state drops chests the new section no longer lists.
        mActivity = ActivityState{};
        mActivity.raw = *activity;
        mActivity.activity_value = AnswerValue::number(*activity, "activity_value", 0);
        if (const engine::Json* rewards = AnswerValue::member(*activity, "reward_list"); rewards && rewards->is_array()) {
            for (const auto& chest : *rewards)
                if (const engine::Json* id = AnswerValue::member(chest, "id"))
                    mActivity.reward_list[AnswerValue::whole(*id)] = chest;
        }
    }
}

// Each group is an object with its group_id beside its levels, and a level maps achievement ids to
// positional records. For example {"group_id":4,"1":{"401":[3,10,0,2]}} ends up in
// mAchievement[4][1] as id 401 with progress 3, condition 10, stat 0 and status 2, which is
// claimable.
void updateAchievement(const engine::Json* section)
{
    if (!section || !section->is_array())
        return;
    for (const auto& group : *section) {
        const engine::Json* groupId = AnswerValue::member(group, "group_id");
        if (!groupId)
            continue;
        auto& levels = mAchievement[AnswerValue::whole(*groupId)];
        // Levels missing from the new group must go, or an old claimable one would still be
        // counted. Groups not in the section are untouched.
        levels.clear();
        for (auto it = group.begin(); it != group.end(); ++it) {
            const auto level = AnswerValue::numberKey(it.key());
            // The level keys share the object with group_id, so anything that is not a numbered
            // object is passed over.
            if (!level || !it.value().is_object())
                continue;
            // One achievement per level: of several, the last one read stays.
            for (auto a = it.value().begin(); a != it.value().end(); ++a) {
                const auto id = AnswerValue::numberKey(a.key());
                if (!id)
                    continue;
                AchievementRecord record;
                record.id = *id;
                record.progress = at(a.value(), 0);
                record.condition = at(a.value(), 1);
                record.stat = at(a.value(), 2);
                record.status = static_cast<int>(at(a.value(), 3));
                levels[*level] = record;
            }
        }
    }
}

// Unlike the two updates above, this clears the state first, so a missing section leaves no login
// days and no waiting rewards.
void initLoginReward(const engine::Json* section)
{
    mLoginReward = LoginRewardState{};
    if (!section || !section->is_object())
        return;
    // The cap is applied before the narrowing to int: 20 login days are stored as 14.
    mLoginReward.mLoginTimes = static_cast<int>(std::min<long long>(AnswerValue::whole(*section, "login_times", 0), 14));
    if (const engine::Json* days = AnswerValue::member(*section, "reward_list"); days && days->is_array())
        for (const auto& day : *days)
            mLoginReward.mRewardList[AnswerValue::whole(day)] = 1;
}

// Counts from scratch out of the stored records. The four getters below return what the last
// recount found, so a changed record shows there after the next call.
int getRewardNumber()
{
    mAchievements = 0;
    mActivities = 0;
    mTrophies = 0;
    mSign = 0;
    for (const auto& [group, levels] : mAchievement) {
        // A group counts once however many of its levels are claimable: two such levels in one
        // group add 1.
        const bool claimable = std::any_of(levels.begin(), levels.end(),
                                           [](const auto& level) { return level.second.status == ClaimStatus::Claimable; });
        if (claimable)
            ++mAchievements;
    }
    for (const auto& [id, chest] : mActivity.reward_list)
        if (AnswerValue::whole(chest, "status", 0) == ClaimStatus::Claimable)
            ++mActivities;
    for (const auto& [id, mission] : mMission)
        if (mission.status == ClaimStatus::Claimable && mission.type != 3)
            ++mTrophies;
    // Every day in the list still has a reward waiting, so its size is the count.
    mSign = static_cast<int>(mLoginReward.mRewardList.size());
    return mAchievements + mActivities + mTrophies + mSign;
}

void updateRewardNumbers() { (void)getRewardNumber(); }
int getAchievementItemNumber() { return mAchievements; }
int getActivityItemNumber() { return mActivities; }
int getTrophyItemNumber() { return mTrophies; }
int getSignInItemNumber() { return mSign; }

void resetMissions()
{
    mMission.clear();
    mAchievement.clear();
    mActivity = ActivityState{};
    mLoginReward = LoginRewardState{};
    // The counts go with the records, since the getters do not recount by themselves.
    mAchievements = 0;
    mActivities = 0;
    mTrophies = 0;
    mSign = 0;
}

}  // namespace PlayerData
