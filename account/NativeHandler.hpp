// The host app's life-cycle messages handed to the callbacks modules register by name, the purge on
// a memory warning, and the local notifications scheduled when the app goes to the background.
#pragma once
#include "engine/Clock.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace NativeHandler {

using Callback = std::function<void()>;

// One callback per name and message; a later one replaces it, an empty one removes it.
void setEnterBackgroundCallback(const std::string& name, Callback callback);
void setEnterForegroundCallback(const std::string& name, Callback callback);
void setDidBecomeActiveCallback(const std::string& name, Callback callback);
void setRecvWarningCallbacks(const std::string& name, Callback callback);

// Frees the armatures, sprite frames and textures nothing uses and the file lookup cache.
void purgeCachedData();

// Registers the four handlers with the host and the two notifications as background callbacks.
void load();

// The four messages as the host delivers them.
void onEnterBackground();
void onEnterForeground();
void onDidBecomeActive();
void onReceiveWarning();

// When the "energy full" notification fires, for `energy` points, `leftTime` seconds to the next
// point, at epoch second `now`: each point after the next takes the interval of the local hour it
// starts in (900 s from 07:00 to 23:59, 300 s at night); a time before 09:00 moves to 09:00 that
// day, one after 21:59 to 09:00 the next day. Nothing at full energy.
[[nodiscard]] std::optional<int64_t> energyFullDelay(int energy, int64_t leftTime, int64_t now);

// The "Push1" and "Push2" notifications as the background message schedules them.
void scheduleEnergyNotification();
void scheduleReturnNotification();

// No callbacks, nothing registered (tests).
void reset();

}  // namespace NativeHandler
