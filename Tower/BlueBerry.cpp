// The blueberry: a laser beam that follows the host's target and burns at a fixed period, an aura
// from level 2 that keeps buffing every enemy near her, and an active skill that hands its buffs to
// the towers around the aimed point. She takes over the host's animation callbacks.
#include "Block/BlockMng.hpp"
#include "Tower/HeroCommon.hpp"
#include "Tower/TowerBuffSkill.hpp"
#include "Tower/TowerMng.hpp"
#include "Tower/TowerSkill.hpp"
#include "Tower/UnitPresentation.hpp"
#include "account/Equip.hpp"
#include "battle/BulletLayer.hpp"
#include "battle/GameScene.hpp"
#include "core/BattleHelpers.hpp"
#include "core/Global.hpp"
#include "engine/Audio.hpp"
#include "engine/Log.hpp"

#include <cmath>

namespace {

constexpr const char* kLaserSound = "music/laser_hit.mp3";

class BlueBerry : public TowerCharacter, public std::enable_shared_from_this<BlueBerry> {
public:
    using TowerCharacter::TowerCharacter;

    // Installs the handlers and, from level 2, the aura; called once the behaviour is owned.
    void setUp()
    {
        auto h = host();
        if (!h)
            return;
        std::weak_ptr<BlueBerry> weak = weak_from_this();
        h->setFrameEventCallFunc([weak](engine::Armature&, const std::string& event, int) {
            if (auto self = weak.lock())
                self->onFrame(event);
        });
        h->setMovementEventCallFunc(
            [weak](engine::Armature&, engine::MovementEventType type, const std::string& movement) {
                if (auto self = weak.lock())
                    self->onMovement(type, movement);
            });
        if (h->getLevel() >= 2)
            startAura();
    }

    void normalSkillAttack(int) override {}
    void triggerSkillAttack() override {}
    void skillAttack(int) override {}

    void stopNormalSkill() override
    {
        if (soundId_) {
            engine::Audio::getInstance().stopEffect(soundId_);
            soundId_ = 0;
        }
        if (auto n = beam_.lock())
            Hero::remove(n);
        beam_.reset();
        ray_.reset();
        normalSkillSprite.reset();
        attackStatus = 0;
        if (auto h = host())
            h->setSkillFLag(0);
    }

    void triggerTriggerSkill() override
    {
        auto h = host();
        if (h && h->getLevel() == 2)
            startAura();
    }

    void removeTriggerSkill() override { auraOn_ = false; }

    // The beam's container on the projectile layer, or none.
    engine::NodePtr normalSkillSprite;

private:
    void onFrame(const std::string& event)
    {
        auto h = host();
        if (!h)
            return;
        TowerSkill* normal = h->getNormalSkill();
        TowerSkill* active = h->getSkill();
        if (normal && event == normal->getCallBack1()) {
            if (TowerSkill* trigger = h->getTriggerSkill())
                trigger->setTriggerCount(0);
            h->increasePower(1);
        } else if (active && event == active->getCallBack1()) {
            handOut(*h, *active);
        } else {
            engine::logDebug("judge error:" + event);
        }
    }

    void onMovement(engine::MovementEventType type, const std::string& movement)
    {
        auto h = host();
        if (!h)
            return;
        auto armature = h->getArmature();
        if (movement == "sustain" && attackStatus == 0 && armature) {
            armature->getAnimation().play("Idle");
            return;
        }
        if (type != engine::MovementEventType::Complete)
            return;
        if (armature) {
            armature->getAnimation().stop();
            armature->getAnimation().setSpeedScale(1.f);
        }
        if (movement == "Sell") {
            h->disappear(h->getPosition());
        } else if (h->getSkillFLag() == 1) {
            if (TowerSkill* active = h->getSkill())
                active->skillAttack(*h);
        } else if (movement == "up") {
            startBeam();
            if (attackStatus == 1 && armature)
                armature->getAnimation().play("sustain");
        } else if (armature) {
            armature->getAnimation().play("Idle");
        }
    }

    static void handOut(TowerHost& h, TowerSkill& skill)
    {
        const double R = skill.getDamageRange();
        if (h.getAttackFlag() == AttackFlagArena) {
            for (const auto& u : h.getMyPlayerData())
                if (u && !u->getDieFlag() && u->getPosition().distance(h.getPosition()) <= R)
                    Hero::buff(&skill, h, *u);
            return;
        }
        const auto aimed = h.getTargetPt();
        bool any = false;
        if (aimed) {
            std::vector<TowerPtr> towers;
            for (auto n = TowerMng::towers.first(); n; n = n->mNext)
                if (n->mValue && !n->mValue->mDeleted)
                    towers.push_back(n->mValue);
            for (const auto& t : towers)
                if (t->getPosition().distance(*aimed) <= R) {
                    Hero::buff(&skill, h, *t);
                    any = true;
                }
        }
        if (!any)
            Hero::buff(&skill, h, h);
    }

    void startAura()
    {
        auto h = host();
        TowerSkill* trigger = h ? h->getTriggerSkill() : nullptr;
        if (!trigger || auraOn_ || !BulletLayer::mInstance)
            return;
        auraOn_ = true;
        h->playBoneEffect("OffWeapon", trigger->getAttackEffect());
        const engine::Vec2 centre = h->getPosition();
        const double range = trigger->getRange();
        auto node = Hero::container(h->getWorldPosition());
        std::weak_ptr<engine::Node> weakNode = node;
        std::weak_ptr<BlueBerry> self = weak_from_this();
        // The rows of the host's trigger skill that can reach a unit, worked out again only for
        // another skill.
        struct Reach {
            const TowerSkill* skill = nullptr;
            TowerBuffSkill::UnitRows rows;
            bool quiet = true;
        };
        Hero::every(node, 0.1f, [weak = weakHost(), host = h.get(), self, me = this, weakNode, centre, range,
                                 reach = Reach{}](float) mutable {
            // Ten times a second: whether she and her host still stand is asked without a lock.
            if (self.expired() || !me->auraOn_ || weak.expired() || host->getDieFlag()) {
                if (auto n = weakNode.lock())
                    Hero::remove(n);
                return;
            }
            TowerHost* h = host;
            TowerSkill* trigger = h->getTriggerSkill();
            if (h->getAttackFlag() == AttackFlagArena) {
                // Buffs that cannot reach a unit would make the walk change nothing.
                if (trigger != reach.skill) {
                    reach = {trigger, trigger ? TowerBuffSkill::unitRows(*trigger) : TowerBuffSkill::UnitRows{}};
                    reach.quiet = TowerBuffSkill::strikesNoOne(reach.rows);
                }
                if (reach.rows.empty())
                    return;
                // Only a dispersal ending a boom could strike the host: then it is held for the walk.
                const TowerHostPtr hold = reach.quiet ? nullptr : weak.lock();
                // Ten times a second over every enemy: no copy of the list, as the walk kills no one.
                const int skillType = trigger->getSkillType();
                h->visitOtherPlayerUnits([&](TowerHost& u) {
                    if (u.getPosition().distance(centre) <= range) {
                        TowerBuffSkill::HostTarget target(u);
                        TowerBuffSkill::buffRows(reach.rows, skillType, *h, target);
                    }
                    return true;
                });
                return;
            }
            const TowerHostPtr hold = weak.lock();
            for (const auto& m : Hero::monsters(*h))
                if (m->isAlive() && m->getPosition().distance(centre) <= range)
                    Hero::buff(trigger, *h, m);
        });
    }

    struct Beam {
        int flag = 0;
        TowerTarget target;
        double damage = 0;
        engine::Vec2 start;     // the host's world position at the beam's start
        double period = 0;
        double elapsed = 0;
        TowerHost* host = nullptr;   // asked whether it stands through its weak reference
    };

    void startBeam()
    {
        auto h = host();
        TowerSkill* normal = h ? h->getNormalSkill() : nullptr;
        if (!normal || !BulletLayer::mInstance)
            return;
        attackStatus = 1;
        auto node = Hero::container(h->getWayOut1(1));
        normalSkillSprite = node;
        beam_ = node;
        auto beam = std::make_shared<Beam>();
        beam->flag = h->getAttackFlag();
        beam->target = h->getTarget();
        beam->damage = h->getDamage(1, 1);
        beam->start = h->getWorldPosition();
        beam->period = normal->getCD();
        const auto to = aimPoint(*h, beam->flag);
        if (!to) {
            stopNormalSkill();
            h->playHoldAnimation();
            return;
        }
        // The ray only shows: the beam's timer below burns.
        if (const Equip* weapon = h->getEquip(1))
            if (auto ray = h->presentation().bulletOf(*weapon)) {
                ray->getAnimation().play("bullet_" + std::to_string(h->getLevel()));
                ray->setAnchorPoint({0.5f, 0.f});
                node->addChild(ray);
                ray_ = ray;
            }
        aim(*h, *beam, *to);
        soundId_ = h->presentation().playSound(kLaserSound, true);
        std::weak_ptr<BlueBerry> self = weak_from_this();
        beam->host = h.get();
        // Twenty times a second: whether she still stands is asked without a lock.
        Hero::every(node, 0.05f, [self, me = this, beam](float dt) {
            if (!self.expired())
                me->tick(*beam, dt);
        });
    }

    // The armature position of the target the flag names, if it still has one.
    static std::optional<engine::Vec2> aimPoint(TowerHost& h, int flag)
    {
        if (flag == AttackFlagArena) {
            auto u = Hero::targetUnit(h);
            return u ? std::optional(u->getPosition()) : std::nullopt;
        }
        const auto object = h.getTargetObject();
        if (object.monster)
            return object.monster->getArmaturePosition();
        if (object.block)
            return object.block->getArmaturePosition();
        return std::nullopt;
    }

    // `to` is where aimPoint put the target this step.
    void aim(TowerHost& h, const Beam& beam, engine::Vec2 to)
    {
        if (beam_.expired())
            return;
        // The ray's container is laid along the beam for the eye alone: only one that carries a ray.
        if (!ray_.expired()) {
            const auto node = beam_.lock();
            const engine::Vec2 muzzle = h.getWayOut1(1);
            node->setPosition(muzzle);
            node->setScaleY(to.distance(muzzle) / Global::gridWidth);
            node->setScaleX(static_cast<float>(h.getScaleFactor()));
            node->setRotation(static_cast<float>(Global::countAngleForUp(muzzle, to)));
        }
        const float sx = std::abs(h.getScaleX());
        if (beam.start.x > to.x) {
            h.setRotationFlag(6);
            h.setScaleX(sx);
        } else {
            h.setRotationFlag(12);
            h.setScaleX(-sx);
        }
    }

    void tick(Beam& beam, float dt)
    {
        if (weakHost().expired() || beam.host->getDieFlag() || GameScene::isOver()) {
            stopNormalSkill();
            return;
        }
        TowerHost* h = beam.host;
        if (GameScene::isPause())
            return;
        beam.elapsed += dt;
        bool hasTarget = false;
        // An arena unit's target, looked up once for the check and the aim.
        TowerHostPtr unit;
        if (h->getAttackFlag() == AttackFlagArena) {
            unit = Hero::targetUnit(*h);
            hasTarget = unit != nullptr;
        } else {
            hasTarget = h->findTargetForAttack().second;
        }
        if (!hasTarget) {
            stopNormalSkill();
            h->playHoldAnimation();
            return;
        }
        beam.flag = h->getAttackFlag();
        // An arena beam strikes the unit it looks up then; only a map beam keeps what it found.
        if (beam.flag != AttackFlagArena)
            beam.target = h->getTarget();
        const auto to = unit ? std::optional(unit->getPosition()) : aimPoint(*h, beam.flag);
        if (!to) {
            // A dying monster ends the beam; the tower's own timer attacks again.
            stopNormalSkill();
            h->playHoldAnimation();
            return;
        }
        aim(*h, beam, *to);
        attackStatus = 1;
        if (beam.elapsed + 1e-6 < beam.period)
            return;
        beam.elapsed = 0;
        // The blow and its buffs may start what strikes the host's own side: it is held for them.
        const TowerHostPtr hold = weakHost().lock();
        h->increasePower(1);
        TowerSkill* normal = h->getNormalSkill();
        const std::string effect = normal ? normal->getMonsterHitedEffect() : std::string();
        if (beam.flag == AttackFlagMonster) {
            if (auto m = Hero::liveMonster(beam.target.monsterUUID)) {
                if (Hero::strike(*h, *m, effect, 1, 1, 1).died())
                    h->setTarget({});
                else
                    Hero::buff(normal, *h, m);
            }
        } else if (beam.flag == AttackFlagArena) {
            if (auto u = Hero::targetUnit(*h)) {
                if (Hero::strike(*h, *u, effect, 1, 1, 1).died())
                    h->setTarget({});
                else
                    Hero::buff(normal, *h, *u);
            }
        } else if (beam.flag == AttackFlagBlock) {
            if (BlockMng::attackBlock(beam.target.block, beam.damage, 1, effect, h))
                h->setTarget({});
        }
    }

    bool auraOn_ = false;
    int soundId_ = 0;
    std::weak_ptr<engine::Node> beam_;
    std::weak_ptr<engine::Node> ray_;
};

}  // namespace

TowerCharacterPtr createBlueBerryTower(const TowerHostPtr& host)
{
    auto hero = std::make_shared<BlueBerry>(host);
    hero->setUp();
    return hero;
}
