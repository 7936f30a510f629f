// The engine's demo scene: what the renderer can draw, shown until the game's first screen exists.
#pragma once
#include "engine/Scene.hpp"

namespace core {

[[nodiscard]] engine::ScenePtr createDemoScene();

} // namespace core
