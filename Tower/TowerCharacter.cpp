// The plain hero behaviour the hero types without their own module use: each strike hits the target.
#include "Tower/TowerCharacter.hpp"

#include "Tower/TowerMng.hpp"
#include "Tower/TowerSkill.hpp"

#include "engine/Log.hpp"

#include <array>
#include <string>

// The three plain strikes differ only in the slot they hand to strike: 1 normal, 2 trigger, 3
// active. The trigger strike has no hit number of its own, so it passes 1.
void TowerCharacter::normalSkillAttack(int hit) { strike(1, hit); }
void TowerCharacter::triggerSkillAttack() { strike(2, 1); }
void TowerCharacter::skillAttack(int hit) { strike(3, hit); }

void TowerCharacter::stopNormalSkill()
{
    attackStatus = 0;
    if (auto h = host())
        h->setSkillFLag(0);
}

void TowerCharacter::strike(int slot, int hit)
{
    // The lock can fail once the unit is gone, and the strike is then dropped; otherwise it keeps
    // the unit alive until the strike is done.
    auto h = host();
    if (!h)
        return;
    // Any slot but 1 and 2 means the active skill. A missing skill still strikes, with an empty
    // effect name.
    TowerSkill* skill = slot == 1 ? h->getNormalSkill() : slot == 2 ? h->getTriggerSkill() : h->getSkill();
    const std::string effect = skill ? skill->getMonsterHitedEffect() : std::string();
    TowerMng::towerAttackTarget(*h, h->getAttackFlag(), h->getTarget(), h->getTargetPt(), hit, slot, effect, 1);
}

TowerCharacterPtr createTowerCharacter(int type, const TowerHostPtr& host)
{
    using Creator = TowerCharacterPtr (*)(const TowerHostPtr&);
    // The order is the type number: type 7 reads index 6, createBlueBerryTower. Moving an entry
    // changes which hero a type gets.
    static constexpr std::array<Creator, 20> creators = {
        createOnionTower,   createMushroomTower, createBroccoliTower, createPeanutTower,    createPumpkinTower,
        createPotatoTower,  createBlueBerryTower, createTomatoTower,  createPearTower,      createCherryTower,
        createAppleTower,   createEggplantTower, createGreenTower,    createChestnutTower,  createPeachTower,
        createSugarCaneTower, createBananaTower, createDurianTower,   createStrawberryTower, createRadishTower,
    };
    if (type >= 1 && type <= 20)
        return creators[static_cast<size_t>(type - 1)](host);
    engine::logError("no hero behaviour for tower type " + std::to_string(type));
    return nullptr;
}
