// The endless mode's boxes as the server seeds them: the seed and the most boxes of the run. The
// per-wave drop rolls are not built yet.
#pragma once

namespace InfinityDrop {

inline long long seed = 0;
inline long long randValue = 0;
inline int maxBoxes = 0;

void create(long long seed, long long randomValue, int count);

void reset();

}  // namespace InfinityDrop
