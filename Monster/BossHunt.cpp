// The shared hunt: the state steps, the approach, the way back and the target's mark.
#include "Monster/BossHunt.hpp"

#include "Block/Block.hpp"
#include "Monster/Monster.hpp"
#include "core/Global.hpp"

// Moves a hunt from "Look" through "Run", "RunTo" and "Eat" to "RunBack", while subclasses supply
// look(), arrive(), eat() and backOnPath(). "EatWait" has no branch here, so the hunt rests until
// a callback or a break handler changes the state. startHunt() raises the speed level and sets the
// interaction block; giveUp() undoes both, while on the longer way runBack() undoes the first and
// leaveTarget() the second.
void BossHunt::step(Monster& monster, float dt)
{
    const bool fallen = watchesTarget() && targetDown();
    if (mState == "Look") {
        look(monster, dt);
    } else if (mState == "Run") {
        // Before the arrival the monster is still on its path and the target unmarked, so giving
        // up is enough; the later states have to walk back.
        if (fallen)
            giveUp(monster);
        else if (reachedCentre(monster, mTargetCell))
            arrive(monster);
    } else if (mState == "RunTo") {
        if (fallen)
            runBack(monster);
        else if (monster.getPosition().distance(mGoal) < 5)
            mState = "Eat";
        else if (monster.canMove(1))
            stepTowards(monster, mGoal, dt);
    } else if (mState == "Eat") {
        if (fallen)
            runBack(monster);
        else
            eat(monster);
    } else if (mState == "RunBack") {
        if (!monster.canMove(1))
            return;
        if (monster.getPosition().distance(mGoal) < 1)
            backOnPath(monster);
        else
            stepTowards(monster, mGoal, dt);
    }
}

bool BossHunt::targetDown() const { return mTarget && mTarget->getHp() <= 0; }

std::string BossHunt::backAnim(const Monster& monster) const { return monster.getMoveAnim(); }

void BossHunt::giveUp(Monster& monster)
{
    mState = "Look";
    mTarget.reset();
    mTargetCell = 0;
    changeSpeedLevel(monster, -kHuntSpeed);
    monster.mIsInteractionBlock = false;
}

std::optional<BossBehaviour::SideHit> BossHunt::startHunt(Monster& monster, const std::string& blockId)
{
    if (atFirstPoint(monster) || skillRunning(monster))
        return std::nullopt;
    auto hit = sideTest(monster, blockId);
    // Nothing on the monster changes until a target is found, so a failed search can be repeated
    // at each step.
    if (!hit)
        return std::nullopt;
    changeSpeedLevel(monster, kHuntSpeed);
    monster.stopMoving();
    mTarget = hit->block;
    mTargetCell = hit->cell;
    monster.mIsInteractionBlock = true;
    mState = "Run";
    return hit;
}

void BossHunt::approach(Monster& monster, float rightX, const std::string& anim)
{
    monster.stopMoving();
    mTarget->setBossAttackFlag(true);
    mMarked = true;
    mStop = monster.getPosition();
    const auto target = mTarget->getPosition();
    // With scale 1 and a target at (300, 200), an approach from the left aims at (240, 175); from
    // the right, rightX = 50 gives (350, 175) and -10 gives (290, 175).
    const float s = Global::scaleFactor;
    mGoal = mStop.x < target.x ? engine::Vec2{target.x - 60 * s, target.y - 25 * s}
                               : engine::Vec2{target.x + rightX * s, target.y - 25 * s};
    play(monster, anim, facing(mStop, target));
    mState = "RunTo";
}

void BossHunt::runBack(Monster& monster)
{
    // Saved before the turn below overwrites it. A second call in the same hunt would save the way
    // back instead and lower the speed again.
    mSavedDirection = monster.mMoveDirection;
    const auto p = monster.getPosition();
    const std::string way = p.x < mStop.x ? Monster::MoveDirection::Right : Monster::MoveDirection::Left;
    changeSpeedLevel(monster, -kHuntSpeed);
    monster.mMoveDirection = way;
    play(monster, backAnim(monster), way);
    // Only x is walked back; the y reached stays.
    mGoal = {mStop.x, p.y};
    mState = "RunBack";
}

void BossHunt::leaveTarget(Monster& monster)
{
    mTarget.reset();
    mTargetCell = 0;
    monster.mIsInteractionBlock = false;
}

void BossHunt::unmark()
{
    if (mMarked && mTarget)
        mTarget->setBossAttackFlag(false);
    mMarked = false;
}

std::function<void()> BossHunt::letGoHandler(Monster& monster, bool thenRunBack)
{
    std::weak_ptr<Monster> weakMonster = monster.weak_from_this();
    return [self = weakSelf<BossHunt>(), weakMonster, hunt = mTarget, thenRunBack] {
        // The handler holds the target itself, so the flag is cleared even if the boss is gone or
        // has reset mTarget. It must be made while mTarget is set.
        hunt->setBossAttackFlag(false);
        auto boss = self.lock();
        if (!boss)
            return;
        boss->mMarked = false;
        auto m = weakMonster.lock();
        if (thenRunBack && m && !m->mDeleted)
            boss->runBack(*m);
    };
}
