// The skill-pause layer: a hidden darkening layer with the state of a chain-cast pause. Nothing
// plays a chain cast, so isPause stays false for everything that asks it.
#pragma once
#include "engine/Layer.hpp"

#include <memory>
#include <vector>

class Tower;

namespace SkillLayer {

inline std::shared_ptr<engine::Layer> mInstance;
inline bool isPause = false;
inline int comboCount = 0;
inline double damageIncrease = 0;
inline std::vector<std::weak_ptr<Tower>> castTowers;

// The hidden layer with its darkening colour layer (the battle puts it on the under layer at z 1100).
engine::NodePtr create();

}  // namespace SkillLayer
