// The centipede's hunt: Look, Run, RunTo, Eat, EatWait, the pluck, RunBack, and the give-up.
#include "Monster/BossCentipede.hpp"

#include "Block/Block.hpp"
#include "Monster/Monster.hpp"
#include "core/Global.hpp"
#include "engine/Audio.hpp"

#include <map>
#include <utility>

// Runs a hunt that changes the centipede for good. look() spots the bog, arrive() walks up to it,
// eat() plays the grasp, whose end starts pluck(), and the end of that switches to the second form
// and sends the centipede back. Both animations play in "EatWait", where step() does nothing, so
// their callbacks carry the hunt on. Once backOnPath() sets mFinished, scheduleUpdate() takes no
// more steps.
std::shared_ptr<BossBehaviour> BossCentipedeCreate() { return std::make_shared<BossCentipede>(); }

void BossCentipede::scheduleUpdate(Monster& monster, float dt)
{
    if (!mFinished)
        BossBehaviour::scheduleUpdate(monster, dt);
}

bool BossCentipede::canUseSkill(const std::string& skillId) { return mSecondForm || skillId != "MS0602"; }

bool BossCentipede::runDieAnim(Monster& monster, std::function<void()> finish)
{
    // enterSecondForm() sets "Move_2", so the walk tells which death fits.
    playDeath(monster, monster.getMoveAnim() == "Move_2" ? "Death_2" : "Death", std::move(finish));
    return true;
}

void BossCentipede::clear()
{
    // -1 means there is no sound to stop. The id is swapped out as it is used, so the sound is
    // stopped once, here or at the end of the grasp.
    if (mSound >= 0)
        engine::Audio::getInstance().stopEffect(std::exchange(mSound, -1));
    unmark();
}

std::string BossCentipede::bogSide(const Monster& monster) const
{
    // Equal x gives right here, while facing() gives left. The target must be set.
    return mTarget->getPosition().x < monster.getPosition().x ? Monster::MoveDirection::Left
                                                              : Monster::MoveDirection::Right;
}

void BossCentipede::look(Monster& monster, float)
{
    if (!startHunt(monster, kBog))
        return;
    std::weak_ptr<Monster> weakMonster = monster.weak_from_this();
    // startHunt() stopped the walk. The flag is shared by copies of the callback, so a repeated
    // completion resumes the walk only once.
    auto once = std::make_shared<bool>(false);
    play(monster, "Cast_1", bogSide(monster), [weakMonster, once] {
        auto m = weakMonster.lock();
        if (!m || m->mDeleted || std::exchange(*once, true))
            return;
        m->continueMoving(m->getMoveAnim());
    });
}

void BossCentipede::arrive(Monster& monster)
{
    approach(monster, 50, monster.getMoveAnim());
    // A break after the arrival only lets the bog go; the hunt goes on when it is over.
    mBreakHandler = letGoHandler(monster, false);
}

void BossCentipede::eat(Monster& monster)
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
    // The bog takes one attack as the grasp starts and another after the pluck. When an attack
    // finishes it, mMarked is cleared so that unmark() leaves the bog alone.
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
    monster.setMoveAnim("Move_2");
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
        // A slot with "MS0601" gets its own record with IdleAnimation "Cast_2" and CasterAnimation
        // "Eat_2"; writing to the shared record would change the look for its other users too.
        auto copy = std::make_shared<Global::MonsterSkillCsvRecord>(*slot.mSkillCsv);
        copy->IdleAnimation = it->second.first;
        copy->CasterAnimation = it->second.second;
        slot.mSkillCsv = std::move(copy);
    }
}

std::string BossCentipede::backAnim(const Monster&) const { return "Move_2"; }

void BossCentipede::backOnPath(Monster& monster)
{
    leaveTarget(monster);
    monster.mMoveDirection = mSavedDirection;
    monster.mStopMove = 0;
    // Without a pluck, as when the bog fell during the approach, the form is unchanged and the
    // centipede looks for a bog again.
    if (mSecondForm)
        mFinished = true;
    else
        mState = "Look";
}
