// The world-map scene as a battle returns to it. Its level buttons are not built yet.
#pragma once
#include "engine/Scene.hpp"

namespace WorldMap {

inline engine::ScenePtr mInstance;

// Makes the world-map scene (not yet shown).
[[nodiscard]] engine::ScenePtr create();
// Shows it: the loading scene has already switched to it; nothing more is needed yet.
void show();

void reset();

}  // namespace WorldMap
