// Monster status effects: what each property does at its start and at its end, the entries' frame,
// and the questions of movement, skills and damage.
#include "Monster/MonsterBuff.hpp"

#include "Monster/BossBehaviour.hpp"
#include "Monster/Monster.hpp"
#include "Monster/MonsterDisplay.hpp"
#include "account/Formula.hpp"
#include "engine/Log.hpp"
#include "engine/Random.hpp"

#include <algorithm>
#include <set>

// Runs timed status effects on a monster by writing straight into its stats and flags and taking
// the change back when the effect ends. create replaces an entry of the same property and tag,
// applies the new one and files it in the monster's mScheduleRecover, the registry that the
// yes-or-no questions read. update repeats the application at each interval and calls remove once
// the time is up; remove runs undo, takes the effect off and drops the entry. apply and undo are
// matching chains of branches, so a property changed in one usually needs the same care in the
// other.
const std::vector<std::string> MonsterBuff::mForbidSkillBuffs = {
    "Dizzy", "Fear", "FearBack", "Freeze", "Morph", "MorphBoom", "MorphCrit",
    "Move", "NoSkill", "NoSkillInfect", "PDefence", "Rope", "SavingPot"};
const std::vector<std::string> MonsterBuff::mBreakInteractionBuffs = {
    "Dizzy", "Fear", "FearBack", "Freeze", "Morph", "MorphBoom", "MorphCrit", "NoSkill", "NoSkillInfect", "SavingPot"};
const std::vector<std::string> MonsterBuff::mBurrowForbidBuffs = {"Dizzy"};
const std::vector<std::string> MonsterBuff::mForbidMoveBuffs = {
    "Move", "Freeze", "Dizzy", "Shield", "Morph", "Rope", "SavingPot", "MorphBoom", "MorphCrit"};
const std::vector<std::string> MonsterBuff::mForbidAnimationBuffs = {"Freeze", "Dizzy", "Morph"};

namespace {

const std::set<std::string>& propertyNames()
{
    static const std::set<std::string> names = {
        "Hp", "Shield", "ShieldMove", "ShieldMagic", "PDefence", "MDefence", "AntiCritLv", "Dodge", "Move",
        "Rope", "Burrow", "BurrowAttack", "Sandworm", "speed", "Hide", "Freeze", "Dizzy", "SlowByPercent",
        "SlowByPercentNoColor", "Squash", "NoSkill", "Burn", "Fear", "FearBack", "NoSkillInfect", "Morph",
        "SavingPot", "MorphBoom", "HitAddPower", "MorphCrit", "MSubSpeed", "MSubHp", "Flight"};
    return names;
}

bool contains(const std::vector<std::string>& list, const std::string& name)
{
    return std::find(list.begin(), list.end(), name) != list.end();
}

bool hasAny(const Monster& m, const std::vector<std::string>& list)
{
    for (const auto& name : list)
        if (MonsterBuff::isExistBuff(m, name))
            return true;
    return false;
}

// The morph properties use their effect ids as the look and the blast, not as attached effects.
bool usesEffectsAsLook(const std::string& p)
{
    return p == "Morph" || p == "MorphBoom" || p == "MorphCrit" || p == "SavingPot";
}

// Derives the speed from the level alone, so any percentage factor multiplied into mCurrentSpeed
// is gone afterwards. The undo of the slowing properties relies on this instead of dividing.
void recomputeSpeed(Monster& m) { m.mCurrentSpeed = Formula::MonsterSpeed(m.mSpeedLv); }

// Level deltas of the speed entries still standing: the end of a fright must not forget them.
double liveSpeedDeltas(const Monster& m)
{
    double sum = 0;
    for (const char* p : {"speed", "Sandworm"}) {
        const auto it = m.mScheduleRecover.find(p);
        if (it == m.mScheduleRecover.end())
            continue;
        // Each standing entry counts once with its delta: a "speed" of 2 and a "Sandworm" of -1
        // give 1.
        for (const auto& [tag, entry] : it->second)
            sum += entry->getDelta();
    }
    return sum;
}

// Returns a copy that shares ownership, so a caller can remove entries while looping; remove()
// erases from the very map this list was read from.
std::vector<std::shared_ptr<MonsterBuff>> entriesOf(const Monster& m, const std::string& property)
{
    std::vector<std::shared_ptr<MonsterBuff>> list;
    const auto it = m.mScheduleRecover.find(property);
    if (it != m.mScheduleRecover.end())
        for (const auto& [tag, entry] : it->second)
            list.push_back(entry);
    return list;
}

}  // namespace

bool MonsterBuff::isProperty(const std::string& property) { return propertyNames().count(property) > 0; }

// The countdown starts at a full interval, so the first repeat comes one interval after the
// application made by create.
MonsterBuff::MonsterBuff(std::weak_ptr<Monster> monster, std::string tag, std::string property, double delta,
                         double seconds, std::string durationType, std::string effect, double interval,
                         std::string intervalEffect, std::string endAnimation)
    : monster_(std::move(monster)), tag_(std::move(tag)), property_(std::move(property)), delta_(delta),
      remaining_(seconds), durationType_(std::move(durationType)), effect_(std::move(effect)), interval_(interval),
      intervalEffect_(std::move(intervalEffect)), endAnimation_(std::move(endAnimation)), countdown_(interval)
{
}

void MonsterBuff::create(Monster& m, const std::string& tag, const std::string& property, double delta,
                         double seconds, const std::string& durationType, const std::string& effect, double interval,
                         const std::string& intervalEffect, const std::string& startAnimation,
                         const std::string& loopAnimation, const std::string& endAnimation)
{
    if (!isProperty(property)) {
        engine::logError("MonsterBuff: unknown property " + property);
        return;
    }
    if (m.mIsBurrowed && contains(mBurrowForbidBuffs, property))
        return;
    // The old entry is undone before the new one is applied. Otherwise the new factor would be
    // multiplied onto an already changed value and kept_ would record that instead of the base.
    if (auto it = m.mScheduleRecover.find(property); it != m.mScheduleRecover.end()) {
        if (auto old = it->second.find(tag); old != it->second.end()) {
            auto entry = old->second;
            entry->remove();
            // Looked up afresh because remove() may have changed the registry. The erase is still
            // needed: without a display remove() returns before it drops its own entry.
            if (auto again = m.mScheduleRecover.find(property); again != m.mScheduleRecover.end())
                again->second.erase(tag);
        }
    }
    // The entry refers to the monster weakly because the monster's registry owns the entry; a
    // strong pointer back would keep both alive for good.
    auto entry = std::make_shared<MonsterBuff>(m.weak_from_this(), tag, property, delta, seconds, durationType, effect,
                                               interval, intervalEffect, endAnimation);
    if (!usesEffectsAsLook(property) && m.mDisplay) {
        m.mDisplay->attachCCSEffect(effect);
        m.mDisplay->attachCCSEffect(intervalEffect);
    }
    if (contains(mForbidSkillBuffs, property) && !m.isCaster)
        m.exeBreakFunc();
    // A monster flagged as caster gets the property at once, without start or loop animation, just
    // as its running skill is not broken above.
    if (m.isCaster) {
        // A failed application is not filed: a lethal "Hp" or "Burn", or a burn that finds full
        // HP, leaves nothing to count down.
        if (entry->apply(m))
            entry->store(m);
    } else if (!startAnimation.empty()) {
        // Until the start animation completes, the entry lives only in the callback. It is not in
        // the registry, so isExistBuff and the checks built on it do not see it yet.
        m.stopMoving();
        std::weak_ptr<Monster> weak = m.weak_from_this();
        if (m.mDisplay)
            m.mDisplay->playAnimation(startAnimation, m.mMoveDirection, [weak, entry, loopAnimation] {
                // The monster may have died or gone during the animation; the entry is then
                // dropped without ever having been applied.
                auto monster = weak.lock();
                if (!monster || monster->mDeleted)
                    return;
                monster->continueMoving(loopAnimation);
                entry->apply(*monster);
                entry->store(*monster);
            });
    } else {
        if (!loopAnimation.empty() && m.mDisplay)
            m.mDisplay->playAnimation(loopAnimation, m.mMoveDirection);
        if (entry->apply(m))
            entry->store(m);
    }
    if (contains(mBreakInteractionBuffs, property) && m.mBoss)
        m.mBoss->doBreak();
}

void MonsterBuff::store(Monster& m) { m.mScheduleRecover[property_][tag_] = shared_from_this(); }

bool MonsterBuff::apply(Monster& m)
{
    // delta_ is a relative change for the factor properties: -0.3 gives 0.7, 0.5 gives 1.5, and -1
    // gives 0, the case undo treats apart.
    const double f = 1 + delta_;
    const bool first = !applied_;
    applied_ = true;
    auto display = m.mDisplay;
    // Records the value on the first application only. update calls apply again at each interval,
    // and by then the value is already changed.
    auto keep = [&](double value) {
        if (first)
            kept_ = value;
    };
    const auto& p = property_;
    if (p == "Hp" || p == "Burn") {
        // For "Hp" delta_ is a share of the maximum, for "Burn" it is plain points. With 100 of
        // 200 HP, an "Hp" of -0.1 takes 20 and leaves 80, while a "Burn" of -5 leaves 95. The
        // minimum caps healing at mMaxHp.
        m.mHp = std::min(m.mMaxHp, m.mHp + (p == "Hp" ? delta_ * m.mMaxHp : delta_));
        if (display)
            display->setHp(m.mMaxHp > 0 ? m.mHp / m.mMaxHp : 0);
        // Goes straight to die, not through killed, so no tower is credited and neither the
        // delayed blast nor the spreading skill ban goes off.
        if (m.mHp <= 0) {
            m.die(false, 0, 0);
            return false;
        }
        return !(p == "Burn" && m.mHp >= m.mMaxHp);
    }
    if (p == "Shield" || p == "ShieldMove" || p == "PDefence") {
        keep(m.mPDefenceLv);
        m.mPDefenceLv *= f;
        if (p != "PDefence")
            m.mPHitEffect = "Invincible_Hit01";
    } else if (p == "ShieldMagic" || p == "MDefence") {
        keep(m.mMDefenceLv);
        m.mMDefenceLv *= f;
        if (p == "ShieldMagic")
            m.mMHitEffect = "Invincible_Hit02";
    } else if (p == "Dodge") {
        keep(m.mDodgeLv);
        m.mDodgeLv *= f;
    } else if (p == "Rope") {
        // beAttacked multiplies the damage of towers with BulletType 1 by this percentage: a
        // delta_ of 0.5 makes 100 points 150.
        m.mRoped = true;
        m.mRopedPercent = f;
    } else if (p == "Burrow") {
        m.mIsBurrowed = true;
    } else if (p == "BurrowAttack") {
        // Clearing the flag switches off the burrow test in beAttacked, so while this entry stands
        // any tower type can strike the burrowed monster.
        m.mBurrowedAttack = false;
    } else if (p == "Sandworm" || p == "speed") {
        if (p == "Sandworm")
            m.mIsBurrowed = true;
        // Works on the level, not on the speed, so several entries add up and each can be
        // subtracted again in any order.
        m.mSpeedLv += delta_;
        recomputeSpeed(m);
    } else if (p == "Hide") {
        m.mIsHidden = true;
        if (display)
            display->setOpacity(80);
    } else if (p == "Freeze") {
        if (display) {
            display->pauseAnimation();
            display->changeColor({77, 77, 255, 128});
        }
    } else if (p == "Dizzy") {
        // The guard keeps an interval's repeat from starting a second shake and losing the
        // function that stops the first.
        if (!stopShake_ && display)
            stopShake_ = display->shake();
        for (const char* shield : {"Shield", "ShieldMove", "ShieldMagic"})
            clearBuff(m, shield);
        // Has to follow the clearing of the shields: the remove() of a shield entry resumes the
        // animation or plays its end animation, which would undo an earlier pause.
        if (display)
            display->pauseAnimation();
    } else if (p == "SlowByPercent" || p == "SlowByPercentNoColor" || p == "Squash" || p == "MSubSpeed") {
        if (p == "SlowByPercent" && display)
            display->changeColor({77, 77, 255, 128});
        if (p == "Squash" && display)
            display->squash(true);
        if (p == "MSubSpeed" && display)
            display->pStunHit(false, 1);
        // Scales the current speed directly: a delta_ of -0.4 turns 50 into 30.
        m.mCurrentSpeed *= f;
    } else if (p == "Fear") {
        m.mWanderCenter = 0;
        // delta_ is a distance here, not a factor. The speed level is forced to 1 for the fright,
        // and undo rebuilds it from the monster's row.
        m.mWanderRange = static_cast<int>(delta_);
        m.mWanderWay = 0;
        m.mSpeedLv = 1;
        recomputeSpeed(m);
    } else if (p == "FearBack") {
        m.mIsFearBack = true;
    } else if (p == "NoSkillInfect") {
        // Only noted on the monster here. killed reads these values and passes a "NoSkill" of this
        // length and effect to the monsters within the range.
        m.mNoSkillRange = delta_;
        m.mNoSkillTime = remaining_;
        m.mNoSkillEff = effect_;
    } else if (p == "Morph" || p == "MorphCrit") {
        if (p == "MorphCrit")
            m.mForceCrit = true;
        if (display)
            display->setMorph(true);
    } else if (p == "SavingPot") {
        m.mSavingPot = true;
        if (display)
            display->setMorph(true, effect_);
    } else if (p == "MorphBoom") {
        m.mDelayBoom = true;
        // The fields carry other meanings for this property: delta_ is the blast's damage,
        // interval_ its radius and intervalEffect_ its effect. killed uses them when the monster
        // dies.
        m.mBoomHurt = delta_;
        m.mBoomRange = interval_;
        m.mBoomEff = intervalEffect_;
        if (display)
            display->setMorph(true, effect_);
    } else if (p == "HitAddPower") {
        m.mAddPower = delta_;
    } else if (p == "MSubHp") {
        if (display)
            display->pStunHit(false, 2);
    } else if (p == "Flight") {
        m.mIsFlight = 1;
        m.mCurrentSpeed *= f;
    }
    return true;
}

// Takes back one application. "Hp" and "Burn" have no branch because their HP change is permanent,
// and "Dizzy" has none because remove() ends its shake and its pause.
void MonsterBuff::undo(Monster& m)
{
    if (!applied_)
        return;
    const double f = 1 + delta_;
    auto display = m.mDisplay;
    // A factor of 0 cannot be divided back: the value before it is restored instead.
    auto back = [&](double& value) { value = f == 0 ? kept_ : value / f; };
    const auto& p = property_;
    if (p == "Shield" || p == "ShieldMove" || p == "PDefence") {
        // With a delta_ of 0.5 a level of 20 became 30, and 30 / 1.5 is 20 again. Division lets
        // overlapping entries with non-zero factors end in any order: 20 times 1.5 times 2 is 60,
        // and 60 / 1.5 / 2 is 20.
        back(m.mPDefenceLv);
        if (p != "PDefence")
            m.mPHitEffect.clear();
    } else if (p == "ShieldMagic" || p == "MDefence") {
        back(m.mMDefenceLv);
        if (p == "ShieldMagic")
            m.mMHitEffect.clear();
    } else if (p == "Dodge") {
        back(m.mDodgeLv);
    } else if (p == "Rope") {
        m.mRoped = false;
        m.mRopedPercent = 0;
    } else if (p == "Burrow") {
        m.mIsBurrowed = false;
    } else if (p == "BurrowAttack") {
        m.mBurrowedAttack = true;
    } else if (p == "Sandworm" || p == "speed") {
        if (p == "Sandworm")
            m.mIsBurrowed = false;
        m.mSpeedLv -= delta_;
        recomputeSpeed(m);
    } else if (p == "Hide") {
        m.mIsHidden = false;
        if (display)
            display->setOpacity(255);
    } else if (p == "Freeze" || p == "SlowByPercent") {
        // Only the colour is given back here; the animation paused by "Freeze" is resumed at the
        // end of remove().
        if (display)
            display->resetColor();
        if (p == "SlowByPercent")
            recomputeSpeed(m);
    } else if (p == "SlowByPercentNoColor" || p == "Squash" || p == "MSubSpeed") {
        recomputeSpeed(m);
        if (p == "Squash" && display)
            display->squash(false);
        if (p == "MSubSpeed" && display)
            display->pStunHit(true, 1);
    } else if (p == "Fear") {
        m.mWanderCenter.reset();
        m.mIsForward = true;
        // Rebuilt, not restored, since speed entries may have come or gone during the fright. With
        // a row level of 3 and a standing "speed" of 2 the result is 5; had that entry ended
        // meanwhile, it would be 3.
        m.mSpeedLv = m.mMonsterCsv->MoveSpeedLevel + liveSpeedDeltas(m);
        recomputeSpeed(m);
        if (display)
            display->playAnimation(m.getMoveAnim(), m.mMoveDirection);
    } else if (p == "FearBack") {
        m.mIsFearBack = false;
    } else if (p == "NoSkillInfect") {
        m.mNoSkillRange = 0;
        m.mNoSkillTime = 0;
        m.mNoSkillEff.clear();
    } else if (p == "Morph" || p == "MorphCrit" || p == "SavingPot" || p == "MorphBoom") {
        if (p == "MorphCrit")
            m.mForceCrit = false;
        if (p == "SavingPot")
            m.mSavingPot = false;
        if (p == "MorphBoom") {
            m.mDelayBoom = false;
            m.mBoomHurt = 0;
            m.mBoomRange = 0;
            m.mBoomEff.clear();
        }
        if (display)
            display->setMorph(false);
    } else if (p == "HitAddPower") {
        m.mAddPower = 0;
    } else if (p == "MSubHp") {
        if (display)
            display->pStunHit(true, 2);
    } else if (p == "Flight") {
        m.mIsFlight = m.mMonsterCsv->IsFlight;
        // A delta_ of -1 made the speed 0, which cannot be divided back, so it is derived from the
        // level. Otherwise a delta_ of -0.5 that turned 40 into 20 gives 20 / 0.5 = 40.
        if (delta_ == -1)
            recomputeSpeed(m);
        else
            m.mCurrentSpeed /= f;
    }
}

void MonsterBuff::update(float dt)
{
    auto m = monster_.lock();
    if (!m || removed_)
        return;
    // An interval of 0 means the property is applied once, at its start. The test below is strict:
    // with an interval of 1 and frames of 0.5 the countdown goes 0.5, 0, -0.5 and the repeat comes
    // in the third frame.
    if (interval_ != 0) {
        countdown_ -= dt;
        if (countdown_ < 0) {
            if (!apply(*m)) {
                remove();
                return;
            }
            countdown_ = interval_;
            if (m->mDisplay)
                m->mDisplay->attachCCSEffect(intervalEffect_);
        }
    }
    // Tested before this frame's time is taken off, so an entry created with 0 seconds still
    // stands until its first update, and one of 1 second with frames of 0.5 ends in the third.
    if (remaining_ <= 0 || (property_ == "MSubHp" && m->mDeleted)) {
        remove();
        return;
    }
    // Strikes at update 0, 30, 60 and so on, counted in frames, not seconds. The damage is a share
    // of the current HP: with a delta_ of 0.1, 200 falls to 180 and then 162. Damage type 5 is the
    // one beAttackByHurt lets through to a burrowed monster.
    if (property_ == "MSubHp" && !m->mDeleted && updates_ % 30 == 0)
        (void)m->beAttackByHurt({nullptr, "ZD"}, 5, m->mHp * delta_, "");
    ++updates_;
    remaining_ -= dt;
}

void MonsterBuff::remove()
{
    if (removed_)
        return;
    // Set before undo so that a call coming back through the callbacks or the clearing methods
    // finds the work already claimed and cannot undo twice.
    removed_ = true;
    auto m = monster_.lock();
    if (!m)
        return;
    // Erasing the entry from the registry below may drop its last other owner; this reference
    // keeps the members valid to the end of the method.
    const auto self = shared_from_this();
    undo(*m);
    auto display = m->mDisplay;
    // The effect stays only for another duration type with remaining_ at exactly 0, as when an
    // entry of 0 seconds ends at its first update.
    if (display && (durationType_ == "Pesist" || remaining_ != 0))
        display->detachCCSEffect(effect_);
    if (!display)
        return;
    if (auto it = m->mScheduleRecover.find(property_); it != m->mScheduleRecover.end()) {
        auto entry = it->second.find(tag_);
        // The slot is erased only while it still holds this entry, so a successor filed under the
        // same tag is left alone.
        if (entry != it->second.end() && entry->second == self)
            it->second.erase(entry);
    }
    if (stopShake_) {
        auto stop = std::move(stopShake_);
        stopShake_ = nullptr;
        stop();
    }
    if (!endAnimation_.empty()) {
        m->stopMoving();
        std::weak_ptr<Monster> weak = m;
        display->playAnimation(endAnimation_, m->mMoveDirection, [weak] {
            auto monster = weak.lock();
            if (!monster || !monster->mDisplay)
                return;
            monster->mDisplay->resumeAnimation();
            monster->continueMoving();
        });
    } else {
        // Releases the pause that "Freeze" and "Dizzy" put on the animation; with an end animation
        // the callback above does it instead.
        display->resumeAnimation();
    }
}

bool MonsterBuff::checkForbidSkill(const Monster& m) { return hasAny(m, mForbidSkillBuffs); }
bool MonsterBuff::checkForbidMove(const Monster& m) { return hasAny(m, mForbidMoveBuffs); }
bool MonsterBuff::checkForbidAnimation(const Monster& m) { return hasAny(m, mForbidAnimationBuffs); }
bool MonsterBuff::checkBreakInteraction(const Monster& m)
{
    return m.mIsBouncing > 0 || hasAny(m, mBreakInteractionBuffs);
}

void MonsterBuff::clearBuff(Monster& m, const std::string& property)
{
    const auto it = m.mScheduleRecover.find(property);
    if (it == m.mScheduleRecover.end())
        return;
    for (auto& entry : entriesOf(m, property))
        entry->remove();
    // Drops the emptied map, and also the entries that remove() leaves in place when the monster
    // has no display.
    m.mScheduleRecover.erase(property);
    if (property == "Hp" && m.mDisplay)
        m.mDisplay->blinkRed();
}

void MonsterBuff::clearBuffByTag(Monster& m, const std::string& property, const std::string& tag)
{
    const auto it = m.mScheduleRecover.find(property);
    if (it == m.mScheduleRecover.end())
        return;
    const auto entry = it->second.find(tag);
    if (entry == it->second.end())
        return;
    auto held = entry->second;
    held->remove();
    if (auto again = m.mScheduleRecover.find(property); again != m.mScheduleRecover.end())
        again->second.erase(tag);
}

bool MonsterBuff::isExistBuff(const Monster& m, const std::string& property)
{
    const auto it = m.mScheduleRecover.find(property);
    // The map of a property stays behind when its last tag is erased, so finding the key alone
    // does not prove a standing entry.
    return it != m.mScheduleRecover.end() && !it->second.empty();
}

bool MonsterBuff::isExistBuffs(const Monster& m, const std::vector<std::string>& properties)
{
    return hasAny(m, properties);
}

// The monster's own status operations.

void Monster::propertyChange(const std::string& property, double delta, double seconds, const std::string& tag,
                             const std::string& effect, double interval, const std::string& intervalEffect, int kind)
{
    // Only battle tools, traps and active skills (kind 3) reach a boss.
    if (mDeleted || (getType() == "Boss" && kind != 3))
        return;
    MonsterBuff::create(*this, tag, property, delta, seconds, "Pesist", effect, interval, intervalEffect);
}

void Monster::propertyChangeWithBuff(const std::string& tag, const Global::MonsterSkillCsvRecord& row)
{
    if (mDeleted)
        return;
    // The random part is added on top: a Duration of 3 with a DurationRand of 2 and a draw of 0.5
    // lasts 4. Unlike propertyChange, this path has no test for bosses.
    const double duration = row.Duration + engine::Random::nextReal() * row.DurationRand;
    MonsterBuff::create(*this, tag, row.BuffProperty, row.Delta, duration, row.DurationType, row.TargetEffect,
                        row.Interval, "", row.BuffStartAnimation, row.BuffAnimation, row.BuffEndAnimation);
    if (mDisplay)
        mDisplay->attachCCSEffect(row.TargetEffect03);
}

void Monster::clearBuff()
{
    // Only tags that begin with "Buff_Monster" are ended; entries under other tags run on. They
    // are gathered first because remove() erases from the maps being walked.
    std::vector<std::shared_ptr<MonsterBuff>> skillGiven;
    for (const auto& [property, entries] : mScheduleRecover)
        for (const auto& [tag, entry] : entries)
            if (tag.rfind("Buff_Monster", 0) == 0)
                skillGiven.push_back(entry);
    for (auto& entry : skillGiven)
        entry->remove();
}
