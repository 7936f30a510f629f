// splitmix64 steps reduced to 0..9999.
#include "host/DropSequence.hpp"

namespace host {
namespace {
uint64_t mix(uint64_t z)
{
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
} // namespace

void DropSequence::restart(int64_t seed, int64_t position)
{
    seed_ = seed;
    started_ = true;
    state_ = mix(static_cast<uint64_t>(seed)) ^ mix(static_cast<uint64_t>(position) + 0x632BE59BD9B4E019ull);
}

int DropSequence::next()
{
    state_ += 0x9E3779B97F4A7C15ull;
    // The bias of a plain modulo over 2^64 values is below one in 10^15.
    return static_cast<int>(mix(state_) % 10000u);
}

int DropSequence::draw(int64_t seed, int64_t n)
{
    if (n != 0 || !started_ || seed != seed_)
        restart(seed, n);
    return next();
}

} // namespace host
