// The effects of the monster skill kinds and the placements of summoned monsters.
#include "Block/BlockMng.hpp"
#include "Monster/MonsterBuff.hpp"
#include "Monster/MonsterDisplay.hpp"
#include "Monster/MonsterManager.hpp"
#include "Monster/MonsterSkillRun.hpp"
#include "battle/BulletLayer.hpp"
#include "battle/GameMap.hpp"
#include "battle/GameScene.hpp"
#include "battle/Grid.hpp"
#include "core/Effects.hpp"
#include "core/Global.hpp"
#include "engine/Actions.hpp"
#include "engine/ArmatureData.hpp"
#include "engine/Log.hpp"
#include "engine/Random.hpp"

#include <algorithm>
#include <cmath>

namespace MonsterSkillRun {
namespace {

// Carries out what a monster skill does once it lands. landOnce handles the kinds that act once
// per run, landOn those that act on one target, and both choose the effect from the row's Type.
// The helpers work from the place, path, level and rate stored in the Run, so most of them still
// work if the caster has died meanwhile. Towers are reached through the hooks of the link. Delayed
// steps hold monsters, towers and blocks by weak pointers and look them up again when they fire.
// Summons raise MonsterManager::mSpawnNumber while a monster is on its way, and its delivery
// lowers it.
auto& towers() { return MonsterSkillTowers::link; }

// The last cell of a path is left out: a path of 12 cells gives 11. An unknown path gives 0, so
// callers must treat a result below 1 as no usable cell.
int usableEnd(int path)
{
    const auto it = GameMap::mPathArray.find(path);
    return it == GameMap::mPathArray.end() ? 0 : static_cast<int>(it->second.size()) - 1;
}

// Points count from 1. A point without a cell still yields a placement, at the zero position, so
// callers keep the point in range themselves.
Placement atPoint(int path, int point)
{
    const auto cell = GameMap::getPathGrid(path, point);
    return {cell ? cell->getPosition() : engine::Vec2{}, path, point, Monster::getDirection(path, point)};
}

// Scores each usable path cell by how many of twelve nearby cell ids hold a tower and returns the
// best. The random cell drawn first is the answer when no cell has a tower near it.
Placement mostTowers()
{
    const int paths = GameMap::getPathCount();
    // The max with 1 keeps both draws valid when there are no paths or the chosen path has no
    // usable cell.
    const int defaultPath = engine::Random::nextInt(1, std::max(1, paths));
    const int defaultPoint = engine::Random::nextInt(1, std::max(1, usableEnd(defaultPath)));
    int bestPath = defaultPath;
    int bestPoint = defaultPoint;
    int best = 0;
    // These are added to a cell's id: for id 45 the towers looked up are at 46, 44, 55, 35, 56,
    // 54, 34, 36, 47, 43, 65 and 25. Sums that name no cell are dropped by the GridTable lookup.
    static const int offsets[] = {1, -1, 10, -10, 11, 9, -11, -9, 2, -2, 20, -20};
    for (const auto& [path, ids] : GameMap::mPathArray) {
        for (int k = 1; k <= static_cast<int>(ids.size()) - 1; ++k) {
            const int id = ids[static_cast<size_t>(k - 1)];
            int score = 0;
            for (int off : offsets)
                if (GridTable.find(id + off) && towers().towerAt && towers().towerAt(id + off))
                    ++score;
            // The strict comparison keeps the first of several equal cells, and a score of 0 never
            // replaces the random default.
            if (score > best) {
                best = score;
                bestPath = path;
                bestPoint = k;
            }
        }
    }
    return atPoint(bestPath, bestPoint);
}

// The delivery of one summon: the pending count falls and the monster appears.
void deliver(const std::string& id, const Placement& at, double hpLevel, double hpRate)
{
    // Pairs with the one increment made for each placement. It runs before the spawn and whatever
    // the spawn returns, so a monster that fails to appear does not leave the count raised.
    --MonsterManager::mSpawnNumber;
    (void)MonsterManager::spawnMonsterWithPosition(id, at.direction, at.path, at.point, at.position, hpLevel, hpRate);
}

// Plays the row's effect at each placement and lets the monster appear on its "onSpawn" frame, or
// when the movement ends. Every way through the loop must lead to one delivery, or the pending
// count stays up.
void summon(const RunPtr& run)
{
    const auto& row = *run->row;
    const auto kind = Global::MonsterCsv.share(row.SummonID);
    for (const auto& at : placements(*run, row.SummonPos, row.Range, row.SummonNum)) {
        ++MonsterManager::mSpawnNumber;
        // Shared by the frame handler and the movement callback, since both may fire for one
        // effect. The first to arrive sets it; without it the count would fall twice and two
        // monsters would appear.
        auto delivered = std::make_shared<bool>(false);
        const std::string id = row.SummonID;
        const double level = run->hpLevel;
        const double rate = run->hpRate;
        auto arrive = [delivered, id, at, level, rate] {
            if (*delivered)
                return;
            *delivered = true;
            deliver(id, at, level, rate);
        };
        // The callbacks must exist before the effect does, so they reach it through this slot,
        // filled after creation. The weak pointer keeps the effect from owning itself through its
        // own handlers, and an empty slot makes remove do nothing.
        auto holder = std::make_shared<std::weak_ptr<Global::EffectArmature>>();
        auto remove = [holder] {
            if (auto fx = holder->lock())
                fx->clear();
        };
        Global::FrameHandlers handlers{{"onSpawn", [arrive, remove](const Global::MonsterEffectCsvRecord&) {
                                            arrive();
                                            remove();
                                        }}};
        // An effect that ends without its "onSpawn" still delivers, so the battle can be won.
        auto onMovement = [arrive, remove](engine::Armature&, engine::MovementEventType type, const std::string&) {
            // The start of the movement is reported too; without this return the monster would
            // appear before the effect had played.
            if (type == engine::MovementEventType::Start)
                return;
            arrive();
            remove();
        };
        Global::EffectArmaturePtr fx;
        if (Global::MonsterEffectCsv.find(row.TargetEffect))
            fx = Global::createCCSEffect(row.TargetEffect, handlers, onMovement);
        else if (!row.TargetEffect.empty())
            engine::logError("effectID:" + row.TargetEffect);
        // With no effect, no layer or no movement to play, no callback can be counted on, so the
        // monster is delivered at once.
        if (!fx || !MonsterManager::mLayer || fx->armature()->getAnimation().getMovementCount() == 0) {
            arrive();
            continue;
        }
        *holder = fx;
        fx->armature()->setPosition(at.position);
        if (kind)
            fx->armature()->setScale(static_cast<float>(kind->Scale));
        MonsterManager::mLayer->addChild(fx->armature());
    }
}

// Throws a figure of the summoned monster from the caster to each placement and swaps it for the
// real monster on landing. The kind is looked up before any count is raised, because the figure
// needs its model; a missing row therefore leaves nothing pending.
void summonThrow(const RunPtr& run)
{
    const auto& row = *run->row;
    const auto kind = Global::MonsterCsv.share(row.SummonID);
    if (!kind) {
        engine::logError("SummonThrow SkillCallback error, SummonID:" + row.SummonID + " is not in Monster.csv.");
        return;
    }
    const auto caster = run->caster.lock();
    for (const auto& at : placements(*run, row.SummonPos, row.Range, row.SummonNum)) {
        ++MonsterManager::mSpawnNumber;
        const std::string id = row.SummonID;
        const double level = run->hpLevel;
        const double rate = run->hpRate;
        const auto top = GameScene::mLayerTopMain;
        // Without the top layer there is nothing to fly on, so the monster is delivered straight
        // to its place.
        if (!top) {
            deliver(id, at, level, rate);
            continue;
        }
        engine::ArmatureDataManager::getInstance().addArmatureFileInfo(kind->ModelFile);
        auto figure = engine::Armature::create(kind->ModelID);
        figure->setScale(static_cast<float>(kind->Scale));
        // The flight starts at the displayed "MainWeapon" bone if there is one, else at the
        // caster's picture, else at the position stored in the run.
        engine::Vec2 from = caster && caster->mDisplay ? caster->mDisplay->getPosition() : run->P;
        if (caster && caster->mDisplay)
            if (const auto bone = caster->mDisplay->getArmature()->getBone("MainWeapon"); bone && bone->getDisplay())
                from = top->convertToNodeSpace(bone->getDisplayWorldPosition());
        figure->setPosition(from);
        top->addChild(figure);
        // The figure owns this action, so a strong pointer in the callback would make the two keep
        // each other alive.
        std::weak_ptr<engine::Node> weak = figure;
        figure->runAction(engine::Sequence::create({engine::MoveTo::create(0.5f, at.position),
                                                    engine::CallFunc::create([weak, id, at, level, rate] {
                                                        deliver(id, at, level, rate);
                                                        if (auto n = weak.lock())
                                                            n->removeFromParent();
                                                    })}));
    }
}

// Replaces the caster with two smaller pieces that go on from the run's path and point. Nothing
// happens if the caster is already gone.
void split(const RunPtr& run)
{
    const auto caster = run->caster.lock();
    if (!caster)
        return;
    const auto& row = *run->row;
    const std::string kind = row.SummonID.empty() ? caster->mName : row.SummonID;
    // The first positive value of Delta and TriggerData scales the health rate, else 1: with Delta
    // 0, TriggerData 0.5 and a run rate of 2, each piece gets a rate of 1.
    const double factor = row.Delta > 0 ? row.Delta : row.TriggerData > 0 ? row.TriggerData : 1;
    for (const auto& at : placements(*run, "twoSplit", row.Range, 2)) {
        auto piece = MonsterManager::spawnMonsterWithPosition(kind, at.direction, run->path, run->curPoint, at.position,
                                                              run->hpLevel, factor * run->hpRate, {.scale = 0.75f});
        if (!piece)
            continue;
        piece->setAllPosition(at.position);
        piece->mSkills.clear();
        // The pieces start clean: their statuses (the slow-down's among them) end with their undo.
        std::vector<std::shared_ptr<MonsterBuff>> entries;
        // The entries are gathered first so that remove() is not called while the map that holds
        // them is being walked. The map is cleared after the undos have run.
        for (const auto& [property, tags] : piece->mScheduleRecover)
            for (const auto& [tag, entry] : tags)
                entries.push_back(entry);
        for (auto& entry : entries)
            entry->remove();
        piece->mScheduleRecover.clear();
        piece->mSkillSchedule = nullptr;
        piece->mSkillFuncList.clear();
        piece->mBreakFuncList.clear();
    }
    // Comes last, as the pieces may take their kind from the caster's name. It runs even if a
    // piece could not be spawned.
    caster->remove(false);
}

// The tower's node on its parent, or nothing for a unit without one.
engine::NodePtr towerNode(TowerHost& tower) { return tower.getTowerSprite(); }

// Takes a tower away by BuffProperty: "Fly" hurls it off in an arc, "Die" drags it to the caster's
// stored position. Other values do nothing. The position is read first because the node moves, and
// disappear is given the place where the tower stood.
void killTower(const RunPtr& run, const TowerHostPtr& tower)
{
    const auto& row = *run->row;
    const float s = Global::scaleFactor;
    const engine::Vec2 start = tower->getPosition();
    std::weak_ptr<TowerHost> weak = tower;
    if (row.BuffProperty == "Fly") {
        const auto node = towerNode(*tower);
        Global::EffectArmaturePtr fx;
        if (Global::MonsterEffectCsv.find(row.TargetEffect))
            fx = Global::createCCSEffect(row.TargetEffect);
        if (fx && node && node->getParent()) {
            fx->armature()->setPosition(node->getPosition());
            node->getParent()->addChild(fx->armature());
        }
        // Asked before the cell is cleared, so a refusal has nothing to undo. A hook that is not
        // set counts as a refusal.
        if (!towers().beginThrow || !towers().beginThrow(*tower)) {
            // A refused throw leaves the tower in place and takes the effect away.
            if (fx)
                fx->clear();
            return;
        }
        // Done before the flight starts, so a lookup by cell, such as the snowball's repeated
        // check, does not find a tower already in the air.
        if (towers().leaveCell)
            towers().leaveCell(*tower);
        auto finish = [weak, fx, start] {
            if (fx)
                fx->clear();
            if (auto t = weak.lock(); t && !(towers().isDeleted && towers().isDeleted(*t)))
                t->disappear(start);
        };
        if (!node) {
            finish();
            return;
        }
        const auto cell = GameMap::getGrid(run->P);
        const auto towerCell = tower->getGrid();
        // The tower flies away from the caster: x offsets are negative if the caster's column is
        // higher, and positive otherwise, also for the same column or a missing cell. At scale 1
        // it ends 450 across and 350 up after one second and two full turns.
        const float h = cell && towerCell && cell->gridX > towerCell->gridX ? -1.f : 1.f;
        engine::BezierConfig curve{{0.f, 150.f * s}, {300.f * h * s, 300.f * s}, {450.f * h * s, 350.f * s}};
        node->runAction(engine::Sequence::create(
            {engine::Spawn::create({engine::BezierBy::create(1.f, curve), engine::RotateBy::create(1.f, 720.f)}),
             engine::CallFunc::create(finish)}));
    } else if (row.BuffProperty == "Die") {
        // The tower is stopped before the three-second pull, so it does not go on working while
        // its picture spirals in and shrinks to a tenth.
        if (towers().stop)
            towers().stop(*tower);
        // A tower sold during the pull has already gone: it must not disappear twice.
        auto finish = [weak, start] {
            if (auto t = weak.lock(); t && !(towers().isDeleted && towers().isDeleted(*t)))
                t->disappear(start);
        };
        const auto node = towerNode(*tower);
        if (!node) {
            finish();
            return;
        }
        node->runAction(engine::Sequence::create(
            {engine::Spawn::create({engine::SpiralTo::create(3.f, run->P, 720.f), engine::RotateBy::create(3.f, 720.f),
                                    engine::ScaleTo::create(3.f, 0.1f)}),
             engine::CallFunc::create(finish)}));
    }
}

// Pulls a tower into the caster's mouth, then heals the caster and makes the tower disappear. A
// refused throw ends the skill for this tower with no heal.
void eatTower(const RunPtr& run, const TowerHostPtr& tower)
{
    if (!towers().beginThrow || !towers().beginThrow(*tower))
        return;
    const auto caster = run->caster.lock();
    const engine::Vec2 start = tower->getPosition();
    std::weak_ptr<TowerHost> weakTower = tower;
    std::weak_ptr<Monster> weakCaster = caster;
    // The two halves stand alone: a caster that dies during the pull gets no heal, but the tower
    // still goes, since its throw has already begun.
    auto swallow = [weakTower, weakCaster, start] {
        if (auto c = weakCaster.lock())
            c->heal(35, "Monster" + c->mName, "Cure_Hit");
        if (auto t = weakTower.lock(); t && !(towers().isDeleted && towers().isDeleted(*t)))
            t->disappear(start);
    };
    const auto node = towerNode(*tower);
    // Without both pictures there is nothing to animate, so the result lands at once.
    if (!node || !caster || !caster->mDisplay || !node->getParent()) {
        swallow();
        return;
    }
    const float s = Global::scaleFactor;
    // The curve is followed in the coordinates of the node's parent, so the bone's position is
    // converted into them first.
    const auto mouth = node->getParent()->convertToNodeSpace(caster->mDisplay->getBonePosition("xiaozui"));
    const auto p = node->getPosition();
    engine::BezierConfig curve{p, {p.x - 100.f * s, p.y + 250.f * s}, mouth};
    node->runAction(engine::Spawn::create({engine::BezierTo::create(0.2f, curve), engine::ScaleTo::create(0.3f, 0.4f)}));
    // Runs beside the movement as a second action. Its 0.3 seconds match the shrinking, which
    // outlasts the 0.2 second flight.
    node->runAction(engine::Sequence::create({engine::DelayTime::create(0.3f), engine::CallFunc::create(swallow)}));
}

// Takes one bite out of an obstacle. Until the bite lands the block cannot be attacked, any click
// on it is cancelled and it is set to give no money.
void eatBlock(const RunPtr& run, const BlockPtr& block)
{
    block->setCanBeAttacked(false);
    BlockMng::cancelClickBlock(block);
    block->setIsGiveMoney(false);
    const auto caster = run->caster.lock();
    std::weak_ptr<Block> weakBlock = block;
    std::weak_ptr<Monster> weakCaster = caster;
    auto swallow = [weakBlock, weakCaster] {
        const auto b = weakBlock.lock();
        if (!b)
            return;
        if (auto c = weakCaster.lock())
            c->heal(b->getCsv().HpReply, "Monster" + c->mName, "Cure_Hit");
        // Must come before attackBlock: the bite is itself an attack, and the block was closed to
        // attacks when the eating began. If the block is gone by now, the caster is not healed
        // either.
        b->setCanBeAttacked(true);
        // A kind that counts no bites gives up all that is left in one.
        const int bites = b->getCsv().BossAttackTimes;
        // With 900 health and a BossAttackTimes of 3 the bite takes 300; with 0 it takes all 900,
        // which also avoids dividing by zero.
        BlockMng::attackBlock(b, bites > 0 ? b->getHp() / bites : b->getHp(), 0, "", nullptr);
    };
    const auto layer = BulletLayer::mInstance;
    if (block->sprite && block->sprite->getParent() && layer && caster && caster->mDisplay) {
        // The picture keeps its place on screen while it moves onto the projectile layer.
        const auto sprite = block->sprite;
        // Worked out while the sprite still has its old parent, through which its place on screen
        // is found.
        const auto at = layer->convertToNodeSpace(sprite->getParent()->convertToWorldSpace(sprite->getPosition()));
        auto keep = sprite;
        sprite->removeFromParent();
        layer->addChild(sprite);
        sprite->setPosition(at);
        const float s = Global::scaleFactor;
        const auto mouth = layer->convertToNodeSpace(caster->mDisplay->getBonePosition("xiaozui"));
        sprite->runAction(engine::BezierTo::create(0.2f, engine::BezierConfig{at, {at.x - 100.f * s, at.y + 250.f * s}, mouth}));
    }
    if (block->model)
        block->model->runAction(engine::ScaleTo::create(0.3f, 0.4f));
    // The bite lands when the picture has shrunk, drawn or not.
    if (!MonsterManager::mLayer) {
        swallow();
        return;
    }
    // A node of its own times the bite, because the block may have no sprite or model to carry the
    // action. It removes itself afterwards.
    auto clock = engine::Node::create();
    MonsterManager::mLayer->addChild(clock);
    clock->runAction(engine::Sequence::create(
        {engine::DelayTime::create(0.3f), engine::CallFunc::create(swallow), engine::RemoveSelf::create()}));
}

// Rolls a ball sideways from the caster towards the target's side and applies killTower to each
// tower it meets, so the row's BuffProperty decides how they go. Called once per target, it makes
// one ball for each.
void snowBowling(const RunPtr& run, const Target& target)
{
    const auto layer = MonsterManager::mLayer;
    const float w = Global::gridWidth;
    const bool right = target.position().x > run->P.x;
    const auto cell = GameMap::getGrid(run->P);
    engine::Vec2 start = cell ? cell->getPosition() : run->P;
    // Used when the "Layer1" bone cannot be found: 0.8 of a cell towards the target and half a
    // cell down. The hit test adds the half cell back to find the right row.
    start = {start.x + (right ? 0.8f : -0.8f) * w, start.y - Global::gridHeight / 2.f};
    const auto caster = run->caster.lock();
    if (caster && caster->mDisplay && layer)
        if (const auto bone = caster->mDisplay->getArmature()->getBone("Layer1"))
            start = layer->convertToNodeSpace(bone->getDisplayWorldPosition());
    auto hit = [run](engine::Vec2 at) {
        const auto c = GameMap::getGrid(at.x, at.y + Global::gridHeight / 2.f);
        if (!c || !towers().towerAt)
            return;
        if (auto tower = towers().towerAt(c->getID()))
            killTower(run, tower);
    };
    // If the ball starts beyond the target it would roll away from it, so the target tower is
    // struck directly and the check at the starting place is skipped.
    const bool past = right ? start.x > target.position().x : start.x < target.position().x;
    if (past && target.tower)
        killTower(run, target.tower);
    // Without a layer no ball can roll; the cell at the start is tested once and that is all.
    if (!layer) {
        hit(start);
        return;
    }
    // A plain node carries the movement and the checks, so the ball still strikes towers when its
    // effect row is missing.
    auto ball = engine::Node::create();
    ball->setPosition(start);
    if (auto fx = Global::MonsterEffectCsv.find("Level4_M_Snowball_01") ? Global::createCCSEffect("Level4_M_Snowball_01")
                                                                       : nullptr) {
        (void)fx->armature()->getAnimation().play("MoveL");
        if (right)
            fx->armature()->setScaleX(-fx->armature()->getScaleX());
        ball->addChild(fx->armature());
    }
    layer->addChild(ball);
    std::weak_ptr<engine::Node> weak = ball;
    // Reached both from the check at the screen edge and from the end of the roll; the parent test
    // makes the second call do nothing. The ball is held weakly because its own actions hold this
    // callback.
    auto burst = [weak, layer] {
        auto b = weak.lock();
        if (!b || !b->getParent())
            return;
        layer->addChild(Global::createDieEff(b->getPosition()));
        b->stopAllActions();
        b->removeFromParent();
    };
    auto check = [weak, hit, burst] {
        auto b = weak.lock();
        if (!b || !b->getParent())
            return;
        const float x = b->getPosition().x;
        if (x < 0 || x > Global::realSize.width) {
            burst();
            return;
        }
        hit(b->getPosition());
    };
    if (!past)
        check();
    const float width = Global::realSize.width;
    // The time gives four cells a second: a width of 960 with cells of 80 takes 3 seconds. The
    // check every 0.1 seconds then moves 32 at a time, less than half a cell, so no cell is jumped
    // over.
    ball->runAction(engine::Sequence::create({engine::MoveBy::create(width / (4.f * w), {right ? width : -width, 0.f}),
                                              engine::CallFunc::create(burst)}));
    ball->runAction(engine::RepeatForever::create(
        engine::Sequence::create({engine::DelayTime::create(0.1f), engine::CallFunc::create(check)})));
}

}  // namespace

// Turns a SummonPos rule into places to appear. A negative count is taken as 0 and an unknown rule
// gives an empty list. The list can be shorter than asked for when the path runs out, and
// "twoSplit" gives two places whatever the count.
std::vector<Placement> placements(const Run& run, const std::string& rule, double range, int count)
{
    std::vector<Placement> list;
    const int last = usableEnd(run.path);
    const int n = std::max(0, count);
    if (rule == "start") {
        for (int i = 0; i < n; ++i)
            list.push_back(atPoint(run.path, 1));
    } else if (rule == "curpos") {
        engine::Vec2 p = run.P;
        // Taken as a plain distance, whereas "twoSplit" multiplies its range by the cell width.
        // The shift goes against the heading: "L" adds it to x and "R" subtracts it. All the
        // monsters share the one place.
        const auto r = static_cast<float>(range);
        if (run.direction == "L")
            p.x += r;
        else if (run.direction == "R")
            p.x -= r;
        else if (run.direction == "B")
            p.y += r;
        else if (run.direction == "T")
            p.y -= r;
        for (int i = 0; i < n; ++i)
            list.push_back({p, run.path, run.curPoint, run.direction});
    } else if (rule == "random") {
        // The test on last keeps the draw from running with an empty range. The same cell may be
        // drawn more than once.
        for (int i = 0; i < n && last >= 1; ++i)
            list.push_back(atPoint(run.path, engine::Random::nextInt(1, last)));
    } else if (rule == "front") {
        // Starts at the current point and includes the last usable one: from point 5 with a count
        // of 3 it gives 5, 6 and 7, but just 5 and 6 if the last is 6.
        for (int k = run.curPoint; k < last + 1 && static_cast<int>(list.size()) < n; ++k)
            list.push_back(atPoint(run.path, k));
    } else if (rule == "back") {
        // Starts two points behind and walks towards the start: from point 5 it gives 3, 2 and 1,
        // then stops.
        for (int k = run.curPoint - 2; k >= 1 && static_cast<int>(list.size()) < n; --k)
            list.push_back(atPoint(run.path, k));
    } else if (rule == "round") {
        if (n == 0 || last < 1)
            return list;
        // A window centred on the point before the current one. At point 6, a count of 3 gives 4
        // to 6, and a count of 4 gives 3 to 6, the extra cell lying behind.
        const int r = run.curPoint - 1;
        int lo = r - n / 2;
        int hi = n % 2 == 1 ? r + n / 2 : r + n / 2 - 1;
        // A window over the edge is slid back rather than cut: at point 2 with a count of 3, 0 to
        // 2 becomes 1 to 3. The far end is treated alike, and the later max trims it when the path
        // is shorter than the count.
        if (lo < 1) {
            hi += 1 - lo;
            lo = 1;
        }
        if (hi > last) {
            lo -= hi - last;
            hi = last;
        }
        lo = std::max(lo, 1);
        for (int k = lo; k <= hi; ++k)
            list.push_back(atPoint(run.path, k));
    } else if (rule == "guid") {
        // Each place is searched anew, but the towers do not change in between: with a tower near
        // the path all the places are the same, otherwise each is random.
        for (int i = 0; i < n; ++i)
            list.push_back(mostTowers());
    } else if (rule == "twoSplit") {
        const float s = Global::scaleFactor;
        const float o = static_cast<float>(range) * Global::gridWidth;
        const int w = static_cast<int>(Global::gridWidth / 20.f);
        float v = static_cast<float>(engine::Random::nextInt(-w, w));
        // Draws under the floor, negative ones included, are raised to it, so the two pieces are
        // kept apart vertically even with a range of 0. The second place mirrors the first about
        // the stored position.
        if (v <= 5.f * s)
            v = 5.f * s;
        list.push_back({{run.P.x + o, run.P.y + v}, run.path, run.curPoint, run.direction});
        list.push_back({{run.P.x - o, run.P.y - v}, run.path, run.curPoint, run.direction});
    }
    return list;
}

// Types not named here are left to landOn and do nothing.
void landOnce(const RunPtr& run)
{
    const auto& type = run->row->Type;
    if (type == "Summon") {
        summon(run);
    } else if (type == "SummonThrow") {
        summonThrow(run);
    } else if (type == "Spliter") {
        split(run);
    } else if (type == "Rebirth") {
        if (auto caster = run->caster.lock(); caster && !caster->mToRebirthList.empty()) {
            // One waiting entry moves over per landing, oldest first. It is copied before the
            // erase, which would destroy the element front() refers to.
            caster->mRebirthList.push_back(caster->mToRebirthList.front());
            caster->mToRebirthList.erase(caster->mToRebirthList.begin());
        }
    }
}

// Applies the row to one target. Each kind checks for the sort of target it can use, so a
// mismatched one is passed over.
void landOn(const RunPtr& run, const Target& target)
{
    const auto& row = *run->row;
    const auto caster = run->caster.lock();
    if (row.Type == "Buff") {
        // The caster must still exist because its UUID goes into the name, which keeps the buffs
        // of two casters apart.
        if (target.monster && caster)
            target.monster->propertyChangeWithBuff("Buff_Monster" + std::to_string(caster->UUID), row);
    } else if (row.Type == "Debuff") {
        // A monster target is left alone: no kind gives a tower status to a monster.
        if (!target.tower)
            return;
        // This one row tosses the tower up first and applies its status on landing; other debuffs
        // apply at once.
        if (row.ID != "MS1501") {
            target.tower->propChange(row.ID, row.BuffProperty, row.Delta, row.Duration, 0, row.TargetEffect,
                                     row.TargetEffect02);
            return;
        }
        const auto tower = target.tower;
        const auto node = towerNode(*tower);
        std::weak_ptr<TowerHost> weak = tower;
        const auto rowPtr = run->row;
        Global::EffectArmaturePtr fx;
        if (node && node->getParent() && Global::MonsterEffectCsv.find(row.TargetEffect02)) {
            fx = Global::createCCSEffect(row.TargetEffect02);
            fx->armature()->setPosition(node->getPosition());
            node->getParent()->addChild(fx->armature());
        }
        // Runs after the 0.6 second toss, when the tower may be gone, hence the weak pointer. The
        // second effect is passed as empty because it has already been shown here.
        auto after = [weak, fx, rowPtr] {
            if (fx)
                fx->clear();
            if (auto t = weak.lock())
                t->propChange(rowPtr->ID, rowPtr->BuffProperty, rowPtr->Delta, rowPtr->Duration, 0,
                              rowPtr->TargetEffect, "");
        };
        if (!node) {
            after();
            return;
        }
        // The two moves are relative and cancel out, so the tower ends where it began.
        node->runAction(engine::Sequence::create({engine::MoveBy::create(0.3f, {0.f, 240.f}),
                                                  engine::MoveBy::create(0.3f, {0.f, -240.f}),
                                                  engine::CallFunc::create(after)}));
    } else if (row.Type == "Teleport") {
        if (target.monster)
            target.monster->moveForward(row.Distance);
    } else if (row.Type == "Kill") {
        if (target.tower)
            killTower(run, target.tower);
    } else if (row.Type == "SnowBowling") {
        snowBowling(run, target);
    } else if (row.Type == "Eat") {
        if (target.tower)
            eatTower(run, target.tower);
        else if (target.block)
            eatBlock(run, target.block);
    }
}

}  // namespace MonsterSkillRun
