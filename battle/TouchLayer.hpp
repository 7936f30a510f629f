// The battle's touch layer on the map as the battle scene places and resets it. The dispatch of
// touches to menus, monsters, boxes and skills is not built yet; the layer takes no touch.
#pragma once
#include "engine/Layer.hpp"

#include <memory>
#include <optional>

class Grid;

namespace TouchLayer {

inline std::shared_ptr<engine::Layer> mInstance;
// The touch under way, forgotten when a lesson pauses the battle.
inline std::optional<engine::Vec2> ptNow;
// The cell where the last accepted touch began.
inline std::shared_ptr<Grid> clickGrid;

engine::NodePtr create();
// Whether a tap opens the build and tower menus; whether a slide up upgrades. Not reset by a battle.
void setUpgradeEnable(bool enabled);
void setSlideEnabled(bool enabled);

}  // namespace TouchLayer
