// The apple: a melee sweep around itself, a war cry that buffs the towers (or the army) near it,
// and a smash whose victims are hurled across the screen, striking whatever they pass (family 1)
// or bouncing off the screen's edges (family 2).
#include "Block/BlockMng.hpp"
#include "Tower/HeroCommon.hpp"
#include "Tower/TowerMng.hpp"
#include "Tower/TowerSkill.hpp"
#include "battle/BulletLayer.hpp"
#include "core/BattleHelpers.hpp"
#include "core/Global.hpp"
#include "engine/Actions.hpp"
#include "engine/ArmatureData.hpp"

#include <cmath>
#include <set>

namespace {

// A hurled body on the projectile layer. Its damage is fixed at the cast.
struct Corpse {
    // Weak, because the tick callback on that node holds this record; a strong pointer back would
    // tie the two in a cycle.
    std::weak_ptr<engine::Node> node;
    Hero::HostWeak host;
    double damage = 0;
    std::string hitEffect;
    // Degrees from straight up, as fly() takes the sine for x and the cosine for y: 0 moves along
    // y only, 90 along x only.
    double angle = 0;
    double secondsPerCell = 0;
    bool bouncing = false;
    int bounces = 0;
    float w = 0, h = 0;
    // What this leg has already struck. A body can overlap a target for several ticks and would
    // strike it at each one without these sets; reaim() empties them, so a new leg may strike the
    // same target again.
    std::set<int> monsters;
    std::set<const void*> units, blocks;
};

// The victim's still pose. A model nobody loaded yet is read now; one with no description at all
// still gives an armature, drawn as its labelled box.
engine::ArmaturePtr body(const std::string& modelID, const std::string& modelFile)
{
    auto& manager = engine::ArmatureDataManager::getInstance();
    if (!manager.hasArmature(modelID) && !modelFile.empty())
        manager.addArmatureFileInfo(modelFile);
    auto a = engine::Armature::create(modelID);
    a->getAnimation().play("MoveL");
    a->getAnimation().stop();
    return a;
}

void fly(const std::shared_ptr<Corpse>& c);

void removeCorpse(const std::shared_ptr<Corpse>& c)
{
    if (auto n = c->node.lock())
        Hero::remove(n);
}

// Turns the flight off the edge zone it is in and puts the body just inside it.
void reaim(const std::shared_ptr<Corpse>& c)
{
    auto n = c->node.lock();
    if (!n)
        return;
    engine::Vec2 p = n->getPosition();
    const float W = Global::realSize.width, H = Global::realSize.height;
    double& a = c->angle;
    // The side edges mirror x by negating the angle: 30 becomes -30, so the sine flips and the
    // cosine stays. The first matching branch wins, so a body in a corner turns off the side edge
    // alone.
    if (p.x <= c->w / 2) {
        a = -a;
        // One unit past the limit, or the <= test in tick() would find the body at the same edge
        // again and spend another bounce.
        p.x = c->w / 2 + 1;
    } else if (p.x >= W - c->w / 2) {
        a = -a;
        p.x = W - c->w / 2 - 1;
    } else if (p.y <= c->h / 2) {
        // The lower and upper edges mirror y and keep x: 30 becomes 150, and -30 becomes -150.
        a = a > 0 ? 180 - a : -180 - a;
        p.y = c->h / 2 + 1;
    } else if (p.y >= H - c->h / 2) {
        a = a > 0 ? 180 - a : -180 - a;
        p.y = H - c->h / 2 - 1;
    }
    n->stopAllActions();
    n->setPosition(p);
    c->monsters.clear();
    c->units.clear();
    c->blocks.clear();
    fly(c);
}

// Starts one leg, as long as the screen is high, at a steady speed. With H 960, gridWidth 80 and
// 0.05 seconds a cell, that is 12 cells in 0.6 seconds.
void fly(const std::shared_ptr<Corpse>& c)
{
    auto n = c->node.lock();
    if (!n)
        return;
    const double H = Global::realSize.height;
    const double rad = c->angle * M_PI / 180.0;
    const engine::Vec2 by{static_cast<float>(H * std::sin(rad)), static_cast<float>(H * std::cos(rad))};
    const float seconds = static_cast<float>(H / Global::gridWidth * c->secondsPerCell);
    std::weak_ptr<Corpse> weak = c;
    n->runAction(engine::Sequence::create({engine::MoveBy::create(seconds, by), engine::CallFunc::create([weak] {
                                               auto c = weak.lock();
                                               if (!c)
                                                   return;
                                               // A body that does not bounce ends after its one
                                               // leg. A bouncing one with bounces left starts
                                               // another, in the same direction if no edge is near;
                                               // this costs no bounce, since only tick() counts
                                               // them down.
                                               if (!c->bouncing || c->bounces <= 0)
                                                   removeCorpse(c);
                                               else
                                                   reaim(c);
                                           })}));
    if (c->bouncing)
        n->runAction(engine::RepeatForever::create(engine::RotateBy::create(0.1f, 360)));
}

// One tick of a body: the edges first for a bouncing one, then whatever it overlaps.
void tick(const std::shared_ptr<Corpse>& c)
{
    auto n = c->node.lock();
    if (!n)
        return;
    const engine::Vec2 p = n->getPosition();
    const float W = Global::realSize.width, H = Global::realSize.height;
    if (c->bouncing) {
        // With bounces left the body turns as soon as its box touches an edge. Once they are spent
        // it flies on until its centre reaches the edge, and is removed there.
        if (c->bounces > 0) {
            if (p.x <= c->w / 2 || p.y <= c->h / 2 || p.x >= W - c->w / 2 || p.y >= H - c->h / 2) {
                --c->bounces;
                reaim(c);
            }
        } else if (p.x <= 0 || p.y <= 0 || p.x >= W || p.y >= H) {
            removeCorpse(c);
            return;
        }
    }
    // Without a living host the body flies on but strikes nothing, since its blows are dealt in
    // the host's name.
    auto h = Hero::alive(c->host);
    if (!h)
        return;
    // Read again, because reaim() may just have moved the body.
    const engine::Vec2 q = n->getPosition();
    // Grows a target by half the body's height below and above, so that the body's centre can be
    // tested alone: y 100 and height 60, with a body 40 high, become y 80 and height 100. The
    // width is left as it is, and blocks are tested ungrown.
    auto grown = [c](engine::Rect r) {
        r.origin.y -= c->h / 2;
        r.size.height += c->h;
        return r;
    };
    if (h->getAttackFlag() == AttackFlagArena) {
        for (const auto& u : Hero::liveUnits(*h)) {
            if (c->units.count(u.get()) || !grown(u->getRect()).containsPoint(q))
                continue;
            Hero::hurt(*h, *u, 3, c->damage, c->hitEffect);
            c->units.insert(u.get());
        }
    } else {
        for (const auto& m : Hero::monsters(*h)) {
            if (!m->isAlive() || c->monsters.count(m->UUID) || !grown(m->getRect()).containsPoint(q))
                continue;
            Hero::hurt(*h, *m, 3, c->damage, c->hitEffect);
            c->monsters.insert(m->UUID);
        }
    }
    // Gathered before striking, so whatever attackBlock does to blockList cannot upset this walk.
    std::vector<BlockPtr> blocks;
    for (auto b = BlockMng::blockList.first(); b; b = b->mNext)
        if (b->mValue && !c->blocks.count(b->mValue.get()) && b->mValue->getRect().containsPoint(q))
            blocks.push_back(b->mValue);
    for (const auto& b : blocks) {
        c->blocks.insert(b.get());
        BlockMng::attackBlock(b, c->damage, 3, c->hitEffect, h.get());
    }
}

// Throws a victim's pose away from the host, starting where the victim stood. Damage, effect,
// speed and bounces are copied from the skill here, so the flight never needs the skill again.
// Without a projectile layer nothing is thrown and the kill simply stands.
void hurl(const Hero::HostWeak& weak, TowerHost& h, const TowerSkill& skill, engine::Vec2 from, double D, const engine::ArmaturePtr& pose,
          double scale)
{
    if (!BulletLayer::mInstance)
        return;
    auto c = std::make_shared<Corpse>();
    c->host = weak;
    c->damage = D * skill.getMonsterHitDamage();
    c->hitEffect = skill.getMonsterHitedEffect();
    c->secondsPerCell = skill.getBulletSpeed();
    c->bouncing = skill.getSkillFamily() == 2;
    c->bounces = static_cast<int>(skill.getChainNumber());
    c->angle = Global::countAngleForUp(h.getPosition(), from);
    pose->setScale(static_cast<float>(scale));
    c->w = pose->getContentSize().width;
    c->h = pose->getContentSize().height;
    auto node = Hero::container(Hero::toScreen(h, from));
    node->addChild(pose);
    // Set before fly(), which gives up when it finds no node.
    c->node = node;
    fly(c);
    Hero::every(node, 0.1f, [c](float) { tick(c); });
}

class Apple : public TowerCharacter {
public:
    using TowerCharacter::TowerCharacter;

    // Needs no aimed point, as the circle is centred on the host: in the arena it takes in the
    // host's own units that have not fallen, elsewhere the towers.
    void triggerSkillAttack() override
    {
        auto h = host();
        TowerSkill* skill = h ? h->getTriggerSkill() : nullptr;
        if (!skill)
            return;
        const engine::Vec2 C = h->getPosition();
        const double R = skill->getRange();
        if (h->getAttackFlag() == AttackFlagArena) {
            for (const auto& u : h->getMyPlayerData())
                if (u && !u->getDieFlag() && u->getPosition().distance(C) <= R)
                    Hero::buff(skill, *h, *u);
            return;
        }
        std::vector<TowerPtr> near;
        for (auto n = TowerMng::towers.first(); n; n = n->mNext)
            if (n->mValue && n->mValue->getPosition().distance(C) <= R)
                near.push_back(n->mValue);
        for (const auto& t : near)
            Hero::buff(skill, *h, *t);
    }

    // Strikes around the aimed point, not around the apple. On the map, family 0 asks through the
    // options for a killed monster to fly off, while the other families set a kill effect and
    // throw the body with hurl(). D serves the thrown bodies and the blocks; the direct strikes
    // are not given it.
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
        const double D = h->getDamage(1, 3);
        const engine::Vec2 C = h->getPosition();
        const double R = skill->getDamageRange();
        const int family = skill->getSkillFamily();
        const std::string& effect = skill->getMonsterHitedEffect();
        if (h->getAttackFlag() == AttackFlagArena) {
            for (const auto& u : Hero::liveUnits(*h)) {
                // Taken before the strike, so the body starts where the victim stood whatever the
                // kill does to it.
                const engine::Vec2 Q = u->getPosition();
                if (Q.distance(P) > R)
                    continue;
                if (Hero::strike(*h, *u, effect, 3, 1, 1).died() && family != 0)
                    hurl(weakHost(), *h, *skill, Q, D, body(u->getModelID(), ""), u->getScaleFactor());
            }
        } else {
            MonsterAttackOptions options;
            options.critMode = 0;
            if (family == 0) {
                options.killFly = true;
                options.flyDirection = TowerMng::judgeTowerMonsterPos(C.x, P.x);
            } else {
                options.killEffect = skill->getSpecialHitedEffect();
            }
            for (const auto& m : Hero::monsters(*h)) {
                const engine::Vec2 Q = m->getPosition();
                if (!m->isAlive() || Q.distance(P) > R)
                    continue;
                if (Hero::strike(*h, *m, effect, 3, 1, 1, options).died() && family != 0)
                    hurl(weakHost(), *h, *skill, Q, D, body(m->getModelID(), m->getModelFile()), m->getScaleFactor());
            }
        }
        BlockMng::attackRangeBlock(h.get(), R, D, 3, effect, P);
    }

    // Sweeps around the apple itself. In family 2 a critical hit also buffs the living enemies
    // within the damage range of the one struck: with range 150 and damage range 60, an enemy 200
    // away can still be buffed.
    void normalSkillAttack(int) override
    {
        auto h = host();
        TowerSkill* skill = h ? h->getNormalSkill() : nullptr;
        if (!skill)
            return;
        const engine::Vec2 C = h->getPosition();
        const double R = skill->getRange();
        const double around = skill->getDamageRange();
        const bool family2 = skill->getSkillFamily() == 2;
        const std::string& effect = skill->getMonsterHitedEffect();
        if (h->getAttackFlag() == AttackFlagArena) {
            for (const auto& u : Hero::liveUnits(*h)) {
                if (u->getPosition().distance(C) > R)
                    continue;
                const engine::Vec2 Q = u->getPosition();
                if (Hero::strike(*h, *u, effect, 1, 1, 1).critical() && family2)
                    for (const auto& v : Hero::liveUnits(*h))
                        if (v->getPosition().distance(Q) <= around)
                            Hero::buff(skill, *h, *v);
            }
        } else {
            for (const auto& m : Hero::monsters(*h)) {
                // Flight type 1 is passed over by the sweep but not by the spread of buffs below.
                // Life is checked at each step, as an earlier blow in this loop may have ended it.
                if (!m->isAlive() || m->getFlightType() == 1 || m->getPosition().distance(C) > R)
                    continue;
                const engine::Vec2 Q = m->getPosition();
                if (Hero::strike(*h, *m, effect, 1, 1, 1).critical() && family2)
                    for (const auto& o : Hero::monsters(*h))
                        if (o->isAlive() && o->getPosition().distance(Q) <= around)
                            Hero::buff(skill, *h, o);
            }
        }
        BlockMng::attackRangeBlock(h.get(), R, h->getDamage(1, 1), 1, effect, C);
    }
};

}  // namespace

TowerCharacterPtr createAppleTower(const TowerHostPtr& host) { return std::make_shared<Apple>(host); }
