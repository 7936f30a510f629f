// The battle's interface layer: it carries the dialogs, result panels and bars of the battle and,
// while touches are forbidden, swallows every touch that begins (unless a lesson holds the level).
#pragma once
#include "engine/Layer.hpp"

#include <memory>

namespace UserInterfaceLayer {

// The layer while a battle scene exists, else null.
inline std::shared_ptr<engine::Layer> mInstance;

engine::NodePtr create();
// Turns the touch blocking on or off.
void forbidTouch(bool forbid);
[[nodiscard]] bool isForbidden();
// A restart in place: the layer's actions stop and its child tagged 99 goes.
void reset();

}  // namespace UserInterfaceLayer
