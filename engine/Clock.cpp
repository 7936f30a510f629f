// Time from the system clock, with a fixed time for tests.
#include "engine/Clock.hpp"

#include <atomic>
#include <chrono>
#include <cmath>
#include <ctime>

namespace engine {
namespace {
// Answers the current time and converts between epoch seconds and local calendar fields or text. A
// time set through setNowForTests replaces the system clock for now and nowPrecise; the
// conversions work only on what they are given.
std::atomic<bool> fixed{false};
std::atomic<double> fixedNow{0.0};
} // namespace

double Clock::nowPrecise()
{
    if (fixed.load())
        return fixedNow.load();
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

int64_t Clock::now()
{
    // Floor, not a plain cast, keeps times before the epoch in order: -0.5 becomes -1, not 0.
    return static_cast<int64_t>(std::floor(nowPrecise()));
}

LocalDateTime Clock::localTime(int64_t epochSeconds)
{
    std::time_t t = static_cast<std::time_t>(epochSeconds);
    std::tm tm{};
    localtime_r(&t, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, tm.tm_wday};
}

int64_t Clock::fromLocalTime(const LocalDateTime& t)
{
    std::tm tm{};
    tm.tm_year = t.year - 1900;
    tm.tm_mon = t.month - 1;
    tm.tm_mday = t.day;
    tm.tm_hour = t.hour;
    tm.tm_min = t.minute;
    tm.tm_sec = t.second;
    // Lets mktime work out whether daylight saving applies on that date.
    tm.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&tm));
}

std::string Clock::format(int64_t epochSeconds, const char* pattern)
{
    std::time_t t = static_cast<std::time_t>(epochSeconds);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buffer[128];
    // Text that does not fit the buffer gives a count of 0, hence an empty string.
    size_t n = std::strftime(buffer, sizeof buffer, pattern, &tm);
    return std::string(buffer, n);
}

void Clock::setNowForTests(std::optional<double> epochSeconds)
{
    if (epochSeconds) {
        // The value goes in before the flag, so a reader that sees the flag finds this time behind
        // it.
        fixedNow.store(*epochSeconds);
        fixed.store(true);
    } else {
        fixed.store(false);
    }
}

} // namespace engine
