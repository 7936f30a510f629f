// What only shows of an arena unit: what any fighting unit shows, and the arena's own (its pictures
// and worn items, its side's ring, the full-energy pattern, critical numbers, the puffs of a fall).
// Each unit gets one when its fight is built, for the fight's audience; the fight's rules call it
// the same way whoever watches.
#pragma once
#include "Tower/UnitPresentation.hpp"

#include <array>
#include <memory>
#include <string>

class Equip;

// Who watches a fight: a player on this machine, or nobody (the server's check, a benchmark).
enum class ArenaAudience { Player, Nobody };

class PVPPresentation {
public:
    [[nodiscard]] static std::unique_ptr<PVPPresentation> create(ArenaAudience audience);
    virtual ~PVPPresentation() = default;

    // Effects, bullets, flights and sounds, as every fighting unit has them.
    [[nodiscard]] virtual const UnitPresentation& common() const = 0;
    // The unit's armature of `modelID`: its bones and movements, with or without its pictures, its
    // head mark and the items it wears.
    [[nodiscard]] virtual engine::ArmaturePtr armature(const std::string& modelID, const std::string& weaponFile,
                                                       const std::array<std::shared_ptr<Equip>, 3>& items) const = 0;
    // The side's ring under the unit (on `back`) and the energy pattern, hidden, on `front`.
    virtual void dress(engine::Node& front, engine::Node& back, engine::Vec2 feet, bool playerSide) = 0;
    // The pattern bursts out at full energy and goes when the energy is spent or the unit falls.
    virtual void energyFull() = 0;
    virtual void energySpent() = 0;
    virtual void fall() = 0;
    // The critical number over a lord, on the arena's effect layer.
    virtual void showCritical(engine::Vec2 at, double damage) const = 0;
    // The puff of a fall, at the unit's scale.
    virtual void showDeath(engine::Vec2 at, float scale) const = 0;
};
