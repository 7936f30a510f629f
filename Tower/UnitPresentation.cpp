/*
 * Makes what a unit shows and sounds by passing each request on to the effect registry, the hero
 * helpers, the weapon or the audio engine. A second class overrides these requests with empty
 * answers, apart from flights, which still get a node. Units reach either one as a shared constant
 * object through shown() or none(), so code that asks for a picture must accept null.
 */
#include "Tower/UnitPresentation.hpp"

#include "Tower/HeroCommon.hpp"
#include "Tower/TowerHost.hpp"
#include "account/Equip.hpp"
#include "battle/BulletLayer.hpp"
#include "engine/Audio.hpp"

Global::EffectArmaturePtr UnitPresentation::effect(std::string_view effectId, Global::MovementHandler onMovement) const
{
    return Global::createCCSEffect(effectId, {}, std::move(onMovement));
}

engine::ArmaturePtr UnitPresentation::effectOn(const engine::NodePtr& parent, const std::string& effectId, float scale,
                                               std::optional<bool> soundOn) const
{
    return Hero::effectOn(parent, effectId, scale, {}, {}, soundOn);
}

engine::ArmaturePtr UnitPresentation::bulletOf(const Equip& weapon) const { return weapon.createBulletEffect(); }

engine::ArmaturePtr UnitPresentation::weaponEffectOf(const Equip& weapon) const { return weapon.createWeaponEffect(); }

engine::NodePtr UnitPresentation::flightContainer(engine::Vec2 at) const { return Hero::container(at); }

void UnitPresentation::flash(engine::Vec2 at, const std::string& effectId, float scale) const
{
    (void)Hero::flash(at, effectId, scale);
}

int UnitPresentation::playSound(std::string_view file, bool loop) const
{
    return engine::Audio::getInstance().playEffect(file, loop);
}

const UnitPresentation& TowerHost::presentation() const { return UnitPresentation::shown(); }

const UnitPresentation& UnitPresentation::shown()
{
    // Built on the first call and kept for the whole run, so references to it stay valid. It holds
    // no state, which lets all units share one object.
    static const UnitPresentation presentation;
    return presentation;
}

namespace {

// Overrides every virtual of the base. One added there and not here would fall back to the real
// version and show or sound in a fight nobody watches.
class NullUnitPresentation final : public UnitPresentation {
public:
    Global::EffectArmaturePtr effect(std::string_view, Global::MovementHandler) const override { return nullptr; }
    engine::ArmaturePtr effectOn(const engine::NodePtr&, const std::string&, float, std::optional<bool>) const override
    {
        return nullptr;
    }
    engine::ArmaturePtr bulletOf(const Equip&) const override { return nullptr; }
    engine::ArmaturePtr weaponEffectOf(const Equip&) const override { return nullptr; }
    engine::NodePtr flightContainer(engine::Vec2 at) const override
    {
        // The flight still times the blow, so it moves on the layer; the layer's list is for what shows.
        auto node = engine::Node::create();
        // Placed before it joins the layer, so the flight starts from `at`.
        node->setPosition(at);
        BulletLayer::addUnlisted(node);
        return node;
    }
    void flash(engine::Vec2, const std::string&, float) const override {}
    int playSound(std::string_view, bool) const override { return 0; }
};

}  // namespace

const UnitPresentation& UnitPresentation::none()
{
    static const NullUnitPresentation presentation;
    return presentation;
}
