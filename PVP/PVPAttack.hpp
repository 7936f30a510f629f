// A projectile and an area blow for arena units, from the unit's own normal bullet and a skill's
// range. The live battle strikes through the hero behaviours instead.
#pragma once
#include "PVP/PVPPlayer.hpp"

#include <vector>

class TowerSkill;
struct PVPArmyRegistry;

namespace PVPAttack {

// What the struck unit's beAttacked takes besides its attacker and the hit effect.
struct Hit {
    int slot = 1;
    double rate = 1;
    int hit = 1;
};

// The shooter's main-hand bullet flies from `start` to `end` at the item's speed (a lord's at full
// size, a soldier's at half) on the projectile layer; on arrival the target takes the blow with the
// normal skill's hit effect, and the shooter forgets a target that died of it.
void createNormalBulletPointToPoint(const PVPPlayerPtr& shooter, engine::Vec2 start, engine::Vec2 end,
                                    const PVPPlayerPtr& target, Hit hit);

// A skill of special effect 14 strikes every standing unit of the registry within two thirds of its
// range of `centre`, and its unit on the ground when that stands there too; any other skill strikes
// none. The units struck, army by army, the one on the ground last.
std::vector<PVPPlayerPtr> roundAttack(const TowerSkill& skill, engine::Vec2 centre, const PVPArmyRegistry& registry,
                                      TowerHost& attacker, Hit hit);

}  // namespace PVPAttack
