// The swordsman: a heavy blow that also strengthens him, a chain lightning with falling damage that
// prefers a boss, and two melee strikes a swing with a bonus by skill family.
#include "Block/BlockMng.hpp"
#include "Monster/MonsterBuff.hpp"
#include "Monster/MonsterDisplay.hpp"
#include "Monster/MonsterManager.hpp"
#include "Tower/HeroCommon.hpp"
#include "Tower/TowerMng.hpp"
#include "Tower/TowerSkill.hpp"
#include "core/BattleHelpers.hpp"
#include "core/Global.hpp"
#include "engine/Armature.hpp"

#include <algorithm>

namespace {

// One cast's chain: what it struck, where it stands, and its bolts (held weakly: the projectile
// layer owns them, and its reset ends the chain).
struct Chain : std::enable_shared_from_this<Chain> {
    // Checked again at each bolt and step, since the host may leave the battle while a bolt is
    // still playing.
    Hero::HostWeak host;
    // Strikes left. It is lowered before each blow and tested after it, so 3 gives three strikes,
    // and 1 or less still gives one.
    int jumps = 0;
    double factor = 1;
    int kind = 0;           // 1 monster, 2 obstacle, 4 arena unit
    int monster = 0;
    std::weak_ptr<Block> block;
    std::weak_ptr<TowerHost> unit;
    // Screen point of the current target, taken when it was chosen. The next bolt starts here even
    // if the target has moved since.
    engine::Vec2 end;
    // Each kind is remembered by what identifies it here: monsters by id, obstacles by position,
    // units by pointer.
    std::vector<int> struckMonsters;
    std::vector<engine::Vec2> struckBlocks;
    std::vector<std::weak_ptr<TowerHost>> struckUnits;
    std::vector<std::weak_ptr<engine::Node>> bolts;
    bool over = false;

    // Ends the chain. The flag goes up first, so a bolt whose animation still reports an end
    // cannot start another step.
    void removeBolts()
    {
        over = true;
        for (auto& b : bolts)
            if (auto n = b.lock())
                Hero::remove(n);
        bolts.clear();
    }
    void bolt(engine::Vec2 from, engine::Vec2 to, bool withTarget);
    void step();
};

// Shows one bolt and, when it has a target, lets the end of its first play drive step(). The blow
// thus lands after the bolt is seen, and step() calls back here for the next jump.
void Chain::bolt(engine::Vec2 from, engine::Vec2 to, bool withTarget)
{
    auto h = Hero::alive(host);
    TowerSkill* skill = h ? h->getSkill() : nullptr;
    if (!h || !skill)
        return;
    auto node = Hero::container(from);
    node->setRotation(static_cast<float>(Global::countAngleForUp(from, to)));
    // The length is given in cells: with a grid width of 80, points 240 apart stretch the bolt to
    // 3.
    node->setScaleY(from.distance(to) / Global::gridWidth);
    node->setScaleX(static_cast<float>(h->getScaleFactor()));
    bolts.push_back(node);
    if (withTarget)
        Hero::sendUseSkill(*h);
    std::weak_ptr<engine::Node> weakNode = node;
    // The cast drops its own pointer on returning, so this copy inside the bolt's callback is what
    // keeps the chain alive. It requires a Chain made by make_shared.
    auto self = shared_from_this();
    // Belongs to this bolt alone. The animation is restarted below and ends again and again, but
    // only the first end may advance the chain.
    auto fired = std::make_shared<bool>(false);
    auto onDone = [self, weakNode, withTarget, fired] {
        // A bolt without a target strikes nothing and just disappears after one play.
        if (!withTarget) {
            if (auto n = weakNode.lock())
                Hero::remove(n);
            return;
        }
        if (*fired || self->over)
            return;
        *fired = true;
        self->step();
    };
    auto armature = Hero::effectOn(node, skill->getBulletEffect(), 1, {},
                                   [onDone, weakNode](engine::MovementEventType type, const std::string&) {
                                       if (type == engine::MovementEventType::Start)
                                           return;
                                       // Replays the bolt so that it stays visible until the whole
                                       // chain ends. This comes before onDone, which may remove
                                       // the node.
                                       if (auto n = weakNode.lock())
                                           for (auto& c : n->getChildren())
                                               if (auto* a = dynamic_cast<engine::Armature*>(c.get()))
                                                   a->getAnimation().playWithIndex(0);
                                       onDone();
                                   });
    // Anchored at the middle of its lower edge, the bolt stretches and turns from its start point
    // towards the target.
    if (armature)
        armature->setAnchorPoint({0.5f, 0.f});
    // With nothing to play no movement event would arrive, so the chain goes on at once; the
    // falling jump count bounds this recursion.
    if (!armature || armature->getAnimation().getMovementCount() == 0)
        onDone();
}

// Strikes the current target, weakens the factor, then looks for the next target of the same kind.
// A target that vanished meanwhile is not struck but still uses up its jump. The chain never
// crosses from monsters to obstacles or back.
void Chain::step()
{
    auto h = Hero::alive(host);
    TowerSkill* skill = h ? h->getSkill() : nullptr;
    if (!h || !skill) {
        removeBolts();
        return;
    }
    const std::string& effect = skill->getMonsterHitedEffect();
    --jumps;
    if (kind == 1) {
        if (auto m = Hero::presentMonster(monster)) {
            m->mDisplay->lightningStroke();
            const auto a = Hero::strike(*h, *m, effect, 3, factor, 1);
            // Only a kill withholds the buff; a blow that missed still gives it.
            if (!a.died())
                Hero::buff(skill, *h, m);
            struckMonsters.push_back(monster);
        }
    } else if (kind == 2) {
        if (auto b = block.lock(); b && b->getCanBeAttacked()) {
            // A true answer means the obstacle was destroyed; only one that still stands has to be
            // kept out of the search below.
            if (!BlockMng::attackBlock(b, h->getDamage(1, 3) * factor, 3, effect, h.get()))
                struckBlocks.push_back(b->getPosition());
        }
    } else if (kind == 4) {
        if (auto u = unit.lock(); u && !u->getDieFlag()) {
            const auto a = Hero::strike(*h, *u, effect, 3, factor, 1);
            if (a.died())
                h->setTarget({});
            else
                Hero::buff(skill, *h, *u);
            struckUnits.push_back(u);
        }
    }
    // The loss is linear: 1000 damage strikes for 1000, then 850, then 700.
    factor -= 0.15;
    if (jumps <= 0) {
        removeBolts();
        return;
    }
    // Copied because the search overwrites end, while the bolt must still start at the old point.
    const engine::Vec2 from = end;
    const float reach = 3 * Global::gridWidth;
    bool found = false;
    if (kind == 1) {
        // Takes the first match in the host's list, not the nearest. Dying, burrowed and already
        // struck monsters are passed over, and the distance must be under three cells.
        for (const auto& m : Hero::monsters(*h)) {
            if (!m->isAlive() || m->getIsBurrowed())
                continue;
            const int id = m->UUID;
            if (std::find(struckMonsters.begin(), struckMonsters.end(), id) != struckMonsters.end())
                continue;
            if (m->getArmaturePosition().distance(from) >= reach)
                continue;
            monster = id;
            end = m->getArmaturePosition();
            found = true;
            break;
        }
    } else if (kind == 2) {
        // Obstacles are measured in map space, so the screen point is converted for the test and
        // the chosen position converted back for the bolt.
        const auto mapFrom = Hero::toMap(*h, from);
        for (auto n = BlockMng::blockList.first(); n; n = n->mNext) {
            const auto& b = n->mValue;
            if (!b || !BlockMng::judgeBlockDis(mapFrom, reach, b))
                continue;
            if (std::find(struckBlocks.begin(), struckBlocks.end(), b->getPosition()) != struckBlocks.end())
                continue;
            block = b;
            end = Hero::toScreen(*h, b->getPosition());
            found = true;
            break;
        }
    } else if (kind == 4) {
        for (const auto& u : Hero::liveUnits(*h)) {
            // A unit that no longer exists locks to null and so matches no live one.
            const bool struck = std::any_of(struckUnits.begin(), struckUnits.end(),
                                            [&](const std::weak_ptr<TowerHost>& w) { return w.lock() == u; });
            if (struck)
                continue;
            unit = u;
            end = u->getPosition();
            found = true;
            break;
        }
    }
    if (!found) {
        removeBolts();
        return;
    }
    bolt(from, end, true);
}

// Melee blows land directly on the host's current target, and a kill clears that target so the
// host does not keep it. Only the skill attack runs on after its call, through a Chain.
class Onion : public TowerCharacter {
public:
    using TowerCharacter::TowerCharacter;

    void triggerSkillAttack() override
    {
        auto h = host();
        TowerSkill* skill = h ? h->getTriggerSkill() : nullptr;
        if (!skill)
            return;
        const std::string& effect = skill->getMonsterHitedEffect();
        const int flag = h->getAttackFlag();
        if (flag == AttackFlagMonster) {
            if (auto m = Hero::presentMonster(h->getTarget().monsterUUID)) {
                if (Hero::strike(*h, *m, effect, 2, 1, 1).died())
                    h->setTarget({});
                else
                    Hero::buff(skill, *h, m);
            }
        } else if (flag == AttackFlagBlock) {
            auto b = h->getTarget().block;
            if (b && b->getHp() > 0 && BlockMng::attackBlock(b, h->getDamage(1, 2), 2, effect, h.get()))
                h->setTarget({});
        } else if (flag == AttackFlagArena) {
            if (auto u = Hero::targetUnit(*h)) {
                if (Hero::strike(*h, *u, effect, 2, 1, 1).died())
                    h->setTarget({});
                else
                    Hero::buff(skill, *h, *u);
            }
        }
        // Given whatever happened above, even when there was no target to strike.
        Hero::buff(skill, *h, *h);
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
        auto chain = std::make_shared<Chain>();
        chain->host = weakHost();
        chain->jumps = static_cast<int>(skill->getChainNumber());
        const double R = skill->getDamageRange();
        const engine::Vec2 S = h->getWayOut1(3);
        if (h->getAttackFlag() == AttackFlagArena) {
            // The arena chain starts from the host's own target and does not search around the
            // aimed point.
            auto u = Hero::targetUnit(*h);
            if (!u)
                return;
            chain->kind = 4;
            chain->unit = u;
            chain->end = u->getPosition();
        } else {
            // The search centre moves to each monster it picks, and the last pick wins. With a
            // range of 100 and monsters listed at 80, 150 and 300 from the aimed point, 80 is
            // picked, then 150 (70 further on), while 300 is too far from that. A boss within
            // range of the current centre ends the search.
            engine::Vec2 ref = P;
            MonsterPtr chosen;
            for (const auto& m : Hero::monsters(*h)) {
                if (!m->isAlive() || m->getIsBurrowed())
                    continue;
                if (m->getArmaturePosition().distance(ref) >= R)
                    continue;
                chosen = m;
                if (m->getType() == "Boss")
                    break;
                ref = m->getArmaturePosition();
            }
            if (chosen) {
                chain->kind = 1;
                chain->monster = chosen->UUID;
                chain->end = chosen->getArmaturePosition();
            } else {
                // Obstacles are considered only when no monster was found; the first one in range
                // is taken.
                const auto mapP = Hero::toMap(*h, P);
                for (auto n = BlockMng::blockList.first(); n; n = n->mNext)
                    if (n->mValue && BlockMng::judgeBlockDis(mapP, R, n->mValue)) {
                        chain->kind = 2;
                        chain->block = n->mValue;
                        chain->end = Hero::toScreen(*h, n->mValue->getPosition());
                        break;
                    }
            }
            // Nothing in range: a bolt to the aimed point is shown for one play, the gauge
            // refills, and no tutorial message is sent.
            if (chain->kind == 0) {
                chain->bolt(S, P, false);
                Hero::refillPower(*h);
                return;
            }
        }
        chain->bolt(S, chain->end, true);
    }

    void normalSkillAttack(int) override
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
            // Family 1 earns its bonus only against a slowed monster: a hit value of 0.3 makes the
            // rate 1.3. Family 2 gets it on every blow and also sets the critical mode.
            if (family == 1 && MonsterBuff::isExistBuff(*m, "SlowByPercent"))
                rate = 1 + skill->getMonsterHitDamage();
            if (family == 2) {
                options.critMode = 1;
                rate = 1 + skill->getMonsterHitDamage();
            }
            if (Hero::strike(*h, *m, effect, 1, rate, 1, options).died())
                h->setTarget({});
        } else if (flag == AttackFlagBlock) {
            if (BlockMng::attackBlock(h->getTarget().block, h->getDamage(1, 1), 1, effect, h.get()))
                h->setTarget({});
        } else if (flag == AttackFlagArena) {
            auto u = Hero::targetUnit(*h);
            if (!u)
                return;
            double rate = 1;
            // The same bonuses as against monsters, but without a critical mode, since a strike on
            // a unit takes no options.
            if ((family == 1 && TowerMng::judgeBuffExist(*u, "SlowByPercent")) || family == 2)
                rate = 1 + skill->getMonsterHitDamage();
            if (Hero::strike(*h, *u, effect, 1, rate, 1).died())
                h->setTarget({});
        }
    }
};

}  // namespace

TowerCharacterPtr createOnionTower(const TowerHostPtr& host) { return std::make_shared<Onion>(host); }
