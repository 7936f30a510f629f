// What tests read of an SDL window backend without including SDL.
#pragma once
#include "engine/Backend.hpp"

#include <cstdint>

namespace engine::sdl {

// Frames its renderer rasterised since it was made; 0 for a backend that is no SDL window.
[[nodiscard]] uint64_t framesDrawn(Backend& backend);
// Queues the event SDL sends when the window is uncovered; false for a backend that is no SDL window.
bool queueWindowUncovered(Backend& backend);

} // namespace engine::sdl
