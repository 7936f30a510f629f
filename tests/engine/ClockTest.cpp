// Timestamps and local dates; game objects never read this clock, tests fix it.
#include "engine/Clock.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

using engine::Clock;

// Pins the time zone to UTC so the expected dates hold on any machine. tzset has to follow each
// change of TZ for the C library to take it up.
class ClockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* tz = std::getenv("TZ");
        hadTz_ = tz != nullptr;
        savedTz_ = tz ? tz : "";
        setenv("TZ", "UTC", 1);
        tzset();
    }
    void TearDown() override
    {
        // Drops the fixed time, which is shared by the whole process and would otherwise leak into
        // later tests.
        Clock::setNowForTests(std::nullopt);
        if (hadTz_)
            setenv("TZ", savedTz_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool hadTz_ = false;
    std::string savedTz_;
};

TEST_F(ClockTest, AFixedTimeIsWhatNowAnswers)
{
    Clock::setNowForTests(1700000000.75);
    // The fraction is cut off, not rounded up to 1700000001.
    EXPECT_EQ(Clock::now(), 1700000000);
    EXPECT_DOUBLE_EQ(Clock::nowPrecise(), 1700000000.75);
    EXPECT_EQ(Clock::format(Clock::now()), "2023-11-14 22:13:20");
}

TEST_F(ClockTest, LocalTimeAndBackAgree)
{
    engine::LocalDateTime t = Clock::localTime(1700000000);
    EXPECT_EQ(t.year, 2023);
    EXPECT_EQ(t.month, 11);
    EXPECT_EQ(t.day, 14);
    EXPECT_EQ(t.hour, 22);
    EXPECT_EQ(t.minute, 13);
    // Weekdays count from Sunday as 0, so 2 is Tuesday. Months above count from 1.
    EXPECT_EQ(t.weekday, 2);
    EXPECT_EQ(Clock::fromLocalTime(t), 1700000000);
}

TEST_F(ClockTest, ADayPastTheMonthsEndRollsIntoTheNextMonth)
{
    engine::LocalDateTime t{2023, 12, 31, 9, 0, 0};
    // Makes December 32, which fromLocalTime must accept and carry over into January 1 of the next
    // year with the hour unchanged.
    t.day += 1;
    engine::LocalDateTime next = Clock::localTime(Clock::fromLocalTime(t));
    EXPECT_EQ(next.year, 2024);
    EXPECT_EQ(next.month, 1);
    EXPECT_EQ(next.day, 1);
    EXPECT_EQ(next.hour, 9);
}

} // namespace
