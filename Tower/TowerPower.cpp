// The tower's power gauge (level 3 only), its bar, and the active skill's cast, cycle and stop.
#include "Tower/Tower.hpp"

#include "Tower/TowerCharacter.hpp"
#include "Tower/TowerDisplay.hpp"
#include "Tower/TowerMng.hpp"
#include "Tower/TowerSkill.hpp"
#include "battle/Fever.hpp"
#include "battle/GameData.hpp"
#include "battle/Grid.hpp"
#include "core/BattleHelpers.hpp"
#include "core/Global.hpp"
#include "engine/Armature.hpp"
#include "engine/Random.hpp"
#include "guide/GuildHelper.hpp"

#include <algorithm>

namespace {

constexpr const char* kBarKey = "powerBar";

}  // namespace

double Tower::getNeedPower() const { return activeSkill_ ? activeSkill_->getCostNumber() : 100; }

bool Tower::wheatherCanUseSkill() const { return nowPower >= getNeedPower(); }

namespace {

void showPattern(Tower& t)
{
    if (!t.pattern)
        return;
    t.pattern->setVisible(true);
    if (auto a = std::dynamic_pointer_cast<engine::Armature>(t.pattern))
        a->getAnimation().play("outbreak", 0);
}

}  // namespace

void Tower::increasePower(double amount)
{
    if (level_ < 3 || nowPower >= 100)
        return;
    nowPower += amount;
    if (GuildHelper::getIsAddPower(getType()))
        nowPower += 40;
    nowPower = std::min(nowPower, 100.0);
    if (nowPower >= getNeedPower()) {
        showPattern(*this);
        GuildHelper::sendGuildMessage("showSKillUI");
    }
}

void Tower::increasePowerWithBar(double amount)
{
    if (level_ < 3 || readyToSell_ || !towerSprite)
        return;
    powerBuffer += amount;
    const double step = powerBuffer / 27;
    barSteps_ = 27;
    towerSprite->unschedule(kBarKey);
    std::weak_ptr<Tower> weak = weak_from_this();
    towerSprite->schedule(
        [weak, step](float) {
            auto t = weak.lock();
            if (!t)
                return;
            t->powerBuffer -= step;
            --t->barSteps_;
            t->increasePowerWithBarEx(step);
            if (t->barSteps_ < 0 && t->towerSprite)
                t->towerSprite->unschedule(kBarKey);
        },
        kBarKey, 0.03f);
}

void Tower::increasePowerWithBarEx(double amount)
{
    if (level_ < 3 || nowPower > 100)
        return;
    nowPower = std::min(nowPower + amount, 100.0);
    if (nowPower >= getNeedPower())
        showPattern(*this);
}

bool Tower::useSkill(std::optional<double> angle, std::optional<engine::Vec2> point)
{
    if (getTransfiguration() || level_ != 3 || !activeSkill_)
        return false;
    if (nowPower < getNeedPower() || upgrading || isSkilling == 1)
        return false;
    const int aim = GuildHelper::getUserSkillGrid();
    if (aim >= 1000) {
        const double want = aim - 1000;
        double a = angle.value_or(0);
        if (a == 0)
            a = Global::countAngleForUp(getPosition(), point);
        if (!(want - 15 < a && a < want + 15))
            return false;
    }
    increasePower(Global::powerHit);
    isSkilling = 1;
    skillPt_ = point;
    targetAngle_ = angle.value_or(0);
    judgeRotationFlag(point);
    stopAnimation();
    removeEffectByTag(100);
    stopUpdate();
    if (pattern)
        pattern->setVisible(false);
    if (!TowerMng::freeSkillPower)
        nowPower -= getNeedPower();
    if (character_) {
        if (getType() == 4)
            character_->skillMusicFLag = true;
        if (getType() == 5)
            character_->fireRainAfterSkillFlag = true;
        if (getType() == 7)
            character_->stopNormalSkill();
    }
    if (getType() == 8 && triggerSkill_ && triggerSkill_->canPlayTriggerSkill())
        endTriggerSkillWeaponEffect();
    onCastComplete();
    Fever::increase(activeSkill_->getVimbleEnergy());
    GameData::addUseSkill(*this);
    if (!TowerMng::soundFlag) {
        musicID = engine::Random::nextInt(1, 2);
        playVoice("_levelup_" + std::to_string(musicID) + ".mp3");
    }
    GuildHelper::setUserSkillGrid(0);
    return true;
}

void Tower::onCastComplete()
{
    if (isSkilling == 0) {
        playHoldAnimation();
        return;
    }
    // The leap of hero type 14 waits for its behaviour; it casts as every other hero.
    if (activeSkill_)
        activeSkill_->skillAttack(*this);
}

bool Tower::getSustainSing() const { return sustain_ && activeSkill_ && activeSkill_->getCasting() == 1; }

void Tower::setSustainSing(bool flag)
{
    sustain_ = flag;
    if (flag)
        return;
    afterSkill_.reset();
    if (useSkillFlag_ && !stoppingSkill_)
        stopSkill();
}

void Tower::stopSkill()
{
    // stopSkill and setSustainSing(false) call each other: run the stop once.
    if (stoppingSkill_)
        return;
    stoppingSkill_ = true;
    if (character_) {
        if (getType() == 7)
            character_->attackStatus = 0;
        if (getType() == 14) {
            if (auto g = getGrid())
                setPosition(g->getPosition());
            character_->skillPositionFlag = 0;
            if (activeSkill_ && activeSkill_->getSkillFamily() == 2)
                character_->recoverFromSkillFamily2();
        }
    }
    if (getType() == 8 && triggerSkill_ && triggerSkill_->canPlayTriggerSkill())
        playTriggerSkillWeaponEffect();
    if (getSustainSing())
        setSustainSing(false);
    sustain_ = false;
    if (activeSkill_)
        activeSkill_->setNowLoops(0);
    count = cd;
    isSkilling = 0;
    skillFlag = 0;
    useSkillFlag_ = false;
    skillPt_.reset();
    playHoldAnimation();
    if (!updating_ && !readyToSell_ && !mDeleted && !upgrading)
        startUpdate();
    stoppingSkill_ = false;
}
