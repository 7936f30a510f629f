// The hero screen: the focused team hero's display, hold-to-level with its batched commit, the
// advance, one-key and upgrade-all requests, the team heroes and the way out.
#include "ui/CharacterMainUI.hpp"

#include "account/Backpack.hpp"
#include "account/Fates.hpp"
#include "account/OwnedTower.hpp"
#include "account/PlayerData.hpp"
#include "account/Server.hpp"
#include "account/ServerRequests.hpp"
#include "account/TollgateData.hpp"
#include "account/TowerCollection.hpp"
#include "core/CCBResource.hpp"
#include "core/CommonFunc.hpp"
#include "core/Dialogs.hpp"
#include "core/Effects.hpp"
#include "core/Global.hpp"
#include "core/Effects.hpp"
#include "core/GlobalText.hpp"
#include "core/StringUtil.hpp"
#include "core/PurchaseConfirm.hpp"
#include "data/Tables.hpp"
#include "engine/Armature.hpp"
#include "engine/Audio.hpp"
#include "engine/ControlButton.hpp"
#include "engine/Director.hpp"
#include "engine/Label.hpp"
#include "engine/LayoutReader.hpp"
#include "engine/ProgressTimer.hpp"
#include "engine/Sprite.hpp"
#include "engine/SpriteFrameCache.hpp"
#include "guide/GuildHelper.hpp"
#include "guide/OnionDialog.hpp"
#include "ui/ChangeCharacterUI.hpp"
#include "ui/CharacterTipsUI.hpp"
#include "ui/EquipSlotPanel.hpp"
#include "ui/HomeUI.hpp"
#include "ui/ItemView.hpp"
#include "ui/MainUI.hpp"
#include "ui/TowerPreview.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace CharacterMainUI {
namespace {

// Seconds between two levels while the button is held, so four levels a second after the first,
// which comes at once.
constexpr float kTick = 0.25f;
// How long the gained stats stay on screen after the button is released.
constexpr float kBoostClear = 1.f;
constexpr float kEffectDelay = 0.05f;
const char* const kOils[] = {"DJ013", "DJ014", "DJ015"};
// In slot order: bindCallbacks takes the name at index slot - 1.
const char* const kChooseCallbacks[] = {"onClickChooseOnionButton", "onClickChooseMushroomButton", "onClickChooseBroccoliButton",
                                        "onClickChoosePeanutButton", "onClickChoosePumpkinButton"};

CCBNodePtr mRoot;
// The layout is given a raw pointer to this table, so the table has to outlive the layout. It is
// replaced at the next opening and dropped in reset, after the root.
std::shared_ptr<engine::LayoutCallbackTable> mOwner;
// Weak, because the node belongs to the caller that embeds this screen.
std::weak_ptr<engine::Node> mParent;
bool mEmbedded = false;
Options mOptions;
// Levels already added to the hero and paid for on this device but not yet sent. While it is above
// 0, mPendingHero holds the id they belong to.
int mPendingLevelUps = 0;
// The hero the pending level-ups were gathered on: they are never sent for another.
std::string mPendingHero;
bool mHolding = false;
// Kept from one opening to the next, as the button's last control event.
int mLastEvent = engine::ControlEvent::TouchUpInside;
// Limits the lack-of-gold prompt to one for each hold; releasing the button clears it.
bool mGoldOffered = false;
// Sums for the current hold, in the order attack, hit points, critical, hit, physical and magic
// defence. Index i feeds the label StatusBoost(i + 1).
std::array<double, 6> mGains{};
// True from sending an advance or one-key request until its refresh is done. Meanwhile the hold,
// the other buttons that check it and the way out are ignored.
bool mBusy = false;
// Until the equipment panels exist, refreshTowerInfo leaves them alone; afterShowUI sets this once
// it has built them.
bool mPanelsBuilt = false;
std::weak_ptr<engine::Node> mLevelEffect;
// Handle of the hero line last played, so the next one can stop it; negative means there is none
// to stop.
int mVoice = -1;
// True while the words about missing material are running, so repeated presses do not stack them.
bool mMaterialEffect = false;
// The cost label's normal colour, restored before each check because a shortage paints it red.
// show replaces this default with the layout's own colour.
engine::Color3B mGoldColour{150, 90, 40};
std::shared_ptr<engine::ProgressTimer> mPieceBar;

// An id the audio table lacks, or one with an empty path, plays nothing.
void playSound(const char* id)
{
    if (const auto* sound = Global::AudioCsv.find(id); sound && !sound->Path.empty())
        engine::Audio::getInstance().playEffect(sound->Path, false);
}

// Can be null, so each caller checks it. Looked up anew each time rather than kept, because the
// team and the focus can change between two calls.
OwnedTowerPtr focusedHero() { return PlayerData::getMainTowerBySlot(FocusedTowerSlot); }

// Null while the screen is closed, which lets late answers and timers ask for a node without
// checking mRoot first.
engine::NodePtr at(const std::string& name) { return mRoot ? mRoot->outlet(name) : nullptr; }
void shown(const std::string& name, bool visible) { setOutletShown(mRoot, name, visible); }
void text(const std::string& name, const std::string& value) { setOutletText(mRoot, name, value); }

// Rounds down for display: 12.9 reads "12".
std::string whole(double value) { return std::to_string(static_cast<long long>(std::floor(value))); }

engine::ArmaturePtr effect(const std::string& name, bool once) { return Global::createUIEffect(name, once); }

// The effect is not even created when the holder is missing.
void putEffect(const std::string& holder, const std::string& name, float sx, float sy, bool once)
{
    auto node = at(holder);
    auto armature = node ? effect(name, once) : nullptr;
    if (!armature)
        return;
    armature->setScale(sx, sy);
    node->addChild(armature);
}

// The effect may have ended by itself; the weak pointer is then empty and there is just the handle
// to clear.
void removeLevelEffect()
{
    if (auto running = mLevelEffect.lock())
        running->removeFromParent();
    mLevelEffect.reset();
}

// Takes away the previous flash first, so the quick levels of a hold do not pile up effects on the
// hero.
void playLevelEffect()
{
    removeLevelEffect();
    auto holder = at("Tower");
    auto armature = holder ? effect("eff_ui_upgrade", true) : nullptr;
    if (!armature)
        return;
    holder->addChild(armature, 10);
    mLevelEffect = armature;
}

bool holdsOil()
{
    for (const char* oil : kOils)
        if (auto it = PlayerData::toolsNumber.find(oil); it != PlayerData::toolsNumber.end() && it->second > 0)
            return true;
    return false;
}

// Three reasons light the dot: the hero can be levelled or advanced, a better piece is available
// for one of the three equipment slots, or there is oil in the bag and a worn piece is below the
// hero's level. With oil, a level 19 piece on a level 20 hero is enough.
bool redDot(const OwnedTower& hero)
{
    if (hero.canUpgradeORAdvanced(PlayerData::mGold))
        return true;
    for (int slot = 1; slot <= 3; ++slot)
        if (hero.getBestEquip(slot))
            return true;
    // Without oil a lagging piece cannot be raised, so the last check is skipped.
    if (!holdsOil())
        return false;
    for (int slot = 1; slot <= 3; ++slot)
        if (const Equip* item = hero.getEquip(slot); item && item->getCurrLevel() < hero.getCurrLevel())
            return true;
    return false;
}

// The lesson counts here when it is due, this layout has the change button and the team screen is
// available to open.
bool changeLessonHere() { return GuildHelper::needGuildChangeCharacter() && at("ChangeCharacter") && MainUI::hasScreen("ChangeCharacterUI"); }

// A locked slot is treated as having no hero, which hides its dot. During the team lesson the
// fifth dot is hidden as well, since that hero's figure is kept out of sight.
void refreshRedDots()
{
    const int n = PlayerData::getUnlockedSlots();
    for (int i = 1; i <= 5; ++i) {
        auto hero = i <= n ? PlayerData::getMainTowerBySlot(i) : nullptr;
        shown("UpgradeT0" + std::to_string(i), hero && redDot(*hero));
    }
    if (changeLessonHere())
        shown("UpgradeT05", false);
}

// The outlet names are not a guide to the values: "AttackSpeed" shows the hit points, while
// "CCLabelPower" is the whole team's power and "RolePower" this hero's own.
void refreshStats()
{
    auto hero = focusedHero();
    if (!hero)
        return;
    text("CharacterLevel", std::to_string(hero->getCurrLevel()));
    text("CCLabelPower", whole(PlayerData::battlePower()));
    text("RolePower", whole(hero->battlePower()));
    text("Damage", whole(hero->calcAttack()));
    text("AttackSpeed", whole(hero->calcHitPoint()));
    text("CritRate", whole(hero->calcCriticalLv()));
    text("Hit", whole(hero->calcHitLv()));
    text("PhysicalTTF", whole(hero->calcPDefence()));
    text("MagicTTF", whole(hero->calcMDefence()));
    for (int i = 1; i <= 6; ++i)
        shown("CharacterStar" + std::to_string(i), i <= hero->getRank());
}

// Shows the state of the level-up from canUpgrade: -1 is fully levelled and disables the button,
// -2 is too little gold and turns the cost red, 0 is ready and adds the glow. Colour, button and
// glow are first put back to normal, so nothing of the previous hero's state remains.
void refreshUpgradeButton()
{
    auto hero = focusedHero();
    if (!hero)
        return;
    const int r = hero->canUpgrade(PlayerData::mGold);
    for (const char* name : {"UPbg", "Gold", "UpgradeGold"})
        shown(name, false);
    if (auto cost = mRoot->outlet<engine::Label>("UpgradeGold2"))
        cost->setColor(mGoldColour);
    auto button = mRoot->outlet<engine::ControlButton>("UpgradeButton2");
    if (button)
        button->setEnabled(true);
    if (auto glow = at("oButtonNode"))
        glow->removeAllChildren();
    text("UpgradeGold2", std::to_string(hero->getUpgradeCost()));
    const char* const costWidgets[] = {"Gold2", "UPbg2", "UpgradeGold2", "UpgardeTitle2"};
    switch (r) {
    case -1:
        for (const char* name : costWidgets)
            shown(name, false);
        shown("FullScale", true);
        if (button)
            button->setEnabled(false);
        break;
    case -2:
        for (const char* name : costWidgets)
            shown(name, true);
        shown("FullScale", false);
        if (auto cost = mRoot->outlet<engine::Label>("UpgradeGold2"))
            cost->setColor({255, 0, 0});
        break;
    case 0:
        for (const char* name : costWidgets)
            shown(name, true);
        shown("FullScale", false);
        putEffect("oButtonNode", "eff_ui_light02", 2.4f, 2.7f, false);
        break;
    // Another refusal changes neither the cost widgets nor the full mark.
    default:
        break;
    }
}

// Works from canAdvance: 0 is ready, -1 is fully advanced, and other values leave the button
// enabled without a glow. It must run after refreshUpgradeButton, because a possible advance hides
// the level-up widgets which that function has just shown.
void refreshAdvanceButton()
{
    auto hero = focusedHero();
    if (!hero)
        return;
    const int a = hero->canAdvance();
    auto evolve = mRoot->outlet<engine::ControlButton>("EvolveButton");
    if (evolve)
        evolve->setEnabled(true);
    shown("FullOrder", false);
    shown("advanced", true);
    auto glow = at("EvolveNode");
    if (a == 0) {
        // Added to an empty holder alone; the refresh runs at each level of a hold and would
        // otherwise stack glows.
        if (glow && glow->getChildrenCount() == 0)
            putEffect("EvolveNode", "eff_ui_light", 2.4f, 2.7f, false);
    } else {
        if (glow)
            glow->removeAllChildren();
        if (a == -1) {
            if (evolve)
                evolve->setEnabled(false);
            shown("FullOrder", true);
            shown("advanced", false);
        }
    }
    const char* const costWidgets[] = {"Gold2", "UPbg2", "UpgradeGold2", "UpgardeTitle2"};
    if (a == 0) {
        // The advance takes the level-up's place, glow and all.
        if (auto levelGlow = at("oButtonNode"))
            levelGlow->removeAllChildren();
        shown("UpgradeButton2", false);
        for (const char* name : costWidgets)
            shown(name, false);
    } else {
        // Brings the level-up back after an advance had taken its place. The cost stays hidden for
        // a fully levelled hero, which shows the full mark instead.
        shown("UpgradeButton2", true);
        const bool capped = hero->canUpgrade(PlayerData::mGold) == -1;
        for (const char* name : costWidgets)
            shown(name, !capped);
    }
}

void refreshButtons()
{
    refreshUpgradeButton();
    refreshAdvanceButton();
}

// Rebuilds the figures of the unlocked slots and then the dots, so both follow the same team.
// During the team lesson the fifth figure is hidden again after the rebuild.
void refreshTeam()
{
    const int n = PlayerData::getUnlockedSlots();
    for (int i = 1; i <= n && i <= 5; ++i) {
        const std::string index = std::to_string(i);
        auto holder = at("TowerNode" + index);
        auto hero = PlayerData::getMainTowerBySlot(i);
        if (holder) {
            holder->removeAllChildren();
            if (hero)
                holder->addChild(ItemView::teamSlotFigure(*hero));
        }
        shown("T0" + index + "Size", true);
    }
    if (changeLessonHere())
        shown("TowerNode5", false);
    refreshRedDots();
}

// Shows up to two icons from a list separated by semicolons: "2;5" puts damage_sort_2.png on
// SubIcon1 and damage_sort_5.png on SubIcon2. Old icons go first, so a hero without a list shows
// none.
void refreshRestraints(const Global::TowerCsvRecord& row)
{
    for (const char* name : {"SubIcon1", "SubIcon2"})
        if (auto holder = at(name))
            holder->removeAllChildren();
    // A value of at most one character counts as no list; the icon buttons in bindCallbacks use
    // the same test.
    if (row.XiangKe.size() <= 1)
        return;
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("ui/icn_attribute.plist");
    const auto classes = string::split(row.XiangKe, ';');
    for (size_t k = 0; k < classes.size() && k < 2; ++k) {
        auto holder = at("SubIcon" + std::to_string(k + 1));
        if (!holder)
            continue;
        auto icon = engine::Sprite::createWithSpriteFrameName("damage_sort_" + classes[k] + ".png");
        icon->setScale(0.5f);
        holder->addChild(icon);
    }
}

void refreshPieces(const OwnedTower& hero)
{
    const auto& row = *hero.csv;
    // A hero without a piece count in the table is measured against 100, which also keeps the
    // division below from dividing by zero.
    const int needed = row.UpgradeMaterialNumbers > 0 ? row.UpgradeMaterialNumbers : 100;
    const long long held = PlayerData::getTowerPieceCount(row.UpgradeMaterial);
    text("BlueBarT", std::to_string(held) + "/" + std::to_string(needed));
    // Whole-number percent, capped for the bar but not for the text: 30 of 80 gives 37, and 100 of
    // 80 gives 100 while the label reads 100/80.
    if (mPieceBar)
        mPieceBar->setPercentage(static_cast<float>(std::min<long long>(100, held * 100 / needed)));
    if (auto holder = at("MaterialNode")) {
        holder->removeAllChildren();
        if (auto icon = hero.getPieceIcon()) {
            // The negative x scale mirrors the icon.
            icon->setScale(-0.6f, 0.6f);
            holder->addChild(icon);
        }
    }
    // Emptying the holder also takes off the words about missing material, so their flag is
    // cleared here and they can be shown again.
    mMaterialEffect = false;
}

void showGains()
{
    for (size_t i = 0; i < mGains.size(); ++i)
        text("StatusBoost" + std::to_string(i + 1), "+" + whole(mGains[i]));
}

void clearGains()
{
    mGains.fill(0.);
    for (int i = 1; i <= 6; ++i)
        text("StatusBoost" + std::to_string(i), "");
}

// One level gained on this device; the server hears of it at the next commit.
void localLevelUp()
{
    auto hero = focusedHero();
    if (!hero)
        return;
    // The first level of a batch fixes its hero. Choosing another slot commits first, so the
    // levels that follow are for the same one.
    if (mPendingLevelUps == 0)
        mPendingHero = hero->getID();
    // The cost and the gains are those of the level being left, so both are read before levelUp
    // changes them.
    PlayerData::mGold -= hero->getUpgradeCost();
    const std::array<double, 6> gains = {hero->getAttackPer(), hero->getHPPer(),   hero->getCritPer(),
                                         hero->getHitPer(),    hero->getPDefPer(), hero->getMDefPer()};
    hero->levelUp(1);
    // Sent when gold and level have both changed, so listeners read the new values.
    engine::Director::getInstance().getEventDispatcher().dispatchCustomEvent(Global::MSG_PLAYER);
    ++mPendingLevelUps;
    for (size_t i = 0; i < gains.size(); ++i)
        mGains[i] += gains[i];
    showGains();
}

// One step of the hold: gains a level, refreshes the screen and schedules itself again. Each early
// return ends the chain, because the next step is armed in the last line alone. The chain
// therefore stops on release, at the player's level, for lack of gold or at the hero's own limit.
void tick()
{
    if (!mHolding || !mRoot)
        return;
    auto hero = focusedHero();
    if (!hero)
        return;
    shown("oButtonNode", false);
    // A hero may not pass the player's level: at player level 30 a level 30 hero gets the hint
    // instead of a level.
    if (hero->getCurrLevel() >= PlayerData::mLevel) {
        CommonFunc::showToast(at("oButtonNode"), Global::getMessage("HintCharacterUpgrade"));
        return;
    }
    const int r = hero->canUpgrade(PlayerData::mGold);
    if (r == -2) {
        // The levels gained so far are sent before gold is offered, so the server's account is
        // settled when the player goes on to buy. The flag is set before sending, as the answer
        // comes later.
        if (mGoldOffered)
            return;
        mGoldOffered = true;
        commitLevelUps([] {
            Global::showMessageConfirmCancelWithID("HintInsufficientGold_2", [] { Global::showAddGoldConfirm(); });
        });
        return;
    }
    if (r != 0)
        return;
    playSound("LevelUp");
    localLevelUp();
    refreshStats();
    playLevelEffect();
    refreshButtons();
    refreshRedDots();
    // Timed on the button under a name, so that releasing it can cancel the step still waiting.
    if (upBtn)
        upBtn->scheduleOnce([](float) { tick(); }, kTick, "CharacterMainUI.hold");
}

// The lesson's version of a press: one level, without a repeat. The level stays pending like those
// of a hold and goes out with the next commit.
void lessonLevelUp()
{
    auto hero = focusedHero();
    if (!hero || hero->canUpgrade(PlayerData::mGold) != 0)
        return;
    playSound("LevelUp");
    localLevelUp();
    refreshStats();
    refreshButtons();
    refreshRedDots();
    GuildHelper::sendGuildMessage("GuildMessageTowerLevelup");
    MainUI::showClipOnUI(nullptr);
    // The line points at the first equipment panel's enhance button, once it leads somewhere.
    auto panel1 = EquipSlotPanel::panel(1);
    // A hidden enhance button is treated as missing, so the guide does not point at something the
    // player cannot see.
    auto enhance = panel1 ? panel1->outlet("Botton1") : nullptr;
    if (enhance && !enhance->isVisible())
        enhance.reset();
    if (TollgateData::getLastUnlock() >= 2)
        OnionDialog::diaLogLvUpFunc(enhance && GuildHelper::needGuildEquipAddExp() && FocusedTowerSlot == 1, enhance);
}

// Finishes a request after a short delay that lets the effect start. mBusy is released after the
// given step has run, so no new request starts from the figures of before the answer. With the
// screen closed, the step is skipped and mBusy freed at once.
void afterAnswer(std::function<void()> then)
{
    if (!mRoot) {
        mBusy = false;
        return;
    }
    mRoot->node()->scheduleOnce(
        [then = std::move(then)](float) {
            if (then)
                then();
            mBusy = false;
        },
        kEffectDelay, "CharacterMainUI.after");
}

// The refused batch's hero and gold are read again from the server: what this device added goes.
void reloadAfterRefusal()
{
    // The screen is redrawn when the reload succeeds and the screen is still open. The hero's
    // preview is kept, as the hero itself is the same.
    Server::GetUserInfo({"player", "update_tower"}, [](int status, const engine::Json&) {
        if (status == 0 && mRoot)
            refreshTowerInfo(FocusedTowerSlot, true);
    });
}

// Must run before the first refreshTowerInfo, which sets the bar's percentage. If the widget or
// its bar is missing, mPieceBar stays null and refreshPieces shows the numbers alone.
void buildPieceBar()
{
    auto holder = at("BarNode");
    mPieceBar.reset();
    if (!holder)
        return;
    holder->removeAllChildren();
    auto widget = engine::LayoutReader::loadWidget("UI/UpGradeBar/UpGradeBar.ExportJson");
    if (!widget)
        return;
    mPieceBar = std::dynamic_pointer_cast<engine::ProgressTimer>(engine::findNodeByTag(widget, 1));
    if (mPieceBar)
        mPieceBar->setPercentage(0.f);
    holder->addChild(widget);
}

// Makes a new table for each opening, before the layout that takes it is created. The level-up
// button passes its raw control event on, because press and release mean different things there;
// the other buttons just report a click.
void bindCallbacks()
{
    mOwner = std::make_shared<engine::LayoutCallbackTable>();
    auto& o = *mOwner;
    o.set("onClickUpgradeButton2", engine::LayoutCallback([](engine::Node*, int event) { onClickUpgradeButton2(event); }));
    o.set("onClickEvolveButton2", std::function<void()>([] { onClickEvolveButton2(); }));
    o.set("onClickEvolveButton", std::function<void()>([] { onClickEvolveButton(); }));
    o.set("onClickUpgradeButton", std::function<void()>([] { onClickUpgradeButton(); }));
    o.set("onClickChangeCharacter", std::function<void()>([] { onClickChangeCharacter(); }));
    o.set("onClickCancel", std::function<void()>([] { onClickCancel(); }));
    for (int slot = 1; slot <= 5; ++slot)
        o.set(kChooseCallbacks[slot - 1], std::function<void()>([slot] { onClickChooseSlot(slot); }));
    // An icon's callback, the outlet its hint appears over and the text key of that hint.
    struct Tip {
        const char* callback;
        const char* above;
        const char* key;
    };
    static const Tip tips[] = {{"onClickPowerIcon", "PowerIcon1", "DamageRate"},
                               {"onClickRangeIcon", "RangeIcon1", "RangeRate"},
                               {"onClickSpeedIcon", "SpeedIcon1", "HealthPoint"},
                               {"onClickCritcalIcon", "CritcalIcon1", "CritRate"},
                               {"onClickHitRateIcon", "HitRateIcon1", "HitRate"},
                               {"onClickTowerPowerIcon", "TowerPowerIcon", "PlyerpowerRate"},
                               {"onClickMagicIcon", "MagicIcon1", "SpellResistance"},
                               {"onClickPhysicalIcon", "PhysicalIcon1", "ArmorClass"},
                               {"onClickStarIcon", "StarIcon", "Star"}};
    for (const Tip& tip : tips)
        o.set(tip.callback, std::function<void()>([tip] { CommonFunc::showToast(at(tip.above), Global::getMessage(tip.key)); }));
    o.set("onClickAttackTypeIcon", std::function<void()>([] {
              auto hero = focusedHero();
              if (hero)
                  CommonFunc::showToast(at("CCSpriteLevel"), Global::getMessage(hero->csv->AtkType == 2 ? "Tower_Atktype1" : "Tower_Atktype"));
          }));
    for (int k = 1; k <= 2; ++k)
        o.set("onClickSubButton" + std::to_string(k), std::function<void()>([k] {
                  auto hero = focusedHero();
                  if (!hero || hero->csv->XiangKe.size() <= 1)
                      return;
                  const auto classes = string::split(hero->csv->XiangKe, ';');
                  // A hero with a single class has nothing behind the second icon, so that button
                  // stays silent.
                  if (static_cast<int>(classes.size()) >= k)
                      CommonFunc::showToast(at("SubIcon" + std::to_string(k)),
                                            Global::getMessage("HintDamageSort_" + classes[static_cast<size_t>(k - 1)]));
              }));
    o.set("onClickPiecesIcon", std::function<void()>([] {
              if (auto hero = focusedHero())
                  (void)ItemView::showTowerDetail(hero->getTowerID());
          }));
}

// Drops the layout and what hangs on it. It neither sends nor clears the pending levels: hide
// commits them before calling this, and reset discards them.
void forget()
{
    EquipSlotPanel::reset();
    CharacterTipsUI::reset();
    mRoot.reset();
    upBtn.reset();
    mPieceBar.reset();
    mLevelEffect.reset();
    mHolding = false;
}

}  // namespace

// Opened through this panel, the screen has no parent node and stands in the main scene's tab.
// afterShowUI is handed over here for MainUI to call; an embedded screen calls it from show.
const MainPanel& panel()
{
    static const MainPanel p{.name = "CharacterMainUI",
                             .show = [](const engine::Json&) { show(nullptr); },
                             .hide = [] { hide(); },
                             .getPanel = [] { return getPanel(); },
                             .afterShowUI = [] { afterShowUI(); }};
    return p;
}

// Does nothing while the screen is open or when there is no node to stand on. The state of the
// last opening is cleared before the layout is made, since a tap or a refresh could otherwise act
// on it. FocusedTowerSlot is not touched, so a slot chosen before opening is the one shown.
void show(const engine::NodePtr& parent, Options options)
{
    if (mRoot)
        return;
    auto host = parent ? parent : MainUI::tabNode();
    if (!host)
        return;
    mParent = parent;
    mEmbedded = parent != nullptr;
    mOptions = std::move(options);
    mPendingLevelUps = 0;
    mPendingHero.clear();
    mBusy = false;
    mHolding = false;
    mGoldOffered = false;
    mPanelsBuilt = false;
    mLevelEffect.reset();
    auto& frames = engine::SpriteFrameCache::getInstance();
    for (const char* sheet : {"ui/CommonButton.plist", "ui/CommonIcon.plist", "ui/ItemView.plist", "newui/character.plist",
                              "ui/LevelStart.plist", "ui/Nmain.plist", "ui/RewardAchievements.plist", "ui/HeroScreen.plist",
                              "ui/settlement.plist", "ui/MainHub.plist"})
        frames.addSpriteFramesWithFile(sheet);
    bindCallbacks();
    mRoot = CCBNode::create(CCBResource::UI::CHARACTER_MAIN, mOwner.get());
    if (!mRoot)
        return;
    std::weak_ptr<engine::Node> weak = mRoot->node();
    // Cleans up when something other than hide takes the root off the scene. It acts for the
    // current root alone, and the weak pointer keeps the node from owning itself through its
    // callback.
    mRoot->node()->setOnExitCallback([weak] {
        if (mRoot && mRoot->node() == weak.lock() && !mRoot->node()->getParent())
            forget();
    });
    text("CCSpritePower", Global::getMessage("HintUiCharacter_1"));
    text("TTFLevel", Global::getMessage("HintUiCharacter_2"));
    for (const auto& [name, key] : {std::pair{"UpgradeTitle", "HintUiCharacter_5"}, std::pair{"advanced", "HintUiCharacter_3"},
                                    std::pair{"UpgardeTitle2", "HintCharacterUpgradeConfirm1"}, std::pair{"OneKeyTitle", "HintUiCharacter_6"},
                                    std::pair{"UpgradeAllTitle", "HintUiCharacter_7"}, std::pair{"ChangeTitle", "HintUiCharacter_8"},
                                    std::pair{"RolePowerTitle", "HintUiCharacter_9"}})
        text(name, Global::getMessage(key));
    clearGains();
    for (int i = 1; i <= 6; ++i)
        shown("StatusBoost" + std::to_string(i), true);
    const int n = PlayerData::getUnlockedSlots();
    for (int i = 1; i <= 5; ++i) {
        const std::string index = std::to_string(i);
        // Locked slots cannot be pressed: with 3 unlocked, buttons 4 and 5 are off and their
        // covers are shown.
        if (auto button = mRoot->outlet<engine::ControlButton>("T0" + index + "Button"))
            button->setEnabled(i <= n);
        shown("T0" + index + "Disable", i > n);
        shown("T0" + index + "HL", false);
    }
    // Read before the first refresh, which may already paint the label red.
    if (auto cost = mRoot->outlet<engine::Label>("UpgradeGold2"))
        mGoldColour = cost->getColor();
    MainUI::mountPanel(host, mRoot->node(), mEmbedded, panel());
    buildPieceBar();
    upBtn = at("UpgradeButton2");
    if (auto change = at("ChangeNode")) {
        change->removeAllChildren();
        if (PlayerData::hasNewTower)
            if (auto mark = effect("eff_ui_main_Upgrade02", false))
                change->addChild(mark);
    }
    // The team can be changed from five owned heroes on.
    shown("ChangeCharacter", PlayerData::getTowersSize() >= 5);
    refreshTowerInfo(FocusedTowerSlot);
    // In the tab this step is left to MainUI, through the panel.
    if (mEmbedded)
        afterShowUI();
    // At most one lesson starts, and the team change comes first. The fifth figure and dot are
    // hidden again here because the refreshes above may have drawn them.
    if (changeLessonHere()) {
        MainUI::showClipOnUI(at("ChangeCharacter"));
        shown("TowerNode5", false);
        shown("UpgradeT05", false);
    } else if (GuildHelper::needGuildEquipCompose()) {
        MainUI::showClipOnUI(nullptr);
    } else if (GuildHelper::needGuildCanAdvance()) {
        const int slot = PlayerData::getCanAdvanceIndex();
        // The advance lesson needs a hero that can advance, so the focus moves to that slot before
        // the guide points at the button.
        if (slot != FocusedTowerSlot)
            focusTowerSlot(slot);
        MainUI::showClipOnUI(nullptr);
        OnionDialog::diaLogCanAdvance([] { MainUI::showClipOnUI(at("EvolveButton")); });
    }
}

// The pending levels are sent before anything is dropped, so closing the screen does not lose
// them. The answer may arrive with the screen gone. The next opening starts at the first slot
// unless a caller sets another.
void hide()
{
    commitLevelUps({});
    if (mRoot && mRoot->node()->getParent())
        mRoot->node()->removeFromParent();
    forget();
    FocusedTowerSlot = 1;
}

engine::NodePtr getPanel() { return mRoot ? mRoot->node() : nullptr; }

// Builds the three equipment panels for the focused hero. Focusing comes before mPanelsBuilt is
// set, so that refresh skips the panels and they are filled once, by refreshAll.
void afterShowUI()
{
    if (!mRoot)
        return;
    focusTowerSlot(FocusedTowerSlot);
    for (int slot = 1; slot <= 3; ++slot)
        EquipSlotPanel::build(slot);
    EquipSlotPanel::refreshAll();
    mPanelsBuilt = true;
}

// Sends the gathered levels as one request, such as 7 levels in a single call, and then runs the
// given step. With nothing pending the step runs at once; otherwise it waits for the answer and
// runs whether that is a success or not. Actions that depend on the hero's level or the gold are
// passed in as this step, so the server knows the levels first.
void commitLevelUps(std::function<void()> then)
{
    removeLevelEffect();
    if (mPendingLevelUps < 1 || mPendingHero.empty()) {
        mPendingLevelUps = 0;
        if (then)
            then();
        return;
    }
    // Copied, because more levels can be gained while the request is out.
    const int count = mPendingLevelUps;
    const std::string hero = mPendingHero;
    Server::CharacterUpgrade(hero, count, [count, hero, then = std::move(then)](int status, const engine::Json& answer) {
        // The batch is settled either way: kept, it could only be sent again for a hero whose
        // record the server has just refused.
        if (mPendingHero == hero) {
            // Takes off the sent part alone: 7 sent and 2 gained meanwhile leave 9 - 7 = 2 for the
            // next commit. The floor of 0 covers a count that was cleared in between.
            mPendingLevelUps = std::max(0, mPendingLevelUps - count);
            if (mPendingLevelUps == 0)
                mPendingHero.clear();
        }
        // The levels were already shown and paid for on this device, so a refusal means reading
        // the real values back.
        if (status != 0) {
            Global::showMessageConfirmWithID(Server::errorKey(answer));
            reloadAfterRefusal();
        }
        if (then)
            then();
    });
}

// Does not send pending levels; a caller that leaves a levelled hero has to commit first, as
// onClickChooseSlot does.
void focusTowerSlot(int slot)
{
    FocusedTowerSlot = slot;
    for (int i = 1; i <= 5; ++i)
        shown("T0" + std::to_string(i) + "HL", i == slot);
    refreshTowerInfo(slot);
}

// Redraws the whole screen for the hero in that slot. keepPreview leaves the standing model and
// the equipment panels as they are, for changes that concern the same hero. An empty slot changes
// nothing.
void refreshTowerInfo(int slot, bool keepPreview)
{
    if (!mRoot)
        return;
    auto hero = PlayerData::getMainTowerBySlot(slot);
    if (!hero || !hero->csv)
        return;
    const auto& row = *hero->csv;
    text("TowerName", Global::getMessage("TowerName_" + hero->getTowerID()));
    shown("TowerName", true);
    if (auto name = mRoot->outlet<engine::Label>("TowerName")) {
        const auto parts = string::split(row.Color, ';');
        // The colour is written as "red;green;blue". Each part is held within 0-255, so
        // "300;128;0" gives 255, 128, 0. With fewer than three parts the label keeps its present
        // colour.
        if (parts.size() >= 3)
            name->setColor({static_cast<uint8_t>(std::clamp(std::atoi(parts[0].c_str()), 0, 255)),
                            static_cast<uint8_t>(std::clamp(std::atoi(parts[1].c_str()), 0, 255)),
                            static_cast<uint8_t>(std::clamp(std::atoi(parts[2].c_str()), 0, 255))});
    }
    if (!keepPreview) {
        mLevelEffect.reset();
        TowerPreview::createTowerIdlePreview(hero->getTowerID(), at("Tower"));
        if (mPanelsBuilt)
            EquipSlotPanel::refreshAll();
    }
    refreshStats();
    text("UpgradeGold2", std::to_string(hero->getUpgradeCost()));
    refreshTeam();
    shown("CCSpriteStaff", row.AtkType == 2);
    shown("CCSpriteSword", row.AtkType != 2);
    refreshRestraints(row);
    refreshPieces(*hero);
    // Last, because the advance and level-up buttons settle their final visibility here.
    refreshButtons();
}

void showCombineView(int slot, bool keepRecipe, int mode)
{
    auto hero = focusedHero();
    if (!mRoot || !hero)
        return;
    // Runs later, possibly with the screen closed, hence the check. The hero and the slot's panel
    // are refreshed in either case; sound and flash are kept for a real change.
    ItemView::showEquipCombineView(slot, hero, keepRecipe, [slot](bool changed) {
        if (!mRoot)
            return;
        refreshTowerInfo(FocusedTowerSlot);
        EquipSlotPanel::refresh(slot);
        if (!changed)
            return;
        playSound("WeaponChange");
        auto panel = EquipSlotPanel::panel(slot);
        auto centre = panel ? panel->outlet("CenterNode") : nullptr;
        if (!centre)
            return;
        if (auto made = effect("eff_ui_refresh", true))
            centre->addChild(made);
    }, FocusedTowerSlot, mode);
}

CCBNodePtr layout() { return mRoot; }

bool isEmbedded() { return mRoot && mEmbedded; }

// Null in the tab, and also when the caller's node no longer exists.
engine::NodePtr embedParent() { return mEmbedded ? mParent.lock() : nullptr; }

engine::NodePtr outlet(const std::string& name) { return at(name); }

bool canLevelUpNow()
{
    auto hero = focusedHero();
    return mRoot && hero && hero->canUpgrade(PlayerData::mGold) == 0;
}

int pendingLevelUps() { return mPendingLevelUps; }
const std::string& pendingHeroId() { return mPendingHero; }
bool isHolding() { return mHolding; }

// A press starts the hold; any other event that gets through ends it. While the level-up lesson is
// due, a press gives one level by lessonLevelUp and other events are dropped.
void onClickUpgradeButton2(int controlEvent)
{
    if (!mRoot)
        return;
    if (GuildHelper::needLevelUp()) {
        if (controlEvent == engine::ControlEvent::TouchDown)
            lessonLevelUp();
        return;
    }
    // A repeated event is ignored: a second press without a release would wipe the gains and add
    // another level at once.
    if (mBusy || controlEvent == mLastEvent)
        return;
    mLastEvent = controlEvent;
    if (controlEvent == engine::ControlEvent::TouchDown) {
        mHolding = true;
        if (upBtn)
            upBtn->setScale(1.15f);
        clearGains();
        // The last release may have left a timer that clears the gains; it would wipe the sums of
        // this new hold.
        mRoot->node()->unschedule("CharacterMainUI.clearGains");
        tick();
        return;
    }
    // Releasing stops the chain but does not send the levels, so several short presses on one hero
    // travel as one batch.
    mHolding = false;
    if (upBtn) {
        upBtn->unschedule("CharacterMainUI.hold");
        upBtn->setScale(1.f);
    }
    shown("oButtonNode", true);
    mGoldOffered = false;
    mRoot->node()->scheduleOnce([](float) { clearGains(); }, kBoostClear, "CharacterMainUI.clearGains");
}

// Advances the focused hero, after the pending levels have been sent. In the lesson, the guide's
// step is marked done by the press itself, before the server answers.
void onClickEvolveButton2()
{
    if (!mRoot)
        return;
    if (GuildHelper::needGuildCanAdvance()) {
        MainUI::showClipOnUI(nullptr);
        GuildHelper::setTollateId(1015);
    }
    commitLevelUps([] {
        auto hero = focusedHero();
        // Tested inside the step because time may have passed: the screen can have closed or
        // another request can have begun since the press.
        if (mBusy || !mRoot || !hero)
            return;
        Global::playButtonSound();
        const int a = hero->canAdvance();
        if (a == 0) {
            mBusy = true;
            Server::CharacterAdvance(hero->getID(), [](int status, const engine::Json& answer) {
                if (status != 0) {
                    Global::showMessageConfirmWithID(Server::errorKey(answer));
                    mBusy = false;
                    return;
                }
                playSound("Upgrade");
                if (auto holder = at("Tower"))
                    if (auto flash = effect("eff_ui_transformation", true)) {
                        flash->setScale(2.5f);
                        holder->addChild(flash, 10);
                    }
                // The preview is kept because the model has not changed and the flash has just
                // been added to its node.
                afterAnswer([] { refreshTowerInfo(FocusedTowerSlot, true); });
            });
        } else if (a == -3 && !mMaterialEffect) {
            // Not enough pieces: the words are shown over the material icon and no request is
            // sent.
            if (auto holder = at("MaterialNode"))
                if (auto words = effect("eff_Advanced_MaterialInsufficient_words", false)) {
                    mMaterialEffect = true;
                    words->getAnimation().setMovementEventCallFunc(
                        [](engine::Armature& self, engine::MovementEventType type, const std::string&) {
                            // The callback also hears of other animation events; the words go when
                            // the animation is complete.
                            if (type != engine::MovementEventType::Complete)
                                return;
                            mMaterialEffect = false;
                            self.removeFromParent();
                        });
                    holder->addChild(words, 5);
                }
        }
    });
}

// The one-key button, which levels the hero and puts on better pieces in one request. It is
// refused on this device when neither can happen: too little gold or full level, with no better
// piece in any of the three slots.
void onClickEvolveButton()
{
    if (mBusy || !mRoot)
        return;
    commitLevelUps([] {
        auto hero = focusedHero();
        if (!hero || !mRoot || mBusy)
            return;
        std::array<bool, 3> better{};
        bool any = false;
        for (int slot = 1; slot <= 3; ++slot) {
            // Noted before the request, because afterwards the better pieces are worn and there
            // would be no telling which panels to flash.
            better[static_cast<size_t>(slot - 1)] = hero->getBestEquip(slot) != nullptr;
            any = any || better[static_cast<size_t>(slot - 1)];
        }
        const int r = hero->canUpgrade(PlayerData::mGold);
        // A better piece in one slot is enough to go on in spite of missing gold or full level.
        if (r == -2 && !any) {
            Global::showMessageConfirmWithID("HintInsufficientGold");
            return;
        }
        if (r == -1 && !any) {
            Global::showMessageConfirmWithID("HintCharacterFullLevel1");
            return;
        }
        mBusy = true;
        Server::CharacterAutoUpgrade1(hero->getID(), [r, any, better](int status, const engine::Json& answer) {
            if (status != 0) {
                Global::showMessageConfirmWithID(Server::errorKey(answer));
                mBusy = false;
                return;
            }
            // Better pieces put on can break a set fate as a replacement does.
            if (answer.is_object() && answer.contains("del_fate"))
                PlayerData::delFate(&answer["del_fate"]);
            playSound("LevelUp");
            for (int slot = 1; slot <= 3; ++slot)
                if (better[static_cast<size_t>(slot - 1)])
                    EquipSlotPanel::flash(slot);
            // The delay is for a hero who could gain levels, so the effect gets its start. With
            // equipment alone the screen is refreshed at once and mBusy is freed here instead of
            // in afterAnswer.
            if (r == 0) {
                if (any)
                    playLevelEffect();
                afterAnswer([] {
                    refreshTowerInfo(FocusedTowerSlot);
                    refreshButtons();
                });
            } else {
                refreshTowerInfo(FocusedTowerSlot);
                mBusy = false;
                refreshButtons();
            }
        });
    });
}

// The upgrade for the whole team takes two requests: "fee" asks what it would cost, and "normal"
// carries it out once the player confirms.
void onClickUpgradeButton()
{
    if (!mRoot)
        return;
    commitLevelUps([] {
        // A copy of the bag from before the request. The answer lists what would remain of each
        // tool, so the use is found by subtraction.
        const auto before = PlayerData::toolsNumber;
        Server::CharacterAutoUpgrade("fee", [before](int status, const engine::Json& answer) {
            if (status != 0) {
                Global::showMessageConfirmWithID(Server::errorKey(answer));
                return;
            }
            const long long gold = answer.is_object() ? answer.value("cost_gold", 0LL) : 0LL;
            std::map<std::string, long long> used;
            double oilExp = 0;
            // Each level of the answer is checked before it is entered; if one is missing, no
            // tools count as used.
            if (answer.is_object() && answer.contains("backpack") && answer["backpack"].is_object() &&
                answer["backpack"].contains("property") && answer["backpack"]["property"].is_array()) {
                for (const auto& entry : answer["backpack"]["property"]) {
                    if (!entry.is_object())
                        continue;
                    for (const auto& [id, count] : entry.items()) {
                        if (!count.is_number_integer())
                            continue;
                        const auto held = before.find(id);
                        // Before minus after: 10 held and 7 left means 3 used. A tool that was not
                        // in the bag counts as 0 held.
                        const long long n = (held == before.end() ? 0 : held->second) - count.get<long long>();
                        used[id] = n;
                        // Three of a tool worth 50 add 150. Tools unknown to the table are listed
                        // as used but add nothing.
                        if (const auto* tool = Global::ToolCsv.find(id))
                            oilExp += static_cast<double>(n) * tool->toolEff1;
                    }
                }
            }
            // Neither gold nor oil would be spent, so there is nothing to confirm.
            if (gold <= 0 && oilExp <= 0) {
                CommonFunc::showToast(at("MagicIcon"), Global::getMessage("HintCharacterFullLevel1"));
                return;
            }
            Global::showUpgradeConfirmBox(Global::getMessage("HintCharacterUpgradeConfirm1"), gold, used, [] {
                Server::CharacterAutoUpgrade("normal", [](int done, const engine::Json& reply) {
                    if (done != 0) {
                        Global::showMessageConfirmWithID(Server::errorKey(reply));
                        return;
                    }
                    playSound("Upgrade");
                    if (auto holder = at("Tower"))
                        if (auto flash = effect("eff_ui_transformation", true)) {
                            flash->setScale(2.5f);
                            holder->addChild(flash, 10);
                        }
                    // The player took time to confirm and the server to answer, so the screen may
                    // be gone by now.
                    if (mRoot)
                        mRoot->node()->scheduleOnce(
                            [](float) {
                                refreshTowerInfo(FocusedTowerSlot, true);
                                EquipSlotPanel::refreshAll();
                            },
                            kEffectDelay, "CharacterMainUI.upgradeAll");
                });
            });
        });
    });
}

// The pending levels belong to the hero being left, so they are sent before the focus moves.
// Tapping the slot already in focus still shows the hero's description and plays a line, but
// redraws nothing.
void onClickChooseSlot(int slot)
{
    if (mBusy || !mRoot)
        return;
    commitLevelUps([slot] {
        if (!mRoot)
            return;
        Global::playButtonSound();
        auto hero = PlayerData::getMainTowerBySlot(slot);
        if (hero) {
            CommonFunc::showToast(at("T0" + std::to_string(slot) + "Button"), Global::getMessage("TowerDescription_" + hero->getTowerID()));
            auto& audio = engine::Audio::getInstance();
            // Cuts off the previous line, so that quick taps do not make the heroes talk over each
            // other.
            if (mVoice >= 0)
                audio.stopEffect(mVoice);
            if (const std::string line = hero->randTowerSoliloquy(); !line.empty())
                mVoice = audio.playEffect("music/" + line, false);
        }
        if (slot != FocusedTowerSlot)
            focusTowerSlot(slot);
    });
}

// Opens the team selection once the levels are sent. In the tab the hook is cleared, which makes
// the team screen return through MainUI.
void onClickChangeCharacter()
{
    if (!mRoot)
        return;
    commitLevelUps([] {
        if (!mRoot)
            return;
        Global::playButtonSound();
        if (!mEmbedded) {
            ChangeCharacterUI::mCancelCallback = nullptr;
            MainUI::showUI(ChangeCharacterUI::panel());
            return;
        }
        // Over a caller's node the team screen takes this screen's place and gives it back.
        auto parent = mParent.lock();
        auto options = mOptions;
        // The hook carries its own copies of the parent and options, with which it reopens this
        // screen. It is set before the team screen opens, and this screen is hidden first because
        // both use the same parent.
        ChangeCharacterUI::mCancelCallback = [parent, options] { show(parent, options); };
        hide();
        ChangeCharacterUI::show(parent);
    });
}

// Ignored while a request is running. Pending levels are sent first, so the screen that follows
// sees the settled state.
void onClickCancel()
{
    if (!mRoot || mBusy)
        return;
    commitLevelUps([] {
        Global::playButtonSound();
        // Copied out before hiding, since the caller's function may open this screen again with
        // other options.
        if (auto close = mOptions.closeFunc) {
            hide();
            close();
            return;
        }
        MainUI::showUI(HomeUI::panel());
    });
}

// Unlike hide, this discards the pending levels without sending them. The callback table is
// released after the root, whose layout was given a pointer to it.
void reset()
{
    if (mRoot && mRoot->node()->getParent())
        mRoot->node()->removeFromParent();
    forget();
    mOwner.reset();
    mOptions = {};
    mParent.reset();
    mEmbedded = false;
    FocusedTowerSlot = 1;
    mBusy = false;
    mPendingLevelUps = 0;
    mPendingHero.clear();
    mLastEvent = engine::ControlEvent::TouchUpInside;
    mGoldOffered = false;
    mPanelsBuilt = false;
    mMaterialEffect = false;
    mVoice = -1;
    TowerPreview::reset();
}

}  // namespace CharacterMainUI
