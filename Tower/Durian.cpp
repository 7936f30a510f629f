// The durian: melee blows whose skill family decides how the tower takes lowering effects (the
// tower asks getNormalSkillFlag), a hammer thrown at the target, and a thump that bursts where it
// lands, over the active skill's own range.
#include "Block/BlockMng.hpp"
#include "Tower/HeroCommon.hpp"
#include "Tower/TowerMng.hpp"
#include "Tower/TowerSkill.hpp"

namespace {

// Every attack here drops out quietly when the host or the needed skill is gone. The flight
// callbacks hold the host weakly and look it up again on landing, so a tower that died meanwhile
// lands nothing.
class Durian : public TowerCharacter {
public:
    using TowerCharacter::TowerCharacter;

    int getNormalSkillFlag() const override { return normalSkillFlag_; }

    void triggerSkillAttack() override
    {
        auto h = host();
        TowerSkill* skill = h ? h->getTriggerSkill() : nullptr;
        if (!skill)
            return;
        const auto aimed = h->getTargetWorldPosition();
        if (!aimed)
            return;
        // What is struck is fixed at the throw: no retarget on arrival.
        const int flag = h->getAttackFlag();
        // The target is kept as weak pointers, so a hammer in the air does not keep its victim
        // alive. If the target object carries no block, the one in the host's target is taken.
        const auto object = h->getTargetObject();
        std::weak_ptr<Monster> monster = object.monster;
        std::weak_ptr<Block> block = object.block ? object.block : h->getTarget().block;
        std::weak_ptr<TowerHost> unit = h->getTarget().tower;
        // The false leaves the hammer unturned towards its course, while the thump below passes
        // true.
        Hero::fireEffect(
            skill->getBulletEffect(), h->getWayOut1(2), *aimed, skill->getBulletSpeed(), false,
            [weak = weakHost(), flag, monster, block, unit] {
                // The skill is fetched afresh on landing instead of carrying the raw pointer
                // through the flight, so a skill that is gone by then ends the blow.
                auto h = Hero::alive(weak);
                TowerSkill* skill = h ? h->getTriggerSkill() : nullptr;
                if (!skill)
                    return;
                const std::string& effect = skill->getMonsterHitedEffect();
                if (flag == AttackFlagBlock) {
                    if (BlockMng::attackBlock(block.lock(), h->getDamage(1, 2), 2, effect, h.get()))
                        h->setTarget({});
                    return;
                }
                if (flag == AttackFlagArena) {
                    auto u = unit.lock();
                    if (!u || u->getDieFlag())
                        return;
                    // The buff goes to whatever was not killed, so a dodged blow still passes it
                    // on.
                    if (Hero::strike(*h, *u, effect, 2, 1, 1).died())
                        h->setTarget({});
                    else
                        Hero::buff(skill, *h, *u);
                    return;
                }
                // Holding the pointer is not enough: the monster may be marked deleted or have
                // lost its display during the flight.
                auto m = monster.lock();
                if (!m || m->mDeleted || !m->mDisplay)
                    return;
                if (Hero::strike(*h, *m, effect, 2, 1, 1).died())
                    h->setTarget({});
                else
                    Hero::buff(skill, *h, m);
            },
            static_cast<float>(h->getScaleFactor()));
    }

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
        // The shipped thump has no bullet effect: an empty container still makes the flight.
        Hero::fireEffect(
            skill->getBulletEffect(), h->getWayOut1(3), P, skill->getBulletSpeed(), true,
            [weak = weakHost(), P] {
                auto h = Hero::alive(weak);
                TowerSkill* skill = h ? h->getSkill() : nullptr;
                if (!skill)
                    return;
                Hero::flashSeen(*h, P, skill->getMonsterHitedEffect(), static_cast<float>(h->getScaleFactor()));
                // Damage is read once on landing, so everyone in the burst gets the same figure.
                // The attack flag is also read now, unlike the hammer's, which is fixed at the
                // throw.
                const double d = h->getDamage(1, 3);
                if (h->getAttackFlag() == AttackFlagArena) {
                    for (const auto& u : Hero::liveUnits(*h))
                        if (u->getPosition().distance(P) <= skill->getRange())
                            Hero::hurt(*h, *u, 3, d, "");
                    return;
                }
                // P is a screen point, while the monster search wants map coordinates. With diffX
                // 20 and diffY 10, a landing at (120, 60) searches around (100, 50).
                TowerMng::attackAllByPtWithDamage(*h, Hero::toMap(*h, P), d, 3, "", skill->getRange());
            },
            static_cast<float>(h->getScaleFactor()));
    }

    void normalSkillAttack(int) override
    {
        auto h = host();
        TowerSkill* skill = h ? h->getNormalSkill() : nullptr;
        if (!skill || h->getTarget().empty())
            return;
        // Stored before the blow, so that a query made while the strike runs already sees this
        // blow's family.
        normalSkillFlag_ = skill->getSkillFamily();
        const std::string& effect = skill->getMonsterHitedEffect();
        switch (h->getAttackFlag()) {
        case AttackFlagBlock:
            if (BlockMng::attackBlock(h->getTarget().block, h->getDamage(1, 1), 1, effect, h.get()))
                h->setTarget({});
            break;
        case AttackFlagArena:
            if (auto u = Hero::targetUnit(*h); u && Hero::strike(*h, *u, effect, 1, 1, 1).died())
                h->setTarget({});
            break;
        // A monster blow strikes at once without a flight, and gives no buff in this method.
        default:
            if (auto m = h->getTargetObject().monster; m && Hero::strike(*h, *m, effect, 1, 1, 1).died())
                h->setTarget({});
        }
    }

private:
    // Stays 0 until the first normal blow, then keeps the last family between blows.
    int normalSkillFlag_ = 0;
};

}  // namespace

TowerCharacterPtr createDurianTower(const TowerHostPtr& host) { return std::make_shared<Durian>(host); }
