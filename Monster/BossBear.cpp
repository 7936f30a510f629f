// The bear's hunt: Look, Run, RunTo, Eat, EatWait, RunBack, and the give-up.
#include "Monster/BossBear.hpp"

#include "Block/Block.hpp"
#include "Monster/Monster.hpp"

// Drives the bear's hunt through the state steps of BossHunt. look() finds a hive and plays the
// discovery, arrive() leaves the path for it, eat() bites at each end of the eating animation, and
// backOnPath() resumes the walk and starts the pause. Callbacks and break handlers hold bear and
// monster weakly, since they may run after either is gone, and the animation callbacks also check
// the state.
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

void BossBear::look(Monster& monster, float dt)
{
    // The step that uses up the pause returns too: with 3 seconds left and steps of 0.5, six calls
    // count down and the seventh searches.
    if (mCoolDown > 0) {
        mCoolDown -= dt;
        return;
    }
    const auto hit = startHunt(monster, kHive);
    if (!hit)
        return;
    mEatSide = facing(monster.getPosition(), hit->block->getPosition());
    mSpotted = false;
    // startHunt() has already stopped the walk, so this break only gives up. Once the callback
    // below lets the bear run, the handler has to stop it first.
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

void BossBear::arrive(Monster& monster)
{
    if (mTarget->getHp() <= 0) {
        monster.stopMoving();
        giveUp(monster);
        return;
    }
    approach(monster, -10, "Run");
    mBreakHandler = letGoHandler(monster, true);
}

void BossBear::eat(Monster& monster)
{
    // Set before play(), which calls back at once when there is no display; bite() runs only in
    // this state.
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
        // The hive is already let go, so a break on the way back must not release it or start
        // runBack() a second time.
        mBreakHandler = nullptr;
    }
}

void BossBear::backOnPath(Monster& monster)
{
    mState = "Look";
    mCoolDown = kCoolDown;
    monster.mMoveDirection = mSavedDirection;
    monster.continueMoving(monster.getMoveAnim());
    leaveTarget(monster);
}

void BossBear::giveUp(Monster& monster)
{
    // There is no mark to remove: the bear gives up only before approach() sets one.
    BossHunt::giveUp(monster);
    mCoolDown = kCoolDown;
    monster.continueMoving(monster.getMoveAnim());
}

void BossBear::clear() { unmark(); }

bool BossBear::runDieAnim(Monster& monster, std::function<void()> finish)
{
    playDeath(monster, "Death", std::move(finish));
    return true;
}
