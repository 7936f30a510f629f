// The arena's loading screen: the arena scene's build steps run one per 0.1 s tick while the bar
// fills, then a 0.5 s fade to the arena and its countdown.
#pragma once
#include "engine/Scene.hpp"

#include <cstddef>
#include <functional>

namespace PVPLoading {

// Bar positions of one run: a tick that only moves the bar, then the twelve build steps.
inline constexpr int kTicks = 13;
inline constexpr float kTickSeconds = 0.1f;
inline constexpr float kFadeSeconds = 0.5f;

// Queues a build step; nothing runs yet.
void addFunc(std::function<void()> step);
// Shows the loading screen and runs the queued steps on its ticks; at the last the arena scene
// fades in and its countdown starts. Returns at once.
void start(const engine::ScenePtr& arena);
// Steps queued and not yet run.
[[nodiscard]] size_t queued();
// The bar of the running loading, 0..100; -1 when none runs.
[[nodiscard]] float percent();
// Whether a tollgate battle scene exists (the touch ripple goes only where none does); set by
// the game's start-up.
inline std::function<bool()> battleSceneExists;

void reset();

}  // namespace PVPLoading
