// The main scene's top and bottom bars: numbers, energy, buy buttons, month card, the daily free
// energy, the six bottom buttons and the red dots.
#include "account/AnswerValue.hpp"
#include "account/Backpack.hpp"
#include "account/MailCache.hpp"
#include "account/Missions.hpp"
#include "account/MonthCard.hpp"
#include "account/PlayerData.hpp"
#include "account/ServerRequests.hpp"
#include "account/TollgateData.hpp"
#include "account/TowerCollection.hpp"
#include "core/Behavior.hpp"
#include "core/CCBResource.hpp"
#include "core/CommonFunc.hpp"
#include "core/Dialogs.hpp"
#include "core/Global.hpp"
#include "core/GlobalText.hpp"
#include "core/PurchaseConfirm.hpp"
#include "core/StringUtil.hpp"
#include "engine/Actions.hpp"
#include "engine/Armature.hpp"
#include "engine/Clock.hpp"
#include "engine/ControlButton.hpp"
#include "engine/Label.hpp"
#include "engine/Sprite.hpp"
#include "ui/HubFrame.hpp"
#include "ui/MainUI.hpp"
#include "ui/MainUIParts.hpp"
#include "ui/ShopGoodsUI.hpp"

#include <algorithm>
#include <limits>
#include <cstdio>

namespace MainUI {
namespace {

// Tag of the claim animation, by which the next claim finds and removes the previous one.
constexpr int kFlyUpTag = 7779;
// Set once dailyEnergyTick has asked the server, so a countdown that has run out sends one request
// per build and not one per tick; newBuild clears it.
bool mAskedDailyEnergy = false;
// The bag opens with the first star of tollgate 3, that is on reaching tollgate 4.
constexpr long long kBagOpensAt = 4;
// Decided in createBottomBar from the stars of tollgate 3 and read on a tap by openFromBottomBar,
// so picture and behaviour agree for as long as that bar stands.
bool mBagLocked = false;
// Lives as long as the program, so the address handed to CCBNode::create stays valid however long
// the bar is kept.
engine::LayoutCallbackTable mBottomOwner;

// Null until the layout is built, so callers test the result or hand it to setText or showCount,
// which accept null.
engine::NodePtr outlet(const std::string& name) { return UI ? UI->outlet(name) : nullptr; }
engine::NodePtr bottomOutlet(const std::string& name) { return bottomUI ? bottomUI->outlet(name) : nullptr; }

void setText(const engine::NodePtr& node, const std::string& text)
{
    // The cast gives null both for a missing node and for one that is no label; either way nothing
    // is written.
    if (auto label = std::dynamic_pointer_cast<engine::Label>(node))
        label->setString(text);
}

// A dot and its number shown together, the number as text.
void showCount(const engine::NodePtr& dot, const engine::NodePtr& number, long long count)
{
    // Dot and number are checked separately, so a layout having just one of them still works. A
    // count of 0 hides both.
    if (dot)
        dot->setVisible(count > 0);
    if (number) {
        number->setVisible(count > 0);
        setText(number, std::to_string(count));
    }
}

void onClickChoose8()
{
    // With strength at 100 or more, or with no countdown text, there is no recovery time to tell
    // and the tap stays silent.
    if (PlayerData::mStrength < 100 && !PlayerData::mLifeCountDownStr.empty())
        CommonFunc::showToast(outlet("Choose8"), Global::getMessage("HintRecover") + PlayerData::mLifeCountDownStr);
}

void onClickAddDiamondButton()
{
    Global::playButtonSound();
    hide();
    ShopGoodsUI::show();
    ShopGoodsUI::setTabIndex(4, true);
    Behavior::logEvent("BuyDiamond");
}

// Claims the daily energy: the answer's player record is applied first, then the amount gained is
// shown flying up from node7. Only a flag of 1 lets the request go, the same test that enables the
// button in refreshDailyEnergyButton.
void onClicklingqutili()
{
    Global::playButtonSound();
    if (PlayerData::mDailyEnergyFlag != 1)
        return;
    Behavior::logEvent("GetDailyEnergy");
    Server::GetDailyEnergy([](int status, const engine::Json& data) {
        if (status != 0) {
            // On failure a string answer is taken as the message ID; any other answer falls back
            // to the general system error.
            Global::showMessageConfirmWithID(data.is_string() ? data.get<std::string>() : "HintSystemError");
            return;
        }
        if (data.is_object() && data.contains("player"))
            PlayerData::initPlayer(data["player"]);
        // The main layout may be gone by the time the answer arrives. The player data above is
        // applied even then; only the animation is dropped.
        if (!UI)
            return;
        UI->node()->removeChildByTag(kFlyUpTag);
        // Made without a completion: it stays until the next claim or the scene goes.
        static engine::LayoutCallbackTable flyOwner = [] {
            engine::LayoutCallbackTable owner;
            owner.set("onComplete", std::function<void()>([] {}));
            return owner;
        }();
        auto fly = CCBNode::create("ccbUI/RewardDailytast_Dynamic.ccbi", &flyOwner);
        if (auto money = fly->outlet<engine::Label>("MoneyTTF")) {
            // An answer without a numeric energy field shows 0.
            const auto energy = data.is_object() && data.contains("energy") && data["energy"].is_number()
                                    ? data["energy"].get<long long>()
                                    : 0;
            money->setString(std::to_string(energy));
        }
        // The animation is added to the root node while node7 may sit deeper, so its origin goes
        // through world space into the root's coordinates. Without node7 the position starts from
        // 0,0.
        engine::Vec2 at{};
        if (auto holder = outlet("node7"))
            at = UI->node()->convertToNodeSpace(holder->convertToWorldSpace({0, 0}));
        fly->node()->setPosition(at + engine::Vec2{-50.f * Global::scaleFactor, 20.f * Global::scaleFactor});
        UI->node()->addChild(fly->node(), kFlyUpTag, kFlyUpTag);
    });
}

}  // namespace

namespace detail {

// Fills the caller's table with the top bar's handlers. They capture nothing and look up their
// outlets at the tap, so they act on whichever layout is current.
void bindTopBar(engine::LayoutCallbackTable& owner)
{
    owner.set("onClickAddDynamicButton", [] {
        Global::playButtonSound();
        Global::showAddDynamicConfirm();
    });
    owner.set("onClickAddGoldButton", [] {
        Global::playButtonSound();
        (void)Global::showAddGoldConfirm();
        Behavior::logEvent("BuyGoldCoin");
    });
    owner.set("onClickAddDiamondButton", [] { onClickAddDiamondButton(); });
    owner.set("onClickChoose8", [] { onClickChoose8(); });
    owner.set("onClickyuekaButton", [] {
        auto [has, left] = PlayerData::getMonthCardRemainTime("MonthCard");
        // Without a card, or with no time left, the text is empty and no toast appears.
        const std::string text = has ? monthCardText(left) : std::string();
        if (!text.empty())
            CommonFunc::showToast(outlet("yuekaButton"), text);
    });
    owner.set("onClicklingqutili", [] { onClicklingqutili(); });
}

void newBuild() { mAskedDailyEnergy = false; }

}  // namespace detail

// Turns the remaining seconds into at most two units. 90060 (1 day, 1 hour, 1 minute) gives days
// and hours only; 86520 has no full hour and gives 1 day and 2 minutes; 0 or less gives an empty
// string.
std::string monthCardText(long long r)
{
    if (r <= 0)
        return {};
    std::string text = Global::getMessage("HintMonthCardLimit_1");
    const long long days = r / 86400;
    const long long hours = (r % 86400) / 3600;
    if (days > 0)
        text += std::to_string(days) + Global::getMessage("HintMonthCardLimit_2");
    if (hours > 0)
        text += std::to_string(hours) + Global::getMessage("HintMonthCardLimit_3");
    if (days > 0 && hours > 0)
        return text;
    long long minutes = (r % 3600) / 60;
    // Less than a full minute counts as one, so 30 seconds reads as 1 minute and not as 0.
    if (minutes == 0)
        minutes = 1;
    return text + std::to_string(minutes) + Global::getMessage("HintMonthCardLimit_4");
}

void refreshTopBar()
{
    if (UI)
        showPlayerNumbers(*UI, mStrengthBar.get());
}

// Takes the bar as a parameter so that other layouts with the same outlets can show these numbers
// too. A null strength leaves out the progress bar.
void showPlayerNumbers(const CCBNode& bar, engine::ProgressTimer* strength)
{
    setText(bar.outlet("NumberLifeBar"), std::to_string(PlayerData::mStrength) + "/100");
    setText(bar.outlet("NumGold"), std::to_string(PlayerData::mGold));
    setText(bar.outlet("NumDynamic"), std::to_string(PlayerData::mGem));
    // The label shows the true value while the bar stops at its ends: a strength of 130 reads
    // 130/100 over a full bar.
    if (strength)
        strength->setPercentage(static_cast<float>(std::clamp(PlayerData::mStrength, 0, 100)));
}

// Shows the numbers at once, then again on each MSG_PLAYER for as long as the bar lives.
void followPlayerNumbers(const CCBNodePtr& bar, const std::shared_ptr<engine::ProgressTimer>& strength)
{
    if (!bar)
        return;
    showPlayerNumbers(*bar, strength.get());
    // A node of its own holds the listener, so the layout's own enter and exit hooks stay its own.
    auto holder = engine::Node::create();
    holder->setName("PlayerNumbers");
    // The bar owns the holder and the holder its listener, so a strong pointer captured here would
    // close a circle and keep the bar alive for good.
    std::weak_ptr<CCBNode> weakBar = bar;
    std::weak_ptr<engine::ProgressTimer> weakStrength = strength;
    CommonFunc::UIRegisterListener(holder, {{Global::MSG_PLAYER, [weakBar, weakStrength] {
                                                 if (auto shown = weakBar.lock())
                                                     showPlayerNumbers(*shown, weakStrength.lock().get());
                                             }}},
                                   {});
    bar->node()->addChild(holder);
}

void refreshMailTip() { showCount(bottomOutlet("TipMail"), bottomOutlet("TipMailNumber"), MailData::NewMailNumber()); }

void refreshFriendTip() { showCount(bottomOutlet("TipFriend"), bottomOutlet("TipFriendNumber"), PlayerData::mFriendCount); }

void refreshRewardTip()
{
    // Comes before the sum so that the four counts are up to date when read.
    PlayerData::updateRewardNumbers();
    const long long sum = PlayerData::getAchievementItemNumber() + PlayerData::getActivityItemNumber() +
                          PlayerData::getTrophyItemNumber() + PlayerData::getSignInItemNumber();
    // These two outlets belong to the main layout, not to the bottom bar, so without UI nothing is
    // shown.
    showCount(outlet("TipReward"), outlet("TipRewardNumber"), sum);
}

// Sets two separate marks: the dot for a new tower, which needs at least 5 unlocked slots, and the
// arrow effect when some placed hero can be improved with the gold at hand.
void refreshCharacterTip()
{
    if (auto dot = bottomOutlet("TipCharacter"))
        dot->setVisible(PlayerData::hasNewTower && PlayerData::getUnlockedSlots() >= 5);
    auto effect = bottomOutlet("CharacterEffectNode");
    if (!effect)
        return;
    bool improvable = false;
    // Slots count from 1; empty ones are skipped, and the first improvable hero ends the search.
    for (int slot = 1; slot <= PlayerData::getUnlockedSlots() && !improvable; ++slot)
        if (auto hero = PlayerData::getMainTowerBySlot(slot))
            improvable = hero->canUpgradeORAdvanced(PlayerData::mGold);
    if (!improvable) {
        effect->removeAllChildren();
        return;
    }
    // The arrow is already playing; adding another on every refresh would pile them up.
    if (!effect->getChildren().empty())
        return;
    // The armature's data has to be registered before create can find it by name.
    engine::ArmatureDataManager::getInstance().addArmatureFileInfo("Eff/UI/eff_ui_main_Upgrade/eff_ui_main_Upgrade.ExportJson");
    auto arrow = engine::Armature::create("eff_ui_main_Upgrade");
    arrow->getAnimation().playWithIndex(0);
    effect->addChild(arrow);
}

void refreshAtlasTip()
{
    if (auto dot = bottomOutlet("TipAtlas"))
        dot->setVisible(PlayerData::canComposeTower());
}

void refreshDailyEnergyButton()
{
    auto holder = outlet("node7");
    auto button = std::dynamic_pointer_cast<engine::ControlButton>(outlet("lingqutili"));
    const bool claimable = PlayerData::mDailyEnergyFlag == 1;
    if (holder) {
        // A pulse stopped midway leaves the holder at some size between 0.9 and 1.1, hence the
        // reset to 1. Without the stop, repeated refreshes would run several pulses at once.
        holder->stopAllActions();
        holder->setScale(1.f);
        if (claimable)
            holder->runAction(engine::RepeatForever::create(engine::Sequence::create(
                {engine::ScaleTo::create(0.2f, 1.1f), engine::ScaleTo::create(0.2f, 0.9f), engine::ScaleTo::create(0.2f, 1.f)})));
    }
    if (button)
        button->setEnabled(claimable);
    if (auto mark = outlet("canLingqu"))
        mark->setVisible(claimable);
    // Hidden until the next dailyEnergyTick decides whether a countdown is due.
    if (auto time = outlet("showtime"))
        time->setVisible(false);
}

// Drives the countdown from the sync time minus the clock, in seconds. Below zero it asks the
// server once for the new flag; otherwise it shows the time left, unless the energy can already be
// claimed.
void dailyEnergyTick()
{
    const int64_t remaining = PlayerData::mSyncTimeDailyEnergy - engine::Clock::now();
    auto time = outlet("showtime");
    if (time)
        time->setVisible(remaining > 0);
    if (remaining < 0 && !mAskedDailyEnergy) {
        // Set before the request goes out, so ticks that pass while the answer is under way don't
        // ask again.
        mAskedDailyEnergy = true;
        Server::GetUserInfo({"daily_energy"}, [](int status, const engine::Json& data) {
            if (status != 0 || !data.is_object() || !data.contains("player") || !data["player"].is_object())
                return;
            const auto& record = data["player"];
            // Only a numeric status replaces the flag; any other answer leaves the old one
            // standing.
            if (record.contains("energy_status") && record["energy_status"].is_number())
                PlayerData::mDailyEnergyFlag = AnswerValue::wholeInt(record["energy_status"]);
        });
        return;
    }
    if (remaining < 0)
        return;
    if (PlayerData::mDailyEnergyFlag == 1) {
        if (time)
            time->setVisible(false);
        return;
    }
    if (!time)
        return;
    time->setVisible(true);
    char text[32];
    // 3725 seconds read 1:02:05, and exactly 0 still shows 0:00:00.
    std::snprintf(text, sizeof text, "%d:%02d:%02d", static_cast<int>(remaining / 3600), static_cast<int>(remaining % 3600 / 60),
                  static_cast<int>(remaining % 60));
    setText(time, text);
}

// Binds the six buttons, builds the bar, greys the bag if it is locked, then publishes the bar and
// fills in its marks.
std::shared_ptr<CCBNode> createBottomBar()
{
    // Pairs each layout callback with the panel it opens; note that the reward callback opens
    // FriendUI, which its caption below matches.
    const std::pair<const char*, const char*> buttons[] = {
        {"onClickCharacter", "CharacterMainUI"}, {"onClickAtlas", "HandbookUI"}, {"onClickBag", "DepotBagUI"},
        {"onClickMail", "MailUI"},               {"onClickSetting", "OptionUI"}, {"onClickReward", "FriendUI"}};
    for (const auto& [callback, panel] : buttons) {
        const std::string name = panel;
        mBottomOwner.set(callback, [name] { openFromBottomBar(name); });
    }
    auto bar = CCBNode::create(CCBResource::UI::BOTTOM, &mBottomOwner);
    setOutletCaptions(bar, {{"captionCharacterBTN", "HintUiMainPanel_CharacterMainUI"}, {"captionAtlasBTN", "HintUiMainPanel_HandbookUI"},
                            {"captionBagBTN", "HintUiMainPanel_DepotBagUI"},         {"captionMailBTN", "HintUiMainPanel_MailUI"},
                            {"captionSettingBTN", "HintUiOption_1"},                  {"captionRewardBTN", "HintUiMainPanel_FriendUI"}});
    // Not a single star on tollgate 3 means it has not been beaten yet.
    mBagLocked = TollgateData::getStar(3) == 0;
    if (mBagLocked) {
        // The locked button still takes a tap, to say when the bag opens.
        if (auto bag = std::dynamic_pointer_cast<engine::ControlButton>(bar->outlet("BagBTN"))) {
            bag->setZoomOnTouchDown(false);
            // The button's own pictures go, and a grey one centred on its content size takes their
            // place.
            bag->removeAllChildren();
            auto grey = engine::Sprite::createWithSpriteFrameName("NmainBagBtn.png");
            grey->setGrey(true);
            grey->setPosition(bag->getContentSize().width / 2.f, bag->getContentSize().height / 2.f);
            bag->addChild(grey);
        }
        if (auto picture = bar->outlet<engine::Sprite>("Bag"))
            picture->setGrey(true);
    }
    engine::ArmatureDataManager::getInstance().addArmatureFileInfo("Eff/UI/eff_ui_main_Upgrade/eff_ui_main_Upgrade.ExportJson");
    // Must come before the refreshes below: bottomOutlet reads this pointer, and without it they
    // would find no nodes of the new bar.
    bottomUI = bar;
    refreshCharacterTip();
    refreshRewardTip();
    refreshAtlasTip();
    refreshFriendTip();
    return bar;
}

// Common way in for all six buttons. A locked bag stops here with a message naming tollgate 4,
// before any panel is opened.
void openFromBottomBar(const std::string& panelName)
{
    Global::playButtonSound();
    if (panelName == "DepotBagUI" && mBagLocked) {
        Global::showMessageConfirm(string::format(Global::getMessage("UnlockTollgate"), {kBagOpensAt}));
        return;
    }
    showUI(panelName);
    // Reached only with the bag unlocked and opened, so a refused tap leaves its notification in
    // place.
    if (panelName == "DepotBagUI")
        Global::BagEquipsClearNotif();
}

}  // namespace MainUI
