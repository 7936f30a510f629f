// The one set of operations through which skills, buffs, displays, ground effects and hero behaviours
// reach the fighting unit they serve: a battle tower, or an arena unit, answers them each its own way.
#pragma once
#include "engine/ArmatureAnimation.hpp"
#include "engine/Node.hpp"
#include "engine/Types.hpp"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

class Equip;
class Grid;
class Block;
class Monster;
class TowerSkill;
class TowerCharacter;
class TowerHost;
class TowerBuff;
class UnitPresentation;
namespace Global {
struct TowerCsvRecord;
}
namespace engine {
class Armature;
}

using TowerHostPtr = std::shared_ptr<TowerHost>;

// The kind of a unit's current target.
enum AttackFlag : int {
    AttackFlagNone = 0,
    AttackFlagMonster = 1,   // held by its UUID, never the monster itself
    AttackFlagBlock = 2,     // an obstacle
    AttackFlagTower = 3,     // a tower of the player's own line, possibly the unit itself
    AttackFlagArena = 4,     // an arena unit
};

// A unit's target as it is stored: a monster by its UUID (flag 1), or the obstacle or tower itself.
// Empty when the unit has none.
struct TowerTarget {
    int monsterUUID = 0;
    std::shared_ptr<Block> block;
    std::weak_ptr<TowerHost> tower;

    [[nodiscard]] bool empty() const { return monsterUUID == 0 && !block && tower.expired(); }
    [[nodiscard]] static TowerTarget ofMonster(int uuid)
    {
        TowerTarget t;
        t.monsterUUID = uuid;
        return t;
    }
    [[nodiscard]] static TowerTarget ofBlock(std::shared_ptr<Block> b)
    {
        TowerTarget t;
        t.block = std::move(b);
        return t;
    }
    [[nodiscard]] static TowerTarget ofTower(const std::shared_ptr<TowerHost>& unit)
    {
        TowerTarget t;
        t.tower = unit;
        return t;
    }
};

// What `getTargetObject()` answers: the live monster, or the obstacle; both null for none.
struct TowerTargetObject {
    std::shared_ptr<Monster> monster;
    std::shared_ptr<Block> block;
};

// Attack values of one strike (physical, magical).
struct TowerAttack {
    double physical = 0;
    double magical = 0;
};

// How a unit took a rolled strike: killed, and 0 a plain hit, 1 a critical, 2 a miss.
struct TowerStrike {
    bool killed = false;
    int state = 0;
};

// Hit level and critical chance of one strike.
struct TowerAttackAttri {
    double hit = 0;
    double crit = 0;
};

// The caller's function a walk of units calls for each, by reference: nothing copied or allocated.
// It answers false to stop the walk. It must not outlive the full expression that made it.
class UnitVisit {
public:
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, UnitVisit>>>
    UnitVisit(F&& visit)
        : visit_(const_cast<void*>(static_cast<const void*>(&visit))),
          call_([](void* v, TowerHost& unit) -> bool { return (*static_cast<std::remove_reference_t<F>*>(v))(unit); })
    {
    }
    bool operator()(TowerHost& unit) const { return call_(visit_, unit); }

private:
    void* visit_;
    bool (*call_)(void*, TowerHost&);
};

// Slot means the skill slot: 1 normal attack (main hand), 2 trigger skill (off hand), 3 active skill
// (helmet). Callers run on the engine thread only; no operation may be called on a unit that has
// left the battle except the identity questions.
class TowerHost {
public:
    virtual ~TowerHost() = default;

    // Identity.
    virtual int getType() const = 0;                  // hero type 1..20
    virtual int getLevel() const = 0;                 // in-battle level 1..3
    virtual const Equip* getEquip(int slot) const = 0;
    virtual const std::string& getModelID() const = 0;
    virtual std::string getWeaponFile() const = 0;
    virtual std::shared_ptr<engine::Armature> createArmature(int level) const = 0;
    virtual const std::string& getHostTowerID() const = 0;  // the hero-table key (field `towerID`)
    virtual int getBuffType() const = 0;              // 2 for a tower
    virtual double getScaleFactor() const = 0;
    virtual std::shared_ptr<Grid> getGrid() const = 0;
    virtual TowerCharacter* getTower() = 0;           // the hero behaviour
    virtual TowerSkill* getNormalSkill() = 0;
    virtual TowerSkill* getTriggerSkill() = 0;
    virtual TowerSkill* getSkill() = 0;
    // The unit's enemies: for a tower the live-monster table.
    virtual const std::map<int, std::shared_ptr<Monster>>& getOtherPlayerData() const = 0;
    virtual int getSellPrice() const = 0;

    // Place.
    virtual engine::Vec2 getPosition() const = 0;
    virtual void setPosition(engine::Vec2 point) = 0;
    virtual engine::Vec2 getWorldPosition() const = 0;
    virtual float getScaleX() const = 0;
    virtual void setScaleX(float x) = 0;
    virtual void judgeRotationFlag(std::optional<engine::Vec2> point) = 0;
    // The suffix for an animation of direction mode `mode`; turns the node as the facing asks.
    virtual std::string judgeAnimationDirection(int mode) = 0;
    virtual void correctArmature() = 0;
    virtual int getRotationFlag() const = 0;
    // The facing code of the generic facing rule (6 left, 12 right); a hero that aims by itself sets it.
    virtual void setRotationFlag(int flag) { (void)flag; }
    virtual engine::Vec2 getWayOut1(int slot) const = 0;
    virtual engine::Vec2 getWayOut2(int slot) const = 0;
    virtual engine::Vec2 getHeadEffectPoint() const = 0;
    virtual engine::Vec2 getBottomEffectPoint() const = 0;

    // Targets.
    virtual int getAttackFlag() const = 0;
    virtual const TowerTarget& getTarget() const = 0;
    virtual void setTarget(const TowerTarget& target) = 0;
    virtual std::optional<engine::Vec2> getTargetPt() = 0;
    virtual std::optional<engine::Vec2> getTargetWorldPosition() = 0;
    virtual TowerTargetObject getTargetObject() const = 0;
    virtual double getTargetAngle() const = 0;
    // Whether the target still stands (a dead monster is replaced by one near its last point).
    virtual bool judgeTargetExist(int skyOrGround) = 0;
    // (trigger, found)
    virtual std::pair<bool, bool> findTargetForAttack() = 0;
    virtual int getIsRanged(int slot) const = 0;

    // Damage. Note the argument orders: getDamage(hit, slot), getAtt(slot, hit).
    virtual double getDamage(int hit, int slot) const = 0;
    virtual TowerAttack getAtt(int slot, int hit) const = 0;
    virtual TowerAttackAttri getAttAttri(int slot, bool flying) const = 0;
    virtual bool getCritFlag() const = 0;
    virtual void setCritFlag(bool flag) = 0;
    virtual double getPlaySlow() const = 0;

    // Cycle.
    virtual int getSkillFLag() const = 0;
    virtual void setSkillFLag(int flag) = 0;
    virtual int getIsSkilling() const = 0;
    virtual void setIsSkilling(int value) = 0;
    virtual bool getSustainSing() const = 0;
    virtual void setSustainSing(bool flag) = 0;
    virtual bool getUseSkillFlag() const = 0;
    virtual void stopSkill() = 0;
    virtual void onCastComplete() = 0;
    virtual void setAfterSkill(std::shared_ptr<engine::Node> effect) = 0;
    virtual void increasePower(double amount) = 0;

    // What only shows of the unit; whatever times or decides the fight never goes through it.
    // A battle tower shows everything; an arena unit has the one its fight was built with.
    virtual const UnitPresentation& presentation() const;
    // Display. Layer 1 puts the node on the unit's node; layer 2 on the effect holder, side 2 its
    // back layer and any other side its front layer. z and tag apply when given.
    virtual void addChild(const engine::NodePtr& node, int layer, std::optional<int> z = std::nullopt,
                          std::optional<int> tag = std::nullopt, int side = 1) = 0;
    virtual void removeEffectByTag(int tag, int side = 1) = 0;
    virtual std::shared_ptr<engine::Armature> getArmature() const = 0;
    virtual void setMovementEventCallFunc(engine::ArmatureAnimation::MovementHandler handler) = 0;
    virtual void setFrameEventCallFunc(engine::ArmatureAnimation::FrameHandler handler) = 0;
    virtual void playBoneEffect(const std::string& bone, const std::string& effect) = 0;
    virtual void addParticle(const std::string& file, const std::string& bone) = 0;
    // A change of form to the armature of a hero row, without the unit's items when `bare`.
    virtual void changeArmature(const Global::TowerCsvRecord& row, bool bare) = 0;
    virtual void playNormalSkillAnimation() = 0;
    virtual void playTriggerSkillAnimation() = 0;
    virtual void playTowerSkillAnimation() = 0;
    virtual void playTriggerSkillWeaponEffect() = 0;
    virtual void endTriggerSkillWeaponEffect() = 0;
    virtual void stopAnimation() = 0;
    virtual void resetColor() = 0;
    virtual void playHoldAnimation() = 0;
    virtual void reCreateArmature() = 0;
    virtual void disappear(engine::Vec2 point) = 0;
    virtual engine::NodePtr getTowerSprite() const = 0;

    // Stats: multiply (increase) or divide (decrease) by (1 + p); a negative p works the other way.
    virtual void increasePAttByPer(double p) = 0;
    virtual void increaseMAttByPer(double p) = 0;
    virtual void increaseHitByPer(double p) = 0;
    virtual void increaseCritByPer(double p) = 0;
    virtual void increaseHpByPer(double p) = 0;
    virtual void decreasePAttByPer(double p) = 0;
    virtual void decreaseMAttByPer(double p) = 0;
    virtual void decreaseHitByPer(double p) = 0;
    virtual void decreaseCritByPer(double p) = 0;
    virtual void decreaseHpByPer(double p) = 0;
    // Faster divides the cooldown by (1 + p), slower multiplies it.
    virtual void increaseSpeedByPer(double p) = 0;
    virtual void decreaseSpeedByPer(double p) = 0;
    virtual void increasePDefByPer(double p) = 0;
    virtual void increaseMDefByPer(double p) = 0;
    virtual void decreasePDefByPer(double p) = 0;
    virtual void decreaseMDefByPer(double p) = 0;
    virtual void feverPlayScale(float scale) = 0;

    // Buffs: a status from a monster skill, a buff-applying skill or a kill item; a value below 0 is
    // a debuff.
    virtual void propChange(const std::string& id, const std::string& prop, double value, double seconds, int stack,
                            const std::string& effect, const std::string& backEffect) = 0;
    virtual void disperseDebuff(const std::string& effect) = 0;
    virtual bool getChanging() const = 0;
    virtual void setChanging(bool flag) = 0;
    // The unit's buff holder, when it has one.
    virtual const TowerBuff* getBuffHolder() const { return nullptr; }
    // What a tower buff row of a monster kind does to an arena unit: a monster-style status (`tag`
    // keys it), a push along the field, a toss. A battle tower takes tower buffs only, so it has none.
    virtual void propertyChange(const std::string& prop, double value, double seconds, const std::string& tag,
                                const std::string& effect, double interval, const std::string& intervalEffect,
                                int kind, int stack)
    {
        (void)prop, (void)value, (void)seconds, (void)tag, (void)effect, (void)interval, (void)intervalEffect,
            (void)kind, (void)stack;
    }
    virtual bool buffExist(const std::string& prop) const
    {
        (void)prop;
        return false;
    }
    virtual void moveBack(double distance) { (void)distance; }
    virtual void bounce(double height) { (void)height; }
    // A hold on a unit that walks (the arena's): stopMoving halts it where it stands and counts one
    // more hold, continueMoving lets one go; it walks again when none is left. moveup lifts it
    // `height` for `seconds` (turned over at the top with `flip`) and holds it until it is down.
    // A tower never walks.
    virtual void stopMoving() {}
    virtual void continueMoving() {}
    virtual void moveup(double seconds, double height, bool flip) { (void)seconds, (void)height, (void)flip; }

    // Strikes on the unit itself, when it is another unit's target (an arena unit is struck so; a
    // battle tower has no hit points and takes nothing). `attacker` strikes with its slot skill.
    virtual TowerStrike beAttacked(TowerHost& attacker, const std::string& hitEffect, int slot, double rate, int hit)
    {
        (void)attacker, (void)hitEffect, (void)slot, (void)rate, (void)hit;
        return {};
    }
    // Fixed damage; true when it killed the unit.
    virtual bool beAttackByHurt(TowerHost& attacker, int slot, double damage, const std::string& hitEffect)
    {
        (void)attacker, (void)slot, (void)damage, (void)hitEffect;
        return false;
    }
    // Gone from the battle (a sold tower, a dead or removed arena unit): what it started stops.
    virtual bool getDieFlag() const { return false; }
    // The arena's sides as units: the enemies it fights and its own army; a battle tower has none
    // (its enemies are the monsters of getOtherPlayerData).
    virtual std::vector<TowerHostPtr> getOtherPlayerUnits() const { return {}; }
    virtual std::vector<TowerHostPtr> getMyPlayerData() const { return {}; }
    // The live enemies of getOtherPlayerUnits, in its order, visited where they stand with no copy of
    // the list: only for a walk that kills and takes off no unit (a buff, a search), since a unit
    // that falls during the walk is passed over from then on.
    virtual void visitOtherPlayerUnits(UnitVisit visit) const
    {
        for (const auto& u : getOtherPlayerUnits())
            if (u && !u->getDieFlag() && !visit(*u))
                return;
    }
    // The unit's box (an arena unit's), in its battle's space.
    virtual engine::Rect getRect() const { return {}; }
    // A unit that walks (the arena's) stops its walk and waits before a bounce; a tower never walks.
    virtual bool isMoving() const { return false; }
    virtual void changeStatus(const std::string& status) { (void)status; }
};
