// The monster skill runner: target choice, the can-cast test, the idle phase, the cast by caster
// type, the release on the caster's effects and the landing on each target.
#include "Monster/MonsterSkill.hpp"

#include "Block/BlockMng.hpp"
#include "Monster/MonsterDisplay.hpp"
#include "Monster/MonsterManager.hpp"
#include "Monster/MonsterSkillRun.hpp"
#include "battle/GameMap.hpp"
#include "battle/Grid.hpp"
#include "core/CCBNode.hpp"
#include "core/Global.hpp"
#include "core/StringUtil.hpp"
#include "engine/Actions.hpp"
#include "engine/Log.hpp"

#include <algorithm>
#include <cmath>

namespace MonsterSkillRun {

// Looks at monster, then tower, then block, so the first pointer set decides. A block stands at
// the first cell of its containList. An empty target, or a block with no known cell, gives the
// origin.
engine::Vec2 Target::position() const
{
    if (monster)
        return monster->getPosition();
    if (tower)
        return tower->getPosition();
    if (block && !block->containList.empty())
        if (const auto cell = GridTable.find(block->containList.front()))
            return cell->getPosition();
    return {};
}

// A monster ends with its mDeleted flag and a block when its hit points reach 0.
bool Target::ended() const
{
    if (monster)
        return monster->mDeleted;
    // Without an isDeleted hook a tower counts as still there.
    if (tower)
        return MonsterSkillTowers::link.isDeleted && MonsterSkillTowers::link.isDeleted(*tower);
    if (block)
        return block->getHp() <= 0;
    // A target holding no pointer counts as ended, so canCast drops it and land passes over it.
    return true;
}

}  // namespace MonsterSkillRun

namespace {

using namespace MonsterSkillRun;
// The hooks through which this code reaches the towers. Each can be unset, so callers test a hook
// before they call it.
auto& towers() { return MonsterSkillTowers::link; }

float distance(engine::Vec2 a, engine::Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Whether a thing at `at` lies in the named area around P, with R in map units rather than cells.
// An unknown area name matches nothing; "self" and "view" are handled by chooseTargets before it
// gets here.
bool areaTest(const std::string& area, engine::Vec2 P, engine::Vec2 at, bool isCaster, float R)
{
    const float d = distance(P, at);
    if (area == "circle")
        return d <= R;
    if (area == "row" || area == "column") {
        const auto a = GameMap::getGrid(P);
        const auto b = GameMap::getGrid(at);
        if (!a || !b)
            return false;
        // Being in the same row or column is not enough, the distance must fit too. A position off
        // the grid has already failed above.
        return (area == "row" ? a->gridY == b->gridY : a->gridX == b->gridX) && d <= R;
    }
    // This is the one area that leaves the caster out; "circle", "row" and "column" can pick the
    // caster itself.
    if (area == "other")
        return !isCaster && d <= R;
    return false;
}

bool statusTest(const Row& row, const Target& t)
{
    // TargetStatusData is a fraction of the maximum and the test is strict: with 0.5 and a maximum
    // of 200, a monster at 99 passes and one at 100 does not. Towers and blocks fail this status.
    if (row.TargetStatus == "BelowHp")
        return t.monster && t.monster->getHp() < row.TargetStatusData * t.monster->getMaxHp();
    // Only a tower can fail here; monsters pass, and so does a tower when no isDebuffed hook is
    // set.
    if (row.TargetStatus == "NoDebuff")
        return !t.tower || !towers().isDebuffed || !towers().isDebuffed(*t.tower);
    return true;
}

// Sorts by distance to P and cuts the list to `count`. Equal distances keep their incoming order,
// which for monsters is rising UUID. A negative count is treated as 0 and empties the list.
void nearestFirst(std::vector<Target>& list, engine::Vec2 P, int count)
{
    std::stable_sort(list.begin(), list.end(),
                     [P](const Target& a, const Target& b) { return distance(P, a.position()) < distance(P, b.position()); });
    if (list.size() > static_cast<size_t>(std::max(0, count)))
        list.resize(static_cast<size_t>(std::max(0, count)));
}

std::vector<Target> monsterCandidates(const Run& run, const Monster& caster, double rangeCells)
{
    const auto& row = *run.row;
    // The extra 1 keeps a target at the very edge in range despite float rounding: 2 cells of
    // width 80 give 161.
    const float R = static_cast<float>(rangeCells * Global::gridWidth + 1);
    std::vector<Target> list;
    for (const auto& [uuid, m] : MonsterManager::mAllMonsters) {
        // A row with a SummonID considers only monsters of that name.
        if (!row.SummonID.empty() && m->mName != row.SummonID)
            continue;
        Target t{m, nullptr, nullptr};
        if (areaTest(row.TargetArea, run.P, m->getPosition(), m.get() == &caster, R) && statusTest(row, t))
            list.push_back(t);
    }
    nearestFirst(list, run.P, row.TargetNumber);
    return list;
}

// Towers in a strip three cells wide ahead of the caster, walked outward step by step. The result
// is in walking order and is not sorted by distance. It uses the row's own Range and the direction
// stored in the run; an unknown direction gives no towers.
std::vector<Target> viewTowers(const Run& run)
{
    const auto& row = *run.row;
    std::vector<Target> list;
    const auto cell = GameMap::getGrid(run.P);
    if (!cell || !towers().towerAt)
        return list;
    const int g = cell->getID();
    // One cell more than Range, so that the side cells fit: at Range 2 the farthest side cell is
    // about 2.24 cells from the middle of the caster's cell, under the limit of 3.
    const float limit = static_cast<float>((row.Range + 1) * Global::gridWidth);
    // The fraction is cut off, so a Range of 2.5 walks 2 steps.
    const int steps = static_cast<int>(row.Range);
    for (int k = 1; k <= steps; ++k) {
        // Cell ids step by 1 along a row and by 10 between rows. From cell 45 heading "R", the
        // first step tries 46, then 56, then 36: straight ahead before the two sides.
        int ids[3] = {0, 0, 0};
        const auto& d = run.direction;
        if (d == "L")
            ids[0] = g - k, ids[1] = g - k + 10, ids[2] = g - k - 10;
        else if (d == "R")
            ids[0] = g + k, ids[1] = g + k + 10, ids[2] = g + k - 10;
        else if (d == "T")
            ids[0] = g + 10 * k, ids[1] = g + 10 * k + 1, ids[2] = g + 10 * k - 1;
        else if (d == "B")
            ids[0] = g - 10 * k, ids[1] = g - 10 * k + 1, ids[2] = g - 10 * k - 1;
        else
            return list;
        for (int id : ids) {
            if (static_cast<int>(list.size()) >= row.TargetNumber)
                return list;
            const auto c = GridTable.find(id);
            const auto tower = c ? towers().towerAt(id) : nullptr;
            if (!tower)
                continue;
            // A tower beyond the limit ends the whole search rather than being skipped; those
            // found so far are kept.
            if (distance(c->getPosition(), run.P) > limit)
                return list;
            Target t{nullptr, tower, nullptr};
            if (statusTest(row, t))
                list.push_back(t);
        }
    }
    return list;
}

// Picks the targets by TargetType and TargetArea. `rangeCells` is a parameter because
// releaseTargets calls this again with ExtraRange; the "view" and "Obstacle" choices do not use
// it. An unknown type gives no targets.
std::vector<Target> chooseTargets(const Run& run, const Monster& caster, double rangeCells)
{
    const auto& row = *run.row;
    if (row.TargetNumber == 0)
        return {};
    // "self" is tested before TargetType, so it applies whatever type the row names. The cast is
    // needed because the caster arrives const while a Target holds a mutable pointer.
    if (row.TargetArea == "self")
        return {Target{std::const_pointer_cast<Monster>(caster.shared_from_this()), nullptr, nullptr}};
    if (row.TargetType == "monster")
        return monsterCandidates(run, caster, rangeCells);
    if (row.TargetType == "tower" && row.TargetArea == "view")
        return viewTowers(run);
    if (row.TargetType == "tower") {
        std::vector<Target> list;
        if (!towers().towers)
            return list;
        const float R = static_cast<float>(rangeCells * Global::gridWidth + 1);
        for (const auto& tower : towers().towers()) {
            // Skips towers that are locked already; markTowers sets that lock on the towers a cast
            // has chosen.
            if (towers().isLocked && towers().isLocked(*tower))
                continue;
            Target t{nullptr, tower, nullptr};
            if (areaTest(row.TargetArea, run.P, tower->getPosition(), false, R) && statusTest(row, t))
                list.push_back(t);
        }
        nearestFirst(list, run.P, row.TargetNumber);
        return list;
    }
    if (row.TargetType == "Obstacle") {
        // The plain obstacle right, else left, of the caster's cell, when the caster walks along the
        // middle of that row.
        const auto cell = GameMap::getGrid(run.P);
        if (!cell)
            return {};
        for (const int id : {cell->getID() + 1, cell->getID() - 1}) {
            const auto side = GridTable.find(id);
            // The neighbour's centre must be less than 1 unit above or below the caster. This also
            // rejects an id whose cell lies in another row.
            if (!side || std::abs(side->getPosition().y - run.P.y) >= 1.f)
                continue;
            if (auto block = BlockMng::getBlockByGID(id);
                block && block->getCanBeAttacked() && block->getIfCanInteraction() == 0)
                return {Target{nullptr, nullptr, block}};
        }
    }
    return {};
}

// Takes the marks off the towers in `marked`, not those in `targets`, because a SnowBowling run
// can mark towers it does not target. Deleted towers are left alone.
void removeMarks(const RunPtr& run)
{
    if (run->row->IsExclamation != 1 || !towers().removeSurprise)
        return;
    for (const auto& tower : run->marked)
        if (!towers().isDeleted || !towers().isDeleted(*tower))
            towers().removeSurprise(*tower);
}

// Locks every target tower, whether or not the row shows marks, then collects and marks the towers
// to warn. It runs before the run becomes shared, hence the plain pointer.
void markTowers(Run* run)
{
    const auto& row = *run->row;
    for (const auto& t : run->targets)
        if (t.tower && towers().setLocked)
            towers().setLocked(*t.tower, true);
    if (row.IsExclamation != 1)
        return;
    // Marks the towers along the caster's row on the side of the first target. With a cell width
    // of 80 and the caster at x 200, a target to the right samples 280, 360 and on to the screen
    // edge; otherwise it samples 40, 120 and 200.
    if (row.Type == "SnowBowling") {
        if (run->targets.empty() || !towers().towerAt)
            return;
        const float w = Global::gridWidth;
        std::vector<float> xs;
        if (run->targets.front().position().x > run->P.x)
            for (float x = run->P.x + w; x <= Global::winSize.width; x += w)
                xs.push_back(x);
        else
            for (float x = w / 2.f; x <= run->P.x; x += w)
                xs.push_back(x);
        for (float x : xs)
            if (const auto cell = GameMap::getGrid(x, run->P.y))
                if (auto tower = towers().towerAt(cell->getID()))
                    run->marked.push_back(tower);
    } else {
        for (const auto& t : run->targets)
            if (t.tower)
                run->marked.push_back(t.tower);
    }
    if (towers().showSurprise)
        for (const auto& tower : run->marked)
            towers().showSurprise(*tower);
}

// Drops ended targets from the run, then decides. It is called at the try and again when the idle
// phase is over, so targets lost in between no longer count.
bool canCast(Run* run, const Monster& caster)
{
    auto& list = run->targets;
    list.erase(std::remove_if(list.begin(), list.end(), [](const Target& t) { return t.ended(); }), list.end());
    const auto& row = *run->row;
    // Rebirth ignores the target list and depends only on monsters waiting in mToRebirthList.
    if (row.Type == "Rebirth")
        return !caster.mToRebirthList.empty();
    // One target is enough even if the row asks for three. The equality lets a row with
    // TargetNumber 0 cast with an empty list, and a DieCaster needs no target.
    return static_cast<int>(list.size()) == row.TargetNumber || !list.empty() || row.CasterType == "DieCaster";
}

// Turns the caster left or right towards its first target, measured from the position stored at
// the try. With no target, an ended monster or tower, or an equal x, it keeps the walking
// direction.
std::string facing(const RunPtr& run, const Monster& caster)
{
    if (run->targets.empty())
        return caster.mMoveDirection;
    if (run->targets.front().block)
        return run->targets.front().position().x < run->P.x ? "L" : "R";
    if (run->targets.front().ended())
        return caster.mMoveDirection;
    const float x = run->targets.front().position().x;
    if (run->P.x > x)
        return "L";
    if (run->P.x < x)
        return "R";
    return caster.mMoveDirection;
}

void unlock(const Target& t)
{
    if (t.tower && towers().setLocked)
        towers().setLocked(*t.tower, false);
}

// Applies the skill. Summoning, rebirth and splitting land once for the whole cast; other types
// land on each live target, at once or after a projectile's flight.
void land(const RunPtr& run, const std::vector<Target>& targets)
{
    const auto caster = run->caster.lock();
    const auto& row = *run->row;
    // release marks a splitting caster deleted before its landing, so that type must be let
    // through here.
    if ((!caster || caster->mDeleted) && row.Type != "Spliter")
        return;
    if (row.Type == "Summon" || row.Type == "SummonThrow" || row.Type == "Rebirth" || row.Type == "Spliter") {
        landOnce(run);
        return;
    }
    for (const auto& t : targets) {
        if (t.ended())
            continue;
        if (row.ProjectileEffect.empty() || !MonsterManager::mLayer) {
            landOn(run, t);
            unlock(t);
            continue;
        }
        // The projectile art hangs under a plain node. If the art fails to load, the error is
        // logged and the empty node still flies, so the skill still lands.
        engine::NodePtr node = engine::Node::create();
        try {
            node->addChild(CCBNode::create(row.ProjectileEffect)->node());
        } catch (const std::exception& e) {
            engine::logError(e.what());
        }
        node->setPosition(run->P);
        MonsterManager::mLayer->addChild(node);
        // The node owns the action and its callback; a strong pointer in there would make the node
        // keep itself alive.
        std::weak_ptr<engine::Node> weak = node;
        // The flight takes 0.2 seconds to where the target stood at launch; the node does not
        // follow a moving target.
        node->runAction(engine::Sequence::create({engine::MoveTo::create(0.2f, t.position()),
                                                  engine::CallFunc::create([run, t, weak] {
                                                      // A target that ended during the flight is not hit,
                                                      // but its lock is still released.
                                                      if (!t.ended())
                                                          landOn(run, t);
                                                      unlock(t);
                                                      if (auto n = weak.lock())
                                                          n->removeFromParent();
                                                  })}));
    }
}

// Whether an effect node will ever send its frame events: without art it has no movement.
bool playsEvents(const engine::NodePtr& node)
{
    auto arm = std::dynamic_pointer_cast<engine::Armature>(node);
    return arm && arm->getAnimation().getMovementCount() > 0;
}

// Hands the landing to an effect's frame event, or runs it directly when no effect can send one.
// `targets` is copied into the landing because the event comes after this call has returned.
void release(const RunPtr& run, std::vector<Target> targets)
{
    const auto caster = run->caster.lock();
    const auto& row = *run->row;
    auto landing = [run, targets] { land(run, targets); };
    bool carried = false;
    if (caster && caster->mDisplay) {
        const auto display = caster->mDisplay;
        if (!row.CasterFrontEffect.empty()) {
            const auto node = display->attachCCSEffect(row.CasterFrontEffect, landing);
            carried = node && playsEvents(node);
            if (row.Type == "Spliter") {
                // The splitting caster counts as deleted from here on. Its armature, shadow and
                // bar are hidden one by one, while the display itself stays to carry the front
                // effect.
                caster->mDeleted = true;
                for (const auto& n : {engine::NodePtr(display->getArmature()), display->getShadow(), display->getHpBar()})
                    if (n)
                        n->setVisible(false);
            }
        }
        if (!row.CasterBackEffect.empty()) {
            // If the front effect already carries the landing, the back one gets an empty
            // callback; otherwise the skill would land twice.
            const auto node = display->attachCCSEffect(row.CasterBackEffect, carried ? std::function<void()>{} : landing);
            carried = carried || (node && playsEvents(node));
        }
    } else if (row.Type == "Spliter" && caster) {
        caster->mDeleted = true;
    }
    // Neither effect can carry the landing (none given, or no art to send its frame): it lands now.
    if (!carried)
        landing();
}

// With an ExtraRange above Range, monster targets are chosen anew at release: Range 2 and
// ExtraRange 4 need a monster within 2 cells to start but reach those within 4. The distance is
// still taken from the position stored at the try.
std::vector<Target> releaseTargets(const RunPtr& run, const Monster& caster)
{
    const auto& row = *run->row;
    if (row.TargetType == "monster" && row.ExtraRange > row.Range)
        return chooseTargets(*run, caster, row.ExtraRange);
    return run->targets;
}

// AllCaster and DieCaster play one animation for all targets; OneCaster plays one for each target
// in turn.
void startCast(const RunPtr& run)
{
    const auto caster = run->caster.lock();
    if (!caster)
        return;
    const auto& row = *run->row;
    const auto display = caster->mDisplay;
    if (row.CasterType == "AllCaster" || row.CasterType == "DieCaster") {
        // With no animation to wait for, the end functions and the release both run right here.
        if (row.CasterAnimation.empty() || !display) {
            caster->exeSkillFunc();
            release(run, releaseTargets(run, *caster));
            return;
        }
        std::weak_ptr<Monster> weak = caster;
        // Targets are settled when this callback runs, not now. The caster stores the function, so
        // it is captured weakly to avoid owning itself.
        caster->mFrameCbFunc = [run, weak] {
            if (auto c = weak.lock())
                release(run, releaseTargets(run, *c));
        };
        // Shared by all copies of the end callback, so that the cast ends once even if the
        // callback is called again.
        auto ended = std::make_shared<bool>(false);
        display->playAnimation(row.CasterAnimation, facing(run, *caster), [run, weak, ended] {
            auto c = weak.lock();
            if (!c || *ended)
                return;
            *ended = true;
            c->exeSkillFunc();
            c->isCaster = false;
            const auto& r = *run->row;
            // The buff animation follows only on a caster the row applies to: no SummonID, or its
            // own name. mDeleted is tested because the end functions just run may have removed the
            // caster.
            if ((r.SummonID.empty() || r.SummonID == c->mName) && c->mDisplay && !c->mDeleted) {
                if (!r.BuffStartAnimation.empty()) {
                    std::weak_ptr<Monster> again = c;
                    const std::string loop = r.BuffAnimation;
                    // The start animation plays first and its end switches to the lasting one,
                    // using the direction the monster has by then.
                    c->mDisplay->playAnimation(r.BuffStartAnimation, c->mMoveDirection, [again, loop] {
                        if (auto m = again.lock(); m && m->mDisplay && !loop.empty())
                            m->mDisplay->playAnimation(loop, m->mMoveDirection);
                    });
                } else if (!r.BuffAnimation.empty()) {
                    c->mDisplay->playAnimation(r.BuffAnimation, c->mMoveDirection);
                }
            }
        });
        caster->isCaster = true;
        return;
    }
    if (row.CasterType == "OneCaster") {
        auto turn = std::make_shared<std::function<void(size_t)>>();
        std::weak_ptr<Monster> weak = caster;
        std::weak_ptr<std::function<void(size_t)>> weakTurn = turn;
        // The turns hold themselves only through the animation that waits for the next one.
        *turn = [run, weak, weakTurn](size_t i) {
            auto c = weak.lock();
            auto self = weakTurn.lock();
            // A caster that is gone or deleted stops the sequence without running the end
            // functions.
            if (!c || c->mDeleted || !self)
                return;
            // The turn after the last target ends the cast: with two targets, turns 0 and 1
            // release and turn 2 finishes.
            if (i >= run->targets.size()) {
                c->exeSkillFunc();
                return;
            }
            const std::vector<Target> one{run->targets[i]};
            if (!c->mDisplay || run->row->CasterAnimation.empty()) {
                release(run, one);
                (*self)(i + 1);
                return;
            }
            c->mFrameCbFunc = [run, one] { release(run, one); };
            auto ended = std::make_shared<bool>(false);
            c->mDisplay->playAnimation(run->row->CasterAnimation, facing(run, *c), [self, i, ended] {
                if (*ended)
                    return;
                *ended = true;
                (*self)(i + 1);
            });
        };
        (*turn)(0);
    }
}

}  // namespace

// Tries to cast one skill row. True means that the cast or its idle phase has begun, not that it
// has landed. The caster's mSkillFuncList collects what to do at a normal end and mBreakFuncList
// what to do on an interruption.
bool MonsterSkill(const MonsterPtr& caster, const std::shared_ptr<const Global::MonsterSkillCsvRecord>& row,
                  std::function<void()> done)
{
    if (!caster || !row)
        return false;
    // Most tries find no target: the run is shared only once it casts.
    Run tried;
    tried.caster = caster;
    tried.row = row;
    // Position, heading and levels are copied now, so later steps use the values of this moment
    // even if the caster changes.
    tried.P = caster->getPosition();
    tried.path = caster->mPath;
    tried.direction = caster->mMoveDirection;
    tried.curPoint = caster->mCurPoint;
    tried.hpLevel = caster->mHpLevel;
    tried.hpRate = caster->mHpRate;
    tried.targets = chooseTargets(tried, *caster, row->Range);
    const bool towerTargets = row->TargetType == "tower";
    if (towerTargets)
        markTowers(&tried);
    if (!canCast(&tried, *caster)) {
        // A failed try empties both lists, whatever was in them, and gives back the locks that
        // markTowers took.
        caster->mSkillFuncList.clear();
        caster->mBreakFuncList.clear();
        for (const auto& t : tried.targets)
            unlock(t);
        return false;
    }
    const auto run = std::make_shared<Run>(std::move(tried));
    std::weak_ptr<Monster> weak = caster;
    if (towerTargets) {
        // An interruption must free the locks as well as the marks. The normal end below removes
        // only the marks, since land unlocks each target it hits.
        caster->mBreakFuncList.push_back([run] {
            for (const auto& t : run->targets)
                unlock(t);
            removeMarks(run);
        });
        caster->mSkillFuncList.push_back([run] { removeMarks(run); });
    }
    // A given `done` replaces the default end of a DieCaster: the caller then decides about
    // removal, otherwise the caster is removed with isGiveMoney switched off first.
    if (done) {
        caster->mSkillFuncList.push_back(std::move(done));
    } else if (row->CasterType == "DieCaster") {
        caster->mSkillFuncList.push_back([weak] {
            if (auto c = weak.lock()) {
                c->isGiveMoney = false;
                c->remove(true);
            }
        });
    }
    // Each way of ending clears the other's list, here and in the break function below, so a
    // finished cast leaves nothing to interrupt and a broken one nothing to finish.
    caster->mSkillFuncList.push_back([weak] {
        if (auto c = weak.lock())
            c->mBreakFuncList.clear();
    });
    caster->mBreakFuncList.push_back([weak] {
        if (auto c = weak.lock()) {
            c->mSkillFuncList.clear();
            if (c->mDisplay)
                c->mDisplay->stopAnimation();
        }
    });
    auto walkOn = [weak] {
        if (auto c = weak.lock())
            c->continueMoving();
    };
    // The idle phase holds the caster in place and puts off startCast to the schedule. It returns
    // before the Stop test below, so an idle row always halts the caster.
    if (!row->IdleAnimation.empty()) {
        caster->stopMoving();
        caster->mSkillFuncList.push_back(walkOn);
        // Several effects can be named, separated by semicolons; the list is kept in the run so
        // that endIdle detaches the same ones.
        run->idleEffects = string::split(row->IdleEffect, ';');
        if (caster->mDisplay)
            for (const auto& id : run->idleEffects)
                caster->mDisplay->attachCCSEffect(id);
        auto endIdle = [run, weak] {
            auto c = weak.lock();
            if (!c)
                return;
            if (c->mDisplay)
                for (const auto& id : run->idleEffects)
                    c->mDisplay->detachCCSEffect(id);
        };
        caster->mBreakFuncList.push_back([weak, endIdle] {
            if (auto c = weak.lock()) {
                c->mSkillSchedule = nullptr;
                endIdle();
                c->continueMoving();
            }
        });
        if (caster->mDisplay)
            caster->mDisplay->playAnimation(row->IdleAnimation, facing(run, *caster));
        run->idleLeft = row->IdleTime;
        // Time runs only while canUseSkill allows it. An idle of 1.0 with frames of 0.4 leaves
        // 0.6, 0.2 and then -0.2, so the cast starts on the third frame.
        caster->mSkillSchedule = [run, weak, endIdle](float dt) {
            auto c = weak.lock();
            if (!c || !c->canUseSkill())
                return;
            run->idleLeft -= dt;
            if (run->idleLeft > 0)
                return;
            c->mSkillSchedule = nullptr;
            endIdle();
            // The targets may have ended during the idle phase; if too little is left to cast, the
            // skill is broken off instead.
            if (canCast(run.get(), *c))
                startCast(run);
            else
                c->exeBreakFunc();
        };
        return true;
    }
    // Without an idle phase the caster halts only if the row says so, and walks on after either
    // ending.
    if (row->Stop == 1) {
        caster->stopMoving();
        caster->mSkillFuncList.push_back(walkOn);
        caster->mBreakFuncList.push_back(walkOn);
    }
    // This comes after the lists are filled, because a cast without animation runs its end
    // functions inside this call.
    startCast(run);
    return true;
}
