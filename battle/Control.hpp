// The developer panel as the battle and the arena call it: its arena factor. The panel's keys and
// buttons are not built yet.
#pragma once
#include "engine/Node.hpp"

namespace Control {

// The arena energy factor.
inline double pvpFac = 1;

// Would install the panel's keyboard listener on the layer; no panel exists yet.
void create(const engine::NodePtr& layer);

}  // namespace Control
