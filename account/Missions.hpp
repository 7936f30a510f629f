// Daily tasks (missions), achievements, the daily activity chests and the sign-in calendar as the
// server last reported them, and the red-dot counts of rewards waiting.
#pragma once
#include "engine/Json.hpp"

#include <map>

// The state of a mission, an achievement or an activity chest.
namespace ClaimStatus {
inline constexpr int InProgress = 1;
inline constexpr int Claimable = 2;
inline constexpr int Claimed = 3;
}  // namespace ClaimStatus

struct MissionRecord {
    long long id = 0;
    long long progress = 0;
    int type = 0;
    int status = 0;
    long long finish_times = 0;
};

struct AchievementRecord {
    long long id = 0;
    long long progress = 0;
    long long condition = 0;
    long long stat = 0;
    int status = 0;
};

struct ActivityState {
    double activity_value = 0;
    // Chest id (the point threshold) to its entry {id, status, ...}.
    std::map<long long, engine::Json> reward_list;
    engine::Json raw = engine::Json::object();
};

struct LoginRewardState {
    int mLoginTimes = 0;                 // at most 14
    std::map<long long, int> mRewardList;  // day -> 1 while its reward waits
};

namespace PlayerData {

inline std::map<long long, MissionRecord> mMission;
// Group id -> level -> the achievement of that level.
inline std::map<long long, std::map<long long, AchievementRecord>> mAchievement;
inline ActivityState mActivity;
inline LoginRewardState mLoginReward;
inline int mAchievements = 0;
inline int mActivities = 0;
inline int mTrophies = 0;
inline int mSign = 0;

// A mission section {mission_list, activity} (login `mission`, later update_mission); merges.
void updateMission(const engine::Json* section);
// An achievement section (a list of groups); replaces the groups it lists.
void updateAchievement(const engine::Json* section);
// The login's login_reward {login_times, reward_list}.
void initLoginReward(const engine::Json* section);
// Recounts the four counts and returns their sum.
int getRewardNumber();
void updateRewardNumbers();
[[nodiscard]] int getAchievementItemNumber();
[[nodiscard]] int getActivityItemNumber();
[[nodiscard]] int getTrophyItemNumber();
[[nodiscard]] int getSignInItemNumber();

void resetMissions();

}  // namespace PlayerData
