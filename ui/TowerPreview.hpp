// The one idle model of a hero the hero screens show: a new preview takes the model away from the
// screen that showed the last one.
#pragma once
#include "engine/Node.hpp"

#include <string>

namespace TowerPreview {

// Puts the idle, dressed model of the owned hero `towerId` into the outlet `Tower` of `node`
// (a node holding a "Tower" child or a layout root with that name), removing the one shown before.
// A tower id the player has no hero of leaves the holder empty.
void createTowerIdlePreview(const std::string& towerId, const engine::NodePtr& holder);

// The holder of the preview shown now, or null.
[[nodiscard]] engine::NodePtr currentHolder();

void reset();

}  // namespace TowerPreview
