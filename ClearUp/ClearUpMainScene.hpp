// The match-3 scene: background, then the board layer with the tiles, rules, touch, effect and
// score layers, and a new board.
#pragma once
#include "engine/Scene.hpp"

namespace ClearUpMainScene {

// Where the board layer's origin lies: two cells above the bottom of the design area.
[[nodiscard]] engine::Vec2 boardOrigin();
// Start-up: the match-3 modules take the cell size (Global must have it).
void load();
// The scene, ready for the caller to show.
[[nodiscard]] engine::ScenePtr create();
// Every match-3 module forgets its state (tests).
void reset();

}  // namespace ClearUpMainScene
