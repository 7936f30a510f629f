// The game's one seedable random generator, so tests and replays repeat exactly.
#pragma once
#include <cstdint>

namespace engine {

// Our own xoshiro256** with integer-only range reduction: the same seed gives the same numbers
// with every compiler and standard library. Main thread only.
class Random {
public:
    static void seed(uint64_t value);
    // Uniform in [low, high], both included; the bounds may come in either order.
    static int nextInt(int low, int high);
    // Uniform in [0, 1).
    static double nextReal();
    // The generator as it is at start-up, before any seed (tests).
    static void reset();
};

} // namespace engine
