// The arena unit as a target: hits and their critical rules, the hit queue, statuses the buff set
// drives, knock-back, knock-up, fear, and death.
#include "PVP/PVPControl.hpp"
#include "PVP/PVPData.hpp"
#include "PVP/PVPEffectLayer.hpp"
#include "PVP/PVPPlayer.hpp"
#include "PVP/PVPPlayerMng.hpp"
#include "Tower/TowerCharacter.hpp"
#include "Tower/TowerDisplay.hpp"
#include "account/Formula.hpp"
#include "core/Effects.hpp"
#include "core/Global.hpp"
#include "engine/Actions.hpp"
#include "engine/Armature.hpp"
#include "engine/Log.hpp"

#include <algorithm>
#include <cmath>

namespace {

// Turns incoming attacks into lost hp and visible reactions. Rolled hits go through beAttacked()
// and fixed ones through takeFixedHurt(); both clamp the loss to hp, report it to the side's
// registry and end in death() at zero. The flag busy_ guards that stretch, and amounts arriving
// meanwhile wait in hitQueue_. death() takes the unit out of the registry, while goToDie() and
// remove() take down its picture. Knock-up, fear and flight all run as actions on node_, so they
// must not cancel one another carelessly. buffHooks() lets the status holder call back into these
// same methods.
constexpr const char* kSpinKey = "pvpSpin";

// A damage that is no number or below 0 is a fault upstream: logged and counted as nothing.
double sound(double hurt)
{
    // Written as a negated >= so that NaN, which fails every ordered comparison, is caught along
    // with negative values; a plain hurt < 0 would let it through and poison hp.
    if (!(hurt >= 0)) {
        engine::logError("hurt < 0, hurt:" + std::to_string(hurt));
        return 0;
    }
    return hurt;
}

}  // namespace

TowerStrike PVPPlayer::beAttacked(TowerHost& attacker, const std::string& hitEffect, int slot, double rate, int hit)
{
    return beAttacked(attacker, hitEffect, slot, rate, hit, 0);
}

// Returns whether the unit is dead and a critical code, 1 or 0. The hit index is ignored here:
// another arena unit's attack values are read straight from its fields, any other attacker is
// asked through its TowerHost methods.
TowerStrike PVPPlayer::beAttacked(TowerHost& attacker, const std::string& hitEffect, int slot, double rate, int,
                                  int critMode)
{
    if (dead_)
        return {true, 0};
    // While firstFlag is set the player's side cannot lose hp; this returns before the critical
    // roll and before any power is granted.
    if (PVPData::firstFlag && side_ == PLAYER)
        return {false, 0};
    const auto* from = dynamic_cast<const PVPPlayer*>(&attacker);
    const double chance = from ? from->crit : attacker.getAttAttri(slot, false).crit;
    bool critical = false;
    // The forced criticals are tried first and the chance is rolled when none applies. With
    // critMode 1 and maxHp 500, a unit at 100 hp or less is hit critically for certain.
    if (critMode == 1 && hp <= 0.2 * maxHp)
        critical = true;
    else if (buff && buff->getMustCritFlag())
        critical = true;
    else if (critMode == 3 && buffExist("SlowByPercent"))
        critical = true;
    else
        critical = Formula::judgePVPCrit(chance);
    const TowerAttack att = from ? TowerAttack{from->pAttack, from->mAttack} : attacker.getAtt(slot, 1);
    // The rate scales the finished result, after defence and the critical have been counted in.
    const double damage = sound(Formula::countPvpHurt(att.physical, att.magical, pDefence, mDefence, critical) * rate);
    const int code = critical ? 1 : 0;
    // Shown before the queue check, so a lord's critical number appears at once even when its
    // damage has to wait.
    if (critical && isLord())
        look_->showCritical(getPosition(), damage);
    // The queue keeps the bare amount: the attacker, the effect name and the critical flag are not
    // stored, so a postponed hit grants no power here.
    if (busy_) {
        hitQueue_.push_back(damage);
        return {false, code};
    }
    if (buff && buff->getAddPower() > 0)
        attacker.increasePower(buff->getAddPower());
    busy_ = true;
    // Clamping keeps hp from going below zero and the registry's total honest: with 30 hp left, a
    // hit of 50 takes and reports 30.
    const double taken = std::min(damage, hp);
    hp -= taken;
    pvpRegistry(side_).beHurt(taken);
    // busy_ stays set on this path; it no longer matters, because dead_ is tested before it on
    // later hits.
    if (hp <= 0) {
        death(hitEffect, false);
        // A killing blow rewards its attacker with powerKill, except from slot 3.
        if (slot != 3)
            attacker.increasePower(Global::powerKill);
        return {true, code};
    }
    busy_ = false;
    playEffect(hitEffect);
    return {false, code};
}

bool PVPPlayer::beAttackByHurt(TowerHost& attacker, int, double damage, const std::string& hitEffect)
{
    return takeFixedHurt(damage, hitEffect, &attacker);
}

// Without an attacker there is nobody to receive the buff's added power; the rest is the same as
// beAttackByHurt().
bool PVPPlayer::beHurt(double damage, const std::string& hitEffect) { return takeFixedHurt(damage, hitEffect, nullptr); }

// A hurt of a fixed amount, never critical; one that comes while the last is shown waits its turn.
bool PVPPlayer::takeFixedHurt(double damage, const std::string& hitEffect, TowerHost* attacker)
{
    // Besides sparing a dead unit, this ends chains of death blasts: two units that blow up beside
    // each other cannot go on hurting one another.
    if (dead_)
        return true;
    damage = sound(damage);
    if (busy_) {
        hitQueue_.push_back(damage);
        return false;
    }
    busy_ = true;
    const double taken = std::min(damage, hp);
    hp -= taken;
    pvpRegistry(side_).beHurt(taken);
    if (attacker && buff && buff->getAddPower() > 0)
        attacker->increasePower(buff->getAddPower());
    if (hp <= 0) {
        death(hitEffect, true);
        return true;
    }
    busy_ = false;
    playEffect(hitEffect);
    return false;
}

// The order matters. dead_ goes up first, so hits caused by the buff's last effects are turned
// away and the hit spark goes to the effect layer instead of the unit's own node. The buff acts
// while the unit is still registered, and removal from the registry comes last.
void PVPPlayer::death(const std::string& hitEffect, bool fixed)
{
    dead_ = true;
    // Holds the unit alive to the end of this call, since the registry may let go of its reference
    // below.
    auto keep = shared_from_this();
    if (buff) {
        buff->morphBoomHurt();
        buff->noSkillInfect();
    }
    playEffect(hitEffect);
    if (fixed)
        look_->showDeath(getPosition(), scale_);
    if (isLord())
        PVPEffectLayer::maskPortrait(judgeRole(), army_);
    pvpRegistry(side_).remove(army_, idNumber_);
}

// Clears what hangs on the unit, drops waiting hits and stops the tick before the death animation
// starts. Without a display there is no animation to wait for, so the unit is removed at once.
void PVPPlayer::goToDie()
{
    if (getType() == 7 && character_)
        character_->stopNormalSkill();
    dropAfterSkill();
    if (front_)
        front_->removeAllChildren();
    look_->fall();
    hitQueue_.clear();
    stopTick();
    if (display_)
        display_->playSellAnimation();
    else
        remove();
}

void PVPPlayer::remove()
{
    // A second call does nothing, so the death is not shown twice and the node is not detached
    // twice.
    if (removed_)
        return;
    removed_ = true;
    dead_ = true;
    // Detaching the node and clearing the display may release other references to the unit; this
    // one keeps the members valid until the end.
    auto keep = shared_from_this();
    look_->showDeath(getPosition(), scale_);
    stopTick();
    if (display_)
        display_->clear();
    if (node_) {
        node_->stopAllActions();
        node_->unscheduleAllCallbacks();
        node_->removeFromParent();
    }
}

void PVPPlayer::playEffect(const std::string& name)
{
    // Empty and one-character names mean no effect and are not logged as errors; the buff's hurt
    // hook passes an empty name for this reason.
    if (name.size() <= 1 || name == "0")
        return;
    const auto* row = Global::MonsterEffectCsv.find(name);
    if (!row) {
        engine::logError("_effName:" + name);
        return;
    }
    // A spark only shows and then takes itself away.
    const bool once = row->Type == "Once";
    // An effect of another type than "Once" replays its movement on completion, so it lasts until
    // its parent drops it, as goToDie() does by emptying front_.
    auto effect = look_->common().effect(
        name, [once](engine::Armature& a, engine::MovementEventType type, const std::string& movement) {
            if (type != engine::MovementEventType::Complete)
                return;
            if (once)
                a.removeFromParent();
            else
                a.getAnimation().play(movement, 0);
        });
    if (!effect || !effect->armature())
        return;
    auto armature = effect->armature();
    // On the effect layer the armature no longer hangs on the unit, so it needs the unit's
    // position and scale set by hand.
    if (dead_ || removed_) {
        armature->setPosition(getPosition());
        armature->setScale(scale_);
        PVPEffectLayer::add(armature);
    } else if (front_) {
        front_->addChild(armature);
    }
}

// Raises a stop flag that continueMoving() takes back, so the two calls must be paired; canMove()
// reads the result.
void PVPPlayer::stopMoving()
{
    stopActions();
    playHoldAnimation();
    if (buff)
        buff->addStopFlag();
}

void PVPPlayer::continueMoving()
{
    if (buff)
        buff->minusStopFlag();
}

bool PVPPlayer::canMove() const { return !(buff && buff->getStopFlag()); }

void PVPPlayer::moveBack(double distance)
{
    if (!node_ || removed_)
        return;
    auto p = node_->getPosition();
    // Knock-back pushes the player's side left and the enemy right. The clamp keeps one cell free
    // at both edges: with a gridWidth of 80, a player unit at x 100 pushed by 50 stops at 80.
    p.x += static_cast<float>(side_ == PLAYER ? -distance : distance);
    p.x = std::clamp(p.x, Global::gridWidth, Global::winSize.width - Global::gridWidth);
    node_->setPosition(p);
}

void PVPPlayer::moveup(double seconds, double height, bool flip)
{
    if (inAir_ || !node_ || removed_)
        return;
    // Stopping the walk also cancels its arrival callback, so the status must be put back to WAIT
    // here or the unit would count as walking for good.
    if (status == MOVE) {
        node_->stopAllActions();
        status = WAIT;
    }
    if (buff)
        buff->addStopFlag();
    // The take-off point is saved before inAir_ is set, because getPosition() answers with it from
    // then on; range checks thus see the unit on the ground.
    airPt_ = node_->getPosition();
    inAir_ = true;
    std::weak_ptr<PVPPlayer> weak = weak_from_this();
    const float h = static_cast<float>(height);
    // Landing must run for a knock-up to end: it stops the spin, restores the exact take-off point
    // and upright scale, and returns the stop flag raised above.
    auto land = engine::CallFunc::create([weak] {
        auto u = weak.lock();
        if (!u || !u->inAir_)
            return;
        u->node_->unschedule(kSpinKey);
        u->node_->setPosition(u->airPt_);
        u->node_->setScaleY(u->scale_);
        u->inAir_ = false;
        if (u->buff)
            u->buff->minusStopFlag();
    });
    // The flipped form rises in 0.2 s, hangs for the given seconds, then falls upside down in 0.4
    // s, whatever the height.
    if (flip) {
        node_->runAction(engine::Sequence::create(
            {engine::MoveBy::create(0.2f, {0, h}), engine::DelayTime::create(static_cast<float>(seconds)),
             engine::CallFunc::create([weak] {
                 if (auto u = weak.lock())
                     u->node_->setScaleY(-u->scale_);
             }),
             engine::MoveBy::create(0.4f, {0, -h}), land}));
        return;
    }
    // Constant speed of 50 units per 0.1 s: a height of 100 takes 0.2 s up and 0.2 s down.
    const float t = static_cast<float>(height / 50 * 0.1);
    node_->runAction(engine::Sequence::create({engine::MoveBy::create(t, {0, h}),
                                               engine::DelayTime::create(static_cast<float>(seconds)),
                                               engine::MoveBy::create(t, {0, -h}), land}));
    // With no hang time the unit is mirrored every 0.15 s while it flies. The timer is keyed so
    // that landing can cancel it alone; bounce() always takes this path.
    if (seconds == 0) {
        node_->setScaleX(-scale_);
        node_->schedule(
            [weak](float) {
                if (auto u = weak.lock())
                    u->node_->setScaleX(-u->node_->getScaleX());
            },
            kSpinKey, 0.15f);
    }
}

void PVPPlayer::bounce(double height) { moveup(0, height, false); }

// Starting fear twice has no effect while a phase is running. The phases are 1 moving left, 2 left
// done, 3 moving right, 4 right done; fearContinue() turns the unit round at 2 and 4, which makes
// it sway by a third of a cell.
void PVPPlayer::fear(bool on)
{
    if (on) {
        if (fearPhase_ != 0)
            return;
        stopActions();
        if (display_)
            display_->playMoveAnimation();
        if (side_ == PLAYER)
            moveLeft();
        else
            moveRight();
        return;
    }
    // In the air the actions are left alone, since stopping them would lose the landing step and
    // leave inAir_ and the stop flag set.
    if (!inAir_ && node_)
        node_->stopAllActions();
    fearPhase_ = 0;
}

void PVPPlayer::moveLeft()
{
    fearPhase_ = 1;
    node_->setScaleX(std::fabs(node_->getScaleX()));
    std::weak_ptr<PVPPlayer> weak = weak_from_this();
    node_->runAction(engine::Sequence::create(
        {engine::MoveBy::create(0.3f, {-Global::gridWidth / 3, 0}), engine::CallFunc::create([weak] {
             // The phase is checked again because fear may have ended meanwhile; a late callback
             // must not bring it back from 0.
             if (auto u = weak.lock(); u && u->fearPhase_ == 1)
                 u->fearPhase_ = 2;
         })}));
}

void PVPPlayer::moveRight()
{
    fearPhase_ = 3;
    node_->setScaleX(-std::fabs(node_->getScaleX()));
    std::weak_ptr<PVPPlayer> weak = weak_from_this();
    node_->runAction(engine::Sequence::create(
        {engine::MoveBy::create(0.3f, {Global::gridWidth / 3, 0}), engine::CallFunc::create([weak] {
             if (auto u = weak.lock(); u && u->fearPhase_ == 3)
                 u->fearPhase_ = 4;
         })}));
}

void PVPPlayer::fearContinue()
{
    if (fearPhase_ == 2)
        moveRight();
    else if (fearPhase_ == 4)
        moveLeft();
}

// Sends the unit to the left or right screen edge, chosen by its rotation flag, at its present
// height. It counts as WAIT on the way, not MOVE.
void PVPPlayer::fearBack()
{
    if (!node_ || removed_)
        return;
    if (display_)
        display_->playMoveAnimation();
    skillFlag_ = 0;
    // The flight replaces the walk it was on (and an earlier flight): once the fright ends, the
    // fight sends the unit at its target again, from wherever it has run to.
    node_->stopActionByTag(kWalkTag);
    if (status == MOVE)
        status = WAIT;
    const auto at = node_->getPosition();
    const engine::Vec2 to{rotationFlag_ > 6 ? 0.f : Global::winSize.width, at.y};
    // MoveSpeed works as seconds per cell, so a larger value is slower: 320 units with a gridWidth
    // of 80 and MoveSpeed 0.5 take 2 s.
    const float seconds = static_cast<float>(at.distance(to) * row_->MoveSpeed / Global::gridWidth);
    std::weak_ptr<PVPPlayer> weak = weak_from_this();
    auto run = engine::Sequence::create({engine::MoveTo::create(seconds, to), engine::CallFunc::create([weak] {
                                             if (auto u = weak.lock())
                                                 u->status = WAIT;
                                         })});
    run->setTag(kWalkTag);
    node_->runAction(run);
}

void PVPPlayer::Squash(bool on)
{
    // Both values are worked out from scale_, not from the current scale, so repeated calls do not
    // add up: an army unit of scale 0.5 is squashed to 0.25 and returns to 0.5.
    if (node_)
        node_->setScaleY(on ? 0.5f * scale_ : scale_);
}

TowerBuffHooks PVPPlayer::buffHooks()
{
    // The holder lives and dies with the unit, so its hooks reach the unit by address: no hook
    // makes a heap copy of a weak reference for each of the battle's units.
    PVPPlayer* self = this;
    TowerBuffHooks h;
    h.stopActions = [self] { self->stopActions(); };
    h.setColor = [self](int r, int g, int b, int) {
        if (self->display_)
            self->display_->setColor({static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)});
    };
    h.resetColor = [self](int, int, int, int) { self->resetColor(); };
    h.dizzy = [self] {
        if (self->display_)
            self->display_->dizzy();
    };
    h.fear = [self](bool on) { self->fear(on); };
    h.fearBack = [self] { self->fearBack(); };
    h.morph = [self](const std::string& look, bool on) {
        if (self->display_)
            self->display_->morph(look, on);
    };
    h.squash = [self](bool on) { self->Squash(on); };
    // Goes through the fixed-hurt path, so status damage also queues while busy_ is set and can
    // kill the unit.
    h.hurt = [self](double damage) { self->beHurt(damage, ""); };
    h.infect = [self](double radius, double seconds, const std::string& id, const std::string& effect) {
        const auto at = self->getPosition();
        // The radius is inclusive and measured from ground positions, so a unit in the air is
        // judged by its take-off point.
        for (const auto& other : self->getOtherPlayerUnits())
            if (other && !other->getDieFlag() && at.distance(other->getPosition()) <= radius)
                other->propChange(id, "NoSkill", -1, seconds, 1, effect, "");
    };
    h.boom = [self](double radius, double damage, const std::string& effect) {
        const auto at = self->getPosition();
        // The list is returned by value, so a victim leaving the registry during the loop does not
        // disturb it; the death flag is read afresh for each one, as an earlier victim's own blast
        // may have killed it.
        for (const auto& other : self->getOtherPlayerUnits())
            if (other && !other->getDieFlag() && at.distance(other->getPosition()) <= radius)
                other->beAttackByHurt(*self, 3, damage, effect);
    };
    h.cellWidth = [] { return static_cast<double>(Global::gridWidth); };
    h.cellHeight = [] { return static_cast<double>(Global::gridHeight); };
    return h;
}
