// The tower's 0.1 s attack tick, its target search and keeping, facing, damage numbers and the
// status effects put on it.
#include "Tower/Tower.hpp"

#include "Block/BlockMng.hpp"
#include "Monster/MonsterManager.hpp"
#include "Tower/TowerCharacter.hpp"
#include "Tower/TowerDisplay.hpp"
#include "Tower/TowerMng.hpp"
#include "Tower/TowerMonsterLink.hpp"
#include "Tower/TowerSkill.hpp"
#include "account/Formula.hpp"
#include "battle/Fever.hpp"
#include "battle/GameScene.hpp"
#include "battle/Grid.hpp"
#include "battle/RoadGrid.hpp"
#include "battle/SkillControl.hpp"
#include "battle/TouchLayer.hpp"
#include "Tower/TowerSell.hpp"
#include "core/BattleGold.hpp"
#include "core/BattleHelpers.hpp"
#include "core/Effects.hpp"
#include "core/Global.hpp"
#include "guide/GuildHelper.hpp"
#include "engine/Actions.hpp"
#include "engine/Audio.hpp"
#include "engine/Log.hpp"
#include "engine/Sprite.hpp"

#include <array>
#include <cmath>

namespace {

// The first two tags name effect nodes on the tower, so an effect can be taken off before it is
// added again. The third names an action running on towerSprite, so a new scaling replaces the one
// under way.
constexpr int kTransTag = 106;
constexpr int kFeverTag = 105;
constexpr int kScaleActionTag = 7105;

double distance(engine::Vec2 a, engine::Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// An effect of the registry that removes itself when its animation completes (or, for a looping
// one, completes a round).
engine::ArmaturePtr selfRemovingEffect(const std::string& id,
                                       engine::MovementEventType until = engine::MovementEventType::Complete,
                                       const Global::FrameHandlers& handlers = {})
{
    // Null for an id the registry does not know. Callers test the result before they add it, so a
    // missing effect only costs the picture.
    if (!Global::hasEffect(id))
        return nullptr;
    auto effect = Global::createCCSEffect(
        id, handlers, [until](engine::Armature& a, engine::MovementEventType type, const std::string&) {
            // Waiting for LoopComplete ignores a plain Complete too, but waiting for Complete lets
            // a LoopComplete through, so a looping animation then also ends after one round.
            if (type == engine::MovementEventType::Start ||
                (until == engine::MovementEventType::LoopComplete && type != until))
                return;
            // Leaving the parent may drop the last reference while this handler still runs on the
            // armature; the local pointer keeps it alive until the handler returns.
            auto keep = a.shared_from_this();
            a.getAnimation().stop();
            if (a.getParent())
                a.removeFromParent();
        });
    return effect ? effect->armature() : nullptr;
}

}  // namespace

// One timer step. The order of the checks is the rule: each early return freezes every counter
// below it, so moving a block changes what keeps running during a cast, a stop or a
// transformation.
void Tower::tick(float dt)
{
    if (!GameScene::isPlaying() || mDeleted)
        return;
    // Buffs are counted down before any of the returns below. A stop effect would otherwise block
    // the very update that lets it run out.
    if (buff)
        buff->buffUpdate(dt);
    // During the active or the trigger skill the cooldown stands still, unlike during a normal
    // attack.
    if (isSkilling != 0 || skillFlag == 2 || skillFlag == 1)
        return;
    // The cooldown runs on during the normal attack's animation, so it is measured from the start
    // of one attack to the next. With cd 1.0 and an animation of 0.4 s, the next attack is due
    // about 0.6 s after the animation ends.
    if (skillFlag == 3) {
        count += dt;
        return;
    }
    if (getIsStop())
        return;
    // Gold cell: pays every 5 s.
    if (auto g = getGrid()) {
        if (auto road = g->getRoadGrid(); road && road->getType() == 6) {
            const auto val = Formula::getRoadGridVal(6);
            const double period = val && val->timer ? *val->timer : 5;
            // The timer is compared before dt is added, so the tick that pays already counts
            // towards the next payment. Only ticks that get this far count: time spent in casts,
            // stops and attack animations does not bring the gold nearer.
            if (goldTimer_ >= period) {
                Global::dieGetMoney(static_cast<long long>(road->getEffect()), g->getPosition());
                goldTimer_ = 0;
            }
            goldTimer_ += dt;
        }
    }
    // Power cell.
    if (level_ >= 3 && powerPerSec != 0) {
        // Needs level 3 and an amount set through setIncreasePowerPerSec. Like the gold cell, it
        // stands above the transformation check, so a transformed tower still gains from its cell.
        increasePowerCount += dt;
        if (increasePowerCount > 3) {
            if (const auto* row = Global::RoadGridConfig.find("rg4"))
                if (auto e = selfRemovingEffect(row->TowerEffect))
                    addChild(e, 2);
            increasePower(powerPerSec);
            increasePowerCount = 0;
        }
    }
    // A transformed tower only counts down; its attack cooldown does not advance. The tick that
    // ends the transformation returns as well, so the first attack can come on the next tick at
    // the earliest.
    if (transSeconds_ > 0) {
        transSeconds_ -= dt;
        if (transSeconds_ <= 0)
            recoverFromTrans();
        return;
    }
    count += dt;
    // This type does not search again while its attackStatus is 1, but count has already been
    // advanced above, so an attack may be due as soon as that status ends.
    if (getType() == 7 && character_ && character_->attackStatus == 1)
        return;
    // count is not reset when the search finds nothing. It stays at or above cd, the search
    // repeats on each tick that gets here, and the tower strikes as soon as something comes into
    // reach.
    if (count >= cd)
        findTargetAndAttack();
}

// Picks one action for this turn, in fixed order: the tower-targeting trigger skills of types 15
// and 11, then a trigger skill on an enemy target, then the normal attack. The target fields and
// the facing are set before the skill or animation starts, because those read them back through
// TowerHost.
void Tower::findTargetAndAttack()
{
    if (!normalSkill_)
        return;
    auto self = shared_from_this();
    const double T = triggerSkill_ ? triggerSkill_->getRange() : 0;
    // Takes the first debuffed tower in list order within trigger range, not the nearest one. The
    // walk does not leave out this tower itself. If none qualifies, the turn goes on to the
    // ordinary search.
    if (getType() == 15 && triggerSkill_ && triggerSkill_->canPlayTriggerSkill()) {
        for (auto n = TowerMng::towers.first(); n; n = n->mNext) {
            const auto& other = n->mValue;
            if (other && !other->mDeleted && distance(other->getPosition(), getPosition()) <= T &&
                other->getIfIsDebuffed()) {
                attackFlag_ = AttackFlagTower;
                target_ = TowerTarget::ofTower(other);
                targetPt_ = other->getPosition();
                judgeRotationFlag(targetPt_);
                correctArmature();
                triggerSkill_->triggerSkillJudge(*this);
                return;
            }
        }
    }
    // This type aims its trigger skill at itself, so it needs no search and no turn.
    if (getType() == 11 && triggerSkill_ && triggerSkill_->canPlayTriggerSkill()) {
        attackFlag_ = AttackFlagTower;
        target_ = TowerTarget::ofTower(self);
        targetPt_ = getPosition();
        triggerSkill_->triggerSkillJudge(*this);
        return;
    }
    const auto [trigger, found] = findTargetForAttack();
    // A trigger skill takes the place of the normal attack for this turn; neither the trigger
    // count nor the cooldown is touched here.
    if (found && trigger && triggerSkill_) {
        judgeRotationFlag(targetPt_);
        correctArmature();
        triggerSkill_->triggerSkillJudge(*this);
        return;
    }
    if (found) {
        // Normal attacks are what charge the trigger skill, from level 2 on; type 12 is left out
        // of this charging.
        if (level_ > 1 && getType() != 12 && triggerSkill_)
            triggerSkill_->increaseTriggerCount();
        judgeRotationFlag(targetPt_);
        correctArmature();
        // Busy before the animation: a hero without the movement strikes and ends at once, and
        // that end must not be overwritten.
        skillFlag = 3;
        count = 0;
        playNormalSkillAnimation();
        Fever::increase(normalSkill_->getVimbleEnergy());
        return;
    }
    // Only the target is cleared, while attackFlag_ keeps its value. That is harmless to the next
    // search because it treats a monster id of 0 as no current target.
    target_ = {};
}

double Tower::getRange() const { return normalSkill_ ? normalSkill_->getRange() : 0; }
double Tower::getBlindRange() const { return normalSkill_ ? normalSkill_->getBlindRange() : 0; }

// Slot 1 is the normal skill, 2 the trigger skill and any other number the active one. The other
// slot methods below choose in the same way.
int Tower::getIsRanged(int slot) const
{
    const TowerSkill* s = slot == 1 ? normalSkill_.get() : slot == 2 ? triggerSkill_.get() : activeSkill_.get();
    return s ? s->getIsSkyOrGround() : 0;
}

// Tells whether one monster can be struck now: it must be known to the link, lie within range and
// pass canStrike for this tower type. Id 0 means no monster.
bool Tower::passes(int uuid, int skyOrGround, double range, bool blind) const
{
    // One lookup, and the cheap range test before the flags.
    const auto& link = TowerMng::monsterLink;
    if (uuid == 0 || !link.target)
        return false;
    const auto monster = link.target(uuid);
    if (!monster)
        return false;
    const double d = distance(monster->displayPosition, getPosition());
    if (d > range || !TowerMng::canStrike(*monster, skyOrGround, getType()))
        return false;
    // Only type 13 has a blind zone, and only when the caller asks for it. With blind range 80 and
    // range 200, a monster at 60 fails, one at 80 or 200 passes and one at 201 fails.
    return !(blind && getType() == 13 && d < getBlindRange());
}

// Answers {use the trigger skill, found a target}. Candidates are tried in order: focused
// obstacle, focused monster, current target, then the live monsters. A search that finds nothing
// leaves the target fields as they were.
std::pair<bool, bool> Tower::findTargetForAttack()
{
    const auto& link = TowerMng::monsterLink;
    const bool trig = level_ >= 2 && triggerSkill_ && triggerSkill_->judgeCanTrigger();
    const double R = getRange();
    const double T = triggerSkill_ ? triggerSkill_->getRange() : 0;
    const int normalFlag = getIsRanged(1);
    const int triggerFlag = getIsRanged(2);
    // The only place where this search commits to a monster; the flag, target and point are set
    // together so they describe the same one.
    auto take = [&](int uuid) {
        attackFlag_ = AttackFlagMonster;
        target_ = TowerTarget::ofMonster(uuid);
        targetPt_ = link.displayPosition ? link.displayPosition(uuid) : std::nullopt;
    };
    // The focused obstacle first; out of reach, the turn passes to the current target, not to a
    // focused monster.
    if (GameScene::clickFlag == 2 && BlockMng::nowBlock) {
        const auto here = getPosition();
        auto takeBlock = [&] {
            attackFlag_ = AttackFlagBlock;
            target_ = TowerTarget::ofBlock(BlockMng::nowBlock);
            targetPt_ = BlockMng::nowBlock->getPosition();
        };
        // The trigger skill may hit an obstacle only when its getObjectIsIn is 1. Its reach is
        // tested without the blind range, which applies to the normal attack below.
        if (trig && triggerSkill_->getObjectIsIn() == 1 && BlockMng::judgeClickBlockDis(here, T)) {
            takeBlock();
            return {true, true};
        }
        if (BlockMng::judgeClickBlockDis(here, R, getBlindRange())) {
            takeBlock();
            return {false, true};
        }
    }
    // The trigger skill is tested first for each candidate, with its own range and sky or ground
    // flag. With normal range 150 and trigger range 200, a monster at 180 is taken when the
    // trigger skill is ready and passed over when it is not.
    auto tryMonster = [&](int uuid) -> std::optional<std::pair<bool, bool>> {
        if (trig && passes(uuid, triggerFlag, T, false)) {
            take(uuid);
            return std::pair{true, true};
        }
        if (passes(uuid, normalFlag, R, true)) {
            take(uuid);
            return std::pair{false, true};
        }
        return std::nullopt;
    };
    if (GameScene::clickFlag == 1 && MonsterManager::nowMonsterUUID)
        if (auto r = tryMonster(*MonsterManager::nowMonsterUUID))
            return *r;
    // Holding on to the previous target while it still passes keeps the tower from changing
    // monsters with each shot.
    if (attackFlag_ == AttackFlagMonster && target_.monsterUUID != 0)
        if (auto r = tryMonster(target_.monsterUUID))
            return *r;
    if (link.liveMonsters)
        for (int uuid : link.liveMonsters())
            if (auto r = tryMonster(uuid))
                return *r;
    return {false, false};
}

// Checks the chosen target again after the search. For a monster that is gone it may switch
// target_ to another one near the last known point, so callers must read the target after this
// call, not before.
bool Tower::judgeTargetExist(int skyOrGround)
{
    const auto& link = TowerMng::monsterLink;
    switch (attackFlag_) {
    case AttackFlagMonster: {
        if (target_.monsterUUID != 0 && TowerMng::monsterExist(target_.monsterUUID)) {
            // Refreshing the point on each successful check leaves the last known place behind
            // when the monster disappears; the search for a replacement starts from there.
            targetPt_ = link.position(target_.monsterUUID);
            return true;
        }
        if (!targetPt_)
            return false;
        // The search measures window points: take the map point there first.
        const engine::Vec2 world{targetPt_->x + Global::diffX, targetPt_->y + Global::diffY};
        if (auto other = TowerMng::findAnotherMonsterToAttack(world, skyOrGround)) {
            target_ = TowerTarget::ofMonster(*other);
            targetPt_ = link.position(*other);
            return true;
        }
        return false;
    }
    // An obstacle that is gone gets no replacement, and a tower target is taken as present without
    // a check.
    case AttackFlagBlock:
        return BlockMng::blockExist(target_.block);
    case AttackFlagTower:
        return true;
    default:
        return false;
    }
}

void Tower::setTarget(const TowerTarget& target) { target_ = target; }

// The aim point in map coordinates. It is not a plain getter: during a cast it answers the skill's
// aim point and records in useSkillFlag_ whether there was one.
std::optional<engine::Vec2> Tower::getTargetPt()
{
    if (isSkilling != 0) {
        useSkillFlag_ = skillPt_.has_value();
        return skillPt_;
    }
    const auto& link = TowerMng::monsterLink;
    switch (attackFlag_) {
    case AttackFlagMonster:
        return target_.monsterUUID != 0 && link.position ? link.position(target_.monsterUUID) : std::nullopt;
    case AttackFlagBlock:
        return target_.block ? std::optional(target_.block->getPosition()) : std::nullopt;
    case AttackFlagTower: {
        // The target tower is held weakly, so one that has been destroyed gives no point.
        auto other = target_.tower.lock();
        return other ? std::optional(other->getPosition()) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// The window counterpart of getTargetPt, with the same side effect during a cast. The map offset
// is added to a skill point: (100, 50) with offset (-30, 10) gives (70, 60). A tower as target has
// no answer here.
std::optional<engine::Vec2> Tower::getTargetWorldPosition()
{
    if (isSkilling != 0) {
        useSkillFlag_ = skillPt_.has_value();
        if (!skillPt_)
            return std::nullopt;
        return engine::Vec2{skillPt_->x + Global::diffX, skillPt_->y + Global::diffY};
    }
    const auto& link = TowerMng::monsterLink;
    if (attackFlag_ == AttackFlagMonster && target_.monsterUUID != 0 && link.armaturePosition)
        return link.armaturePosition(target_.monsterUUID);
    if (attackFlag_ == AttackFlagBlock && target_.block)
        return target_.block->getArmaturePosition();
    return std::nullopt;
}

TowerTargetObject Tower::getTargetObject() const
{
    TowerTargetObject out;
    if (attackFlag_ == AttackFlagMonster) {
        if (TowerMng::monsterExist(target_.monsterUUID)) {
            auto it = MonsterManager::mAllMonsters.find(target_.monsterUUID);
            if (it != MonsterManager::mAllMonsters.end())
                out.monster = it->second;
        }
    } else if (BlockMng::blockExist(target_.block)) {
        out.block = target_.block;
    }
    return out;
}

// Turns the angle to the point into a facing from 1 to 12. Negative angles give 1 to 6 and the
// rest 7 to 12, each the mirror of the flag six lower: -80 gives 3 and 80 gives 9. Type 7 keeps
// its facing, and so does a call without a point.
void Tower::judgeRotationFlag(std::optional<engine::Vec2> point)
{
    if (!point || getType() == 7)
        return;
    const double a = Global::countAngleForUp(getPosition(), *point);
    if (a >= 0) {
        rotationFlag = a < 15 ? 7 : a < 75 ? 8 : a < 90 ? 9 : a < 105 ? 10 : a < 165 ? 11 : 12;
    } else {
        rotationFlag = a >= -15 ? 1 : a >= -75 ? 2 : a >= -90 ? 3 : a >= -105 ? 4 : a >= -165 ? 5 : 6;
    }
}

void Tower::correctArmature()
{
    if (!towerSprite)
        return;
    // Only the sign of the scale changes. Its size is kept because feverPlayScale may have
    // enlarged the sprite, and taking the absolute value makes repeated calls harmless.
    const float size = std::fabs(towerSprite->getScaleX());
    towerSprite->setScaleX(rotationFlag <= 6 ? size : -size);
}

// Returns the animation name's suffix for the current facing and, for most entries, also flips the
// sprite, so it must be called when the animation is about to play. An unknown mode is logged and
// leaves the sprite alone.
std::string Tower::judgeAnimationDirection(int mode)
{
    // Suffix and turn per flag 1..6; flags 7..12 take the same suffix mirrored.
    struct Entry {
        const char* suffix;
        char turn;   // '+' unmirrored, '=' unchanged (mirrored for the right side below)
    };
    static const std::array<std::array<Entry, 6>, 4> table = {{
        {{{"", '+'}, {"", '+'}, {"", '+'}, {"", '+'}, {"", '+'}, {"", '+'}}},
        {{{"_LT", '+'}, {"_LT", '+'}, {"_LT", '+'}, {"_LB", '+'}, {"_LB", '+'}, {"_LB", '+'}}},
        {{{"_LT", '+'}, {"_LT", '+'}, {"", '+'}, {"", '+'}, {"_LB", '+'}, {"_LB", '+'}}},
        {{{"_T", '='}, {"_LT", '+'}, {"", '+'}, {"", '+'}, {"_LB", '+'}, {"_B", '='}}},
    }};
    if (mode < 0 || mode > 3) {
        engine::logDebug("flag is error! flag:" + std::to_string(mode));
        return "";
    }
    const int flag = std::clamp(rotationFlag, 1, 12);
    const bool right = flag > 6;
    // Flags 7 to 12 fold onto columns 0 to 5. In mode 3, flag 8 gives column 1, so "_LT" with a
    // negative scale; flag 12 gives column 5, "_B", and the sprite keeps the sign it has.
    const Entry& e = table[static_cast<size_t>(mode)][static_cast<size_t>((flag - 1) % 6)];
    if (e.turn != '=' && towerSprite) {
        const float size = std::fabs(towerSprite->getScaleX());
        towerSprite->setScaleX(right ? -size : size);
    }
    return e.suffix;
}

// The window position of the skill's first exit point. The offset's x is negated for the mirrored
// facings: offset (12, 30) with flag 8 and the tower at (200, 100) gives (188, 130). Without the
// skill or a display it is the tower's own position.
engine::Vec2 Tower::getWayOut1(int slot) const
{
    const TowerSkill* s = slot == 1 ? normalSkill_.get() : slot == 2 ? triggerSkill_.get() : activeSkill_.get();
    engine::Vec2 p = s && display_ ? display_->getPositionByName(s->getWayOut1()) : engine::Vec2{};
    if (rotationFlag > 6)
        p.x = -p.x;
    const auto w = getWorldPosition();
    return {p.x + w.x, p.y + w.y};
}

engine::Vec2 Tower::getWayOut2(int slot) const
{
    const TowerSkill* s = slot == 1 ? normalSkill_.get() : slot == 2 ? triggerSkill_.get() : activeSkill_.get();
    engine::Vec2 p = s && display_ ? display_->getPositionByName(s->getWayOut2()) : engine::Vec2{};
    if (rotationFlag > 6)
        p.x = -p.x;
    const auto w = getWorldPosition();
    return {p.x + w.x, p.y + w.y};
}

double Tower::getDamage(int hit, int slot) const
{
    const TowerSkill* s = slot == 1 ? normalSkill_.get() : slot == 2 ? triggerSkill_.get() : activeSkill_.get();
    if (!s)
        return 0;
    // The attack values are passed as they stand now, so share changes from buffs and cells count
    // in each hit.
    return s->getDamage(display_ && display_->getDoubleAttackFlag(), hit, pAttack, mAttack);
}

TowerAttack Tower::getAtt(int slot, int hit) const
{
    const TowerSkill* s = slot == 1 ? normalSkill_.get() : slot == 2 ? triggerSkill_.get() : activeSkill_.get();
    if (!s)
        return {};
    return s->getAtt(display_ && display_->getDoubleAttackFlag(), hit, pAttack, mAttack);
}

// Adds the passive share of types 8 and 13 to the hit and critical levels. The result is a copy
// and the tower's own stats stay unchanged: critical 20 with attribute 0.5 answers 30. For type
// 13, family 1 counts only against flying targets, so the caller must pass that correctly.
TowerAttackAttri Tower::getAttAttri(int slot, bool flying) const
{
    const int type = getType();
    const TowerSkill* normal = normalSkill_.get();
    const TowerSkill* trigger = triggerSkill_.get();
    if (type == 8 && slot == 1 && normal && normal->getSkillFamily() == 1)
        return {hitLevel, critical * (1 + normal->getAttribute())};
    if (type == 8 && slot == 2 && trigger && trigger->getSkillFamily() == 1)
        return {hitLevel, critical * (1 + trigger->getAttribute())};
    if (type == 13 && slot == 1 && normal && normal->getSkillFamily() == 2)
        return {hitLevel * (1 + normal->getAttribute()), critical};
    if (type == 13 && slot == 1 && normal && normal->getSkillFamily() == 1 && flying)
        return {hitLevel, critical * (1 + normal->getAttribute())};
    return {hitLevel, critical};
}

void Tower::propChange(const std::string& id, const std::string& prop, double value, double seconds, int stack,
                       const std::string& effect, const std::string& backEffect)
{
    // A negative value is what marks a debuff here, and only debuffs can be refused. The checks
    // come before the Trans branch, so a transformation sent with a negative value can be refused
    // as well.
    if (value < 0) {
        if (buff && buff->getIsImmunity())
            return;
        if (getType() == 14 && skillFlag == 1)
            return;
        if (getType() == 18 && character_) {
            const int flag = character_->getNormalSkillFlag();
            if (flag == 1)
                return;
            // With flag 2 the tower answers with a strike around itself, but there is no return:
            // the debuff is still applied below. Flag 1 blocks it outright.
            if (flag == 2)
                TowerMng::attackAllByPtWithDamage(*this, getPosition(), getDamage(1, 1), 1,
                                                  normalSkill_ ? normalSkill_->getMonsterHitedEffect() : "",
                                                  getRange());
        }
    }
    // A transformation is carried out by the tower itself, since it replaces the display and stops
    // attacks; every other property goes to the buff holder.
    if (prop == "Trans") {
        engine::Audio::getInstance().playEffect("music/witchspell.mp3");
        transform(seconds);
    } else if (buff) {
        buff->propChange(id, prop, value, seconds, stack, effect, backEffect);
    }
}

void Tower::disperseDebuff(const std::string& effect)
{
    if (buff)
        buff->disperseDebuff(effect);
}

void Tower::transform(double seconds)
{
    // A cast under way would keep the attack timer stopped for good: end it first.
    if (isSkilling != 0)
        stopSkill();
    // Puts the tower back on its own cell, in case something had moved it before the
    // transformation.
    if (auto g = getGrid())
        setPosition(g->getPosition());
    if (display_)
        display_->transfiguration();
    removeEffectByTag(kTransTag);
    // The cake stands in for the tower until it recovers.
    std::weak_ptr<Tower> weak = weak_from_this();
    // Runs later, from a frame event of the bubble, so it holds the tower weakly and checks that
    // it is still transformed. An event that arrives after recovery adds no cake.
    auto showCake = [weak](std::optional<engine::Vec2> from) {
        auto t = weak.lock();
        if (!t || !t->effectSprite || !t->getTransfiguration())
            return;
        t->removeEffectByTag(kTransTag);
        auto cake = engine::Sprite::createWithSpriteFrameName("alphabg/cake_img.png");
        t->addChild(cake, 2, 0, kTransTag);
        if (from) {
            cake->setPosition(*from);
            cake->runAction(engine::MoveTo::create(0.2f, {0, 0}));
        }
    };
    engine::ArmaturePtr bubble;
    Global::FrameHandlers handlers;
    if (Global::MonsterEffectCsv.find("eff_Level3BOSS_Bubble")) {
        // The handler has to exist before the armature it refers to, so it looks it up through
        // this holder, which is filled after creation. The reference is weak so that the handler
        // does not keep the effect alive.
        auto holder = std::make_shared<std::weak_ptr<engine::Armature>>();
        handlers["onEffect"] = [holder, showCake](const Global::MonsterEffectCsvRecord&) {
            auto b = holder->lock();
            std::optional<engine::Vec2> from;
            if (b)
                if (auto center = b->getBone("Center")) {
                    // The cake starts where the bubble's centre is drawn and slides to the tower's
                    // origin in 0.2 s.
                    from = engine::Vec2{b->getPosition().x + center->getPosition().x,
                                        b->getPosition().y + center->getPosition().y};
                    center->changeDisplayWithIndex(1);
                }
            showCake(from);
        };
        bubble = selfRemovingEffect("eff_Level3BOSS_Bubble", engine::MovementEventType::LoopComplete, handlers);
        *holder = bubble;
    }
    if (bubble) {
        // The hero shows inside the bubble until the cake takes its place.
        if (auto center = bubble->getBone("Center"); center && display_)
            if (auto inner = display_->createTowerArmature()) {
                inner->getAnimation().play("Idle");
                center->addDisplay(inner, 1);
            }
        addChild(bubble, 2);
    } else {
        showCake(std::nullopt);
    }
    hideCanUpgrade();
    // The time is set, not added: a second transformation restarts the countdown with its own
    // length.
    transSeconds_ = seconds;
    // Both flags must be cleared. tick returns early while either shows a skill or attack, and the
    // transformation would then never count down.
    skillFlag = 0;
    isSkilling = 0;
    if (getType() == 7 && character_)
        character_->stopNormalSkill();
    // The countdown lives in tick, so a stopped timer is started again, except for a tower that is
    // being sold or upgraded.
    if (!updating_ && !readyToSell_ && !upgrading)
        startUpdate();
}

void Tower::recoverFromTrans()
{
    transSeconds_ = 0;
    removeEffectByTag(kTransTag);
    if (auto e = selfRemovingEffect("eff_recovery", engine::MovementEventType::LoopComplete)) {
        e->setScaleX(1.6f);
        addChild(e, 2, 100);
    }
    if (display_)
        display_->recoverFromTransfiguration();
    // transform hid the upgrade marker, so it is shown again here if the gold suffices now.
    if (Global::battleGold() >= getUpgradePrice())
        showCanUpgrade();
}

// Prepares the tower for being carried off. False means it is immune and nothing was changed;
// after true, its animation and attack timer are stopped.
bool Tower::beginThrow()
{
    if (buff && buff->getIsImmunity())
        return false;
    if (getType() == 7 && character_ && character_->attackStatus == 1)
        character_->stopNormalSkill();
    stopAnimation();
    stopUpdate();
    // Aiming from this tower ends and its menu closes: both would act on a tower that is leaving.
    if (TouchLayer::clickGrid && TouchLayer::clickGrid->getTower().get() == this) {
        if (SkillControl::useSkillFlag)
            SkillControl::hideRange();
        if (TowerSell::openFlag)
            TowerSell::hideTowerSell();
    }
    return true;
}

void Tower::showSurprise()
{
    if (!effectSprite)
        return;
    // Removing the old mark first keeps repeated calls from stacking several on the tower.
    removeEffectByTag(102);
    engine::ArmatureDataManager::getInstance().addArmatureFileInfo(
        "Eff/Monster/Surprise_E_Cast/Surprise_E_Cast.ExportJson");
    auto a = engine::Armature::create("Surprise_E_Cast");
    a->getAnimation().playWithIndex(0);
    addChild(a, 2, 2, 102);
}

void Tower::removeSurprise()
{
    if (effectSprite)
        removeEffectByTag(102);
}

void Tower::playHitAnimation(const std::string& effect)
{
    if (auto e = selfRemovingEffect(effect))
        addChild(e, 2);
}

void Tower::beSkillSelected()
{
    // The aiming tint at half strength; the hero itself stays opaque, so the reset leaves no trace.
    if (display_)
        display_->setColor({255, 48, 48});
}

void Tower::feverPlayScale(float scale)
{
    if (!towerSprite)
        return;
    // While the fever scale is in force, a request to go back to 1 is ignored, so that it cannot
    // shrink the tower early. Fever::scale must therefore be 1 again before the tower can be
    // reset.
    if (Fever::scale != 1 && scale == 1.f)
        return;
    towerSprite->stopActionByTag(kScaleActionTag);
    const float size = std::fabs(towerSprite->getScaleX());
    // The speed is constant at 0.15 of scale per 0.3 s: from 1 to 1.15 takes 0.3 s, from 1.05 to
    // 1.15 only 0.2 s. A change started halfway therefore does not look slower.
    const float seconds = 0.3f * std::fabs(scale - size) / 0.15f;
    const float sx = rotationFlag > 6 ? -scale : scale;
    auto action = engine::ScaleTo::create(seconds, sx, scale);
    action->setTag(kScaleActionTag);
    towerSprite->runAction(action);
}

void Tower::feverPlayEffect()
{
    removeEffectByTag(kFeverTag);
    const auto* constants = Global::globalCsv.find(1);
    const std::string id = constants ? constants->TowerEffect : std::string();
    if (!Global::hasEffect(id))
        return;
    // Created without a handler that removes it, unlike the one-shot effects above, so it is taken
    // off by its tag in feverRemoveEffect.
    if (auto e = Global::createCCSEffect(id))
        addChild(e->armature(), 2, 0, kFeverTag);
}

void Tower::feverRemoveEffect() { removeEffectByTag(kFeverTag); }

// Strikes the focused obstacle at once, without a test of range or cooldown; that decision belongs
// to the caller. It does nothing when the obstacle no longer exists.
void Tower::attackBlock()
{
    const auto block = BlockMng::nowBlock;
    if (!BlockMng::blockExist(block))
        return;
    attackFlag_ = AttackFlagBlock;
    target_ = TowerTarget::ofBlock(block);
    targetPt_ = block->getPosition();
    playNormalSkillAnimation();
    // While the lesson holds the monsters back this hero's beam would find nothing: strike at once.
    if (getType() == 7 && !GuildHelper::isShowMonster)
        BlockMng::attackBlock(block, getDamage(1, 1), 1, normalSkill_ ? normalSkill_->getMonsterHitedEffect() : "",
                              this);
}

// The same immediate attack for the focused monster, with the target fields set before the
// animation so that its hit finds them.
void Tower::attackMonster()
{
    if (!MonsterManager::nowMonsterUUID || !TowerMng::monsterExist(*MonsterManager::nowMonsterUUID))
        return;
    const int uuid = *MonsterManager::nowMonsterUUID;
    attackFlag_ = AttackFlagMonster;
    target_ = TowerTarget::ofMonster(uuid);
    targetPt_ = TowerMng::monsterLink.displayPosition ? TowerMng::monsterLink.displayPosition(uuid) : std::nullopt;
    playNormalSkillAnimation();
}
