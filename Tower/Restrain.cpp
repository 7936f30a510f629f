/*
 * Looks up the counter record for a pair of monster class and hero type, and turns it into damage,
 * slow seconds, sight, a stun or the stripping of statuses. Every function goes through counter,
 * whose null result means no effect. Damage, stun and stripping also require a normal attack, and
 * the last two a hit that did not miss.
 */
#include "Tower/Restrain.hpp"

#include "Monster/Monster.hpp"
#include "Monster/MonsterBuff.hpp"
#include "Tower/TowerBuffSkill.hpp"
#include "Tower/TowerHost.hpp"
#include "account/Formula.hpp"
#include "data/Tables.hpp"
#include "engine/Random.hpp"

namespace Restrain {

namespace {

// The counter of a hero type for a class; class 0, an unknown class or no entry: none.
const Global::RestrainRecord* counter(int classCode, int heroType)
{
    if (classCode == 0)
        return nullptr;
    return Global::Restrain.find(static_cast<long long>(classCode), static_cast<long long>(heroType));
}

bool landedNormal(int hitResult, int skillType)
{
    return hitResult != Formula::HitResult::Miss && skillType == 1;
}

}  // namespace

std::pair<double, int> getDamagePer(int heroType, int weakClass, double damage, int skillType)
{
    if (skillType != 1)
        return {damage, 0};
    // With a counter whose Damage is 1.5, a blow of 100 comes back as 150.
    if (const auto* c = counter(weakClass, heroType))
        return {damage * c->Damage, c->Restrain};
    return {damage, 0};
}

double getSlowTime(int heroType, int slowClass)
{
    const auto* c = counter(slowClass, heroType);
    // The same Damage column is read here as seconds, not as a factor.
    return c ? c->Damage : 0;
}

bool getCanAttackHide(int heroType, int hideClass) { return counter(hideClass, heroType) != nullptr; }

void dizzy(TowerHost& tower, const std::shared_ptr<Monster>& monster, int hitResult, int skillType)
{
    if (!monster || !monster->mMonsterCsv || !landedNormal(hitResult, skillType))
        return;
    const auto* c = counter(monster->mMonsterCsv->XuanYun, tower.getType());
    if (!c || engine::Random::nextReal() > c->Damage)
        return;
    TowerBuffSkill::MonsterTarget target(monster);
    TowerBuffSkill::create(kDizzyBuff, 3, tower, target);
}

void clearBuffJudge(int heroType, Monster& monster, int hitResult, int skillType)
{
    if (!monster.mMonsterCsv || !landedNormal(hitResult, skillType))
        return;
    const auto* c = counter(monster.mMonsterCsv->KeBuff, heroType);
    // A counter with an empty BuffProperty strips nothing.
    if (c && !c->BuffProperty.empty())
        MonsterBuff::clearBuff(monster, c->BuffProperty);
}

}  // namespace Restrain
