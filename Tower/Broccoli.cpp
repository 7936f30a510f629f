// The boxer: two punches a swing with a bonus on stunned targets, a wind punch that strengthens him
// on a critical hit, and a whirlwind lob (families 0, 1) or a wind blast across the screen (family 2).
#include "Block/BlockMng.hpp"
#include "Monster/MonsterBuff.hpp"
#include "Tower/HeroCommon.hpp"
#include "Tower/RoadSkill.hpp"
#include "Tower/TowerMng.hpp"
#include "Tower/TowerSkill.hpp"
#include "core/BattleHelpers.hpp"
#include "core/CCBResource.hpp"
#include "core/Global.hpp"
#include "engine/Armature.hpp"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// The family-2 blast while it flies: who it struck, which obstacles survived it.
struct Blast {
    // UUIDs of monsters that took the blow and survived it. The blast tests for contact every 0.1
    // s, so without this list a monster would be struck again at every tick spent under it.
    std::vector<int> struck;
    // Held weakly, so a blast in flight does not keep a unit alive; an expired entry locks to null
    // and matches no live unit.
    std::vector<std::weak_ptr<TowerHost>> struckUnits;
    std::vector<std::weak_ptr<Block>> survivors;
    double damage = 0;
};

// The attack methods resolve the host first and do nothing without it or the skill. Work that
// happens later captures the host weakly and fetches the skill again, because either may be gone
// by then.
class Broccoli : public TowerCharacter {
public:
    using TowerCharacter::TowerCharacter;

    // This launches the effect; the blow falls in the callback on arrival. The attack flag, the
    // monster's UUID, the obstacle, the point and the obstacle damage are taken at launch, so a
    // change of target during the flight does not alter them. The arena unit is looked up on
    // landing.
    void triggerSkillAttack() override
    {
        auto h = host();
        TowerSkill* skill = h ? h->getTriggerSkill() : nullptr;
        if (!skill)
            return;
        const int flag = h->getAttackFlag();
        const TowerTarget target = h->getTarget();
        const double damage = h->getDamage(1, 2);
        const std::optional<engine::Vec2> to = Hero::targetPoint(*h);
        if (!to)
            return;
        const engine::Vec2 point = *to;
        // Weak, so the flying punch does not keep a destroyed obstacle alive; lock() then hands
        // attackBlock a null pointer.
        std::weak_ptr<Block> block = target.block;
        Hero::fireEffect(skill->getBulletEffect(), h->getWayOut1(2), point, skill->getBulletSpeed(), false,
                         [weak = weakHost(), flag, uuid = target.monsterUUID, block, point, damage] {
                             auto h = Hero::alive(weak);
                             TowerSkill* skill = h ? h->getTriggerSkill() : nullptr;
                             if (!skill)
                                 return;
                             const std::string& effect = skill->getMonsterHitedEffect();
                             if (flag == AttackFlagMonster) {
                                 auto m = Hero::liveMonster(uuid);
                                 // A monster that is no longer live when the punch lands is
                                 // replaced by one sought from the impact point; with none found
                                 // the punch is spent without effect.
                                 if (!m)
                                     m = Hero::retarget(point, h->getIsRanged(2));
                                 if (!m || !m->mDisplay)
                                     return;
                                 const auto a = Hero::strike(*h, *m, effect, 2, 1, 1);
                                 // A kill returns before the critical check, so a critical blow
                                 // that kills strengthens nobody.
                                 if (a.died()) {
                                     h->setTarget({});
                                     return;
                                 }
                                 if (a.critical())
                                     Hero::buff(skill, *h, *h);
                                 Hero::buff(skill, *h, m);
                             } else if (flag == AttackFlagBlock) {
                                 if (BlockMng::attackBlock(block.lock(), damage, 2, effect, h.get()))
                                     h->setTarget({});
                             } else if (flag == AttackFlagArena) {
                                 auto u = Hero::targetUnit(*h);
                                 if (!u)
                                     return;
                                 const auto a = Hero::strike(*h, *u, effect, 2, 1, 1);
                                 if (a.died()) {
                                     h->setTarget({});
                                     return;
                                 }
                                 if (a.critical())
                                     Hero::buff(skill, *h, *h);
                                 Hero::buff(skill, *h, *u);
                             }
                         });
    }

    void skillAttack(int) override
    {
        auto h = host();
        TowerSkill* skill = h ? h->getSkill() : nullptr;
        if (!skill)
            return;
        const auto aimed = h->getTargetWorldPosition();
        // Families other than 2 need a point to lob at; without one they leave before
        // sendUseSkill.
        if (skill->getSkillFamily() != 2) {
            if (!aimed)
                return;
            const engine::Vec2 at = *aimed;
            Hero::fireEffect(skill->getBulletEffect(), h->getWorldPosition(), at, skill->getBulletSpeed(), false,
                             [weak = weakHost(), at] {
                                 auto h = Hero::alive(weak);
                                 // The effect flies in world coordinates while damageRoad works on
                                 // the map, so the landing point is converted here.
                                 if (TowerSkill* skill = h ? h->getSkill() : nullptr)
                                     RoadSkill::damageRoad(*skill, Hero::toMap(*h, at), h);
                             });
        } else if (aimed) {
            blast(*h, *skill, *aimed);
        }
        Hero::sendUseSkill(*h);
    }

    void normalSkillAttack(int hit) override
    {
        auto h = host();
        TowerSkill* skill = h ? h->getNormalSkill() : nullptr;
        if (!skill)
            return;
        const std::string& effect = skill->getMonsterHitedEffect();
        const int family = skill->getSkillFamily();
        const int flag = h->getAttackFlag();
        if (flag == AttackFlagMonster) {
            auto m = Hero::presentMonster(h->getTarget().monsterUUID);
            if (!m)
                return;
            double rate = 1;
            MonsterAttackOptions options;
            options.critMode = 0;
            // The stun bonus is added to a base rate of 1: with getMonsterHitDamage() at 0.5 a
            // Dizzy monster is struck at rate 1.5, another monster at rate 1. Family 1 alone has
            // it.
            if (family == 1 && MonsterBuff::isExistBuff(*m, "Dizzy")) {
                rate = 1 + skill->getMonsterHitDamage();
                options.hitLayout = CCBResource::Effect::DAMAGE;
            }
            const auto a = Hero::strike(*h, *m, effect, 1, rate, hit, options);
            // Unlike the trigger skill, the status needs a critical hit here and goes to the
            // target, not to the hero.
            if (a.died())
                h->setTarget({});
            else if (a.critical())
                Hero::buff(skill, *h, m);
        } else if (flag == AttackFlagBlock) {
            if (BlockMng::attackBlock(h->getTarget().block, h->getDamage(hit, 1), 1, effect, h.get()))
                h->setTarget({});
        } else if (flag == AttackFlagArena) {
            auto u = Hero::targetUnit(*h);
            if (!u)
                return;
            const double rate =
                family == 1 && TowerMng::judgeBuffExist(*u, "Dizzy") ? 1 + skill->getMonsterHitDamage() : 1;
            const auto a = Hero::strike(*h, *u, effect, 1, rate, hit);
            if (a.died())
                h->setTarget({});
            else if (a.critical())
                Hero::buff(skill, *h, *u);
        }
    }

private:
    // Moves a carrier node along a straight line and, every 0.1 s, strikes what it has reached.
    // The path is one screen height long whatever the distance to the aimed point, which gives the
    // direction alone.
    void blast(TowerHost& h, TowerSkill& skill, engine::Vec2 aimed)
    {
        const engine::Vec2 from = h.getWorldPosition();
        // countAngleForUp gives degrees measured from straight up, hence sin for x and cos for y:
        // 0 degrees ends at (from.x, from.y + length), 90 degrees at (from.x + length, from.y).
        const double angle = Global::countAngleForUp(from, aimed) * kPi / 180;
        const float length = Global::realSize.height;
        const engine::Vec2 to{from.x + static_cast<float>(std::sin(angle)) * length,
                              from.y + static_cast<float>(std::cos(angle)) * length};
        auto node = Hero::container(from);
        auto effect = Hero::effectOn(node, skill.getBulletEffect(), static_cast<float>(h.getScaleFactor()));
        engine::Size box{Global::gridWidth, Global::gridWidth};
        if (effect && effect->getContentSize().width > 0)
            box = {effect->getContentSize().width * effect->getScaleX(),
                   effect->getContentSize().height * effect->getScaleY()};
        auto state = std::make_shared<Blast>();
        state->damage = h.getDamage(1, 3);
        // The callbacks hold the node weakly so they do not keep it alive themselves; once it is
        // gone lock() fails and they do nothing.
        std::weak_ptr<engine::Node> weakNode = node;
        // The speed value is applied per grid cell: a length of 800 with cells of 80 and a speed
        // of 0.05 gives 10 * 0.05 = 0.5.
        Hero::moveTo(node, to, static_cast<float>(length / Global::gridWidth * skill.getBulletSpeed()), [weakNode] {
            if (auto n = weakNode.lock())
                Hero::remove(n);
        });
        Hero::every(node, 0.1f, [weak = weakHost(), weakNode, state, box](float) {
            auto n = weakNode.lock();
            if (!n)
                return;
            const engine::Vec2 p = n->getPosition();
            if (!Hero::onScreen(p)) {
                Hero::remove(n);
                return;
            }
            // With the hero or his skill gone the blast strikes nothing more, but the node flies
            // on until it leaves the screen or its move ends.
            auto h = Hero::alive(weak);
            TowerSkill* skill = h ? h->getSkill() : nullptr;
            if (!skill)
                return;
            const std::string& effect = skill->getMonsterHitedEffect();
            if (h->getAttackFlag() == AttackFlagArena) {
                const engine::Rect r{p.x - box.width / 2, p.y - box.height / 2, box.width, box.height};
                for (const auto& u : Hero::liveUnits(*h)) {
                    const bool struck = std::any_of(state->struckUnits.begin(), state->struckUnits.end(),
                                                    [&](const std::weak_ptr<TowerHost>& w) { return w.lock() == u; });
                    if (struck || !r.containsPoint(u->getPosition()))
                        continue;
                    if (!Hero::strike(*h, *u, effect, 3, 1, 1).died()) {
                        state->struckUnits.push_back(u);
                        Hero::buff(skill, *h, *u);
                    }
                }
                return;
            }
            // Monsters are tested the other way round from units: the blast's centre must lie
            // inside the monster's rectangle.
            for (const auto& m : Hero::monsters(*h)) {
                if (std::find(state->struck.begin(), state->struck.end(), m->UUID) != state->struck.end())
                    continue;
                if (!m->mDisplay || !m->getRect().containsPoint(p))
                    continue;
                // A blow after which survived() is false leaves no entry, so that monster may be
                // tried again at the next tick.
                if (!Hero::strike(*h, *m, effect, 3, 1, 1).survived())
                    continue;
                state->struck.push_back(m->UUID);
                if (m->mIsBouncing == 0)
                    m->moveup(1, Global::gridWidth);
            }
            const auto mapP = Hero::toMap(*h, p);
            // Copied out first, so the loop does not walk blockList while attackBlock may be
            // removing obstacles from it.
            std::vector<BlockPtr> blocks;
            for (auto b = BlockMng::blockList.first(); b; b = b->mNext)
                if (b->mValue)
                    blocks.push_back(b->mValue);
            for (const auto& b : blocks) {
                const bool listed = std::any_of(state->survivors.begin(), state->survivors.end(),
                                                [&](const std::weak_ptr<Block>& w) { return w.lock() == b; });
                if (listed || !BlockMng::judgeBlockDis(mapP, Global::gridWidth / 2, b))
                    continue;
                // An obstacle that stands after the blow is listed and skipped from the next tick
                // on, so it takes the damage once.
                if (!BlockMng::attackBlock(b, state->damage, 3, effect, h.get()))
                    state->survivors.push_back(b);
            }
        });
    }
};

}  // namespace

TowerCharacterPtr createBroccoliTower(const TowerHostPtr& host) { return std::make_shared<Broccoli>(host); }
