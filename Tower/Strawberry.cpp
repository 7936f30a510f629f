// The strawberry: single bullets, a trigger that spreads its statuses (from a shot's impact, or by
// bolts to everyone around the hero), and a shell that bursts at the aimed point; the family-2 shell
// hits frightened enemies twice as hard.
#include "Block/BlockMng.hpp"
#include "Monster/MonsterManager.hpp"
#include "Tower/HeroCommon.hpp"
#include "Tower/TowerMng.hpp"
#include "Tower/TowerSkill.hpp"

#include <string>
#include <vector>

namespace {

// judgeBuffExist gets this whole list in one yes-or-no question, so the family-2 shell's factor is
// 2 or 1 and does not grow with the number of statuses.
const std::vector<std::string> kFrightened = {"Fear", "FearBack"};

// Buffs of the skill in `slot` for everyone the strike hands over.
TowerMng::MonsterCallback buffMonsters(const Hero::HostWeak& weak, int slot)
{
    // The callback may run long after the shot left, so it holds a weak host and the slot number,
    // not a skill pointer. Host and skill are looked up again when it runs; slot 1 is the normal
    // skill, 2 the trigger, any other value the active one.
    return [weak, slot](int uuid, int) {
        auto h = Hero::alive(weak);
        if (!h)
            return;
        TowerSkill* skill = slot == 1 ? h->getNormalSkill() : slot == 2 ? h->getTriggerSkill() : h->getSkill();
        Hero::buff(skill, *h, MonsterManager::getMonster(uuid));
    };
}

// Arena counterpart of buffMonsters: the unit arrives by reference, so no lookup by id is needed.
TowerMng::UnitCallback buffUnits(const Hero::HostWeak& weak, int slot)
{
    return [weak, slot](TowerHost& unit, int) {
        auto h = Hero::alive(weak);
        if (!h)
            return;
        TowerSkill* skill = slot == 1 ? h->getNormalSkill() : slot == 2 ? h->getTriggerSkill() : h->getSkill();
        Hero::buff(skill, *h, unit);
    };
}

// The three attacks share one pattern: the aim is read at launch, an effect flies, and the landing
// callback finds hero and skill anew and gives up if either is gone. Whatever must not change in
// flight is captured by value.
class Strawberry : public TowerCharacter {
public:
    using TowerCharacter::TowerCharacter;

    // Family 2 sends its bolts and returns, so it deals no damage. Other families fire one shot
    // that strikes its target and then spreads the statuses around the aimed point.
    void triggerSkillAttack() override
    {
        auto h = host();
        TowerSkill* skill = h ? h->getTriggerSkill() : nullptr;
        if (!skill)
            return;
        // This check comes before the family branch, so family 2 also needs an aimed point,
        // although its bolts start from the hero and do not use P.
        const auto aimed = h->getTargetWorldPosition();
        if (!aimed)
            return;
        const engine::Vec2 P = *aimed;
        const bool arena = h->getAttackFlag() == AttackFlagArena;
        if (skill->getSkillFamily() == 2) {
            // Bolts to everyone in reach, dying ones too; they only carry the statuses.
            const engine::Vec2 S = h->getWorldPosition();
            const double R = skill->getRange();
            const double speed = skill->getBulletSpeed();
            if (arena) {
                for (const auto& u : h->getOtherPlayerUnits()) {
                    if (!u || u->getPosition().distance(S) > R)
                        continue;
                    // A weak pointer, so a bolt in flight does not keep the unit alive; if hero or
                    // unit is gone on arrival, the bolt has no effect.
                    std::weak_ptr<TowerHost> unit = u;
                    Hero::fireEffect(skill->getBulletEffect(), S, u->getPosition(), speed, true,
                                     [weak = weakHost(), unit] {
                                         auto h = Hero::alive(weak);
                                         auto u = unit.lock();
                                         if (h && u)
                                             Hero::buff(h->getTriggerSkill(), *h, *u);
                                     });
                }
                return;
            }
            for (const auto& m : Hero::monsters(*h)) {
                if (m->mDeleted || !m->mDisplay)
                    continue;
                const engine::Vec2 A = m->getArmaturePosition();
                if (A.distance(S) > R)
                    continue;
                // The bolt is aimed at A as read now, but its landing looks the monster up by
                // UUID. Range is not tested again, so a monster that has moved out of R meanwhile
                // still gets the statuses.
                Hero::fireEffect(skill->getBulletEffect(), S, A, speed, true, [weak = weakHost(), uuid = m->UUID] {
                    auto h = Hero::alive(weak);
                    auto m = Hero::presentMonster(uuid);
                    if (h && m)
                        Hero::buff(h->getTriggerSkill(), *h, m);
                });
            }
            return;
        }
        // Flag and target are taken at launch, so the blow belongs to what was aimed at even if
        // the hero has turned to another target when the shot lands.
        const int flag = h->getAttackFlag();
        const TowerTarget target = h->getTarget();
        Hero::fireEffect(
            skill->getBulletEffect(), h->getWayOut1(2), P, skill->getBulletSpeed(), false,
            [weak = weakHost(), flag, target, P] {
                auto h = Hero::alive(weak);
                TowerSkill* skill = h ? h->getTriggerSkill() : nullptr;
                if (!skill)
                    return;
                Hero::flashSeen(*h, P, skill->getMonsterHitedEffect(), static_cast<float>(h->getScaleFactor()));
                // The shot's one blow; a monster gone meanwhile is not replaced.
                TowerMng::towerAttackTarget(*h, flag, target, std::nullopt, 1, 2, "", 1);
                // The burst uses the damage range around P, not the skill range that limits the
                // family-2 bolts around the hero.
                const double R = skill->getDamageRange();
                if (flag == AttackFlagArena) {
                    for (const auto& u : Hero::liveUnits(*h))
                        if (u->getPosition().distance(P) <= R)
                            Hero::buff(skill, *h, *u);
                    return;
                }
                // Damage 0 makes this pass a mere carrier for the slot-2 statuses; the blow itself
                // was dealt just above. P is a world point, so it is converted to map space first.
                TowerMng::attackAllByPtWithDamage(*h, Hero::toMap(*h, P), 0, 2, "", R, buffMonsters(weak, 2));
            },
            static_cast<float>(h->getScaleFactor()));
    }

    // Families other than 2 deal D and hand buffs to the survivors. The family-2 shell hands out
    // no buffs; its gain is the doubled damage on frightened targets.
    void skillAttack(int) override
    {
        auto h = host();
        TowerSkill* skill = h ? h->getSkill() : nullptr;
        if (!skill)
            return;
        const auto aimed = h->getTargetWorldPosition();
        if (!aimed)
            return;
        const engine::Vec2 P = *aimed;
        // Damage is fixed at launch, so stat changes during the flight do not alter the burst.
        const double D = h->getDamage(1, 3);
        const bool family2 = skill->getSkillFamily() == 2;
        Hero::fireEffect(
            skill->getBulletEffect(), h->getWayOut1(3), P, skill->getBulletSpeed(), family2,
            [weak = weakHost(), P, D, family2] {
                auto h = Hero::alive(weak);
                TowerSkill* skill = h ? h->getSkill() : nullptr;
                if (!skill)
                    return;
                Hero::flashSeen(*h, P, skill->getMonsterHitedEffect(), static_cast<float>(h->getScaleFactor()));
                const double R = skill->getDamageRange();
                // Read at landing, unlike the trigger shot, which keeps the flag it had at launch.
                const bool arena = h->getAttackFlag() == AttackFlagArena;
                if (!family2) {
                    if (arena) {
                        // hurt answers true for a kill, so the negated test leaves the buffs to
                        // units that are in range and survived.
                        for (const auto& u : Hero::liveUnits(*h))
                            if (u->getPosition().distance(P) <= R && !Hero::hurt(*h, *u, 3, D, ""))
                                Hero::buff(skill, *h, *u);
                        return;
                    }
                    TowerMng::attackAllByPtWithDamage(*h, Hero::toMap(*h, P), D, 3, "", R, buffMonsters(weak, 3));
                    return;
                }
                if (arena) {
                    for (const auto& u : Hero::liveUnits(*h)) {
                        if (u->getPosition().distance(P) > R)
                            continue;
                        // The factor is worked out for each target: with D = 50 a frightened unit
                        // takes 100 and its neighbour 50.
                        const double f = TowerMng::judgeBuffExist(*u, "", kFrightened) ? 2 : 1;
                        if (Hero::hurt(*h, *u, 3, D * f, ""))
                            h->setTarget({});
                    }
                    return;
                }
                // The monsters are walked here and not through attackAllByPtWithDamage, because
                // that call takes one damage figure for everyone and the factor differs from
                // monster to monster.
                for (const auto& m : Hero::monsters(*h)) {
                    if (!m->isAlive() || m->getArmaturePosition().distance(P) > R)
                        continue;
                    const double f = TowerMng::judgeBuffExist(*m, "", kFrightened) ? 2 : 1;
                    // Any kill in the burst clears the hero's target, whether or not the dead
                    // monster was the one aimed at.
                    if (Hero::hurt(*h, *m, 3, D * f, ""))
                        h->setTarget({});
                }
                // Blocks are measured in map space, while the monsters above were compared with P
                // directly. They take plain D, since the fright factor applies to monsters and
                // units.
                const engine::Vec2 at = Hero::toMap(*h, P);
                for (const auto& block : TowerMng::blockSnapshot())
                    if (BlockMng::judgeBlockDis(at, R, block) && BlockMng::attackBlock(block, D, 3, "", h.get()))
                        h->setTarget({});
            },
            static_cast<float>(h->getScaleFactor()));
    }

    void normalSkillAttack(int) override
    {
        auto h = host();
        TowerSkill* skill = h ? h->getNormalSkill() : nullptr;
        if (!skill)
            return;
        const auto aimed = h->getTargetWorldPosition();
        if (!aimed) {
            // Here a lost aim also drops the target; the other two attacks just return and leave
            // it set.
            h->setTarget({});
            return;
        }
        const int flag = h->getAttackFlag();
        const TowerTarget target = h->getTarget();
        // Runs when the bullet arrives. Both buff callbacks go along, one for monsters and one for
        // arena units, and each finds the hero again by itself.
        auto strike = [weak = weakHost(), flag, target] {
            auto h = Hero::alive(weak);
            TowerSkill* skill = h ? h->getNormalSkill() : nullptr;
            if (!skill)
                return;
            // A monster that died in flight is not replaced.
            TowerMng::towerAttackTarget(*h, flag, target, std::nullopt, 1, 1, skill->getMonsterHitedEffect(), 1,
                                        buffMonsters(weak, 1), {}, 1, buffUnits(weak, 1));
        };
        Hero::fireWeapon(*h, h->getWayOut1(1), *aimed, strike, static_cast<float>(h->getScaleFactor()));
    }
};

}  // namespace

// The class sits in an unnamed namespace, so other source files can build it only through this
// function.
TowerCharacterPtr createStrawberryTower(const TowerHostPtr& host) { return std::make_shared<Strawberry>(host); }
