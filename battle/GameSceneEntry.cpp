// Drives the login scene as a player would, one frame at a time, until tollgate 1 is assembled.
#include "battle/GameSceneEntry.hpp"

#include "Block/BlockMng.hpp"
#include "PVP/ExpeditionMapUI.hpp"
#include "PVP/PVPControl.hpp"
#include "Block/DropBlock.hpp"
#include "Block/KillBonusItemFactor.hpp"
#include "Monster/Fortresses.hpp"
#include "Monster/Monster.hpp"
#include "Monster/MonsterManager.hpp"
#include "account/CreateUserUI.hpp"
#include "account/Lord.hpp"
#include "account/Server.hpp"
#include "account/ServerRequests.hpp"
#include "guide/GuildHelper.hpp"
#include "core/Dialogs.hpp"
#include "ui/ItemView.hpp"
#include "account/MailCache.hpp"
#include "account/LoginScene.hpp"
#include "account/TollgateData.hpp"
#include "account/UserAgreementUI.hpp"
#include "battle/Condition.hpp"
#include "battle/Fever.hpp"
#include "battle/GameBattleMain.hpp"
#include "battle/PanelResult.hpp"
#include "battle/RaidUI.hpp"
#include "battle/GameScene.hpp"
#include "core/BattleHelpers.hpp"
#include "core/CommonFunc.hpp"
#include "core/Config.hpp"
#include "engine/Director.hpp"
#include "engine/EditBox.hpp"
#include "engine/Label.hpp"
#include "engine/Log.hpp"
#include "engine/ControlButton.hpp"
#include "Tower/Tower.hpp"
#include "Tower/TowerMng.hpp"
#include "guide/LessonKit.hpp"
#include "guide/OnionDialog.hpp"
#include "Tower/TowerSelect.hpp"
#include "Tower/TowerSkill.hpp"
#include "account/TowerCollection.hpp"
#include "battle/GameMap.hpp"
#include "battle/LevelStartUI.hpp"
#include "battle/Grid.hpp"
#include "core/Global.hpp"
#include "core/LoadingScene.hpp"
#include "ui/ActivityStageUI.hpp"
#include "ui/ChangeCharacterUI.hpp"
#include "ui/CharacterMainUI.hpp"
#include "ui/CharacterTipsUI.hpp"
#include "ui/EquipCombineView.hpp"
#include "ui/EquipSlotPanel.hpp"
#include "ui/DepotBagUI.hpp"
#include "ui/MainUIButton.hpp"
#include "ui/PvpLegionManagerUI.hpp"
#include "ui/ShopGoodsUI.hpp"
#include "ui/HandbookUI.hpp"
#include "ui/FriendUI.hpp"
#include "ui/MailUI.hpp"
#include "ui/OptionUI.hpp"
#include "ui/PvpMainUI.hpp"
#include "ui/HomeUI.hpp"
#include "ui/MainUI.hpp"
#include "ui/MainUIButton.hpp"
#include "ui/RewardUI.hpp"
#include "ui/TreasureUI.hpp"
#include "ui/WorldMap.hpp"

#include <algorithm>
#include <cstdlib>

namespace GameSceneEntry {
namespace {

// The scheduler identifies the driver by the address of this variable, and its value is never
// read. firstScene() and hubScene() register drive() under that address, and drive() removes
// itself with the same one, so both entries must keep using it.
const int kDriver = 0;
// Kept at file scope because enterTollgate() reads it only when a login link fires, long after
// firstScene() or hubScene() has returned.
long long mTollgate = 1;
// One latch for each login step. drive() sees the same panels on many frames, so each step sets
// its latch to act only once; both entry functions clear all three.
bool mAgreed = false;
bool mLoggedIn = false;
bool mNamed = false;
// None while a single tollgate is being entered: no page block in drive() applies then, and
// hubReady() falls through to its last test, the home panel.
HubPage mHubPage = HubPage::None;
// Set once the hub has first been seen running. Without it drive() would pull the player back home
// each frame after the page had moved on to its own panel.
bool mWentHome = false;

// Takes stage coordinates, so callers convert from node space or add Global::diffX and diffY
// first. Began and ended carry the same touch id and point within one call, which makes it a press
// without any movement.
void tap(engine::Vec2 at)
{
    auto& events = engine::Director::getInstance().getEventDispatcher();
    events.dispatchTouchBegan(1, at);
    events.dispatchTouchEnded(1, at);
}

// Frames home stands before a page goes on from it, and those it has been held by a lesson since.
constexpr int kHomeSettleFrames = 30;
// Counted in frames after the settling time. With a lesson holding from the start, frame 31 at
// home makes mHeldAtHome 1 and frame 151 makes it 121, the first value stuckReason() reports.
constexpr int kHeldAtHomeLimit = 120;
int mHomeFrames = 0;
int mHeldAtHome = 0;

// One tap a third of a second on the carousel: the activity figure in the centre, else the side
// figure that turns the wheel towards it.
constexpr int kActivityFigure = 3;
// Frames still to wait before the next tap on the carousel; 20 frames are a third of a second at
// 60 a second.
int mCarouselWait = 0;
void tapTowardsActivity()
{
    if (mCarouselWait > 0) {
        --mCarouselWait;
        return;
    }
    const int current = HomeUI::currentPage();
    // The wheel is turned one step at a time in a single direction. From page 1 this taps figure
    // 2, after the wait figure 3, and with figure 3 in the centre it taps that one itself, which
    // opens the list.
    const int target = current == kActivityFigure ? current : HomeUI::wrap(current + 1);
    // Leaving here does not start the wait, so a figure that is missing or hidden is looked for
    // again on the very next frame.
    auto figure = HomeUI::figure(target);
    if (!figure || !figure->isVisibleOnStage())
        return;
    mCarouselWait = 20;
    const auto size = figure->getContentSize();
    // The middle of the figure in its own space, converted to the stage space tap() works in.
    tap(figure->convertToWorldSpace({size.width / 2.f, size.height / 2.f}));
}

// The tollgate must be set first, because IsInfinite() and both starts judge the current one. With
// 10001 the endless start is taken; 1 and 20001 both go through normalStart().
void enterTollgate()
{
    TollgateData::setTollgate(mTollgate);
    if (GameScene::IsInfinite())
        GameScene::startInfinity();
    else
        GameScene::normalStart();
}

// Sends the event straight to the control instead of touching the screen, so nothing lying above
// the button can catch it. False means no layout, no such button or a hidden one; the caller then
// simply tries again next frame.
bool pressIfShown(const char* outlet)
{
    auto layout = LoginScene::getLayout();
    auto button = std::dynamic_pointer_cast<engine::ControlButton>(layout ? layout->outlet(outlet) : nullptr);
    if (!button || !button->isVisibleOnStage())
        return false;
    button->sendEvents(engine::ControlEvent::TouchUpInside);
    return true;
}

// The arena page has sent its challenge (the legion page its fetch), and the frames its fight has run since.
bool mChallenged = false;
int mArenaFrames = 0;
// 300 frames, five seconds at 60 frames a second.
constexpr int kArenaPageFrames = 60 * 5;

bool handbookPage() { return mHubPage == HubPage::Handbook || mHubPage == HubPage::HandbookMonsters; }

// The pages that go on from the hero screen.
bool heroPage()
{
    return mHubPage == HubPage::Hero || mHubPage == HubPage::Team || mHubPage == HubPage::Oil || mHubPage == HubPage::Enhance ||
           mHubPage == HubPage::Compose;
}

// Runs once a frame. The hub steps come first, then the check for the end, then the login steps,
// and several branches return early so that what they triggered can take effect before the next
// frame looks again. Each step tests the state it needs, so steps whose screen is not up yet are
// passed over.
void drive()
{
    // The main pages start at home once the login has left the player in the hub (from a first
    // panel other than home, such as the notices, they go home first).
    const bool mainPage =
        mHubPage == HubPage::Main || mHubPage == HubPage::Activity || mHubPage == HubPage::Bag || heroPage() ||
        mHubPage == HubPage::Shop || mHubPage == HubPage::Rewards || mHubPage == HubPage::Treasure || handbookPage() ||
        mHubPage == HubPage::Friends || mHubPage == HubPage::Mail || mHubPage == HubPage::Options ||
        mHubPage == HubPage::Arena || mHubPage == HubPage::Legion ||
        mHubPage == HubPage::ArenaMain;
    // mInstance can exist while another scene, such as the loading scene, is still the running
    // one, so the running scene is compared too. showUI() is skipped when home already is the
    // current panel.
    if (mainPage && !mWentHome && MainUI::mInstance && MainUI::UI && MainUI::mShowUI &&
        engine::Director::getInstance().getRunningScene() == MainUI::mInstance) {
        mWentHome = true;
        if (MainUI::mShowUI != &HomeUI::panel())
            MainUI::showUI(HomeUI::panel());
    }
    // A page goes on from home as a player could: once home has settled, and not while a hub
    // lesson holds it (an account with a lesson due stops there, and says so).
    if (mainPage && mHubPage != HubPage::Main && mWentHome && MainUI::mShowUI == &HomeUI::panel()) {
        // While this holds, nothing further down runs, neither the page's press nor the check for
        // the end. The first 30 frames always wait; from frame 31 on only a lesson keeps the page
        // here, and those frames are counted in mHeldAtHome for stuckReason().
        if (mHomeFrames < kHomeSettleFrames || HomeUI::lessonHolds()) {
            ++mHomeFrames;
            mHeldAtHome = mHomeFrames > kHomeSettleFrames && HomeUI::lessonHolds() ? mHeldAtHome + 1 : 0;
            return;
        }
    }
    // The arena page challenges its first opponent from home.
    if (mHubPage == HubPage::Arena && mWentHome && !mChallenged && MainUI::mShowUI == &HomeUI::panel()) {
        // Set before the request goes out. The answer comes later while home stays the current
        // panel, so without the latch a new request would be sent every frame.
        mChallenged = true;
        challengeArena();
    }
    // The legion page opens the upgrade screen from home once the arena's record is in.
    if (mHubPage == HubPage::Legion && mWentHome && !mChallenged && MainUI::mShowUI == &HomeUI::panel()) {
        mChallenged = true;
        // The screen is opened from the callback, which fetchArena() runs only after the arena
        // data has been stored.
        fetchArena([] { MainUI::showUI(PvpLegionManagerUI::panel()); });
    }
    // The arena page goes on from home to the arena's main screen, as the carousel's arena page does.
    // (once: the screen's fetch keeps the home panel current until its answer)
    if (mHubPage == HubPage::ArenaMain && mWentHome && !mChallenged && MainUI::mShowUI == &HomeUI::panel()) {
        mChallenged = true;
        MainUI::showUI(PvpMainUI::panel());
    }
    // The activity page turns the carousel to the activity figure and taps it, as a player does:
    // a mode still locked, or a lesson's spotlight holding the home view, keeps the list shut.
    if (mHubPage == HubPage::Activity && mWentHome && MainUI::mShowUI == &HomeUI::panel())
        tapTowardsActivity();
    // The bag page presses the bottom bar's bag button, as a player does.
    if (mHubPage == HubPage::Bag && mWentHome && MainUI::mShowUI == &HomeUI::panel() && MainUI::bottomUI)
        if (auto bag = std::dynamic_pointer_cast<engine::ControlButton>(MainUI::bottomUI->outlet("BagBTN")); bag && bag->isEnabled())
            bag->sendEvents(engine::ControlEvent::TouchUpInside);
    // The handbook page presses the bottom bar's handbook button.
    if (handbookPage() && mWentHome && MainUI::mShowUI == &HomeUI::panel() && MainUI::bottomUI)
        if (auto book = std::dynamic_pointer_cast<engine::ControlButton>(MainUI::bottomUI->outlet("AtlasBTN")); book && book->isEnabled())
            book->sendEvents(engine::ControlEvent::TouchUpInside);
    // The shop page touches the shop's side icon, as a player does.
    if (mHubPage == HubPage::Shop && mWentHome && MainUI::mShowUI == &HomeUI::panel())
        for (const auto& button : MainUIButton::mButtons)
            if (button.name == "eff_ui_Interface_Shop" && button.effect && button.effect->isVisibleOnStage()) {
                // The icon's own origin serves as the touch point, not the middle of a content box
                // as in tapTowardsActivity().
                const auto at = button.effect->convertToWorldSpace({0.f, 0.f});
                auto& d = engine::Director::getInstance().getEventDispatcher();
                d.dispatchTouchBegan(1, at);
                d.dispatchTouchEnded(1, at);
                break;
            }
    // The rewards and treasure pages press their side icons.
    if ((mHubPage == HubPage::Rewards || mHubPage == HubPage::Treasure) && mWentHome && MainUI::mShowUI == &HomeUI::panel()) {
        // Both pages share one loop that differs only in the icon's name. The icon's handler is
        // called directly, so no touch point is needed; an icon without a handler is passed over.
        const std::string name = mHubPage == HubPage::Rewards ? MainUIButton::kRewardIcon : "eff_ui_Interface_Geocaching";
        for (const auto& icon : MainUIButton::mButtons)
            if (icon.name == name && icon.onClick)
                icon.onClick();
    }
    // The friends page presses the bottom bar's friends button.
    if (mHubPage == HubPage::Friends && mWentHome && MainUI::mShowUI == &HomeUI::panel() && MainUI::bottomUI)
        if (auto friends = std::dynamic_pointer_cast<engine::ControlButton>(MainUI::bottomUI->outlet("RewardBTN")); friends && friends->isEnabled())
            friends->sendEvents(engine::ControlEvent::TouchUpInside);
    // The mail page presses the bottom bar's mail button.
    // The options page presses the bottom bar's settings button.
    if (mHubPage == HubPage::Options && mWentHome && MainUI::mShowUI == &HomeUI::panel() && MainUI::bottomUI)
        if (auto options = std::dynamic_pointer_cast<engine::ControlButton>(MainUI::bottomUI->outlet("SettingBTN")); options && options->isEnabled())
            options->sendEvents(engine::ControlEvent::TouchUpInside);
    // Like the other bottom bar presses this one has no latch: it repeats each frame while home is
    // the current panel and the button is enabled, and ends by itself once another panel takes
    // home's place.
    if (mHubPage == HubPage::Mail && mWentHome && MainUI::mShowUI == &HomeUI::panel() && MainUI::bottomUI)
        if (auto mail = std::dynamic_pointer_cast<engine::ControlButton>(MainUI::bottomUI->outlet("MailBTN")); mail && mail->isEnabled())
            mail->sendEvents(engine::ControlEvent::TouchUpInside);
    // The hero and team pages press the bottom bar's hero button; the team page then the team button.
    if (heroPage() && mWentHome && MainUI::mShowUI == &HomeUI::panel() && MainUI::bottomUI)
        if (auto hero = std::dynamic_pointer_cast<engine::ControlButton>(MainUI::bottomUI->outlet("CharacterBTN")); hero && hero->isEnabled())
            hero->sendEvents(engine::ControlEvent::TouchUpInside);
    // hubReady() is asked only when ready() is false, and it may press buttons itself to bring its
    // page further. Once either holds, the driver leaves the scheduler and nothing presses on the
    // player's behalf any more.
    if (ready() || hubReady()) {
        engine::Director::getInstance().getScheduler().unscheduleUpdate(&kDriver);
        return;
    }
    // The choice is made only when it is not yet accepted, and always before the start button,
    // which follows in the same frame.
    if (!mAgreed && UserAgreementUI::getLayout()) {
        if (!UserAgreementUI::isAccepted())
            UserAgreementUI::onClickChooseButton();
        UserAgreementUI::onClickStartButton();
        mAgreed = true;
        return;
    }
    // A new player goes into tollgate 1 by the login's own road, which the battle module set as
    // the login buttons came up; another page's tollgate goes instead.
    if (!mLoggedIn && mTollgate != 1)
        LoginScene::links.startFirstBattle = enterTollgate;
    // The link above has to be in place before this press, since the press is what sets the login
    // going. The latch is set only when the button was really there, so the step waits as long as
    // it must.
    if (!mLoggedIn && pressIfShown("ConfirmButton")) {
        mLoggedIn = true;
        return;
    }
    // Does not depend on mLoggedIn: it acts whenever the name panel is up. A name already in the
    // box is kept. If the panel never appears, mNamed stays false and holds nothing else back.
    if (!mNamed && CreateUserUI::getLayout()) {
        if (auto box = CreateUserUI::getNameBox(); box && box->getText().empty())
            box->setText("菜园小明");
        CreateUserUI::onClickStartGame();
        mNamed = true;
    }
}

}  // namespace

// Returns the login scene for the caller to show; the tollgate itself is reached later by drive(),
// and ready() tells when. Without withLesson the tollgate's lesson entry is erased beforehand, so
// it cannot take over the battle.
engine::ScenePtr firstScene(long long tollgate, bool withLesson)
{
    mHubPage = HubPage::None;
    mTollgate = tollgate;
    if (!withLesson)
        GuildHelper::TollgateFunc().erase(tollgate);
    mAgreed = mLoggedIn = mNamed = false;
    // The guest button, whatever the build offers.
    Config::GuestMode = 2;
    auto scene = LoginScene::create();
    // A player past tollgate 1 would be led to the hub: this entry shows the page's tollgate all
    // the same.
    LoginScene::links.showMainScene = enterTollgate;
    engine::Director::getInstance().getScheduler().scheduleUpdate(&kDriver, 0, [](float) { drive(); });
    return scene;
}

// Clears the page's latches and counters, so that a page opened after another starts from the
// beginning. For most pages the login leads to the hub and drive() goes on from home; the world
// map and the expedition map replace the login's link instead and are therefore absent from
// mainPage in drive().
engine::ScenePtr hubScene(HubPage page)
{
    const bool worldMap = page == HubPage::WorldMap;
    mTollgate = 1;
    mAgreed = mLoggedIn = mNamed = false;
    Config::GuestMode = 2;
    auto scene = LoginScene::create();
    mHubPage = page;
    mWentHome = false;
    mChallenged = false;
    mCarouselWait = 0;
    mHomeFrames = mHeldAtHome = 0;
    mArenaFrames = 0;
    if (worldMap)
        LoginScene::links.showMainScene = [] { LoadingScene::start(WorldMap::create(), [] { WorldMap::show(); }); };
    if (page == HubPage::Expedition)
        LoginScene::links.showMainScene = [] {
            // The loading scene starts only after the arena data has arrived. If the fetch fails,
            // its message is shown and the player stays where they are.
            fetchArena([] { LoadingScene::start(ExpeditionMapUI::create(), [] { ExpeditionMapUI::show(); }); });
        };
    engine::Director::getInstance().getScheduler().scheduleUpdate(&kDriver, 0, [](float) { drive(); });
    return scene;
}

// More than a query: for the arena it counts, and for the monsters, team, oil, enhance and compose
// pages it presses the next button on the way. It is meant to be called again each frame until it
// returns true. Each branch also wants the page's scene to be the running one, so a loading scene
// never passes.
bool hubReady()
{
    auto running = engine::Director::getInstance().getRunningScene();
    // The count goes up once for each call made while the fight runs, so it equals frames only
    // when this is called once a frame. Calls before the fight has started add nothing.
    if (mHubPage == HubPage::Arena) {
        // A few seconds into the fight, so the armies have met.
        if (PVPControl::isStart() && PVPControl::scene && running == PVPControl::scene)
            ++mArenaFrames;
        return mArenaFrames >= kArenaPageFrames;
    }
    if (mHubPage == HubPage::Legion)
        // Popped in, with the chosen lord's radar.
        return MainUI::mInstance && running == MainUI::mInstance && MainUI::mShowUI == &PvpLegionManagerUI::panel() &&
               PvpLegionManagerUI::getPanel() && PvpLegionManagerUI::getPanel()->getScaleX() == 1.f;
    // The panel becoming current is not enough: the rows must be filled and no request may still
    // be covering the screen.
    if (mHubPage == HubPage::ArenaMain)
        return MainUI::mInstance && running == MainUI::mInstance && MainUI::mShowUI == &PvpMainUI::panel() &&
               PvpMainUI::getPanel() != nullptr && !PvpMainUI::cells().empty() && !Server::connectingLayer();
    if (mHubPage == HubPage::WorldMap)
        return WorldMap::mInstance && running == WorldMap::mInstance && WorldMap::mUI;
    if (mHubPage == HubPage::Expedition)
        return ExpeditionMapUI::mInstance && running == ExpeditionMapUI::mInstance && ExpeditionMapUI::mUI;
    // Asks for the list's own panel and not for mShowUI, unlike most pages here.
    if (mHubPage == HubPage::Activity)
        return MainUI::mInstance && running == MainUI::mInstance && ActivityStageUI::getPanel() != nullptr;
    if (mHubPage == HubPage::Bag)
        return MainUI::mInstance && running == MainUI::mInstance && MainUI::mShowUI == &DepotBagUI::panel();
    if (mHubPage == HubPage::Shop)
        return MainUI::mInstance && running == MainUI::mInstance && MainUI::mShowUI == &ShopGoodsUI::panel() &&
               ShopGoodsUI::tableView() != nullptr;
    // The monsters page presses the monster tab once the hero tab stands.
    if (mHubPage == HubPage::HandbookMonsters && MainUI::mShowUI == &HandbookUI::panel() && HandbookUI::openTab() == HandbookUI::kHeroTab &&
        HandbookUI::pendingLoads() == 0)
        if (auto tab = std::dynamic_pointer_cast<engine::ControlButton>(HandbookUI::layout()->outlet("T02Button")))
            tab->sendEvents(engine::ControlEvent::TouchUpInside);
    if (handbookPage())
        // Once popped in with its tab open and the page's models placed.
        return MainUI::mInstance && running == MainUI::mInstance && MainUI::mShowUI == &HandbookUI::panel() &&
               HandbookUI::openTab() == (mHubPage == HubPage::Handbook ? HandbookUI::kHeroTab : HandbookUI::kMonsterTab) &&
               HandbookUI::pendingLoads() == 0;
    if (mHubPage == HubPage::Friends)
        return MainUI::mInstance && running == MainUI::mInstance && MainUI::mShowUI == &FriendUI::panel() &&
               FriendUI::getPanel() != nullptr && FriendUI::tableView() != nullptr;
    if (mHubPage == HubPage::Options)
        return MainUI::mInstance && running == MainUI::mInstance && MainUI::mShowUI == &OptionUI::panel() &&
               OptionUI::getPanel() != nullptr && OptionUI::currentTab() == 1;
    // An open table may still be empty while the mails are on their way, so the fetch has to be
    // over as well.
    if (mHubPage == HubPage::Mail)
        return MainUI::mInstance && running == MainUI::mInstance && MainUI::mShowUI == &MailUI::panel() &&
               MailUI::getPanel() != nullptr && MailUI::tableView() != nullptr && !MailData::isFetching();
    // First of two stages: the press waits until the button's parent is back at full scale. Once
    // the team screen has replaced this panel, the condition no longer holds and only the test
    // below counts.
    if (mHubPage == HubPage::Team && MainUI::mShowUI == &CharacterMainUI::panel())
        if (auto change = std::dynamic_pointer_cast<engine::ControlButton>(CharacterMainUI::outlet("ChangeCharacter")))
            if (change->isVisible() && change->getParent() && change->getParent()->getScaleX() == 1.f && change->isEnabled())
                change->sendEvents(engine::ControlEvent::TouchUpInside);
    if (mHubPage == HubPage::Team)
        return MainUI::mInstance && running == MainUI::mInstance && MainUI::mShowUI == &ChangeCharacterUI::panel() &&
               ChangeCharacterUI::getPanel() != nullptr;
    // The oil, enhance and compose pages press a button of the weapon's panel once the screen stands.
    const char* panelButton = mHubPage == HubPage::Oil ? "synthetic" : "Botton1";
    // Taken before the press below so that a dialog already open keeps the weapon panel's button
    // from being pressed again on each call.
    const bool dialogOpen = CharacterTipsUI::isOpen() || EquipCombineView::isOpen();
    if ((mHubPage == HubPage::Oil || mHubPage == HubPage::Enhance || mHubPage == HubPage::Compose) &&
        MainUI::mShowUI == &CharacterMainUI::panel() && !dialogOpen)
        if (auto panel = EquipSlotPanel::panel(1))
            if (auto button = std::dynamic_pointer_cast<engine::ControlButton>(panel->outlet(panelButton)))
                if (auto root = CharacterMainUI::getPanel(); root && root->getScaleX() == 1.f && button->isVisible() && button->isEnabled())
                    button->sendEvents(engine::ControlEvent::TouchUpInside);
    // Enhance and compose open the same dialog with the same button; compose then has to change
    // the tab. isOpen() is asked afresh here, so a dialog opened by the press just above can be
    // switched in the same call.
    if (mHubPage == HubPage::Compose && EquipCombineView::isOpen() && EquipCombineView::mode() != EquipCombineView::kCompose)
        if (auto tab = std::dynamic_pointer_cast<engine::ControlButton>(EquipCombineView::layout()->outlet("MainBt1")))
            tab->sendEvents(engine::ControlEvent::TouchUpInside);
    if (mHubPage == HubPage::Oil)
        return MainUI::mInstance && running == MainUI::mInstance && CharacterTipsUI::isOpen();
    if (mHubPage == HubPage::Enhance || mHubPage == HubPage::Compose)
        return MainUI::mInstance && running == MainUI::mInstance && EquipCombineView::isOpen() &&
               EquipCombineView::mode() == (mHubPage == HubPage::Compose ? EquipCombineView::kCompose : EquipCombineView::kEnhance);
    if (mHubPage == HubPage::Rewards)
        return MainUI::mInstance && running == MainUI::mInstance && MainUI::mShowUI == &RewardUI::panel() && RewardUI::getPanel();
    if (mHubPage == HubPage::Treasure)
        return MainUI::mInstance && running == MainUI::mInstance && MainUI::mShowUI == &TreasureUI::panel() && TreasureUI::getPanel();
    if (mHubPage == HubPage::Hero)
        // Once popped in, with its equipment panels.
        return MainUI::mInstance && running == MainUI::mInstance && MainUI::mShowUI == &CharacterMainUI::panel() &&
               CharacterMainUI::getPanel() != nullptr && EquipSlotPanel::panel(1) != nullptr;
    // Reached by the main page and by HubPage::None, for which home being shown is the goal.
    return MainUI::mInstance && running == MainUI::mInstance && MainUI::mShowUI == &HomeUI::panel();
}

// Presses the world map button of the marked tollgate. True only when the level-start panel exists
// directly after the press; false when there is no such button or it is not open for play.
bool openLevelStart()
{
    auto button = WorldMap::button(WorldMap::markedIndex());
    auto able = button ? std::dynamic_pointer_cast<engine::ControlButton>(button->outlet("ButtonAble")) : nullptr;
    if (!able || !able->isVisible())
        return false;
    able->sendEvents(engine::ControlEvent::TouchUpInside);
    return LevelStartUI::mInstance != nullptr;
}

// The battle still stands in GS_Prepare here: its scene runs and the objectives dialog is showing,
// waiting for startBattle().
bool ready()
{
    auto running = engine::Director::getInstance().getRunningScene();
    return GameScene::mInstance && running == GameScene::mInstance && Condition::getPanel() && Condition::isShowing();
}

// An empty string means no known obstacle, not that the page is ready. The lesson is tested first;
// after that only direct children of the running scene are searched, and the first mask with a
// dialog supplies the text. A dialog without that label gives a pair of empty quotes.
std::string stuckReason()
{
    if (mHeldAtHome > kHeldAtHomeLimit)
        return "a lesson's spotlight holds the home view";
    auto running = engine::Director::getInstance().getRunningScene();
    if (!running)
        return {};
    for (const auto& child : running->getChildren()) {
        auto mask = std::dynamic_pointer_cast<MaskLayer>(child);
        if (!mask || !mask->getDialog())
            continue;
        auto text = mask->getDialog()->outlet<engine::Label>("MessageText1");
        return "\"" + (text ? text->getString() : std::string()) + "\" (login server " + Config::ServerURL + ")";
    }
    return {};
}

// The first continue on the dialog runs the start countdown, so the battle is not yet playing when
// this returns.
void startBattle() { Condition::onClickContinue(); }

bool lessonLineTyped()
{
    auto dialog = OnionDialog::current();
    return dialog && dialog->isVisibleOnStage() && dialog->typingDone();
}

void tapLessonDialog() { tap(Global::centerPoint); }

// Taps the first build cell in rows 4 to 9. Cell positions are map coordinates and the map layer
// stands at (diffX, diffY), hence the sum. True says that a tap was sent, not that a menu opened.
bool tapBuildCell()
{
    for (const auto& grid : GridTable) {
        if (!grid || grid->getGridType() != Grid::TYPE_Build || grid->gridY < 4 || grid->gridY > 9)
            continue;
        tap({grid->positionX + Global::diffX, grid->positionY + Global::diffY});
        return true;
    }
    return false;
}

// Free build cells that share a side with a cell of path 1, listed in the order the path runs. For
// a road cell at (3,5) these can be (2,5), (4,5), (3,4) and (3,6); (4,6) has a distance of 2 and
// is left out. A cell in the bend of a path touches two road cells, so the list is searched first
// to keep it from appearing twice.
std::vector<GridPtr> cellsBesidePathOne()
{
    std::vector<GridPtr> cells;
    const auto path = GameMap::mPathArray.find(1);
    if (path == GameMap::mPathArray.end())
        return cells;
    for (int id : path->second) {
        const auto road = GridTable.find(id);
        if (!road)
            continue;
        for (const auto& grid : GridTable) {
            if (!grid || grid->getGridType() != Grid::TYPE_Build || grid->getTower() || grid->getBlock() ||
                grid->gridY < 2 || grid->gridY > 11 ||
                std::abs(grid->gridX - road->gridX) + std::abs(grid->gridY - road->gridY) != 1 ||
                std::find(cells.begin(), cells.end(), grid) != cells.end())
                continue;
            cells.push_back(grid);
        }
    }
    return cells;
}

// The list is built anew on each call and leaves out cells with a tower. Once a tower stands on
// the cell of index 0, the same index therefore means the next free cell.
bool tapCellBesidePathOne(size_t index)
{
    const auto cells = cellsBesidePathOne();
    if (index >= cells.size())
        return false;
    tap({cells[index]->positionX + Global::diffX, cells[index]->positionY + Global::diffY});
    return true;
}

// The order of the tests matters: the first icon may be used only after the list is known to hold
// one. The tap goes to the centre of the icon's clickable child and passes through the normal
// touch path.
bool tapFirstBuildIcon()
{
    if (!TowerSelect::isOpened() || TowerSelect::towerIcon.empty() || !TowerSelect::towerIcon[0]->node())
        return false;
    auto button = TowerSelect::towerIcon[0]->node()->getChildByName("clickmage");
    if (!button || !button->isVisibleOnStage())
        return false;
    const auto size = button->getContentSize();
    tap(button->convertToWorldSpace({size.width / 2, size.height / 2}));
    return true;
}

bool firstBuildIconResting() { return !TowerSelect::towerIcon.empty() && !TowerSelect::towerIcon[0]->ready; }

// Only the last castle in the list is asked; an empty list counts as not opened.
bool castleOpened() { return !CastleBlock::list.empty() && CastleBlock::list.back()->isOpen(); }

// Hits the first fortress that can be attacked for a third of its full health, not of what is
// left: with maxHp 900 each call asks for 300. It returns straight after the hit, so the list is
// not walked further should the hit change it.
bool strikeFortress()
{
    for (const auto& fortress : CastleBlock::list)
        if (fortress && fortress->getCanBeAttacked()) {
            BlockMng::attackBlock(fortress, fortress->maxHp / 3, 4, "", nullptr);
            return true;
        }
    return false;
}

// The ids choose the battle's mode by range: 10001 lies between 10000 and 20000 and is endless,
// 20001 lies above 20000 and is special. Any other page name gets tollgate 1.
long long resultPageTollgate(const std::string& page)
{
    if (page == "result-endless")
        return 10001;
    if (page == "result-activity")
        return 20001;
    return 1;
}

// The score is added before the game over, so that the result already contains it.
void endBattle(bool win, long long score)
{
    GameScene::increaseCurrScore(score);
    GameScene::gameover(win);
}

// Meant to be polled. An activity is done when the drop panel stands, a plain result when the
// result panel stands. With reward the call itself presses continue on the result panel, and
// mContinued keeps later calls from pressing again while the drop panel is on its way.
bool resultShown(bool reward, bool activity)
{
    if (activity)
        return PanelResult::mDropPanel != nullptr;
    if (!reward)
        return PanelResult::mResultPanel != nullptr;
    if (PanelResult::mResultPanel && !PanelResult::mContinued)
        PanelResult::onClickContinue();
    return PanelResult::mDropPanel != nullptr;
}

bool dropPanelReady() { return PanelResult::mDropPanel && PanelResult::mReady; }

// The sweep panel is given tollgate 1's table row, and getCurrentCsv() follows the current
// tollgate, so that is set first.
void sweepAll()
{
    TollgateData::setTollgate(1);
    if (const auto* row = TollgateData::getCurrentCsv())
        RaidUI::show(*row, {}, {});
    RaidUI::onClickActiveButtonRed();
}

// The panel alone is not enough: the sweep must have produced lists, come to rest and not be
// closing.
bool sweepShown() { return RaidUI::mInstance && RaidUI::mIdle && !RaidUI::mSweepLists.empty() && !RaidUI::mEnding; }

bool dropKillItem() { return KillBonusItemFactor::createItemBlockById("Supply001") != nullptr; }

// Wounds every obstacle that can be attacked, then sets a spring trap on the path. True needs
// both, the trap standing and at least one obstacle struck; when path 1 has no such cell the
// result is false although the obstacles have been hit.
bool showObstacles()
{
    int struck = 0;
    for (auto n = BlockMng::blockList.first(); n; n = n->mNext)
        if (n->mValue && n->mValue->getCanBeAttacked() && n->mValue->getHp() > 0) {
            // The hit is 40 percent of the health the obstacle has now: one with 500 left is hit
            // for 200.
            BlockMng::attackBlock(n->mValue, n->mValue->getHp() * 0.4, 4, "", nullptr);
            ++struck;
        }
    const auto cell = GameMap::getPathGrid(1, 4);
    if (!cell)
        return false;
    const auto p = cell->getPosition();
    // The trap is placed from a corner, half a cell left of and below the path cell's position:
    // with cells 80 wide, x 400 becomes 360.
    auto spring = std::dynamic_pointer_cast<TrapBlock>(
        BlockMng::createDropTrap(p.x - Global::gridWidth / 2, p.y - Global::gridHeight / 2, "Level1_Spring_1ob"));
    if (!spring)
        return false;
    DropBlock::list.pushBack(cell);
    spring->changeState(cell);
    return struck > 0;
}

// With 0 the main team is placed, otherwise the owned heroes of five types in a row: 11 looks for
// types 11 to 15 and skips those not owned. The result counts the towers that were really created,
// which may be fewer when cells run out.
int placeHeroes(int firstType)
{
    std::vector<OwnedTowerPtr> heroes;
    if (firstType == 0) {
        for (const auto& [slot, hero] : PlayerData::getMainTowerTeam())
            heroes.push_back(hero);
    } else {
        const auto owned = PlayerData::getAllOwnedTowers();
        for (int type = firstType; type < firstType + 5; ++type) {
            const auto found = std::find_if(owned.begin(), owned.end(), [type](const OwnedTowerPtr& h) { return h && h->getType() == type; });
            if (found != owned.end())
                heroes.push_back(*found);
        }
    }
    const auto cells = cellsBesidePathOne();
    size_t next = 0;
    int placed = 0;
    for (const auto& hero : heroes) {
        if (!hero || next >= cells.size())
            continue;
        // The cell index moves on even when no tower comes back, so a failed hero leaves its cell
        // empty. The power added here is what castHeroSkills() later compares with the tower's
        // need.
        if (auto tower = TowerMng::createTower(hero->towerID, {}, cells[next++], 3, false)) {
            tower->increasePower(100000);
            ++placed;
        }
    }
    return placed;
}

// Each tower that has a skill, is not already using one and has enough power aims at the nearest
// living monster in its range. Towers without a target are skipped and keep their power for a
// later call. Only skills that really went off are counted.
int castHeroSkills()
{
    int cast = 0;
    for (auto n = TowerMng::towers.first(); n; n = n->mNext) {
        const auto& tower = n->mValue;
        TowerSkill* skill = tower ? tower->getSkill() : nullptr;
        if (!skill || tower->getIsSkilling() != 0 || tower->getNowPower() < tower->getNeedPower())
            continue;
        MonsterPtr nearest;
        float best = 0;
        for (const auto& [id, monster] : MonsterManager::mAllMonsters) {
            if (!monster || monster->getDieFlag())
                continue;
            const float d = monster->getPosition().distance(tower->getPosition());
            // best starts at 0, which no distance can undercut, so the first monster in range is
            // accepted through !nearest. With a range of 200 and monsters at 150, 90 and 260, the
            // one at 90 is chosen.
            if (d <= skill->getRange() && (!nearest || d < best)) {
                nearest = monster;
                best = d;
            }
        }
        if (!nearest)
            continue;
        const auto at = nearest->getPosition();
        if (tower->useSkill(Global::countAngleForUp(tower->getPosition(), at), at))
            ++cast;
    }
    return cast;
}

bool showScoring()
{
    // Monsters of the kind the first waves send, each killed where it appears.
    int killed = 0;
    for (int i = 0; i < 12; ++i) {
        auto monster = MonsterManager::spawnMonster("M00101", 1, 1, 1, 1, false);
        if (!monster)
            break;
        // Ten times the monster's full health, so that the kill leaves a wide margin. When a spawn
        // fails the loop ends, and the kills made so far still count.
        monster->beAttackByHurt({nullptr, "ZD"}, 1, monster->mMaxHp * 10);
        ++killed;
    }
    Fever::increase(250);
    GameScene::increaseCurrScore(3000);
    return killed > 0;
}

// Asynchronous: done runs later, and only after a successful answer has been stored, so it may
// read the arena data at once. On failure done never runs; the server's own text is shown when it
// sent one, otherwise a general message.
void fetchArena(std::function<void()> done)
{
    // done is moved into the callback because the answer may arrive after this function has
    // returned.
    Server::GetMainPvpInfo(GuildHelper::needGuildPvp(1011) ? 1 : 0, [done = std::move(done)](int status, const engine::Json& data) {
        if (status != 0) {
            Global::showMessageConfirmWithID(data.is_string() ? data.get<std::string>() : "HintSystemError");
            return;
        }
        PlayerData::initPvpPlayerData(data);
        // A list missing from the answer is replaced by an empty value, so the rest is still
        // stored.
        PlayerData::initPvpTop3Data(data.value("ranklist_pvp_user_data_list", engine::Json()));
        PlayerData::initPvpEnemyData(data.value("enemy_pvp_user_data_list", engine::Json()));
        if (done)
            done();
    });
}

// Opens the player card of the first opponent and presses its fight button. When there is no
// opponent or no visible button, this is only logged; drive() does not try again, because
// mChallenged is already set.
void challengeArena()
{
    fetchArena([] {
        const auto& list = PlayerData::mPvpEnemyData;
        // The tests run from left to right: the first entry may be looked at only once the value
        // is known to be a list that is not empty.
        if (!list.is_array() || list.empty() || !list.front().is_object()) {
            engine::logError("game: the arena lists no opponent");
            return;
        }
        const auto card = ItemView::showPvpPlayerInfo(list.front());
        auto fight = card.ccb ? card.ccb->outlet<engine::ControlButton>("infoButton") : nullptr;
        if (!fight || !fight->isVisible()) {
            engine::logError("game: the arena player card shows no fight button");
            return;
        }
        fight->sendEvents(engine::ControlEvent::TouchUpInside);
    });
}

}  // namespace GameSceneEntry
