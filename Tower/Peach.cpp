// The peach: single bullets, a cleanse of a friendly tower that suffers a lowering effect (the tower
// picks it; in the arena the lord cleanses itself), and a gravity ball on a road cell.
#include "Block/BlockMng.hpp"
#include "Tower/HeroCommon.hpp"
#include "Tower/RoadSkill.hpp"
#include "Tower/TowerSkill.hpp"
#include "battle/GameMap.hpp"
#include "battle/Grid.hpp"

namespace {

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
            P = cell->getPosition();
        }
        if (auto ball = RoadSkill::createGravityBall(skill->getAfterSkill(), P, h))
            h->setAfterSkill(ball->getNode());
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
        const engine::Vec2 P = *aimed;
        const int flag = h->getAttackFlag();
        const TowerTarget target = h->getTarget();
        std::weak_ptr<Block> block = target.block;
        std::weak_ptr<TowerHost> unit = target.tower;
        Hero::fireWeapon(*h, h->getWayOut1(1), P, [weak = weakHost(), flag, uuid = target.monsterUUID, block, unit, P] {
            auto h = Hero::alive(weak);
            TowerSkill* skill = h ? h->getNormalSkill() : nullptr;
            if (!skill)
                return;
            const std::string& effect = skill->getMonsterHitedEffect();
            if (flag == AttackFlagMonster) {
                auto m = Hero::liveMonster(uuid);
                if (!m)
                    m = Hero::retarget(P, h->getIsRanged(1));
                if (!m || !m->mDisplay)
                    return;
                const auto a = Hero::strike(*h, *m, effect, 1, 1, 1);
                if (a.died())
                    h->setTarget({});
                else if (a.survived())
                    Hero::buff(skill, *h, m);
            } else if (flag == AttackFlagBlock) {
                if (BlockMng::attackBlock(block.lock(), h->getDamage(1, 1), 1, effect, h.get()))
                    h->setTarget({});
            } else if (flag == AttackFlagArena) {
                auto u = unit.lock();
                if (!u || u->getDieFlag())
                    return;
                if (Hero::strike(*h, *u, effect, 1, 1, 1).died())
                    h->setTarget({});
                else
                    Hero::buff(skill, *h, *u);
            }
        });
    }
};

}  // namespace

TowerCharacterPtr createPeachTower(const TowerHostPtr& host) { return std::make_shared<Peach>(host); }
