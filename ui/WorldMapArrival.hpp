// The world map's arrival sequence (run once at the end of WorldMap::show).
#pragma once
#include "core/CCBNode.hpp"

#include <memory>
#include <optional>

namespace WorldMapArrival {

// Plays what the last first clear opened: a caged hero freed at the tollgate before
// `pendingIndex`, the elite unlock after tollgate 10, or a finished world's share panel; then the
// clouds over a world just reached blow away and button `pendingIndex` (0: none) opens into the
// level-start panel of its tollgate; with nothing pending, the panel of `requested`, if given. A
// touch during the opening's wait skips it.
void start(int pendingIndex, std::optional<long long> requested);
// The index still waiting to open (0 once opened or skipped).
[[nodiscard]] int pending();
// The finished world's share panel while it is shown, else null.
[[nodiscard]] std::shared_ptr<CCBNode> sharePanel();

void reset();

}  // namespace WorldMapArrival
