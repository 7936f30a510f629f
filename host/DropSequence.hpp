// The seeded sequence behind RandomWrapper: endless-drop draws that a seed repeats on every machine.
#pragma once
#include <cstdint>

namespace host {

// splitmix64 over plain 64-bit integer arithmetic, so the client, the local server and every
// compiler agree on each draw.
class DropSequence {
public:
    // Starts the sequence of `seed`; `position` (the server's rand_val, 0 for none) picks where.
    void restart(int64_t seed, int64_t position);
    // The next draw, 0..9999, comparable with a chance out of 10000.
    int next();

    bool started() const { return started_; }
    int64_t seed() const { return seed_; }

    // RandomWrapper's rule: n != 0, or a seed other than the running one, restarts; then draws.
    int draw(int64_t seed, int64_t n);

private:
    uint64_t state_ = 0;
    int64_t seed_ = 0;
    bool started_ = false;
};

} // namespace host
