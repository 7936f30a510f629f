// The pear: a melee blow, a fist that bursts at its target and hits everything around it, and a
// field on a cell that holds every enemy entering it for a while, then lets them go with the buffs.
#include "Block/BlockMng.hpp"
#include "Monster/MonsterManager.hpp"
#include "Tower/HeroCommon.hpp"
#include "Tower/TowerSkill.hpp"
#include "battle/BulletLayer.hpp"
#include "battle/GameMap.hpp"
#include "battle/Grid.hpp"
#include "core/Global.hpp"

#include <algorithm>

namespace {

// One field: its centre (map space), the monsters (or, in the arena, the enemy units) it holds in
// the order they were caught, and its time so far. Monsters are held by id and units weakly: one
// that dies meanwhile is skipped at the release.
struct Field {
    engine::Vec2 centre;
    std::vector<int> held;
    std::vector<std::weak_ptr<TowerHost>> heldUnits;
    double elapsed = 0;
    std::weak_ptr<engine::Node> node;
};

TowerHostPtr liveUnit(const std::weak_ptr<TowerHost>& weak)
{
    auto u = weak.lock();
    return u && !u->getDieFlag() ? u : nullptr;
}

void release(TowerHost& h, Field& f)
{
    TowerSkill* skill = h.getSkill();
    const std::string effect = skill ? skill->getMonsterHitedEffect() : std::string();
    for (int uuid : f.held) {
        auto m = Hero::liveMonster(uuid);
        if (!m)
            continue;
        Hero::buff(skill, h, m);
        std::weak_ptr<Monster> weak = m;
        auto walk = [weak] {
            if (auto m = weak.lock(); m && m->isAlive())
                m->continueMoving();
        };
        if (!Hero::flash(m->getArmaturePosition(), effect, 1, walk))
            walk();
    }
    f.held.clear();
    for (const auto& weak : f.heldUnits) {
        auto u = liveUnit(weak);
        if (!u)
            continue;
        Hero::buff(skill, h, *u);
        auto walk = [weak] {
            if (auto u = liveUnit(weak))
                u->continueMoving();
        };
        if (!Hero::flash(u->getPosition(), effect, 1, walk))
            walk();
    }
    f.heldUnits.clear();
}

// The caster is gone: whoever the field holds walks on.
void letGo(Field& f)
{
    for (int uuid : f.held)
        if (auto m = Hero::liveMonster(uuid))
            m->continueMoving();
    f.held.clear();
    for (const auto& weak : f.heldUnits)
        if (auto u = liveUnit(weak))
            u->continueMoving();
    f.heldUnits.clear();
}

// Catches whoever stands within R of the centre and is not held yet; the held stay held wherever
// they are pushed.
void catchIn(TowerHost& h, Field& f, double R)
{
    if (h.getAttackFlag() == AttackFlagArena) {
        for (const auto& u : Hero::liveUnits(h)) {
            if (u->getPosition().distance(f.centre) > R)
                continue;
            if (std::any_of(f.heldUnits.begin(), f.heldUnits.end(),
                            [&u](const std::weak_ptr<TowerHost>& w) { return w.lock() == u; }))
                continue;
            f.heldUnits.push_back(u);
            u->stopMoving();
        }
        return;
    }
    for (const auto& m : Hero::monsters(h)) {
        if (!m->isAlive() || m->getPosition().distance(f.centre) > R)
            continue;
        if (std::find(f.held.begin(), f.held.end(), m->UUID) != f.held.end())
            continue;
        f.held.push_back(m->UUID);
        m->stopMoving();
    }
}

class Pear : public TowerCharacter {
public:
    using TowerCharacter::TowerCharacter;

    void triggerSkillAttack() override
    {
        auto h = host();
        TowerSkill* skill = h ? h->getTriggerSkill() : nullptr;
        if (!skill)
            return;
        const auto aimed = h->getTargetPt();
        if (!aimed)
            return;
        const engine::Vec2 P = *aimed;
        const float scale = static_cast<float>(h->getScaleFactor() * (skill->getSkillFamily() == 2 ? 2 : 1));
        Hero::flashSeen(*h, Hero::toScreen(*h, P), skill->getBulletEffect(), scale);
        const std::string& effect = skill->getMonsterHitedEffect();
        const double R = skill->getDamageRange();
        if (h->getAttackFlag() == AttackFlagArena) {
            for (const auto& u : Hero::liveUnits(*h))
                if (u->getPosition().distance(P) <= R && !Hero::strike(*h, *u, effect, 2, 1, 1).died())
                    Hero::buff(skill, *h, *u);
        } else {
            for (const auto& m : Hero::monsters(*h))
                if (m->isAlive() && m->getPosition().distance(P) <= R &&
                    !Hero::strike(*h, *m, effect, 2, 1, 1).died())
                    Hero::buff(skill, *h, m);
        }
        BlockMng::attackRangeBlock(h.get(), R, h->getDamage(1, 2), 2, effect, P);
    }

    void skillAttack(int) override
    {
        auto h = host();
        TowerSkill* skill = h ? h->getSkill() : nullptr;
        if (!skill || !BulletLayer::mInstance)
            return;
        const auto aimed = h->getTargetPt();
        if (!aimed)
            return;
        auto f = std::make_shared<Field>();
        f->centre = *aimed;
        engine::Vec2 at = *aimed;
        if (h->getAttackFlag() != AttackFlagArena) {
            auto cell = GameMap::getGrid(aimed->x + 1, aimed->y + 1);
            if (!cell)
                return;
            f->centre = cell->getPosition();
            at = Hero::toScreen(*h, f->centre);
        }
        auto node = Hero::container(at);
        f->node = node;
        Hero::effectOn(node, skill->getBulletEffect(), static_cast<float>(h->getScaleFactor()));
        // The field runs on its container's own timer, so the engine's pause holds it, not the
        // tutorial's hold of the battle.
        Hero::every(node, 0.1f, [weak = weakHost(), f](float dt) {
            auto h = Hero::alive(weak);
            TowerSkill* skill = h ? h->getSkill() : nullptr;
            if (!skill) {
                letGo(*f);
                if (auto n = f->node.lock())
                    Hero::remove(n);
                return;
            }
            f->elapsed += dt;
            if (f->elapsed > skill->getDamageContinue() + 1e-6) {
                release(*h, *f);
                if (auto n = f->node.lock())
                    Hero::remove(n);
                return;
            }
            catchIn(*h, *f, skill->getDamageRange());
        });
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
        auto buffs = [family](const Hero::Answer& a) { return family == 1 || (family == 2 && a.critical()); };
        if (flag == AttackFlagMonster) {
            auto m = Hero::presentMonster(h->getTarget().monsterUUID);
            if (!m)
                return;
            const auto a = Hero::strike(*h, *m, effect, 1, 1, 1);
            if (a.died())
                h->setTarget({});
            else if (buffs(a))
                Hero::buff(skill, *h, m);
        } else if (flag == AttackFlagBlock) {
            if (BlockMng::attackBlock(h->getTarget().block, h->getDamage(1, 1), 1, effect, h.get()))
                h->setTarget({});
        } else if (flag == AttackFlagArena) {
            auto u = Hero::targetUnit(*h);
            if (!u)
                return;
            const auto a = Hero::strike(*h, *u, effect, 1, 1, 1);
            if (a.died())
                h->setTarget({});
            else if (buffs(a))
                Hero::buff(skill, *h, *u);
        }
    }
};

}  // namespace

TowerCharacterPtr createPearTower(const TowerHostPtr& host) { return std::make_shared<Pear>(host); }
