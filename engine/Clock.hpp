// Wall-clock time for timestamps, dates and server counters. Game objects take their time from dt,
// never from here.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace engine {

struct LocalDateTime {
    int year = 1970;
    int month = 1;    // 1..12
    int day = 1;      // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 4;  // 0 Sunday .. 6 Saturday
};

class Clock {
public:
    // Whole seconds since the epoch.
    static int64_t now();
    // Seconds since the epoch with the sub-second part.
    static double nowPrecise();

    // The local calendar time of an epoch second (the machine's time zone).
    static LocalDateTime localTime(int64_t epochSeconds);
    static LocalDateTime localNow() { return localTime(now()); }
    // The epoch second of a local calendar time; out-of-range fields roll over (day 32 is the
    // next month's first), weekday is ignored.
    static int64_t fromLocalTime(const LocalDateTime& t);
    // strftime text of an epoch second in local time.
    static std::string format(int64_t epochSeconds, const char* pattern = "%Y-%m-%d %H:%M:%S");

    // Tests fix the time that now() and nowPrecise() answer; nullopt returns to the real clock.
    static void setNowForTests(std::optional<double> epochSeconds);
};

} // namespace engine
