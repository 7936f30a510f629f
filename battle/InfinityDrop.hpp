// The endless mode's boxes: the server's seed, the host's seeded draws against the endless table's
// chance for each finished wave, and the count shown on the head-up display. Endless boxes cannot
// be tapped and fly nowhere.
#pragma once
#include "engine/Types.hpp"

#include <optional>

namespace InfinityDrop {

inline long long seed = 0;
inline long long randValue = 0;
// The most boxes of the run, the boxes dropped so far and the draw the next wave is judged by.
inline int maxBoxes = 0;
inline int dropNumber = 0;
inline int mRand = 0;

// Seeds the draws (the host's RandomWrapper(seed, randomValue)) for at most `count` boxes.
void create(long long seed, long long randomValue, int count);

// A finished wave (0 at the start, with no point): while boxes remain and the endless table gives
// the wave a chance, a draw below it drops a box at the point; every judged wave draws anew.
void judgeDrop(std::optional<engine::Vec2> point, long long wave);

void reset();

}  // namespace InfinityDrop
