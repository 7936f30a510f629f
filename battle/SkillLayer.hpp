// The layer on the map where active skills are aimed; the aiming itself is not built yet.
#pragma once
#include "engine/Layer.hpp"

namespace SkillLayer {

inline std::shared_ptr<engine::Layer> mInstance;

engine::NodePtr create();

}  // namespace SkillLayer
