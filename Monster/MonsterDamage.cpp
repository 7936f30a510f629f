// A monster's damage, healing, kill rewards, death and removal.
#include "Monster/Monster.hpp"

#include "Monster/MonsterDisplay.hpp"
#include "Monster/MonsterManager.hpp"
#include "Tower/TowerHost.hpp"
#include "account/Formula.hpp"
#include "battle/GameData.hpp"
#include "battle/GameScene.hpp"
#include "battle/SerialKill.hpp"
#include "battle/SerialKillBonus.hpp"
#include "core/Global.hpp"
#include "engine/Audio.hpp"

#include <cmath>

namespace {

constexpr const char* kMissSound = "sound/effectsound/sound_miss.mp3";

}  // namespace

MonsterHitResult Monster::beAttacked(TowerHost& tower, const std::string& hitEffect, int skillType, double rate,
                                     int attackArg, const MonsterAttackOptions& options)
{
    if (mDeleted || mHp <= 0)
        return {};
    const auto self = shared_from_this();  // a skill or a death below may drop the registry's hold
    fireTrigger("Attacked");
    // Towers that cannot see burrowed monsters never reach one; no tower sees the class 0.
    if (mBurrowedAttack && mIsBurrowed && mMonsterCsv->FanYin == 0)
        return {};
    const TowerAttack att = tower.getAtt(skillType, attackArg);
    const TowerAttackAttri attri = tower.getAttAttri(skillType, mIsFlight == 1);
    int result = Formula::HitResult::Hit;
    if (skillType == 3) {
        result = Formula::HitResult::Hit;
    } else if (mForceCrit) {
        result = Formula::HitResult::Critical;
    } else {
        const double mode = options.critMode.value_or(0);
        if (mode == 1) {
            if (mHp <= 0.2 * mMaxHp) {
                result = Formula::HitResult::Critical;
            } else {
                result = Formula::Hit(attri.hit, mDodgeLv, attri.crit);
                rate = 1;
            }
        } else {
            result = Formula::Hit(attri.hit, mDodgeLv, attri.crit);
        }
        if (result == Formula::HitResult::Critical && mode > 0 && mode < 1)
            rate += mode;
    }
    if (mDeleted || mHp <= 0)
        return {};
    double damage = Formula::Damage(att.physical, att.magical, mPDefenceLv, mMDefenceLv, result) * rate;
    if (mRoped) {
        const auto towerRow = Global::TowerCsv.find(tower.getHostTowerID());
        if (towerRow && towerRow->BulletType == 1)
            damage *= mRopedPercent;
    }
    tower.increasePower(mAddPower);
    mHp -= damage;
    if (!mDisplay || mDeleted)
        return {};
    int kind = 0;
    if (result == Formula::HitResult::Critical) {
        kind = 1;
    } else if (result == Formula::HitResult::Miss) {
        engine::Audio::getInstance().playEffect(kMissSound);
        return {std::nullopt, 2, 0};
    }
    (void)hitEffect;
    if (mHp <= 0) {
        MonsterAttacker killer{&tower, tower.getHostTowerID()};
        killed(killer, &tower, skillType, true, options.killFly, options.flyDirection, 0);
        return {true, kind, damage};
    }
    if (mDisplay)
        mDisplay->setHpPercent(mMaxHp > 0 ? mHp / mMaxHp : 0);
    mNotAttackedTime = 0;
    return {false, kind, damage};
}

std::optional<bool> Monster::beAttackByHurt(const MonsterAttacker& attacker, int damageType, double damage,
                                            const std::string& /*hitEffect*/, int dieKind)
{
    if (mDeleted || mHp <= 0)
        return false;
    const auto self = shared_from_this();
    fireTrigger("Attacked");
    if (mIsBurrowed && getType() != "Boss" && damageType != 5)
        return std::nullopt;
    mHp -= damage;
    if (mHp <= 0) {
        killed(attacker, attacker.tower, damageType, false, false, 1, dieKind);
        return true;
    }
    if (mDisplay)
        mDisplay->setHpPercent(mMaxHp > 0 ? mHp / mMaxHp : 0);
    return false;
}

void Monster::heal(double percent, const std::string& /*source*/, const std::string& /*effect*/)
{
    if (mDeleted)
        return;
    mHp = std::min(mMaxHp, mHp + mMaxHp * percent / 100.0);
    if (mDisplay)
        mDisplay->setHpPercent(mMaxHp > 0 ? mHp / mMaxHp : 0);
}

void Monster::killed(const MonsterAttacker& killer, TowerHost* tower, int kind, bool fromAttack, bool killFly,
                     int flyDirection, int dieKind)
{
    SerialKillBonus::killMonsterJudge(kind, 1);
    if (mDelayBoom) {
        mDelayBoom = false;
        const auto centre = getDisplayPosition();
        for (const auto& [id, other] : std::map<int, MonsterPtr>(MonsterManager::mAllMonsters)) {
            if (other.get() == this || other->mDeleted || other->mHp <= 0)
                continue;
            const auto p = other->getDisplayPosition();
            if (std::hypot(p.x - centre.x, p.y - centre.y) <= mBoomRange)
                other->beAttackByHurt({}, kind, mBoomHurt);
        }
    }
    if (!killer.towerID.empty()) {
        GameData::addKillMonster(killer.towerID, mName, getType());
        const bool gainsPower = fromAttack ? kind != 3 : (kind == 1 || kind == 2);
        if (tower && gainsPower)
            tower->increasePower(Global::powerKill);
        mKillTower = fromAttack ? killer.towerID : "";
    }
    die(killFly, flyDirection, dieKind);
}

void Monster::die(bool killFly, int /*flyDirection*/, int dieKind)
{
    if (dying_)
        return;
    dying_ = true;
    const auto self = shared_from_this();
    stopMoving();
    if (killFly) {
        mDeleted = true;
        remove(true, dieKind);
    } else if (fireTrigger("Die")) {
        // The removal waits for the skill's completion.
    } else if (const auto it = mMummy.find(mName); it != mMummy.end()) {
        mDeleted = true;
        // The successor takes this monster's place, heading, cell and strength.
        const auto next = MonsterManager::spawnMonsterWithPosition(it->second, mMoveDirection, mPath, mCurPoint, mPos,
                                                                   mHpLevel, mHpRate);
        (void)next;
        remove(true, dieKind);
    } else {
        remove(true, dieKind);
    }
    if (!mSerialKillFlag && !GameScene::isOver()) {
        SerialKill::killMonsterJudge();
        mSerialKillFlag = true;
    }
}

void Monster::remove(bool pay, int /*dieKind*/)
{
    mDeleted = true;
    finish(pay);
}

void Monster::finish(bool pay)
{
    if (finished_)
        return;
    finished_ = true;
    const auto self = shared_from_this();
    MonsterManager::removeMonster(self);
    if (MonsterManager::nowMonsterUUID && *MonsterManager::nowMonsterUUID == UUID) {
        MonsterManager::nowMonsterUUID.reset();
        GameScene::clickFlag = 0;
    }
    mSkills.clear();
    mSkillSchedule = nullptr;
    exeBreakFunc();
    mSkillFuncList.clear();
    if (auto display = std::move(mDisplay)) {
        mDisplay.reset();
        display->detach(pay);
    }
}

bool Monster::getDieFlag() const { return !mDisplay || mDieFly || mDeleted; }
