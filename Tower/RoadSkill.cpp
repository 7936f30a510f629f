/*
 * Runs the timed effects that skills leave on the field. Each creator looks up its row, builds the
 * effect and calls setUp, which creates the node, lists the effect in RoadSkill::skillList and
 * places it on a layer. After that the node's schedule drives tick, or, for the blast, the look's
 * own events do. The base class keeps the time left, the pulse countdown and the ending, while the
 * kinds decide whom to strike, hold or pull. An effect ends through finish, clear or its node
 * leaving the stage, and gone_ lets only the first of these act.
 */
#include "Tower/RoadSkill.hpp"

#include "Block/BlockMng.hpp"
#include "Monster/Monster.hpp"
#include "Monster/MonsterDisplay.hpp"
#include "Monster/MonsterManager.hpp"
#include "Tower/TowerBuffSkill.hpp"
#include "Tower/TowerHost.hpp"
#include "Tower/TowerMng.hpp"
#include "Tower/TowerSkill.hpp"
#include "battle/BulletLayer.hpp"
#include "battle/GameScene.hpp"
#include "battle/Grid.hpp"
#include "battle/UserInterfaceLayer.hpp"
#include "core/BattleGold.hpp"
#include "core/BattleHelpers.hpp"
#include "core/CCBNode.hpp"
#include "core/CCBResource.hpp"
#include "core/Effects.hpp"
#include "core/Global.hpp"
#include "engine/Armature.hpp"
#include "engine/Layer.hpp"
#include "engine/Log.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace {

// start schedules under this key and the ice wall unschedules by it when it bursts, so both must
// use the same one.
constexpr const char* kTimerKey = "roadSkill";
// Seconds between ticks. The ice wall uses the shorter step below, and the blast has no timer at
// all.
constexpr float kTick = 0.1f;
constexpr float kIceTick = 0.05f;
// Ticks are floats: a 2 s effect must end on its 20th tick of 0.1 s.
constexpr double kEps = 1e-6;
// On the map: above the obstacles, under the towers and the monsters.
constexpr int kGroundZ = 150;
constexpr int kBarZ = -2;
// Distance moved per tick, not per second: at a tick of 0.1 s this makes 50 a second.
constexpr double kPull = 5;
const double kPi = std::acos(-1.0);

double cellWidth() { return Global::gridWidth; }
double cellHeight() { return Global::gridHeight; }

// Adds the map's offset. Arena points are already in screen terms and must not pass through here,
// which is why callers test inArena first.
engine::Vec2 toScreen(engine::Vec2 p) { return {p.x + Global::diffX, p.y + Global::diffY}; }

double between(engine::Vec2 a, engine::Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

bool inArena(const TowerHost& caster) { return caster.getAttackFlag() == AttackFlagArena; }

// An id without a row is logged and gives null, on which every creator returns null before it
// builds anything.
const Global::AfterSkillRecord* rowOf(const std::string& id)
{
    const auto* row = Global::AfterSkill.find(id);
    if (!row)
        engine::logError("skillID:" + id);
    return row;
}

// Snapshots: a strike may kill and unlist a monster while the list is walked.
std::vector<MonsterPtr> registryMonsters()
{
    std::vector<MonsterPtr> out;
    out.reserve(MonsterManager::mAllMonsters.size());
    for (const auto& [uuid, m] : MonsterManager::mAllMonsters)
        if (m)
            out.push_back(m);
    return out;
}

// Also a snapshot, but of the list the caster itself carries. The ghost, the gravity ball and the
// blast use it in both modes, the patch and the thundercloud only in the arena.
std::vector<MonsterPtr> enemiesOf(const TowerHost& caster)
{
    std::vector<MonsterPtr> out;
    for (const auto& [uuid, m] : caster.getOtherPlayerData())
        if (m)
            out.push_back(m);
    return out;
}

// Worth testing again after every strike, since a hit can change all three conditions.
bool present(const Monster& m) { return !m.mDeleted && m.mDisplay && m.mHp > 0; }

MonsterAttacker attackerOf(TowerHost& caster) { return {&caster, caster.getHostTowerID()}; }

// A registry effect played once on the projectile layer, gone when it completes.
void playOnceOnBulletLayer(const std::string& id, engine::Vec2 screenPoint)
{
    if (!BulletLayer::mInstance || !Global::hasEffect(id))
        return;
    (void)Global::createCCSEffectWithPoint(BulletLayer::mInstance, screenPoint, id, {},
                                           [](engine::Armature& a, engine::MovementEventType type,
                                              const std::string&) {
                                               // Any event other than Start removes the look, so
                                               // one that loops is not left running.
                                               if (type == engine::MovementEventType::Start)
                                                   return;
                                               // Removal can drop the last other reference to the
                                               // armature while its own callback is still running.
                                               auto keep = a.shared_from_this();
                                               BulletLayer::removeChild(keep);
                                           });
}

// The slot the skill object sits in on its caster (1 normal, 2 trigger, 3 active); 0 for none.
int slotOf(TowerHost& caster, const TowerSkill& skill)
{
    // Compared by address: a copy of a skill gives 0 even if its values are equal.
    if (caster.getNormalSkill() == &skill)
        return 1;
    if (caster.getTriggerSkill() == &skill)
        return 2;
    if (caster.getSkill() == &skill)
        return 3;
    return 0;
}

// The reverse of slotOf. The patch keeps a slot number and asks here at each pulse, so it holds no
// skill pointer between ticks; an unknown slot gives null.
TowerSkill* skillIn(TowerHost& caster, int slot)
{
    switch (slot) {
    case 1: return caster.getNormalSkill();
    case 2: return caster.getTriggerSkill();
    case 3: return caster.getSkill();
    default: return nullptr;
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The common frame.

RoadSkillEffect::RoadSkillEffect(Global::AfterSkillRecord row, const std::shared_ptr<TowerHost>& caster)
    : row_(std::move(row)), caster_(caster), remaining_(row_.sustain)
{
}

// Must run before either place method, because it creates the node, and after make_shared has
// finished, because it needs weak_from_this and shared_from_this. That is why the kinds call it
// from setUp and not from their constructors.
void RoadSkillEffect::start(float interval, const std::string& firstMovement, const Global::FrameHandlers& handlers)
{
    node_ = engine::Node::create();
    // A name of one character or none counts as no look and is skipped without a log entry.
    if (row_.effectName.size() > 1 && !Global::MonsterEffectCsv.find(row_.effectName)) {
        // A look the registry lacks: the effect still works, unseen.
        engine::logError("effectName:" + row_.effectName);
    } else if (row_.effectName.size() > 1) {
        effect_ = Global::createCCSEffect(row_.effectName, handlers);
        if (effect_) {
            if (!firstMovement.empty())
                effect_->armature()->getAnimation().play(firstMovement);
            node_->addChild(effect_->armature());
        }
    }
    // An interval of 0 leaves the effect without a timer; the blast relies on this.
    if (interval > 0) {
        // The effect owns the node and the node owns this callback, so a strong pointer here would
        // form a cycle and neither would ever be freed.
        std::weak_ptr<RoadSkillEffect> weak = weak_from_this();
        node_->schedule(
            [weak](float dt) {
                if (auto self = weak.lock(); self && !self->gone_)
                    self->tick(dt);
            },
            kTimerKey, interval);
    }
    // Whoever takes the node off the stage (the tower keeping it, a map rebuild) ends the effect.
    std::weak_ptr<RoadSkillEffect> weak = weak_from_this();
    node_->setOnExitCallback([weak] {
        if (auto self = weak.lock(); self && !self->gone_) {
            // finish and clear set this flag before they remove the node, so this callback does
            // its work only when somebody else took the node away.
            self->gone_ = true;
            self->release();
            self->leaveList();
        }
    });
    // The list holds a shared pointer, so the effect lives on even if the creator's caller drops
    // the result.
    RoadSkill::skillList.pushBack(shared_from_this());
}

// Takes a screen point. Without a layer the node stays unattached, although start has already
// listed the effect.
void RoadSkillEffect::placeOnBulletLayer(engine::Vec2 screenPoint)
{
    node_->setPosition(screenPoint);
    if (BulletLayer::mInstance) {
        BulletLayer::addChild(node_, BulletLayer::kTagContainer);
        // Remembered so that finish and clear also take the node out through BulletLayer.
        onBulletLayer_ = true;
    }
}

// Takes a map point. Both the hook and the layer it returns may be absent, and then the node stays
// unattached.
void RoadSkillEffect::placeOnMap(engine::Vec2 mapPoint)
{
    node_->setPosition(mapPoint);
    if (Global::battleLink.underLayer)
        if (auto layer = Global::battleLink.underLayer())
            layer->addChild(node_, kGroundZ);
}

// Counts down to the next pulse and restarts from the full hurtCD, dropping any overshoot. Pulses
// therefore fall on whole ticks: with a hurtCD of 0.25 and ticks of 0.1 s the countdown runs 0.15,
// 0.05, -0.05, so a pulse comes every 0.3 s.
bool RoadSkillEffect::pulseDue(float dt)
{
    countdown_ -= dt;
    if (countdown_ > kEps)
        return false;
    countdown_ = row_.hurtCD;
    return true;
}

// The shared start of a tick for the patch and the thundercloud: returns the caster only on a tick
// that should strike. On null the kind must return at once, because the effect may just have
// ended.
std::shared_ptr<TowerHost> RoadSkillEffect::pulseFrame(float dt, bool endsAtGameOver)
{
    auto caster = caster_.lock();
    if (!caster) {
        clear();
        return nullptr;
    }
    if (!inArena(*caster)) {
        // Tested before the playing check, which would otherwise return first and leave the effect
        // standing whenever a finished game no longer counts as playing.
        if (endsAtGameOver && GameScene::isOver()) {
            finish(false);
            return nullptr;
        }
        if (!GameScene::isPlaying())
            return nullptr;
    }
    remaining_ -= dt;
    // The end is tested before the pulse, so no strike falls on the last tick: with a sustain of 2
    // and a hurtCD of 0.5, the tick that reaches 2 s only finishes.
    if (remaining_ <= kEps) {
        finish(false);
        return nullptr;
    }
    return pulseDue(dt) ? caster : nullptr;
}

// The variant for the ghost and the gravity ball: it returns the caster on every live tick, leaves
// pulses to the kind and calls timeUp at the end. Here the playing check holds in the arena too,
// and time does not run while it fails.
std::shared_ptr<TowerHost> RoadSkillEffect::liveFrame(float dt)
{
    if (!GameScene::isPlaying())
        return nullptr;
    auto caster = caster_.lock();
    if (!caster) {
        clear();
        return nullptr;
    }
    remaining_ -= dt;
    if (remaining_ <= kEps) {
        timeUp(*caster);
        return nullptr;
    }
    return caster;
}

void RoadSkillEffect::leaveList() { RoadSkill::skillList.eraseByValue(shared_from_this()); }

// The ordinary ending. It does not call release, so a kind that still holds monsters, a bar or a
// cell count must let them go before it calls this.
void RoadSkillEffect::finish(bool tellCaster)
{
    if (gone_)
        return;
    // Set before the node is removed, or the exit callback would run release and leaveList a
    // second time.
    gone_ = true;
    // leaveList may drop the last shared pointer, and the caster is still read after it.
    const auto keep = shared_from_this();
    if (effect_) {
        effect_->stopEffectMusic();
        effect_->armature()->removeFromParent();
    }
    if (onBulletLayer_)
        BulletLayer::removeChild(node_);
    node_->removeFromParent();
    leaveList();
    if (tellCaster)
        if (auto caster = caster_.lock())
            caster->setSustainSing(false);
}

// The early ending, for a vanished caster or a cleared field. Unlike finish it calls release, so
// whatever the kind holds is let go, and it does not touch the caster.
void RoadSkillEffect::clear()
{
    if (gone_)
        return;
    gone_ = true;
    const auto keep = shared_from_this();
    release();
    if (onBulletLayer_)
        BulletLayer::removeChild(node_);
    node_->removeFromParent();
    leaveList();
}

// ---------------------------------------------------------------------------------------------
// The kinds.

namespace {

// A wall that stops monsters walking towards its centre and shows its time left on a bar. Its
// damage is fixed when it is created, while the caster's active skill is read again at each hold
// and at the end. Family 1 hurts the monsters it stops, family 2 bursts when time runs out.
class IceWall : public RoadSkillEffect {
public:
    IceWall(Global::AfterSkillRecord row, const std::shared_ptr<TowerHost>& caster, double damage,
            engine::Vec2 mapPoint, GridPtr cell)
        : RoadSkillEffect(std::move(row), caster), damage_(damage), mapPoint_(mapPoint),
          centre_(toScreen(mapPoint)), cell_(std::move(cell)), accumulator_(row_.hurtCD)
    {
    }

    void setUp()
    {
        // The shorter step makes the bar shrink more smoothly; holding still follows hurtCD.
        start(kIceTick, "a1");
        placeOnBulletLayer(centre_);
        auto bar = engine::Node::create();
        // A layout that fails to load costs only the bar's picture: green_ stays null, showBar
        // checks for that, and the wall works on.
        try {
            auto layout = CCBNode::create(CCBResource::Effect::HPBAR);
            bar->addChild(layout->node());
            green_ = layout->outlet("GreenBar");
            if (auto yellow = layout->outlet("YellowBar"))
                yellow->setScaleX(0);
        } catch (const std::exception& e) {
            engine::logError(e.what());
        }
        // The bar takes the map point, while the wall's own look sits on the projectile layer and
        // takes the screen point.
        bar->setPosition(mapPoint_);
        if (UserInterfaceLayer::mInstance)
            UserInterfaceLayer::mInstance->addChild(bar, kBarZ);
        bar_ = bar;
        showBar(1);
    }

    [[nodiscard]] double barRatio() const { return ratio_; }
    [[nodiscard]] const engine::NodePtr& bar() const { return bar_; }

protected:
    void tick(float dt) override
    {
        // While the burst plays the wall is still listed and on stage, but it must neither hold
        // monsters nor end a second time.
        if (bursting_ || !GameScene::isPlaying())
            return;
        auto caster = caster_.lock();
        if (!caster) {
            clear();
            return;
        }
        remaining_ -= dt;
        // With 3 s left of 4 the ratio is 0.75. The test keeps a sustain of 0 from dividing by
        // zero.
        showBar(row_.sustain > 0 ? remaining_ / row_.sustain : 0);
        if (remaining_ <= kEps) {
            end(*caster);
            return;
        }
        accumulator_ += dt;
        // The accumulator starts at a full hurtCD, so the very first tick already holds monsters
        // instead of waiting one interval.
        if (accumulator_ + kEps >= row_.hurtCD) {
            hold(*caster);
            accumulator_ = 0;
        }
    }

    // Reached through clear or the exit callback. The ordinary way lowers the count in end and
    // removes the bar in vanish, and lowerIce does nothing the second time.
    void release() override
    {
        if (bar_)
            bar_->removeFromParent();
        lowerIce();
    }

private:
    void showBar(double ratio)
    {
        ratio_ = std::max(0.0, ratio);
        // A full bar is hidden, so it appears only once some time has gone.
        if (bar_)
            bar_->setVisible(ratio_ < 1);
        if (green_)
            green_->setScaleX(static_cast<float>(ratio_));
    }

    // Each wall lowers the cell's count once, however it ends.
    void lowerIce()
    {
        if (!holdsIce_ || !cell_)
            return;
        holdsIce_ = false;
        cell_->decreaseIcNumber();
    }

    // True while the monster has not yet passed the centre in its walking direction. Walking down
    // means a falling y, so at y 300 against a centre at 250 it is still coming, and at 240 it is
    // past and left alone. An unknown direction counts as not heading in.
    static bool headingIn(const std::string& direction, engine::Vec2 p, engine::Vec2 c)
    {
        if (direction == Monster::MoveDirection::Down)
            return p.y >= c.y;
        if (direction == Monster::MoveDirection::Up)
            return p.y <= c.y;
        if (direction == Monster::MoveDirection::Left)
            return p.x >= c.x;
        if (direction == Monster::MoveDirection::Right)
            return p.x <= c.x;
        return false;
    }

    // Splits the reach into two rings. With a reach of 80, a monster at distance 60 is stopped and
    // handed to the cell, while one at 30 has come too close and is sent back by 50, to the edge.
    // Distances use the armature position because centre_ is a screen point.
    void hold(TowerHost& caster)
    {
        const double reach = row_.Range * cellWidth();
        TowerSkill* skill = caster.getSkill();
        for (const auto& m : registryMonsters()) {
            if (!present(*m))
                continue;
            const auto p = m->getArmaturePosition();
            const double d = between(centre_, p);
            if (!headingIn(m->GetMoveDirection(), p, centre_))
                continue;
            if (d > reach / 2 && d <= reach && m->canMove(0)) {
                if (skill && skill->getSkillFamily() == 1)
                    (void)m->beAttackByHurt(attackerOf(caster), 2, damage_ * skill->getMonsterHitDamage(),
                                            skill->getMonsterStatusChangeEffect());
                // The hit above may have killed it, and a dead monster must not be registered with
                // the cell.
                if (!present(*m))
                    continue;
                m->stopMoving();
                if (cell_)
                    cell_->blockMonster(m);
            } else if (d <= reach / 2) {
                m->moveBack(reach - d);
            }
        }
    }

    // Time is up: gives the cell back first, then lets a family 2 skill burst over monsters and
    // obstacles, and last plays the closing movement. The wall leaves the stage only when that
    // movement is done.
    void end(TowerHost& caster)
    {
        lowerIce();
        TowerSkill* skill = caster.getSkill();
        if (skill && skill->getSkillFamily() == 2) {
            playOnceOnBulletLayer(skill->getSkillEffectChange(), centre_);
            const double amount = damage_ * skill->getMonsterHitDamage();
            for (const auto& m : registryMonsters()) {
                if (m->mDeleted || between(m->getArmaturePosition(), centre_) > skill->getSputteringRange())
                    continue;
                // The status goes on before the damage, so it is applied even to a monster that
                // this hit kills.
                TowerBuffSkill::buffSkill(*skill, caster, m);
                (void)m->beAttackByHurt(attackerOf(caster), 2, amount, skill->getMonsterStatusChangeEffect());
            }
            // Obstacles are measured from the map point, monsters above from the screen point.
            BlockMng::attackRangeBlock(&caster, skill->getSputteringRange(), amount, 2,
                                       skill->getMonsterStatusChangeEffect(), mapPoint_);
        }
        bursting_ = true;
        node_->unschedule(kTimerKey);
        if (!effect_) {
            vanish();
            return;
        }
        effect_->stopEffectMusic();
        // The armature belongs to this effect, so its callback holds the wall weakly. The cast
        // below is sound because only an IceWall installs this callback.
        std::weak_ptr<RoadSkillEffect> weak = weak_from_this();
        effect_->armature()->getAnimation().setMovementEventCallFunc(
            [weak](engine::Armature&, engine::MovementEventType type, const std::string& movement) {
                if (type == engine::MovementEventType::Complete && movement == "a_4")
                    if (auto self = weak.lock())
                        static_cast<IceWall&>(*self).vanish();
            });
        // Without the movement there is nothing to wait for.
        if (!effect_->armature()->getAnimation().play("a_4", 0))
            vanish();
    }

    // Takes the bar away itself, as it is a child of the interface layer and not of node_, and
    // finish would leave it there.
    void vanish()
    {
        if (bar_)
            bar_->removeFromParent();
        finish(false);
    }

    double damage_;
    engine::Vec2 mapPoint_;
    engine::Vec2 centre_;
    GridPtr cell_;
    double accumulator_;
    // True until this wall has lowered its cell's count, which keeps a second ending from lowering
    // it again.
    bool holdsIce_ = true;
    // Set when time runs out and never reset.
    bool bursting_ = false;
    engine::NodePtr bar_;
    engine::NodePtr green_;
    double ratio_ = 1;
};

// Stands at a point and sends one bullet to each enemy that comes within range, putting a status
// on it. An enemy gets it once per ghost, however often it leaves and returns.
class Ghost : public RoadSkillEffect {
public:
    Ghost(Global::AfterSkillRecord row, const std::shared_ptr<TowerHost>& caster, engine::Vec2 point,
          std::string status)
        : RoadSkillEffect(std::move(row), caster), point_(point), status_(std::move(status))
    {
    }

    void setUp(TowerHost& caster)
    {
        start(kTick);
        if (effect_)
            effect_->armature()->setScale(static_cast<float>(caster.getScaleFactor()));
        placeOnMap(point_);
        // Bullets fly on the projectile layer, so a map point must be shifted first; an arena
        // point is used as it is.
        bulletFrom_ = inArena(caster) ? point_ : toScreen(point_);
    }

protected:
    void tick(float dt) override
    {
        auto caster = liveFrame(dt);
        if (!caster)
            return;
        const double reach = row_.Range * cellWidth();
        for (const auto& m : enemiesOf(*caster)) {
            // The insert must stay last: it marks the monster as struck, and placed earlier it
            // would also mark those still out of range, which would then never be hit.
            if (m->getDieFlag() || between(m->getPosition(), point_) > reach || !struck_.insert(m->UUID).second)
                continue;
            std::weak_ptr<Monster> weak = m;
            const std::string status = status_;
            const Global::AfterSkillRecord& row = row_;
            // The callback carries copies and a weak monster, never the ghost itself, so a bullet
            // still in flight works after the ghost has ended and does nothing if its target has
            // gone.
            BulletLayer::createBulletToPointWithName(
                row.BulletEffect, bulletFrom_, m->getArmaturePosition(), 0.1f, true,
                [weak, status, id = row.id, seconds = row.SpecialTime, effect = row.MonsterHitedEffect] {
                    if (auto target = weak.lock(); target && !target->getDieFlag())
                        target->propertyChange(status, 40, seconds, id, effect, 0, "", 3);
                });
        }
    }

private:
    engine::Vec2 point_;
    std::string status_;
    engine::Vec2 bulletFrom_;
    // UUIDs of the enemies already served. Keeping numbers and not pointers keeps no monster
    // alive.
    std::set<int> struck_;
};

// Stops the enemies in reach, draws them towards its point at every tick and hurts them at every
// pulse. Whoever it stopped is remembered in held_ and must be set walking again, by timeUp at the
// normal end or by release when cleared early.
class GravityBall : public RoadSkillEffect {
public:
    GravityBall(Global::AfterSkillRecord row, const std::shared_ptr<TowerHost>& caster, engine::Vec2 point)
        : RoadSkillEffect(std::move(row), caster), point_(point)
    {
    }

    void setUp()
    {
        start(kTick);
        if (effect_)
            effect_->armature()->setScale(static_cast<float>(2 * row_.Range));
        placeOnMap(point_);
    }

protected:
    void tick(float dt) override
    {
        auto caster = liveFrame(dt);
        if (!caster)
            return;
        TowerSkill* skill = caster->getSkill();
        const int skillType = skill ? skill->getSkillType() : 3;
        // hurtPerSec is applied once per pulse, whatever the interval: with damage 100, a factor
        // of 0.5 and a hurtCD of 0.5, each pulse takes 50 and a second takes 100.
        const double pulse = caster->getDamage(1, skillType) * row_.hurtPerSec;
        const double reach = row_.Range * cellWidth();
        countdown_ -= dt;
        // Decided once before the loop and reset after it, so all enemies in reach share the same
        // pulse.
        const bool pulsing = countdown_ <= kEps;
        const bool arena = inArena(*caster);
        for (const auto& m : enemiesOf(*caster)) {
            // Tested for each monster in turn, because a splash earlier in this pass may have
            // killed one further down the snapshot.
            if (!present(*m) || between(m->getPosition(), point_) > reach)
                continue;
            if (m->canMove(0)) {
                // Only monsters this ball stopped itself go into held_; one that could not move
                // for another reason is not set walking by it later.
                m->stopMoving();
                held_.push_back(m);
            }
            // Pulling happens on every tick, also between pulses; only a monster that died or
            // ignored the hit is left where it is.
            bool pulled = true;
            if (pulsing) {
                const auto hit = m->beAttackByHurt(attackerOf(*caster), skillType, pulse,
                                                   skill ? skill->getMonsterHitedEffect() : std::string(),
                                                   row_.AttributeType);
                if (!hit) {
                    pulled = false;  // a burrowed monster ignores it
                } else if (*hit) {
                    // A kill under a family 2 skill spreads: with a pulse of 50 and a hit factor
                    // of 0.5, the neighbours take 25 each.
                    pulled = false;
                    if (skill && skill->getSkillFamily() == 2)
                        splash(*caster, *skill, *m, pulse * skill->getMonsterHitDamage());
                }
            }
            if (pulled)
                pull(*m, arena);
        }
        if (pulsing)
            countdown_ = row_.hurtCD;
    }

    // Cleared early: the held units walk on rather than stand for good.
    void release() override
    {
        for (const auto& weak : held_)
            if (auto m = weak.lock(); m && present(*m))
                m->continueMoving();
        held_.clear();
    }

private:
    // The picture plays at the ball's point, but the damage is measured from where the monster
    // died. Kills made here do not splash again, since the result of the hit is not read.
    void splash(TowerHost& caster, const TowerSkill& skill, const Monster& dead, double amount)
    {
        playOnceOnBulletLayer(skill.getMonsterStatusChangeEffect(), toScreen(point_));
        const auto at = dead.getPosition();
        for (const auto& other : enemiesOf(caster))
            if (other.get() != &dead && present(*other) &&
                between(other->getPosition(), at) <= skill.getSputteringRange())
                (void)other->beAttackByHurt(attackerOf(caster), skill.getSkillType(), amount, "");
    }

    // A monster walking along the ball's own row or column is moved along its path; any other, and
    // everyone in the arena, has its display shifted straight towards the point.
    void pull(Monster& m, bool arena)
    {
        const auto pos = m.getPosition();
        // The angle is counted from up, so sine gives x and cosine gives y: at 90 degrees the step
        // is 5 to the right and 0 upwards.
        const double a = Global::countAngleForUp(pos, point_) * kPi / 180.0;
        const engine::Vec2 step{static_cast<float>(kPull * std::sin(a)), static_cast<float>(kPull * std::cos(a))};
        if (!arena) {
            const std::string dir = m.GetMoveDirection();
            const bool vertical = dir == Monster::MoveDirection::Up || dir == Monster::MoveDirection::Down;
            const bool horizontal = dir == Monster::MoveDirection::Left || dir == Monster::MoveDirection::Right;
            // Within half a cell to either side still counts as the same lane.
            const bool onColumn = vertical && std::abs(pos.x - point_.x) <= cellWidth() / 2;
            const bool onRow = horizontal && std::abs(pos.y - point_.y) <= cellHeight() / 2;
            if (onColumn || onRow) {
                // How far the point still lies ahead along the walk; below 0 once passed.
                double ahead = 0;
                if (dir == Monster::MoveDirection::Up)
                    ahead = point_.y - pos.y;
                else if (dir == Monster::MoveDirection::Down)
                    ahead = pos.y - point_.y;
                else if (dir == Monster::MoveDirection::Right)
                    ahead = point_.x - pos.x;
                else
                    ahead = pos.x - point_.x;
                // Walking up at y 100 with the point at 160, ahead is 60 and the monster moves
                // forward; at y 170 it is -10 and it moves back. At exactly 0 it stays.
                if (ahead > 0)
                    m.moveForward(kPull);
                else if (ahead < 0)
                    m.moveBack(kPull);
                m.exeBreakFunc();
                return;
            }
        }
        if (m.mDisplay)
            m.mDisplay->moveBy(step);
        m.exeBreakFunc();
    }

    // Survivors get the skill's buff and walk on. held_ is emptied here because finish does not
    // call release.
    void timeUp(TowerHost& caster) override
    {
        TowerSkill* skill = caster.getSkill();
        for (const auto& weak : held_) {
            auto m = weak.lock();
            if (!m || !present(*m))
                continue;
            if (skill)
                TowerBuffSkill::buffSkill(*skill, caster, m);
            m->continueMoving();
        }
        held_.clear();
        finish(true);
    }

    engine::Vec2 point_;
    // Weak, so a monster that dies while held can be freed; both loops over the list skip those.
    std::vector<std::weak_ptr<Monster>> held_;
};

// The damage patch and the replaying patch.
class Patch : public RoadSkillEffect {
public:
    struct Options {
        int skillSlot = 3;                 // the caster's skill whose type, buffs and damage it uses
        std::optional<double> angle;       // the cast angle of a cone
        bool cone = true;                  // the row's Angle is read
        bool endsAtGameOver = true;
        bool replays = false;              // "Play" again at every pulse
    };

    Patch(Global::AfterSkillRecord row, const std::shared_ptr<TowerHost>& caster, engine::Vec2 point,
          Options options)
        : RoadSkillEffect(std::move(row), caster), point_(point), options_(options)
    {
    }

    // The row decides the layer: "Front" goes above on the projectile layer in screen terms,
    // anything else lies on the map.
    void setUp(TowerHost& caster)
    {
        start(kTick);
        if (effect_) {
            if (options_.angle)
                effect_->armature()->setRotation(static_cast<float>(*options_.angle));
            effect_->armature()->setScale(static_cast<float>(caster.getScaleFactor()));
        }
        if (row_.EffectPosition == "Front") {
            placeOnBulletLayer(inArena(caster) ? point_ : toScreen(point_));
        } else {
            // A patch on the map is sized by its range, which replaces the caster's scale set
            // above.
            if (effect_)
                effect_->armature()->setScale(static_cast<float>(2 * row_.Range));
            placeOnMap(point_);
        }
    }

protected:
    // Strikes everyone in reach at each pulse, then, outside the arena, the obstacles too. The
    // reach is in cells, so a Range of 1.5 with cells 80 wide gives 120.
    void tick(float dt) override
    {
        auto caster = pulseFrame(dt, options_.endsAtGameOver);
        if (!caster)
            return;
        const bool arena = inArena(*caster);
        if (options_.replays && effect_)
            effect_->armature()->getAnimation().play("Play");
        TowerSkill* skill = skillIn(*caster, options_.skillSlot);
        // If the slot is empty, its number stands in for the skill type, and the strike goes on
        // without buffs.
        const int skillType = skill ? skill->getSkillType() : options_.skillSlot;
        const double pulse = caster->getDamage(1, skillType) * row_.hurtPerSec;
        const double reach = row_.Range * cellWidth();
        // An Angle of 0 in the row means the full circle.
        const bool cone = options_.cone && row_.Angle != 0;
        for (const auto& m : arena ? enemiesOf(*caster) : registryMonsters()) {
            if (arena ? !present(*m) : (m->mDeleted || !m->mDisplay))
                continue;
            const auto p = m->getPosition();
            if (between(p, point_) > reach)
                continue;
            // In the arena the cone is not applied: the whole circle is struck.
            if (!arena && cone &&
                !Global::judgeAngleIsInAngle(Global::countAngleForUp(point_, p), options_.angle.value_or(0), row_.Angle))
                continue;
            const auto hit = m->beAttackByHurt(attackerOf(*caster), skillType, pulse, row_.MonsterHitedEffect,
                                               row_.AttributeType);
            // For monsters that were hit and survived. One already in the air is not lifted again
            // by the next pulse, and the time passed on is what the patch has left: caught with
            // 1.2 s to go, it gets 1.2.
            if (hit && !*hit && row_.XiGuai == 3 && m->mIsBouncing == 0) {
                m->moveup(static_cast<float>(remaining_), static_cast<float>(cellWidth()));
                if (skill)
                    TowerBuffSkill::buffSkill(*skill, *caster, m);
            }
        }
        if (arena)
            return;
        // The replaying patch strikes obstacles without a hit look; a cone is measured from the caster.
        const std::string hitEffect = options_.replays ? std::string() : row_.MonsterHitedEffect;
        if (cone)
            BlockMng::attackRangeAngleBlock(reach, options_.angle.value_or(0), row_.Angle, pulse, skillType, hitEffect,
                                            *caster);
        else
            BlockMng::attackRangeBlock(caster.get(), reach, pulse, skillType, hitEffect, point_);
    }

private:
    engine::Vec2 point_;
    Options options_;
};

// A cloud over the caster. On the map each pulse strikes one monster, in the arena every enemy in
// reach.
class Thunder : public RoadSkillEffect {
public:
    Thunder(Global::AfterSkillRecord row, const std::shared_ptr<TowerHost>& caster)
        : RoadSkillEffect(std::move(row), caster)
    {
    }

    void setUp(TowerHost& caster)
    {
        start(kTick);
        const auto world = caster.getWorldPosition();
        // Half a cell above the caster, scaled with it: from y 200 with cells 80 high and a scale
        // of 1, the centre is at 240. The reach is measured from there too, not from the caster's
        // feet.
        centre_ = {world.x, static_cast<float>(world.y + cellHeight() / 2 * caster.getScaleFactor())};
        if (effect_)
            effect_->armature()->setScale(static_cast<float>(caster.getScaleFactor()));
        placeOnBulletLayer(centre_);
    }

protected:
    void tick(float dt) override
    {
        auto caster = pulseFrame(dt, true);
        if (!caster)
            return;
        const bool arena = inArena(*caster);
        TowerSkill* skill = caster->getSkill();
        const int skillType = skill ? skill->getSkillType() : 3;
        const double pulse = caster->getDamage(1, skillType) * row_.hurtPerSec;
        const double reach = row_.Range * cellWidth();
        if (arena) {
            for (const auto& m : enemiesOf(*caster))
                if (present(*m) && between(m->getPosition(), centre_) <= reach)
                    strike(*caster, skill, skillType, pulse, m);
            return;
        }
        // The first in registry order is taken, not the nearest; the break at the bottom keeps it
        // to one.
        for (const auto& m : registryMonsters()) {
            if (m->mDeleted || !m->mDisplay)
                continue;
            const auto at = m->getArmaturePosition();
            if (between(at, centre_) > reach)
                continue;
            // One monster a pulse: the bolt falls from the cloud on the first found; it has no
            // target of its own, the pulse strikes.
            (void)TowerMng::thunderAttack(centre_, at, row_.BulletEffect, *caster, TowerTarget{}, skillType, "", 1);
            m->mDisplay->lightningStroke();
            strike(*caster, skill, skillType, pulse, m);
            break;
        }
    }

private:
    // The buff goes only to a monster that took the hit and lived.
    void strike(TowerHost& caster, TowerSkill* skill, int skillType, double pulse, const MonsterPtr& m)
    {
        const auto hit =
            m->beAttackByHurt(attackerOf(caster), skillType, pulse, row_.MonsterHitedEffect, row_.AttributeType);
        if (hit && !*hit && skill)
            TowerBuffSkill::buffSkill(*skill, caster, m);
    }

    engine::Vec2 centre_;
};

// Strikes when its look says so and not on a timer: each "onEffect" frame sets off one blow, and
// the end of the movement ends the effect.
class Blast : public RoadSkillEffect {
public:
    Blast(Global::AfterSkillRecord row, const std::shared_ptr<TowerHost>& caster, engine::Vec2 point, int skillType)
        : RoadSkillEffect(std::move(row), caster), point_(point), skillType_(skillType)
    {
    }

    void setUp(TowerHost& caster)
    {
        // Needed before start, which passes the frame handlers on when it creates the look.
        std::weak_ptr<Blast> weak = std::static_pointer_cast<Blast>(shared_from_this());
        start(0, "", handlers(weak));
        placeOnMap(point_);
        if (!effect_) {
            // No look to wait for: the blast goes off at once.
            blast();
            done();
            return;
        }
        effect_->armature()->setScale(static_cast<float>(caster.getScaleFactor()));
        effect_->armature()->getAnimation().setMovementEventCallFunc(
            [weak](engine::Armature&, engine::MovementEventType type, const std::string&) {
                // Any event after Start counts as the end, so a look that loops cannot keep the
                // effect, and the caster's sustained cast, open.
                if (type == engine::MovementEventType::Start)
                    return;
                if (auto self = weak.lock())
                    self->done();
            });
    }

    // The frame event that sets it off.
    static Global::FrameHandlers handlers(const std::weak_ptr<Blast>& weak)
    {
        return {{"onEffect", [weak](const Global::MonsterEffectCsvRecord&) {
                     if (auto self = weak.lock())
                         self->blast();
                 }}};
    }

protected:
    // Empty because start was given an interval of 0 and schedules nothing.
    void tick(float) override {}

private:
    void blast()
    {
        auto caster = caster_.lock();
        // Frame events can still arrive after the effect has ended or the caster has gone; they
        // then do no damage.
        if (gone_ || !caster)
            return;
        const double reach = row_.Range * cellWidth();
        const double damage = caster->getDamage(1, skillType_) * row_.hurtPerSec;
        for (const auto& m : enemiesOf(*caster))
            if (present(*m) && between(m->getPosition(), point_) <= reach)
                (void)m->beAttackByHurt(attackerOf(*caster), skillType_, damage, "", row_.AttributeType);
        if (!inArena(*caster))
            BlockMng::attackRangeBlock(caster.get(), reach, damage, skillType_, "", point_);
    }

    // Passing true also releases the caster from its sustained cast.
    void done() { finish(true); }

    engine::Vec2 point_;
    int skillType_;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Starting them.

namespace RoadSkill {

// x and y are a map point; the wall works out the screen point itself. Null comes back for an
// unknown id or a missing caster, so the result must be checked before use.
RoadSkillEffectPtr createIceWall(const std::string& id, double damage, float x, float y,
                                 const std::shared_ptr<TowerHost>& caster, const GridPtr& cell)
{
    const auto* row = rowOf(id);
    if (!row || !caster)
        return nullptr;
    auto wall = std::make_shared<IceWall>(*row, caster, damage, engine::Vec2{x, y}, cell);
    wall->setUp();
    return wall;
}

RoadSkillEffectPtr createSummonGhost(const std::string& id, engine::Vec2 point, const std::string& status,
                                     const std::shared_ptr<TowerHost>& caster)
{
    const auto* row = rowOf(id);
    if (!row || !caster)
        return nullptr;
    auto ghost = std::make_shared<Ghost>(*row, caster, point, status);
    ghost->setUp(*caster);
    return ghost;
}

RoadSkillEffectPtr createGravityBall(const std::string& id, engine::Vec2 point,
                                     const std::shared_ptr<TowerHost>& caster)
{
    const auto* row = rowOf(id);
    if (!row || !caster)
        return nullptr;
    auto ball = std::make_shared<GravityBall>(*row, caster, point);
    ball->setUp();
    return ball;
}

RoadSkillEffectPtr damageRoad(const TowerSkill& skill, engine::Vec2 point, const std::shared_ptr<TowerHost>& caster,
                              std::optional<double> angle)
{
    const auto* row = rowOf(skill.getAfterSkill());
    if (!row || !caster)
        return nullptr;
    Patch::Options options;
    // The slot is kept in place of the reference, which need not outlive this call. A skill that
    // sits in none of the caster's slots falls back on its type number.
    options.skillSlot = slotOf(*caster, skill);
    if (options.skillSlot == 0)
        options.skillSlot = skill.getSkillType();
    options.angle = angle;
    auto patch = std::make_shared<Patch>(*row, caster, point, options);
    patch->setUp(*caster);
    return patch;
}

RoadSkillEffectPtr summonThunder(const std::string& id, const std::shared_ptr<TowerHost>& caster)
{
    const auto* row = rowOf(id);
    if (!row || !caster)
        return nullptr;
    auto cloud = std::make_shared<Thunder>(*row, caster);
    cloud->setUp(*caster);
    return cloud;
}

// Shares the patch with damageRoad, but always uses the active skill, ignores the row's Angle, is
// not ended by game over and restarts its movement at each pulse.
RoadSkillEffectPtr damageRoadPlayEffect(const std::string& id, engine::Vec2 point,
                                        const std::shared_ptr<TowerHost>& caster)
{
    const auto* row = rowOf(id);
    if (!row || !caster)
        return nullptr;
    Patch::Options options;
    options.skillSlot = 3;
    options.cone = false;
    options.endsAtGameOver = false;
    options.replays = true;
    auto patch = std::make_shared<Patch>(*row, caster, point, options);
    patch->setUp(*caster);
    return patch;
}

// Ends by clearing the caster's sustained cast, as the gravity ball does when its time is up.
RoadSkillEffectPtr damageByOnEffect(const std::string& id, engine::Vec2 point,
                                    const std::shared_ptr<TowerHost>& caster, int skillType)
{
    const auto* row = rowOf(id);
    if (!row || !caster)
        return nullptr;
    auto blast = std::make_shared<Blast>(*row, caster, point, skillType);
    blast->setUp(*caster);
    return blast;
}

void clear()
{
    // Copied first because each clear erases its effect from skillList, which would break a walk
    // along mNext. The copies also keep the effects alive until the loop is done.
    std::vector<RoadSkillEffectPtr> live;
    for (auto n = skillList.first(); n; n = n->mNext)
        live.push_back(n->mValue);
    for (const auto& e : live)
        e->clear();
    // An effect already marked gone returns from clear without leaving the list, so whatever
    // remains is dropped here.
    skillList.clear();
}

}  // namespace RoadSkill
