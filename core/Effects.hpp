// Effects: armatures made by effect id from the effect registry (with their sounds), and the
// interface effects several screens share (quality glow, lock, death puff, flight to the bag).
#pragma once
#include "engine/Armature.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Global {

struct MonsterEffectCsvRecord;

// An effect made by createCCSEffect: the armature and the sound it last started.
class EffectArmature {
public:
    explicit EffectArmature(engine::ArmaturePtr armature) : armature_(std::move(armature)) {}
    const engine::ArmaturePtr& armature() const { return armature_; }
    // Stops the last sound this effect started (nothing when none).
    void stopEffectMusic() const;
    // Removes the effect from its parent.
    void clear() const;

    struct Sound {
        bool played = false;
        int lastId = 0;
    };
    const std::shared_ptr<Sound>& sound() const { return sound_; }

private:
    engine::ArmaturePtr armature_;
    std::shared_ptr<Sound> sound_ = std::make_shared<Sound>();
};
using EffectArmaturePtr = std::shared_ptr<EffectArmature>;

// Functions called at the frame events of their names, with the effect's registry row.
using FrameHandlers = std::map<std::string, std::function<void(const MonsterEffectCsvRecord&)>>;
using MovementHandler = engine::ArmatureAnimation::MovementHandler;

// The effect of a registry id, playing its first movement at the row's DefaultScaleSize, not yet
// on any parent. At the frame event named by the row's SoundEvent it plays "music/" + Sound +
// ".mp3" (a Sound of one character or none plays nothing): once per effect when Isloop is 0 and the
// sound switch is absent or on, at every such event when Isloop is 1. Then the frame handler of
// the event's name runs. Movement events go to `onMovement`; the caller removes the effect.
// Nothing for an id shorter than 2 characters; an id the registry lacks stops the caller with a
// ScriptError naming it.
// Whether createCCSEffect makes an effect for this id: 2 characters or more, with a registry row.
// Callers that may meet an id the registry lacks ask first instead of stopping.
[[nodiscard]] bool hasEffect(std::string_view effectId);
[[nodiscard]] EffectArmaturePtr createCCSEffect(std::string_view effectId, const FrameHandlers& frameHandlers = {},
                                                MovementHandler onMovement = {},
                                                std::optional<bool> soundOn = std::nullopt);
// The same, placed at `position` and added to `parent`; on the battle's projectile layer
// (BulletLayer) it is also registered there as an armature.
EffectArmaturePtr createCCSEffectWithPoint(const engine::NodePtr& parent, engine::Vec2 position,
                                           std::string_view effectId, const FrameHandlers& frameHandlers = {},
                                           MovementHandler onMovement = {},
                                           std::optional<bool> soundOn = std::nullopt);

// An armature of "Eff/UI/<name>/<name>" playing its first movement; with `once` it takes itself off
// its parent when that movement completes. Null when the file has no such armature.
[[nodiscard]] engine::ArmaturePtr createUIEffect(const std::string& name, bool once = false);

// A movement handler that takes its armature off its parent once a movement ends: for effects
// that play once and go.
[[nodiscard]] MovementHandler removeWhenPlayed();


// The armature file of a registry row: Path joined with Name + ".ExportJson".
[[nodiscard]] std::string effectFile(const MonsterEffectCsvRecord& row);
// Queue the effect's armature for the next loading scene / register it at once (the arena).
// "" does nothing; an id the registry lacks stops the caller with "id:" and the id.
void loadingCCSByEffectID(std::string_view effectId);
void pvpLoadingCCSByEffectID(std::string_view effectId);

// The quality glow on icons of quality 4 and above, anchored at its centre: animation 1 for
// top-quality equipment, else 0. The piece glow plays animation 2.
[[nodiscard]] engine::ArmaturePtr playEquipEffect(std::optional<float> scale = std::nullopt, bool topQuality = false);
[[nodiscard]] engine::ArmaturePtr playEquipPieceEffect(std::optional<float> scale = std::nullopt, bool topQuality = false);

// A lock on `parent` at z 1000: kind 0 the locked look ("Lock2"), any other kind the unlocking
// ("Lock"). When a movement completes and `done` was given, `done` runs and the lock goes; without
// it the lock stays.
engine::ArmaturePtr createLockAramate(const engine::NodePtr& parent, int kind, std::function<void()> done = {});

// A one-shot death puff that removes itself when it completes; not on any parent.
[[nodiscard]] engine::ArmaturePtr createDieEff(std::optional<engine::Vec2> position = std::nullopt,
                                               std::optional<float> scale = std::nullopt);

// The account level-up celebration over the running scene (z 10000, on a dim layer named
// kLevelUpLayerName): the player's avatar, name, old and new level; the first touch skips it to its
// frame 50 and goes on to what lies below, and 2.4 s after it completes it goes. The celebration
// shows once per rise: the old level becomes the new one.
inline constexpr char kLevelUpLayerName[] = "upGrugeTowerEffect";
void upGrugeTowerEffect();

// Power recovery with an effect (a tower buff's sustain effect): plays the effect on the unit's
// effect layer (2), gone at its first movement event after the start, and adds the power. Nothing
// for an effect id shorter than 2 characters or an amount that is none or not above 0. `Unit` is
// the battle's unit (TowerHost): addChild(node, layer) and increasePower(amount).
template <class Unit>
void recoverPower(Unit& unit, std::string_view effectId, std::optional<double> amount)
{
    if (effectId.size() < 2 || !amount || *amount <= 0)
        return;
    auto effect = createCCSEffect(effectId, {}, [](engine::Armature& a, engine::MovementEventType type, const std::string&) {
        if (type == engine::MovementEventType::Start)
            return;
        a.getAnimation().stop();
        auto keep = a.shared_from_this();
        if (a.getParent())
            a.removeFromParent();
    });
    unit.addChild(effect->armature(), 2);
    unit.increasePower(*amount);
}

// Flies `sprite` from the centre of `source` into the main scene's bag button on a curve, then
// highlights the button and plays the get-item sound. Nothing without a bag button.
void showBagCollectEffect(const engine::NodePtr& source, const engine::NodePtr& sprite);
// The main scene's bag button (MainUI.bottomUI.BagBTN), set by the main scene while it shows.
inline std::function<engine::NodePtr()> bagButton;

}  // namespace Global
