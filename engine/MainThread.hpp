// Hands work from other threads (network, loaders) to the one thread that runs the game.
#pragma once
#include <functional>

namespace engine {

// Thread-safe. The task runs on the main thread at the start of the next Director::tick,
// also while the Director is paused, in the order posted.
void postToMainThread(std::function<void()> task);

// Runs every task posted so far. Called by the Director; tests may call it directly.
void drainMainThreadQueue();

// Drops queued tasks without running them (between test cases).
void clearMainThreadQueue();

} // namespace engine
