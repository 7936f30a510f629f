// The logged-in player's account as the game server last reported it: the player record with the
// level that follows from total experience, energy and its regeneration between answers, the local
// switches and the comic flags. The other sections of the model have headers of their own
// (TowerCollection, Backpack, Missions, Fates, Lord, MonthCard), all in namespace PlayerData.
#pragma once
#include "engine/Json.hpp"
#include "engine/Label.hpp"
#include "engine/Node.hpp"
#include "engine/ProgressTimer.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace PlayerData {

inline long long mGold = 0;
inline long long mGem = 0;
inline int mStrength = 0;                 // energy ("strength")
inline long long leftTime = 0;            // seconds until the next energy point
inline int64_t mSyncTime = 0;             // clock second up to which regeneration is counted
inline std::string mLifeCountDownStr;     // "%d:%02d" to the next point
inline long long mTotalExp = 0;
inline int mLevel = 1;
inline long long mExp = 0;                // experience inside the level
inline double mExpPercent = 0;            // of the level's requirement, at most 100
inline int mLevelCompose = 0;             // the level before the latest record
inline int mDailyEnergyFlag = 0;          // 1: the daily energy can be claimed
inline int64_t mSyncTimeDailyEnergy = 0;
inline std::string playerName;
inline std::string playerIcon;
inline int mFriendCount = 0;
inline int mSoundSwitch = 1;
inline int mMusicSwitch = 1;
inline int mSNotiSwitch = 1;
inline int mStrenSwitch = 0;              // 1: friends' energy gifts are refused (gift_close)
inline std::array<int, 3> mComicPlay = {0, 0, 0};  // entry n - 1: 1 once story comic n was shown
inline int strengthBuyTimes = 1;          // the number of the next energy purchase
// strengthBuyTimes from the server's count of today's purchases. A count below zero reads as none,
// and one beyond int's range stops at its end instead of overflowing.
void setStrengthBuyTimes(long long purchasesMade);
inline engine::Json rankRewardShow;

// Energy regeneration stops at this cap; energy above it (bought) is shown unchanged.
inline constexpr int kStrengthCap = 100;

// Applies a PlayerRecord; nothing for none. Posts MSG_ENERGY when the daily-energy state changes,
// MSG_FRIEND when the record carries unfd_cnt, MSG_PLAYER always, and tells the host once per login.
void initPlayer(const engine::Json* record);
inline void initPlayer(const engine::Json& record) { initPlayer(record.is_null() ? nullptr : &record); }
// The login request calls it, so that the first record after each login tells the host again.
void updateSendMsgState();

// Seconds per energy point for the local hour of a clock second: 900 from 07:00 to 23:59, 300 at night.
[[nodiscard]] int strengthInterval(int64_t clockSecond);
// Catches up regeneration, fills the label ("<energy>/100") and the bar, hides the node, and
// returns the tick to run once per second. Any of the three may be null.
[[nodiscard]] std::function<void()> createStrengthSchedule(const std::shared_ptr<engine::Label>& label,
                                                           const std::shared_ptr<engine::ProgressTimer>& bar,
                                                           const engine::NodePtr& node);

// Loads the switches and the account's comic flags; empties the friends' endless ranking.
void initLocal();
void switchSound();
void switchMusic();
void switchSNoti();
// Flips the gift refusal and sends it; when the server does not take it the value goes back and
// `reverted` runs (a screen repaints its switch).
void switchStren(std::function<void()> reverted = {});
void setComicPlay(int n);
// The storage key of comic n for the logged-in account.
[[nodiscard]] std::string comicKey(int n);

struct ExpGain {
    int levels = 0;          // levels gained
    double percent = 0;      // inside the old level
    long long exp = 0;       // experience inside the old level
};
// For animating an experience gain just applied.
[[nodiscard]] ExpGain calcPlayerExpByLevelUp(long long gain);

// Every section of the model back to its value at load (tests).
void reset();

}  // namespace PlayerData
