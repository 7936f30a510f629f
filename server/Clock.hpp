// The server's view of time: the current second and the local calendar that daily rules follow.
#pragma once

#include <cstdint>
#include <functional>

namespace localserver {

// The daily settlement comes at this local second (20:00).
inline constexpr std::int64_t DailySettlementSecond = 20 * 3600;

// Seconds since the epoch. Tests hand the server a clock of their own, so no test waits on the wall clock.
struct Clock {
    std::function<std::int64_t()> now;
    // Offset of local time from UTC at a moment, in seconds.
    std::function<std::int64_t(std::int64_t)> utcOffset;

    // Local hour 0-23 of a moment.
    [[nodiscard]] int localHour(std::int64_t moment) const;
    // Local day number (days since the epoch in local time); daily tries and counts reset when it changes.
    [[nodiscard]] std::int64_t localDay(std::int64_t moment) const;
    [[nodiscard]] std::int64_t secondsToNextLocalDay(std::int64_t moment) const;
    // Month x 100 + day of the local calendar at a moment (1 January: 101).
    [[nodiscard]] int localMonthDay(std::int64_t moment) const;
    // The number of the last daily settlement (20:00 local) at a moment: the day the daily tasks,
    // the activity points and the arena's ranks are counted in.
    [[nodiscard]] std::int64_t settlementDay(std::int64_t moment) const;

    // The system clock in the machine's time zone.
    [[nodiscard]] static Clock system();
    // A clock that reads `*seconds` and keeps local time at UTC plus `utcOffsetSeconds`.
    [[nodiscard]] static Clock manual(const std::int64_t* seconds, std::int64_t utcOffsetSeconds = 0);
};

} // namespace localserver
