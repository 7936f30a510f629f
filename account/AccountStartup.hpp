// The account modules of the first loading wave, and the first scene they lead to.
#pragma once
#include "engine/Scene.hpp"

namespace AccountStartup {

// Sets up the server link, the platform bridge and the update manager, registers the modules of
// the second wave (the account's own, the avatars and the battle), and returns a new login scene.
[[nodiscard]] engine::ScenePtr firstScene();

}  // namespace AccountStartup
