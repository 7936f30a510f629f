// The arena's effect layer over the units: critical numbers on lords and death effects.
#pragma once
#include "engine/Node.hpp"

#include <functional>
#include <memory>

namespace PVPEffectLayer {

// The layer while the arena scene has one.
inline engine::NodePtr mInstance;

engine::NodePtr create();
void add(const engine::NodePtr& node);
// The critical mark at `at` showing the damage's whole part; it goes at its timeline's end.
void showCritical(engine::Vec2 at, double damage);
// The death effect at `at`, at the unit's scale.
void showDeath(engine::Vec2 at, float scale);
// A lord fell: its portrait on the head-up display darkens (the display hears of it here).
inline std::function<void(bool player, int army)> onLordDied;
void maskPortrait(bool player, int army);
// A side's hit points changed: its bar shows `share` (0..1) of the side's starting total.
inline std::function<void(bool player, double share)> onSideHp;
void showSideHp(bool player, double share);

}  // namespace PVPEffectLayer
