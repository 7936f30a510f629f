// The battle's background layer: the map's background picture under everything, the holder of the
// road tiles, and the feedback for a touch nobody took: a forbidden mark and an error sound. It
// never claims a touch. The arena uses it for its own background.
#pragma once
#include "engine/Layer.hpp"

#include <string>

namespace BackgroundLayer {

// The layer while it exists; it forgets itself when it leaves the stage.
inline std::shared_ptr<engine::Layer> mInstance;

// Makes the layer when there is none, shows the map's picture centred on the screen (replacing the
// one an earlier start showed) and turns the forbidden-tap feedback on.
void setBackgroundID(const std::string& mapId);
// The arena's background picture, without touch handling.
void createPVPMap();
// The feedback for a touch at a map point that reached the background.
void showForbid(engine::Vec2 mapPoint);
// The map picture now shown, or null.
[[nodiscard]] engine::NodePtr getPicture();
// The forbidden mark, or null before the first feedback.
[[nodiscard]] engine::NodePtr getForbidMark();

void reset();

}  // namespace BackgroundLayer
