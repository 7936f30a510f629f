// Energy (strength) regeneration as the server counts it: one point per interval while below the cap.
#pragma once

#include "server/Clock.hpp"

#include <cstdint>
#include <optional>

namespace localserver::Energy {

inline constexpr int RegenCap = 100;

// The interval chosen at a moment: 900 s from 07:00 to 23:59 local time, 300 s from 00:00 to 06:59.
[[nodiscard]] int intervalAt(const Clock& clock, std::int64_t moment);

struct State {
    std::int64_t strength = 0;
    std::int64_t nextPointAt = 0;  // when the next point arrives; 0 while at or above the cap
};

// Adds every point due by `now`; never regenerates past the cap. Energy above the cap is kept.
[[nodiscard]] State settle(const Clock& clock, State state, std::int64_t now);

// Takes `cost` points after settling; dropping below the cap starts a fresh interval.
[[nodiscard]] State spend(const Clock& clock, State state, std::int64_t cost, std::int64_t now);

// Seconds until the next point, the player record's `strength_cd`: a full interval while at the cap.
[[nodiscard]] std::int64_t secondsToNextPoint(const Clock& clock, const State& state, std::int64_t now);

// The daily free energy: claimable once in each of these local-time windows [start, end) hours.
struct DailyWindow {
    int startHour;
    int endHour;
};
inline constexpr DailyWindow DailyWindows[] = {{12, 14}, {18, 20}, {21, 23}};
inline constexpr int DailyEnergyGift = 50;

// The window open at a moment, as local day * 24 + its start hour; none between windows.
[[nodiscard]] std::optional<std::int64_t> dailyWindowAt(const Clock& clock, std::int64_t moment);
// Seconds until a window opens or closes, so the client asks again then (at least 1).
[[nodiscard]] std::int64_t secondsToDailyChange(const Clock& clock, std::int64_t moment);

} // namespace localserver::Energy
