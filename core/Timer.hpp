// Named one-shot timers that outlive scene switches (order polling, timed refreshes).
#pragma once
#include "engine/Node.hpp"
#include "engine/Scene.hpp"

#include <functional>
#include <string>

namespace Timer {

// Sets the timer of that name to run `fn` after `seconds`; a timer already under the name is
// replaced and its function never runs. 0 s runs on the next frame. The function may add a timer
// under its own name again: it was taken out before it was called.
void addTimer(const std::string& name, float seconds, std::function<void()> fn);
void remTimer(const std::string& name);
void clear();
bool hasTimer(const std::string& name);
// Seconds left, or a negative value when there is no such timer.
float timeLeft(const std::string& name);

// Moves the driver, the node whose frame update counts the timers down, into `scene`. Timers
// count only while the driver's scene is the running one, so they wait behind a loading screen.
void schedule(const engine::ScenePtr& scene);

// Creates the driver; the start-up does it once.
void setup();
// The driver node (created on first use).
engine::NodePtr driver();

// One frame of the countdown; the driver calls it.
void tick(float dt);

// No timers and no driver (tests).
void reset();

}  // namespace Timer
