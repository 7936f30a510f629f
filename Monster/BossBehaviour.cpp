// What the bosses share: attachment by monster id, the break and knock-back hooks, the side test
// and the little walking steps off the path.
#include "Monster/BossBehaviour.hpp"

#include "Monster/BossBear.hpp"
#include "Monster/BossCentipede.hpp"
#include "Monster/BossPharaoh.hpp"
#include "Monster/BossSnowDespot.hpp"
#include "Block/BlockMng.hpp"
#include "Monster/Monster.hpp"
#include "Monster/MonsterBuff.hpp"
#include "Monster/MonsterDisplay.hpp"
#include "battle/GameMap.hpp"
#include "battle/Grid.hpp"
#include "account/Formula.hpp"

#include <cmath>
#include <map>
#include <utility>

// Gives boss monsters their behaviour object by id and holds the steps those behaviours share.
// Each frame scheduleUpdate() passes on to step() unless the monster's interaction is broken, and
// doBreak() runs the handler that the current stage of a hunt has left in mBreakHandler. The
// static helpers find an obstacle beside the path, move the monster and play animations with a
// callback; they keep no state of their own and work on the monster passed in.
std::shared_ptr<BossBehaviour> BossBehaviour::createFor(const std::string& monsterId)
{
    using Make = std::shared_ptr<BossBehaviour> (*)();
    static const std::map<std::string, Make> kinds = {
        {"M00113", &BossBearCreate},
        {"M00114", &BossBearCreate},
        {"M00314", &BossCentipedeCreate},
        {"M00318", &BossCentipedeCreate},
        {"M00217", &BossPharaohCreate},
        {"M00219", &BossPharaohCreate},
        {"M00413", &BossSnowDespotCreate},
        {"M00414", &BossSnowDespotCreate},
        {"M00415", &BossSnowDespotCreate},
        {"M00416", &BossSnowDespotCreate},
    };
    const auto it = kinds.find(monsterId);
    return it == kinds.end() ? nullptr : it->second();
}

void BossBehaviour::scheduleUpdate(Monster& monster, float dt)
{
    if (!MonsterBuff::checkBreakInteraction(monster))
        step(monster, dt);
}

void BossBehaviour::doBreak()
{
    // The handler is taken out before it runs, so it fires once, and one installed during the call
    // stays armed for the next break.
    if (auto handler = std::exchange(mBreakHandler, nullptr))
        handler();
}

void BossBehaviour::moveBack(Monster& monster, double distance)
{
    monster.exeBreakFunc();
    monster.moveBack(distance);
}

void BossBehaviour::knockBack(Monster& monster, double distance)
{
    if (const auto boss = monster.mBoss)
        boss->moveBack(monster, distance);
    else
        monster.moveBack(distance);
}

std::optional<BossBehaviour::SideHit> BossBehaviour::sideTest(const Monster& monster, const std::string& blockId)
{
    const auto cells = GameMap::getNextNGrid(monster.mPath, monster.mCurPoint - 1, 2);
    if (!cells)
        return std::nullopt;
    auto road = [](int id) {
        const auto g = GridTable.find(id);
        return g && g->getGridType() == Grid::TYPE_Road;
    };
    for (auto n = cells->first(); n; n = n->mNext) {
        const int g = n->mValue;
        for (int d : {-1, 1}) {
            const auto cell = GridTable.find(g + d);
            const auto b = cell ? cell->getBlock() : nullptr;
            if (!b || b->ID != blockId || !b->getCanBeAttacked())
                continue;
            auto covers = [&](int id) {
                for (int c : b->containList)
                    if (c == id)
                        return true;
                return false;
            };
            // Ids differ by 1 sideways and by 10 between rows. For g = 45 and d = 1 the obstacle
            // is at 46, and it must also cover 36 with road at 35, or 56 with road at 55.
            if ((covers(g - 10 + d) && road(g - 10)) || (covers(g + 10 + d) && road(g + 10)))
                return SideHit{b, g};
        }
    }
    return std::nullopt;
}

bool BossBehaviour::reachedCentre(const Monster& monster, int cell)
{
    const auto here = GameMap::getGrid(monster.getPosition());
    if (!here || here->getID() != cell)
        return false;
    const auto c = here->getPosition();
    const auto p = monster.getPosition();
    const auto& d = monster.mMoveDirection;
    // A frame's step can pass the centre, so each direction accepts at or beyond it: walking
    // right, x = 103 counts for a centre at 100. Without one of the four directions only the exact
    // point counts.
    if (d == Monster::MoveDirection::Left)
        return p.x <= c.x;
    if (d == Monster::MoveDirection::Right)
        return p.x >= c.x;
    if (d == Monster::MoveDirection::Up)
        return p.y >= c.y;
    if (d == Monster::MoveDirection::Down)
        return p.y <= c.y;
    return p == c;
}

void BossBehaviour::stepTowards(Monster& monster, engine::Vec2 goal, float dt)
{
    const float stride = static_cast<float>(monster.mCurrentSpeed) * dt;
    auto towards = [stride](float from, float to) {
        // Landing on the goal prevents swinging around it: with speed 80 and dt 0.25 the stride is
        // 20, and a goal 50 away is reached by 20, 40, 50. Each axis moves on its own, so a
        // diagonal step is longer than the stride.
        if (std::abs(to - from) < stride)
            return to;
        return from + (to > from ? stride : -stride);
    };
    const auto p = monster.getPosition();
    monster.setAllPosition({towards(p.x, goal.x), towards(p.y, goal.y)});
}

void BossBehaviour::changeSpeedLevel(Monster& monster, double delta)
{
    monster.mSpeedLv += delta;
    // The speed is worked out anew from the level, so a rise and an equal drop cancel out; a value
    // written straight into mCurrentSpeed is replaced here.
    monster.mCurrentSpeed = Formula::MonsterSpeed(monster.mSpeedLv);
}

bool BossBehaviour::atFirstPoint(const Monster& monster) { return monster.mCurPoint <= 1; }

bool BossBehaviour::skillRunning(const Monster& monster) { return !monster.mSkillFuncList.empty(); }

const char* BossBehaviour::facing(engine::Vec2 from, engine::Vec2 to)
{
    // Equal x counts as left.
    return from.x < to.x ? Monster::MoveDirection::Right : Monster::MoveDirection::Left;
}

void BossBehaviour::play(Monster& monster, const std::string& name, const std::string& direction,
                         std::function<void()> done)
{
    // Without a display the callback runs inside this call, so callers set the state it checks
    // beforehand.
    if (monster.mDisplay)
        monster.mDisplay->playAnimation(name, direction, std::move(done));
    else if (done)
        done();
}

void BossBehaviour::playDeath(Monster& monster, const std::string& name, std::function<void()> finish)
{
    monster.exeBreakFunc();
    if (monster.mDisplay && monster.mDisplay->getHpBar())
        monster.mDisplay->getHpBar()->setVisible(false);
    // The display may report completion repeatedly. Copies of the callback share this holder,
    // which is emptied before the call, so finish runs once.
    auto once = std::make_shared<std::function<void()>>(std::move(finish));
    play(monster, name, monster.mMoveDirection, [once] {
        if (auto f = std::exchange(*once, nullptr))
            f();
    });
}
