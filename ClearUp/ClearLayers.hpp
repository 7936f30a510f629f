// The plain layers of the match-3 scene: the background, the tiles' layer and the effects' layer.
#pragma once
#include "engine/Layer.hpp"

namespace ClearUpBackgroundUI {
// A layer with the background picture centred on the window.
[[nodiscard]] std::shared_ptr<engine::Layer> create();
}  // namespace ClearUpBackgroundUI

namespace ClearGridLayer {
// An empty layer for the tiles, remembered until it leaves the stage.
[[nodiscard]] std::shared_ptr<engine::Layer> create();
// Adds to the remembered layer; nothing while there is none.
void addChild(const engine::NodePtr& node, int zOrder = 0, int tag = engine::Node::kInvalidTag);
[[nodiscard]] std::shared_ptr<engine::Layer> layer();
void reset();
}  // namespace ClearGridLayer

namespace ClearUpEffectLayer {
// An empty layer for the clearing effects, above the tiles, remembered until it leaves the stage.
[[nodiscard]] std::shared_ptr<engine::Layer> create();
void addChild(const engine::NodePtr& node, int zOrder = 0, int tag = engine::Node::kInvalidTag);
[[nodiscard]] std::shared_ptr<engine::Layer> layer();
void reset();
}  // namespace ClearUpEffectLayer
