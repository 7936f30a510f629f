// The arena unit's fight: its 0.1 s tick, target search with the fallback rows, approach and walk,
// side-steps, the attack step, energy, casting and the active skill's end.
#include "PVP/PVPControl.hpp"
#include "PVP/PVPPlayer.hpp"
#include "PVP/PVPPlayerMng.hpp"
#include "Tower/TowerCharacter.hpp"
#include "Tower/TowerDisplay.hpp"
#include "Tower/TowerSkill.hpp"
#include "account/Formula.hpp"
#include "battle/Control.hpp"
#include "core/BattleHelpers.hpp"
#include "core/Global.hpp"
#include "engine/Actions.hpp"
#include "engine/Armature.hpp"
#include "engine/Director.hpp"
#include "engine/Scheduler.hpp"

#include <array>
#include <cmath>

namespace {

constexpr const char* kTickKey = "pvpTick";

// The armies a unit turns to, in order, once the army it aims at is gone.
constexpr std::array<std::array<int, 4>, 5> kFallback = {{
    {2, 3, 4, 5},
    {1, 3, 4, 5},
    {2, 4, 1, 5},
    {3, 5, 2, 1},
    {4, 3, 2, 1},
}};

}  // namespace

// Both beginFight and stopSkill call this, so the ticking_ check keeps a running unit from
// scheduling its timer twice. A unit without a node, or already removed, stays idle.
void PVPPlayer::startTick()
{
    if (ticking_ || !node_ || removed_)
        return;
    // Ten times a second for every unit: the timer reaches the unit by address while it lives, and
    // the tick holds it only while something could end it.
    std::weak_ptr<PVPPlayer> weak = weak_from_this();
    node_->schedule(
        [weak, self = this](float dt) {
            if (!weak.expired())
                self->tick(dt);
        },
        kTickKey, 0.1f);
    ticking_ = true;
}

// The flag is cleared even when the node is gone. While it stayed set, startTick would refuse to
// run again.
void PVPPlayer::stopTick()
{
    if (node_)
        node_->unschedule(kTickKey);
    ticking_ = false;
}

// Aims first at the opposing army of the same number and at the unit facing this one. Ids 6 to 10
// fold onto 1 to 5, so soldier 7 looks for id 2. If that id is not there the aim falls to 1, which
// may be missing too; the first tick then finds no body and searches.
void PVPPlayer::beginFight()
{
    targetArmy_ = army_;
    int id = idNumber_;
    if (id > 5)
        id -= 5;
    targetId_ = pvpOpposing(side_).getArmyData(targetArmy_).count(id) ? id : 1;
    startTick();
}

void PVPPlayer::endFight()
{
    stopActions();
    if (display_ && !removed_)
        display_->playSelectedAnimation();
}

// Clearing skillFlag_ matters as much as stopping the actions, because tick does no targeting or
// attacking while it is non-zero. A unit in the air keeps its node actions and its status.
void PVPPlayer::stopActions()
{
    if (getType() == 7 && character_)
        character_->stopNormalSkill();
    if (node_ && !inAir_) {
        node_->stopAllActions();
        // Its walk ends with its actions: a unit left marked as walking would wait for an arrival
        // that never comes, and stand for good once the status that stopped it ends.
        if (status == MOVE)
            status = WAIT;
    }
    if (display_)
        display_->stopAnimation();
    isSkilling_ = 0;
    skillFlag_ = 0;
    dropAfterSkill();
}

// The effect may already have left its parent by itself, so the parent is checked before removal.
// The reference is let go either way.
void PVPPlayer::dropAfterSkill()
{
    if (afterSkill_ && afterSkill_->getParent())
        afterSkill_->removeFromParent();
    afterSkill_.reset();
}

void PVPPlayer::setAfterSkill(std::shared_ptr<engine::Node> effect)
{
    dropAfterSkill();
    afterSkill_ = std::move(effect);
}

void PVPPlayer::changeStatus(const std::string& name)
{
    if (name == "WAIT")
        status = WAIT;
    else if (name == "MOVE")
        status = MOVE;
    else if (name == "ATTACK")
        status = ATTACK;
    else if (name == "READY")
        status = READY;
    else if (name == "FIGHT")
        status = FIGHT;
}

// The common gate for target lookups here: no id, an erased unit and a dying unit all come out as
// null. The pointer is not owning, so use it at once and do not store it.
PVPPlayer* PVPPlayer::targetBody() const
{
    if (targetId_ < 0)
        return nullptr;
    auto* u = pvpOpposing(side_).findBody(targetArmy_, targetId_);
    return u && !u->getDieFlag() ? u : nullptr;
}

PVPPlayerPtr PVPPlayer::getTargetUnit() const
{
    auto* u = targetBody();
    return u ? u->shared_from_this() : nullptr;
}

const TowerTarget& PVPPlayer::getTarget() const
{
    // Asked many times a tick: rebuilt only when the target changed. A unit still held by the
    // cache is alive, so no other can stand at its address.
    auto* u = targetBody();
    if (u != targetCacheOf_ || (u && targetCache_.tower.expired())) {
        targetCache_ = TowerTarget::ofTower(u ? u->shared_from_this() : nullptr);
        targetCacheOf_ = u;
    }
    return targetCache_;
}

// While skillFlag_ is 1 the answer is the stored point, not the target's present place, so a skill
// keeps its aim when the target walks or dies. This call also writes useSkillFlag_, which
// setSustainSing reads to decide whether the skill must be stopped; getTargetInitPt reads the live
// position without that effect.
std::optional<engine::Vec2> PVPPlayer::getTargetPt()
{
    if (skillFlag_ == 1) {
        useSkillFlag_ = targetPt_.has_value();
        return targetPt_;
    }
    if (auto* t = targetBody())
        return t->getPosition();
    return std::nullopt;
}

std::optional<engine::Vec2> PVPPlayer::getTargetInitPt() const
{
    if (auto* t = targetBody())
        return t->getPosition();
    return std::nullopt;
}

double PVPPlayer::getTargetAngle() const { return Global::countAngleForUp(getPosition(), targetPt_); }

// A lost target clears only the id; targetPt_ keeps its last value, whereas dropTarget resets
// both.
bool PVPPlayer::judgeTargetExist(int)
{
    if (!targetBody()) {
        targetId_ = -1;
        return false;
    }
    targetPt_ = getTargetPt();
    return true;
}

void PVPPlayer::dropTarget()
{
    targetId_ = -1;
    targetPt_.reset();
}

PVPPlayer* PVPPlayer::nearestIn(int army) const
{
    PVPPlayer* best = nullptr;
    double bestDistance = 0;
    const auto at = getPosition();
    for (auto* u : pvpOpposing(side_).units(army)) {
        if (!u || u->getDieFlag())
            continue;
        // A lord takes the opposing lord of that army as soon as it is met, however near the
        // soldiers are.
        if (isLord() && u->isLord())
            return u;
        const double d = at.distance(u->getPosition());
        // The strict comparison leaves a tie with the lower id, since units are listed by id.
        if (!best || d < bestDistance) {
            best = u;
            bestDistance = d;
        }
    }
    return best;
}

// Tries the army already aimed at, then that army's row of kFallback. From army 3 the order is 2,
// 4, 1, 5. The army found becomes targetArmy_, so the next search starts from it. When nobody is
// left, targetId_ stays -1.
bool PVPPlayer::searchTarget()
{
    targetId_ = -1;
    if (auto* u = nearestIn(targetArmy_)) {
        targetId_ = u->getIdNumber();
        return true;
    }
    diffFlag_ = false;
    // The value indexes kFallback below, so it must lie in 1 to 5 first.
    if (targetArmy_ < 1 || targetArmy_ > 5)
        targetArmy_ = army_;
    for (int army : kFallback[static_cast<size_t>(targetArmy_ - 1)]) {
        if (auto* u = nearestIn(army)) {
            targetArmy_ = army;
            targetId_ = u->getIdNumber();
            return true;
        }
    }
    return false;
}

// Callers that pass no arrival function get READY at the end, which lets findOtherToFight start
// another walk if the target is still out of range.
void PVPPlayer::walkTo(engine::Vec2 point, void (*arrived)(PVPPlayer&))
{
    const auto at = getPosition();
    // A positive x scale faces left and a negative one right. Taking the absolute value first
    // makes repeated calls keep the same facing, and an equal x leaves it alone.
    if (point.x < at.x)
        node_->setScaleX(std::fabs(node_->getScaleX()));
    else if (point.x > at.x)
        node_->setScaleX(-std::fabs(node_->getScaleX()));
    // An earlier walk is dropped together with its arrival callback, so two arrivals can't both
    // set the status.
    node_->stopAllActions();
    if (display_)
        display_->playMoveAnimation();
    status = MOVE;
    // MoveSpeed is the time in seconds for one grid width, so a larger value is slower. With a
    // grid width of 100 and a MoveSpeed of 0.5, a distance of 300 takes 1.5 seconds.
    const float seconds = static_cast<float>(at.distance(point) * row_->MoveSpeed / Global::gridWidth);
    std::weak_ptr<PVPPlayer> weak = weak_from_this();
    auto walk = engine::Sequence::create({engine::MoveTo::create(seconds, point), engine::CallFunc::create([weak, arrived] {
                                              auto u = weak.lock();
                                              if (!u)
                                                  return;
                                              if (arrived)
                                                  arrived(*u);
                                              else
                                                  u->status = READY;
                                          })});
    walk->setTag(kWalkTag);
    node_->runAction(walk);
}

// The tick is stopped before the walk back, or it would search for a new target and turn the unit
// round on its way. It stops for dead and removed units too, which then skip the walk.
void PVPPlayer::returnReady()
{
    skillFlag_ = 0;
    cooldown = 0;
    dropTarget();
    attackKind = NONE;
    stopTick();
    if (!node_ || removed_ || dead_)
        return;
    walkTo(startPt_, [](PVPPlayer& u) {
        u.faceOpposingSide();
        u.playHoldAnimation();
        u.status = READY;
        // Only the lord reports, so an army's return is announced by one unit and not by each
        // soldier.
        if (u.isLord())
            PVPControl::lordReady(u.side_, u.army_);
    });
}

// Chooses the first leg towards a newly found target, bending the path by how many armies apart
// the two are. With a grid width of 100, a unit of army 1 aiming at army 3 at (400, 300) has d = 2
// and o = -100, so it walks to (480, 200). In the same army it goes straight to the target.
void PVPPlayer::approach()
{
    auto* t = targetBody();
    if (!t)
        return;
    const auto at = getPosition();
    const auto to = t->getPosition();
    const int d = std::abs(army_ - targetArmy_);
    const float o = army_ > targetArmy_ ? Global::gridWidth : -Global::gridWidth;
    engine::Vec2 point = to;
    switch (d) {
    case 1: point = {(at.x + to.x) / 2, to.y + o}; break;
    case 2: point = {1.2f * to.x, to.y + o}; break;
    case 3: point = {1.2f * to.x + Global::gridWidth, to.y + o}; break;
    case 4: point = {1.2f * to.x + Global::gridWidth, to.y}; break;
    default: break;
    }
    walkTo(point);
}

// Tells tick what to do: 2 means in range and ready to attack, 1 means walking, and nothing means
// no opponent was found. In that last case the tick is stopped, and a later startTick is needed to
// wake the unit.
std::optional<int> PVPPlayer::findOtherToFight()
{
    auto* t = targetBody();
    if (!t) {
        if (!searchTarget()) {
            stopTick();
            return std::nullopt;
        }
        // searchTarget has just stored the id of a living unit, so this lookup can't be null.
        t = targetBody();
        if (getPosition().distance(t->getPosition()) <= range_)
            return 2;
        approach();
        return 1;
    }
    targetPt_ = t->getPosition();
    if (getPosition().distance(*targetPt_) <= range_)
        return 2;
    // A walk under way is not restarted each tick. It leads to where the target stood when it
    // began, and the unit aims anew after arriving.
    if (status != MOVE)
        walkTo(*targetPt_);
    return 1;
}

void PVPPlayer::tick(float dt)
{
    if (!PVPControl::isStart() || dead_ || removed_)
        return;
    const float offset = isLord() ? 0.f : 10.f * static_cast<float>(Global::scaleFactor);
    // Units lower on the screen are drawn in front. With a height of 640, y = 200 and a scale
    // factor of 1, a lord gets 440 and a soldier 430, so the lord covers a soldier at the same
    // height.
    node_->setLocalZOrder(static_cast<int>(Global::winSize.height - getPosition().y - offset));
    // A queued hit, a burn or its own attack could end the unit: then it is held to the tick's end.
    PVPPlayerPtr keep;
    // At most one queued hit is taken per tick, and none while busy_ is set; the rest wait in
    // order.
    if (!busy_ && !hitQueue_.empty()) {
        keep = shared_from_this();
        const double amount = hitQueue_.front();
        hitQueue_.pop_front();
        beHurt(amount, "");
        if (dead_)
            return;
    }
    if (buff) {
        if (!keep && buff->mayHurt())
            keep = shared_from_this();
        buff->buffUpdate(dt);
    }
    if (dead_)
        return;
    fearContinue();
    if (skillFlag_ != 0 || (buff && buff->getStopFlag()))
        return;
    // Time also counts while walking, so a unit that walked long enough strikes on the tick it
    // comes into range. It does not count during a skill or a stopping status, because of the
    // return above.
    cooldown += dt;
    const auto found = findOtherToFight();
    if (!found || *found != 2)
        return;
    if (status == MOVE) {
        node_->stopAllActions();
        playHoldAnimation();
    }
    status = ATTACK;
    sideStep();
    if (cooldown >= cd) {
        if (!keep)
            keep = shared_from_this();
        attackStep();
        // Cleared after the attack step, so a cooldown that stopSkill fills during that step is
        // overwritten.
        cooldown = 0;
    }
}

void PVPPlayer::setDiffFlag(bool flag)
{
    diffFlag_ = flag;
    if (!flag || !node_)
        return;
    // A new mark restarts the second: the waiting entry goes by its handle, as a key would be
    // searched for among every timer of the battle.
    if (diffTimer_)
        engine::Director::getInstance().getScheduler().unschedule(diffTimer_);
    std::weak_ptr<PVPPlayer> weak = weak_from_this();
    diffTimer_ = node_->scheduleOnce(
        [weak](float) {
            if (auto u = weak.lock()) {
                u->diffFlag_ = false;
                // Zero means no timer is waiting. Without this, the next mark would try to
                // unschedule a handle that has already fired.
                u->diffTimer_ = 0;
            }
        },
        1.f, {});
}

// Separates units of one army standing within a quarter of a grid width. Both get the mark, so the
// neighbour does not step aside as well, and the return limits the unit to one step for the first
// neighbour found.
void PVPPlayer::sideStep()
{
    if (isLord() || diffFlag_)
        return;
    const float d = Global::gridWidth / 4;
    const auto at = getPosition();
    for (auto* u : pvpRegistry(side_).units(army_)) {
        if (!u || u == this || u->getDieFlag() || at.distance(u->getPosition()) > d)
            continue;
        u->setDiffFlag(true);
        diffFlag_ = true;
        // Facing the army of its own number the unit shifts vertically; otherwise it shifts
        // horizontally.
        const engine::Vec2 delta = targetArmy_ == army_ ? engine::Vec2{0, d} : engine::Vec2{d, 0};
        std::weak_ptr<PVPPlayer> weak = weak_from_this();
        node_->runAction(engine::Sequence::create(
            {engine::MoveBy::create(static_cast<float>(d * row_->MoveSpeed / Global::gridWidth), delta),
             engine::CallFunc::create([weak] {
                 if (auto self = weak.lock())
                     self->diffFlag_ = false;
             })}));
        return;
    }
}

// The order sets the priority: a full energy bar, then a ready trigger skill, then a normal
// attack. Silence blocks only the cast. Each lord's normal attack adds to the trigger count, while
// soldiers go straight to the normal attack.
void PVPPlayer::attackStep()
{
    status = ATTACK;
    if (isLord() && energy >= 100 && !(buff && buff->getSilent())) {
        cast();
        return;
    }
    if (isLord() && triggerSkill_ && triggerSkill_->canPlayTriggerSkill() && getType() != 7) {
        attackKind = TRIGGER;
        judgeRotationFlag(getTargetPt());
        playTriggerSkillAnimation();
        return;
    }
    if (isLord() && triggerSkill_)
        triggerSkill_->increaseTriggerCount();
    attackKind = NORMAL;
    judgeRotationFlag(getTargetPt());
    playNormalSkillAnimation();
}

// A soldier's gain goes to its army's living lord. Once that lord is gone, the soldier keeps it
// for itself.
void PVPPlayer::increasePower(double amount)
{
    if (dead_)
        return;
    if (!isLord()) {
        if (auto* lord = pvpRegistry(side_).findBody(army_, 0); lord && !lord->getDieFlag()) {
            lord->increasePower(amount);
            return;
        }
    }
    // Gains at full energy are ignored, so energyFull is shown once per filling.
    if (energy >= 100)
        return;
    energy += Formula::countPVPPower(amount) * Control::pvpFac;
    if (energy >= 100) {
        energy = 100;
        look_->energyFull();
    }
}

void PVPPlayer::cast()
{
    // Emptied before onCastComplete, which may give energy back through increasePower; at 100 that
    // refund would be ignored.
    energy = 0;
    auto* t = targetBody();
    targetPt_ = t ? std::optional(t->getPosition()) : std::nullopt;
    // stopSkill puts a type 14 unit back on this point.
    initPt_ = getPosition();
    isSkilling_ = 1;
    onCastComplete();
    look_->energySpent();
    if (!character_)
        return;
    switch (getType()) {
    case 4: character_->skillMusicFLag = true; break;
    case 5: character_->fireRainAfterSkillFlag = true; break;
    case 7: character_->stopNormalSkill(); break;
    case 8:
        if (triggerSkill_ && triggerSkill_->canPlayTriggerSkill())
            endTriggerSkillWeaponEffect();
        break;
    default: break;
    }
}

// Starts the active skill, or ends the cast at once if there is none. Type 14 needs a target
// point: without one, or when skillFamily2 refuses, the cast ends and a large amount is returned,
// capped at 100 by increasePower. A family 2 skill that starts is run by the character and skips
// skillAttack.
void PVPPlayer::onCastComplete()
{
    if (!activeSkill_) {
        stopSkill();
        return;
    }
    if (getType() == 14) {
        if (!targetPt_) {
            stopSkill();
            increasePower(100000);
            return;
        }
        useSkillFlag_ = true;
        if (activeSkill_->getSkillFamily() == 2) {
            if (!character_ || !character_->skillFamily2()) {
                stopSkill();
                increasePower(100000);
            }
            return;
        }
    }
    activeSkill_->skillAttack(*this);
}

void PVPPlayer::playTowerSkillAnimation()
{
    attackKind = SKILL;
    if (getType() == 14 && character_)
        character_->setSkillPosition();
    if (display_)
        display_->playTowerSkillAnimation();
}

bool PVPPlayer::getSustainSing() const { return sustain_ && activeSkill_ && activeSkill_->getCasting() == 1; }

void PVPPlayer::setSustainSing(bool flag)
{
    sustain_ = flag;
    if (flag)
        return;
    dropAfterSkill();
    // stopSkill itself calls this function, and stoppingSkill_ breaks that loop.
    if (useSkillFlag_ && !stoppingSkill_)
        stopSkill();
}

void PVPPlayer::stopSkill()
{
    if (stoppingSkill_)
        return;
    stoppingSkill_ = true;
    if (character_) {
        if (getType() == 7)
            character_->attackStatus = 0;
        if (getType() == 14) {
            setPosition(initPt_);
            character_->skillPositionFlag = 0;
            if (activeSkill_ && activeSkill_->getSkillFamily() == 2)
                character_->recoverFromSkillFamily2();
        }
    }
    // Puts back the weapon effect that cast took off for type 8.
    if (getType() == 8 && triggerSkill_ && triggerSkill_->canPlayTriggerSkill())
        playTriggerSkillWeaponEffect();
    if (getSustainSing())
        setSustainSing(false);
    sustain_ = false;
    useSkillFlag_ = false;
    if (activeSkill_)
        activeSkill_->setNowLoops(0);
    // A full cooldown lets the unit attack on its next tick in range.
    cooldown = cd;
    isSkilling_ = 0;
    skillFlag_ = 0;
    playHoldAnimation();
    // Needed when findOtherToFight had stopped the tick; otherwise it does nothing.
    if (!dead_ && !removed_)
        startTick();
    stoppingSkill_ = false;
}

void PVPPlayer::moveBy(float seconds, engine::Vec2 delta)
{
    if (node_)
        node_->runAction(engine::MoveBy::create(seconds, delta));
}
