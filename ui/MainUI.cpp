// The main scene: its build, the panel switcher with its pop-in, the listeners and the menu spotlight.
#include "ui/MainUI.hpp"

#include "account/AnswerValue.hpp"
#include "account/MailCache.hpp"
#include "account/MonthCard.hpp"
#include "account/NativeHandler.hpp"
#include "account/PlayerData.hpp"
#include "account/ServerRequests.hpp"
#include "core/CCBResource.hpp"
#include "core/CommonFunc.hpp"
#include "core/Dialogs.hpp"
#include "core/Global.hpp"
#include "core/LoadingScene.hpp"
#include "core/UIHelper.hpp"
#include "core/UITouchLayer.hpp"
#include "engine/Actions.hpp"
#include "engine/Armature.hpp"
#include "engine/Director.hpp"
#include "engine/Easing.hpp"
#include "engine/Label.hpp"
#include "engine/SpriteFrameCache.hpp"
#include "guide/GuideSpotlight.hpp"
#include "guide/GuildHelper.hpp"
#include "ui/ActivityStageUI.hpp"
#include "ui/ChangeCharacterUI.hpp"
#include "ui/CharacterMainUI.hpp"
#include "ui/DepotBagUI.hpp"
#include "ui/EquipmentUI.hpp"
#include "ui/HandbookUI.hpp"
#include "ui/FriendInfoUI.hpp"
#include "ui/FriendUI.hpp"
#include "ui/OptionUI.hpp"
#include "ui/FriendsAssistUI.hpp"
#include "ui/HomeUI.hpp"
#include "ui/HubFrame.hpp"
#include "ui/MailUI.hpp"
#include "ui/RewardUI.hpp"
#include "ui/TreasureRewardUI.hpp"
#include "ui/TreasureUI.hpp"
#include "ui/MainUIButton.hpp"
#include "ui/MainUIParts.hpp"
#include "ui/PlaceholderPanel.hpp"
#include "ui/PvpLegionManagerUI.hpp"
#include "ui/PvpLegionUI.hpp"
#include "ui/PvpMainUI.hpp"
#include "ui/PvpRewardListUI.hpp"
#include "ui/NovicePacksUI.hpp"
#include "ui/RankUI.hpp"
#include "ui/SecretStoreShopUI.hpp"
#include "ui/ShopGoodsUI.hpp"
#include "ui/ShopTimerUI.hpp"

#include <algorithm>
#include <limits>
#include <map>

namespace MainUI {
namespace {

// Builds the main scene and decides which centre panel is on it. create makes the bare scene and
// clears the panel record; show then fills it with the layout, bars, one-second tick, listeners
// and opening requests, so create has to come first. showUI changes panels: it hides the old one,
// records the new one through setCurrent and pops its node in, with mShowUI as the record these
// steps share. The menu spotlight hangs on the loading scene's current scene instead, and reset
// puts the shared state back to its values before a login.
constexpr long long kMaxEnergyWait = 10LL * 365 * 24 * 3600;

// Weak, because the scene it hangs on owns the spotlight; one that goes down with its scene reads
// as null here.
std::weak_ptr<GuideSpotlight> mClip;
// The bound callbacks of the main layout (the layout keeps a pointer to its owner).
engine::LayoutCallbackTable mOwner;
std::function<void()> mStrengthTick;

// The game's screens by name; any other name gets a labelled panel.
std::map<std::string, std::function<const MainPanel&()>>& builtPanels()
{
    static std::map<std::string, std::function<const MainPanel&()>> panels = {
        {"HomeUI", []() -> const MainPanel& { return HomeUI::panel(); }},
        {"ActivityStageUI", []() -> const MainPanel& { return ActivityStageUI::panel(); }},
        {"DepotBagUI", []() -> const MainPanel& { return DepotBagUI::panel(); }},
        {"CharacterMainUI", []() -> const MainPanel& { return CharacterMainUI::panel(); }},
        {"ChangeCharacterUI", []() -> const MainPanel& { return ChangeCharacterUI::panel(); }},
        {"EquipmentUI", []() -> const MainPanel& { return EquipmentUI::panel(); }},
        {"ShopGoodsUI", []() -> const MainPanel& { return ShopGoodsUI::panel(); }},
        {"RewardUI", []() -> const MainPanel& { return RewardUI::panel(); }},
        {"TreasureUI", []() -> const MainPanel& { return TreasureUI::panel(); }},
        {"HandbookUI", []() -> const MainPanel& { return HandbookUI::panel(); }},
        {"FriendUI", []() -> const MainPanel& { return FriendUI::panel(); }},
        {"MailUI", []() -> const MainPanel& { return MailUI::panel(); }},
        {"OptionUI", []() -> const MainPanel& { return OptionUI::panel(); }},
        {"PvpLegionManagerUI", []() -> const MainPanel& { return PvpLegionManagerUI::panel(); }},
        {"PvpLegionUI", []() -> const MainPanel& { return PvpLegionUI::panel(); }},
        {"PvpMainUI", []() -> const MainPanel& { return PvpMainUI::panel(); }},
        {"PvpRewardListUI", []() -> const MainPanel& { return PvpRewardListUI::panel(); }},
    };
    return panels;
}

void bindCallbacks() { detail::bindTopBar(mOwner); }

// A layout without the outlet gives a null holder, and the return comes before the load, so no
// armature data is read for it.
void startDecoration(const engine::NodePtr& holder, const std::string& name, const std::string& file)
{
    if (!holder)
        return;
    engine::ArmatureDataManager::getInstance().addArmatureFileInfo(file + ".ExportJson");
    auto armature = engine::Armature::create(name);
    armature->setName(name);
    armature->getAnimation().playWithIndex(0);
    holder->addChild(armature);
}

// The five-step pop-in of 0.45 s.
engine::ActionPtr popIn(std::function<void()> done)
{
    // The steps add up to 0.02 + 0.23 + 0.07 + 0.07 + 0.06 = 0.45 s, overshooting to about 1.05
    // and ending at exactly 1. The callback comes last, so it finds the node at full size.
    return engine::Sequence::create({engine::ScaleTo::create(0.02f, 0.08f, 0.08f), engine::ScaleTo::create(0.23f, 1.05f, 1.06f),
                                     engine::ScaleTo::create(0.07f, 0.98f, 0.97f), engine::ScaleTo::create(0.07f, 1.01f, 1.02f),
                                     engine::ScaleTo::create(0.06f, 1.f, 1.f),
                                     engine::CallFunc::create(std::move(done))});
}

// Records the panel before its show runs, so code called from show already sees it as current.
// After a pop-in, afterShowUI takes the place of callback if it is set. With noAnimation, no
// getPanel or a null node, callback runs at once and afterShowUI is not consulted.
void runPopIn(const MainPanel& panel, const engine::Json& argument, std::function<void()> callback, bool noAnimation)
{
    setCurrent(panel);
    if (panel.show)
        panel.show(argument);
    if (panel.getPanel && !noAnimation) {
        auto node = panel.getPanel();
        if (node) {
            node->setScale(0.f);
            // The action holds a bare pointer for 0.45 s, so the panel has to outlive its own
            // pop-in; a temporary must not be passed.
            const MainPanel* target = &panel;
            node->runAction(popIn([target, callback] {
                if (target->afterShowUI)
                    target->afterShowUI();
                else if (callback)
                    callback();
            }));
            return;
        }
    }
    if (callback)
        callback();
}

}  // namespace

void startTopStripEffects(const CCBNode& bar)
{
    startDecoration(bar.outlet("DynamicEffect"), "eff_ui_Interface_Manual", "Eff/UI/eff_ui_Interface_Manual/eff_ui_Interface_Manual");
    startDecoration(bar.outlet("GoldEffect"), "eff_ui_Interface_Gold", "Eff/UI/eff_ui_Interface_Gold/eff_ui_Interface_Gold");
    startDecoration(bar.outlet("DiamondEffect"), "eff_ui_Interface_Gem", "Eff/UI/eff_ui_Interface_Gem/eff_ui_Interface_Gem");
}

engine::ScenePtr create()
{
    mInstance = engine::Scene::create();
    mInstance->setName("MainUI");
    mInstance->addChild(UITouchLayer::create(), 1001);
    // Left over from a former scene, this pointer would make showUI take that scene's panel as
    // current and return without showing it.
    mShowUI = nullptr;
    mCurrentPanel.clear();
    mStrengthBar.reset();
    std::weak_ptr<engine::Scene> weak = mInstance;
    // An old scene can leave after a new one was made. If create has run twice, mInstance holds
    // the second scene when the first exits; the comparison fails and the second stays. The weak
    // capture keeps the scene from owning itself through its callback.
    mInstance->setOnExitCallback([weak] {
        if (mInstance == weak.lock())
            mInstance.reset();
    });
    return mInstance;
}

void onSceneLoaded()
{
    auto& frames = engine::SpriteFrameCache::getInstance();
    for (const char* sheet : {"ui/CommonIcon.plist", "ui/Nmain.plist", "ui/MainHub.plist"})
        frames.addSpriteFramesWithFile(sheet);
}

// The order matters: the callback table is filled before the layout gets a pointer to it, and UI
// is set before the side buttons, which find their slots through it. Without a scene the layout is
// built but stays off the stage.
void show()
{
    bindCallbacks();
    detail::newBuild();
    UI = CCBNode::create(CCBResource::UI::MAIN, &mOwner);
    setOutletCaptions(UI, {{"yuekaCaption", "HintUiMain_MonthCard"}, {"lingqutiliCaption", "HintUiMain_DailyEnergy"}});
    refreshDailyEnergyButton();
    MainUIButton::init();
    MainUIButton::pushMainButtons();
    UIHelper::createHeadInfo(UI, 1);
    startTopStripEffects(*UI);
    bottomUI = createBottomBar();
    if (auto holder = UI->outlet("BottomNode"))
        holder->addChild(bottomUI->node());
    if (mInstance)
        mInstance->addChild(UI->node());
    startDecoration(UI->outlet("CloudNode"), "Ui_M_zhujiemian_Yun_01_Act",
                    "Wujian/Ui_M_zhujiemian_Yun_01/Ui_M_zhujiemian_Yun_01_Act");

    mStrengthBar = createStrengthBar(*UI);
    mStrengthTick = PlayerData::createStrengthSchedule(UI->outlet<engine::Label>("NumberLifeBar"), mStrengthBar,
                                                       UI->outlet("DynamicCoolDown"));
    NativeHandler::setEnterForegroundCallback("daily_energy", [] {
        Server::GetUserInfo({"daily_energy"}, [](int status, const engine::Json& data) {
            if (status != 0)
                return;
            // energy_time counts seconds from now and is stored as a moment: 600 becomes the
            // present clock plus 600. Each field is tested by itself, so an answer with just one
            // of them leaves the other as it was. The clamp limit is 315,360,000 s either way.
            if (data.is_object() && data.contains("player") && data["player"].is_object()) {
                const auto& record = data["player"];
                if (record.contains("energy_time") && record["energy_time"].is_number())
                    // A wait past a few years is a broken answer; the clamp keeps the sum in range.
                    PlayerData::mSyncTimeDailyEnergy =
                        engine::Clock::now() + std::clamp<long long>(AnswerValue::whole(record["energy_time"]), -kMaxEnergyWait, kMaxEnergyWait);
                if (record.contains("energy_status") && record["energy_status"].is_number())
                    PlayerData::mDailyEnergyFlag = AnswerValue::wholeInt(record["energy_status"]);
            }
        });
    });
    if (auto timer = UI->outlet("showLimitTimer"))
        timer->setVisible(false);
    // The lambda keeps its own copy, so emptying mStrengthTick in reset does not affect a schedule
    // already running.
    auto tick = mStrengthTick;
    UI->node()->schedule(
        [tick](float) {
            dailyEnergyTick();
            if (tick)
                tick();
        },
        "MainUI.tick", 1.f);
    // The exit entry takes away the mail callback added under the same name further down, which
    // would otherwise go on refreshing a layout that has left.
    CommonFunc::UIRegisterListener(UI->node(),
                                   {{Global::MSG_MAIL, [] { refreshMailTip(); }},
                                    {Global::MSG_EVOLVE, [] { refreshCharacterTip(); }},
                                    {Global::MSG_REWARD, [] { refreshRewardTip(); }},
                                    {Global::MSG_HANDBOOK, [] { refreshAtlasTip(); }},
                                    {Global::MSG_ENERGY, [] { refreshDailyEnergyButton(); }},
                                    {Global::MSG_FRIEND, [] { refreshFriendTip(); }}},
                                   {{"exit", [] { MailData::RmCallback("MainUI"); }}});
    followPlayerNumbers(UI, mStrengthBar);
    // The ranking wall is built anew with every main scene.
    RankUI::hide();
    RankUI::initView(UI->outlet("NodeTopRank"));
    HomeUI::initIndex();
    if (firstOpenGame) {
        // The notices live on the options screen, opened straight on them after each login.
        if (hasScreen("OptionUI")) {
            const MainPanel& options = panelByName("OptionUI");
            // Goes around showUI, so there is no preparation, hide or pop-in. setCurrent still
            // folds the side icons and the ranking wall away, so it has to follow
            // RankUI::initView.
            setCurrent(options);
            options.show(engine::Json{{"tab", 3}, {"fromLogin", true}});
        }
        firstOpenGame = false;
        HomeUI::isFirstBagEquipsClearNotif = false;
    }
    CommonFunc::playMusic("music/Main_BGM.mp3", true);
    MailData::AddCallback("MainUI", [] { refreshMailTip(); });
    // The goods have to be stored before showLimitGift, which looks its offer up among them. A
    // failed request shows the message named by the answer, or the general system error, and adds
    // no gift icon.
    Server::GetUserInfo({"pro_state"}, [](int status, const engine::Json& data) {
        if (status != 0) {
            Global::showMessageConfirmWithID(data.is_string() ? data.get<std::string>() : "HintSystemError");
            return;
        }
        if (data.is_object() && data.contains("pro_state"))
            PlayerData::initLimitTimerGoods(&data["pro_state"]);
        MainUIButton::showLimitGift();
    });
}

// An unknown name still yields a panel, so a caller that must tell real screens apart asks
// hasScreen first.
const MainPanel& panelByName(const std::string& panelName)
{
    auto& built = builtPanels();
    if (auto it = built.find(panelName); it != built.end())
        return it->second();
    return PlaceholderPanel::get(panelName);
}

bool hasScreen(const std::string& panelName) { return builtPanels().count(panelName) > 0; }

void showUI(const std::string& panelName, const engine::Json& argument, std::function<void()> callback, bool noAnimation)
{
    showUI(panelByName(panelName), argument, std::move(callback), noAnimation);
}

// Takes one of two routes. For a panel other than home, beforeShowUI runs while the old panel is
// still up, and its continuation hides that one and shows the new. For home, the old node first
// shrinks for 0.05 + 0.1 = 0.15 s and then the switch runs; beforeShowUI and noAnimation play no
// part there.
void showUI(const MainPanel& panel, const engine::Json& argument, std::function<void()> callback, bool noAnimation)
{
    // Compared by address, not by name. Asking for the current panel does nothing: neither show
    // nor callback runs.
    if (mShowUI == &panel)
        return;
    if (panel.name == "PvpMainUI")
        ShopGoodsUI::mCancelCallback = nullptr;
    const MainPanel* target = &panel;
    if (&panel != &HomeUI::panel()) {
        // Captured by value, because beforeShowUI may call this after showUI has returned. The
        // panel itself is held by pointer and has to live until then.
        auto continuation = [target, argument, callback, noAnimation] {
            hide();
            auto existing = target->getPanel ? target->getPanel() : nullptr;
            if (!target->getPanel || !existing || noAnimation) {
                runPopIn(*target, argument, callback, noAnimation);
            } else {
                setCurrent(*target);
                target->show(argument);
            }
            refreshCharacterTip();
            refreshRewardTip();
        };
        if (panel.beforeShowUI)
            panel.beforeShowUI(continuation);
        else
            continuation();
        return;
    }
    auto switchHome = [target, argument, callback] {
        hide();
        runPopIn(*target, argument, callback, false);
    };
    // mShowUI goes on naming the old panel until the shrink ends, because the hide in switchHome
    // needs it. With no node to shrink, the switch happens at once.
    engine::NodePtr old = mShowUI && mShowUI->getPanel ? mShowUI->getPanel() : nullptr;
    if (old) {
        old->runAction(engine::Sequence::create(
            {engine::ScaleTo::create(0.05f, 1.05f), engine::ScaleTo::create(0.1f, 0.f), engine::CallFunc::create(switchHome)}));
    } else {
        switchHome();
    }
    refreshCharacterTip();
    refreshRewardTip();
    refreshAtlasTip();
}

// Forgets the panel before calling its hide, so a hide that leads back here finds nothing current
// and returns. mCurrentPanel keeps the last name.
void hide()
{
    if (!mShowUI)
        return;
    const MainPanel* current = mShowUI;
    mShowUI = nullptr;
    if (current->hide)
        current->hide();
}

void offsetTabNode(bool down)
{
    auto tab = tabNode();
    auto carousel = tab ? tab->getChildByTag(10) : nullptr;
    if (!carousel)
        return;
    // Ends a slide still under way; otherwise a quick down and back would leave two moves pulling
    // at one node. The new slide starts from wherever the carousel stands.
    carousel->stopAllActions();
    const float x = carousel->getPositionX();
    if (down) {
        const float y = -UI->node()->getContentSize().height / 4.f;
        carousel->runAction(engine::EaseInOut::create(engine::MoveTo::create(0.25f, {x, y}), 1.4f));
    } else {
        carousel->runAction(engine::EaseInOut::create(engine::MoveTo::create(0.2f, {x, 0.f}), 1.8f));
    }
}

std::shared_ptr<engine::ProgressTimer> createStrengthBar(const CCBNode& bar)
{
    auto fill = engine::ProgressTimer::create(engine::Sprite::createWithSpriteFrameName("NmainLifeBar.png"));
    fill->setType(engine::ProgressTimer::Type::Bar);
    // Midpoint x 0 with change rate (1, 0) makes the fill grow along x from the left edge while
    // its height stays whole.
    fill->setMidpoint({0.f, 0.5f});
    fill->setBarChangeRate({1.f, 0.f});
    fill->setAnchorPoint({0.f, 0.f});
    if (auto holder = bar.outlet("LifeBarNode"))
        holder->addChild(fill);
    return fill;
}

engine::NodePtr tabNode() { return UI ? UI->outlet("TabNode") : nullptr; }

// With embedded, the host's screen stays current: setCurrent is not called, so mShowUI and the
// side icons keep their state. A null host or root changes nothing.
void mountPanel(const engine::NodePtr& host, const engine::NodePtr& root, bool embedded, const MainPanel& panel)
{
    if (!host || !root)
        return;
    if (embedded)
        root->setPosition(host->convertToNodeSpace(Global::centerPoint));
    if (!embedded) {
        host->addChild(root);
        setCurrent(panel);
        return;
    }
    // Over whatever the host already shows (a map's stage panel, another screen).
    int top = 0;
    // Finds the highest child order, so orders 0, 5 and 2 put the root at 6. With no children, or
    // negative orders alone, it goes to 1.
    for (const auto& child : host->getChildren())
        top = std::max(top, child->getLocalZOrder());
    host->addChild(root, top + 1);
}

// Does not hide the former panel, so a caller replacing one has to call hide first. The address is
// stored, so the panel has to live as long as it is current. Home brings the side strip back, but
// the ranking wall is not brought out here.
void setCurrent(const MainPanel& panel)
{
    mShowUI = &panel;
    mCurrentPanel = panel.name;
    // The side icons and the ranking wall belong to the home view: any other screen folds them away.
    const bool home = &panel == &HomeUI::panel();
    if (UI)
        if (auto strip = UI->outlet("MainTab"))
            strip->setVisible(home);
    if (!home) {
        RankUI::closeView();
        RankUI::setVisible(false);
    }
}

void showClipOnUI(const engine::NodePtr& node)
{
    auto clip = mClip.lock();
    if (!node) {
        if (clip)
            clip->removeFromParent();
        mClip.reset();
        return;
    }
    if (!clip) {
        auto scene = LoadingScene::mInstance;
        if (!scene)
            return;
        clip = GuildHelper::showClipUI(0.6f);
        scene->addChild(clip, 1001);
        std::weak_ptr<GuideSpotlight> weak = clip;
        // The same guard as for the scene: a spotlight that exits after another took its place
        // must not clear the newer one.
        clip->setOnExitCallback([weak] {
            if (mClip.lock() == weak.lock())
                mClip.reset();
        });
        mClip = clip;
    }
    clip->setClipUI(node, true);
}

bool clipShown()
{
    auto clip = mClip.lock();
    return clip && clip->getParent() != nullptr;
}

void showClipNilUI()
{
    if (auto clip = mClip.lock())
        clip->setClipNil();
}

// Drops this namespace's own references before the screens reset themselves, so none of them meets
// an old panel in mShowUI. With firstOpenGame true again, the next show opens the notices.
void reset()
{
    if (auto clip = mClip.lock())
        clip->removeFromParent();
    mClip.reset();
    mInstance.reset();
    UI.reset();
    bottomUI.reset();
    mShowUI = nullptr;
    mCurrentPanel.clear();
    mStrengthBar.reset();
    mStrengthTick = nullptr;
    firstOpenGame = true;
    IsUpdateCdTimer = true;
    PlaceholderPanel::reset();
    HomeUI::reset();
    PvpMainUI::reset();
    PvpRewardListUI::reset();
    MainUIButton::reset();
    ActivityStageUI::reset();
    DepotBagUI::reset();
    CharacterMainUI::reset();
    ChangeCharacterUI::reset();
    EquipmentUI::reset();
    HandbookUI::reset();
    ShopGoodsUI::reset();
    NovicePacksUI::reset();
    SecretStoreShopUI::reset();
    ShopTimerUI::reset();
    RewardUI::reset();
    TreasureUI::reset();
    PvpLegionManagerUI::reset();
    PvpLegionUI::reset();
    TreasureRewardUI::reset();
    FriendUI::reset();
    MailUI::reset();
    OptionUI::reset();
    FriendInfoUI::reset();
    FriendsAssistUI::reset();
    RankUI::reset();
}

}  // namespace MainUI
