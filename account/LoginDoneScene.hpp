// The stand-in for the first screen after the login chain, until the main scene and the battle
// exist: it says where the chain ended and shows the account the player model now holds.
#pragma once
#include "engine/Scene.hpp"

#include <string>
#include <vector>

enum class LoginDestination { MainScene, FirstTollgate };

// The lines the stand-in shows, in order.
[[nodiscard]] std::vector<std::string> loginDoneLines(LoginDestination destination);
[[nodiscard]] engine::ScenePtr createLoginDoneScene(LoginDestination destination);
// Replaces the running scene with the stand-in (the named timers move along).
void showLoginDone(LoginDestination destination);
