// The radish: a swordsman. Melee blows, a sword wave that cuts a fixed length of line at once, and a
// cast that cuts along the line to the aimed point and sends a flying image of the hero there,
// which strikes around the point at each of its "onEffect" frames.
#include "Block/BlockMng.hpp"
#include "Tower/HeroCommon.hpp"
#include "Tower/TowerMng.hpp"
#include "Tower/TowerSkill.hpp"
#include "core/BattleHelpers.hpp"
#include "engine/Armature.hpp"

#include <cmath>

namespace {

// Fixed damage to everyone the segment crosses (monsters and attackable obstacles, or arena units).
void cut(TowerHost& h, engine::Vec2 from, engine::Vec2 to, int slot, double damage, const std::string& effect)
{
    if (h.getAttackFlag() == AttackFlagArena) {
        for (const auto& u : Hero::liveUnits(h))
            if (Hero::crosses(from, to, u->getRect()))
                Hero::hurt(h, *u, slot, damage, effect);
        return;
    }
    TowerMng::attackAllByLine(h, to, slot, damage, effect);
}

// The landing strike around the screen point.
void land(const Hero::HostWeak& weak, engine::Vec2 P, double damage)
{
    auto h = Hero::alive(weak);
    TowerSkill* skill = h ? h->getSkill() : nullptr;
    if (!skill)
        return;
    const double R = skill->getDamageRange();
    const std::string& effect = skill->getMonsterHitedEffect();
    if (h->getAttackFlag() == AttackFlagArena) {
        for (const auto& u : Hero::liveUnits(*h))
            if (u->getPosition().distance(P) <= R)
                Hero::hurt(*h, *u, 3, damage, effect);
        return;
    }
    TowerMng::attackAllByPtWithDamage(*h, Hero::toMap(*h, P), damage, 3, effect, R);
}

class Radish : public TowerCharacter {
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
        const engine::Vec2 S = h->getWorldPosition();
        const engine::Vec2 E = Hero::reach(S, *aimed, skill->getRange());
        // The drawn wave is only a picture: the cut lands now.
        Hero::fireEffect(skill->getBulletEffect(), S, E, skill->getBulletSpeed(), true, {},
                         static_cast<float>(h->getScaleFactor()));
        cut(*h, S, E, 2, h->getDamage(1, 2), skill->getMonsterHitedEffect());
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
        const engine::Vec2 S = h->getWorldPosition();
        const double D = h->getDamage(1, 3);
        cut(*h, S, P, 3, D, skill->getMonsterHitedEffect());

        const Hero::HostWeak weak = weakHost();
        auto node = Hero::container(S);
        std::weak_ptr<engine::Node> weakNode = node;
        auto image = Hero::effectOn(
            node, skill->getBulletEffect(), static_cast<float>(h->getScaleFactor()), [weak, P, D] { land(weak, P, D); },
            [weakNode](engine::MovementEventType type, const std::string& movement) {
                if (type == engine::MovementEventType::Complete && movement == "Copy2")
                    if (auto n = weakNode.lock())
                        Hero::remove(n);
            });
        const bool drawn = image && image->getAnimation().getMovementCount() > 0;
        if (image) {
            image->getAnimation().play("Copy1");
            // Faces the way it flies: the art looks left.
            if (Global::countAngleForUp(S, P) > 0)
                image->setScaleX(-image->getScaleX());
        }
        std::weak_ptr<engine::Armature> weakImage = image;
        Hero::moveTo(node, P, Hero::flightTime(S, P, skill->getBulletSpeed()), [weakNode, weakImage, drawn, weak, P, D] {
            auto n = weakNode.lock();
            if (!n)
                return;
            if (auto a = weakImage.lock(); a && drawn) {
                a->getAnimation().play("Copy2");
                return;
            }
            // Without the image's art there are no frame events: it lands once on arrival.
            land(weak, P, D);
            Hero::remove(n);
        });
    }

    void normalSkillAttack(int) override
    {
        auto h = host();
        TowerSkill* skill = h ? h->getNormalSkill() : nullptr;
        if (!skill)
            return;
        const std::string& effect = skill->getMonsterHitedEffect();
        switch (h->getAttackFlag()) {
        case AttackFlagBlock:
            if (h->getTarget().block &&
                BlockMng::attackBlock(h->getTarget().block, h->getDamage(1, 1), 1, effect, h.get()))
                h->setTarget({});
            break;
        case AttackFlagArena:
            if (auto u = Hero::targetUnit(*h); u && Hero::strike(*h, *u, effect, 1, 1, 1).died())
                h->setTarget({});
            break;
        default:
            if (auto m = h->getTargetObject().monster; m && Hero::strike(*h, *m, effect, 1, 1, 1).died())
                h->setTarget({});
        }
    }
};

}  // namespace

TowerCharacterPtr createRadishTower(const TowerHostPtr& host) { return std::make_shared<Radish>(host); }
