// The tomato: two axes in melee, an axe wave over the half circle facing the target, and a pair of
// thrown axes that cut whatever they touch on the way out and back (families 0 and 1 spin over the
// aimed point first).
#include "Block/BlockMng.hpp"
#include "Tower/HeroCommon.hpp"
#include "Tower/TowerSkill.hpp"
#include "battle/BulletLayer.hpp"
#include "battle/GameScene.hpp"
#include "core/BattleHelpers.hpp"
#include "core/Global.hpp"
#include "data/Tables.hpp"

namespace {

// One throw until the axes are back.
struct Throw {
    engine::Vec2 aimed;      // map space
    engine::Vec2 out;        // the aimed screen point
    engine::Vec2 home;       // the muzzles' midpoint
    // One-way flight time. The way back covers the same distance, so comeBack uses it again.
    float seconds = 0;
    // Used for blocks and as the base of the spin's pulses; blows on monsters and units go through
    // Hero::strike, which is not given this figure.
    double damage = 0;
    std::string effect;
    // Height after scaling. It stays 0 if no axe picture could be made, and the hit rectangles are
    // then not enlarged.
    float axeHeight = 0;
    // Weak, so the callbacks that share this Throw do not keep the axes alive; each of them checks
    // that the node still exists.
    std::weak_ptr<engine::Node> node;
};

// The point q, the middle between the two axes, stands for both of them. Nobody is remembered as
// already hit, so a target is struck again on every tick in which its rectangle still holds q.
void contact(TowerHost& h, const Throw& t, engine::Vec2 q)
{
    if (h.getAttackFlag() == AttackFlagArena) {
        for (const auto& u : Hero::liveUnits(h)) {
            auto r = u->getRect();
            // The rectangle grows by half an axe height below and above, not sideways. With an axe
            // height of 40, a body from y 100 to 160 is hit from 80 to 180.
            r.origin.y -= t.axeHeight / 2;
            r.size.height += t.axeHeight;
            if (r.containsPoint(q))
                Hero::strike(h, *u, t.effect, 3, 1, 1);
        }
        return;
    }
    for (const auto& m : Hero::monsters(h)) {
        if (!m->isAlive())
            continue;
        auto r = m->getRect();
        r.origin.y -= t.axeHeight / 2;
        r.size.height += t.axeHeight;
        if (r.containsPoint(q))
            Hero::strike(h, *m, t.effect, 3, 1, 1);
    }
    // The blocks are copied out first, so that hitting them cannot disturb the walk along the
    // linked list.
    std::vector<BlockPtr> blocks;
    for (auto n = BlockMng::blockList.first(); n; n = n->mNext)
        if (n->mValue)
            blocks.push_back(n->mValue);
    for (const auto& b : blocks)
        if (b->getRect().containsPoint(q))
            BlockMng::attackBlock(b, t.damage, 3, t.effect, &h);
}

void startContact(const Hero::HostWeak& weak, const std::shared_ptr<Throw>& t)
{
    auto node = t->node.lock();
    if (!node)
        return;
    // The position is read on every tick, so the contact follows the node wherever the current
    // move has brought it.
    Hero::every(node, 0.1f, [weak, t](float) {
        auto n = t->node.lock();
        auto h = Hero::alive(weak);
        if (n && h)
            contact(*h, *t, n->getPosition());
    });
}

// Reached straight from the outward flight for family 2 or when there is no after-skill row,
// otherwise from spin once its time is up.
void comeBack(const Hero::HostWeak& weak, const std::shared_ptr<Throw>& t)
{
    auto node = t->node.lock();
    if (!node)
        return;
    startContact(weak, t);
    Hero::moveTo(node, t->home, t->seconds, [weak, t] {
        auto n = t->node.lock();
        if (n)
            for (const auto& c : n->getChildren())
                if (auto* a = dynamic_cast<engine::Armature*>(c.get()))
                    a->getAnimation().stop();
        // The hero is looked up after the node is fetched, and the node is removed before the
        // early return, so the axes vanish even when their hero is gone.
        auto h = Hero::alive(weak);
        TowerSkill* skill = h ? h->getSkill() : nullptr;
        // Family 1 is left out: its skill is not ended here when the axes return.
        if (skill && skill->getSkillFamily() != 1)
            h->stopSkill();
        if (n)
            Hero::remove(n);
        if (!h)
            return;
        // The throw is over, so the hero lets go of the node it held for cleanup in
        // Tower::disappear.
        h->setAfterSkill(nullptr);
        if (TowerSkill* trigger = h->getTriggerSkill(); trigger && trigger->canPlayTriggerSkill())
            h->playTriggerSkillWeaponEffect();
    });
}

void spin(const Hero::HostWeak& weak, const std::shared_ptr<Throw>& t, const Global::AfterSkillRecord& row)
{
    auto node = t->node.lock();
    if (!node)
        return;
    struct Spin {
        // Times are in seconds and radius is in map units: a Range of 2 with a grid width of 80
        // gives 160. elapsed counts the time since the last pulse.
        double remaining, period, elapsed, radius, pulse;
        std::string effect;
        bool done = false;
    };
    // elapsed starts at a full period, so the first tick pulses at once. With sustain 1 and hurtCD
    // 0.5, pulses come at about 0.1 and 0.6 seconds, and the axes turn back at 1.
    auto s = std::make_shared<Spin>(Spin{row.sustain, row.hurtCD, row.hurtCD, row.Range * Global::gridWidth,
                                         t->damage * row.hurtPerSec, row.MonsterHitedEffect});
    Hero::every(node, 0.1f, [weak, t, s](float dt) {
        // A pause returns before the clocks are moved, so paused time shortens neither the spin
        // nor the wait for the next pulse. done keeps a further tick from sending the axes back
        // twice.
        if (s->done || GameScene::isPause())
            return;
        auto h = Hero::alive(weak);
        if (!h)
            return;
        s->remaining -= dt;
        s->elapsed += dt;
        // The end is tested before the pulse, so the tick that ends the spin does no damage.
        if (s->remaining <= 0) {
            s->done = true;
            comeBack(weak, t);
            return;
        }
        // The small margin absorbs rounding: five steps of 0.1 may add up to slightly less than
        // 0.5 and would otherwise delay the pulse by a tick.
        if (s->elapsed + 1e-6 < s->period)
            return;
        s->elapsed = 0;
        if (h->getAttackFlag() == AttackFlagArena) {
            for (const auto& u : Hero::liveUnits(*h))
                if (u->getPosition().distance(t->aimed) <= s->radius)
                    Hero::hurt(*h, *u, 3, s->pulse, s->effect);
        } else {
            for (const auto& m : Hero::monsters(*h))
                if (m->isAlive() && m->getPosition().distance(t->aimed) <= s->radius)
                    Hero::hurt(*h, *m, 3, s->pulse, s->effect);
        }
        // Stands outside the branch, so blocks are hit in both modes.
        BlockMng::attackRangeBlock(h.get(), s->radius, s->pulse, 3, s->effect, t->aimed);
    });
}

// The class keeps no state between attacks. All that a throw needs lives in its own Throw, shared
// by the callbacks.
class Tomato : public TowerCharacter {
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
        // The direction is taken between world points and later compared with angles between map
        // points. That works because the two spaces differ by a fixed offset, which does not
        // change an angle.
        const double A = Global::countAngleForUp(h->getWorldPosition(), *aimed);
        Hero::flashSeen(*h, h->getWorldPosition(), skill->getBulletEffect(), static_cast<float>(h->getScaleFactor()));
        const std::string& effect = skill->getMonsterHitedEffect();
        const double range = skill->getRange();
        const auto at = h->getPosition();
        // Inside means within range and within the 180-degree opening centred on A, that is up to
        // 90 degrees to either side.
        auto inWave = [&](engine::Vec2 p) {
            return p.distance(at) <= range && Global::judgeAngleIsInAngle(Global::countAngleForUp(at, p), A, 180);
        };
        const bool sky = skill->getIsSkyOrGround() == 1;
        if (h->getAttackFlag() == AttackFlagArena) {
            for (const auto& u : Hero::liveUnits(*h))
                if (inWave(u->getPosition())) {
                    Hero::strike(*h, *u, effect, 2, 1, 1);
                    // The buff goes to the hero and not to the victim, once for each target
                    // struck: three targets in the wave make three calls.
                    Hero::buff(skill, *h, *h);
                }
        } else {
            for (const auto& m : Hero::monsters(*h)) {
                // Unless the skill's sky-or-ground value is 1, monsters of flight type 1 and those
                // bouncing at the moment are passed over.
                if (!m->isAlive() || (!sky && (m->getFlightType() == 1 || m->mIsBouncing != 0)))
                    continue;
                if (!inWave(m->getPosition()))
                    continue;
                Hero::strike(*h, *m, effect, 2, 1, 1);
                Hero::buff(skill, *h, *h);
            }
        }
        std::vector<BlockPtr> blocks;
        for (auto n = BlockMng::blockList.first(); n; n = n->mNext)
            if (n->mValue)
                blocks.push_back(n->mValue);
        for (const auto& b : blocks)
            if (BlockMng::judgeBlockDisAndAngle(at, range, b, A, 180))
                BlockMng::attackBlock(b, h->getDamage(1, 2), 2, effect, h.get());
    }

    void skillAttack(int) override
    {
        auto h = host();
        TowerSkill* skill = h ? h->getSkill() : nullptr;
        if (!skill || !BulletLayer::mInstance)
            return;
        // Both forms of the aimed point are needed: the map point for the spin's distances, the
        // world point for the flight.
        const auto P = h->getTargetPt();
        const auto W = h->getTargetWorldPosition();
        if (!P || !W)
            return;
        auto t = std::make_shared<Throw>();
        t->aimed = *P;
        t->out = *W;
        t->damage = h->getDamage(1, 3);
        t->effect = skill->getMonsterHitedEffect();
        const engine::Vec2 m1 = h->getWayOut1(3);
        const engine::Vec2 m2 = h->getWayOut2(3);
        // The container sits midway between the muzzles and each axe is offset from it. Muzzles at
        // x 100 and 120 give a home of 110 and offsets of -10 and +10, so moving one node carries
        // both axes.
        t->home = {(m1.x + m2.x) / 2, (m1.y + m2.y) / 2};
        auto node = Hero::container(t->home);
        t->node = node;
        for (const auto& m : {m1, m2})
            if (auto axe = Hero::effectOn(node, skill->getBulletEffect(), static_cast<float>(h->getScaleFactor()))) {
                axe->setPosition({m.x - t->home.x, m.y - t->home.y});
                t->axeHeight = axe->getContentSize().height * axe->getScaleY();
            }
        t->seconds = Hero::flightTime(t->out, t->home, skill->getBulletSpeed());
        // The unit's going takes the axes with it.
        h->setAfterSkill(node);
        const auto weak = weakHost();
        startContact(weak, t);
        // Copied into the landing callback, so the row is chosen by the skill that was thrown,
        // while the family is read from the skill the hero has on arrival.
        const std::string afterSkill = skill->getAfterSkill();
        Hero::moveTo(node, t->out, t->seconds, [weak, t, afterSkill] {
            auto h = Hero::alive(weak);
            TowerSkill* skill = h ? h->getSkill() : nullptr;
            if (!skill)
                return;
            const auto* row = Global::AfterSkill.find(afterSkill);
            if (skill->getSkillFamily() == 2 || !row)
                comeBack(weak, t);
            else
                spin(weak, t, *row);
        });
    }

    // Statuses need three things at once: family 2, a critical blow and a survivor. Blocks take
    // damage but no statuses, and a monster no longer present is simply missed.
    void normalSkillAttack(int hit) override
    {
        auto h = host();
        TowerSkill* skill = h ? h->getNormalSkill() : nullptr;
        if (!skill)
            return;
        const std::string& effect = skill->getMonsterHitedEffect();
        const bool family2 = skill->getSkillFamily() == 2;
        const int flag = h->getAttackFlag();
        if (flag == AttackFlagMonster) {
            auto m = Hero::presentMonster(h->getTarget().monsterUUID);
            if (!m)
                return;
            // Death is tested first, so a critical blow that kills clears the target and gives no
            // buffs.
            const auto a = Hero::strike(*h, *m, effect, 1, 1, hit);
            if (a.died())
                h->setTarget({});
            else if (a.critical() && family2)
                Hero::buff(skill, *h, m);
        } else if (flag == AttackFlagBlock) {
            if (BlockMng::attackBlock(h->getTarget().block, h->getDamage(hit, 1), 1, effect, h.get()))
                h->setTarget({});
        } else if (flag == AttackFlagArena) {
            auto u = Hero::targetUnit(*h);
            if (!u)
                return;
            const auto a = Hero::strike(*h, *u, effect, 1, 1, hit);
            if (a.died())
                h->setTarget({});
            else if (a.critical() && family2)
                Hero::buff(skill, *h, *u);
        }
    }
};

}  // namespace

TowerCharacterPtr createTomatoTower(const TowerHostPtr& host) { return std::make_shared<Tomato>(host); }
