// The bonus-egg (firefly) layer as the battle scene places, resets and clears it. Its fireflies are
// not built yet.
#pragma once
#include "engine/Layer.hpp"

namespace EggGameLayer {

inline std::shared_ptr<engine::Layer> mInstance;

engine::NodePtr create();
void reset();
void clear();

}  // namespace EggGameLayer
