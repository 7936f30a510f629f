// Life-cycle messages, the memory-warning purge and the local notifications.
#include "account/NativeHandler.hpp"

#include "account/PlayerData.hpp"
#include "core/Behavior.hpp"
#include "core/GlobalText.hpp"
#include "engine/ArmatureData.hpp"
#include "engine/FileUtils.hpp"
#include "engine/SpriteFrameCache.hpp"
#include "engine/UserDefault.hpp"
#include "host/Host.hpp"

#include <map>
#include <vector>

namespace NativeHandler {
namespace {

using Callbacks = std::map<std::string, Callback>;
Callbacks mBackground, mForeground, mActive, mWarning;

void store(Callbacks& map, const std::string& name, Callback callback)
{
    if (callback)
        map[name] = std::move(callback);
    else
        map.erase(name);
}

// A callback may register or remove others while they run.
void runAll(const Callbacks& map)
{
    std::vector<Callback> copy;
    copy.reserve(map.size());
    for (const auto& entry : map)
        copy.push_back(entry.second);
    for (const auto& fn : copy)
        fn();
}

const std::string kEnergyTag = "Stren";
constexpr int kNotifyHour = 9;

// Year, month and day without separators or leading zeros, as the host writes "Push" + tag.
std::string dateText(const engine::LocalDateTime& t)
{
    return std::to_string(t.year) + std::to_string(t.month) + std::to_string(t.day);
}

}  // namespace

void setEnterBackgroundCallback(const std::string& name, Callback callback) { store(mBackground, name, std::move(callback)); }
void setEnterForegroundCallback(const std::string& name, Callback callback) { store(mForeground, name, std::move(callback)); }
void setDidBecomeActiveCallback(const std::string& name, Callback callback) { store(mActive, name, std::move(callback)); }
void setRecvWarningCallbacks(const std::string& name, Callback callback) { store(mWarning, name, std::move(callback)); }

void purgeCachedData()
{
    engine::ArmatureDataManager::getInstance().purgeUnused();
    engine::SpriteFrameCache::getInstance().purge();
    engine::FileUtils::getInstance().purgeCachedEntries();
}

void onEnterBackground()
{
    Behavior::logEvent("HomeExit", nullptr, true);
    runAll(mBackground);
}

void onEnterForeground() { runAll(mForeground); }

void onDidBecomeActive() { runAll(mActive); }

void onReceiveWarning()
{
    runAll(mWarning);
    purgeCachedData();
}

std::optional<int64_t> energyFullDelay(int energy, int64_t leftTime, int64_t now)
{
    if (energy >= PlayerData::kStrengthCap)
        return std::nullopt;
    // The regeneration as the energy tick runs it: the next point when leftTime runs out (it may
    // be overdue), then each further point after the interval of the hour it is chosen in.
    int64_t t = now + leftTime;
    for (int points = energy + 1; points < PlayerData::kStrengthCap; ++points)
        t += PlayerData::strengthInterval(t);
    if (t < now)
        t = now;
    // Nobody is woken at night: early hours wait for 09:00, late ones for 09:00 the next day.
    engine::LocalDateTime local = engine::Clock::localTime(t);
    if (local.hour < kNotifyHour || local.hour > 21) {
        if (local.hour > 21)
            local.day += 1;
        local.hour = kNotifyHour;
        local.minute = 0;
        local.second = 0;
        t = engine::Clock::fromLocalTime(local);
    }
    return t - now;
}

void scheduleEnergyNotification()
{
    const int64_t now = engine::Clock::now();
    // leftTime counts from the last second the energy schedule accounted for.
    const int64_t counted = PlayerData::mSyncTime > 0 ? now - PlayerData::mSyncTime : 0;
    auto delay = energyFullDelay(PlayerData::mStrength, PlayerData::leftTime - counted, now);
    if (!delay)
        return;
    auto& settings = engine::UserDefault::getInstance();
    const std::string lastDate = settings.getStringForKey("Push" + kEnergyTag, "");
    const int sentThatDay = settings.getIntegerForKey("PushNum" + kEnergyTag, 0);
    const bool send = lastDate != dateText(engine::Clock::localTime(now + *delay)) || sentThatDay < 2;
    if (send)
        Host::get().IOSLocalNotification(static_cast<int>(*delay), Global::getMessage("Push1"), kEnergyTag, std::nullopt);
}

void scheduleReturnNotification()
{
    Host::get().IOSLocalNotification(0, Global::getMessage("Push2"), "", std::string("18:00:00"));
}

void load()
{
    Host::get().register_msg_handler(&onEnterBackground, &onEnterForeground, &onDidBecomeActive, &onReceiveWarning);
    setEnterBackgroundCallback("Push2", &scheduleReturnNotification);
    setEnterBackgroundCallback("Push1", &scheduleEnergyNotification);
}

void reset()
{
    mBackground.clear();
    mForeground.clear();
    mActive.clear();
    mWarning.clear();
}

}  // namespace NativeHandler
