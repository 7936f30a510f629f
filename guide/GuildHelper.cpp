// The tutorial guide's step flags, predicates and finger, and its battle hooks: the guide layer, the
// lesson table and its start, the one-shot lesson messages and the skill-drag target.
#include "guide/GuildHelper.hpp"

#include "Block/DropBlock.hpp"
#include "Block/KillBonusItemFactor.hpp"
#include "Tower/TowerSelect.hpp"
#include "battle/ToolManager.hpp"
#include "battle/TouchLayer.hpp"
#include "guide/LessonKit.hpp"

#include "account/Lord.hpp"
#include "account/PlayerData.hpp"
#include "account/ServerRequests.hpp"
#include "account/TollgateData.hpp"
#include "account/TowerCollection.hpp"
#include "core/CommonFunc.hpp"
#include "core/Global.hpp"
#include "core/GlobalText.hpp"
#include "engine/Armature.hpp"
#include "engine/Layer.hpp"
#include "guide/GuideSpotlight.hpp"

#include <cmath>
#include <optional>

namespace GuildHelper {
namespace {

// Holds the guide's state in variables that live across battles until reset. Step flags come in
// through init, are added by setTollateId and setGuildEndless, and are read by the predicates. A
// battle calls restoreBattleSwitches, then GuildTollgate, which wipes the last lesson's leftovers
// and runs the tollgate's entry from the lesson table. From there the lesson works through what it
// registers here: message handlers that sendGuildMessage uses up, a skill-drag target that
// skillCastAllowed checks, and the one current finger.
std::shared_ptr<engine::Layer> mLayer;
std::map<std::string, std::function<void()>> mHandlers;
int mUserSkillGrid = 0;
// Weak, because the finger's parent owns it: once the node is freed this reads as null instead of
// dangling.
std::weak_ptr<engine::Armature> mFinger;
std::optional<LessonTable> mLessons;

LessonTable everyLesson()
{
    LessonTable table;
    addLesson1(table);
    addEarlyLessons(table);
    addToolLessons(table);
    addItemLessons(table);
    addWaveAndTrapLessons(table);
    return table;
}

std::string stepKey(long long n) { return "Tollgate" + std::to_string(n); }

bool done(long long n) { return mStages.count(stepKey(n)) > 0; }

void store(const std::string& key)
{
    // Set locally first, so the predicates see the step as done at once, without waiting for the
    // server.
    mStages[key] = 1;
    Server::SyncGuildStep(key, 1);
}

long long lastUnlock() { return TollgateData::getLastUnlock(); }

OwnedTowerPtr firstSlotHero()
{
    auto team = PlayerData::getMainTowerTeam();
    auto it = team.find(1);
    return it == team.end() ? nullptr : it->second;
}

int teamSize()
{
    int n = 0;
    for (const auto& [slot, hero] : PlayerData::getMainTowerTeam())
        n += hero ? 1 : 0;
    return n;
}

}  // namespace

void init(const engine::Json& list)
{
    mStages.clear();
    if (!list.is_array())
        return;
    for (const auto& record : list) {
        if (!record.is_object() || !record.contains("key") || !record["key"].is_string() || !record.contains("val"))
            continue;
        const auto& val = record["val"];
        double value = 0;
        if (val.is_number())
            value = val.get<double>();
        else if (val.is_string()) {
            // Older answers carried the value as text.
            try {
                size_t used = 0;
                // stod stops at the first character it cannot use: "1.0" is taken whole, while
                // "1abc" uses 1 of 4 characters and is skipped. Text with no number, or one out of
                // range, throws and is skipped as well.
                value = std::stod(val.get<std::string>(), &used);
                if (used != val.get<std::string>().size())
                    continue;
            } catch (const std::exception&) {
                continue;
            }
        } else
            continue;
        mStages[record["key"].get<std::string>()] = value;
    }
}

void setTollateId(long long n) { store(stepKey(n)); }

void setGuildEndless() { store("Endless"); }

bool getIsGuildById(long long n)
{
    // Looked up with find, since mStages[key] would insert a 0 for a missing step and done, which
    // tests presence alone, would then count it as done.
    auto it = mStages.find(stepKey(n));
    return it != mStages.end() && it->second == 1;
}

bool needLevelUp()
{
    if (done(1002))
        return false;
    auto hero = firstSlotHero();
    // Here 0 from canUpgrade is the result that makes the step due; it is not a "no".
    return hero && hero->canUpgrade(PlayerData::mGold) == 0;
}

// An equality, not a minimum: once the last unlock has moved on to 5 the step is no longer
// offered, done or not. needGuildInenify and needGuildActivity lapse the same way.
bool needGuildTreasure() { return !done(1003) && lastUnlock() == 4; }

bool needGuildChangeCharacter()
{
    return done(1003) && !done(1004) && lastUnlock() == 4 && teamSize() == 5 && PlayerData::getTowersSize() < 6;
}

bool needGuildEquipCompose() { return !done(1006) && lastUnlock() >= 5 && PlayerData::getComTowerIndex() > 0; }

bool needGuildEquipAddExp()
{
    if (!done(1002) || done(1007))
        return false;
    auto hero = firstSlotHero();
    const Equip* weapon = hero ? hero->getEquip(1) : nullptr;
    // A weapon is found only through a hero, so a non-null weapon means hero can be read here.
    return weapon && weapon->getCurrLevel() < hero->getCurrLevel();
}

bool needGuildInenify() { return !done(1008) && lastUnlock() == 26; }

bool needGuildActivity() { return !done(1009) && lastUnlock() == 21; }

bool needGuildPvp(long long n)
{
    if (done(n) || teamSize() != 5 || lastUnlock() < 16)
        return false;
    // Step 1010 needs a PvP level index on top of the shared conditions; any other step number
    // passes with those alone.
    return n != 1010 || PlayerData::getPvpLvlIndex().has_value();
}

bool needGuildGameScene() { return false; }

bool needGuildBuyPvpGoods() { return done(1011) && !done(1012); }

bool needGuildBuyLimitGoods() { return !done(1014) && lastUnlock() >= 3; }

bool needGuildCanAdvance() { return done(1014) && !done(1015) && PlayerData::getCanAdvanceIndex() > 0; }

bool needGuildEndless()
{
    return mStages.count("mMainStage") > 0 && TollgateData::getStar(4) > 0 && mStages.count("Endless") == 0;
}

std::shared_ptr<GuideSpotlight> showClipUI(float scale) { return GuideSpotlight::create(scale); }

engine::NodePtr showFinger(const engine::NodePtr& parent, engine::Vec2 point, float scale)
{
    hideFinger();
    engine::ArmatureDataManager::getInstance().addArmatureFileInfo("Eff/UI/eff_Course_Ripple/eff_Course_Ripple.ExportJson");
    auto finger = engine::Armature::create("eff_Course_Ripple");
    finger->setScale(scale);
    finger->getAnimation().playWithIndex(0);
    std::weak_ptr<engine::Armature> weak = finger;
    // Clears mFinger only while the leaving finger is still the current one, so an old finger's
    // late exit cannot drop its successor. The capture is weak because the finger itself holds
    // this callback.
    finger->setOnExitCallback([weak] {
        if (mFinger.lock() == weak.lock())
            mFinger.reset();
    });
    if (parent)
        parent->addChild(finger, 100);
    // The point is given before scaling: (100, 50) at scaleFactor 1.5 lands on (150, 75). With no
    // parent, the returned pointer is the finger's one owner.
    finger->setPosition(point.x * Global::scaleFactor, point.y * Global::scaleFactor);
    mFinger = finger;
    return finger;
}

void hideFinger()
{
    // The local pointer keeps the finger alive through its removal, while mFinger is already empty
    // when the exit callback runs.
    auto finger = mFinger.lock();
    mFinger.reset();
    if (!finger)
        return;
    finger->getAnimation().stop();
    finger->removeFromParent();
}

engine::NodePtr currentFinger() { return mFinger.lock(); }

engine::NodePtr create()
{
    // One layer serves battle after battle until reset, and a node can hang on one parent at a
    // time, so it is taken off the last one. No cleanup is asked for, which leaves its actions in
    // place.
    if (!mLayer)
        mLayer = engine::Layer::create();
    // A battle scene that left the stage may still hold it.
    if (mLayer->getParent())
        mLayer->removeFromParentAndCleanup(false);
    return mLayer;
}

LessonTable& TollgateFunc()
{
    if (!mLessons)
        mLessons = everyLesson();
    return *mLessons;
}

void initHandler()
{
    mHandlers.clear();
    mUserSkillGrid = 0;
    DropBlock::setTouched(true);
}

void clearGuildMessageHandlers() { mHandlers.clear(); }

bool hasGuildMessageHandler(const std::string& name) { return mHandlers.count(name) > 0; }

void removeAllChildren()
{
    if (mLayer)
        mLayer->removeAllChildren();
}

void GuildTollgate(long long tollgateId)
{
    // Both resets come before the lookup, so a tollgate without a lesson also starts free of the
    // previous lesson's handlers and nodes.
    initHandler();
    removeAllChildren();
    const auto& lessons = TollgateFunc();
    auto it = lessons.find(tollgateId);
    if (it == lessons.end() || !it->second)
        return;
    // The table may change while the lesson runs (a test replacing it).
    auto lesson = it->second;
    lesson();
}

// Run after GuildTollgate, this would undo what the lesson has just set, and the DropBlock switch
// from initHandler with it.
void restoreBattleSwitches()
{
    isShowMonster = true;
    TouchLayer::setSlideEnabled(true);
    TouchLayer::setUpgradeEnable(true);
    TowerSelect::setBuildTower(false);
    DropBlock::setTouched(false);
    KillBonusItemFactor::setTouched(true);
    ToolManager::setGuildCanUser(false);
}

engine::NodePtr guideLayer() { return mLayer; }

void sendGuildMessage(const std::string& name)
{
    auto it = mHandlers.find(name);
    if (it == mHandlers.end())
        return;
    // The handler may change the table while it runs; the name goes from the table as it is then.
    auto handler = it->second;
    if (handler)
        handler();
    // Erased by name, not through the iterator, which is invalid if the handler has cleared the
    // table; a name no longer there is simply ignored.
    mHandlers.erase(name);
}

void setGuildMessageHandler(const std::string& name, std::function<void()> handler) { mHandlers[name] = std::move(handler); }

bool IsGuildLvl() { return !isShowMonster && TollgateFunc().count(TollgateData::getCurrentID()) > 0; }

int getUserSkillGrid() { return mUserSkillGrid; }
void setUserSkillGrid(int value) { mUserSkillGrid = value; }

bool skillCastAllowed(double angle, int endGridId)
{
    const int aim = mUserSkillGrid;
    if (aim == 0)
        return true;
    if (aim < 1000)
        return endGridId == aim;
    // The difference taken round the circle, so a target near straight down works too.
    double off = std::fmod(angle - (aim - 1000), 360.0);
    // Target 1180 with a drag at -175 gives -355, brought round to 5, so the cast is allowed.
    // Target 1001 allows 15 degrees, which is 14 off, and refuses 16, which is exactly 15 off.
    if (off > 180)
        off -= 360;
    else if (off <= -180)
        off += 360;
    return std::fabs(off) < 15;
}

void skillAimRefused(const engine::NodePtr& hero)
{
    if (mUserSkillGrid == 0 || !hero)
        return;
    // Below the hero: above it lie the marked cell and the arrow the toast is about.
    const float below = -hero->getContentSize().height - 70.f * Global::scaleFactor;
    CommonFunc::showToast(hero, Global::getMessage(mUserSkillGrid < 1000 ? "HintGuideSkillCell" : "HintGuideSkillArrow"), 0.f, below);
}

bool getIsAddPower(int /*heroType*/) { return false; }

void reset()
{
    endLevelUpLesson();
    isShowMonster = true;
    mHandlers.clear();
    mLessons.reset();
    mStages.clear();
    mUserSkillGrid = 0;
    // Forgets the finger without taking it off its parent, unlike hideFinger.
    mFinger.reset();
    if (mLayer && mLayer->getParent())
        mLayer->removeFromParent();
    mLayer.reset();
}

}  // namespace GuildHelper
