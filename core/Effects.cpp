// Effects by registry id, their sounds, and the shared interface effects.
#include "core/Effects.hpp"
#include "core/FrameWait.hpp"

#include "battle/BulletLayer.hpp"
#include "core/GlobalText.hpp"
#include "core/LoadingScene.hpp"
#include "core/ScriptError.hpp"
#include "core/Global.hpp"
#include "data/Tables.hpp"
#include "engine/Actions.hpp"
#include "engine/ArmatureData.hpp"
#include "engine/Audio.hpp"
#include "engine/Log.hpp"
#include "engine/ControlButton.hpp"
#include "engine/Director.hpp"
#include "engine/Random.hpp"
#include "engine/ResourceMisses.hpp"

namespace Global {
namespace {

// Turns effect ids into playing armatures and builds some fixed interface effects from files of
// their own. createCCSEffect() does the main work: it finds the row, registers the file, starts
// the first animation and sets one frame handler that plays the row's sound and then passes the
// event to the caller's function. createCCSEffectWithPoint() adds the placing. The sound state is
// a shared object, so stopEffectMusic() sees what the handler played last. Effects that end
// themselves do so from a movement handler, which holds the armature while it is being removed.
const std::string kGlowFile = "Eff/UI/eff_ui_time/eff_ui_time.ExportJson";
const std::string kLockFile = "Eff/UI/eff_ui_unlock02/eff_ui_unlock02.ExportJson";
const std::string kDeathFile = "Eff/All/eff_death/eff_death.ExportJson";

// Registering comes first: Armature::create() gets only the name, so the file's data must already
// be known by then.
engine::ArmaturePtr makeArmature(const std::string& file, const std::string& name)
{
    engine::ArmatureDataManager::getInstance().addArmatureFileInfo(file);
    return engine::Armature::create(name);
}

// The reference points into the table itself and must not be kept across a reload. The prefix only
// goes in front of the id in the assert's text.
const MonsterEffectCsvRecord& rowOf(std::string_view effectId, std::string_view prefix)
{
    const auto* row = MonsterEffectCsv.find(effectId);
    gameAssert(row != nullptr, std::string(prefix) + std::string(effectId));
    return *row;
}

// Does nothing for a node without a parent, so an effect that is already detached can be cleared
// again.
void removeFromParent(engine::Node& node)
{
    if (node.getParent())
        node.removeFromParent();
}

} // namespace

void EffectArmature::stopEffectMusic() const
{
    // An id of 0 means no sound has been started. Only the latest id is kept, so earlier sounds
    // still running are not stopped.
    if (sound_->lastId != 0)
        engine::Audio::getInstance().stopEffect(sound_->lastId);
}

void EffectArmature::clear() const
{
    if (armature_)
        removeFromParent(*armature_);
}

std::string effectFile(const MonsterEffectCsvRecord& row) { return concatPath(row.Path, row.Name + ".ExportJson"); }

bool hasEffect(std::string_view effectId)
{
    // An id of one character, such as "0", counts as no effect and is not looked up.
    // createCCSEffect() has the same limit.
    return effectId.size() >= 2 && MonsterEffectCsv.find(effectId);
}

EffectArmaturePtr createCCSEffect(std::string_view effectId, const FrameHandlers& frameHandlers,
                                  MovementHandler onMovement, std::optional<bool> soundOn)
{
    // A short id gives null, but a longer one without a row runs into the assert in rowOf(). A
    // caller unsure of an id can ask hasEffect() first.
    if (effectId.size() < 2)
        return nullptr;
    // A copy: a reload of the tables must not pull the row from under a running effect. One copy
    // shared by the handler, however often the handler itself is copied.
    const auto shared = std::make_shared<const MonsterEffectCsvRecord>(rowOf(effectId, ""));
    const MonsterEffectCsvRecord& row = *shared;
    auto effect = std::make_shared<EffectArmature>(makeArmature(effectFile(row), row.Name));
    auto& armature = *effect->armature();
    armature.getAnimation().playWithIndex(0);
    armature.setScale(static_cast<float>(row.DefaultScaleSize));

    // The armature's handler holds the sound state, so a caller may keep the armature alone.
    std::shared_ptr<EffectArmature::Sound> sound = effect->sound();
    // Left unset, the sound is on. The switch matters only for rows with Isloop 0.
    const bool switchOn = soundOn.value_or(true);
    armature.getAnimation().setFrameEventCallFunc(
        [shared, frameHandlers, sound, switchOn](engine::Armature&, const std::string& event, int) {
            const MonsterEffectCsvRecord& row = *shared;
            if (event == row.SoundEvent && row.Sound.size() > 1) {
                // With Isloop 0 the sound plays at the first matching event only, which `played`
                // remembers. With Isloop 1 it plays at every matching event, so the repeating
                // comes from the animation and not from the audio player. Say the event comes
                // three times: the first kind of row sounds once, the second three times.
                const bool once = row.Isloop == 0 && !sound->played && switchOn;
                if (once || row.Isloop == 1) {
                    sound->lastId = engine::Audio::getInstance().playEffect("music/" + row.Sound + ".mp3", false);
                    sound->played = true;
                }
            }
            // Runs for the sound event as well, after the sound. Events without a handler, or with
            // an empty one, are passed over.
            if (auto it = frameHandlers.find(event); it != frameHandlers.end() && it->second)
                it->second(row);
        });
    // Without a movement handler nothing here removes the armature when its animation ends; that
    // is left to its holder.
    if (onMovement)
        armature.getAnimation().setMovementEventCallFunc(std::move(onMovement));
    return effect;
}

void reportMissingFrameEvent(const std::string& what)
{
    engine::reportMissingResource(engine::ResourceKind::FrameEvent, what,
                                  "no frame event to wait for, going on without it: " + what);
}

MovementHandler removeWhenPlayed()
{
    return [](engine::Armature& a, engine::MovementEventType type, const std::string&) {
        // Everything but Start counts as the end, so a loop-end event removes the armature too.
        // createLockAramate() and createDieEff() wait for Complete alone.
        if (type == engine::MovementEventType::Start)
            return;
        auto keep = a.shared_from_this();  // the parent may hold the last reference
        if (a.getParent())
            a.removeFromParent();
    };
}

engine::ArmaturePtr createUIEffect(const std::string& name, bool once)
{
    // The folder and the file share the name: "a" is read from "Eff/UI/a/a.ExportJson".
    engine::ArmatureDataManager::getInstance().addArmatureFileInfo("Eff/UI/" + name + "/" + name + ".ExportJson");
    auto armature = engine::Armature::create(name);
    if (!armature)
        return nullptr;
    armature->getAnimation().playWithIndex(0);
    // Otherwise the effect stays until its owner removes it.
    if (once)
        armature->getAnimation().setMovementEventCallFunc(removeWhenPlayed());
    return armature;
}

EffectArmaturePtr createCCSEffectWithPoint(const engine::NodePtr& parent, engine::Vec2 position,
                                           std::string_view effectId, const FrameHandlers& frameHandlers,
                                           MovementHandler onMovement, std::optional<bool> soundOn)
{
    auto effect = createCCSEffect(effectId, frameHandlers, std::move(onMovement), soundOn);
    if (!effect)
        return nullptr;
    // The position counts in the parent's coordinates. Without a parent the armature comes back
    // unattached, for the caller to add; testing the parent first also keeps a null parent from
    // matching a null BulletLayer::mInstance.
    effect->armature()->setPosition(position);
    // On the battle's projectile layer an effect is registered too, so the battle pauses and clears it.
    if (parent && parent == BulletLayer::mInstance)
        BulletLayer::addChild(effect->armature(), BulletLayer::kTagArmature);
    else if (parent)
        parent->addChild(effect->armature());
    return effect;
}

// A few rows no play reaches name effects the registry lacks: their preloading skips them.
const MonsterEffectCsvRecord* preloadRow(std::string_view effectId)
{
    // An empty id is skipped without a word, while an id with no row is logged; both give null.
    if (effectId.empty())
        return nullptr;
    const auto* row = MonsterEffectCsv.find(effectId);
    if (!row)
        engine::logError("effect preload: no registry row for \"" + std::string(effectId) + "\"; skipped");
    return row;
}

void loadingCCSByEffectID(std::string_view effectId)
{
    if (const auto* row = preloadRow(effectId))
        LoadingScene::loadCCS(effectFile(*row));
}

void pvpLoadingCCSByEffectID(std::string_view effectId)
{
    // Registers the file directly, where loadingCCSByEffectID() goes through LoadingScene.
    if (const auto* row = preloadRow(effectId))
        engine::ArmatureDataManager::getInstance().addArmatureFileInfo(effectFile(*row));
}

engine::ArmaturePtr playEquipEffect(std::optional<float> scale, bool topQuality)
{
    auto glow = makeArmature(kGlowFile, "eff_ui_time");
    glow->setAnchorPoint({0.5f, 0.5f});
    // Without a scale the armature keeps the one it was created with.
    if (scale)
        glow->setScale(*scale);
    // The glows share one file: index 1 is for top quality, 0 for the rest, and
    // playEquipPieceEffect() plays index 2.
    glow->getAnimation().playWithIndex(topQuality ? 1 : 0);
    return glow;
}

// The second argument is unnamed and changes nothing: a piece glows alike at any quality.
engine::ArmaturePtr playEquipPieceEffect(std::optional<float> scale, bool)
{
    auto glow = makeArmature(kGlowFile, "eff_ui_time");
    glow->setAnchorPoint({0.5f, 0.5f});
    if (scale)
        glow->setScale(*scale);
    glow->getAnimation().playWithIndex(2);
    return glow;
}

engine::ArmaturePtr createLockAramate(const engine::NodePtr& parent, int kind, std::function<void()> done)
{
    auto lock = makeArmature(kLockFile, "eff_ui_unlock02");
    if (parent)
        parent->addChild(lock, 1000);
    lock->getAnimation().play(kind == 0 ? "Lock2" : "Lock");
    // Without `done` no handler is set, and the lock stays on its parent after the animation until
    // someone removes it.
    if (done) {
        lock->getAnimation().setMovementEventCallFunc(
            [done](engine::Armature& a, engine::MovementEventType type, const std::string&) {
                if (type != engine::MovementEventType::Complete)
                    return;
                // Keep the armature for the rest of the call: removing it may drop its last owner.
                auto self = a.shared_from_this();
                // Runs while the lock is still in place. If `done` detaches the lock itself, the
                // removal after it finds no parent and does nothing.
                done();
                removeFromParent(a);
            });
    }
    return lock;
}

engine::ArmaturePtr createDieEff(std::optional<engine::Vec2> position, std::optional<float> scale)
{
    // Returned without a parent: the caller adds it, and it removes itself when the animation
    // completes.
    auto puff = makeArmature(kDeathFile, "eff_death");
    puff->getAnimation().playWithIndex(0);
    puff->getAnimation().setMovementEventCallFunc([](engine::Armature& a, engine::MovementEventType type, const std::string&) {
        if (type == engine::MovementEventType::Complete) {
            auto self = a.shared_from_this();
            removeFromParent(a);
        }
    });
    if (position)
        puff->setPosition(*position);
    if (scale)
        puff->setScale(*scale);
    return puff;
}

void showBagCollectEffect(const engine::NodePtr& source, const engine::NodePtr& sprite)
{
    auto scene = engine::Director::getInstance().getRunningScene();
    // bagButton is a hook that may be unset. Without it, a scene or a bag that has a parent, the
    // function returns before it touches the sprite.
    auto bag = bagButton ? bagButton() : nullptr;
    if (!source || !sprite || !scene || !bag || !bag->getParent())
        return;
    const engine::Size size = source->getContentSize();
    const engine::Vec2 start = source->convertToWorldSpace({size.width / 2.f, size.height / 2.f});
    // A node's position counts in its parent's space, so the parent converts it; the source's
    // centre above is in the source's own space.
    const engine::Vec2 end = bag->getParent()->convertToWorldSpace(bag->getPosition());
    sprite->setPosition(scene->convertToNodeSpace(start));
    scene->addChild(sprite);

    // 0.14 seconds for each grid width of distance, so a flight of five widths takes 0.7.
    const float seconds = start.distance(end) / gridWidth * 0.14f;
    const int rise = static_cast<int>(end.y - start.y);
    // Both control points lie straight in line with the bag, one in the first half of the climb
    // and one in the second. With the bag 300 higher they are 0 to 150 and 150 to 300 above the
    // start, so the sprite swings sideways first and then rises, a little differently each time.
    const int half = rise / 2;
    engine::BezierConfig curve;
    curve.controlPoint1 = scene->convertToNodeSpace({end.x, start.y + static_cast<float>(engine::Random::nextInt(0, half))});
    curve.controlPoint2 = scene->convertToNodeSpace({end.x, start.y + static_cast<float>(engine::Random::nextInt(half, rise))});
    curve.endPosition = scene->convertToNodeSpace(end);

    // The bag may disappear during the flight, so it is held weakly and looked up again on
    // arrival.
    std::weak_ptr<engine::Node> weakBag = bag;
    auto arrive = engine::CallFunc::create([weakBag] {
        auto b = std::dynamic_pointer_cast<engine::ControlButton>(weakBag.lock());
        if (!b)
            return;
        b->setHighlighted(true);
        // The button runs this action itself; a strong pointer inside it would let the button keep
        // itself alive.
        std::weak_ptr<engine::ControlButton> weakButton = b;
        b->runAction(engine::Sequence::create({engine::DelayTime::create(0.3f), engine::CallFunc::create([weakButton] {
            if (auto again = weakButton.lock())
                again->setHighlighted(false);
        })}));
    });
    auto sound = engine::CallFunc::create([] {
        // A missing row or an empty path leaves the arrival silent.
        const auto* row = AudioCsv.find("GetItem");
        if (row && !row->Path.empty())
            engine::Audio::getInstance().playEffect(row->Path, false);
    });
    // Flight and shrinking to 0.8 run together, and the rest follows in turn. The two calls take
    // no time, so the bag's 0.3 second highlight coincides with the sprite's final shrinking;
    // RemoveSelf must come last, as it takes the sprite away.
    sprite->runAction(engine::Sequence::create({
        engine::Spawn::create({engine::EaseSineOut::create(engine::BezierTo::create(seconds, curve)),
                               engine::ScaleTo::create(seconds, 0.8f)}),
        arrive,
        sound,
        engine::ScaleTo::create(0.3f, 0.f),
        engine::RemoveSelf::create(),
    }));
}

}  // namespace Global
