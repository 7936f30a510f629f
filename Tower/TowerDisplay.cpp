// The hero armature of a unit, its animations and its strike events.
#include "Tower/TowerDisplay.hpp"

#include "Tower/TowerCharacter.hpp"
#include "Tower/TowerSkill.hpp"
#include "Tower/UnitPresentation.hpp"
#include "account/Equip.hpp"
#include "account/OwnedTower.hpp"
#include "core/Effects.hpp"
#include "core/Global.hpp"
#include "engine/Actions.hpp"
#include "engine/ArmatureData.hpp"
#include "engine/Json.hpp"
#include "engine/Log.hpp"
#include "engine/ParticleSystem.hpp"
#include "engine/Sprite.hpp"
#include "engine/SpriteFrameCache.hpp"

namespace {

// A particle file: a JSON object of the emitter's settings, as a layout's particle node has them.
std::shared_ptr<engine::ParticleSystem> loadParticleFile(const std::string& file)
{
    // A file that was read but holds something other than an object leaves no error text, hence
    // the fallback wording below.
    std::string error;
    const auto j = engine::readJsonFile(file, &error);
    if (!j || !j->is_object()) {
        engine::logError("particle file " + file + ": " + (error.empty() ? "not an object" : error));
        return nullptr;
    }
    engine::ParticleConfig c;
    // Copies a key only when it is present and numeric, so an absent or mistyped one keeps the
    // default of the config.
    auto number = [&](const char* key, float& out) {
        if (auto it = j->find(key); it != j->end() && it->is_number())
            out = it->get<float>();
    };
    // The count is an integer in the config but is read through the float helper, then cut back:
    // 50.7 becomes 50.
    float maxParticles = static_cast<float>(c.maxParticles);
    number("emissionRate", c.emissionRate);
    number("maxParticles", maxParticles);
    number("duration", c.duration);
    number("life", c.life);
    number("lifeVar", c.lifeVar);
    number("speed", c.speed);
    number("speedVar", c.speedVar);
    number("angle", c.angle);
    number("angleVar", c.angleVar);
    number("startSize", c.startSize);
    number("endSize", c.endSize);
    c.maxParticles = static_cast<int>(maxParticles);
    if (auto it = j->find("texture"); it != j->end() && it->is_string())
        c.texture = it->get<std::string>();
    return engine::ParticleSystem::create(c);
}

}  // namespace

TowerDisplayPtr TowerDisplay::create(const TowerHostPtr& host)
{
    // The display must already be owned by a shared_ptr when installHandlers asks for
    // weak_from_this, so the set-up happens here and not in the constructor.
    auto display = std::make_shared<TowerDisplay>(host);
    // The weapons' own effects, hidden until an attack plays them; each hides again at its end.
    // They answer only to themselves, so they come from the host's presentation.
    for (int slot = 1; slot <= 2; ++slot) {
        const Equip* equip = host->getEquip(slot);
        // An empty slot, or an item for which the presentation has no effect, is skipped, so
        // weaponEffects_ holds none, one or two entries.
        auto effect = equip ? host->presentation().weaponEffectOf(*equip) : nullptr;
        if (!effect)
            continue;
        effect->setScale(static_cast<float>(host->getScaleFactor()));
        // Any event but the start hides the effect. The handler works on the armature passed to it
        // and captures nothing, so it needs neither the display nor the host to be alive.
        effect->getAnimation().setMovementEventCallFunc(
            [](engine::Armature& a, engine::MovementEventType type, const std::string&) {
                if (type == engine::MovementEventType::Start)
                    return;
                a.getAnimation().stop();
                a.setVisible(false);
            });
        host->addChild(effect, 1, 10, 10);
        effect->setVisible(false);
        display->weaponEffects_.push_back(effect);
    }
    display->armature_ = host->createArmature(host->getLevel());
    if (!display->armature_)
        display->armature_ = engine::Armature::create(host->getModelID());
    display->armature_->getAnimation().stop();
    // The handlers go on before "Build" plays, so that its end reaches onMovementComplete, which
    // moves the unit on to "Idle".
    display->installHandlers();
    host->addChild(display->armature_, 1);
    display->armature_->getAnimation().play("Build", 0);
    display->judgeWheaterDouble();
    return display;
}

void TowerDisplay::installHandlers()
{
    // The display owns the armature, and the armature's animation keeps these handlers. A strong
    // capture would close that circle and the display would never be freed.
    std::weak_ptr<TowerDisplay> weak = weak_from_this();
    armature_->getAnimation().setFrameEventCallFunc([weak](engine::Armature&, const std::string& event, int) {
        if (auto self = weak.lock())
            self->onFrameEvent(event);
    });
    armature_->getAnimation().setMovementEventCallFunc(
        [weak](engine::Armature&, engine::MovementEventType type, const std::string& movement) {
            // Only a movement that has run to its end counts; the start and every other event type
            // are dropped.
            if (type != engine::MovementEventType::Complete)
                return;
            if (auto self = weak.lock())
                self->onMovementComplete(movement);
        });
}

void TowerDisplay::onFrameEvent(const std::string& event)
{
    auto host = host_.lock();
    if (!host)
        return;
    // The event name is compared with the skills' callback names in a fixed order: normal, active,
    // trigger. The first match wins, so a name shared by two skills goes to the earlier one.
    TowerSkill* normal = host->getNormalSkill();
    TowerSkill* active = host->getSkill();
    TowerSkill* trigger = host->getTriggerSkill();
    TowerCharacter* hero = host->getTower();
    // A type without a behaviour: its frame events do nothing.
    if (!hero)
        return;
    if (normal && event == normal->getCallBack1()) {
        // The target may have died since the animation began, and this check may put another in
        // its place. The facing is therefore judged afterwards, from the point of the target that
        // is now held.
        if (host->judgeTargetExist(host->getIsRanged(1))) {
            host->judgeRotationFlag(host->getTargetPt());
            host->correctArmature();
            normal->playAttackEffect(*host, 2);
            // Power comes with the first strike frame only, so a normal attack with two strikes
            // still earns powerHit once.
            host->increasePower(Global::powerHit);
            if (hero)
                hero->normalSkillAttack(1);
            if (trigger && trigger->canPlayTriggerSkill())
                playTriggerSkillWeaponEffect();
        }
    } else if (normal && !normal->getCallBack2().empty() && event == normal->getCallBack2()) {
        // The target is checked again because the first strike may have killed it. This frame adds
        // no power and plays no attack effect.
        if (host->judgeTargetExist(host->getIsRanged(1))) {
            host->judgeRotationFlag(host->getTargetPt());
            host->correctArmature();
            if (hero)
                hero->normalSkillAttack(2);
        }
    } else if (active && event == active->getCallBack1()) {
        // A channelled cast replays its animation and so meets this frame again and again. The
        // flag lets only the first pass strike; nothing in this class lowers it.
        if (!host->getSustainSing()) {
            active->playAttackEffect(*host, 2);
            if (hero)
                hero->skillAttack(1);
            host->setSustainSing(true);
        }
    } else if (active && !active->getCallBack2().empty() && event == active->getCallBack2()) {
        if (hero)
            hero->skillAttack(2);
    } else if (trigger && event == trigger->getCallBack1()) {
        // With no target left, the whole trigger is skipped, including beginTriggerSkill and the
        // power gain.
        if (host->judgeTargetExist(host->getIsRanged(2))) {
            trigger->playAttackEffect(*host, 2);
            trigger->beginTriggerSkill(*host);
            host->judgeRotationFlag(host->getTargetPt());
            host->correctArmature();
            host->increasePower(Global::powerHit);
            if (hero)
                hero->triggerSkillAttack();
        }
    } else {
        engine::logDebug("judge error:" + event);
    }
}

void TowerDisplay::onMovementComplete(const std::string& movement)
{
    auto host = host_.lock();
    if (!host || !armature_)
        return;
    armature_->getAnimation().stop();
    // The normal attack may have changed the speed, so it goes back to 1 before the next movement
    // starts.
    armature_->getAnimation().setSpeedScale(1.f);
    hideWeaponEffects();
    // The end of the sale removes the unit, so it returns before the skill flag can start another
    // animation.
    if (movement == "Sell") {
        host->disappear(host->getPosition());
        return;
    }
    // The flag tells which animation has just ended: 1 active skill, 2 trigger skill, 3 normal
    // attack, as the play methods set it. Any other value, as after "Build", simply leads to
    // "Idle".
    switch (host->getSkillFLag()) {
    case 2:
        host->setSkillFLag(0);
        playHoldAnimation();
        break;
    case 1: {
        TowerSkill* active = host->getSkill();
        // While the cast is still in use, a skill with casting 1 plays its animation again, which
        // leads back here at its end. Any other skill hands over to its own skillAttack, and a
        // unit without an active skill stops the cast.
        if (host->getUseSkillFlag()) {
            if (active && active->getCasting() == 1)
                playTowerSkillAnimation();
            else if (active)
                active->skillAttack(*host);
            else
                host->stopSkill();
        } else {
            host->increasePower(100000);
            host->stopSkill();
        }
        break;
    }
    case 3:
        playHoldAnimation();
        host->setSkillFLag(0);
        break;
    default:
        playHoldAnimation();
        break;
    }
}

void TowerDisplay::playAttack(const std::string& movement, const TowerSkill* skill)
{
    armature_->getAnimation().stop();
    // When the movement exists, nothing more happens here: the strikes and the end arrive later
    // through the installed handlers.
    if (armature_->getAnimation().play(movement, 0))
        return;
    // No such movement (no art yet): the strikes and the end come at once.
    auto keep = shared_from_this();
    // The strikes run in the order the frames would have, by the same route as real frame events,
    // so the target checks and power gain still apply.
    if (skill) {
        onFrameEvent(skill->getCallBack1());
        if (!skill->getCallBack2().empty())
            onFrameEvent(skill->getCallBack2());
    }
    // A channelled cast replays its animation at every end; without one it holds after its
    // strikes until its ground effect ends it, instead of replaying at once for ever.
    auto host = host_.lock();
    // The flags are read after the strikes, because a strike may have stopped the skill; the
    // normal end then runs. Without this return, onMovementComplete would call
    // playTowerSkillAnimation, which would come back here and recurse without end.
    if (host && skill && skill == host->getSkill() && skill->getCasting() == 1 && host->getSkillFLag() == 1 &&
        host->getUseSkillFlag())
        return;
    onMovementComplete(movement);
}

void TowerDisplay::playHoldAnimation()
{
    if (!armature_)
        return;
    armature_->getAnimation().stop();
    armature_->getAnimation().play("Idle");
}

void TowerDisplay::playSellAnimation()
{
    if (!armature_)
        return;
    armature_->getAnimation().stop();
    // The unit leaves the battle only in onMovementComplete, so an armature with no "Sell"
    // movement has to call it directly or the unit would stay.
    if (!armature_->getAnimation().play("Sell", 0))
        onMovementComplete("Sell");
}

void TowerDisplay::playSelectedAnimation()
{
    if (!armature_)
        return;
    armature_->getAnimation().stop();
    armature_->getAnimation().play("FocusOn", 0);
}

void TowerDisplay::playMoveAnimation()
{
    if (!armature_)
        return;
    armature_->getAnimation().stop();
    armature_->getAnimation().play("MoveL");
}

void TowerDisplay::playNormalSkillAnimation()
{
    auto host = host_.lock();
    TowerSkill* skill = host ? host->getNormalSkill() : nullptr;
    if (!host || !skill || !armature_)
        return;
    // The flag has to be set before playAttack, which runs the end of the attack at once when the
    // movement is missing; onMovementComplete then reads this flag.
    host->setSkillFLag(3);
    // Besides giving the suffix for the movement name, this call may turn the unit's node.
    const std::string d = host->judgeAnimationDirection(skill->getAttackAnimationUpAndDown());
    skill->playAttackEffect(*host, 1);
    // The hero and its weapon effects get the same speed, so that the glows stay in step with the
    // swing.
    const float speed = static_cast<float>(host->getPlaySlow());
    armature_->getAnimation().setSpeedScale(speed);
    // A unit nobody watches wears no glows: no name to make for them.
    if (!weaponEffects_.empty())
        playWeaponEffects((double_ ? "DoubleAttack" : "BasicAttack") + d + "_" + std::to_string(host->getLevel()), speed);
    // A double attack replaces the skill's own movement name but keeps the skill's callbacks. The
    // weapon effects' names also carry the level: at level 2 they play "DoubleAttack", the
    // direction suffix and then "_2".
    playAttack((double_ ? std::string("DoubleAttack") : skill->getAttackAnimation()) + d, skill);
}

void TowerDisplay::playWeaponEffects(const std::string& movement, float speed)
{
    for (const auto& e : weaponEffects_) {
        e->setVisible(true);
        e->getAnimation().setSpeedScale(speed);
        e->getAnimation().play(movement, 0);
    }
}

void TowerDisplay::hideWeaponEffects()
{
    for (const auto& e : weaponEffects_) {
        e->getAnimation().stop();
        e->setVisible(false);
    }
}

void TowerDisplay::playTriggerSkillAnimation()
{
    auto host = host_.lock();
    TowerSkill* skill = host ? host->getTriggerSkill() : nullptr;
    if (!host || !skill || !armature_)
        return;
    // Set before playAttack for the same reason as in the normal attack. Effect phase 1 belongs to
    // the start of the animation; onFrameEvent plays phase 2 on the strike frame.
    host->setSkillFLag(2);
    skill->playAttackEffect(*host, 1);
    const std::string d = host->judgeAnimationDirection(skill->getAttackAnimationUpAndDown());
    playAttack(skill->getAttackAnimation() + d, skill);
}

void TowerDisplay::playTowerSkillAnimation()
{
    auto host = host_.lock();
    TowerSkill* skill = host ? host->getSkill() : nullptr;
    if (!host || !skill || !armature_)
        return;
    // This also runs for every round of a channelled cast, called from onMovementComplete. The
    // phase 1 effect is therefore played each round, while the phase 2 effect is held back by the
    // sustain flag.
    host->setSkillFLag(1);
    skill->playAttackEffect(*host, 1);
    const std::string d = host->judgeAnimationDirection(skill->getAttackAnimationUpAndDown());
    playAttack(skill->getAttackAnimation() + d, skill);
}

void TowerDisplay::stopAnimation()
{
    if (armature_)
        armature_->getAnimation().stop();
}

void TowerDisplay::setMovementEventCallFunc(engine::ArmatureAnimation::MovementHandler handler)
{
    // The copy is kept so that changeArmature can put the handler on the next armature. On the
    // current one it replaces the display's own, so onMovementComplete no longer runs from its
    // events.
    movementHandler_ = handler;
    if (armature_)
        armature_->getAnimation().setMovementEventCallFunc(std::move(handler));
}

void TowerDisplay::setFrameEventCallFunc(engine::ArmatureAnimation::FrameHandler handler)
{
    // Kept for the next armature in the same way. While it is in place, frame events no longer
    // reach onFrameEvent by themselves.
    frameHandler_ = handler;
    if (armature_)
        armature_->getAnimation().setFrameEventCallFunc(std::move(handler));
}

engine::Vec2 TowerDisplay::getPositionByName(const std::string& bone) const
{
    if (!armature_)
        return {};
    // The answer is the bone's own position as stored, with no conversion to the unit's or the
    // world's space. An unknown bone gives the zero vector.
    if (auto b = armature_->getBone(bone))
        return b->getPosition();
    return {};
}

void TowerDisplay::judgeWheaterDouble()
{
    auto host = host_.lock();
    if (!host)
        return;
    const Equip* off = host->getEquip(2);
    // Both conditions must hold: an off-hand item that can attack leaves a level 1 unit with
    // single attacks and gives a level 2 unit double ones. The flag is only raised here, never
    // lowered.
    if (host->getLevel() >= 2 && off && off->getCanAttack() == 1)
        double_ = true;
}

engine::ArmaturePtr TowerDisplay::createTowerArmature() const
{
    auto host = host_.lock();
    // This is a fresh armature at the unit's present level, neither attached to the host nor given
    // the display's handlers.
    return host ? host->createArmature(host->getLevel()) : nullptr;
}

void TowerDisplay::changeEquip(int slot)
{
    auto host = host_.lock();
    // Slots count from 1 while mSlotName counts from 0, so the range check also guards the index
    // below.
    if (!host || !armature_ || slot < 1 || slot > 3)
        return;
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(host->getWeaponFile());
    const Equip* equip = host->getEquip(slot);
    // Display 0 of a bone holds its standing picture, here the item's skin. Display 1 is kept for
    // what is shown over it, such as a glow or particles.
    if (auto bone = armature_->getBone(PlayerData::mSlotName[static_cast<size_t>(slot - 1)]); bone && equip)
        bone->addDisplay(equip->createEquipSkin(), 0);
    const std::string bind = "bangdingdian_" + host->getModelID() + ".png";
    // The off hand also changes the "Hand" bone, and the helmet the "Head" bone, even when the
    // slot holds no item.
    if (slot == 2)
        if (auto hand = armature_->getBone("Hand"))
            hand->addDisplay(bind, 0);
    if (slot == 3)
        if (auto head = armature_->getBone("Head"))
            head->addDisplay(bind, 0);
}

void TowerDisplay::changeEquipEx(int count)
{
    auto host = host_.lock();
    if (!host || !armature_)
        return;
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(host->getWeaponFile());
    const std::string bind = "bangdingdian_" + host->getModelID() + ".png";
    // Slots up to count wear their items and the rest show the bind frame. With count 2, slots 1
    // and 2 get skins, the bone of slot 3 gets the bind frame and "Head" is left alone; with 0,
    // all three slot bones get the bind frame.
    for (int slot = 1; slot <= 3; ++slot) {
        auto bone = armature_->getBone(PlayerData::mSlotName[static_cast<size_t>(slot - 1)]);
        if (slot <= count) {
            const Equip* equip = host->getEquip(slot);
            if (bone && equip)
                bone->addDisplay(equip->createEquipSkin(), 0);
            if (slot == 3)
                if (auto head = armature_->getBone("Head"))
                    head->addDisplay(bind, 0);
        } else if (bone) {
            bone->addDisplay(bind, 0);
        }
    }
}

void TowerDisplay::playBoneEffect(const std::string& bone, const std::string& effect)
{
    if (!armature_ || !Global::hasEffect(effect))
        return;
    auto b = armature_->getBone(bone);
    auto host = host_.lock();
    if (!b || !host)
        return;
    if (auto e = host->presentation().effect(effect)) {
        // The effect goes to display 1, so the skin in display 0 survives and
        // endTriggerSkillWeaponEffect can bring it back by switching the index.
        b->addDisplay(e->armature(), 1);
        b->changeDisplayWithIndex(1);
    }
}

void TowerDisplay::playTriggerSkillWeaponEffect()
{
    auto host = host_.lock();
    // The normal strike asks for this each time the trigger is ready, so glow_ keeps a glow
    // already showing from being built again.
    if (glow_ || !host || !host->getTriggerSkill() || !armature_)
        return;
    const std::string& name = host->getTriggerSkill()->getWeaponEffName();
    // A name of one character or none counts as no effect, and a longer one must have a row in the
    // effect table.
    if (name.size() <= 1 || !Global::MonsterEffectCsv.find(name))
        return;
    playBoneEffect("OffWeapon", name);
    glow_ = true;
}

void TowerDisplay::endTriggerSkillWeaponEffect()
{
    if (!glow_ || !armature_)
        return;
    // Only the shown index changes. Clearing glow_ afterwards lets the next ready trigger light
    // the weapon again.
    if (auto b = armature_->getBone("OffWeapon"))
        b->changeDisplayWithIndex(0);
    glow_ = false;
}

void TowerDisplay::changeArmature(const Global::TowerCsvRecord& row, bool bare)
{
    auto host = host_.lock();
    if (!host)
        return;
    if (armature_) {
        armature_->getAnimation().stop();
        if (armature_->getParent())
            armature_->removeFromParent();
    }
    // An attack cut off by the change never reaches its end, so its flag is cleared here. Left
    // standing, it would make the end of a later movement count as the end of that attack.
    host->setSkillFLag(0);
    // The model file has to be registered before an armature can be created by its ID.
    engine::ArmatureDataManager::getInstance().addArmatureFileInfo(row.ModelFile);
    armature_ = engine::Armature::create(row.ModelID);
    // The glow hung on a bone of the old armature and went with it; with the flag down, the last
    // step here can light the new one.
    glow_ = false;
    if (!bare) {
        engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(host->getWeaponFile());
        for (int slot = 1; slot <= 3; ++slot) {
            const Equip* equip = host->getEquip(slot);
            // The skins are put on again because they belonged to the old armature's bones. The
            // head frame below is named after the new row's model, not the host's.
            if (auto bone = armature_->getBone(PlayerData::mSlotName[static_cast<size_t>(slot - 1)]); bone && equip)
                bone->addDisplay(equip->createEquipSkin(), 0);
            if (slot == 3)
                if (auto head = armature_->getBone("Head"))
                    head->addDisplay("bangdingdian_" + row.ModelID + ".png", 0);
        }
    }
    // Handlers live on the armature's animation, so the new one starts with none. The display's
    // own go on first and the stored ones then replace them; in the reverse order a hero's
    // handlers would be lost.
    installHandlers();
    if (movementHandler_)
        armature_->getAnimation().setMovementEventCallFunc(movementHandler_);
    if (frameHandler_)
        armature_->getAnimation().setFrameEventCallFunc(frameHandler_);
    host->addChild(armature_, 1);
    armature_->getAnimation().play("Idle");
    if (TowerSkill* trigger = host->getTriggerSkill(); trigger && trigger->canPlayTriggerSkill())
        playTriggerSkillWeaponEffect();
}

void TowerDisplay::addParticle(const std::string& file, const std::string& bone)
{
    if (file.empty() || bone.empty() || !armature_)
        return;
    auto b = armature_->getBone(bone);
    if (!b)
        return;
    // The file is read only once the bone is known to exist.
    auto particle = loadParticleFile(file);
    if (!particle)
        return;
    // Particles use the same display index as the weapon glow, so a bone shows one or the other
    // over its own picture.
    b->addDisplay(particle, 1);
    b->changeDisplayWithIndex(1);
}

void TowerDisplay::reAddParticle(const std::string& file, const std::string& bone)
{
    if (file.empty() || bone.empty() || !armature_)
        return;
    auto b = armature_->getBone(bone);
    if (!b)
        return;
    // The bone returns to display 0 before display 1 is emptied, so it is not showing the node
    // being dropped. If the file then fails to load, the bone stays on its own picture.
    b->changeDisplayWithIndex(0);
    b->addDisplay(engine::NodePtr{}, 1);
    addParticle(file, bone);
}

void TowerDisplay::setColor(engine::Color3B colour)
{
    if (armature_)
        armature_->setColor(colour);
}

void TowerDisplay::resetColor()
{
    // Full white is the neutral tint, under which the pictures show their own colours.
    if (armature_)
        armature_->setColor({255, 255, 255});
}

void TowerDisplay::transfiguration()
{
    if (!armature_)
        return;
    armature_->setVisible(false);
    // Stopping as well as hiding keeps the hidden hero from sending strike events. The recovery
    // starts "Idle" afresh and does not resume what was cut off.
    armature_->getAnimation().stop();
}

void TowerDisplay::recoverFromTransfiguration()
{
    if (!armature_)
        return;
    armature_->setVisible(true);
    playHoldAnimation();
}

void TowerDisplay::shake(const engine::NodePtr& node, engine::Vec2 at)
{
    // The moves go to absolute points, so the shake does not drift. With x at 100 and a scale
    // factor of 1 it swings between 97.5 and 102.5, 0.08 s a leg.
    const float d = 2.5f * Global::scaleFactor;
    node->runAction(engine::RepeatForever::create(engine::Sequence::create(
        {engine::MoveTo::create(0.08f, {at.x - d, at.y}), engine::MoveTo::create(0.08f, {at.x + d, at.y})})));
}

void TowerDisplay::morph(const std::string& effect, bool on)
{
    auto host = host_.lock();
    if (!host)
        return;
    // picture_ is itself the state, so a second "on" or an "off" without an "on" does nothing.
    if (on && !picture_) {
        // Unlike transfiguration, this only hides the armature: its animation and frame events go
        // on behind the picture.
        if (armature_)
            armature_->setVisible(false);
        if (Global::hasEffect(effect)) {
            if (auto e = Global::createCCSEffect(effect))
                picture_ = e->armature();
        }
        // Reached with no picture when the effect is unknown or could not be created; the sprite
        // frame then stands in.
        if (!picture_) {
            engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("ui/polymorph.plist");
            picture_ = engine::Sprite::createWithSpriteFrameName("polymorph.png");
        }
        shake(picture_, picture_->getPosition());
        host->addChild(picture_, 1);
    } else if (!on && picture_) {
        if (armature_)
            armature_->setVisible(true);
        // The shake repeats for ever, so it is stopped before the picture is let go. Resetting
        // picture_ is what makes isMorphed answer false.
        picture_->stopAllActions();
        if (picture_->getParent())
            picture_->removeFromParent();
        picture_.reset();
    }
}

void TowerDisplay::dizzy()
{
    if (armature_)
        shake(armature_, armature_->getPosition());
}

void TowerDisplay::stopActions()
{
    if (armature_)
        armature_->stopAllActions();
}

void TowerDisplay::bounce(float height)
{
    if (bouncing_ || !armature_)
        return;
    // Stays up until the last step of the sequence. The two moves cancel out: a height of 40 adds
    // 40 and takes 40 away, 0.6 s in all.
    bouncing_ = true;
    // A walking unit leaves its walk first and waits.
    if (auto host = host_.lock(); host && host->isMoving()) {
        // The actions are stopped before the hop is added, since stopping them later would end the
        // hop too.
        armature_->stopAllActions();
        host->changeStatus("WAIT");
    }
    armature_->getAnimation().stop();
    std::weak_ptr<TowerDisplay> weak = weak_from_this();
    armature_->runAction(engine::Sequence::create({engine::MoveBy::create(0.3f, {0, height}),
                                                   engine::MoveBy::create(0.3f, {0, -height}),
                                                   engine::CallFunc::create([weak] {
                                                       // The armature can outlive the display, so the
                                                       // callback checks that there is still a flag to
                                                       // lower.
                                                       if (auto self = weak.lock())
                                                           self->bouncing_ = false;
                                                   })}));
}

void TowerDisplay::pause()
{
    // Only the hero's animation is paused; weapon effects and actions such as a shake or a hop are
    // not touched here.
    if (armature_)
        armature_->getAnimation().pause();
}

void TowerDisplay::resume()
{
    if (armature_)
        armature_->getAnimation().resume();
}

void TowerDisplay::disappear()
{
    if (!armature_)
        return;
    armature_->getAnimation().stop();
    // The armature is only taken off its parent and armature_ still holds it; clear is what lets
    // it go.
    if (armature_->getParent())
        armature_->removeFromParent();
}

void TowerDisplay::clear()
{
    // The weapon effects hang on the host and not on the armature, so removing the armature would
    // leave them behind.
    for (const auto& e : weaponEffects_)
        if (e->getParent())
            e->removeFromParent();
    weaponEffects_.clear();
    disappear();
    // From here on the null checks turn later play calls into no-ops.
    armature_.reset();
}

const std::vector<engine::ArmaturePtr>& TowerDisplay::getWeaponEffects() const { return weaponEffects_; }
