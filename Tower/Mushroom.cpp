// The summoner: single ice bullets, an ice nova around herself, and an ice wall on a road cell (in
// the arena an ice field that may burst).
#include "Block/BlockMng.hpp"
#include "Tower/HeroCommon.hpp"
#include "Tower/RoadSkill.hpp"
#include "Tower/TowerSkill.hpp"
#include "account/Equip.hpp"
#include "battle/BulletLayer.hpp"
#include "battle/GameMap.hpp"
#include "battle/Grid.hpp"
#include "core/Global.hpp"
#include "data/Tables.hpp"
#include "engine/Armature.hpp"

namespace {

// Fights through three attacks that look up the host afresh and do nothing once it or the skill is
// gone. The trigger attack strikes around the host at once, while the normal attack's blow lands
// only when its bullet arrives. The skill attack leaves something at the target point: an ice wall
// on the map, or an animated field in the arena. What runs later holds the host weakly and fetches
// the skill again, so a host that has left the battle ends the effect quietly.
class Mushroom : public TowerCharacter {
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
            // A unit exactly at the range still counts. The test is "not killed", so a blow that
            // missed also leads to the buff, unlike the monsters below, which must have been hit.
            for (const auto& u : Hero::liveUnits(*h))
                if (u->getPosition().distance(at) <= range && !Hero::strike(*h, *u, effect, 2, 1, 1).died())
                    Hero::buff(skill, *h, *u);
            return;
        }
        // Dying monsters are struck too; they answer nothing and get no buff.
        for (const auto& m : Hero::monsters(*h))
            if (m->getPosition().distance(at) <= range && Hero::strike(*h, *m, effect, 2, 1, 1).survived())
                Hero::buff(skill, *h, m);
        // Obstacles in the same circle take slot 2 damage, measured from the host's own position.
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
        if (h->getAttackFlag() == AttackFlagArena) {
            arenaField(*h, *skill, P);
        } else {
            // The lookup point is shifted by one on both axes. No cell, or one that is not road,
            // ends the cast before the tutorial message.
            auto cell = GameMap::getGrid(P.x + 1, P.y + 1);
            if (!cell || cell->getGridType() != Grid::TYPE_Road)
                return;
            cell->increaseIceNumber();
            RoadSkill::createIceWall(skill->getAfterSkill(), h->getDamage(1, 3), cell->positionX, cell->positionY, h,
                                     cell);
        }
        Hero::sendUseSkill(*h);
    }

    void normalSkillAttack(int) override
    {
        auto h = host();
        if (!h || !h->getNormalSkill())
            return;
        // The point is fixed when the bullet leaves; a target that moves on does not bend the
        // flight.
        const std::optional<engine::Vec2> to = Hero::targetPoint(*h);
        if (!to)
            return;
        Hero::fireNormalBullet(
            h, *to,
            [](const TowerHostPtr& h, TowerSkill& skill, const Hero::NormalShot& shot) {
                // The self buff depends on the bullet having found something to strike, not on a
                // kill or a hit.
                if (Hero::landNormalBlow(h, skill, shot, Hero::BuffStruck::NotKilled))
                    Hero::buff(&skill, *h, *h);
            },
            static_cast<float>(h->getScaleFactor()));
    }

private:
    // The arena's field: "a1", then "a_4"; family 2 bursts when "a1" ends.
    void arenaField(TowerHost& h, TowerSkill& skill, engine::Vec2 P)
    {
        const auto* row = Global::AfterSkill.find(skill.getAfterSkill());
        if (!row || !BulletLayer::mInstance)
            return;
        auto field = Hero::effectOn(nullptr, row->effectName, static_cast<float>(h.getScaleFactor()));
        if (!field)
            return;
        field->setPosition(P);
        BulletLayer::addChild(field, BulletLayer::kTagArmature);
        // The callback below is stored in the field's own animation, so a strong pointer there
        // would keep the field alive in a cycle.
        std::weak_ptr<engine::Armature> weakField = field;
        // Runs when "a1" ends, long after the cast, so it keeps only the weak host and a copy of
        // the point.
        auto burst = [weak = weakHost(), P] {
            auto h = Hero::alive(weak);
            TowerSkill* skill = h ? h->getSkill() : nullptr;
            if (!skill || skill->getSkillFamily() != 2)
                return;
            Hero::flashSeen(*h, P, skill->getSkillEffectChange());
            // One fixed amount for every unit: slot 3 damage of 200 with a hit factor of 0.5 takes
            // 100 from each.
            const double D = h->getDamage(1, 3) * skill->getMonsterHitDamage();
            const double radius = skill->getSputteringRange();
            for (const auto& u : Hero::liveUnits(*h))
                if (u->getPosition().distance(P) <= radius &&
                    !Hero::hurt(*h, *u, 3, D, skill->getMonsterStatusChangeEffect()))
                    Hero::buff(skill, *h, *u);
        };
        field->getAnimation().setMovementEventCallFunc(
            [weakField, burst](engine::Armature&, engine::MovementEventType type, const std::string& movement) {
                if (type != engine::MovementEventType::Complete)
                    return;
                // The lock also keeps the field alive while it is taken off the layer from inside
                // its own callback.
                auto f = weakField.lock();
                if (!f)
                    return;
                if (movement == "a1") {
                    f->getAnimation().play("a_4", 0);
                    burst();
                } else {
                    BulletLayer::removeChild(f);
                }
            });
        // Without an "a1" to play no Complete would come, so the burst happens at once and the
        // field goes.
        if (!field->getAnimation().play("a1", 0)) {
            burst();
            BulletLayer::removeChild(field);
        }
    }
};

}  // namespace

TowerCharacterPtr createMushroomTower(const TowerHostPtr& host) { return std::make_shared<Mushroom>(host); }
