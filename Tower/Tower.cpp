// The battle tower: creation, stats, prices, upgrade, sale, removal and the life operations.
#include "Tower/Tower.hpp"

#include "Tower/TowerCharacter.hpp"
#include "Tower/TowerDisplay.hpp"
#include "Tower/TowerMng.hpp"
#include "Tower/TowerSkill.hpp"
#include "account/Formula.hpp"
#include "account/TowerCollection.hpp"
#include "battle/Fever.hpp"
#include "battle/GameBattleMain.hpp"
#include "battle/GameData.hpp"
#include "battle/GameMap.hpp"
#include "battle/GameScene.hpp"
#include "battle/Mission.hpp"
#include "battle/Grid.hpp"
#include "Monster/MonsterManager.hpp"
#include "battle/RoadGrid.hpp"
#include "core/BattleGold.hpp"
#include "core/CCBNode.hpp"
#include "core/CCBResource.hpp"
#include "core/Effects.hpp"
#include "core/Global.hpp"
#include "engine/ArmatureData.hpp"
#include "engine/Audio.hpp"
#include "engine/Log.hpp"
#include "engine/Random.hpp"

#include <algorithm>
#include <cmath>

namespace {

// startUpdate and stopTimer must use the same key, or the timer could not be cancelled.
constexpr const char* kTickKey = "towerTick";
// Tag of the upgrade effect on the front effect layer; it must stay distinct from 101 and 106,
// which this class also removes by tag.
constexpr int kUpgradeTag = 104;

// upGrade pays through this call by writing the remaining gold to the label. Without a getter or a
// label nothing happens.
void setGoldText(long long gold)
{
    if (Global::battleLink.goldLabel)
        if (auto label = Global::battleLink.goldLabel())
            label->setString(std::to_string(gold));
}

}  // namespace

// Builds the tower in an order that later steps rely on: equipment before skills, skills and buffs
// before the stats, the display before the marker that is placed at its feet. Null comes back for
// an unknown ID or a missing grid.
TowerPtr Tower::create(const std::string& ID, const OwnedTower::Items& equips, const GridPtr& grid, int level,
                       bool sealFlag, OwnedTowerPtr hero)
{
    auto csv = Global::TowerCsv.share(ID);
    if (!csv || !grid) {
        engine::logError("ID:" + ID);
        return nullptr;
    }
    // Levels outside 1 to 3 are pulled to the nearest end: 0 becomes 1 and 7 becomes 3.
    level = std::clamp(level, 1, 3);
    auto tower = std::make_shared<Tower>(csv, grid, level);
    tower->towerID = ID;
    tower->sealFlag = sealFlag;
    // 2: the node on the tower layer; lower rows are drawn in front.
    tower->towerSprite = engine::Node::create();
    tower->towerSprite->setAnchorPoint({0.5f, 0.5f});
    tower->towerSprite->setPosition(grid->getPosition());
    // A tower in row 2 gets z-order 10 and one in row 7 gets 5, so the lower row covers the higher
    // one.
    if (TowerMng::mInstance)
        TowerMng::mInstance->addChild(tower->towerSprite, 12 - grid->gridY);
    // 3: the effect holder's two layers.
    tower->effectSprite = engine::Node::create();
    tower->backEffect = engine::Node::create();
    tower->towerSprite->addChild(tower->effectSprite, 1);
    // The negative z-order puts this layer behind the tower's other children, while effectSprite
    // at 1 lies in front of those at 0.
    tower->towerSprite->addChild(tower->backEffect, -1);
    // 4: the owned hero, or a hero wearing the given items.
    const bool fromItems = std::any_of(equips.begin(), equips.end(), [](const EquipPtr& e) { return e != nullptr; });
    // A hero passed in wins. Otherwise items or a seal ask for the hero with exactly these equips,
    // and with neither the account's hero comes with its own.
    OwnedTowerPtr owned = hero                    ? std::move(hero)
                          : fromItems || sealFlag ? PlayerData::getTowerDetail(ID, equips)
                                                  : PlayerData::getTowerDetail(ID);
    if (!owned) {
        // Not the player's hero (a test, a stale build menu): the bare hero row, so the cell still
        // holds a tower.
        engine::logWarning("tower: no hero of the account for " + ID);
        owned = OwnedTower::create(engine::Json{{"id", ""}, {"no", ID}, {"lvl", 1}}, equips);
    }
    tower->owned = owned;
    // The hero's upgrade prices replace the ones the constructor took from the table row.
    if (owned) {
        tower->ID = owned->ID;
        tower->mEquips = owned->mEquips;
        tower->upgradeLevel = owned->upgradeLevel;
        tower->upgrade1 = owned->upgrade1;
        tower->upgrade2 = owned->upgrade2;
    }
    tower->sellPrice = 0.8 * csv->NormalPrice;
    // 5
    if (sealFlag)
        tower->upgradeLevel = PlayerData::getSealTowerLevel();
    // Written back so that the hero record and the tower agree on the level, which the seal case
    // has just replaced.
    if (owned)
        owned->upgradeLevel = tower->upgradeLevel;
    // 7: slots 1, 3, 2.
    auto skillOf = [&](int slot) -> TowerSkillPtr {
        // An empty slot leaves its skill null, which is why users of the skills check before
        // calling them.
        const Equip* e = tower->getEquip(slot);
        return e ? TowerSkill::createSkill(e->getSkillID()) : nullptr;
    };
    tower->normalSkill_ = skillOf(1);
    tower->activeSkill_ = skillOf(3);
    tower->triggerSkill_ = skillOf(2);
    // 8
    tower->display_ = TowerDisplay::create(tower);
    for (int slot = 1; slot <= 3; ++slot)
        if (const Equip* e = tower->getEquip(slot))
            tower->display_->playBoneEffect(e->getEquipEffBone(), e->getEquipEff());
    // 9: the art faces left; column 1 faces right.
    if (grid->gridX == 1) {
        tower->rotationFlag = 12;
        // The negative x scale mirrors the art, so getScaleX is negative in column 1 and setScaleX
        // must keep the sign to keep the facing.
        tower->towerSprite->setScale(static_cast<float>(-Fever::scale), static_cast<float>(Fever::scale));
    } else {
        tower->rotationFlag = 6;
        tower->towerSprite->setScale(static_cast<float>(Fever::scale));
    }
    // 10, 11
    tower->nowPower = 0;
    tower->skillFlag = 0;
    // Must exist before calcStats, whose last step lets the buffs change the finished values.
    tower->buff = createTowerBuff(*tower, tower->buffHooks());
    tower->calcStats();
    // 12
    tower->count = tower->cd;
    tower->increasePowerCount = 0;
    tower->upgrading = false;
    tower->musicID = 0;
    // 13
    if (level >= 2)
        tower->sellPrice += 0.8 * tower->upgrade1;
    // A tower created above level 1 is worth as much as one upgraded step by step at list price.
    // With a price of 100 and a first upgrade of 120, level 2 starts at 80 + 96 = 176.
    if (level >= 3)
        tower->sellPrice += 0.8 * tower->upgrade2;
    // 14
    if (!TowerMng::soundFlag) {
        tower->musicID = engine::Random::nextInt(1, 2);
        tower->playVoice("_levelup_" + std::to_string(tower->musicID) + ".mp3");
    }
    // 15, 16
    tower->startUpdate();
    if (Fever::speed != 0)
        tower->feverPlayEffect();
    // 17: leaving the scene stops the timers.
    std::weak_ptr<Tower> weak = tower;
    // The tower owns this node, so a strong pointer inside the node's callback would form a cycle
    // and neither would ever be freed.
    tower->towerSprite->setOnExitCallback([weak] {
        if (auto t = weak.lock())
            t->stopUpdate();
    });
    // 18
    tower->character_ = createTowerCharacter(tower->getType(), tower);
    // 6, 19: the full-power marker, hidden; "outbreak" goes on with "Cycle".
    engine::ArmatureDataManager::getInstance().addArmatureFileInfo("Eff/All/eff_Pattem/eff_Pattem.ExportJson");
    // The armature is found by name in the data registered just before, so these two calls cannot
    // be swapped.
    auto pattern = engine::Armature::create("eff_Pattem");
    pattern->getAnimation().setMovementEventCallFunc(
        [](engine::Armature& a, engine::MovementEventType type, const std::string& movement) {
            if (type == engine::MovementEventType::Complete && movement == "outbreak")
                a.getAnimation().play("Cycle");
        });
    tower->pattern = pattern;
    tower->pattern->setVisible(false);
    tower->pattern->setPosition(tower->getBottomEffectPoint());
    tower->effectSprite->addChild(tower->pattern);
    return tower;
}

// Sets just what the table row gives. Nodes, hero, skills and timer are added by create, because
// weak pointers to the tower work only once a shared pointer owns it.
Tower::Tower(std::shared_ptr<const Global::TowerCsvRecord> row, const GridPtr& grid, int level)
    : csv(std::move(row)), grid_(grid), level_(level)
{
    upgrade1 = csv->Upgrade1;
    upgrade2 = csv->Upgrade2;
    sellPrice = 0.8 * csv->NormalPrice;
}

Tower::~Tower() = default;

int Tower::getType() const { return csv->Type; }

// Slots count from 1 and the array from 0. An empty slot and a number outside 1 to 3 both give
// null. The pointer stays owned by mEquips.
const Equip* Tower::getEquip(int slot) const
{
    if (slot < 1 || slot > 3)
        return nullptr;
    return mEquips[static_cast<size_t>(slot - 1)].get();
}

std::shared_ptr<engine::Armature> Tower::createArmature(int level) const
{
    if (owned)
        return owned->createArmature(level);
    return engine::Armature::create(csv->ModelID);
}

// Recomputes the values from their sources, so it can be called after each change of level without
// stacking speed effects. The order matters: base values, level factor, attack interval, fever,
// road cell, then buffs.
void Tower::calcStats()
{
    powerPerSec = 0;
    if (owned) {
        const auto atk = owned->calcAtk();
        pAttack = atk.physical;
        mAttack = atk.magic;
        const double critLevel = owned->calcCriticalLv();
        hitLevel = owned->calcHitLv() + 9500;
        critical = Formula::countCritPer(critLevel, upgradeLevel);
    }
    // The table is indexed from 0, so level 1 reads entry 0; the clamp keeps the index inside its
    // three levels.
    const double prop = Formula::towerLevelUpProp[static_cast<size_t>(std::clamp(level_, 1, 3) - 1)];
    pAttack *= prop;
    mAttack *= prop;
    critical *= prop;
    // The interval is set afresh here, before fever, cell and buffs scale it. Without a normal
    // skill the table's attack time is used.
    cd = normalSkill_ ? normalSkill_->getCD() : csv->AtkTime;
    increaseSpeedByPer(Fever::speed);
    if (auto g = getGrid())
        RoadGrid::correctTowerAttribute(g, *this);
    if (buff)
        buff->allBuffEffect();
    // Repeated at the end because cell and buffs may have changed cd since the last correction.
    correctPlaySlow();
}

// The animation rate rises only when the tower attacks faster than its table time: AtkTime 1 with
// cd 0.5 gives 2, while a slower tower stays at 1. The test for cd <= 0 avoids the division.
void Tower::correctPlaySlow() { playSlow = (cd >= csv->AtkTime || cd <= 0) ? 1 : csv->AtkTime / cd; }

// The interval is divided, not reduced by a share: p = 0.25 turns 1 second into 0.8.
// decreaseSpeedByPer with the same p multiplies it back to 1, so a temporary change must be undone
// with the value it was made with.
void Tower::increaseSpeedByPer(double p)
{
    cd /= 1 + p;
    correctPlaySlow();
}

void Tower::decreaseSpeedByPer(double p)
{
    cd *= 1 + p;
    correctPlaySlow();
}

// factor is written only on success, so callers set it to 1 beforehand.
bool Tower::onCellType7(double& factor) const
{
    auto g = getGrid();
    auto road = g ? g->getRoadGrid() : nullptr;
    if (!road || road->getType() != 7)
        return false;
    factor = road->getEffect();
    return true;
}

// At the top level the answer is a huge price and not an error. upGrade therefore tests the level
// itself and does not rely on the gold being too low.
int Tower::getUpgradePrice() const
{
    if (level_ >= 3)
        return 1000000;
    const int price = level_ == 1 ? upgrade1 : upgrade2;
    double factor = 1;
    if (onCellType7(factor))
        // A float product like 155 x 0.9 lands a hair above or below; round up from the cent.
        return static_cast<int>(std::ceil(price * factor - 1e-9));
    return price;
}

// The small addition keeps sums of 0.8 shares from losing a coin: 175.9999999999 still gives 176.
int Tower::getSellPrice() const { return static_cast<int>(std::floor(sellPrice + 1e-9)); }

// A set soundFlag means silence. After a voice has started, musicFlagChange is told, so towers
// acting together share the flag.
void Tower::playVoice(const std::string& suffix)
{
    if (TowerMng::soundFlag)
        return;
    engine::Audio::getInstance().playEffect("music/" + csv->ModelID + suffix);
    TowerMng::musicFlagChange();
}

// The node's timer holds the tower weakly and ticks every 0.1 seconds. Without a node nothing is
// scheduled and updating_ keeps its value.
void Tower::startUpdate()
{
    if (!towerSprite)
        return;
    std::weak_ptr<Tower> weak = weak_from_this();
    towerSprite->schedule(
        [weak](float dt) {
            if (auto t = weak.lock())
                t->tick(dt);
        },
        kTickKey, 0.1f);
    updating_ = true;
}

void Tower::stopTimer()
{
    if (towerSprite)
        towerSprite->unschedule(kTickKey);
    updating_ = false;
}

// Also ends the power bar, which stopTimer leaves running; upgrades use stopTimer, while sale and
// removal use this.
void Tower::stopUpdate()
{
    stopTimer();
    stopPowerBar();
}

// Shows the equipment of the level already stored in level_. Only a paid upgrade counts for the
// missions.
void Tower::equipStep(bool freeUpgrade)
{
    if (display_) {
        if (freeUpgrade)
            display_->changeEquipEx(level_);
        else
            display_->changeEquip(level_);
        display_->judgeWheaterDouble();
    }
    if (!freeUpgrade) {
        Mission::judgeTowerNumberComplete(ID);
        Mission::judgeTowerLevelUpComplete();
    }
}

// Called when a new upgrade begins while the last effect still plays. It must run before level_
// rises, so that the earlier step is completed with its own level. The upgrading flag and the
// stopped timer are left alone, as the next upgrade begins at once.
void Tower::finishPendingUpgrade(bool freeUpgrade)
{
    if (!upgrading)
        return;
    removeEffectByTag(kUpgradeTag);
    upgradeEffect_.reset();
    equipStep(freeUpgrade);
    if (getType() == 7 && character_)
        character_->triggerTriggerSkill();
}

void Tower::endUpgradeEffect()
{
    // The effect may end after the sale: the tower then stays stopped.
    if (!readyToSell_ && !mDeleted)
        startUpdate();
    // Cleared so that a late callback of the same effect finds nothing left to do.
    upgrading = false;
    removeEffectByTag(kUpgradeTag);
    upgradeEffect_.reset();
    // The reload counts as complete, so the tower need not wait a whole interval after the
    // upgrade.
    count = cd;
    if (getType() == 7 && character_)
        character_->triggerTriggerSkill();
}

// An upgrade has two stages: the event inside the effect changes the equipment, and the end of the
// effect restarts the timer. Both callbacks check upgrading and hold the tower weakly, so they do
// nothing once it is gone or finished.
void Tower::startUpgradeEffect(bool freeUpgrade)
{
    std::weak_ptr<Tower> weak = weak_from_this();
    auto onEffect = [weak, freeUpgrade](const Global::MonsterEffectCsvRecord&) {
        if (auto t = weak.lock(); t && t->upgrading)
            t->equipStep(freeUpgrade);
    };
    auto onEnd = [weak](engine::Armature&, engine::MovementEventType type, const std::string&) {
        // Every movement event except the start counts as the end.
        if (type == engine::MovementEventType::Start)
            return;
        if (auto t = weak.lock(); t && t->upgrading)
            t->endUpgradeEffect();
    };
    Global::EffectArmaturePtr effect;
    if (Global::MonsterEffectCsv.find("eff_Tower_Upgrade"))
        effect = Global::createCCSEffect("eff_Tower_Upgrade", {{"onEffect", onEffect}}, onEnd);
    // 13: voices alternate.
    if (!TowerMng::soundFlag) {
        // 1 becomes 2 and 2 becomes 1; a tower that was silent at creation has 0 and starts with
        // 1.
        musicID = musicID % 2 + 1;
        playVoice("_levelup_" + std::to_string(musicID) + ".mp3");
    }
    playHoldAnimation();
    stopTimer();
    if (getType() == 7 && character_)
        character_->stopNormalSkill();
    // Must be set before the branch below, because the path without art clears it again through
    // endUpgradeEffect.
    upgrading = true;
    // An effect without movements would never report its end and would leave the tower stopped, so
    // it is treated like missing art.
    if (effect && effect->armature()->getAnimation().getMovementCount() > 0) {
        upgradeEffect_ = effect->armature();
        addChild(upgradeEffect_, 2, 1, kUpgradeTag);
    } else {
        // Without the effect's art the upgrade completes at once.
        equipStep(freeUpgrade);
        endUpgradeEffect();
    }
}

// All refusals come before the first change, so a refused upgrade costs nothing. A changed hero, a
// tower being sold, the top level and too little gold each refuse.
void Tower::upGrade()
{
    if (getTransfiguration() || readyToSell_ || level_ >= 3)
        return;
    const long long gold = Global::battleGold();
    // Read before level_ rises, since the price depends on the present level.
    const int price = getUpgradePrice();
    if (gold < price)
        return;
    finishPendingUpgrade(false);
    stopAnimation();
    setGoldText(gold - price);
    GameData::addJellyConsume(price);
    // stopAnimation has cut off any running skill, so its flags are cleared by hand; otherwise
    // sell and beSelected would keep refusing.
    isSkilling = 0;
    skillFlag = 0;
    hideCanUpgrade();
    // Based on the price really paid, cell factor included: an upgrade bought for 140 adds 112 to
    // the sale value.
    sellPrice += 0.8 * price;
    ++level_;
    GameBattleMain::correctMinUpgradePrice(price);
    GameBattleMain::judgeCanUpgrade(false);
    // Has to follow the level change, because the level factor is read from level_.
    calcStats();
    startUpgradeEffect(false);
}

// Raises up to n levels and stops at 3, so level 2 with n = 5 gains one. The effect plays once for
// all of them.
void Tower::upGradeFree(int n)
{
    if (!GameScene::isStart() || level_ >= 3 || n <= 0)
        return;
    finishPendingUpgrade(true);
    stopAnimation();
    isSkilling = 0;
    skillFlag = 0;
    hideCanUpgrade();
    for (int i = 0; i < n && level_ < 3; ++i) {
        const int price = level_ == 1 ? upgrade1 : upgrade2;
        // Free levels raise the sale value as well, by 80% of the list price without the cell
        // factor.
        sellPrice += 0.8 * price;
        GameBattleMain::correctMinUpgradePrice(price);
        ++level_;
    }
    calcStats();
    startUpgradeEffect(true);
}

void Tower::sell()
{
    if (isSkilling != 0 || readyToSell_ || mDeleted)
        return;
    playVoice("_bye.mp3");
    if (getType() == 7 && character_) {
        if (character_->attackStatus == 1)
            character_->stopNormalSkill();
        character_->removeTriggerSkill();
    }
    // Set before the payout, so a second sale is refused, and an upgrade effect that ends later
    // does not restart the timer.
    readyToSell_ = true;
    stopUpdate();
    double amount = getSellPrice();
    double factor = 1;
    // The amount is already rounded down before the cell factor, and the product is rounded up:
    // 176.8 becomes 176, and with a factor of 0.9 the 158.4 becomes 159.
    if (onCellType7(factor))
        amount = std::ceil(amount * factor - 1e-9);
    Global::dieGetMoney(static_cast<long long>(amount), getPosition());
    if (display_)
        display_->playSellAnimation();
    else
        disappear(getPosition());
}

// Final removal after a sale or a throw. The flag at the top guards everything below, so the tower
// count drops once per tower.
void Tower::disappear(engine::Vec2 point)
{
    // A sale and a monster's throw may both end the tower: the second does nothing.
    if (disappeared_)
        return;
    disappeared_ = true;
    // Clearing the cell may release the last other owner, so this pointer keeps the tower alive
    // until the function ends.
    auto keep = shared_from_this();
    removeEffectByTag(106);
    stopUpdate();
    // An effect such as the tomato's flying axes goes with its tower. It may already have left the
    // scene, hence the parent test.
    if (afterSkill_) {
        if (afterSkill_->getParent())
            afterSkill_->removeFromParent();
        afterSkill_.reset();
    }
    --TowerMng::towerNumber;
    if (display_)
        display_->disappear();
    // The tower's own cell is the fallback when no cell lies at the point, and it is cleared only
    // if it still holds this tower.
    if (auto cell = GameMap::getGrid(point))
        cell->setTower(nullptr);
    else if (auto own = getGrid(); own && own->getTower().get() == this)
        own->setTower(nullptr);
    // From here on, adding to or removing from the front effect layer quietly does nothing.
    effectSprite.reset();
    mDeleted = true;
    if (towerSprite && towerSprite->getParent())
        towerSprite->removeFromParent();
    TowerMng::sellTower(keep);
}

void Tower::showCanUpgrade()
{
    // Looking for tag 101 first keeps repeated calls from stacking several marks.
    if (getTransfiguration() || !effectSprite || effectSprite->getChildByTag(101))
        return;
    auto mark = CCBNode::create(CCBResource::Effect::CANUPGRADE);
    effectSprite->addChild(mark->node(), 0, 101);
}

void Tower::hideCanUpgrade() { removeEffectByTag(101); }

// The answer says whether the tower may be selected. The animation is a separate matter: it is
// left out during the reload or while a type-7 attack runs, and the result is still true.
bool Tower::beSelected()
{
    if (isSkilling != 0 || readyToSell_)
        return false;
    const bool beam = getType() == 7 && character_ && character_->attackStatus == 1;
    if (count >= cd && !beam && display_)
        display_->playSelectedAnimation();
    playVoice("_standby.mp3");
    return true;
}

void Tower::pause()
{
    if (display_)
        display_->pause();
}

void Tower::resume()
{
    if (display_)
        display_->resume();
}

// Leaves the power bar running, unlike stopUpdate.
void Tower::stop()
{
    if (getType() == 7 && character_)
        character_->stopNormalSkill();
    stopTimer();
    playHoldAnimation();
}

void Tower::clearEffectHolder()
{
    // Both layers go; nothing can be added to the holder afterwards.
    for (auto* layer : {&effectSprite, &backEffect}) {
        if (*layer) {
            (*layer)->removeAllChildren();
            if ((*layer)->getParent())
                (*layer)->removeFromParent();
        }
        layer->reset();
    }
}

// The tower's node and its cell entry stay, so the tower remains visible on the finished field;
// reset gives up both.
void Tower::gameOverClear()
{
    stop();
    clearEffectHolder();
    pattern.reset();
}

// Takes the tower off the field without the bookkeeping of disappear: the tower count, mDeleted
// and the manager's list are not touched.
void Tower::reset()
{
    stop();
    if (auto g = getGrid(); g && g->getTower().get() == this)
        g->setTower(nullptr);
    clearEffectHolder();
    if (towerSprite) {
        towerSprite->removeAllChildren();
        if (towerSprite->getParent())
            towerSprite->removeFromParent();
    }
}

engine::Vec2 Tower::getPosition() const { return towerSprite ? towerSprite->getPosition() : engine::Vec2{}; }

void Tower::setPosition(engine::Vec2 point)
{
    if (towerSprite)
        towerSprite->setPosition(point);
}

// World space is map space shifted by the global offset: with diffX 60, map x 100 becomes 160.
engine::Vec2 Tower::getWorldPosition() const
{
    const auto p = getPosition();
    return {p.x + Global::diffX, p.y + Global::diffY};
}

float Tower::getScaleX() const { return towerSprite ? towerSprite->getScaleX() : 1.f; }

void Tower::setScaleX(float x)
{
    if (towerSprite)
        towerSprite->setScaleX(x);
}

engine::Vec2 Tower::getHeadEffectPoint() const { return display_ ? display_->getPositionByName("Halo") : engine::Vec2{}; }
engine::Vec2 Tower::getBottomEffectPoint() const
{
    return display_ ? display_->getPositionByName("Feet") : engine::Vec2{};
}

// Layer 1 is the tower's own node. Any other value goes to the effect layers, where side 2 means
// the back one. Once those layers are cleared, the node is dropped without notice.
void Tower::addChild(const engine::NodePtr& node, int layer, std::optional<int> z, std::optional<int> tag, int side)
{
    if (!node)
        return;
    if (layer == 1) {
        if (towerSprite)
            towerSprite->addChild(node, z.value_or(0), tag.value_or(-1));
        return;
    }
    const auto& target = side == 2 ? backEffect : effectSprite;
    if (target)
        target->addChild(node, z.value_or(0), tag.value_or(-1));
}

// Searches one effect layer only, so a child added with layer 1 is not found. A missing layer or
// tag is no error.
void Tower::removeEffectByTag(int tag, int side)
{
    const auto& target = side == 2 ? backEffect : effectSprite;
    if (target)
        if (auto child = target->getChildByTag(tag))
            child->removeFromParent();
}

std::shared_ptr<engine::Armature> Tower::getArmature() const { return display_ ? display_->getArmature() : nullptr; }

void Tower::setMovementEventCallFunc(engine::ArmatureAnimation::MovementHandler handler)
{
    if (display_)
        display_->setMovementEventCallFunc(std::move(handler));
}

void Tower::setFrameEventCallFunc(engine::ArmatureAnimation::FrameHandler handler)
{
    if (display_)
        display_->setFrameEventCallFunc(std::move(handler));
}

void Tower::playBoneEffect(const std::string& bone, const std::string& effect)
{
    if (display_)
        display_->playBoneEffect(bone, effect);
}

void Tower::addParticle(const std::string& file, const std::string& bone)
{
    if (display_)
        display_->addParticle(file, bone);
}

void Tower::changeArmature(const Global::TowerCsvRecord& row, bool bare)
{
    if (display_)
        display_->changeArmature(row, bare);
}

void Tower::playNormalSkillAnimation()
{
    if (display_)
        display_->playNormalSkillAnimation();
}

void Tower::playTriggerSkillAnimation()
{
    if (display_)
        display_->playTriggerSkillAnimation();
}

void Tower::playTowerSkillAnimation()
{
    // The position must be set before the animation starts; type 14 needs this for every active
    // skill family except 2.
    if (getType() == 14 && character_ && activeSkill_ && activeSkill_->getSkillFamily() != 2)
        character_->setSkillPosition();
    if (display_)
        display_->playTowerSkillAnimation();
}

void Tower::playTriggerSkillWeaponEffect()
{
    if (display_)
        display_->playTriggerSkillWeaponEffect();
}

void Tower::endTriggerSkillWeaponEffect()
{
    if (display_)
        display_->endTriggerSkillWeaponEffect();
}

void Tower::stopAnimation()
{
    if (display_)
        display_->stopAnimation();
}

void Tower::resetColor()
{
    if (display_)
        display_->resetColor();
}

void Tower::playHoldAnimation()
{
    if (display_)
        display_->playHoldAnimation();
    judgeAnimationDirection(0);
}

// The old display is cleared before the new one is built, so the two do not stand on the tower
// together.
void Tower::reCreateArmature()
{
    if (display_)
        display_->clear();
    display_ = TowerDisplay::create(shared_from_this());
}

// Returns a reference to the manager's live map and not a copy, so its contents change as monsters
// come and go.
const std::map<int, std::shared_ptr<Monster>>& Tower::getOtherPlayerData() const { return MonsterManager::mAllMonsters; }

bool Tower::getChanging() const { return character_ && character_->getChanging(); }

void Tower::setChanging(bool flag)
{
    if (character_)
        character_->setChanging(flag);
}
