// The sphinx's lasers, the bog's swallow and the bee's beam.
#include "Block/BlockAttack.hpp"

#include "Block/BlockMng.hpp"
#include "Block/BlockMngBattle.hpp"
#include "Block/InteractionBlock.hpp"
#include "Monster/Monster.hpp"
#include "Monster/MonsterDisplay.hpp"
#include "Monster/MonsterManager.hpp"
#include "account/Formula.hpp"
#include "account/TollgateData.hpp"
#include "battle/BulletLayer.hpp"
#include "battle/GameMap.hpp"
#include "battle/Grid.hpp"
#include "core/BattleHelpers.hpp"
#include "core/Effects.hpp"
#include "core/FrameWait.hpp"
#include "core/Global.hpp"
#include "engine/Actions.hpp"
#include "engine/ActionPath.hpp"
#include "engine/Audio.hpp"
#include "engine/Random.hpp"

#include <algorithm>
#include <map>

namespace BlockAttack {
namespace {

// Runs the timed strikes of obstacles against monsters. The sphinx strike picks cells ahead of the
// monsters, marks them, burns them in staggered turns and then lets the obstacle cool down; the
// bog strike ticks through its active time, catching one monster at a time; the beam is a single
// flight that lands by monster id. The first two keep their state in a shared object held by
// callbacks and hang their timers on a holder node under the monster layer. Their finished flag is
// set before that node is taken off, so its exit callback does not cool the obstacle a second
// time.
constexpr float kTick = 0.1f;
const MonsterAttacker kNoTower{};

void hurt(Monster& monster, double damage, const std::string& hitEffect)
{
    (void)monster.beAttackByHurt(kNoTower, 4, damage, hitEffect);
}

// The cell of its path a monster is at now.
GridPtr pathCell(const Monster& m) { return GameMap::getPathGrid(m.mPath, m.mCurPoint); }

// An unknown path counts as length 0, which predicted() takes as no cap and choose() as too short
// for a random cell.
int pathLength(int path)
{
    const auto it = GameMap::mPathArray.find(path);
    return it == GameMap::mPathArray.end() ? 0 : static_cast<int>(it->second.size());
}

// The cell a monster will reach about `h` seconds from now, capped before the end of its path.
GridPtr predicted(const Monster& m, double h)
{
    // Adding 0.5 before the floor rounds to the nearest cell: speed 100 for 2.66 s over cells 80
    // wide is 3.3 cells, so the index grows by 3.
    int index = m.mCurPoint + static_cast<int>(std::floor(m.mCurrentSpeed * h / Global::gridWidth + 0.5));
    if (const int n = pathLength(m.mPath); n > 0)
        index = std::min(index, n - 1);
    return GameMap::getPathGrid(m.mPath, index);
}

// A laser with a cell but not lit is waiting for its delay or marker; a lit one is burning for
// `left` more seconds; one without a cell is spent or never had a target.
struct Laser {
    GridPtr cell;
    double left = 0;
    bool lit = false;
    engine::NodePtr node;
};

// One sphinx strike. Callbacks and timers hold it by shared pointer, while it knows the obstacle
// only weakly, so a strike under way does not keep a destroyed obstacle alive.
struct Strike : std::enable_shared_from_this<Strike> {
    std::weak_ptr<InteractionBlock> block;
    engine::NodePtr holder;
    std::vector<Laser> lasers;
    double T = 0;
    double damage = 0;
    std::string hitEffect;
    std::string triggerIdle;
    bool ticking = false;
    bool finished = false;

    // Looks up each monster's cell at the moment of the burn, so one that has walked on is spared
    // and a newcomer is hit.
    void burn(const GridPtr& cell) const
    {
        for (const auto& m : BlockMng::liveMonsters())
            if (auto c = pathCell(*m); c && c == cell)
                hurt(*m, damage, hitEffect);
    }

    void choose()
    {
        // Monsters grouped under their current path cells; a boss (or else an elite) first.
        std::map<GridPtr, std::vector<MonsterPtr>> groups;
        // Remembers the cells in the order they were met, since the map is sorted by pointer. The
        // stable sort below then keeps that order between groups of equal size.
        std::vector<GridPtr> order;
        MonsterPtr priority;
        bool bossFound = false;
        for (const auto& m : BlockMng::liveMonsters()) {
            if (auto c = pathCell(*m)) {
                if (!groups.count(c))
                    order.push_back(c);
                groups[c].push_back(m);
            }
            // The scan ends at the first boss, so later monsters are not grouped. The first elite
            // holds the priority unless a boss replaces it.
            if (m->getType() == "Boss") {
                priority = m;
                bossFound = true;
                break;
            }
            if (!priority && m->getType() == "Elite")
                priority = m;
        }
        (void)bossFound;
        if (order.size() >= 2) {
            const GridPtr first = priority ? pathCell(*priority) : nullptr;
            // The priority monster's cell comes first, then the fuller groups: groups of 2 and 5
            // and a boss alone are taken as boss, 5, 2.
            std::stable_sort(order.begin(), order.end(), [&](const GridPtr& a, const GridPtr& b) {
                if ((a == first) != (b == first))
                    return a == first;
                return groups[a].size() > groups[b].size();
            });
        }
        size_t next = 0;
        std::vector<int> columns;
        for (size_t i = 0; i < lasers.size(); ++i) {
            // The lead time includes the same stagger that start() uses as delay. With T 2 the
            // three lasers aim 2.66, 2.86 and 3.06 s ahead.
            const double h = 2.66 + 0.1 * T * static_cast<double>(i);
            GridPtr cell;
            if (i == 0 && priority) {
                cell = predicted(*priority, h);
                // The priority monster's group leads the order, so the next laser starts from the
                // group after it.
                ++next;
            } else {
                // Looks for a cell in a column no earlier laser took. After ten tries the last
                // candidate stands even if its column is taken, which bounds the search on narrow
                // paths.
                for (int tries = 0; tries < 10; ++tries) {
                    if (next < order.size()) {
                        const auto& from = order[next++];
                        cell = predicted(*groups[from].front(), h);
                    } else {
                        // With the groups used up, a random cell of path 1 serves, from index 2
                        // on; a path under 3 cells gives index 1.
                        const int n = pathLength(1);
                        cell = n >= 3 ? GameMap::getPathGrid(1, engine::Random::nextInt(2, n - 1))
                                      : GameMap::getPathGrid(1, 1);
                    }
                    if (!cell || std::find(columns.begin(), columns.end(), cell->gridX) == columns.end())
                        break;
                }
            }
            lasers[i].cell = cell;
            if (cell)
                columns.push_back(cell->gridX);
        }
    }

    // Shows the target marker on the laser's cell and starts the burn when the marker's movement
    // completes. Does nothing for a laser without a cell or once finish() has given up the holder.
    void light(size_t i)
    {
        auto self = shared_from_this();
        auto& laser = lasers[i];
        if (!laser.cell || !holder)
            return;
        auto marker = Global::createCCSEffect("eff_ui_sphinx_target", {}, [self, i](engine::Armature& a,
                                                                                    engine::MovementEventType type,
                                                                                    const std::string&) {
            if (type != engine::MovementEventType::Complete)
                return;
            // Keeps the armature alive through its own callback when its parent lets go of it.
            auto keep = a.shared_from_this();
            if (a.getParent())
                a.removeFromParent();
            self->burning(i);
        });
        // An effect without movements never completes: light at once.
        if (!marker || marker->armature()->getAnimation().getMovementCount() == 0) {
            burning(i);
            return;
        }
        marker->armature()->setPosition(laser.cell->getPosition());
        holder->addChild(marker->armature());
    }

    void burning(size_t i)
    {
        auto self = shared_from_this();
        auto& laser = lasers[i];
        if (!holder)
            return;
        laser.lit = true;
        // The effect's callback needs its own copy, because tick() clears laser.cell when the time
        // is up.
        const auto cell = laser.cell;
        auto fx = Global::createCCSEffect("eff_sphinx_laser", {}, [self, cell](engine::Armature&,
                                                                                engine::MovementEventType type,
                                                                                const std::string&) {
            // Damage follows the animation: each completed loop burns the cell once more, after
            // the first burn made at once below.
            if (type == engine::MovementEventType::LoopComplete || type == engine::MovementEventType::Complete)
                self->burn(cell);
        });
        if (fx) {
            fx->armature()->setPosition(cell->getPosition());
            holder->addChild(fx->armature());
            laser.node = fx->armature();
        }
        burn(cell);
        // One timer serves all lasers, so only the first to light starts it.
        if (!ticking) {
            ticking = true;
            holder->schedule([self](float dt) { self->tick(dt); }, "lasers", kTick);
        }
    }

    // Counts down the burning lasers and ends the strike when none burns and none is still to
    // come.
    void tick(float dt)
    {
        bool anyLit = false;
        for (auto& laser : lasers) {
            if (!laser.lit)
                continue;
            laser.left -= dt;
            // The small tolerance absorbs rounding from repeated subtraction, which could
            // otherwise cost an extra tick.
            if (laser.left <= 1e-6) {
                laser.lit = false;
                laser.left = 0;
                // Without its cell the laser no longer counts as pending in the test below.
                laser.cell = nullptr;
                if (laser.node && laser.node->getParent())
                    laser.node->removeFromParent();
                laser.node.reset();
            } else {
                anyLit = true;
            }
        }
        // Keeps the strike going while a later laser still waits for its delay or marker, even if
        // the earlier ones have burnt out.
        const bool pending = std::any_of(lasers.begin(), lasers.end(), [](const Laser& l) { return l.cell && !l.lit; });
        if (anyLit || pending)
            return;
        finish();
    }

    void finish()
    {
        // Dropping the timer can release the callback that holds this strike, so a local owner is
        // needed until the end.
        auto self = shared_from_this();
        finished = true;
        if (holder) {
            holder->unschedule("lasers");
            // Emptying the member makes any late light() or burning() return early.
            auto h = std::move(holder);
            h->runAction(engine::RemoveSelf::create());
        }
        auto b = block.lock();
        if (!b || !b->armature)
            return;
        auto& animation = b->armature->getAnimation();
        // The callback is stored in the obstacle's own armature, so a shared pointer here would
        // make the two keep each other alive.
        std::weak_ptr<InteractionBlock> weak = b;
        animation.setFrameEventCallFunc([](engine::Armature&, const std::string& event, int) {
            if (event == "onSoundCB")
                engine::Audio::getInstance().playEffect("music/Power_Off.mp3");
        });
        animation.setMovementEventCallFunc(
            [weak](engine::Armature& a, engine::MovementEventType type, const std::string&) {
                if (type != engine::MovementEventType::Complete && type != engine::MovementEventType::LoopComplete)
                    return;
                a.getAnimation().setMovementEventCallFunc(nullptr);
                a.getAnimation().setFrameEventCallFunc(nullptr);
                if (auto o = weak.lock())
                    o->cool();
            });
        // The obstacle cools down when this movement ends, or at once if it cannot be played.
        if (!animation.play(triggerIdle)) {
            animation.setMovementEventCallFunc(nullptr);
            animation.setFrameEventCallFunc(nullptr);
            b->cool();
        }
    }

    void start()
    {
        auto self = shared_from_this();
        choose();
        for (size_t i = 0; i < lasers.size(); ++i) {
            // With T 2 the lasers start after 0, 0.2 and 0.4 s; the first is lit directly, without
            // a timer.
            const float delay = static_cast<float>(0.1 * T * static_cast<double>(i));
            if (delay <= 0)
                light(i);
            else
                holder->scheduleOnce([self, i](float) { self->light(i); }, delay, "laser" + std::to_string(i));
        }
        // With no cell at all no laser ever lights and the timer never starts, so nothing else
        // would end the strike.
        if (std::none_of(lasers.begin(), lasers.end(), [](const Laser& l) { return static_cast<bool>(l.cell); }))
            finish();
    }
};

}  // namespace

// Prepares the strike and plays the obstacle's skill movement. Its "onEffect" frame event releases
// the ball, and the ball's completion calls start(). Where the armature, the movement or the ball
// is lacking, start() runs straight away.
void sphinxAttackEx(const std::shared_ptr<InteractionBlock>& block, const Global::BlockCsvRecord& row)
{
    if (!block)
        return;
    auto strike = std::make_shared<Strike>();
    strike->block = block;
    // The row holds milliseconds: 2000 gives T 2.
    strike->T = row.ActivationTime / 1000.0;
    strike->damage = Formula::countSphinxAttack(block->level);
    strike->hitEffect = row.HitEffect;
    strike->triggerIdle = row.TriggerIdle;
    for (int i = 0; i < 3; ++i)
        strike->lasers.push_back({nullptr, strike->T * (1 + 0.1 * i), false, nullptr});
    strike->holder = engine::Node::create();
    if (MonsterManager::mLayer)
        MonsterManager::mLayer->addChild(strike->holder, 1);
    // Taken off with the monster layer before the lasers are done: the obstacle still cools down.
    std::weak_ptr<Strike> weakStrike = strike;
    // Held weakly because the strike owns this node; a shared pointer would form a cycle.
    strike->holder->setOnExitCallback([weakStrike] {
        auto s = weakStrike.lock();
        if (!s || s->finished)
            return;
        s->finished = true;
        // The obstacle may have been cleared in the meantime, so it cools down only if BlockMng
        // still finds it.
        if (auto b = s->block.lock(); b && BlockMng::getBlock(b))
            b->cool();
    });
    if (!block->armature) {
        strike->start();
        return;
    }
    auto& animation = block->armature->getAnimation();
    // Drops the movement callback left from before, so that it does not answer to the skill
    // movement.
    animation.setMovementEventCallFunc(nullptr);
    std::weak_ptr<InteractionBlock> weak = block;
    animation.setFrameEventCallFunc([strike, weak](engine::Armature& a, const std::string& event, int) {
        if (event == "onSoundCB") {
            engine::Audio::getInstance().playEffect("music/Power_On.mp3");
            return;
        }
        if (event != "onEffect")
            return;
        a.getAnimation().setFrameEventCallFunc(nullptr);
        auto ball = Global::createCCSEffect("eff_sphinx_Laser_ball", {}, [strike](engine::Armature& b,
                                                                                   engine::MovementEventType type,
                                                                                   const std::string&) {
            if (type != engine::MovementEventType::Complete)
                return;
            auto keep = b.shared_from_this();
            if (b.getParent())
                b.removeFromParent();
            strike->start();
        });
        if (!ball || !strike->holder || ball->armature()->getAnimation().getMovementCount() == 0) {
            strike->start();
            return;
        }
        const auto at = a.getBoneWorldPosition("baoshihongguang");
        // The bone's position is in world coordinates, while the ball becomes a child of the
        // holder.
        ball->armature()->setPosition(strike->holder->convertToNodeSpace(at));
        strike->holder->addChild(ball->armature(), 1);
    });
    if (!animation.play(row.PlayerSkillAct, 0)) {
        animation.setFrameEventCallFunc(nullptr);
        strike->start();
    }
}

namespace {

// The twelve cells around a bog whose bottom-left cell is b, with the movement for each.
const std::vector<std::pair<int, const char*>>& ring()
{
    // The offsets take a step of 1 as one column right and 10 as one row up. A bog at 45 covers
    // 45, 46, 55 and 56, so 44 and 54 lie on its left and 65 and 66 above it.
    static const std::vector<std::pair<int, const char*>> cells = {
        {-1, "Cast_L"},  {9, "Cast_L"},   {-11, "Cast_LB"}, {-10, "Cast_B"}, {-9, "Cast_B"}, {-8, "Cast_RB"},
        {2, "Cast_R"},   {12, "Cast_R"},  {19, "Cast_LT"},  {20, "Cast_T"},  {21, "Cast_T"}, {22, "Cast_RT"}};
    return cells;
}

// One activation of the bog. `active` is the time left, `pause` the rest between catches, and
// `ready` is false while a swallowing movement plays.
struct Swallow : std::enable_shared_from_this<Swallow> {
    std::weak_ptr<InteractionBlock> block;
    engine::NodePtr holder;
    bool finished = false;
    double active = 0;
    double pause = 0;
    bool ready = true;
    double damage = 0;
    MonsterPtr victim;

    void tick(float dt)
    {
        auto b = block.lock();
        if (!b)
            return;
        // The active time also runs while a movement plays, but the end waits until that movement
        // is over.
        active -= dt;
        if (!ready)
            return;
        if (active < 0) {
            finished = true;
            b->unScheduleUpdate();
            if (holder) {
                holder->unschedule("swallow");
                auto h = std::move(holder);
                if (h->getParent())
                    h->removeFromParent();
            }
            b->cool();
            return;
        }
        // The rest is counted only while ready, so it starts after the movement and not at the
        // catch.
        if (pause > 0) {
            pause -= dt;
            return;
        }
        catchOne(*b);
    }

    // Takes the first live monster that is near enough and stands on a ring cell, then returns;
    // with none the next tick tries again.
    void catchOne(InteractionBlock& b)
    {
        const int base = b.containList.empty() ? 0 : b.containList.front();
        const auto centre = b.getPosition();
        for (const auto& m : BlockMng::liveMonsters()) {
            // Cell IDs alone could match a cell at the far end of a neighbouring row. With square
            // cells, a side cell's centre is about 1.58 widths away and a corner cell's about
            // 2.12, so a corner catches only on its inner part.
            if (m->getPosition().distance(centre) > 2.1 * Global::gridWidth)
                continue;
            auto cell = GameMap::getGrid(m->getPosition());
            if (!cell)
                continue;
            const char* movement = nullptr;
            for (const auto& [offset, name] : ring())
                if (cell->getID() == base + offset)
                    movement = name;
            if (!movement)
                continue;
            victim = m;
            // An ordinary monster is stopped and emptied of money and hit points at the catch,
            // though it is removed only in swallowed(). A boss walks on and just takes damage
            // later.
            if (m->getType() != "Boss") {
                m->mGetMoney = 0;
                m->mHp = 0;
                m->stopMoving();
                m->exeBreakFunc();
                if (m->mDisplay && m->mDisplay->getHpBar())
                    m->mDisplay->getHpBar()->setVisible(false);
            }
            // Must come before play(), which sets ready again itself when there is no movement to
            // wait for.
            ready = false;
            pause = 3;
            play(b, movement);
            return;
        }
    }

    void play(InteractionBlock& b, const std::string& movement)
    {
        auto self = shared_from_this();
        if (!b.armature) {
            swallowed();
            ready = true;
            return;
        }
        auto& animation = b.armature->getAnimation();
        // Shared by both callbacks, so the victim is swallowed once whether or not the movement
        // carries the "onEffect" event.
        auto fired = std::make_shared<bool>(false);
        animation.setFrameEventCallFunc([self, fired](engine::Armature&, const std::string& event, int) {
            if (event != "onEffect" || *fired)
                return;
            *fired = true;
            self->swallowed();
        });
        animation.setMovementEventCallFunc([self, fired](engine::Armature& a, engine::MovementEventType type,
                                                        const std::string&) {
            if (type != engine::MovementEventType::Complete)
                return;
            a.getAnimation().setFrameEventCallFunc(nullptr);
            a.getAnimation().setMovementEventCallFunc(nullptr);
            // The movement ended without its frame event, so the swallow is made up for here.
            if (!*fired) {
                *fired = true;
                self->swallowed();
            }
            a.getAnimation().play("jihuo03");
            self->ready = true;
        });
        if (!animation.play(movement, 0)) {
            animation.setFrameEventCallFunc(nullptr);
            animation.setMovementEventCallFunc(nullptr);
            swallowed();
            ready = true;
        }
    }

    void swallowed()
    {
        auto m = std::move(victim);
        victim.reset();
        // The monster may have died or left during the movement, so it must still be registered.
        if (!m || m->mDeleted || !MonsterManager::mAllMonsters.count(m->UUID))
            return;
        if (m->getType() == "Boss") {
            const double loss = Formula::getBombABlockHurt(1, m->mHp, TollgateData::getCurrentID(), damage);
            (void)m->beAttackByHurt(kNoTower, 4, loss);
            return;
        }
        auto b = block.lock();
        const float s = Global::scaleFactor;
        const auto over = b ? b->getPosition() : m->getPosition();
        // The callback owns the monster until the actions have run, and only then removes it.
        auto done = [m] { m->remove(false); };
        engine::NodePtr node = m->mDisplay ? m->mDisplay->getArmature() : nullptr;
        if (!node) {
            done();
            return;
        }
        engine::BezierConfig curve{{over.x, over.y + 250 * s}, {over.x, over.y + 250 * s}, {over.x, over.y + 40 * s}};
        node->runAction(engine::Sequence::create({engine::BezierTo::create(0.2f, curve), engine::ScaleTo::create(0.2f, 0.2f),
                                                  engine::CallFunc::create(done)}));
    }
};

}  // namespace

void bogAttack(const std::shared_ptr<InteractionBlock>& block, const Global::BlockCsvRecord& row)
{
    if (!block)
        return;
    auto swallow = std::make_shared<Swallow>();
    swallow->block = block;
    // The activation time counts six times over: 2000 ms keeps the bog active for 12 s.
    swallow->active = row.ActivationTime / 1000.0 * 6;
    swallow->damage = row.Damage;
    swallow->holder = engine::Node::create();
    if (MonsterManager::mLayer)
        MonsterManager::mLayer->addChild(swallow->holder, 1);
    // This timer's callback holds the swallow alive after the function returns.
    swallow->holder->schedule([swallow](float dt) { swallow->tick(dt); }, "swallow", kTick);
    // Taken off with the monster layer before its time is up: the bog still cools down.
    std::weak_ptr<Swallow> weak = swallow;
    swallow->holder->setOnExitCallback([weak] {
        auto s = weak.lock();
        if (!s || s->finished)
            return;
        s->finished = true;
        if (auto b = s->block.lock(); b && BlockMng::getBlock(b))
            b->cool();
    });
}

// The end point is fixed at launch and does not follow the monster. The target is looked up again
// by id on landing, so one that is gone by then takes no damage.
void bulletBeam(float x, float y, int monsterId, const std::string& hitEffect, const std::string& beamEffect,
                double damage)
{
    auto target = MonsterManager::getMonster(monsterId);
    if (!target)
        return;
    const engine::Vec2 from{x, y};
    const auto to = target->getArmaturePosition();
    auto node = engine::Node::create();
    node->setPosition(from);
    node->setRotation(static_cast<float>(Global::countAngleForUp(from, to)));
    // Without its row the beam flies unseen and still lands.
    if (beamEffect.size() >= 2 && !Global::MonsterEffectCsv.find(beamEffect))
        Global::reportMissingFrameEvent("the beam effect " + beamEffect + " has no row");
    else if (auto fx = Global::createCCSEffect(beamEffect))
        node->addChild(fx->armature());
    // The strings are captured as copies because the caller's may be gone after the flight. The
    // node is held weakly, as it runs the action that holds this callback.
    auto land = [monsterId, hitEffect, damage, weak = std::weak_ptr<engine::Node>(node)] {
        if (auto n = weak.lock())
            BulletLayer::removeChild(n);
        if (auto m = MonsterManager::getMonster(monsterId))
            hurt(*m, damage, hitEffect);
    };
    node->runAction(engine::Sequence::create({engine::MoveTo::create(0.3f, to), engine::CallFunc::create(land)}));
    if (BulletLayer::mInstance)
        BulletLayer::addChild(node, BulletLayer::kTagContainer);
}

}  // namespace BlockAttack
