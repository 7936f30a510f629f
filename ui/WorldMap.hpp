// The world-map scene as a battle returns to it. Its level buttons are not built yet.
#pragma once
#include "engine/Scene.hpp"

#include <array>

namespace WorldMap {

inline engine::ScenePtr mInstance;
// The tollgate's bonus flags (0 achieved) as they stood when its battle was entered or restarted:
// the reward panel lists a bonus only when this battle achieved it first.
inline std::array<int, 3> Bonuses = {1, 1, 1};

// Makes the world-map scene (not yet shown).
[[nodiscard]] engine::ScenePtr create();
// Shows it: the loading scene has already switched to it; nothing more is needed yet.
void show();

void reset();

}  // namespace WorldMap
