// The centipede's hunt: Look, Run, RunTo, Eat, EatWait, the pluck, RunBack, and the give-up.
#include "Monster/BossCentipede.hpp"

#include "Block/Block.hpp"
#include "Monster/Monster.hpp"
#include "core/Global.hpp"
#include "engine/Audio.hpp"

#include <map>
#include <utility>

std::shared_ptr<BossBehaviour> BossCentipedeCreate() { return std::make_shared<BossCentipede>(); }

void BossCentipede::scheduleUpdate(Monster& monster, float dt)
{
    if (!mFinished)
        BossBehaviour::scheduleUpdate(monster, dt);
}

bool BossCentipede::canUseSkill(const std::string& skillId) { return mSecondForm || skillId != "MS0602"; }

bool BossCentipede::runDieAnim(Monster& monster, std::function<void()> finish)
{
    playDeath(monster, monster.mMoveAnim == "Move_2" ? "Death_2" : "Death", std::move(finish));
    return true;
}

void BossCentipede::clear()
{
    if (mSound >= 0)
        engine::Audio::getInstance().stopEffect(std::exchange(mSound, -1));
    if (mMarked && mTarget)
        mTarget->setBossAttackFlag(false);
    mMarked = false;
}

bool BossCentipede::bogDown() const { return mTarget && mTarget->getHp() <= 0; }

std::string BossCentipede::bogSide(const Monster& monster) const
{
    return mTarget->getPosition().x < monster.getPosition().x ? Monster::MoveDirection::Left
                                                              : Monster::MoveDirection::Right;
}

void BossCentipede::step(Monster& monster, float dt)
{
    if (mState == "Look") {
        look(monster);
    } else if (mState == "Run") {
        if (bogDown())
            giveUp(monster);
        else if (reachedCentre(monster, mTargetCell))
            arriveAtBog(monster);
    } else if (mState == "RunTo") {
        if (bogDown())
            runBack(monster);
        else if (monster.getPosition().distance(mGoal) < 5)
            mState = "Eat";
        else if (monster.canMove(1))
            stepTowards(monster, mGoal, dt);
    } else if (mState == "Eat") {
        if (bogDown())
            runBack(monster);
        else
            grasp(monster);
    } else if (mState == "RunBack") {
        if (!monster.canMove(1))
            return;
        if (monster.getPosition().distance(mGoal) < 1)
            backOnPath(monster);
        else
            stepTowards(monster, mGoal, dt);
    }
}

void BossCentipede::look(Monster& monster)
{
    if (atFirstPoint(monster) || skillRunning(monster))
        return;
    const auto hit = sideTest(monster, kBog);
    if (!hit)
        return;
    changeSpeedLevel(monster, kHuntSpeed);
    monster.stopMoving();
    mTarget = hit->block;
    mTargetCell = hit->cell;
    monster.mIsInteractionBlock = true;
    mState = "Run";
    std::weak_ptr<Monster> weakMonster = monster.weak_from_this();
    auto once = std::make_shared<bool>(false);
    play(monster, "Cast_1", bogSide(monster), [weakMonster, once] {
        auto m = weakMonster.lock();
        if (!m || m->mDeleted || std::exchange(*once, true))
            return;
        m->continueMoving(m->mMoveAnim);
    });
}

void BossCentipede::arriveAtBog(Monster& monster)
{
    monster.stopMoving();
    mTarget->setBossAttackFlag(true);
    mMarked = true;
    mStop = monster.getPosition();
    const auto bog = mTarget->getPosition();
    const float s = Global::scaleFactor;
    mGoal = mStop.x < bog.x ? engine::Vec2{bog.x - 60 * s, bog.y - 25 * s}
                            : engine::Vec2{bog.x + 50 * s, bog.y - 25 * s};
    play(monster, monster.mMoveAnim, facing(mStop, bog));
    mState = "RunTo";
    // A break after the arrival only lets the bog go; the hunt goes on when it is over.
    mBreakHandler = [self = weakSelf<BossCentipede>(), hunt = mTarget] {
        hunt->setBossAttackFlag(false);
        if (auto boss = self.lock())
            boss->mMarked = false;
    };
}

void BossCentipede::grasp(Monster& monster)
{
    mState = "EatWait";
    const auto side = bogSide(monster);
    mSound = engine::Audio::getInstance().playEffect(kSound);
    std::weak_ptr<Monster> weakMonster = monster.weak_from_this();
    auto once = std::make_shared<bool>(false);
    play(monster, "Grasp", side, [self = weakSelf<BossCentipede>(), weakMonster, once] {
        auto boss = self.lock();
        auto m = weakMonster.lock();
        if (!boss || !m || m->mDeleted || boss->mState != "EatWait" || std::exchange(*once, true))
            return;
        if (boss->mSound >= 0)
            engine::Audio::getInstance().stopEffect(std::exchange(boss->mSound, -1));
        boss->pluck(*m);
    });
    if (mTarget->interactionAttack().finished)
        mMarked = false;
}

void BossCentipede::pluck(Monster& monster)
{
    std::weak_ptr<Monster> weakMonster = monster.weak_from_this();
    auto once = std::make_shared<bool>(false);
    play(monster, "Pluck", bogSide(monster), [self = weakSelf<BossCentipede>(), weakMonster, once] {
        auto boss = self.lock();
        auto m = weakMonster.lock();
        if (!boss || !m || m->mDeleted || boss->mState != "EatWait" || std::exchange(*once, true))
            return;
        const auto bog = boss->mTarget;
        boss->enterSecondForm(*m);
        boss->runBack(*m);
        boss->mBreakHandler = nullptr;
        if (bog && bog->interactionAttack().finished)
            boss->mMarked = false;
    });
}

void BossCentipede::enterSecondForm(Monster& monster)
{
    mSecondForm = true;
    monster.mMoveAnim = "Move_2";
    // The monster's own copies: the shared rows stay as they are.
    static const std::map<std::string, std::pair<const char*, const char*>> looks = {
        {"MS0601", {"Cast_2", "Eat_2"}},
        {"MS0603", {"Spell_2", "Cast_2"}},
    };
    for (auto& slot : monster.mSkills) {
        if (!slot.mSkillCsv)
            continue;
        const auto it = looks.find(slot.mSkillCsv->ID);
        if (it == looks.end())
            continue;
        auto copy = std::make_shared<Global::MonsterSkillCsvRecord>(*slot.mSkillCsv);
        copy->IdleAnimation = it->second.first;
        copy->CasterAnimation = it->second.second;
        slot.mSkillCsv = std::move(copy);
    }
}

void BossCentipede::runBack(Monster& monster)
{
    mSavedDirection = monster.mMoveDirection;
    const auto p = monster.getPosition();
    const std::string way = p.x < mStop.x ? Monster::MoveDirection::Right : Monster::MoveDirection::Left;
    changeSpeedLevel(monster, -kHuntSpeed);
    monster.mMoveDirection = way;
    play(monster, "Move_2", way);
    mGoal = {mStop.x, p.y};
    mState = "RunBack";
}

void BossCentipede::backOnPath(Monster& monster)
{
    mTarget.reset();
    mTargetCell = 0;
    monster.mMoveDirection = mSavedDirection;
    monster.mStopMove = 0;
    monster.mIsInteractionBlock = false;
    if (mSecondForm)
        mFinished = true;
    else
        mState = "Look";
}

void BossCentipede::giveUp(Monster& monster)
{
    mState = "Look";
    mTarget.reset();
    mTargetCell = 0;
    changeSpeedLevel(monster, -kHuntSpeed);
    monster.mIsInteractionBlock = false;
}
