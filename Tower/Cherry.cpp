// The cherry: single bullets that splash around their point of impact; its trigger and its active
// skill deal no damage, they only lay the skill's statuses on one target or around a point.
#include "Monster/MonsterDisplay.hpp"
#include "Monster/MonsterManager.hpp"
#include "Tower/HeroCommon.hpp"
#include "Tower/TowerSkill.hpp"
#include "core/Global.hpp"

namespace {

// The monster while it is still on the map: alive, dying or playing its death.
MonsterPtr standingMonster(int uuid)
{
    const auto it = MonsterManager::mAllMonsters.find(uuid);
    // A listed entry may be null or have lost its display; both count as gone. Nothing here tests
    // isAlive(), so callers check it themselves where dying matters.
    if (it == MonsterManager::mAllMonsters.end() || !it->second || !it->second->mDisplay)
        return nullptr;
    return it->second;
}

// The trigger skill works on the current target at once; the other two methods fire an effect and
// do their work in a callback when it lands.
class Cherry : public TowerCharacter {
public:
    using TowerCharacter::TowerCharacter;

    void triggerSkillAttack() override
    {
        auto h = host();
        TowerSkill* skill = h ? h->getTriggerSkill() : nullptr;
        if (!skill)
            return;
        const int flag = h->getAttackFlag();
        // Obstacle and tower targets end here; what follows is for arena units and monsters.
        if (flag == AttackFlagBlock || flag == AttackFlagTower || !h->getTargetWorldPosition())
            return;
        if (flag == AttackFlagArena) {
            if (auto u = Hero::targetUnit(*h))
                Hero::buff(skill, *h, *u);
            return;
        }
        auto m = Hero::targetMonster(*h);
        if (!m)
            return;
        m->mDisplay->attachCCSEffect(skill->getMonsterHitedEffect());
        Hero::buff(skill, *h, m);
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
        // Copied by value because the callback runs after this call has returned; the statuses are
        // laid around this point even if the target has walked on.
        const engine::Vec2 P = *aimed;
        Hero::fireEffect(skill->getBulletEffect(), h->getWayOut1(3), P, skill->getBulletSpeed(), false,
                         [weak = weakHost(), P] {
                             auto h = Hero::alive(weak);
                             TowerSkill* skill = h ? h->getSkill() : nullptr;
                             if (!skill)
                                 return;
                             // R is a radius that includes its edge: at R = 120 a target 120 away
                             // gets the status, one 121 away does not.
                             const double R = skill->getDamageRange();
                             if (h->getAttackFlag() == AttackFlagArena) {
                                 for (const auto& u : Hero::liveUnits(*h))
                                     if (u->getPosition().distance(P) <= R)
                                         Hero::buff(skill, *h, *u);
                                 return;
                             }
                             // The hit effect is shown when the hero is aiming at a monster at
                             // landing time; with another non-arena flag the monsters in range
                             // still get the statuses, without the effect.
                             const bool mark = h->getAttackFlag() == AttackFlagMonster;
                             for (const auto& m : Hero::monsters(*h)) {
                                 if (!m->isAlive() || m->getArmaturePosition().distance(P) > R)
                                     continue;
                                 if (mark)
                                     m->mDisplay->attachCCSEffect(skill->getMonsterHitedEffect());
                                 Hero::buff(skill, *h, m);
                             }
                         });
    }

    // Hands the landing work to fireNormalBullet. The callback captures nothing and takes the
    // hero, the skill and the shot's flag, target and point from its arguments, so it relies on no
    // pointer from this call.
    void normalSkillAttack(int) override
    {
        auto h = host();
        if (!h || !h->getNormalSkill())
            return;
        const auto aimed = h->getTargetWorldPosition();
        if (!aimed)
            return;
        Hero::fireNormalBullet(
            h, *aimed,
            [](const TowerHostPtr& h, TowerSkill& skill, const Hero::NormalShot& shot) {
                const double R = skill.getSputteringRange();
                const bool family2 = skill.getSkillFamily() == 2;
                const engine::Vec2 P = shot.point;
                if (shot.flag == AttackFlagMonster) {
                    // A target that turned dying in flight still takes the bullet (no blow lands,
                    // the splash carries nothing); only one gone from the map is replaced.
                    auto m = standingMonster(shot.monsterUUID);
                    if (!m)
                        m = Hero::retarget(shot.point, h->getIsRanged(1));
                    if (!m)
                        return;
                    // Read before the strike, which may itself change the monster's state;
                    // afterwards a monster that was already dying could not be told from one just
                    // hit.
                    const bool dying = !m->isAlive();
                    const auto a = Hero::strike(*h, *m, "", 1, 1, 1);
                    if (a.died())
                        h->setTarget({});
                    else if (family2 && !dying)
                        Hero::buff(&skill, *h, m);
                    // A miss ends here: no flash and no splash.
                    if (a.missed())
                        return;
                    Hero::flashSeen(*h, P, skill.getMonsterHitedEffect());
                    // The splash spreads the damage the strike reported, not a fresh getDamage
                    // value.
                    skill.judgeAttackSputteringWithOutTarget(P, a.damage, *h, m->UUID);
                } else if (shot.flag == AttackFlagBlock) {
                    // The reach on obstacles is given as a diameter in cells: R = 80 with cells of
                    // 80 gives 2.
                    skill.suptteringBlockWithTarget(Hero::toMap(*h, P), h->getDamage(1, 1), *h, shot.block.lock(),
                                                    static_cast<float>(2 * R / Global::gridWidth));
                } else if (shot.flag == AttackFlagArena) {
                    auto u = Hero::targetUnit(*h);
                    if (!u)
                        return;
                    // Kept before the strike, because the flash and the splash need the place even
                    // if the unit dies from it.
                    const engine::Vec2 at = u->getPosition();
                    if (Hero::strike(*h, *u, "", 1, 1, 1).died())
                        h->setTarget({});
                    else if (family2)
                        Hero::buff(&skill, *h, *u);
                    // The flash is sized as a diameter in cells times the hero's scale: R = 120,
                    // cells of 80 and scale 1 give 3.
                    Hero::flashSeen(*h, at, skill.getMonsterHitedEffect(),
                                static_cast<float>(2 * R / Global::gridWidth * h->getScaleFactor()));
                    skill.judgeAttackSputteringWithOutTarget(at, h->getDamage(1, 1), *h, 0);
                }
            },
            static_cast<float>(h->getScaleFactor()));
    }
};

}  // namespace

TowerCharacterPtr createCherryTower(const TowerHostPtr& host) { return std::make_shared<Cherry>(host); }
