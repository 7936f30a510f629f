// Energy (strength) regeneration as the server counts it: one point per interval while below the cap.
#pragma once

#include "server/Clock.hpp"

#include <cstdint>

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

} // namespace localserver::Energy
