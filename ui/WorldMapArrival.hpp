// The world map's arrival sequence (run once at the end of WorldMap::show).
#pragma once
#include <optional>

namespace WorldMapArrival {

// Plays what the last first clear opened: the elite unlock after tollgate 10, else the opening of
// button `pendingIndex` (0: none), which ends with the level-start panel of its tollgate; with nothing
// pending, the panel of `requested`, if given. A touch during the opening's wait skips it.
void start(int pendingIndex, std::optional<long long> requested);
// The index still waiting to open (0 once opened or skipped).
[[nodiscard]] int pending();

void reset();

}  // namespace WorldMapArrival
