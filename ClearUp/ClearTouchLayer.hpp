// The match-3 touch layer: a drag from a tile towards another swaps it with one neighbour.
#pragma once
#include "ClearUp/ClearTile.hpp"
#include "engine/Layer.hpp"

namespace ClearTouchLayer {

// The gesture, alive for the whole run.
inline ClearTilePtr pressedTile;
inline bool swapMade = false;

// The layer that takes single touches; leaving the stage forgets it and the gesture.
[[nodiscard]] std::shared_ptr<engine::Layer> create();
// The neighbour of `pressed` that a finger over `under` swaps with: by column first.
[[nodiscard]] ClearCell neighbourTowards(ClearCell pressed, ClearCell under);
void reset();

}  // namespace ClearTouchLayer
