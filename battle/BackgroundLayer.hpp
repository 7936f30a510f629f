// The battle's background layer: the map's background picture under everything, the holder of the
// road tiles. The forbidden-tap feedback and the arena's background are not built yet.
#pragma once
#include "engine/Layer.hpp"

#include <string>

namespace BackgroundLayer {

// The layer while it exists; it forgets itself when it leaves the stage.
inline std::shared_ptr<engine::Layer> mInstance;

// Makes the layer when there is none and adds the map's picture centred on the screen.
void setBackgroundID(const std::string& mapId);

void reset();

}  // namespace BackgroundLayer
