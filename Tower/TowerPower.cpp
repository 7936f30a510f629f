// The tower's power gauge (level 3 only), its bar, and the active skill's cast, cycle and stop.
#include "Tower/Tower.hpp"

#include "Block/BlockMng.hpp"
#include "Tower/TowerCharacter.hpp"
#include "Tower/TowerDisplay.hpp"
#include "Tower/TowerMng.hpp"
#include "Tower/TowerSell.hpp"
#include "Tower/TowerSkill.hpp"
#include "battle/Fever.hpp"
#include "battle/GameData.hpp"
#include "battle/GameMap.hpp"
#include "battle/Mission.hpp"
#include "battle/Grid.hpp"
#include "battle/SkillControl.hpp"
#include "battle/UserInterfaceLayer.hpp"
#include "core/BattleHelpers.hpp"
#include "core/Global.hpp"
#include "engine/Armature.hpp"
#include "engine/LayoutReader.hpp"
#include "engine/ProgressTimer.hpp"
#include "engine/Random.hpp"
#include "guide/GuildHelper.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr const char* kBarKey = "powerBar";

// Looks up the progress timer by tag 1 inside the loaded layout. A missing bar or timer is
// skipped, so power still counts without its picture.
void showBarPercent(const engine::NodePtr& bar, double power)
{
    if (!bar)
        return;
    if (auto p = std::dynamic_pointer_cast<engine::ProgressTimer>(engine::findNodeByTag(bar, 1)))
        p->setPercentage(static_cast<float>(power));
}

}  // namespace

// The power a cast costs. Without an active skill it falls back to 100, the top of the gauge.
double Tower::getNeedPower() const { return activeSkill_ ? activeSkill_->getCostNumber() : 100; }

const Global::TowerSkillCsvRecord* Tower::getSkillCsv() const { return activeSkill_ ? &activeSkill_->getCsv() : nullptr; }
double Tower::getSkillRange() const { return activeSkill_ ? activeSkill_->getRange() : 0; }
double Tower::getSkillDamageRange() const { return activeSkill_ ? activeSkill_->getDamageRange() : 0; }
std::string Tower::getSkillFile() const { return activeSkill_ ? activeSkill_->getSkillFile() : std::string(); }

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

// Adds power in one step, without the bar. Below level 3 or at a full gauge it returns early, so
// the ready message isn't sent again for a gauge that is already full.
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
    TowerSell::refreshPower(*this);
}

void Tower::increasePowerWithBar(double amount)
{
    if (level_ < 3 || readyToSell_ || !towerSprite)
        return;
    // The buffer holds power promised but not yet paid out, so a gain that arrives while the bar
    // runs joins the rest. With 34 left, a gain of 20 makes 54 and a step of 2.
    powerBuffer += amount;
    const double step = powerBuffer / 27;
    barSteps_ = 27;
    // A running bar is reused; its timer starts again over the new amount.
    towerSprite->unschedule(kBarKey);
    // stopPowerBar() drops the bar, so a missing one is built anew half a grid above the tower. If
    // loading fails, the timer below still pays out the power.
    if (!energyBarUI) {
        energyBarUI = engine::LayoutReader::loadWidget("UI/EnergyBar/EnergyBar.ExportJson");
        if (energyBarUI) {
            const auto at = getWorldPosition();
            energyBarUI->setPosition({at.x, at.y + Global::gridHeight / 2});
            if (UserInterfaceLayer::mInstance)
                UserInterfaceLayer::mInstance->addChild(energyBarUI);
            showBarPercent(energyBarUI, nowPower);
        }
    }
    // The tower holds the sprite that runs this timer, so a strong capture would keep the tower
    // alive through its own sprite.
    std::weak_ptr<Tower> weak = weak_from_this();
    towerSprite->schedule(
        [weak, step](float) {
            auto t = weak.lock();
            if (!t)
                return;
            t->powerBuffer -= step;
            --t->barSteps_;
            t->increasePowerWithBarEx(step);
            if (t->barSteps_ < 0)
                t->stopPowerBar();
        },
        kBarKey, 0.03f);
}

// One step of the running bar. Unlike increasePower() it adds no lesson bonus and sends no
// message; it moves the bar and refreshes the sell menu's view of the power.
void Tower::increasePowerWithBarEx(double amount)
{
    if (level_ < 3 || nowPower > 100)
        return;
    nowPower = std::min(nowPower + amount, 100.0);
    if (nowPower >= getNeedPower())
        showPattern(*this);
    showBarPercent(energyBarUI, nowPower);
    TowerSell::refreshPower(*this);
}

// Ends the timer and drops the bar. It can be called again without harm, since each part is
// checked or already cleared.
void Tower::stopPowerBar()
{
    if (towerSprite)
        towerSprite->unschedule(kBarKey);
    if (energyBarUI && energyBarUI->getParent())
        energyBarUI->removeFromParent();
    energyBarUI.reset();
}

// Checks that the cast is allowed, pays for it, clears what the tower was doing and hands over to
// onCastComplete(). A false return comes before the power or casting state changes.
bool Tower::useSkill(std::optional<double> angle, std::optional<engine::Vec2> point)
{
    // The menu's button and the aiming both leave their point in SkillControl before casting.
    if (!point)
        point = SkillControl::useSkillPoint;
    if (getTransfiguration() || level_ != 3 || !activeSkill_ || getIsStop())
        return false;
    if (nowPower < getNeedPower() || getNoSkill() || upgrading || isSkilling == 1)
        return false;
    // A lesson may want the drag in one direction or onto one cell.
    if (GuildHelper::getUserSkillGrid() != 0) {
        double a = angle.value_or(0);
        // An angle of 0 counts as not given and is worked out from the tower to the point. This
        // value serves the lesson's check; targetAngle_ keeps the caller's angle.
        if (a == 0)
            a = Global::countAngleForUp(getPosition(), point);
        int endCell = 0;
        if (point)
            if (auto cell = GameMap::getGrid(point->x + 1, point->y + 1))
                endCell = cell->getID();
        if (!GuildHelper::skillCastAllowed(a, endCell))
            return false;
    }
    // The bonus comes before the cost, so the cap applies first: at 95, a bonus of 10 and a cost
    // of 80 leave 20, not 25. It may also show the ready pattern, which is hidden again below.
    increasePower(Global::powerHit);
    // Must be set before onCastComplete(), which takes 0 to mean that no skill is running and just
    // plays the hold animation.
    isSkilling = 1;
    skillPt_ = point;
    targetAngle_ = angle.value_or(0);
    judgeRotationFlag(point);
    stopAnimation();
    removeEffectByTag(100);
    stopTimer();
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
    // The weapon effect is ended for the cast; stopSkill() starts it again under the same test.
    if (getType() == 8 && triggerSkill_ && triggerSkill_->canPlayTriggerSkill())
        endTriggerSkillWeaponEffect();
    onCastComplete();
    Fever::increase(activeSkill_->getVimbleEnergy());
    GameData::addUseSkill(*this);
    Mission::judgeTowerSkillUseComplete();
    if (!TowerMng::soundFlag) {
        musicID = engine::Random::nextInt(1, 2);
        playVoice("_levelup_" + std::to_string(musicID) + ".mp3");
    }
    // Cleared after a cast that went through, so a drag the lesson refused can be tried again.
    GuildHelper::setUserSkillGrid(0);
    return true;
}

void Tower::onCastComplete()
{
    if (isSkilling == 0) {
        playHoldAnimation();
        return;
    }
    if (!activeSkill_)
        return;
    if (getType() != 14) {
        activeSkill_->skillAttack(*this);
        return;
    }
    // Hero type 14 leaps to the aimed place: without anything to seize there the power comes back.
    auto refund = [this] {
        // The stop comes first to end the casting state. The huge amount is cut at 100, so a
        // refund fills the whole gauge, not just the cost.
        stopSkill();
        increasePower(100000);
    };
    if (!skillPt_) {
        refund();
        return;
    }
    // Lets setSustainSing(false) end the skill through stopSkill(), which clears this flag.
    useSkillFlag_ = true;
    const auto& link = TowerMng::monsterLink;
    const double reach = activeSkill_->getDamageRange();
    auto near = [&](int uuid) {
        // Measured from the path position, with the edge included: an offset of 30 and 40 is 50
        // and passes a reach of 50. A monster without a position is not near.
        const auto at = link.position ? link.position(uuid) : std::nullopt;
        return at && std::hypot(at->x - skillPt_->x, at->y - skillPt_->y) <= reach;
    };
    const std::vector<int> live = link.liveMonsters ? link.liveMonsters() : std::vector<int>{};
    if (activeSkill_->getSkillFamily() == 2) {
        for (int uuid : live)
            if (TowerMng::monsterCanAttack(uuid) && near(uuid)) {
                attackFlag_ = AttackFlagMonster;
                target_ = TowerTarget::ofMonster(uuid);
                break;
            }
        // Asked even when the loop found no monster. A false answer, or no character, gives the
        // power back.
        if (!(character_ && character_->skillFamily2()))
            refund();
        return;
    }
    // Monsters come before blocks: a block is looked for when no monster in reach can be struck.
    for (int uuid : live)
        if (TowerMng::judgeMonsterTypeAttack(uuid, getIsRanged(3), 14) && near(uuid)) {
            attackFlag_ = AttackFlagMonster;
            target_ = TowerTarget::ofMonster(uuid);
            // The leap is aimed at where the monster is drawn; without that position the player's
            // point stays.
            if (auto at = link.displayPosition ? link.displayPosition(uuid) : std::nullopt)
                skillPt_ = at;
            activeSkill_->skillAttack(*this);
            return;
        }
    if (auto block = BlockMng::getCanAttackBlock(*skillPt_, reach)) {
        attackFlag_ = AttackFlagBlock;
        target_ = TowerTarget::ofBlock(block);
        skillPt_ = block->getPosition();
        activeSkill_->skillAttack(*this);
        return;
    }
    refund();
}

bool Tower::getSustainSing() const { return sustain_ && activeSkill_ && activeSkill_->getCasting() == 1; }

// Turning it off also drops the pending afterSkill_ and, if a leap skill is marked as in use,
// stops the skill.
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
            // The tower goes back to its chest point if it has one, otherwise to its grid cell,
            // undoing the move of the leap.
            if (chestPt_)
                setPosition(*chestPt_);
            else if (auto g = getGrid())
                setPosition(g->getPosition());
            character_->skillPositionFlag = 0;
            if (activeSkill_ && activeSkill_->getSkillFamily() == 2)
                character_->recoverFromSkillFamily2();
        }
    }
    if (getType() == 8 && triggerSkill_ && triggerSkill_->canPlayTriggerSkill())
        playTriggerSkillWeaponEffect();
    // The guard is already set, so this call drops the sustain and afterSkill_ without coming back
    // here.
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
    // Updates start again unless they already run or the tower is being sold, deleted or upgraded.
    if (!updating_ && !readyToSell_ && !mDeleted && !upgrading)
        startUpdate();
    // Released last, so that none of the calls above can start a second stop.
    stoppingSkill_ = false;
}
