// The potato: a scattering shot over a cone in front of him, a rope that ties a few monsters up
// (buffs only), and a bigger cone blast (families 0, 1) or a lasting cone of flame (family 2).
#include "Block/BlockMng.hpp"
#include "Tower/HeroCommon.hpp"
#include "Tower/RoadSkill.hpp"
#include "Tower/TowerSkill.hpp"
#include "Tower/UnitPresentation.hpp"
#include "account/Equip.hpp"
#include "battle/BulletLayer.hpp"
#include "core/BattleHelpers.hpp"
#include "core/Global.hpp"
#include "host/Host.hpp"

namespace {

// The cone's width: the row's SputteringRange is degrees, which the skill object gave in cells.
double coneWidth(const TowerSkill& skill) { return skill.getSputteringRange() / Global::gridWidth; }

// Every enemy within `range` of the host and inside the cone, then every obstacle in it.
void strikeCone(TowerHost& h, const TowerSkill& skill, int slot, double range, double angle, double width)
{
    const std::string& effect = skill.getMonsterHitedEffect();
    const auto at = h.getPosition();
    // Range and angle are both taken from the host's map position, not from the muzzle where the
    // picture sits. A target exactly at the range still counts.
    auto inCone = [&](engine::Vec2 p) {
        return p.distance(at) <= range && Global::judgeAngleIsInAngle(Global::countAngleForUp(at, p), angle, width);
    };
    if (h.getAttackFlag() == AttackFlagArena) {
        for (const auto& u : Hero::liveUnits(h))
            if (inCone(u->getPosition()))
                Hero::strike(h, *u, effect, slot, 1, 1);
    } else {
        for (const auto& m : Hero::monsters(h))
            if (m->isAlive() && inCone(m->getPosition()))
                Hero::strike(h, *m, effect, slot, 1, 1);
    }
    // The list is copied before any blow, since attacking an obstacle may remove it from the list.
    std::vector<BlockPtr> blocks;
    for (auto n = BlockMng::blockList.first(); n; n = n->mNext)
        if (n->mValue)
            blocks.push_back(n->mValue);
    // The slot picks both the damage and the attack kind: 1 for the normal attack, 3 for the big
    // blast.
    for (const auto& b : blocks)
        if (BlockMng::judgeBlockDisAndAngle(at, range, b, angle, width))
            BlockMng::attackBlock(b, h.getDamage(1, slot), slot, effect, &h);
}

// A cone's picture at the muzzle, gone when its movement ends.
void showCone(const engine::ArmaturePtr& armature, engine::Vec2 at, double angle, float scaleX, float scaleY)
{
    if (!armature || !BulletLayer::mInstance)
        return;
    auto node = Hero::container(at);
    // The container turns, not the armature. With the armature anchored at its bottom centre, the
    // cone swings around the muzzle and stretches away from it.
    node->setRotation(static_cast<float>(angle));
    armature->setAnchorPoint({0.5f, 0.f});
    armature->setScaleX(scaleX);
    armature->setScaleY(scaleY);
    node->addChild(armature);
    std::weak_ptr<engine::Node> weak = node;
    armature->getAnimation().setMovementEventCallFunc(
        [weak](engine::Armature&, engine::MovementEventType type, const std::string&) {
            // Setting off the movement also raises an event, which must not remove the cone; the
            // next event of another type does.
            if (type == engine::MovementEventType::Start)
                return;
            if (auto n = weak.lock())
                Hero::remove(n);
        });
    // Without a movement no event would ever come, so the container is removed at once.
    if (armature->getAnimation().getMovementCount() == 0)
        Hero::remove(node);
}

// The pictures and the blows are separate: strikeCone hits in the same call that shows the cone,
// whether or not a picture could be made. Only the rope waits for its flight to end.
class Potato : public TowerCharacter {
public:
    using TowerCharacter::TowerCharacter;

    void triggerSkillAttack() override
    {
        auto h = host();
        TowerSkill* skill = h ? h->getTriggerSkill() : nullptr;
        if (!skill)
            return;
        const auto aimed = h->getTargetWorldPosition();
        if (!aimed)
            return;
        const engine::Vec2 T = *aimed;
        // The buffs wait until the rope reaches T. Caster and skill are looked up again then, and
        // a caster no longer alive ties up no one.
        Hero::fireEffect(
            skill->getBulletEffect(), h->getWayOut1(2), T, skill->getBulletSpeed(), true,
            [weak = weakHost(), T] {
                auto h = Hero::alive(weak);
                TowerSkill* skill = h ? h->getTriggerSkill() : nullptr;
                if (!skill)
                    return;
                // The fraction is dropped, so 3.9 allows three targets. They are taken in list
                // order, not by distance.
                int count = static_cast<int>(skill->getChainNumber());
                const double reach = skill->getDamageRange();
                if (h->getAttackFlag() == AttackFlagArena) {
                    for (const auto& u : Hero::liveUnits(*h)) {
                        if (u->getPosition().distance(T) > reach)
                            continue;
                        // Tested only for enemies within reach; a count of 0 ties up nobody.
                        if (count <= 0)
                            break;
                        Hero::buff(skill, *h, *u);
                        --count;
                    }
                } else {
                    for (const auto& m : Hero::monsters(*h)) {
                        // T is a world point, so a monster is measured by its armature position
                        // instead of its map position.
                        if (!m->isAlive() || m->getArmaturePosition().distance(T) > reach)
                            continue;
                        if (count <= 0)
                            break;
                        Hero::buff(skill, *h, m);
                        --count;
                    }
                }
                // The caster gets his own buff once per rope, even when it caught nobody.
                Hero::buff(skill, *h, *h);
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
        // Family 2 strikes nothing here: the flame is handed to RoadSkill with the muzzle turned
        // into map space and the host's target angle.
        if (skill->getSkillFamily() == 2) {
            RoadSkill::damageRoad(*skill, Hero::toMap(*h, h->getWayOut1(3)), h, h->getTargetAngle());
            return;
        }
        const double R = skill->getRange();
        const double width = coneWidth(*skill);
        const double A = Global::countAngleForUp(h->getWorldPosition(), *aimed);
        // Half a cell is taken off the range before scaling. With a range of 240, cells of 80 and
        // a host scale factor of 1, this is (240 - 40) / 200 = 1, the same for both axes.
        const float scale = static_cast<float>((R - Global::gridWidth / 2) / (200 * Host::get().RTGetScaleFactor()));
        showCone(h->presentation().effectOn(nullptr, skill->getBulletEffect()), h->getWayOut1(3), A, scale, scale);
        strikeCone(*h, *skill, 3, R, A, width);
    }

    void normalSkillAttack(int) override
    {
        auto h = host();
        TowerSkill* skill = h ? h->getNormalSkill() : nullptr;
        if (!skill)
            return;
        const auto aimed = h->getTargetWorldPosition();
        if (!aimed)
            return;
        const double R = skill->getRange();
        const double width = coneWidth(*skill);
        const double A = Global::countAngleForUp(h->getWorldPosition(), *aimed);
        // The cone only shows; the strike below is the blow.
        if (const Equip* weapon = h->getEquip(1)) {
            // Without a weapon in slot 1 there is no cone to see, yet the strike below still
            // happens.
            auto bullet = h->presentation().bulletOf(*weapon);
            if (bullet)
                bullet->getAnimation().play("bullet_" + std::to_string(h->getLevel()));
            // Only the length follows the range; the width keeps the hero's scale. A range of 240
            // with cells of 80 gives a length scale of (240 - 40) / 160 = 1.25.
            showCone(bullet, h->getWayOut1(1), A, static_cast<float>(h->getScaleFactor()),
                     static_cast<float>((R - Global::gridWidth / 2) / (2 * Global::gridWidth)));
        }
        strikeCone(*h, *skill, 1, R, A, width);
    }
};

}  // namespace

TowerCharacterPtr createPotatoTower(const TowerHostPtr& host) { return std::make_shared<Potato>(host); }
