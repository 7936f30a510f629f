// Energy regeneration of the local server.
#include "server/Energy.hpp"

namespace localserver {

namespace Energy {

// Local day 100 at 13:00 gives 100 * 24 + 12 = 2412. Start hours stay below 24, so windows of two
// days never share a number.
std::optional<std::int64_t> dailyWindowAt(const Clock& clock, std::int64_t moment) {
    const int hour = clock.localHour(moment);
    for (const DailyWindow& w : DailyWindows)
        if (hour >= w.startHour && hour < w.endHour) return clock.localDay(moment) * 24 + w.startHour;
    return std::nullopt;
}

// Looks for the nearest window edge still ahead today, with midnight as the fallback. At 13:00 the
// second of the day is 46800 and the 14:00 edge gives 3600; at 23:30 no edge is left and the
// answer is 1800.
std::int64_t secondsToDailyChange(const Clock& clock, std::int64_t moment) {
    const std::int64_t toMidnight = clock.secondsToNextLocalDay(moment);
    const std::int64_t secondOfDay = 86400 - toMidnight;
    std::int64_t best = toMidnight;
    for (const DailyWindow& w : DailyWindows)
        for (int hour : {w.startHour, w.endHour}) {
            const std::int64_t at = static_cast<std::int64_t>(hour) * 3600;
            if (at > secondOfDay && at - secondOfDay < best) best = at - secondOfDay;
        }
    return best < 1 ? 1 : best;
}

int intervalAt(const Clock& clock, std::int64_t moment) { return clock.localHour(moment) >= 7 ? 900 : 300; }

State settle(const Clock& clock, State state, std::int64_t now) {
    if (state.strength >= RegenCap) {
        state.nextPointAt = 0;
        return state;
    }
    if (state.nextPointAt == 0) state.nextPointAt = now + intervalAt(clock, now);
    // At most RegenCap steps: each one adds a point and the loop stops at the cap.
    while (state.strength < RegenCap && state.nextPointAt <= now) {
        ++state.strength;
        // The next interval is chosen at the moment the point was due, not at `now`, so a long
        // absence is counted at the rates it passed through: a point due at 06:58 is followed by
        // one at 07:03, then one at 07:18.
        state.nextPointAt = state.strength < RegenCap ? state.nextPointAt + intervalAt(clock, state.nextPointAt) : 0;
    }
    return state;
}

State spend(const Clock& clock, State state, std::int64_t cost, std::int64_t now) {
    state = settle(clock, state, now);
    state.strength -= cost;
    // From 120, a cost of 30 leaves 90 and starts a timer; from 80 the timer already running is
    // kept.
    if (state.strength < RegenCap && state.nextPointAt == 0) state.nextPointAt = now + intervalAt(clock, now);
    return state;
}

std::int64_t secondsToNextPoint(const Clock& clock, const State& state, std::int64_t now) {
    if (state.strength >= RegenCap || state.nextPointAt == 0) return intervalAt(clock, now);
    return state.nextPointAt > now ? state.nextPointAt - now : 0;
}

} // namespace Energy
} // namespace localserver
