/*
 * Turns a tower's target into flights, blows and buffs that the single towers share. A shot is
 * launched on a container node whose move decides the moment of landing; the picture on it is
 * optional, so a missing effect never loses a blow. Landing code looks up the host and skill
 * again, because either may be gone after the flight, and then goes through strike, hurt and buff,
 * which give monsters and arena units nearly the same interface. Where no bullet layer exists,
 * flights land at once, so callers must be ready for their callback to run before the launch
 * returns.
 */
#include "Tower/HeroCommon.hpp"

#include "Block/Block.hpp"
#include "Block/BlockMng.hpp"
#include "Monster/MonsterManager.hpp"
#include "Tower/TowerBuffSkill.hpp"
#include "Tower/TowerMng.hpp"
#include "Tower/TowerSkill.hpp"
#include "Tower/UnitPresentation.hpp"
#include "account/Equip.hpp"
#include "battle/BulletLayer.hpp"
#include "core/BattleHelpers.hpp"
#include "core/Effects.hpp"
#include "core/Global.hpp"
#include "data/Tables.hpp"
#include "engine/Actions.hpp"
#include "engine/Armature.hpp"
#include "engine/Director.hpp"
#include "guide/GuildHelper.hpp"

#include <algorithm>
#include <cmath>

namespace Hero {

// A dead host gives null just like a destroyed one, so callers need a single check.
TowerHostPtr alive(const HostWeak& host)
{
    auto h = host.lock();
    return h && !h->getDieFlag() ? h : nullptr;
}

// The speed is given in seconds per cell, so a bigger number is a slower flight. A distance of 240
// over 80-wide cells is 3 cells, and at 0.1 that takes 0.3 seconds.
float flightTime(engine::Vec2 from, engine::Vec2 to, double secondsPerCell)
{
    return static_cast<float>(from.distance(to) / Global::gridWidth * secondsPerCell);
}

// An id of 0 means no monster and is not looked up.
MonsterPtr liveMonster(int uuid) { return uuid ? MonsterManager::getMonster(uuid) : nullptr; }

// Only the part of the target that matches the attack flag is read. An empty result means there is
// nothing to aim at.
std::optional<engine::Vec2> targetPoint(TowerHost& host)
{
    const TowerTarget target = host.getTarget();
    switch (host.getAttackFlag()) {
    case AttackFlagMonster:
        if (auto m = liveMonster(target.monsterUUID))
            return m->getArmaturePosition();
        return std::nullopt;
    case AttackFlagBlock:
        if (target.block)
            return target.block->getArmaturePosition();
        return std::nullopt;
    case AttackFlagArena:
        return host.getTargetPt();
    default:
        return std::nullopt;
    }
}

// Reads the monster table directly and also demands a display, so the caller may use the display
// position without checking.
MonsterPtr presentMonster(int uuid)
{
    const auto it = MonsterManager::mAllMonsters.find(uuid);
    if (it == MonsterManager::mAllMonsters.end() || !it->second || it->second->mDeleted || !it->second->mDisplay)
        return nullptr;
    return it->second;
}

MonsterPtr retarget(engine::Vec2 point, int skyOrGround)
{
    const auto uuid = TowerMng::findAnotherMonsterToAttack(point, skyOrGround);
    // The id found is looked up once more, so the result can be null even after a successful
    // search.
    return uuid ? liveMonster(*uuid) : nullptr;
}

Answer strike(TowerHost& host, Monster& monster, const std::string& hitEffect, int slot, double rate, int hit,
              const MonsterAttackOptions& options)
{
    const auto r = monster.beAttacked(host, hitEffect, slot, rate, hit, options);
    return {r.killed, r.hitKind, r.damage};
}

Answer strike(TowerHost& host, TowerHost& unit, const std::string& hitEffect, int slot, double rate, int hit)
{
    const auto r = unit.beAttacked(host, hitEffect, slot, rate, hit);
    // No damage figure is passed on for units. A caller that needs one has to bring its own.
    return {r.killed, r.state, 0};
}

bool hurt(TowerHost& host, Monster& monster, int slot, double damage, const std::string& hitEffect)
{
    MonsterAttacker attacker{&host, host.getHostTowerID()};
    // An empty answer from the monster counts as false.
    return monster.beAttackByHurt(attacker, slot, damage, hitEffect).value_or(false);
}

bool hurt(TowerHost& host, TowerHost& unit, int slot, double damage, const std::string& hitEffect)
{
    return unit.beAttackByHurt(host, slot, damage, hitEffect);
}

void buff(const TowerSkill* skill, TowerHost& source, const MonsterPtr& monster)
{
    if (skill && monster)
        TowerBuffSkill::buffSkill(*skill, source, monster);
}

void buff(const TowerSkill* skill, TowerHost& source, TowerHost& unit)
{
    if (!skill)
        return;
    // The wrapper lives only for this call.
    TowerBuffSkill::HostTarget target(unit);
    TowerBuffSkill::buffSkill(*skill, source, target);
}

// A snapshot without null entries, so callers may strike or buff while looping over it. It does
// not test for life, which callers add where it matters.
std::vector<MonsterPtr> monsters(const TowerHost& host)
{
    std::vector<MonsterPtr> out;
    for (const auto& [id, m] : host.getOtherPlayerData())
        if (m)
            out.push_back(m);
    return out;
}

// Does not look at the attack flag, unlike targetMonster below, so the caller must already know
// that it is in the arena.
TowerHostPtr targetUnit(TowerHost& host)
{
    auto unit = host.getTarget().tower.lock();
    return unit && !unit->getDieFlag() ? unit : nullptr;
}

std::vector<TowerHostPtr> liveUnits(const TowerHost& host)
{
    // The host's list is a copy of its own: filtered where it stands.
    auto out = host.getOtherPlayerUnits();
    std::erase_if(out, [](const TowerHostPtr& u) { return !u || u->getDieFlag(); });
    return out;
}

MonsterPtr targetMonster(TowerHost& host)
{
    if (host.getAttackFlag() != AttackFlagMonster)
        return nullptr;
    return liveMonster(host.getTarget().monsterUUID);
}

void refillPower(TowerHost& host) { host.increasePower(100000); }

void sendUseSkill(const TowerHost& host)
{
    if (host.getType() >= 1 && host.getType() <= 5)
        GuildHelper::sendGuildMessage("GuildMessageUseSkill");
}

// In the arena the two spaces are the same. Elsewhere, with diffX 20, a map x of 100 becomes 120
// on the screen, and toMap takes the same offset off again.
engine::Vec2 toScreen(const TowerHost& host, engine::Vec2 map)
{
    if (host.getAttackFlag() == AttackFlagArena)
        return map;
    return {map.x + Global::diffX, map.y + Global::diffY};
}

engine::Vec2 toMap(const TowerHost& host, engine::Vec2 screen)
{
    if (host.getAttackFlag() == AttackFlagArena)
        return screen;
    return {screen.x - Global::diffX, screen.y - Global::diffY};
}

// Puts the node straight on the bullet layer. The callers in fireEffect and in the harpoon make
// sure that the layer exists first.
engine::NodePtr container(engine::Vec2 at)
{
    auto node = engine::Node::create();
    node->setPosition(at);
    BulletLayer::addChild(node, BulletLayer::kTagContainer);
    return node;
}

engine::NodePtr flightContainer(const TowerHost& host, engine::Vec2 at)
{
    return host.presentation().flightContainer(at);
}

// With a null parent the armature is returned unattached, and the caller must add it somewhere.
// Null comes back for an unknown effect or one without an armature.
engine::ArmaturePtr effectOn(const engine::NodePtr& parent, const std::string& effectId, float scale,
                             const std::function<void()>& onEffect,
                             const std::function<void(engine::MovementEventType, const std::string&)>& onMovement,
                             std::optional<bool> soundOn)
{
    if (!Global::hasEffect(effectId))
        return nullptr;
    Global::FrameHandlers handlers;
    if (onEffect)
        handlers["onEffect"] = [onEffect](const Global::MonsterEffectCsvRecord&) { onEffect(); };
    auto effect = Global::createCCSEffect(effectId, handlers, {}, soundOn);
    if (!effect || !effect->armature())
        return nullptr;
    auto armature = effect->armature();
    // The scale multiplies the effect's own: 0.5 from the effect and 2 from the caller give 1. The
    // result is set on both axes from the x scale.
    armature->setScale(armature->getScaleX() * scale);
    if (onMovement)
        armature->getAnimation().setMovementEventCallFunc(
            [onMovement](engine::Armature&, engine::MovementEventType type, const std::string& movement) {
                onMovement(type, movement);
            });
    if (parent)
        parent->addChild(armature);
    return armature;
}

engine::ArmaturePtr flash(engine::Vec2 at, const std::string& effectId, float scale,
                          const std::function<void()>& onEffect)
{
    if (!BulletLayer::mInstance)
        return nullptr;
    auto armature = effectOn(nullptr, effectId, scale, onEffect);
    if (!armature)
        return nullptr;
    armature->setPosition(at);
    std::weak_ptr<engine::Armature> weak = armature;
    armature->getAnimation().setMovementEventCallFunc(
        [weak](engine::Armature&, engine::MovementEventType type, const std::string&) {
            // Any event but the start ends the flash, so a looping movement also goes after its
            // first round.
            if (type == engine::MovementEventType::Start)
                return;
            if (auto a = weak.lock())
                BulletLayer::removeChild(a);
        });
    BulletLayer::addChild(armature, BulletLayer::kTagArmature);
    // Without a movement (no description yet) the waited events come at once.
    if (armature->getAnimation().getMovementCount() == 0) {
        if (onEffect)
            onEffect();
        BulletLayer::removeChild(armature);
    }
    // The armature may already be off the layer here. The pointer is still valid, so callers can
    // go on setting its scale or rotation.
    return armature;
}

void flashSeen(const TowerHost& host, engine::Vec2 at, const std::string& effectId, float scale)
{
    host.presentation().flash(at, effectId, scale);
}

// The callback is the second step of a sequence, so stopping the node's actions before the move
// ends means that it never runs. Ending a flight early with remove therefore cancels its landing.
void moveTo(const engine::NodePtr& node, engine::Vec2 to, float seconds, std::function<void()> arrived)
{
    node->runAction(engine::Sequence::create(
        {engine::MoveTo::create(seconds, to), engine::CallFunc::create(std::move(arrived))}));
}

void every(const engine::NodePtr& node, float interval, std::function<void(float)> tick)
{
    auto& scheduler = engine::Director::getInstance().getScheduler();
    // The scheduler only gets the node's raw address. The handle is filed with the bullet layer
    // under that node, which is why such nodes should be ended through remove.
    const auto handle = scheduler.schedule(std::move(tick), node.get(), interval);
    BulletLayer::setSpriteSchedule(node, handle);
}

void remove(const engine::NodePtr& node)
{
    if (!node)
        return;
    // Child animations are stopped first, so their movement handlers have no further play to
    // report on a node being taken down.
    for (const auto& child : node->getChildren())
        if (auto* a = dynamic_cast<engine::Armature*>(child.get()))
            a->getAnimation().stop();
    node->stopAllActions();
    BulletLayer::removeChild(node);
    // A container made by the host's presentation may hang on some other parent, so it is detached
    // here if the bullet layer did not do so.
    if (node->getParent())
        node->removeFromParent();
}

void fireWeapon(const TowerHost& host, engine::Vec2 from, engine::Vec2 to, std::function<void()> arrived, float scale)
{
    const Equip* weapon = host.getEquip(1);
    // Without a weapon, a bullet effect or a layer the blow is not lost: it lands at once, inside
    // this call.
    if (!weapon || !weapon->hasBulletEffect() || !BulletLayer::mInstance) {
        if (arrived)
            arrived();
        return;
    }
    auto node = flightContainer(host, from);
    // The flight alone lands the blow; the bullet on it only shows.
    if (auto bullet = host.presentation().bulletOf(*weapon)) {
        // The movement is chosen by tower level, so level 3 plays bullet_3.
        bullet->getAnimation().play("bullet_" + std::to_string(host.getLevel()));
        bullet->setScale(scale);
        bullet->setRotation(static_cast<float>(Global::countAngleForUp(from, to)));
        node->addChild(bullet);
    }
    std::weak_ptr<engine::Node> weak = node;
    // The node is removed before the landing runs, so the bullet is gone when the hit effect
    // shows.
    moveTo(node, to, flightTime(from, to, weapon->getBulletSpeed()), [weak, arrived = std::move(arrived)] {
        if (auto n = weak.lock())
            remove(n);
        if (arrived)
            arrived();
    });
}

void fireNormalBullet(const TowerHostPtr& host, engine::Vec2 point,
                      std::function<void(const TowerHostPtr&, TowerSkill&, const NormalShot&)> land, float scale)
{
    const TowerTarget target = host->getTarget();
    // The shot remembers what was aimed at: the monster by id, the block and unit weakly. The
    // tower may pick a new target in flight without changing this shot.
    NormalShot shot{host->getAttackFlag(), target.monsterUUID, target.block, target.tower, point};
    fireWeapon(
        *host, host->getWayOut1(1), point,
        [weak = HostWeak(host), shot = std::move(shot), land = std::move(land)] {
            auto h = alive(weak);
            TowerSkill* skill = h ? h->getNormalSkill() : nullptr;
            // If the tower died or lost its normal skill on the way, land is not called at all.
            if (skill)
                land(h, *skill, shot);
        },
        scale);
}

MonsterPtr shotMonster(const TowerHost& host, const NormalShot& shot)
{
    auto m = liveMonster(shot.monsterUUID);
    // The monster aimed at comes first. Only if it is gone does the search around the aimed point
    // begin, using the reach of slot 1.
    return m ? m : retarget(shot.point, host.getIsRanged(1));
}

// Returns false when no living target was left to strike. For a block it returns true whatever
// attackBlock answers.
bool landNormalBlow(const TowerHostPtr& h, TowerSkill& skill, const NormalShot& shot, BuffStruck buffs,
                    const MonsterAttackOptions& options)
{
    const std::string& effect = skill.getMonsterHitedEffect();
    if (shot.flag == AttackFlagMonster) {
        auto m = shotMonster(*h, shot);
        if (!m || !m->mDisplay)
            return false;
        const auto a = strike(*h, *m, effect, 1, 1, 1, options);
        if (a.died())
            h->setTarget({});
        else if (buffs == BuffStruck::NotKilled || a.survived())
            buff(&skill, *h, m);
        return true;
    }
    if (shot.flag == AttackFlagBlock) {
        if (BlockMng::attackBlock(shot.block.lock(), h->getDamage(1, 1), 1, effect, h.get()))
            h->setTarget({});
        return true;
    }
    if (shot.flag == AttackFlagArena) {
        auto u = shot.unit.lock();
        if (!u || u->getDieFlag())
            return false;
        // The buff rule and the options are not consulted for units: whatever is not killed gets
        // the buff.
        if (strike(*h, *u, effect, 1, 1, 1).died())
            h->setTarget({});
        else
            buff(&skill, *h, *u);
        return true;
    }
    return false;
}

void fireEffect(const std::string& effectId, engine::Vec2 from, engine::Vec2 to, double secondsPerCell, bool rotate,
                std::function<void()> arrived, float scale)
{
    if (!BulletLayer::mInstance) {
        if (arrived)
            arrived();
        return;
    }
    auto node = container(from);
    // A missing effect leaves the container empty, but it still flies and lands on time.
    if (auto a = effectOn(node, effectId, scale); a && rotate)
        a->setRotation(static_cast<float>(Global::countAngleForUp(from, to)));
    std::weak_ptr<engine::Node> weak = node;
    moveTo(node, to, flightTime(from, to, secondsPerCell), [weak, arrived = std::move(arrived)] {
        if (auto n = weak.lock())
            remove(n);
        if (arrived)
            arrived();
    });
}

bool onScreen(engine::Vec2 p)
{
    // The borders belong to the screen, so a point at exactly x 0 or at the full width is still on
    // it.
    return p.x >= 0 && p.y >= 0 && p.x <= Global::realSize.width && p.y <= Global::realSize.height;
}

bool crosses(engine::Vec2 a, engine::Vec2 b, const engine::Rect& box)
{
    // Liang-Barsky: clip the segment's parameter range against each side.
    double t0 = 0, t1 = 1;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    // Example: from (0, 5) to (10, 5) against a box from 4 to 6 on both axes. The left side raises
    // t0 to 0.4, the right side lowers t1 to 0.6, and as 0.4 is not above 0.6 the segment crosses.
    const double q[4] = {a.x - box.getMinX(), box.getMaxX() - a.x, a.y - box.getMinY(), box.getMaxY() - a.y};
    for (int i = 0; i < 4; ++i) {
        // The segment runs parallel to this side: it is either outside it for its whole length or
        // not limited by it. A segment of zero length thus becomes a test of whether the point
        // lies in the box.
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        // The strict comparison lets a segment that only touches a corner or an edge count as
        // crossing.
        if (t0 > t1)
            return false;
    }
    return true;
}

// Only the direction of the second point matters, not its distance. From (10, 10) towards a point
// level on the right, a length of 50 gives (60, 10). Sine goes with x because bearings start from
// straight up.
engine::Vec2 reach(engine::Vec2 from, engine::Vec2 towards, double length)
{
    const double a = Global::countAngleForUp(from, towards) * M_PI / 180.0;
    return {static_cast<float>(from.x + length * std::sin(a)), static_cast<float>(from.y + length * std::cos(a))};
}

}  // namespace Hero
