// Energy regeneration as the server counts it.
#include "server/Energy.hpp"

#include <gtest/gtest.h>

namespace {

using localserver::Clock;
namespace Rule = localserver::Energy;

constexpr std::int64_t Day = 1699920000;  // a local midnight with UTC offset 0
constexpr std::int64_t hour(int h, int m = 0, int s = 0) { return Day + h * 3600 + m * 60 + s; }

struct Energy : ::testing::Test {
    std::int64_t now = hour(10);
    Clock clock = Clock::manual(&now);
};

} // namespace

TEST_F(Energy, IntervalIsNineHundredSecondsByDayAndThreeHundredAtNight) {
    struct Case {
        std::int64_t moment;
        int interval;
    } cases[] = {{hour(0), 300}, {hour(6, 59, 59), 300}, {hour(7), 900}, {hour(23, 59, 59), 900}, {hour(12), 900}};
    for (const Case& c : cases) EXPECT_EQ(Rule::intervalAt(clock, c.moment), c.interval) << c.moment - Day;
}

TEST_F(Energy, EachPointTakesTheIntervalOfTheMomentTheLastOneArrived) {
    // The next point is due at 06:59:59; it arrives at night (the next one 300 s later), the one
    // after that in the day (900 s later).
    Rule::State state{50, hour(6, 59, 59)};
    state = Rule::settle(clock, state, hour(7, 10));
    EXPECT_EQ(state.strength, 52);
    EXPECT_EQ(state.nextPointAt, hour(7, 4, 59) + 900);
}

TEST_F(Energy, RegenerationStopsAtOneHundredAndKeepsBoughtEnergyAbove) {
    Rule::State state = Rule::spend(clock, {100, 0}, 5, hour(10));
    EXPECT_EQ(state.strength, 95);
    EXPECT_EQ(state.nextPointAt, hour(10) + 900);
    EXPECT_EQ(Rule::secondsToNextPoint(clock, state, hour(10, 5)), 600);

    Rule::State later = Rule::settle(clock, state, hour(23));
    EXPECT_EQ(later.strength, 100);
    EXPECT_EQ(later.nextPointAt, 0);

    Rule::State bought = Rule::settle(clock, {120, 0}, hour(23));
    EXPECT_EQ(bought.strength, 120);
    Rule::State spent = Rule::spend(clock, bought, 10, hour(23));
    EXPECT_EQ(spent.strength, 110);
    EXPECT_EQ(spent.nextPointAt, 0);
}
