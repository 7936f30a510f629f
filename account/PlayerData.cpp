// The player record, energy regeneration, the local switches and the comic flags.
#include "account/PlayerData.hpp"

#include "account/AccountLinks.hpp"
#include "account/AnswerValue.hpp"
#include "account/Backpack.hpp"
#include "account/Fates.hpp"
#include "account/Lord.hpp"
#include "account/MailCache.hpp"
#include "account/Missions.hpp"
#include "account/MonthCard.hpp"
#include "account/TowerCollection.hpp"
#include "core/Global.hpp"
#include "data/Tables.hpp"
#include "engine/Audio.hpp"
#include "engine/Clock.hpp"
#include "engine/Director.hpp"
#include "engine/UserDefault.hpp"
#include "host/Host.hpp"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace PlayerData {

namespace {

// Set once initPlayer has sent the host message and cleared by updateSendMsgState and reset, so
// later records of the same login skip that step.
bool hostTold = false;

// Listeners get only the event name and must read the fields themselves, so a field has to be
// stored before its event is posted.
void post(const std::string& name) { engine::Director::getInstance().getEventDispatcher().dispatchCustomEvent(name); }

// Walks the level table with a total; false when the total lies past the last level.
struct LevelWalk {
    // While this is false, level and percent keep their defaults and mean nothing; only inLevel is
    // filled, with what remains after the last row.
    bool found = false;
    int level = 1;
    long long inLevel = 0;
    double percent = 0;
};

// Takes each level's ExpRequired off the total until the rest no longer covers a level. With rows
// of 100 and 200, a total of 150 leaves 50 after level 1, which gives level 2 at 25 percent.
LevelWalk walkLevels(long long total)
{
    LevelWalk walk;
    long long rest = total;
    for (long long level = 1; level <= static_cast<long long>(Global::RoleExp.size()); ++level) {
        const auto* row = Global::RoleExp.find(level);
        // A gap in the numbering ends the walk just as the end of the table does, with found still
        // false.
        if (!row)
            break;
        // Strictly less: a total that exactly meets the requirement belongs to the next level,
        // with 0 inside it.
        if (rest < row->ExpRequired) {
            walk.found = true;
            walk.level = static_cast<int>(level);
            walk.inLevel = rest;
            walk.percent = row->ExpRequired > 0 ? static_cast<double>(rest) * 100.0 / row->ExpRequired : 0;
            return walk;
        }
        rest -= row->ExpRequired;
    }
    walk.inLevel = rest;
    return walk;
}

// Minutes are not folded into hours: 125 gives "2:05" and 3600 gives "60:00". showStrength passes
// no negative value.
std::string countDownText(long long seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld", seconds / 60, seconds % 60);
    return text;
}

}  // namespace

void initPlayer(const engine::Json* record)
{
    if (!record || !record->is_object())
        return;
    const engine::Json& r = *record;
    // The current value goes in as the fallback for the numbers read here.
    mGold = AnswerValue::whole(r, "gold", mGold);
    mGem = AnswerValue::whole(r, "gem", mGem);
    mStrength = static_cast<int>(AnswerValue::whole(r, "strength", mStrength));
    leftTime = AnswerValue::whole(r, "strength_cd", leftTime);
    mTotalExp = AnswerValue::whole(r, "exp", mTotalExp);
    mExp = mTotalExp;
    // Must come before the walk below, which may overwrite mLevel. calcPlayerExpByLevelUp needs
    // the level as it stood before this record.
    mLevelCompose = mLevel;

    const LevelWalk walk = walkLevels(mTotalExp);
    if (walk.found) {
        mLevel = walk.level;
        mExp = walk.inLevel;
        mExpPercent = std::min(walk.percent, 100.0);
    } else {
        // Past the top of the table: the level and its bar stay, mExp holds the excess.
        mExp = walk.inLevel;
    }

    const int energyStatus = static_cast<int>(AnswerValue::whole(r, "energy_status", mDailyEnergyFlag));
    // Stored before posting, so a listener that reads the flag sees the new state; an unchanged
    // state posts nothing.
    if (energyStatus != mDailyEnergyFlag) {
        mDailyEnergyFlag = energyStatus;
        post(Global::MSG_ENERGY);
    }
    const int64_t now = engine::Clock::now();
    // energy_time is a span counted from now; adding the clock turns it into a fixed second that
    // needs no ticking.
    mSyncTimeDailyEnergy = now + AnswerValue::whole(r, "energy_time", 0);
    // leftTime was read from this same record, so regeneration has to count from this moment.
    mSyncTime = now;

    const engine::Json* disName = AnswerValue::member(r, "dis_name");
    // Unlike the numbers above, a name missing from the record is cleared, but AccountLinks is
    // told only of a name that is present.
    playerName = disName ? AnswerValue::idText(*disName) : std::string();
    playerIcon = AnswerValue::text(r, "icon");
    if (disName && AccountLinks::setDisplayName)
        AccountLinks::setDisplayName(playerName);
    if (const engine::Json* uname = AnswerValue::member(r, "uname"); uname && AccountLinks::setUID)
        AccountLinks::setUID(AnswerValue::idText(*uname));

    if (const engine::Json* friends = AnswerValue::member(r, "unfd_cnt")) {
        mFriendCount = static_cast<int>(AnswerValue::whole(*friends, mFriendCount));
        post(Global::MSG_FRIEND);
    }
    post(Global::MSG_PLAYER);

    // Comes last because the message carries the level, gem count and name worked out above.
    if (!hostTold) {
        engine::Json msg = {{"sendtype", "1"}, {"uin", AccountLinks::currentUin()}, {"playerlevel", mLevel}, {"playergem", mGem}};
        if (disName)
            msg["nickname"] = playerName;
        Host::get().SendMsg(engine::toJsonText(msg));
        hostTold = true;
    }
}

void updateSendMsgState() { hostTold = false; }

int strengthInterval(int64_t clockSecond)
{
    // The hour is local: 06:59 still gives 300 and 07:00 gives 900.
    const int hour = engine::Clock::localTime(clockSecond).hour;
    return hour >= 7 ? 900 : 300;
}

namespace {

// Shared by the first paint and the tick. The countdown text is refreshed even when both widgets
// are null.
void showStrength(const std::shared_ptr<engine::Label>& label, const std::shared_ptr<engine::ProgressTimer>& bar)
{
    if (label)
        label->setString(std::to_string(mStrength) + "/" + std::to_string(kStrengthCap));
    if (bar)
        bar->setPercentage(static_cast<float>(mStrength));
    // A negative leftTime shows as "0:00".
    mLifeCountDownStr = countDownText(std::max<long long>(leftTime, 0));
}

}  // namespace

std::function<void()> createStrengthSchedule(const std::shared_ptr<engine::Label>& label,
                                             const std::shared_ptr<engine::ProgressTimer>& bar,
                                             const engine::NodePtr& node)
{
    if (node)
        node->setVisible(false);
    // At or above the cap nothing is caught up, and leftTime and mSyncTime stay as they are.
    if (mStrength < kStrengthCap) {
        const int64_t now = engine::Clock::now();
        // A clock set back counts as no time passed.
        const long long elapsed = std::max<long long>(now - mSyncTime, 0);
        // Moved up to now, so a second call does not count the same seconds again.
        mSyncTime = now;
        const long long interval = strengthInterval(now);
        // With leftTime 100, 1100 seconds elapsed and an interval of 900, over is 1000: two points
        // are gained, at seconds 100 and 1000, and the next is 800 seconds away.
        if (leftTime <= elapsed) {
            const long long over = elapsed - leftTime;
            // The extra 1 is the point leftTime was already counting down to; the division adds
            // only the full intervals after it.
            const long long gain = over / interval + 1;
            leftTime = interval - over % interval;
            mStrength = static_cast<int>(std::min<long long>(mStrength + gain, kStrengthCap));
        } else {
            leftTime -= elapsed;
        }
    }
    showStrength(label, bar);

    // Weak references keep the tick from holding a closed screen's widgets. Once they are gone,
    // lock gives null, which showStrength accepts, and energy goes on counting.
    std::weak_ptr<engine::Label> weakLabel = label;
    std::weak_ptr<engine::ProgressTimer> weakBar = bar;
    return [weakLabel, weakBar] {
        if (mStrength < kStrengthCap) {
            // Moves together with leftTime, so a later createStrengthSchedule catches up only the
            // seconds that no tick has counted.
            mSyncTime += 1;
            leftTime -= 1;
            if (leftTime <= 0) {
                // The interval is chosen when a point arrives, so a change of rate at 07:00 or
                // midnight applies from the next point on.
                leftTime = strengthInterval(engine::Clock::now());
                mStrength += 1;
            }
        }
        showStrength(weakLabel.lock(), weakBar.lock());
    };
}

void initLocal()
{
    auto& store = engine::UserDefault::getInstance();
    mSoundSwitch = store.getIntegerForKey("SoundSwitch", 1);
    mMusicSwitch = store.getIntegerForKey("MusicSwitch", 1);
    mSNotiSwitch = store.getIntegerForKey("SNotiSwitch", 1);
    // This switch is not read from local storage; each start begins with gifts accepted.
    mStrenSwitch = 0;
    if (mSoundSwitch == 0)
        engine::Audio::getInstance().setEffectsVolume(0);
    if (mMusicSwitch == 0)
        engine::Audio::getInstance().setMusicVolume(0);
    // comicKey contains the current uin, so the account must be known before this runs, or the
    // flags are read under another key.
    for (int n = 1; n <= 3; ++n)
        mComicPlay[n - 1] = store.getIntegerForKey(comicKey(n), 0);
    InfinityRank::friendRank.clear();
}

void switchSound()
{
    mSoundSwitch = mSoundSwitch == 0 ? 1 : 0;
    // The switch value doubles as the volume: 0 is silent, 1 is full.
    engine::Audio::getInstance().setEffectsVolume(static_cast<float>(mSoundSwitch));
    engine::UserDefault::getInstance().setIntegerForKey("SoundSwitch", mSoundSwitch);
}

void switchMusic()
{
    mMusicSwitch = mMusicSwitch == 0 ? 1 : 0;
    engine::Audio::getInstance().setMusicVolume(static_cast<float>(mMusicSwitch));
    engine::UserDefault::getInstance().setIntegerForKey("MusicSwitch", mMusicSwitch);
}

void switchSNoti()
{
    mSNotiSwitch = mSNotiSwitch == 0 ? 1 : 0;
    engine::UserDefault::getInstance().setIntegerForKey("SNotiSwitch", mSNotiSwitch);
}

void switchStren(std::function<void()> reverted)
{
    // Flips before any answer. Without the setGiftClose hook the new value simply stays and
    // reverted never runs.
    mStrenSwitch = mStrenSwitch == 0 ? 1 : 0;
    if (!AccountLinks::setGiftClose)
        return;
    const int sent = mStrenSwitch;
    // The server keeps the switch: one it did not take goes back, unless a later press moved it.
    AccountLinks::setGiftClose(sent, [sent, reverted = std::move(reverted)](bool taken) {
        // If 1 was sent and a second press has since set 0, a refusal of the first no longer
        // matches and must not undo the later choice.
        if (taken || mStrenSwitch != sent)
            return;
        mStrenSwitch = sent == 0 ? 1 : 0;
        if (reverted)
            reverted();
    });
}

// The uin prefix keeps accounts on one device apart: uin "7" and comic 2 give "7_ComicPlay2".
std::string comicKey(int n) { return AccountLinks::currentUin() + "_ComicPlay" + std::to_string(n); }

void setComicPlay(int n)
{
    // Guards the array index below; other numbers are ignored and not stored.
    if (n < 1 || n > 3)
        return;
    mComicPlay[n - 1] = 1;
    engine::UserDefault::getInstance().setIntegerForKey(comicKey(n), 1);
}

ExpGain calcPlayerExpByLevelUp(long long gain)
{
    // A player already on the last level before the latest record has nothing to animate, so the
    // walk uses the present total.
    if (mLevelCompose == static_cast<int>(Global::RoleExp.size()))
        gain = 0;
    // mTotalExp already includes the gain. With rows of 100 and 200, a total of 250 and a gain of
    // 200, the old total is 50: level 1 at 50 percent, one level gained.
    const LevelWalk old = walkLevels(mTotalExp - gain);
    ExpGain result;
    if (old.found) {
        result.levels = mLevel - old.level;
        result.percent = old.percent;
        result.exp = old.inLevel;
    } else {
        // An old total past the table is the top level, full: never "levels gained since level 1".
        const int top = static_cast<int>(Global::RoleExp.size());
        const auto* row = Global::RoleExp.find(top);
        result.levels = std::max(mLevel - top, 0);
        result.percent = 100;
        result.exp = row ? row->ExpRequired : 0;
    }
    return result;
}

void setStrengthBuyTimes(long long purchasesMade)
{
    // The upper bound is one below int's maximum to leave room for the added 1. A count of 3 gives
    // 4, and -5 gives 1.
    strengthBuyTimes = static_cast<int>(std::clamp<long long>(purchasesMade, 0, std::numeric_limits<int>::max() - 1)) + 1;
}

// Touches memory only; the switches and comic flags in UserDefault remain, and initLocal reads
// them again.
void reset()
{
    mGold = 0;
    mGem = 0;
    mStrength = 0;
    leftTime = 0;
    mSyncTime = 0;
    mLifeCountDownStr.clear();
    mTotalExp = 0;
    mLevel = 1;
    mExp = 0;
    mExpPercent = 0;
    mLevelCompose = 0;
    mDailyEnergyFlag = 0;
    mSyncTimeDailyEnergy = 0;
    playerName.clear();
    playerIcon.clear();
    mFriendCount = 0;
    mSoundSwitch = 1;
    mMusicSwitch = 1;
    mSNotiSwitch = 1;
    mStrenSwitch = 0;
    mComicPlay = {0, 0, 0};
    strengthBuyTimes = 1;
    rankRewardShow = nullptr;
    hostTold = false;
    resetTowers();
    resetBackpack();
    resetMissions();
    resetFates();
    resetArena();
    resetMonthCard();
}

}  // namespace PlayerData
