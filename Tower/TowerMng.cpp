// The tower registry: placing, the battle's life cycle over every tower, the voice throttle, the
// shared monster questions and the strikes on a host's target.
#include "Tower/TowerMng.hpp"

#include "Block/BlockMng.hpp"
#include "Monster/MonsterBuff.hpp"
#include "Monster/MonsterManager.hpp"
#include "Tower/Restrain.hpp"
#include "Tower/TowerCharacter.hpp"
#include "Tower/TowerSkill.hpp"
#include "account/AccountLinks.hpp"
#include "account/Formula.hpp"
#include "account/TowerCollection.hpp"
#include "battle/BulletLayer.hpp"
#include "battle/GameBattleMain.hpp"
#include "battle/GameData.hpp"
#include "battle/Grid.hpp"
#include "core/Global.hpp"
#include "core/LoadingScene.hpp"
#include "engine/Actions.hpp"
#include "engine/Audio.hpp"
#include "engine/Layer.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace TowerMng {
namespace {

// Holds the towers themselves in list order, so a tower that leaves the registry during a walk
// neither breaks the iteration nor disappears before its turn. Empty entries are dropped, which
// lets callers dereference without a test.
std::vector<TowerPtr> snapshot()
{
    std::vector<TowerPtr> out;
    for (auto n = towers.first(); n; n = n->mNext)
        if (n->mValue)
            out.push_back(n->mValue);
    return out;
}

double distance(engine::Vec2 a, engine::Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

// Empty entries are left out, so the strikes below use each obstacle without a null test. One
// unregistered halfway through a walk is still visited.
std::vector<BlockPtr> blockSnapshot()
{
    std::vector<BlockPtr> out;
    for (auto n = BlockMng::blockList.first(); n; n = n->mNext)
        if (n->mValue)
            out.push_back(n->mValue);
    return out;
}

// Ownership of the layer is shared with the caller through the returned pointer. averageTowerLevel
// is left as load() set it.
engine::NodePtr create()
{
    mInstance = engine::Layer::create();
    towers.clear();
    towerNumber = 0;
    soundFlag = false;
    return mInstance;
}

// The grid is dereferenced without a test, so callers must pass a cell.
TowerPtr createTower(const std::string& ID, const OwnedTower::Items& equips, const GridPtr& grid, int level,
                     bool sealFlag, OwnedTowerPtr hero)
{
    auto tower = Tower::create(ID, equips, grid, level, sealFlag, std::move(hero));
    // Leaves before the list, the build count or the cell is touched, so a failed build has
    // nothing to undo here.
    if (!tower)
        return nullptr;
    towers.pushBack(tower);
    GameData::addBuildCount(*tower);
    GameBattleMain::correctMinUpgradePrice(tower->getUpgradePrice());
    GameBattleMain::judgeCanUpgrade(false);
    grid->setTower(tower);
    ++towerNumber;
    return tower;
}

void load()
{
    averageTowerLevel = 0;
    int sum = 0;
    for (const auto& [slot, hero] : PlayerData::getMainTowerTeam()) {
        // Empty places and heroes without a row add nothing to the sum, while the divisor stays
        // five: levels 10, 12 and 15 alone give 37 / 5 = 7.
        if (!hero || !hero->csv)
            continue;
        LoadingScene::loadCCS(hero->csv->ModelFile);
        LoadingScene::loadPlist(hero->getWeaponFile());
        for (const auto& e : hero->mEquips)
            if (e)
                e->loading();
        sum += hero->getCurrLevel();
    }
    // Five places, however many heroes the line-up holds.
    averageTowerLevel = sum / 5;
    // The lambda reads the variable when it is called, so it reports the current value and not the
    // one at registration.
    AccountLinks::averageTowerLevel = [] { return averageTowerLevel; };
}

void sellTower(const TowerPtr& tower)
{
    for (auto n = towers.first(); n; n = n->mNext)
        if (n->mValue == tower) {
            // The walk ends here because the erased node can no longer be stepped from. A tower
            // that is not listed changes nothing.
            towers.erase(n);
            return;
        }
}

void pause()
{
    for (const auto& t : snapshot())
        t->pause();
}

void resume()
{
    for (const auto& t : snapshot())
        t->resume();
}

void gameOverClear()
{
    for (const auto& t : snapshot())
        t->gameOverClear();
    // Only the count drops to zero. The list is kept, so a later reset() or clear() still reaches
    // these towers.
    towerNumber = 0;
}

// Each tower resets while it is still registered, and the list is emptied after that. The layer
// stays, unlike in clear().
void reset()
{
    for (const auto& t : snapshot())
        t->reset();
    engine::Audio::getInstance().stopAllEffects();
    towers.clear();
    towerNumber = 0;
    soundFlag = false;
}

// Works in two passes: updates stop on every tower before the first sprite is taken down, so no
// tower is left updating while others are dismantled.
void clear()
{
    for (const auto& t : snapshot())
        t->stopUpdate();
    engine::Audio::getInstance().stopAllEffects();
    // The parent test skips sprites that are already detached. A fresh snapshot leaves out towers
    // that dropped off the list during the first pass.
    for (const auto& t : snapshot())
        if (t->towerSprite && t->towerSprite->getParent())
            t->towerSprite->removeFromParent();
    towers.clear();
    towerNumber = 0;
    if (mInstance && mInstance->getParent())
        mInstance->removeFromParent();
    // Gives up the registry's own reference; mInstance then stays null until create() runs again.
    mInstance.reset();
    soundFlag = false;
}

void musicFlagChange()
{
    soundFlag = true;
    if (!BulletLayer::mInstance) {
        // No projectile layer to count on: nothing could clear the flag, so none is held.
        soundFlag = false;
        return;
    }
    // A holder registered with the projectile layer, so that its pause holds the delay too.
    static std::weak_ptr<engine::Node> running;
    // Removes the holder of an earlier voice so that its countdown does not end the new one early.
    // With a two-second delay, voices at 0 and 1.5 s clear the flag at 3.5 s, not at 2 s. The
    // static pointer is weak, so it doesn't keep a finished holder alive.
    if (auto old = running.lock())
        BulletLayer::removeChild(old);
    auto holder = engine::Node::create();
    running = holder;
    BulletLayer::addChild(holder, BulletLayer::kTagContainer);
    // The holder's action owns the callback, so capturing the holder strongly would make a cycle
    // that keeps it alive.
    std::weak_ptr<engine::Node> weak = holder;
    holder->runAction(engine::Sequence::create(
        {engine::DelayTime::create(static_cast<float>(Formula::getTowerMusicEffectTime())), engine::CallFunc::create([weak] {
             // The flag is cleared before the holder goes, since removing it may tear down the
             // action that is running. The locked pointer keeps the node alive until the callback
             // is done.
             soundFlag = false;
             if (auto h = weak.lock())
                 BulletLayer::removeChild(h);
         })}));
}

// Zero stands for no monster. The link's direct lookup is preferred, and the list is scanned only
// when that lookup isn't set. With neither, the answer is false.
bool monsterExist(int uuid)
{
    const auto& link = monsterLink;
    if (uuid == 0)
        return false;
    if (link.isLive)
        return link.isLive(uuid);
    if (!link.liveMonsters)
        return false;
    for (int id : link.liveMonsters())
        if (id == uuid)
            return true;
    return false;
}

bool canStrike(const MonsterLink::Target& monster, int skyOrGround, int heroType)
{
    if ((monster.burrowed || monster.hidden) && !Restrain::getCanAttackHide(heroType, monster.hideType))
        return false;
    // Zero reaches ground monsters only, any other value reaches both: a flying monster fails with
    // 0 and passes with 1.
    return skyOrGround != 0 || !monster.flying;
}

bool judgeMonsterCanAttack(int uuid, int skyOrGround, int heroType)
{
    if (uuid == 0 || !monsterLink.target)
        return false;
    const auto monster = monsterLink.target(uuid);
    return monster && canStrike(*monster, skyOrGround, heroType);
}

bool judgeMonsterTypeAttack(int uuid, int skyOrGround, int heroType)
{
    // The link answers only live monsters, so the liveness test is the registry's own.
    return judgeMonsterCanAttack(uuid, skyOrGround, heroType);
}

bool monsterCanAttack(int uuid) { return monsterExist(uuid); }

bool judgeBuffExist(const TowerHost& unit, const std::string& name, const std::vector<std::string>& names)
{
    if (unit.getBuffType() != 3)
        return false;
    const TowerBuff* holder = unit.getBuffHolder();
    if (!holder)
        return false;
    // A given name takes precedence; the list of names is consulted only when the name is empty.
    return name.empty() ? holder->buffsExist(names) : holder->buffExist(name);
}

bool judgeBuffExist(const Monster& monster, const std::string& name, const std::vector<std::string>& names)
{
    return name.empty() ? MonsterBuff::isExistBuffs(monster, names) : MonsterBuff::isExistBuff(monster, name);
}

void judgeWhetherSilent(int monsterUUID)
{
    // The trigger comes last in the chain because asking it may fire the skill, so the type and
    // level tests must pass first. A tower that declines hands over to the next one placed, and
    // the return lets at most one answer.
    for (const auto& t : snapshot())
        if (t->getType() == 12 && t->getLevel() >= 2 && t->getTower() && t->getTower()->judgeTriggerSkill(monsterUUID))
            return;
}

// Takes the first match in the link's order, not the nearest: with monsters at 0.9 and 0.2 of a
// cell, the one listed first wins. A distance of exactly one cell is too far.
std::optional<int> findAnotherMonsterToAttack(engine::Vec2 point, int skyOrGround)
{
    const auto& link = monsterLink;
    if (!link.liveMonsters || !link.armaturePosition)
        return std::nullopt;
    for (int uuid : link.liveMonsters()) {
        if (!judgeMonsterCanAttack(uuid, skyOrGround, 0))
            continue;
        const auto at = link.armaturePosition(uuid);
        if (at && distance(*at, point) < Global::gridWidth)
            return uuid;
    }
    return std::nullopt;
}

// The target may be the host's own record, so what is needed from it is read before setTarget({})
// and nothing reads it afterwards. True means a strike was made, whatever it did.
bool towerAttackTarget(TowerHost& host, int attackFlag, const TowerTarget& target,
                       std::optional<engine::Vec2> lastPoint, int hit, int slot, const std::string& hitEffect,
                       int damageMode, const MonsterCallback& onMonster, const BlockCallback& onBlock, double rate,
                       const UnitCallback& onUnit)
{
    const auto& link = monsterLink;
    if (attackFlag == AttackFlagBlock) {
        // A missing obstacle counts as down.
        if (BlockMng::attackBlock(target.block, host.getDamage(hit, slot), slot, hitEffect, &host))
            host.setTarget({});
        else if (onBlock)
            onBlock();
        return true;
    }
    if (attackFlag == AttackFlagTower || attackFlag == AttackFlagArena) {
        // The locked pointer keeps the unit alive through its own death and the callback.
        auto unit = target.tower.lock();
        if (!unit)
            return false;
        TowerStrike r;
        if (damageMode == 1)
            r = unit->beAttacked(host, hitEffect, slot, rate, hit);
        else
            r.killed = unit->beAttackByHurt(host, slot, host.getDamage(hit, slot), hitEffect);
        if (r.killed)
            host.setTarget({});
        else if (onUnit)
            onUnit(*unit, r.state);
        return true;
    }
    int uuid = target.monsterUUID;
    // If target 7 is dead and monster 9 stands near lastPoint, 9 is struck and 9 is what the
    // callback receives. Without lastPoint or a neighbour, uuid stays 0 and the strike is refused
    // below.
    if (attackFlag == AttackFlagMonster && !monsterExist(uuid)) {
        uuid = 0;
        if (lastPoint)
            if (auto other = findAnotherMonsterToAttack(*lastPoint, host.getIsRanged(slot)))
                uuid = *other;
    }
    if (attackFlag != AttackFlagMonster || uuid == 0)
        return false;
    bool killed = false;
    int state = 0;
    if (damageMode == 1) {
        if (!link.beAttacked)
            return false;
        const auto r = link.beAttacked(uuid, host, hitEffect, slot, rate, hit);
        killed = r.killed;
        state = r.state;
    } else {
        if (!link.beAttackByHurt)
            return false;
        killed = link.beAttackByHurt(uuid, host, slot, host.getDamage(hit, slot), hitEffect);
    }
    if (killed)
        host.setTarget({});
    else if (onMonster)
        onMonster(uuid, state);
    return true;
}

void attackAllByPtWithDamage(TowerHost& host, engine::Vec2 point, double damage, int slot,
                             const std::string& hitEffect, double range, const MonsterCallback& onMonster,
                             const BlockCallback& onBlock)
{
    const auto& link = monsterLink;
    if (link.liveMonsters && link.position)
        for (int uuid : link.liveMonsters()) {
            const auto at = link.position(uuid);
            // The edge counts: a monster at exactly the range is struck.
            if (!at || distance(*at, point) > range)
                continue;
            if (damage == 0) {
                if (onMonster)
                    onMonster(uuid, 0);
                continue;
            }
            const bool killed = link.beAttackByHurt && link.beAttackByHurt(uuid, host, slot, damage, hitEffect);
            if (killed)
                host.setTarget({});
            else if (onMonster)
                onMonster(uuid, 0);
        }
    if (damage == 0)
        return;
    for (const auto& block : blockSnapshot()) {
        if (!BlockMng::judgeBlockDis(point, range, block))
            continue;
        if (BlockMng::attackBlock(block, damage, slot, hitEffect, &host))
            host.setTarget({});
        else if (onBlock)
            onBlock();
    }
}

void attackAllByBulletWithDamage(TowerHost& host, const std::string& bulletEffect, float bulletSpeed,
                                 engine::Vec2 start, bool rotate, double damage, int slot, const std::string& hitEffect,
                                 double range, const MonsterCallback& onMonster)
{
    const auto& link = monsterLink;
    if (!link.liveMonsters || !link.armaturePosition)
        return;
    std::weak_ptr<TowerHost> weakHost;
    // Only a tower can supply a weak pointer to itself; for any other host weakHost stays empty.
    if (auto* t = dynamic_cast<Tower*>(&host))
        weakHost = t->shared_from_this();
    for (int uuid : link.liveMonsters()) {
        const auto at = link.armaturePosition(uuid);
        if (!at || distance(*at, start) > range)
            continue;
        // The host may be gone when the bullet lands: a tower is held weakly, any other host must
        // outlive its bullets.
        TowerHost* raw = &host;
        // Recorded at launch because on landing an empty weakHost could mean either a tower that
        // is gone or a host that never was one. Only the first must cancel the hit.
        const bool weak = !weakHost.expired();
        // The aim point is fixed at launch, but the hit goes to the UUID, wherever that monster
        // has moved by then. Everything is captured by value since the call's references have
        // ended by landing.
        BulletLayer::createBulletToPointWithName(bulletEffect, start, *at, bulletSpeed, rotate,
                                                 [uuid, raw, weak, weakHost, damage, slot, hitEffect, onMonster] {
            std::shared_ptr<TowerHost> keep = weakHost.lock();
            if (weak && !keep)
                return;
            TowerHost& h = keep ? *keep : *raw;
            // The monster may have died during the flight.
            if (!monsterExist(uuid))
                return;
            if (damage == 0) {
                if (onMonster)
                    onMonster(uuid, 0);
                return;
            }
            const bool killed = monsterLink.beAttackByHurt && monsterLink.beAttackByHurt(uuid, h, slot, damage, hitEffect);
            if (killed)
                h.setTarget({});
            else if (onMonster)
                onMonster(uuid, 0);
        });
    }
}

namespace {

// Whether the segment a-b meets the box (Liang-Barsky clipping).
bool segmentCrosses(engine::Vec2 a, engine::Vec2 b, const engine::Rect& r)
{
    // t0 and t1 bound the part of the segment still inside the box, with 0 at a and 1 at b.
    double t0 = 0, t1 = 1;
    const double dx = b.x - a.x, dy = b.y - a.y;
    // One entry per side, in the order left, right, min y, max y. The point at t is within a side
    // when t * p <= q.
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - r.getMinX(), r.getMaxX() - a.x, a.y - r.getMinY(), r.getMaxY() - a.y};
    for (int i = 0; i < 4; ++i) {
        // The segment runs parallel to this side, so it is either wholly outside it or not limited
        // by it. A zero-length segment takes this path four times and becomes a point-in-box test.
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        // Negative p enters through the side and raises t0, positive p leaves and lowers t1. From
        // (0,5) to (10,5), a box with x 4 to 6 and y 0 to 10 gives t0 = 0.4 and t1 = 0.6, a
        // crossing. With x 12 to 14, t0 becomes 1.2, above t1 = 1, a miss. Touching an edge
        // counts.
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    return true;
}

}  // namespace

void attackAllByLine(TowerHost& host, engine::Vec2 end, int slot, double damage, const std::string& hitEffect,
                     const MonsterCallback& onMonster, const BlockCallback& onBlock)
{
    const auto& link = monsterLink;
    const auto from = host.getWorldPosition();
    // All three link functions are needed to strike monsters; if one is missing they are skipped
    // and the obstacles are still struck.
    if (link.liveMonsters && link.rect && link.beAttackByHurt)
        for (int uuid : link.liveMonsters()) {
            const auto box = link.rect(uuid);
            if (!box || !segmentCrosses(from, end, *box))
                continue;
            // The strike stands before the callback test so that it lands even when no callback
            // was given; swapping the two would lose it. The obstacle strike below relies on the
            // same order.
            if (!link.beAttackByHurt(uuid, host, slot, damage, hitEffect) && onMonster)
                onMonster(uuid, 0);
        }
    for (const auto& block : blockSnapshot()) {
        if (!block->getCanBeAttacked() || !segmentCrosses(from, end, block->getRect()))
            continue;
        if (!BlockMng::attackBlock(block, damage, slot, hitEffect, &host) && onBlock)
            onBlock();
    }
}

}  // namespace TowerMng
