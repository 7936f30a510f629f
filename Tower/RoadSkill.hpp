// Ground effects that hero skills leave on the field for a few seconds: the ice wall, the ghost,
// the gravity ball, the damage patches, the thunder cloud and the one-shot blast. Each runs on a
// timer of its own node and is kept in RoadSkill::skillList until it ends, so the battle can end
// them all at once.
#pragma once
#include "battle/BattlePtrs.hpp"
#include "core/Effects.hpp"
#include "core/List.hpp"
#include "data/Tables.hpp"
#include "engine/Node.hpp"
#include "engine/Types.hpp"

#include <memory>
#include <optional>
#include <string>

class TowerHost;
class TowerSkill;

class RoadSkillEffect;
using RoadSkillEffectPtr = std::shared_ptr<RoadSkillEffect>;

// One live ground effect. Its caster is held weakly: an effect whose caster has gone ends.
class RoadSkillEffect : public std::enable_shared_from_this<RoadSkillEffect> {
public:
    virtual ~RoadSkillEffect() = default;
    RoadSkillEffect(const RoadSkillEffect&) = delete;
    RoadSkillEffect& operator=(const RoadSkillEffect&) = delete;

    // Removes the effect's node at once, and with it its timer; an ice wall also its bar and its
    // count on the cell, a gravity ball lets the units it holds walk on. It leaves the list.
    // Nothing the second time, nor after the effect ended by itself.
    void clear();

    [[nodiscard]] const engine::NodePtr& getNode() const { return node_; }
    [[nodiscard]] const Global::EffectArmaturePtr& getEffect() const { return effect_; }
    [[nodiscard]] const Global::AfterSkillRecord& getRow() const { return row_; }
    // Lifetime left, in seconds.
    [[nodiscard]] double getRemaining() const { return remaining_; }
    // Ended by itself or cleared: no longer in the list.
    [[nodiscard]] bool isGone() const { return gone_; }

protected:
    RoadSkillEffect(Global::AfterSkillRecord row, const std::shared_ptr<TowerHost>& caster);

    // One tick of the node's timer.
    virtual void tick(float dt) = 0;
    // What clear() releases beyond the node (bars, counts, held units).
    virtual void release() {}

    // Makes the node and the row's effect, starts its timer (none for 0) and lists the effect.
    void start(float interval, const std::string& firstMovement = "", const Global::FrameHandlers& handlers = {});
    // Ends by itself: the effect's sound stops, node and effect go, the effect leaves the list;
    // a held or channelled skill of the caster is told it is over when `tellCaster`.
    void finish(bool tellCaster);
    // Placement: on the projectile layer at a screen point, or on the map at a map point.
    void placeOnBulletLayer(engine::Vec2 screenPoint);
    void placeOnMap(engine::Vec2 mapPoint);
    // Counts the pulse down by dt; true when a pulse is due (the countdown then restarts).
    bool pulseDue(float dt);
    // The frame of the pulsing patches and the cloud: the caster when a pulse is due, else null.
    // A gone caster clears the effect; outside the arena the game over ends it (when
    // `endsAtGameOver`, else it idles) and a pause holds it; the end of its time finishes it.
    std::shared_ptr<TowerHost> pulseFrame(float dt, bool endsAtGameOver);
    // The frame of the ghost and the gravity ball: the caster while the effect runs on, else null.
    // Nothing happens while the battle is not playing; a gone caster clears the effect; the end
    // of its time calls timeUp.
    std::shared_ptr<TowerHost> liveFrame(float dt);
    // Its time is up (liveFrame): by default it ends and tells the caster.
    virtual void timeUp(TowerHost&) { finish(true); }
    void leaveList();

    Global::AfterSkillRecord row_;
    std::weak_ptr<TowerHost> caster_;
    engine::NodePtr node_;
    Global::EffectArmaturePtr effect_;
    bool onBulletLayer_ = false;
    double remaining_ = 0;
    double countdown_ = 0;
    bool gone_ = false;
};

namespace RoadSkill {

// The live effects in the order they started.
inline List<RoadSkillEffectPtr> skillList;

// Each start operation answers the effect, or nothing for an id without an after-skill row
// (logged "skillID:" and the id) or a caster that is gone. The caster's AttackFlag 4 (an arena
// unit) takes the arena branches.

// An ice wall on road cell `cell` centred at the map point (x, y); the caller has raised the
// cell's ice count. `damage` is the caster's fixed damage of its active skill.
RoadSkillEffectPtr createIceWall(const std::string& id, double damage, float x, float y,
                                 const std::shared_ptr<TowerHost>& caster, const GridPtr& cell);
// A ghost at a map point giving each enemy that comes near, once, `status` ("Fear", "FearBack").
RoadSkillEffectPtr createSummonGhost(const std::string& id, engine::Vec2 point, const std::string& status,
                                     const std::shared_ptr<TowerHost>& caster);
// A gravity ball at a map point that holds, hurts and pulls the enemies in reach.
RoadSkillEffectPtr createGravityBall(const std::string& id, engine::Vec2 point,
                                     const std::shared_ptr<TowerHost>& caster);
// A damage patch of the skill's after-skill row at a map point; `angle` (degrees clockwise from
// up) aims a cone when the row has an Angle.
RoadSkillEffectPtr damageRoad(const TowerSkill& skill, engine::Vec2 point, const std::shared_ptr<TowerHost>& caster,
                              std::optional<double> angle = std::nullopt);
// A thunder cloud over the caster striking one monster a pulse.
RoadSkillEffectPtr summonThunder(const std::string& id, const std::shared_ptr<TowerHost>& caster);
// A patch of the caster's active skill that replays its "Play" movement at each pulse.
RoadSkillEffectPtr damageRoadPlayEffect(const std::string& id, engine::Vec2 point,
                                        const std::shared_ptr<TowerHost>& caster);
// A blast at a map point when its animation fires "onEffect", gone when the animation ends.
RoadSkillEffectPtr damageByOnEffect(const std::string& id, engine::Vec2 point,
                                    const std::shared_ptr<TowerHost>& caster, int skillType);

// Clears every live effect, in list order, and empties the list.
void clear();

}  // namespace RoadSkill
