// The engine's demo scene: what the renderer can draw, shown until the game's first screen exists.
#pragma once
#include "engine/Scene.hpp"

#include <string_view>

namespace core {

// Page "layout" shows a layout file and an armature; any other name shows the widgets.
[[nodiscard]] engine::ScenePtr createDemoScene(std::string_view page = {});

} // namespace core
