// The mage: fireballs that splash around their target and burn frozen ones harder, a ring of fire
// around herself, and a rain of three meteors a loop (family 1 leaves one burning ground a cast).
#include "Block/BlockMng.hpp"
#include "Monster/MonsterBuff.hpp"
#include "Tower/HeroCommon.hpp"
#include "Tower/RoadSkill.hpp"
#include "Tower/TowerMng.hpp"
#include "Tower/TowerSkill.hpp"
#include "core/CCBResource.hpp"
#include "core/Global.hpp"
#include "engine/Armature.hpp"
#include "engine/Random.hpp"

namespace {

// Deals area damage in three ways. The trigger skill strikes around the host at once, the normal
// attack strikes and splashes when its fireball lands, and the main skill waits for three meteors
// before volley strikes once. The meteors share a counter that decides both when the volley falls
// and when their container may go. Work that finishes later holds the caster weakly and looks the
// skill up again. The meteors' random offsets, drawn with this helper, change only what is seen.
double between(double low, double high) { return low + (high - low) * engine::Random::nextReal(); }

class Pumpkin : public TowerCharacter {
public:
    using TowerCharacter::TowerCharacter;

    void triggerSkillAttack() override
    {
        auto h = host();
        TowerSkill* skill = h ? h->getTriggerSkill() : nullptr;
        if (!skill)
            return;
        const std::string& effect = skill->getMonsterHitedEffect();
        const double range = skill->getRange();
        const auto at = h->getPosition();
        if (h->getAttackFlag() == AttackFlagArena) {
            for (const auto& u : Hero::liveUnits(*h)) {
                if (u->getPosition().distance(at) > range)
                    continue;
                const auto a = Hero::strike(*h, *u, effect, 2, 1, 1);
                // A target that did not survive brings no buffs, not even the caster's own for a
                // critical hit.
                if (!a.survived())
                    continue;
                // Given once for each surviving target hit critically, so one ring can buff her
                // several times.
                if (a.critical())
                    Hero::buff(skill, *h, *h);
                Hero::buff(skill, *h, *u);
            }
        } else {
            for (const auto& m : Hero::monsters(*h)) {
                if (m->getPosition().distance(at) > range)
                    continue;
                const auto a = Hero::strike(*h, *m, effect, 2, 1, 1);
                if (!a.survived())
                    continue;
                if (a.critical())
                    Hero::buff(skill, *h, *h);
                Hero::buff(skill, *h, m);
            }
        }
        // Obstacles are struck in the arena as well, around the same centre and with the same
        // range.
        BlockMng::attackRangeBlock(h.get(), range, h->getDamage(1, 2), 2, effect, at);
    }

    void skillAttack(int) override
    {
        auto h = host();
        TowerSkill* skill = h ? h->getSkill() : nullptr;
        if (!skill)
            return;
        const auto aimed = h->getTargetPt();
        if (!aimed)
            return;
        const engine::Vec2 P = *aimed;
        // The meteors are shown in screen space, while the strike later uses the map point P.
        const engine::Vec2 S = Hero::toScreen(*h, P);
        const double R = skill->getDamageRange();
        auto node = Hero::container(S);
        // Shared by the callbacks of all three meteors; it holds how many have yet to land.
        auto counter = std::make_shared<int>(3);
        std::weak_ptr<engine::Node> weakNode = node;
        // Each landing takes one off, 3 to 2 to 1 to 0, and the one that reaches 0 sets off the
        // volley. The first test ignores landings reported after that, so a cast strikes once. If
        // the caster is no longer alive by then, there is no strike.
        auto landed = [weak = weakHost(), counter, P] {
            if (*counter <= 0)
                return;
            if (--*counter > 0)
                return;
            if (auto h = Hero::alive(weak))
                volley(h, P);
        };
        // Movement events are ignored while a meteor is still to land, because removing the
        // container would take the others with it.
        auto ended = [weakNode, counter](engine::MovementEventType, const std::string&) {
            if (*counter > 0)
                return;
            if (auto n = weakNode.lock())
                Hero::remove(n);
        };
        // Each meteor has its own strip, so they never all fall on one side. With R = 160 the
        // strips are -80 to -20, -20 to 20 and 20 to 80, and each height lies between -80 and 80.
        const double xs[3][2] = {{-R / 2, -R / 8}, {-R / 8, R / 8}, {R / 8, R / 2}};
        bool animated = false;
        for (const auto& x : xs) {
            const engine::Vec2 offset{static_cast<float>(between(x[0], x[1])), static_cast<float>(between(-R / 2, R / 2))};
            auto meteor = Hero::effectOn(node, skill->getBulletEffect(), static_cast<float>(h->getScaleFactor()),
                                         landed, ended);
            if (meteor)
                meteor->setPosition(offset);
            // A meteor that cannot play would never report a landing, so it is counted here;
            // otherwise the counter would stay above 0 and the volley would not come. If none can
            // play, the volley falls within this call.
            if (!meteor || meteor->getAnimation().getMovementCount() == 0)
                landed();
            else
                animated = true;
        }
        // With nothing playing, no movement event will come to remove the container.
        if (!animated)
            Hero::remove(node);
        Hero::sendUseSkill(*h);
    }

    void normalSkillAttack(int) override
    {
        auto h = host();
        TowerSkill* skill = h ? h->getNormalSkill() : nullptr;
        if (!skill)
            return;
        const int flag = h->getAttackFlag();
        const TowerTarget target = h->getTarget();
        // The splash uses the damage at the throw, whatever the host's damage is at impact.
        const double D = h->getDamage(1, 1);
        // Q is where the ball flies to and Qm is the map position, which the splash on obstacles
        // needs. If the target is already gone, Q stays empty and nothing is thrown.
        std::optional<engine::Vec2> Q;
        engine::Vec2 Qm;
        if (flag == AttackFlagMonster) {
            if (auto m = Hero::liveMonster(target.monsterUUID)) {
                Q = m->getArmaturePosition();
                Qm = m->getPosition();
            }
        } else if (flag == AttackFlagBlock) {
            if (target.block) {
                Q = target.block->getArmaturePosition();
                Qm = target.block->getPosition();
            }
        } else {
            Q = h->getTargetPt();
        }
        if (!Q)
            return;
        const engine::Vec2 q = *Q;
        std::weak_ptr<Block> block = target.block;
        Hero::fireWeapon(
            *h, h->getWayOut1(1), q,
            [weak = weakHost(), flag, uuid = target.monsterUUID, block, q, Qm, D] {
                auto h = Hero::alive(weak);
                TowerSkill* skill = h ? h->getNormalSkill() : nullptr;
                if (!skill)
                    return;
                const std::string& effect = skill->getMonsterHitedEffect();
                if (flag == AttackFlagMonster) {
                    // If the monster died during the flight, another near the point of impact may
                    // take the blow; with none there, there is no splash either.
                    auto m = Hero::liveMonster(uuid);
                    if (!m)
                        m = Hero::retarget(q, h->getIsRanged(1));
                    if (!m || !m->mDisplay)
                        return;
                    double rate = 1;
                    MonsterAttackOptions options;
                    options.critMode = 0;
                    // Family 1 hits a frozen monster harder: a bonus of 0.5 gives a rate of 1.5,
                    // with its own hit layout. The rate applies to the direct blow only, as the
                    // splash is worked out from D.
                    if (skill->getSkillFamily() == 1 && MonsterBuff::isExistBuff(*m, "Freeze")) {
                        rate = 1 + skill->getMonsterHitDamage();
                        options.hitLayout = CCBResource::Effect::DAMAGE;
                    }
                    const auto a = Hero::strike(*h, *m, effect, 1, rate, 1, options);
                    if (a.died())
                        h->setTarget({});
                    else if (a.critical())
                        Hero::buff(skill, *h, m);
                    // A miss spreads no splash, but a deadly blow still does. The id of the struck
                    // monster goes along with the call.
                    if (!a.missed())
                        skill->judgeAttackSputteringWithOutTarget(q, D, *h, m->UUID);
                } else if (flag == AttackFlagBlock) {
                    // There is no separate blow before this call: the obstacle itself, which may
                    // be gone by now, is passed along with the splash centre.
                    skill->suptteringBlockWithTarget(Qm, D, *h, block.lock(), 1);
                } else if (flag == AttackFlagArena) {
                    auto u = Hero::targetUnit(*h);
                    if (!u)
                        return;
                    const double rate = skill->getSkillFamily() == 1 && TowerMng::judgeBuffExist(*u, "Freeze")
                                            ? 1 + skill->getMonsterHitDamage()
                                            : 1;
                    const auto a = Hero::strike(*h, *u, effect, 1, rate, 1);
                    if (a.died())
                        h->setTarget({});
                    else if (a.critical())
                        Hero::buff(skill, *h, *u);
                    skill->judgeAttackSputteringWithOutTarget(q, D, *h, 0);
                }
            },
            static_cast<float>(h->getScaleFactor()));
    }

private:
    // The third meteor down: one strike around the aimed point, whatever their offsets.
    static void volley(const TowerHostPtr& caster, engine::Vec2 P)
    {
        // The shared pointer passed in keeps the host alive while this reference is used, and is
        // also what damageRoad takes.
        TowerHost& h = *caster;
        TowerSkill* skill = h.getSkill();
        if (!skill)
            return;
        const std::string& effect = skill->getMonsterHitedEffect();
        const double R = skill->getDamageRange();
        if (h.getAttackFlag() == AttackFlagArena) {
            // The order of the tests matters: the range is checked first, the strike happens
            // inside the condition, and only a target it did not kill is buffed.
            for (const auto& u : Hero::liveUnits(h))
                if (u->getPosition().distance(P) <= R && !Hero::strike(h, *u, effect, 3, 1, 1).died())
                    Hero::buff(skill, h, *u);
        } else {
            for (const auto& m : Hero::monsters(h))
                if (m->isAlive() && m->getPosition().distance(P) <= R && !Hero::strike(h, *m, effect, 3, 1, 1).died())
                    Hero::buff(skill, h, m);
        }
        BlockMng::attackRangeBlock(&h, R, h.getDamage(1, 3), 3, effect, P);
        TowerCharacter* self = h.getTower();
        // The flag is lowered before the ground is laid, so further volleys leave none until it is
        // raised again. Other families never touch it here.
        if (skill->getSkillFamily() == 1 && self && self->fireRainAfterSkillFlag) {
            self->fireRainAfterSkillFlag = false;
            RoadSkill::damageRoad(*skill, P, caster);
        }
    }
};

}  // namespace

TowerCharacterPtr createPumpkinTower(const TowerHostPtr& host) { return std::make_shared<Pumpkin>(host); }
