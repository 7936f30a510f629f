// xoshiro256** seeded through splitmix64.
#include "engine/Random.hpp"

#include <utility>

namespace engine {
namespace {

// Turns one 64-bit seed into four words of shared state and draws integers and reals from them. A
// draw made before any seeding seeds with 0 first, so an unseeded run repeats the seed(0)
// sequence. Every draw advances the same state without a lock, so the order of calls decides who
// gets which number.
uint64_t state[4];
bool seeded = false;

uint64_t splitmix64(uint64_t& x)
{
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

void seedState(uint64_t value)
{
    for (auto& word : state)
        word = splitmix64(value);
    seeded = true;
}

uint64_t next()
{
    if (!seeded)
        seedState(0);
    const uint64_t result = rotl(state[1] * 5, 7) * 9;
    const uint64_t t = state[1] << 17;
    state[2] ^= state[0];
    state[3] ^= state[1];
    state[1] ^= state[2];
    state[0] ^= state[3];
    state[2] ^= t;
    state[3] = rotl(state[3], 45);
    return result;
}

} // namespace

void Random::seed(uint64_t value) { seedState(value); }

// The state words stay; the next draw overwrites them by seeding with 0.
void Random::reset() { seeded = false; }

int Random::nextInt(int low, int high)
{
    if (low > high)
        std::swap(low, high);
    // Widened first because high - low can overflow int: the full int range gives a span of 2^32.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(high) - low) + 1;
    // Rejection keeps every value equally likely.
    const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    // `limit` is a multiple of the span: for 1 to 6 it is UINT64_MAX - 3, so a redraw is very
    // rare.
    uint64_t r;
    do {
        r = next();
    } while (r >= limit);
    return static_cast<int>(static_cast<int64_t>(low) + static_cast<int64_t>(r % span));
}

double Random::nextReal()
{
    // The top 53 bits fit a double exactly, so the largest result is 1 - 2^-53 and never rounds up
    // to 1.
    return static_cast<double>(next() >> 11) * 0x1.0p-53;
}

} // namespace engine
