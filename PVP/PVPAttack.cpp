// The arena's projectile and area blow.
#include "PVP/PVPAttack.hpp"

#include "PVP/PVPPlayerMng.hpp"
#include "Tower/TowerSkill.hpp"
#include "account/Equip.hpp"
#include "battle/BulletLayer.hpp"
#include "engine/Log.hpp"

#include <algorithm>
#include <cmath>

namespace PVPAttack {

// Lands blows on arena units in two ways, both ending in the target's beAttacked(). The projectile
// strikes later, from a callback run when the bullet arrives, so it holds shooter and target
// weakly and drops the blow if either is gone by then. The area blow strikes at once, gathering
// its targets from the registry before hitting the first.
void createNormalBulletPointToPoint(const PVPPlayerPtr& shooter, engine::Vec2 start, engine::Vec2 end,
                                    const PVPPlayerPtr& target, Hit hit)
{
    if (!shooter)
        return;
    const TowerSkill* skill = shooter->getNormalSkill();
    const Equip* equip = shooter->getMainHand();
    if (!skill || !equip) {
        engine::logError("PVPAttack: army " + std::to_string(shooter->getArmyID()) + " unit " + shooter->getID() +
                         " has no normal skill or main hand to shoot with");
        return;
    }
    const float scale = shooter->isLord() ? PVPPlayer::PLAYERSCALE : PVPPlayer::ARMYSCALE;
    const std::string effect = skill->getMonsterHitedEffect();
    std::weak_ptr<PVPPlayer> weakShooter = shooter, weakTarget = target;
    // The effect and hit values are copied into the callback, since this function has returned by
    // the time the bullet lands.
    BulletLayer::createNormalBulletToPointWithName(*equip, 3, scale, start, end, true, [weakShooter, weakTarget, effect, hit] {
        auto shooter = weakShooter.lock();
        auto target = weakTarget.lock();
        if (!shooter || !target || target->isRemoved())
            return;
        if (target->beAttacked(*shooter, effect, hit.slot, hit.rate, hit.hit).killed)
            shooter->dropTarget();
    });
}

std::vector<PVPPlayerPtr> roundAttack(const TowerSkill& skill, engine::Vec2 centre, const PVPArmyRegistry& registry,
                                      TowerHost& attacker, Hit hit)
{
    std::vector<PVPPlayerPtr> struck;
    if (skill.getSpecialEffect() != 14)
        return struck;
    // A range of 300 reaches 200 from the centre, and a unit at exactly that distance is struck.
    const double radius = skill.getRange() * 2.0 / 3.0;
    // Who stands in reach is settled before the first blow: a death takes a unit off the registry.
    for (const auto& [army, units] : registry.armyData)
        for (const auto& [id, unit] : units)
            if (unit && !unit->getDieFlag() && unit->getPosition().distance(centre) <= radius)
                struck.push_back(unit);
    // The unit on the ground may also be listed in armyData; the search keeps it from being struck
    // twice.
    if (const auto& ground = registry.nowOnGround;
        ground && !ground->getDieFlag() && ground->getPosition().distance(centre) <= radius &&
        std::find(struck.begin(), struck.end(), ground) == struck.end())
        struck.push_back(ground);
    // The list shares ownership, so a unit that leaves the registry during these blows still
    // exists for the caller.
    for (const auto& unit : struck)
        (void)unit->beAttacked(attacker, skill.getMonsterHitedEffect(), hit.slot, hit.rate, hit.hit);
    return struck;
}

}  // namespace PVPAttack
