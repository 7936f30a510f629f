// Small arena helpers nothing calls: an army's lord made on its own, a buff holder that changes
// nothing and an opponent module that does nothing.
#pragma once
#include "PVP/PVPPlayer.hpp"

#include <string>

namespace PVPArmy {
// The player-side lord of `army` at `position`, not entered in any registry; null, with the
// reason, when the formation cannot field it.
[[nodiscard]] PVPPlayerPtr create(int army, engine::Vec2 position, std::string* error = nullptr);
}  // namespace PVPArmy

namespace PVPBuff {
struct Holder {
    // Changes nothing: the arena's statuses go through the unit's own buff set.
    void propChange(const std::string& /*kind*/, double /*value*/) {}
};
[[nodiscard]] inline Holder create() { return {}; }
}  // namespace PVPBuff

namespace PVPEnemy {
// Does nothing: the opponent's side is built by its registry.
inline void create() {}
}  // namespace PVPEnemy
