// The peach: single bullets, a cleanse of a friendly tower that suffers a lowering effect (the tower
// picks it; in the arena the lord cleanses itself), and a gravity ball on a road cell.
#include "Tower/HeroCommon.hpp"
#include "Tower/RoadSkill.hpp"
#include "Tower/TowerSkill.hpp"
#include "battle/GameMap.hpp"
#include "battle/Grid.hpp"

namespace {

// Turns three attacks into effects on the host's current target. The trigger skill buffs the
// targeted tower, or the host itself in the arena; the main skill places a gravity ball; the
// normal attack fires a bullet whose landing deals the blow. The methods keep no state between
// calls: each fetches host and skill afresh and quietly does nothing when either is gone.
class Peach : public TowerCharacter {
public:
    using TowerCharacter::TowerCharacter;

    void triggerSkillAttack() override
    {
        auto h = host();
        TowerSkill* skill = h ? h->getTriggerSkill() : nullptr;
        if (!skill)
            return;
        if (h->getAttackFlag() == AttackFlagArena) {
            Hero::buff(skill, *h, *h);
            return;
        }
        // The target tower is held weakly, so one that has vanished since it was picked gets no
        // buff.
        if (auto tower = h->getTarget().tower.lock())
            Hero::buff(skill, *h, *tower);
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
        engine::Vec2 P = *aimed;
        if (h->getAttackFlag() != AttackFlagArena) {
            auto cell = GameMap::getGrid(P.x + 1, P.y + 1);
            if (!cell || cell->getGridType() != Grid::TYPE_Road)
                return;
            // The ball sits at the cell's own position, not at the aimed point.
            P = cell->getPosition();
        }
        // The host's after-skill node changes only when a ball was really made.
        if (auto ball = RoadSkill::createGravityBall(skill->getAfterSkill(), P, h))
            h->setAfterSkill(ball->getNode());
    }

    void normalSkillAttack(int) override
    {
        auto h = host();
        if (!h || !h->getNormalSkill())
            return;
        if (const auto aimed = h->getTargetWorldPosition())
            Hero::fireNormalBullet(h, *aimed, [](const TowerHostPtr& h, TowerSkill& skill, const Hero::NormalShot& shot) {
                Hero::landNormalBlow(h, skill, shot);
            });
    }
};

}  // namespace

TowerCharacterPtr createPeachTower(const TowerHostPtr& host) { return std::make_shared<Peach>(host); }
