// The gunner: a bullet from each hand a swing (a critical hit charges the next shot or strengthens
// him), a piercing shot across the screen, and a storm of bullets towards the aimed point.
#include "Block/BlockMng.hpp"
#include "Tower/HeroCommon.hpp"
#include "Tower/TowerSkill.hpp"
#include "Tower/UnitPresentation.hpp"
#include "account/Equip.hpp"
#include "battle/BulletLayer.hpp"
#include "core/BattleHelpers.hpp"
#include "core/CCBResource.hpp"
#include "core/Effects.hpp"
#include "core/Global.hpp"
#include "engine/Armature.hpp"

#include <algorithm>
#include <cmath>

namespace {

// Fires bullets whose containers carry the flight, while timers or arrival callbacks decide the
// hits and the pictures only show. The piercing shot and the storm each keep a shared state object
// that lives as long as their timer, and hand it to pierce or stormTick at every tick. A normal
// shot has no timer: its blow is a closure run at the end of the flight, or at once when nothing
// can fly. Callbacks hold the caster and the container weakly and look the skill up again, since
// either may be gone by then. The critical flag on the host links one normal shot to the next.
constexpr double kPi = 3.14159265358979323846;

// Degrees run clockwise from straight up, which is why sine drives x and cosine drives y. With
// length 100, an angle of 90 moves the point 100 to the right, and 180 moves it 100 down.
engine::Vec2 along(engine::Vec2 from, double degrees, float length)
{
    const double a = degrees * kPi / 180;
    return {from.x + static_cast<float>(std::sin(a)) * length, from.y + static_cast<float>(std::cos(a)) * length};
}

// Compares by identity. An entry whose unit is gone locks to null and so matches no live unit.
bool listed(const std::vector<std::weak_ptr<TowerHost>>& list, const TowerHostPtr& u)
{
    return std::any_of(list.begin(), list.end(), [&](const std::weak_ptr<TowerHost>& w) { return w.lock() == u; });
}

// Memory of one piercing shot across its ticks. Without it, a target would be struck again at
// every tick the shot spends inside its box.
struct Pierce {
    std::vector<int> struck;
    std::vector<std::weak_ptr<TowerHost>> struckUnits;
    std::vector<std::weak_ptr<Block>> survivors;
    // Read at launch and used for obstacles; monsters and units are struck through Hero::strike
    // instead.
    double damage = 0;
    float height = 0;   // the shot's height: monster boxes reach down by half of it
    // The attack flag at launch, so the shot keeps to one kind of target for its whole flight.
    int flag = 0;
};

// State of one storm bullet. The factor starts at 1 and multiplies each direct blow; the damage is
// read at launch, and hit is the hand that fired.
struct Storm {
    double factor = 1;
    double damage = 0;
    int hit = 1;
};

class Peanut : public TowerCharacter {
public:
    // The raised flag lets the first storm bullet sound; skillAttack lowers it once it has read
    // it.
    explicit Peanut(const TowerHostPtr& host) : TowerCharacter(host) { skillMusicFLag = true; }

    void triggerSkillAttack() override
    {
        auto h = host();
        TowerSkill* skill = h ? h->getTriggerSkill() : nullptr;
        if (!skill)
            return;
        const auto aimed = h->getTargetWorldPosition();
        if (!aimed)
            return;
        const engine::Vec2 H = h->getWorldPosition();
        const engine::Vec2 M = h->getWayOut1(2);
        const engine::Vec2 T = *aimed;
        double direction = 0;
        // When hero and target share a column or a row the angle is set outright, so the muzzle's
        // offset from the hero's centre cannot tilt the shot. A hero at (100, 50) aiming at (100,
        // 200) gets 0, straight up; aiming at (20, 50) he gets -90, to the left. Otherwise the
        // angle is taken from the muzzle.
        if (H.x == T.x)
            direction = H.y > T.y ? 180 : 0;
        else if (H.y == T.y)
            direction = H.x > T.x ? -90 : 90;
        else
            direction = Global::countAngleForUp(M, T);
        auto state = std::make_shared<Pierce>();
        state->damage = h->getDamage(1, 2);
        state->flag = h->getAttackFlag();
        auto node = Hero::container(M);
        auto effect = Hero::effectOn(node, skill->getBulletEffect(), static_cast<float>(h->getScaleFactor()));
        if (effect) {
            effect->setRotation(static_cast<float>(direction));
            // Stays 0 when no picture could be made, which leaves the monster boxes at their own
            // size.
            state->height = effect->getContentSize().height * effect->getScaleY();
        }
        const float length = Global::realSize.height;
        // The node's own action and timer hold these callbacks, so a strong pointer in them would
        // keep the node alive in a circle.
        std::weak_ptr<engine::Node> weakNode = node;
        // Bullet speed works as seconds per cell: a length of 640 with cells of 80 and a speed of
        // 0.1 gives 8 * 0.1 = 0.8 seconds.
        Hero::moveTo(node, along(M, direction, length),
                     static_cast<float>(length / Global::gridWidth * skill->getBulletSpeed()), [weakNode] {
                         if (auto n = weakNode.lock())
                             Hero::remove(n);
                     });
        // Hits are sampled at the container's position every 0.1 seconds. The shot ends at the end
        // of its path, on leaving the screen, or when its caster is no longer alive, whichever
        // comes first.
        Hero::every(node, 0.1f, [weak = weakHost(), weakNode, state](float) {
            auto n = weakNode.lock();
            if (!n)
                return;
            auto h = Hero::alive(weak);
            const engine::Vec2 p = n->getPosition();
            if (!h || !Hero::onScreen(p)) {
                Hero::remove(n);
                return;
            }
            pierce(*h, *state, p);
        });
    }

    void skillAttack(int hit) override
    {
        auto h = host();
        TowerSkill* skill = h ? h->getSkill() : nullptr;
        if (!skill)
            return;
        const auto aimed = h->getTargetWorldPosition();
        if (!aimed)
            return;
        // Hit 1 leaves from the first muzzle, any other hit from the second.
        const engine::Vec2 muzzle = hit == 1 ? h->getWayOut1(3) : h->getWayOut2(3);
        auto state = std::make_shared<Storm>();
        state->damage = h->getDamage(hit, 3);
        state->hit = hit;
        const double direction = Global::countAngleForUp(h->getWorldPosition(), *aimed);
        const bool sound = skillMusicFLag;
        // Lowered after the copy above, so later storm bullets stay silent while the flag is down.
        skillMusicFLag = false;
        auto node = Hero::container(muzzle);
        // The storm's timer strikes; its picture only shows.
        if (auto effect = h->presentation().effectOn(node, skill->getBulletEffect(),
                                                     static_cast<float>(h->getScaleFactor()), sound))
            effect->setRotation(static_cast<float>(direction));
        const float length = Global::realSize.height;
        std::weak_ptr<engine::Node> weakNode = node;
        Hero::moveTo(node, along(muzzle, direction, length),
                     static_cast<float>(length / Global::gridWidth * skill->getBulletSpeed()), [weakNode] {
                         if (auto n = weakNode.lock())
                             Hero::remove(n);
                     });
        // Sent once for each bullet, and only after the checks for skill and target have passed.
        Hero::sendUseSkill(*h);
        Hero::every(node, 0.05f, [weak = weakHost(), weakNode, state](float) {
            auto n = weakNode.lock();
            if (!n)
                return;
            const engine::Vec2 p = n->getPosition();
            if (!Hero::onScreen(p)) {
                Hero::remove(n);
                return;
            }
            // Unlike the piercing shot, a storm bullet whose caster is gone flies on, but strikes
            // nothing.
            if (auto h = Hero::alive(weak))
                stormTick(*h, *state, n, p);
        });
    }

    void normalSkillAttack(int hit) override
    {
        auto h = host();
        TowerSkill* skill = h ? h->getNormalSkill() : nullptr;
        if (!skill)
            return;
        // A hit bonus of 0.5 gives a rate of 1.5.
        const double rate = 1 + skill->getMonsterHitDamage();
        const bool charged = h->getCritFlag();
        // The charge is spent at launch, not at impact, so it belongs to this bullet alone. A
        // critical hit on arrival may raise the flag again for whichever hand fires next.
        h->setCritFlag(false);
        const int flag = h->getAttackFlag();
        const TowerTarget target = h->getTarget();
        const engine::Vec2 muzzle = hit == 1 ? h->getWayOut1(1) : h->getWayOut2(1);
        const std::optional<engine::Vec2> to = Hero::targetPoint(*h);
        if (!to)
            return;
        const engine::Vec2 point = *to;
        std::weak_ptr<Block> block = target.block;
        // The blow is fixed to what was aimed at on launch: flag, monster id, obstacle and point
        // are copied, because the host may have turned to another target while the bullet flew.
        auto arrived = [weak = weakHost(), flag, uuid = target.monsterUUID, block, point, rate, hit, charged] {
            auto h = Hero::alive(weak);
            TowerSkill* skill = h ? h->getNormalSkill() : nullptr;
            if (!skill)
                return;
            const std::string& effect = skill->getMonsterHitedEffect();
            Hero::Answer a;
            if (flag == AttackFlagMonster) {
                auto m = Hero::liveMonster(uuid);
                if (!m) {
                    // The monster died on the way, so another one near the point of impact may
                    // take the blow. The host's target follows it, or is cleared when there is
                    // none.
                    m = Hero::retarget(point, h->getIsRanged(1));
                    h->setTarget(m ? TowerTarget::ofMonster(m->UUID) : TowerTarget{});
                }
                if (!m || !m->mDisplay)
                    return;
                MonsterAttackOptions options;
                options.critMode = 0;
                if (charged)
                    options.hitLayout = CCBResource::Effect::DAMAGE;
                a = Hero::strike(*h, *m, effect, 1, rate, hit, options);
            } else if (flag == AttackFlagBlock) {
                // A true result clears the target. Obstacles return here, so they never reach the
                // critical handling below.
                if (BlockMng::attackBlock(block.lock(), h->getDamage(1, 1), 1, effect, h.get()))
                    h->setTarget({});
                return;
            } else if (flag == AttackFlagArena) {
                auto u = Hero::targetUnit(*h);
                if (!u)
                    return;
                a = Hero::strike(*h, *u, effect, 1, rate, hit);
            } else {
                return;
            }
            if (a.died())
                h->setTarget({});
            if (!a.critical())
                return;
            // Family 2 charges the next shot; family 1 puts a glow on the hero and buffs him.
            // Other families gain nothing from a critical hit.
            if (skill->getSkillFamily() == 2) {
                h->setCritFlag(true);
            } else if (skill->getSkillFamily() == 1) {
                if (auto glow = h->presentation().effectOn(nullptr, skill->getMonsterStatusChangeEffect()))
                    h->addChild(glow, 2);
                Hero::buff(skill, *h, *h);
            }
        };
        // The flight speed comes from equipment slot 1 for both hands, while the bullet's picture
        // comes from the slot of the hand that fired.
        const Equip* speedItem = h->getEquip(1);
        const double speed = speedItem ? speedItem->getBulletSpeed() : 0;
        const Equip* item = charged ? nullptr : h->getEquip(hit);
        // A charged shot takes its picture from the skill and an ordinary one from the weapon.
        // When this is true and the shot is not charged, item is known to be non-null, which the
        // dereference below relies on.
        const bool flies =
            charged ? Global::hasEffect(skill->getMonsterStatusChangeEffect()) : item && item->hasBulletEffect();
        if (!flies || !BulletLayer::mInstance) {
            // With no picture to fly or no layer to fly on, the blow still lands, within this same
            // call.
            arrived();
            return;
        }
        auto node = Hero::flightContainer(*h, muzzle);
        // The flight alone lands the blow; the bullet on it only shows.
        const auto& shows = h->presentation();
        if (auto bullet = charged ? shows.effectOn(nullptr, skill->getMonsterStatusChangeEffect())
                                  : shows.bulletOf(*item)) {
            // The weapon's bullet has an animation for each level, such as bullet_3 at level 3;
            // the charged picture is left as it comes.
            if (!charged)
                bullet->getAnimation().play("bullet_" + std::to_string(h->getLevel()));
            bullet->setRotation(static_cast<float>(Global::countAngleForUp(muzzle, point)));
            node->addChild(bullet);
        }
        std::weak_ptr<engine::Node> weakNode = node;
        // The blow does not depend on the container: arrived runs even if the node has already
        // gone.
        Hero::moveTo(node, point, Hero::flightTime(muzzle, point, speed), [weakNode, arrived] {
            if (auto n = weakNode.lock())
                Hero::remove(n);
            arrived();
        });
    }

private:
    // One tick of the piercing shot at p. It may strike several targets in the same tick, and in
    // the arena it tests units only.
    static void pierce(TowerHost& h, Pierce& state, engine::Vec2 p)
    {
        TowerSkill* skill = h.getTriggerSkill();
        if (!skill)
            return;
        const std::string& effect = skill->getMonsterHitedEffect();
        if (state.flag == AttackFlagArena) {
            for (const auto& u : Hero::liveUnits(h)) {
                if (listed(state.struckUnits, u) || !u->getRect().containsPoint(p))
                    continue;
                // Only survivors are remembered and buffed. The caster's own buff below comes with
                // every strike, deadly or not.
                if (!Hero::strike(h, *u, effect, 2, 1, 1).died()) {
                    state.struckUnits.push_back(u);
                    Hero::buff(skill, h, *u);
                }
                Hero::buff(skill, h, h);
            }
            return;
        }
        for (const auto& m : Hero::monsters(h)) {
            if (!m->isAlive() || std::find(state.struck.begin(), state.struck.end(), m->UUID) != state.struck.end())
                continue;
            auto r = m->getRect();
            // The box grows by half the shot's height at both ends. With a height of 20, a box
            // from 100 to 160 becomes 90 to 170, so the edge of a shot counts and not just its
            // centre.
            r.origin.y -= state.height / 2;
            r.size.height += state.height;
            if (!r.containsPoint(p))
                continue;
            if (!Hero::strike(h, *m, effect, 2, 1, 1).died()) {
                state.struck.push_back(m->UUID);
                Hero::buff(skill, h, m);
            }
            Hero::buff(skill, h, h);
        }
        // The obstacles are copied first, because a blow may take one off the list while it is
        // being walked.
        std::vector<BlockPtr> blocks;
        for (auto b = BlockMng::blockList.first(); b; b = b->mNext)
            if (b->mValue)
                blocks.push_back(b->mValue);
        for (const auto& b : blocks) {
            const bool survived = std::any_of(state.survivors.begin(), state.survivors.end(),
                                              [&](const std::weak_ptr<Block>& w) { return w.lock() == b; });
            if (survived || !b->getRect().containsPoint(p))
                continue;
            // An obstacle that outlasts the blow is remembered, so this shot does not hit it
            // again.
            if (!BlockMng::attackBlock(b, state.damage, 2, effect, &h))
                state.survivors.push_back(b);
        }
    }

    // One storm bullet's tick: at most one target.
    static void stormTick(TowerHost& h, Storm& state, const engine::NodePtr& bullet, engine::Vec2 p)
    {
        // Candidates are tried in a fixed order, monsters before obstacles, and the first match
        // ends the tick. An obstacle under a monster is therefore not touched in that tick.
        TowerSkill* skill = h.getSkill();
        if (!skill)
            return;
        const std::string& effect = skill->getMonsterHitedEffect();
        const int family = skill->getSkillFamily();
        // Family 2 flies on with a changed factor, never below 0.05: with a bonus of -0.3 it goes
        // 1, 0.7, 0.4, 0.1, then 0.05. The struck are not recorded, so a target still under the
        // bullet at the next tick is hit again. In other families the bullet ends with its first
        // hit.
        auto after = [&] {
            if (family == 2)
                state.factor = std::max(0.05, state.factor + skill->getMonsterHitDamage());
            else
                Hero::remove(bullet);
        };
        if (h.getAttackFlag() == AttackFlagArena) {
            for (const auto& u : Hero::liveUnits(h)) {
                if (!u->getRect().containsPoint(p))
                    continue;
                if (!Hero::strike(h, *u, effect, 3, state.factor, state.hit).died())
                    Hero::buff(skill, h, *u);
                if (family == 1)
                    burst(h, state, u->getPosition(), nullptr, nullptr);
                after();
                return;
            }
            return;
        }
        for (const auto& m : Hero::monsters(h)) {
            if (!m->isAlive() || m->getIsBurrowed() || !m->getRect().containsPoint(p))
                continue;
            // Here the buff goes on before the blow; in the arena it follows the blow and only
            // reaches a survivor.
            Hero::buff(skill, h, m);
            Hero::strike(h, *m, effect, 3, state.factor, state.hit);
            if (family == 1)
                burst(h, state, m->getPosition(), m.get(), nullptr);
            after();
            return;
        }
        // Obstacles are measured in map space, so the bullet's point is converted first. Half a
        // cell is the reach.
        const auto mapP = Hero::toMap(h, p);
        // The live list can be walked without a copy because the loop always returns after a blow.
        for (auto n = BlockMng::blockList.first(); n; n = n->mNext) {
            BlockPtr b = n->mValue;
            if (!b || !BlockMng::judgeBlockDis(mapP, Global::gridWidth / 2, b))
                continue;
            // A damage of 200 at a factor of 0.7 gives 140.
            BlockMng::attackBlock(b, state.damage * state.factor, 3, effect, &h);
            if (family == 1)
                burst(h, state, b->getPosition(), nullptr, b.get());
            after();
            return;
        }
    }

    // Family 1: the burst around the struck point (map space), hurting all but the struck one.
    static void burst(TowerHost& h, const Storm& state, engine::Vec2 at, const Monster* struck, const Block* block)
    {
        TowerSkill* skill = h.getSkill();
        if (!skill)
            return;
        const std::string& effect = skill->getMonsterHitedEffect();
        // The burst takes its share from the launch damage, without the factor: 200 with a bonus
        // of 0.5 gives 100 to each one caught.
        const double B = state.damage * skill->getMonsterHitDamage();
        const double R = skill->getDamageRange();
        Hero::flash(Hero::toScreen(h, at), skill->getSkillEffectChange());
        if (h.getAttackFlag() == AttackFlagArena) {
            for (const auto& u : Hero::liveUnits(h))
                if (u->getPosition().distance(h.getPosition()) <= R)
                    Hero::hurt(h, *u, 3, B, effect);
            return;
        }
        for (const auto& m : Hero::monsters(h))
            if (m.get() != struck && m->isAlive() && m->getPosition().distance(at) <= R)
                Hero::hurt(h, *m, 3, B, effect);
        // Copied before the blows for the same reason as in pierce, leaving out the obstacle that
        // was struck directly.
        std::vector<BlockPtr> blocks;
        for (auto n = BlockMng::blockList.first(); n; n = n->mNext)
            if (n->mValue && n->mValue.get() != block)
                blocks.push_back(n->mValue);
        for (const auto& b : blocks)
            if (BlockMng::judgeBlockDis(at, R, b))
                BlockMng::attackBlock(b, B, 3, effect, &h);
    }
};

}  // namespace

TowerCharacterPtr createPeanutTower(const TowerHostPtr& host) { return std::make_shared<Peanut>(host); }
