// What only shows of a fighting unit: the effects it wears and throws, the pictures its bullets fly
// with, its sounds. Each unit has one, chosen when its battle is built; a fight nobody watches gives
// its units the null one, which makes nothing, so the rules that call it run the same either way.
#pragma once
#include "core/Effects.hpp"
#include "engine/Armature.hpp"
#include "engine/Node.hpp"
#include "engine/Types.hpp"

#include <optional>
#include <string>
#include <string_view>

class Equip;

class UnitPresentation {
public:
    virtual ~UnitPresentation() = default;

    // A registry effect made as Global::createCCSEffect makes it, or null.
    [[nodiscard]] virtual Global::EffectArmaturePtr effect(std::string_view effectId,
                                                           Global::MovementHandler onMovement = {}) const;
    // A registry effect at `scale` on `parent` (when given), or null; as Hero::effectOn without handlers.
    [[nodiscard]] virtual engine::ArmaturePtr effectOn(const engine::NodePtr& parent, const std::string& effectId,
                                                       float scale = 1,
                                                       std::optional<bool> soundOn = std::nullopt) const;
    // The picture a weapon's bullet (or beam) flies with, or null.
    [[nodiscard]] virtual engine::ArmaturePtr bulletOf(const Equip& weapon) const;
    // A weapon's own effect on the unit, or null.
    [[nodiscard]] virtual engine::ArmaturePtr weaponEffectOf(const Equip& weapon) const;
    // The node a flight rides on the projectile layer: listed with what the layer shows (it pauses
    // and clears them), or, when nothing shows, only moved there.
    [[nodiscard]] virtual engine::NodePtr flightContainer(engine::Vec2 at) const;
    // A flash on the projectile layer that plays once and goes.
    virtual void flash(engine::Vec2 at, const std::string& effectId, float scale = 1) const;
    // A sound; the id that stops it, 0 for none.
    virtual int playSound(std::string_view file, bool loop) const;

    // What every battle tower and every watched arena unit shows.
    [[nodiscard]] static const UnitPresentation& shown();
    // What a unit nobody watches shows: nothing.
    [[nodiscard]] static const UnitPresentation& none();
};
