// The touch ripple: a small armature played wherever a touch ends, on the scenes that carry one.
#pragma once
#include "engine/Layer.hpp"

#include <memory>

namespace UITouchLayer {

// The layer created last; forgotten when it leaves the stage.
inline std::weak_ptr<engine::Layer> mInstance;

// A new ripple layer (the caller adds it, at z 1001). It claims every touch at its beginning
// without swallowing it, so everything beneath still gets the touch.
[[nodiscard]] std::shared_ptr<engine::Layer> create();
// Removes the last created layer when it is there.
void remove();

}  // namespace UITouchLayer
