// The system clock and the manual clock of the tests.
#include "server/Clock.hpp"

#include <chrono>
#include <ctime>

namespace localserver {

namespace {

// Rounds down where plain `/` rounds toward zero, so moments before the local epoch still land in
// the right day: floorDiv(-1, 86400) is -((1 + 86399) / 86400) = -1, not 0. `b` must be positive.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

} // namespace

int Clock::localHour(std::int64_t moment) const {
    std::int64_t local = moment + utcOffset(moment);
    return static_cast<int>((local - floorDiv(local, 86400) * 86400) / 3600);
}

std::int64_t Clock::localDay(std::int64_t moment) const { return floorDiv(moment + utcOffset(moment), 86400); }

std::int64_t Clock::secondsToNextLocalDay(std::int64_t moment) const {
    std::int64_t local = moment + utcOffset(moment);
    // At local midnight exactly this gives the whole 86400, never 0.
    return (floorDiv(local, 86400) + 1) * 86400 - local;
}

int Clock::localMonthDay(std::int64_t moment) const {
    const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{localDay(moment)}}};
    return static_cast<int>(static_cast<unsigned>(date.month())) * 100 + static_cast<int>(static_cast<unsigned>(date.day()));
}

std::int64_t Clock::settlementDay(std::int64_t moment) const {
    // Moving local time back 20 hours makes the day turn at 20:00: local second 71999 gives -1,
    // 72000 gives 0.
    return floorDiv(moment + utcOffset(moment) - DailySettlementSecond, 86400);
}

Clock Clock::system() {
    Clock clock;
    clock.now = [] { return static_cast<std::int64_t>(std::time(nullptr)); };
    clock.utcOffset = [](std::int64_t moment) {
        std::time_t t = static_cast<std::time_t>(moment);
        std::tm local{};
        localtime_r(&t, &local);
        // The offset is the one in force at `moment`, daylight saving included, so it can differ
        // between moments.
        return static_cast<std::int64_t>(local.tm_gmtoff);
    };
    return clock;
}

Clock Clock::manual(const std::int64_t* seconds, std::int64_t utcOffsetSeconds) {
    Clock clock;
    // Only the pointer is kept: `*seconds` must outlive the clock and its copies, and changing it
    // moves their time.
    clock.now = [seconds] { return *seconds; };
    clock.utcOffset = [utcOffsetSeconds](std::int64_t) { return utcOffsetSeconds; };
    return clock;
}

} // namespace localserver
