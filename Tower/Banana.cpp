// The banana: two blows a swing, a lock-on trigger (a marked hit, a piercing line or a burst around
// the hero), and a giant arrow that executes ordinary monsters with twice their remaining hit
// points and throws their bodies away (family 2: they burst).
#include "Block/BlockMng.hpp"
#include "Monster/MonsterManager.hpp"
#include "Tower/HeroCommon.hpp"
#include "Tower/TowerMng.hpp"
#include "Tower/TowerSkill.hpp"
#include "data/Tables.hpp"

namespace {

// Carries out the banana's normal, trigger and active attacks, whose hits pass on 1, 2 and 3
// respectively. Each method fetches the host and the matching skill afresh and does nothing when
// either is missing. Blows at the host's own target go through TowerMng::towerAttackTarget with
// callbacks that add the buffs, while line, burst and arrow pick their victims by position. Arena
// units are handled apart from the map's monsters and blocks. The class adds no state of its own
// between calls.
class Banana : public TowerCharacter {
public:
    using TowerCharacter::TowerCharacter;

    // Every family needs an aimed point, even family 2, whose burst is centred on the host and not
    // on that point.
    void triggerSkillAttack() override
    {
        auto h = host();
        TowerSkill* skill = h ? h->getTriggerSkill() : nullptr;
        if (!skill)
            return;
        const auto aimed = h->getTargetWorldPosition();
        if (!aimed)
            return;
        const std::string& effect = skill->getMonsterHitedEffect();
        const bool arena = h->getAttackFlag() == AttackFlagArena;
        const double d = h->getDamage(1, 2);
        switch (skill->getSkillFamily()) {
        case 1: {
            // The hit test and the arrow share E, worked out from the aimed point and the skill's
            // range, so the arrow is drawn along the line that strikes.
            const engine::Vec2 S = h->getWorldPosition();
            const engine::Vec2 E = Hero::reach(S, *aimed, skill->getRange());
            if (arena) {
                for (const auto& u : Hero::liveUnits(*h))
                    if (Hero::crosses(S, E, u->getRect()))
                        Hero::hurt(*h, *u, 2, d, effect);
            } else {
                TowerMng::attackAllByLine(*h, E, 2, d, effect);
            }
            // For the eye: the damage has already been dealt above when this is fired.
            Hero::fireEffect(skill->getBulletEffect(), S, E, skill->getBulletSpeed(), true, {},
                             static_cast<float>(h->getScaleFactor()));
            break;
        }
        case 2:
            if (arena) {
                for (const auto& u : Hero::liveUnits(*h))
                    if (u->getPosition().distance(h->getPosition()) <= skill->getRange())
                        Hero::hurt(*h, *u, 2, d, effect);
            } else {
                TowerMng::attackAllByPtWithDamage(*h, h->getPosition(), d, 2, effect, skill->getRange());
            }
            break;
        default: {
            // The callbacks hold the host weakly and ask it for its skill again, so they keep
            // neither a dead host alive nor a stale skill pointer. The first serves monsters,
            // found by id, the second arena units.
            std::weak_ptr<TowerHost> weak = h;
            TowerMng::towerAttackTarget(
                *h, h->getAttackFlag(), h->getTarget(), h->getTargetPt(), 1, 2, effect, 1,
                [weak](int uuid, int) {
                    if (auto h = Hero::alive(weak))
                        Hero::buff(h->getTriggerSkill(), *h, MonsterManager::getMonster(uuid));
                },
                {}, 1,
                [weak](TowerHost& unit, int) {
                    if (auto h = Hero::alive(weak))
                        Hero::buff(h->getTriggerSkill(), *h, unit);
                });
        }
        }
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
        const double D = h->getDamage(1, 3);
        const double R = skill->getDamageRange();
        const bool family2 = skill->getSkillFamily() == 2;
        const std::string& effect = skill->getMonsterHitedEffect();
        // How many targets the arrow may still hit, monsters first and then blocks. Family 1
        // starts at 2, so one monster in range leaves a hit for a block and two leave none. A
        // target in range uses one up whether it dies or not; one out of range costs nothing.
        int allowance = skill->getSkillFamily() == 1 ? 2 : 1;

        if (h->getAttackFlag() == AttackFlagArena) {
            for (const auto& u : h->getOtherPlayerUnits()) {
                if (allowance == 0)
                    return;
                if (!u || u->getPosition().distance(P) > R)
                    continue;
                // Kept from before the strike, so the burst or the thrown body starts where the
                // unit stood.
                const engine::Vec2 A = u->getPosition();
                if (Hero::strike(*h, *u, effect, 3, 1, 1).died()) {
                    h->setTarget({});
                    if (family2) {
                        for (const auto& other : Hero::liveUnits(*h))
                            if (other->getPosition().distance(A) <= R)
                                Hero::hurt(*h, *other, 3, D, "");
                    } else if (const auto* row = Global::TowerCsv.find(u->getHostTowerID())) {
                        // The model comes from the tower table; a unit without a row there throws
                        // no body, though its kill still counts.
                        TowerMng::targetFlyOut(*h, *skill, row->ModelFile, row->ModelID, D, A,
                                               static_cast<float>(u->getScaleFactor()), u->getBuffType(),
                                               skill->getBulletEffect());
                    }
                }
                --allowance;
            }
            return;
        }

        for (const auto& m : Hero::monsters(*h)) {
            if (allowance == 0)
                return;
            if (m->mDeleted || !m->mDisplay)
                continue;
            const engine::Vec2 A = m->getArmaturePosition();
            if (A.distance(P) > R)
                continue;
            // Bosses roll their hit; everyone else is executed outright.
            const bool killed = m->getType() == "Boss" ? Hero::strike(*h, *m, effect, 3, 1, 1).died()
                                                       : Hero::hurt(*h, *m, 3, 2 * m->getHp(), effect);
            // An ordinary monster with 300 points left has just been dealt 600, yet the body is
            // thrown only if the hit reports a kill.
            if (killed) {
                h->setTarget({});
                // A is measured in the same space as the aimed world position, while the burst
                // takes a map point, hence the conversion; targetFlyOut is given A unchanged.
                if (family2)
                    TowerMng::attackAllByPtWithDamage(*h, Hero::toMap(*h, A), D, 3, "", R);
                else
                    TowerMng::targetFlyOut(*h, *skill, m->getModelFile(), m->getModelID(), D, A,
                                           static_cast<float>(m->getScaleFactor()), m->getBuffType(),
                                           skill->getBulletEffect());
            }
            --allowance;
        }
        const engine::Vec2 at = Hero::toMap(*h, P);
        // Reached with whatever allowance the monsters left. It walks a snapshot, so a block
        // destroyed by the arrow cannot upset the loop.
        for (const auto& block : TowerMng::blockSnapshot()) {
            if (allowance == 0)
                return;
            if (!BlockMng::judgeBlockDis(at, R, block))
                continue;
            if (BlockMng::attackBlock(block, D, 3, effect, h.get()))
                h->setTarget({});
            --allowance;
        }
    }

    void normalSkillAttack(int hit) override
    {
        auto h = host();
        TowerSkill* skill = h ? h->getNormalSkill() : nullptr;
        if (!skill)
            return;
        // In family 2 a target monster that carries the Burn buff takes more: a sputtering value
        // of 0.5 makes the factor 1.5. Otherwise it stays 1.
        double rate = 1;
        if (skill->getSkillFamily() == 2)
            if (auto m = Hero::targetMonster(*h); m && TowerMng::judgeBuffExist(*m, "Burn"))
                rate = 1 + skill->getSputteringDamage();
        std::weak_ptr<TowerHost> weak = h;
        TowerMng::towerAttackTarget(
            *h, h->getAttackFlag(), h->getTarget(), h->getTargetPt(), hit, 1, skill->getMonsterHitedEffect(), 1,
            [weak](int uuid, int) {
                if (auto h = Hero::alive(weak))
                    Hero::buff(h->getNormalSkill(), *h, MonsterManager::getMonster(uuid));
            },
            {}, rate,
            [weak](TowerHost& unit, int) {
                if (auto h = Hero::alive(weak))
                    Hero::buff(h->getNormalSkill(), *h, unit);
            });
    }
};

}  // namespace

TowerCharacterPtr createBananaTower(const TowerHostPtr& host) { return std::make_shared<Banana>(host); }
