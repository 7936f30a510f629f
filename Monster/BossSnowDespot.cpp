// The snow despot: its splits into smaller forms and its hunt for the ice pond.
#include "Monster/BossSnowDespot.hpp"

#include "Block/Block.hpp"
#include "Monster/Monster.hpp"
#include "Monster/MonsterBuff.hpp"
#include "Monster/MonsterDisplay.hpp"
#include "Monster/MonsterManager.hpp"
#include "core/Global.hpp"

#include <utility>

namespace {

// Runs a boss that turns into smaller forms as it loses hit points and leaves its path to smash a
// pond. scheduleUpdate checks for a split first and only then steps the hunt through Look, Run,
// RunTo, Smashed and Wait, with RunBack as the way home when the pond falls early. Split and smash
// both end in becomeForm, which spawns the new monster and removes the old one. The speed that
// look raises by 3 is taken off again in runBack or giveUp.
constexpr const char* kSnowball = "Level4_M_Snowball_02";

}  // namespace

std::shared_ptr<BossBehaviour> BossSnowDespotCreate() { return std::make_shared<BossSnowDespot>(); }

// The half mark is tested first, so a hard hit can skip a form: M00413 becomes M00415 at 0.4, but
// M00414 at 0.6 and at exactly 0.5. M00414 changes only below half.
std::string BossSnowDespot::splitInto(const std::string& id, double ratio)
{
    if (id == "M00415" || id == kSmallest)
        return "";
    if (ratio < 0.5)
        return "M00415";
    if (ratio < 0.75 && id == "M00413")
        return "M00414";
    return "";
}

void BossSnowDespot::scheduleUpdate(Monster& monster, float dt)
{
    if (splitting_ || monster.mDeleted)
        return;
    if (MonsterBuff::checkBreakInteraction(monster))  // bouncing included
        return;
    // Without a maximum the ratio counts as 1, which avoids the division by zero and asks for no
    // split.
    const double ratio = monster.mMaxHp > 0 ? monster.mHp / monster.mMaxHp : 1;
    if (const auto into = splitInto(monster.mName, ratio); !into.empty()) {
        split(monster, into);
        return;
    }
    step(monster, dt);
}

void BossSnowDespot::split(Monster& monster, const std::string& into)
{
    // Has to come before the push below, so that the entry which keeps the monster busy is not
    // part of this run.
    monster.exeSkillFunc();
    // Busy until the new form takes over: no skill starts meanwhile.
    monster.mSkillFuncList.push_back([] {});
    // From here scheduleUpdate returns at once, so the hunt stands still until becomeForm.
    splitting_ = true;
    std::weak_ptr<Monster> weak = monster.weak_from_this();
    auto self = weakSelf<BossSnowDespot>();
    play(monster, "Shake", monster.mMoveDirection, [weak, self, into] {
        auto m = weak.lock();
        auto s = self.lock();
        if (m && s)
            s->becomeForm(*m, into, false);
    });
    monster.stopMoving();
    if (monster.mDisplay)
        monster.mDisplay->attachCCSEffect(kSnowball);
}

void BossSnowDespot::becomeForm(Monster& monster, const std::string& into, bool smashed)
{
    // "Shake" calls back at every loop; the monster may also have died meanwhile.
    if (formed_ || monster.mDeleted)
        return;
    // Two chains can lead here, since the split check still runs while the smash plays out in
    // Wait. The first to arrive sets the flag and the other finds it set.
    formed_ = true;
    // The removal drops the monster's hold on this behaviour.
    const auto self = shared_from_this();
    const auto keep = monster.shared_from_this();
    // The loss passes on as an amount, not as a share: a monster at 450 of 1000 has the new form
    // take 550 damage.
    const double lost = monster.mMaxHp - monster.mHp;
    if (auto next = MonsterManager::spawnMonster(into, monster.mPath, monster.mCurPoint, monster.mHpLevel,
                                                 monster.mHpRate, false)) {
        next->mMoveDirection = monster.mMoveDirection;
        if (smashed)
            next->mBackDirection = monster.mBackDirection;
        if (next->mDisplay)
            next->mDisplay->playAnimation(smashed ? "Move" : next->getMoveAnim(), next->mMoveDirection);
        next->setAllPosition(monster.getPosition());
        if (lost > 0)
            (void)next->beAttackByHurt({}, 1, lost);
    }
    monster.ignoreDieEff = true;
    monster.remove(false);
    splitting_ = false;
}

// A missing target counts as fallen, so the branches of step that test this first may use target_
// without a null check.
bool BossSnowDespot::pondDown() const { return !target_ || target_->getHp() <= 0; }

void BossSnowDespot::step(Monster& monster, float dt)
{
    if (state_ == "Look") {
        look(monster);
    } else if (state_ == "Run") {
        if (pondDown())
            giveUp(monster);
        else if (reachedCentre(monster, targetCell_))
            arrive(monster);
    } else if (state_ == "RunTo") {
        // Arrival is tested before canMove, so a boss within 5 of the goal goes on to the smash
        // even while it cannot move.
        if (pondDown())
            runBack(monster);
        else if (monster.getPosition().distance(goal_) < 5.f)
            state_ = "Smashed";
        else if (monster.canMove(1))
            stepTowards(monster, goal_, dt);
    } else if (state_ == "Smashed") {
        if (pondDown())
            runBack(monster);
        else
            smash(monster);
    } else if (state_ == "RunBack") {
        if (!monster.canMove(1))
            return;
        if (monster.getPosition().distance(goal_) < 1.f) {
            // Undoes what look, arrive and runBack changed. The speed is not touched here because
            // runBack has already lowered it.
            target_.reset();
            targetCell_ = 0;
            monster.mMoveDirection = savedDirection_;
            monster.mStopMove = 0;
            monster.mIsInteractionBlock = false;
            state_ = "Look";
        } else {
            stepTowards(monster, goal_, dt);
        }
    }
}

void BossSnowDespot::look(Monster& monster)
{
    if (atFirstPoint(monster) || skillRunning(monster))
        return;
    const auto hit = sideTest(monster, kPondId);
    if (!hit)
        return;
    // It does not stop: it walks on to the cell beside the pond.
    changeSpeedLevel(monster, 3);
    target_ = hit->block;
    targetCell_ = hit->cell;
    monster.mIsInteractionBlock = true;
    state_ = "Run";
}

void BossSnowDespot::arrive(Monster& monster)
{
    monster.stopMoving();
    target_->setBossAttackFlag(true);
    stopPoint_ = monster.getPosition();
    const float s = Global::scaleFactor;
    const auto pond = target_->getPosition();
    if (stopPoint_.x < pond.x) {
        // With a scale of 1 and the pond at (400,300), a boss coming from the left heads for
        // (260,325) and one from the right for (450,275).
        goal_ = {pond.x - 140.f * s, pond.y + 25.f * s};
        stopPoint_.y -= 25.f * s;
    } else {
        goal_ = {pond.x + 50.f * s, pond.y - 25.f * s};
        stopPoint_.y += 25.f * s;
    }
    state_ = "RunTo";
    play(monster, monster.getMoveAnim(), facing(monster.getPosition(), pond));
}

void BossSnowDespot::smash(Monster& monster)
{
    // Wait has no branch in step, so the smash starts once and the callbacks carry it on: Cast
    // hits the pond, CastL_02 sends the snowball, and its hit turns the boss into the smallest
    // form.
    state_ = "Wait";
    const std::string side = facing(monster.getPosition(), target_->getPosition());
    std::weak_ptr<Monster> weak = monster.weak_from_this();
    auto self = weakSelf<BossSnowDespot>();
    // A copy of its own for the callback, which then does not depend on target_ still being set.
    auto pond = target_;
    // Each movement calls back at every loop: each phase runs once.
    auto thrown = std::make_shared<bool>(false);
    auto blown = std::make_shared<bool>(false);
    auto struck = [weak, self] {
        auto m = weak.lock();
        auto s = self.lock();
        if (m && s)
            s->becomeForm(*m, kSmallest, true);
    };
    auto afterThrow = [weak, blown, struck] {
        auto m = weak.lock();
        if (!m || m->mDeleted || std::exchange(*blown, true))
            return;
        if (m->mDisplay)
            m->mDisplay->hitCssEffect(kSnowball, MonsterDisplay::HitEffectOptions{1.f, 0.f, 20.f, struck});
        else
            struck();
    };
    play(monster, "Cast", side, [weak, pond, side, thrown, afterThrow] {
        auto m = weak.lock();
        if (!m || m->mDeleted || std::exchange(*thrown, true))
            return;
        (void)pond->interactionAttack();
        play(*m, "CastL_02", side, afterThrow);
    });
    target_->playAnimBeforeIdle("Bossjizhong", {});
}

void BossSnowDespot::runBack(Monster& monster)
{
    // Saved before the next lines overwrite it with the direction of the way back; step restores
    // it at the stop point.
    savedDirection_ = monster.mMoveDirection;
    const auto p = monster.getPosition();
    monster.mMoveDirection = p.x < stopPoint_.x ? Monster::MoveDirection::Right : Monster::MoveDirection::Left;
    changeSpeedLevel(monster, -3);
    play(monster, "Move", monster.mMoveDirection);
    goal_ = stopPoint_;
    state_ = "RunBack";
}

void BossSnowDespot::giveUp(Monster& monster)
{
    // Called from Run only, when the boss is still on its path: it has not stopped and arrive has
    // not raised the pond's flag, so there is no way back to walk and no flag to lower.
    state_ = "Look";
    target_.reset();
    targetCell_ = 0;
    changeSpeedLevel(monster, -3);
    monster.mIsInteractionBlock = false;
}
