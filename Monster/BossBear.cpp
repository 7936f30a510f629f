// The bear's hunt: Look, Run, RunTo, Eat, EatWait, RunBack, and the give-up.
#include "Monster/BossBear.hpp"

#include "Block/Block.hpp"
#include "Monster/Monster.hpp"
#include "core/Global.hpp"

std::shared_ptr<BossBehaviour> BossBearCreate() { return std::make_shared<BossBear>(); }

std::function<void()> BossBear::onMonster(Monster& monster, void (BossBear::*fn)(Monster&), bool addStop)
{
    std::weak_ptr<Monster> weakMonster = monster.weak_from_this();
    return [self = weakSelf<BossBear>(), weakMonster, fn, addStop] {
        auto bear = self.lock();
        auto m = weakMonster.lock();
        if (!bear || !m || m->mDeleted)
            return;
        if (addStop)
            m->stopMoving();
        ((*bear).*fn)(*m);
    };
}

void BossBear::step(Monster& monster, float dt)
{
    if (mState == "Look") {
        if (mCoolDown > 0) {
            mCoolDown -= dt;
            return;
        }
        look(monster);
    } else if (mState == "Run") {
        if (reachedCentre(monster, mTargetCell))
            arriveAtHive(monster);
    } else if (mState == "RunTo") {
        if (monster.getPosition().distance(mGoal) < 5)
            mState = "Eat";
        else if (monster.canMove(1))
            stepTowards(monster, mGoal, dt);
    } else if (mState == "Eat") {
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

void BossBear::look(Monster& monster)
{
    if (atFirstPoint(monster) || skillRunning(monster))
        return;
    const auto hit = sideTest(monster, kHive);
    if (!hit)
        return;
    changeSpeedLevel(monster, kHuntSpeed);
    monster.stopMoving();
    mEatSide = facing(monster.getPosition(), hit->block->getPosition());
    mTarget = hit->block;
    mTargetCell = hit->cell;
    mSpotted = false;
    monster.mIsInteractionBlock = true;
    mState = "Run";
    mBreakHandler = onMonster(monster, &BossBear::giveUp);
    std::weak_ptr<Monster> weakMonster = monster.weak_from_this();
    const auto hunt = mTarget;
    play(monster, "faxian", mEatSide, [self = weakSelf<BossBear>(), weakMonster, hunt] {
        auto bear = self.lock();
        auto m = weakMonster.lock();
        // Only the discovery of this hunt, and only once.
        if (!bear || !m || m->mDeleted || bear->mState != "Run" || bear->mTarget != hunt || bear->mSpotted)
            return;
        bear->mSpotted = true;
        m->continueMoving("Run");
        bear->mBreakHandler = bear->onMonster(*m, &BossBear::giveUp, true);
    });
}

void BossBear::arriveAtHive(Monster& monster)
{
    monster.stopMoving();
    if (mTarget->getHp() <= 0) {
        giveUp(monster);
        return;
    }
    mTarget->setBossAttackFlag(true);
    mMarked = true;
    mStop = monster.getPosition();
    const auto hive = mTarget->getPosition();
    const float s = Global::scaleFactor;
    mGoal = mStop.x < hive.x ? engine::Vec2{hive.x - 60 * s, hive.y - 25 * s}
                             : engine::Vec2{hive.x - 10 * s, hive.y - 25 * s};
    play(monster, "Run", facing(mStop, hive));
    mState = "RunTo";
    const auto hunt = mTarget;
    std::weak_ptr<Monster> weakMonster = monster.weak_from_this();
    mBreakHandler = [self = weakSelf<BossBear>(), weakMonster, hunt] {
        hunt->setBossAttackFlag(false);
        auto bear = self.lock();
        if (!bear)
            return;
        bear->mMarked = false;
        auto m = weakMonster.lock();
        if (m && !m->mDeleted)
            bear->runBack(*m);
    };
}

void BossBear::eat(Monster& monster)
{
    mState = "EatWait";
    std::weak_ptr<Monster> weakMonster = monster.weak_from_this();
    play(monster, "Cast3", mEatSide, [self = weakSelf<BossBear>(), weakMonster] {
        auto bear = self.lock();
        auto m = weakMonster.lock();
        if (bear && m && !m->mDeleted && bear->mState == "EatWait")
            bear->bite(*m);
    });
}

void BossBear::bite(Monster& monster)
{
    const auto answer = mTarget->interactionAttack();
    if (answer.heal > 0)
        monster.heal(answer.heal, "Monster" + monster.mName, "Cure_Hit");
    if (answer.finished) {
        // The last bite spent the hive, or it had fallen: either way the mark is gone.
        mMarked = false;
        runBack(monster);
        mBreakHandler = nullptr;
    }
}

void BossBear::runBack(Monster& monster)
{
    mSavedDirection = monster.mMoveDirection;
    const auto p = monster.getPosition();
    const std::string way = p.x < mStop.x ? Monster::MoveDirection::Right : Monster::MoveDirection::Left;
    changeSpeedLevel(monster, -kHuntSpeed);
    monster.mMoveDirection = way;
    play(monster, monster.mMoveAnim, way);
    mGoal = {mStop.x, p.y};
    mState = "RunBack";
}

void BossBear::backOnPath(Monster& monster)
{
    mState = "Look";
    mCoolDown = kCoolDown;
    mTarget.reset();
    mTargetCell = 0;
    monster.mMoveDirection = mSavedDirection;
    monster.continueMoving(monster.mMoveAnim);
    monster.mIsInteractionBlock = false;
}

void BossBear::giveUp(Monster& monster)
{
    mState = "Look";
    mCoolDown = kCoolDown;
    mTarget.reset();
    mTargetCell = 0;
    changeSpeedLevel(monster, -kHuntSpeed);
    monster.continueMoving(monster.mMoveAnim);
    monster.mIsInteractionBlock = false;
}

void BossBear::clear()
{
    if (mMarked && mTarget)
        mTarget->setBossAttackFlag(false);
    mMarked = false;
}

bool BossBear::runDieAnim(Monster& monster, std::function<void()> finish)
{
    playDeath(monster, "Death", std::move(finish));
    return true;
}
