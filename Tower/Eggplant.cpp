// The eggplant: dark bullets, a silencing pulse that answers a monster casting its skill nearby,
// and a ghost on a road cell that frightens whoever comes near (or a one-shot blast, family 1).
#include "Tower/HeroCommon.hpp"
#include "Tower/RoadSkill.hpp"
#include "Tower/TowerSkill.hpp"
#include "battle/BackgroundLayer.hpp"
#include "battle/GameMap.hpp"
#include "battle/Grid.hpp"
#include "core/BattleGold.hpp"
#include "core/Global.hpp"

namespace {

class Eggplant : public TowerCharacter {
public:
    using TowerCharacter::TowerCharacter;

    // Returns true only when the pulse was set off. The caller's monster merely opens the gate:
    // the pulse then reaches everyone in range, not just that one.
    bool judgeTriggerSkill(int monsterUUID) override
    {
        auto h = host();
        TowerSkill* skill = h ? h->getTriggerSkill() : nullptr;
        // A monster without its display stands nowhere: it is never in reach.
        auto m = Hero::presentMonster(monsterUUID);
        if (!skill || !m)
            return false;
        // A monster exactly at the range still counts, as it does in the pulse's own checks.
        if (h->getPosition().distance(m->getDisplayPosition()) > skill->getRange())
            return false;
        triggerSkillAttack();
        return true;
    }

    void triggerSkillAttack() override
    {
        auto h = host();
        TowerSkill* skill = h ? h->getTriggerSkill() : nullptr;
        if (!skill)
            return;
        const engine::Vec2 C = h->getPosition();
        const double R = skill->getRange();
        const bool arena = h->getAttackFlag() == AttackFlagArena;
        // The pulse lies on the ground, under the units, not on the projectile layer.
        engine::NodePtr layer = arena ? engine::NodePtr(BackgroundLayer::mInstance)
                                      : (Global::battleLink.underLayer ? Global::battleLink.underLayer() : nullptr);
        // The picture is optional: without a layer or an effect the buffs below are still handed
        // out.
        if (layer) {
            // The effect is sized in cells. A range of 160 with 80-wide cells and a host factor of
            // 1 gives a scale of 2.
            const float scale = static_cast<float>(R / Global::gridWidth * h->getScaleFactor());
            if (auto pulse = Hero::effectOn(nullptr, skill->getAttackEffect(), scale)) {
                pulse->setPosition(C);
                layer->addChild(pulse);
                // The callback is stored inside the armature's own animation, so a strong pointer
                // here would make the armature keep itself alive.
                std::weak_ptr<engine::Armature> weak = pulse;
                pulse->getAnimation().setMovementEventCallFunc(
                    [weak](engine::Armature&, engine::MovementEventType type, const std::string&) {
                        if (type != engine::MovementEventType::Complete)
                            return;
                        if (auto a = weak.lock(); a && a->getParent())
                            a->removeFromParent();
                    });
                // With no movement to play, Complete would never arrive and the pulse would stay
                // on the layer.
                if (pulse->getAnimation().getMovementCount() == 0)
                    pulse->removeFromParent();
            }
        }
        if (arena) {
            for (const auto& u : h->getOtherPlayerUnits())
                if (u && u->getPosition().distance(C) <= R)
                    Hero::buff(skill, *h, *u);
            return;
        }
        // The helper returns a list of its own, so a buff that changes the host's monster table
        // cannot upset this loop.
        for (const auto& m : Hero::monsters(*h))
            if (m->getPosition().distance(C) <= R)
                Hero::buff(skill, *h, m);
    }

    void skillAttack(int) override
    {
        auto h = host();
        TowerSkill* skill = h ? h->getSkill() : nullptr;
        if (!skill)
            return;
        const auto aimed = h->getTargetPt();
        // With no point to aim at, the host is told to stop the skill, not left waiting in it.
        if (!aimed) {
            h->stopSkill();
            return;
        }
        engine::Vec2 P = *aimed;
        if (h->getAttackFlag() != AttackFlagArena) {
            // Outside the arena the aim must fall on a road cell. P then becomes that cell's own
            // position, so different aims within one cell put the effect in the same place.
            auto cell = GameMap::getGrid(P.x + 1, P.y + 1);
            if (!cell || cell->getGridType() != Grid::TYPE_Road)
                return;
            P = cell->getPosition();
        }
        RoadSkillEffectPtr effect;
        // Family 1 deals damage through slot 3, family 2 summons a ghost with FearBack, and any
        // other family falls back to plain Fear.
        switch (skill->getSkillFamily()) {
        case 1:
            effect = RoadSkill::damageByOnEffect(skill->getAfterSkill(), P, h, 3);
            break;
        case 2:
            effect = RoadSkill::createSummonGhost(skill->getAfterSkill(), P, "FearBack", h);
            break;
        default:
            effect = RoadSkill::createSummonGhost(skill->getAfterSkill(), P, "Fear", h);
            break;
        }
        // The creation may yield nothing, and the host's after-skill node is then left as it was.
        if (effect)
            h->setAfterSkill(effect->getNode());
    }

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
                MonsterAttackOptions options;
                // Family 2 always crits on a frightened monster.
                if (skill.getSkillFamily() == 2)
                    options.critMode = 2;
                // Survivors means a dodged blow passes on no buff. The options, and with them the
                // forced crit, only reach the monster branch of the landing.
                Hero::landNormalBlow(h, skill, shot, Hero::BuffStruck::Survivors, options);
            },
            static_cast<float>(h->getScaleFactor()));
    }
};

}  // namespace

TowerCharacterPtr createEggplantTower(const TowerHostPtr& host) { return std::make_shared<Eggplant>(host); }
