// The first screen "battle1" of the command line: a guest login at the configured server that goes
// on into tollgate 1, so a battle can be looked at (a screenshot, a window) without playing up to it.
#pragma once
#include "engine/Scene.hpp"

namespace GameSceneEntry {

// The login scene with a driver that accepts the agreement, logs in as a guest, names a new
// player and enters tollgate 1, wherever the login would have led.
[[nodiscard]] engine::ScenePtr firstScene();
// The battle scene runs with its objectives dialog open.
[[nodiscard]] bool ready();
// The page "GameScene": past the objectives dialog; the countdown runs in the caller's frames.
void startBattle();
// Taps the first free build cell of the middle rows through the touch dispatch, which opens the
// build menu on it; false when the map has none.
bool tapBuildCell();

}  // namespace GameSceneEntry
