// The chestnut: melee blows, a ring of darts around itself (or one dart that leaves a lasting zone,
// family 2), and a cast that takes it off its cell: it leaps to a corner beside its target at each
// loop, striking and jumping on to the next enemy near a kill, or (family 2) grabs one monster (an
// arena unit), lifts it and strikes it. The tower brings it back to its cell when the cast ends.
#include "Block/BlockMng.hpp"
#include "Tower/HeroCommon.hpp"
#include "Tower/RoadSkill.hpp"
#include "Tower/TowerMng.hpp"
#include "Tower/TowerSkill.hpp"
#include "core/Global.hpp"
#include "engine/Random.hpp"

namespace {

// The corner `corner` (1 upper left, 2 lower left, 3 upper right, 4 lower right) beside a point.
engine::Vec2 cornerOf(engine::Vec2 t, int corner)
{
    // Offsets are half a cell with y growing upwards: for cells of 80 by 80, corner 1 of (200,
    // 200) is (160, 240) and corner 4 is (240, 160).
    const float w = Global::gridWidth / 2, h = Global::gridHeight / 2;
    const float dx = corner <= 2 ? -w : w;
    const float dy = corner == 1 || corner == 3 ? h : -h;
    return {t.x + dx, t.y + dy};
}

// skillPositionFlag, inherited from the base, remembers the last corner between calls to
// setSkillPosition. In a leaping cast the hero's target is the shared state: skillAttack keeps it,
// moves it to a neighbour after a kill, or clears it and calls stopSkill, and setSkillPosition
// reads it to choose where to stand.
class Chestnut : public TowerCharacter {
public:
    using TowerCharacter::TowerCharacter;

    void triggerSkillAttack() override
    {
        auto h = host();
        TowerSkill* skill = h ? h->getTriggerSkill() : nullptr;
        if (!skill)
            return;
        // Family 2 throws one dart. P stays in map coordinates, which damageRoad takes, and is
        // converted to the screen for the flight alone.
        if (skill->getSkillFamily() == 2) {
            const auto aimed = h->getTargetPt();
            if (!aimed)
                return;
            const engine::Vec2 P = *aimed;
            Hero::fireEffect(skill->getBulletEffect(), h->getWayOut1(2), Hero::toScreen(*h, P), skill->getBulletSpeed(),
                             false, [weak = weakHost(), P] {
                                 auto h = Hero::alive(weak);
                                 if (TowerSkill* skill = h ? h->getTriggerSkill() : nullptr)
                                     RoadSkill::damageRoad(*skill, P, h);
                             });
            return;
        }
        const engine::Vec2 C = h->getPosition();
        const double R = skill->getRange();
        const std::string& effect = skill->getMonsterHitedEffect();
        if (h->getAttackFlag() == AttackFlagArena) {
            for (const auto& u : Hero::liveUnits(*h))
                if (u->getPosition().distance(C) <= R && !Hero::strike(*h, *u, effect, 2, 1, 1).died())
                    Hero::buff(skill, *h, *u);
        } else {
            // The order of the conditions matters: the strike is reached for live monsters within
            // R alone, and a monster killed by it gets no status.
            for (const auto& m : Hero::monsters(*h))
                if (m->isAlive() && m->getDisplayPosition().distance(C) <= R &&
                    !Hero::strike(*h, *m, effect, 2, 1, 1).died())
                    Hero::buff(skill, *h, m);
        }
        // Obstacles in range are hit whatever the flag is, in the arena too.
        BlockMng::attackRangeBlock(h.get(), R, h->getDamage(1, 2), 2, "", C);
    }

    void setSkillPosition() override
    {
        auto h = host();
        if (!h)
            return;
        int r = engine::Random::nextInt(1, 4);
        // Never the corner it stands at.
        if (r == skillPositionFlag)
            r = r % 4 + 1;
        // A repeated draw moves to the next number, wrapping round: 2 becomes 3, and 4 becomes 4 %
        // 4 + 1 = 1. The corner is stored before the target is checked, so it changes even if the
        // cast then stops.
        skillPositionFlag = r;
        std::optional<engine::Vec2> T;
        const int flag = h->getAttackFlag();
        if (flag == AttackFlagArena) {
            if (auto u = Hero::targetUnit(*h))
                T = u->getPosition();
        } else {
            const auto object = h->getTargetObject();
            if (flag == AttackFlagMonster && object.monster) {
                T = object.monster->getPosition();
            } else if (flag == AttackFlagBlock && object.block) {
                // A big obstacle is approached at the corners of its nearer half.
                engine::Vec2 t = object.block->getPosition();
                const auto box = object.block->getRect();
                // With cells of 80 and an obstacle 160 wide, 160 > 81, so at corner 3 t.x moves
                // right by 40 and cornerOf adds 40 more: the hero lands 80 to the right of the
                // obstacle's position. A width of up to one cell plus 1 is left alone.
                if (box.size.width > Global::gridWidth + 1)
                    t.x += (r >= 3 ? 1 : -1) * Global::gridWidth / 2;
                if (box.size.height > Global::gridHeight + 1)
                    t.y += (r == 1 || r == 3 ? 1 : -1) * Global::gridHeight / 2;
                T = t;
            }
        }
        if (!T) {
            h->stopSkill();
            return;
        }
        // The hero is moved first, so judgeRotationFlag runs with it already at the new corner;
        // for a big obstacle it is given the shifted point.
        h->setPosition(cornerOf(*T, r));
        h->judgeRotationFlag(*T);
    }

    void skillAttack(int) override
    {
        auto h = host();
        TowerSkill* skill = h ? h->getSkill() : nullptr;
        if (!skill)
            return;
        const double D = h->getDamage(1, 3);
        // The chain number counts cells: 2 with cells of 80 gives N = 160, the reach of the jump
        // to a next target.
        const double N = skill->getChainNumber() * Global::gridWidth;
        const std::string& effect = skill->getMonsterHitedEffect();
        const int flag = h->getAttackFlag();
        if (skill->getSkillFamily() == 2) {
            if (flag == AttackFlagArena) {
                auto u = Hero::targetUnit(*h);
                // The null test comes first, so the strike is reached with a unit in hand; a
                // missing unit ends the cast as a kill does.
                if (!u || Hero::strike(*h, *u, effect, 3, 1, 1).died()) {
                    h->setTarget({});
                    h->stopSkill();
                }
                return;
            }
            auto m = Hero::targetMonster(*h);
            if (!m || Hero::strike(*h, *m, effect, 3, 1, 1).died()) {
                if (m)
                    h->setTarget({});
                h->stopSkill();
            }
            return;
        }
        if (flag == AttackFlagArena) {
            leapUnits(*h, *skill, N, D, effect);
            return;
        }
        if (flag == AttackFlagBlock) {
            leapBlocks(*h, N, D, effect);
            return;
        }
        // The first live monster less than N from a point.
        auto nearTo = [&h, N](engine::Vec2 p) -> MonsterPtr {
            for (const auto& m : Hero::monsters(*h))
                if (m->isAlive() && m->getPosition().distance(p) < N)
                    return m;
            return nullptr;
        };
        auto m = Hero::targetMonster(*h);
        // A target lost since it was chosen is replaced by a live monster near the aimed point;
        // with none there the cast stops.
        if (!m) {
            const auto aimed = h->getTargetPt();
            m = aimed ? nearTo(*aimed) : nullptr;
            if (!m) {
                h->stopSkill();
                return;
            }
            h->setTarget(TowerTarget::ofMonster(m->UUID));
        }
        // Both points are read before the strike, which may kill the monster: Q is where the
        // search for the next enemy starts, at is the centre of the splash.
        const engine::Vec2 Q = m->getPosition();
        const engine::Vec2 at = m->getArmaturePosition();
        if (Hero::strike(*h, *m, effect, 3, 1, 1).died()) {
            // The cast goes on at the next enemy near the kill.
            if (auto next = nearTo(Q)) {
                h->setTarget(TowerTarget::ofMonster(next->UUID));
            } else {
                h->setTarget({});
                h->stopSkill();
            }
        }
        // The splash follows even when the cast has just been stopped.
        skill->judgeAttackSputteringWithOutTarget(at, D, *h, h->getTarget().monsterUUID);
    }

    // Returns true once a target has been grabbed, false when there was nothing to hold.
    bool skillFamily2() override
    {
        auto h = host();
        TowerSkill* skill = h ? h->getSkill() : nullptr;
        if (!skill)
            return false;
        // A monster or an arena unit: held, lifted for 1.5 s and turned over, the hero on it.
        auto grab = [&h, skill](auto& target) {
            // stopMoving comes before the position is read, so the hero is not put where a walking
            // target has just been. The lambda is generic because monsters and arena units offer
            // the same calls.
            target.stopMoving();
            target.moveup(1.5f, Global::gridHeight, true);
            h->setPosition(target.getPosition());
            skill->skillAttack(*h);
            return true;
        };
        if (h->getAttackFlag() == AttackFlagArena) {
            auto u = Hero::targetUnit(*h);
            return u && grab(*u);
        }
        auto m = Hero::targetMonster(*h);
        return m && grab(*m);
    }

    void recoverFromSkillFamily2() override
    {
        auto h = host();
        TowerSkill* skill = h ? h->getSkill() : nullptr;
        if (!skill || skill->getSkillFamily() != 2)
            return;
        // A grabbed monster or unit that died meanwhile is not told to walk.
        if (h->getAttackFlag() == AttackFlagArena) {
            if (auto u = Hero::targetUnit(*h))
                u->continueMoving();
        } else if (TowerMng::monsterCanAttack(h->getTarget().monsterUUID)) {
            if (auto m = Hero::liveMonster(h->getTarget().monsterUUID))
                m->continueMoving();
        }
        // Runs whether or not a target was released, so the target's death does not skip it.
        h->setSkillFLag(3);
        h->reCreateArmature();
    }

    void normalSkillAttack(int) override
    {
        auto h = host();
        TowerSkill* skill = h ? h->getNormalSkill() : nullptr;
        if (!skill)
            return;
        const std::string& effect = skill->getMonsterHitedEffect();
        const int flag = h->getAttackFlag();
        if (flag == AttackFlagMonster) {
            auto m = Hero::presentMonster(h->getTarget().monsterUUID);
            if (!m)
                return;
            MonsterAttackOptions options;
            options.critMode = skill->getMonsterHitDamage();
            if (Hero::strike(*h, *m, effect, 1, 1, 1, options).died())
                h->setTarget({});
            else
                Hero::buff(skill, *h, m);
        } else if (flag == AttackFlagBlock) {
            if (BlockMng::attackBlock(h->getTarget().block, h->getDamage(1, 1), 1, effect, h.get()))
                h->setTarget({});
        } else if (flag == AttackFlagArena) {
            auto u = Hero::targetUnit(*h);
            if (!u)
                return;
            if (Hero::strike(*h, *u, effect, 1, 1, 1).died())
                h->setTarget({});
            else
                Hero::buff(skill, *h, *u);
        }
    }

private:
    // The monster path of skillAttack for arena units: strike, then keep the target, jump on near
    // a kill, or stop. One point serves both the search and the splash, where the monster path
    // uses two.
    void leapUnits(TowerHost& h, const TowerSkill& skill, double N, double D, const std::string& effect)
    {
        auto nearTo = [&h, N](engine::Vec2 p) -> TowerHostPtr {
            // Takes the first unit in list order, not the nearest, and the limit is strict: at N =
            // 160 a unit exactly 160 away is left out.
            for (const auto& u : Hero::liveUnits(h))
                if (u->getPosition().distance(p) < N)
                    return u;
            return nullptr;
        };
        auto u = Hero::targetUnit(h);
        if (!u) {
            const auto aimed = h.getTargetPt();
            u = aimed ? nearTo(*aimed) : nullptr;
            if (!u) {
                h.stopSkill();
                return;
            }
            h.setTarget(TowerTarget::ofTower(u));
        }
        const engine::Vec2 Q = u->getPosition();
        if (Hero::strike(h, *u, effect, 3, 1, 1).died()) {
            if (auto next = nearTo(Q)) {
                h.setTarget(TowerTarget::ofTower(next));
            } else {
                h.setTarget({});
                h.stopSkill();
            }
        }
        skill.judgeAttackSputteringWithOutTarget(Q, D, h, 0);
    }

    void leapBlocks(TowerHost& h, double N, double D, const std::string& effect)
    {
        BlockPtr b = h.getTarget().block;
        // The stored obstacle may have been destroyed since it was chosen, so its existence is
        // checked before use, and failing that a new one is sought within N of the aimed point.
        if (!BlockMng::blockExist(b)) {
            const auto aimed = h.getTargetPt();
            b = aimed ? BlockMng::getCanAttackBlock(*aimed, N) : nullptr;
        }
        if (!b) {
            h.stopSkill();
            return;
        }
        // Kept before the attack, as the search after a destroyed obstacle starts from its place.
        const engine::Vec2 at = b->getPosition();
        if (!BlockMng::attackBlock(b, D, 3, effect, &h))
            return;
        if (auto next = BlockMng::getCanAttackBlock(at, N)) {
            h.setTarget(TowerTarget::ofBlock(next));
        } else {
            h.setTarget({});
            h.stopSkill();
        }
    }
};

}  // namespace

TowerCharacterPtr createChestnutTower(const TowerHostPtr& host) { return std::make_shared<Chestnut>(host); }
