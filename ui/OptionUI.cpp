/*
 * Shows the options panel under the main scene's tab node and fills it with one of four tabs at a
 * time. show() keeps a panel that hangs under the current tab node or builds a new one, then
 * showTab() empties the holders, drops the old tab's state and builds the next: the settings here,
 * the other three through OptionTabs. The layouts, the code field and the tab number are shared by
 * the whole file; hide(), reset() and the panel's exit from the stage let the pointers go, so the
 * click handlers that touch a layout test it for null first. Closing leads home or to the sign-in
 * rewards.
 */
#include "ui/OptionUI.hpp"

#include "account/AnswerValue.hpp"
#include "account/LoginScene.hpp"
#include "account/Missions.hpp"
#include "account/PlayerData.hpp"
#include "account/Server.hpp"
#include "account/ServerRequests.hpp"
#include "account/ThirdParty.hpp"
#include "account/TowerCollection.hpp"
#include "core/Behavior.hpp"
#include "core/CCBResource.hpp"
#include "core/Config.hpp"
#include "core/Dialogs.hpp"
#include "core/Global.hpp"
#include "core/GlobalText.hpp"
#include "core/ItemIcons.hpp"
#include "engine/ControlButton.hpp"
#include "engine/Director.hpp"
#include "engine/EditBox.hpp"
#include "engine/Label.hpp"
#include "engine/Scale9Sprite.hpp"
#include "engine/SpriteFrameCache.hpp"
#include "ui/HomeUI.hpp"
#include "ui/HubFrame.hpp"
#include "ui/MainUI.hpp"
#include "ui/OptionTabs.hpp"
#include "ui/RewardUI.hpp"

namespace OptionUI {
namespace {

constexpr float kIdGap = 6.f;  // between the id's caption and the id

// Null means closed: show() builds only then, and the exit callback, hide() and reset() all bring
// it back to null.
CCBNodePtr mLayout;
CCBNodePtr mTabLayout;
engine::LayoutCallbackTable mOwner;
// The tab's layout is created with this table's address. showTab() replaces the contents at each
// switch, while the tab buttons live in mOwner, so a tap on one does not wipe the table it was
// called from.
engine::LayoutCallbackTable mTabOwner;
std::shared_ptr<engine::EditBox> mCodeField;
int mTab = 1;
// Taken over only by the show() call that builds the panel; a later show() on the open panel
// leaves it as it is.
bool mFromLogin = false;

void bindPanel()
{
    mOwner.set("onClickT01Button", [] { onClickTab(1); });
    mOwner.set("onClickT02Button", [] { onClickTab(2); });
    mOwner.set("onClickT03Button", [] { onClickTab(3); });
    mOwner.set("onClickT04Button", [] { onClickTab(4); });
    mOwner.set("onClickCancel", [] { onClickCancel(); });
}

// The picture and the button go in opposite pairs: a lit row shows "On" with "ButtonOff", an unlit
// one "Off" with "ButtonOn". The guard matters for late callers, since the answer to switch 3 can
// come when another tab, or none, is built.
void paintSwitch(int row)
{
    if (!mTabLayout || mTab != 1)
        return;
    const std::string n = std::to_string(row);
    const bool lit = switchLit(row);
    setOutletShown(mTabLayout, "On" + n, lit);
    setOutletShown(mTabLayout, "ButtonOff" + n, lit);
    setOutletShown(mTabLayout, "Off" + n, !lit);
    setOutletShown(mTabLayout, "ButtonOn" + n, !lit);
}

// The gift-code field: an edit box the player never sees over "Information2"; the label shows what is typed.
void makeCodeField()
{
    auto frame = mTabLayout->outlet("Information2");
    auto label = mTabLayout->outlet<engine::Label>("Information_Text2");
    if (!frame || !label)
        return;
    auto background = engine::Scale9Sprite::createWithSpriteFrameName("mask.png");
    auto box = engine::EditBox::create(frame->getContentSize(), background);
    // Anchor, position and size all come from the frame, and the box joins the frame's parent one
    // step above it, so it covers the frame and gets the touch.
    box->setAnchorPoint(frame->getAnchorPoint());
    box->setPosition(frame->getPosition());
    box->setFont(label->getFontName(), 25.f * Global::scaleFactor);
    box->setMaxLength(static_cast<int>(kGiftCodeCharacters));
    box->setInputMode(engine::EditBoxInputMode::Any);
    box->setOpacity(1);
    box->setText("  ");
    // The handler holds the label weakly, so the box does not keep the label of a closed tab
    // alive.
    std::weak_ptr<engine::Label> weakLabel = label;
    box->setEventHandler([weakLabel](engine::EditBoxEvent event, engine::EditBox& field) {
        auto l = weakLabel.lock();
        if (!l)
            return;
        if (event == engine::EditBoxEvent::Began) {
            l->setString("  ");
        } else if (event == engine::EditBoxEvent::Changed) {
            // The box stays unseen as under a phone's keyboard, which shows what is typed; the
            // desktop has no such keyboard, so the field's label shows it as it comes.
            l->setString(field.getText());
        } else if (event == engine::EditBoxEvent::Ended) {
            // The text moves to the label before the box goes back to its two spaces. In the other
            // order the typed code would be lost, as onClickExchange() reads the label and not the
            // box.
            l->setString(field.getText());
            field.setText("  ");
        }
    });
    if (auto parent = frame->getParent())
        parent->addChild(box, frame->getLocalZOrder() + 1);
    mCodeField = box;
}

void buildSettings()
{
    Behavior::logEvent("ClickSettingPage");
    mTabOwner.set("onClickActiveButton1", [] { onClickSwitch(1); });
    mTabOwner.set("onClickActiveButton2", [] { onClickSwitch(2); });
    mTabOwner.set("onClickActiveButton3", [] { onClickSwitch(3); });
    mTabOwner.set("onClickActiveButton4", [] { onClickSwitch(4); });
    mTabOwner.set("onClickActiveButton5", [] { onClickLogout(); });
    mTabOwner.set("onClickActiveButton6", [] { onClickExchange(); });
    mTabLayout = CCBNode::create(CCBResource::UI::OPTION, &mTabOwner);
    if (auto holder = mLayout->outlet("Node1"))
        holder->addChild(mTabLayout->node());
    // The option texts run on by number: rows 1 to 4 take 7 to 10, so row 3 shows text 9, and the
    // titles below go on from 11 to 15.
    for (int row = 1; row <= 4; ++row)
        setOutletText(mTabLayout, "SwitchTitle" + std::to_string(row), OptionTabs::optionText(6 + row));
    setOutletText(mTabLayout, "NameTitle", OptionTabs::optionText(11));
    setOutletText(mTabLayout, "LogoutTitle", OptionTabs::optionText(12));
    setOutletText(mTabLayout, "BindingTitle", OptionTabs::optionText(13));
    setOutletText(mTabLayout, "CodeTitle", OptionTabs::optionText(14));
    setOutletText(mTabLayout, "ExchangeTitle", OptionTabs::optionText(15));
    setOutletText(mTabLayout, "Information_Text2", "");
    makeCodeField();
    setOutletShown(mTabLayout, "Node6", Config::CDKey);
    for (int row = 1; row <= 4; ++row)
        paintSwitch(row);
    setOutletShown(mTabLayout, "SetLogout", true);
    setOutletShown(mTabLayout, "SetBinding", false);
    setOutletText(mTabLayout, "Information_Text", PlayerData::playerName);
    for (const char* name : {"ActiveButton5", "ActiveButton6"})
        if (auto button = mTabLayout->outlet<engine::ControlButton>(name))
            button->setEnabled(true);
}

// Also rebuilds the tab that is already open, so choosing it again starts it afresh. The "_HL"
// outlets are the chosen look, and exactly one tab of the four shows it when `tab` is 1 to 4.
void showTab(int tab)
{
    for (int t = 1; t <= 4; ++t) {
        const std::string name = "T0" + std::to_string(t);
        const bool on = t == tab;
        setOutletShown(mLayout, name, !on);
        setOutletShown(mLayout, name + "_T", !on);
        setOutletShown(mLayout, name + "_HL", on);
        setOutletShown(mLayout, name + "_HL_T", on);
    }
    setOutletShown(mLayout, "BGOpition", false);
    setOutletShown(mLayout, "BGOpition2", true);
    // Set before the tab is built, because paintSwitch() does nothing unless mTab is 1. Coming
    // from tab 3 to tab 1, a later assignment would leave the four switches unpainted by
    // buildSettings().
    mTab = tab;
    for (const char* holder : {"Node1", "Size"})
        if (auto node = mLayout->outlet(holder))
            node->removeAllChildren();
    // Stays null on tab 3, whose builder returns no layout. The old nodes have left their holders
    // by now, and the table their buttons used is emptied only after this.
    mTabLayout.reset();
    mCodeField.reset();
    mTabOwner = engine::LayoutCallbackTable();
    OptionTabs::forgetTab();
    switch (tab) {
    case 1: buildSettings(); break;
    case 2: mTabLayout = OptionTabs::buildHelp(mLayout, mTabOwner); break;
    case 3: OptionTabs::buildNotices(mLayout); break;
    case 4: mTabLayout = OptionTabs::buildAbout(mLayout, mTabOwner); break;
    default: break;
    }
}

// Makes the frame of the panel without any tab content; show() calls showTab() right after it.
void build()
{
    bindPanel();
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("ui.plist");
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("ui/Option.plist");
    mLayout = CCBNode::create(CCBResource::UI::OPTION_MAIN, &mOwner);
    setOutletText(mLayout, "Title", OptionTabs::optionText(1));
    // Tab t takes text 1 + t, so the captions are texts 2 to 5, the same for the plain and the
    // highlighted label.
    for (int t = 1; t <= 4; ++t) {
        const std::string text = OptionTabs::optionText(1 + t);
        setOutletText(mLayout, "T0" + std::to_string(t) + "_T", text);
        setOutletText(mLayout, "T0" + std::to_string(t) + "_HL_T", text);
    }
    setOutletText(mLayout, "PlayerIDTitle", OptionTabs::optionText(6));
    setOutletText(mLayout, "PlayerID", Server::Uin);
    // The id follows its caption on the title's row, wherever the language's caption ends.
    placeAfterCaption(mLayout, "PlayerIDTitle", "PlayerID", kIdGap);
    // Leaving the stage forgets the panel; the notice pictures stay cached.
    std::weak_ptr<CCBNode> weak = mLayout;
    // The callback sits on the layout's own node, so it holds the layout weakly; a strong pointer
    // would tie the two in a cycle. The comparison with mLayout keeps an older panel that leaves
    // late from clearing the state of a newer one.
    mLayout->node()->setOnExitCallback([weak] {
        auto self = weak.lock();
        if (self && self == mLayout && !self->node()->isRunning()) {
            mLayout.reset();
            mTabLayout.reset();
            mCodeField.reset();
            OptionTabs::forgetTab();
        }
    });
    if (auto tab = MainUI::tabNode())
        tab->addChild(mLayout->node(), 1);
}

}  // namespace

// One object for the whole run, so references to it stay valid after the panel closes.
const MainPanel& panel()
{
    static const MainPanel p{.name = "OptionUI",
                             .show =
                                 [](const engine::Json& argument) {
                                     // Anything but a real boolean under "fromLogin" counts as
                                     // false, including an argument that is a bare tab number.
                                     const bool fromLogin = argument.is_object() && argument.contains("fromLogin") &&
                                                            argument["fromLogin"].is_boolean() && argument["fromLogin"].get<bool>();
                                     show(panelArgument(argument, "tab", 1), fromLogin);
                                 },
                             .hide = [] { hide(); },
                             .getPanel = [] { return getPanel(); }};
    return p;
}

void show(int tab, bool fromLogin)
{
    if (tab < 1 || tab > 4)
        tab = 1;
    // A panel of an earlier main scene is not this one's.
    if (mLayout && mLayout->node()->getParent() != MainUI::tabNode().get()) {
        // Only the pointers are let go; the old node stays with its old parent. With mLayout null,
        // the next test builds a panel for this scene.
        mLayout.reset();
        mTabLayout.reset();
        mCodeField.reset();
        OptionTabs::forgetTab();
    }
    if (!mLayout) {
        mFromLogin = fromLogin;
        build();
    }
    showTab(tab);
}

// Leaves mTab and mFromLogin as they were. The pointers are reset here too, since the exit
// callback does it only for a panel that leaves the stage.
void hide()
{
    OptionTabs::closeFeedback();
    if (mLayout)
        mLayout->node()->removeFromParent();
    mLayout.reset();
    mTabLayout.reset();
    mCodeField.reset();
    OptionTabs::forgetTab();
}

engine::NodePtr getPanel()
{
    // Only this main scene's panel counts; one of an earlier scene is on its way out.
    auto tab = MainUI::tabNode();
    return mLayout && tab && mLayout->node()->getParent() == tab.get() ? mLayout->node() : nullptr;
}

// Keeps the last tab shown after the panel closes, until reset() puts it back to 1.
int currentTab() { return mTab; }
CCBNodePtr layout() { return mLayout; }
CCBNodePtr tabLayout() { return mTabLayout; }
std::shared_ptr<engine::EditBox> giftCodeField() { return mCodeField; }

void onClickTab(int tab)
{
    if (!mLayout)
        return;
    Global::playButtonSound();
    showTab(tab);
}

// Closes through the panel MainUI has as shown, or directly when it has none, and only then
// chooses the next panel.
void onClickCancel()
{
    Behavior::logEvent("CloseSettingPage");
    const bool fromLogin = mFromLogin;
    if (MainUI::mShowUI)
        MainUI::mShowUI->hide();
    else
        hide();
    bool signInWaiting = false;
    // Looks for a nonzero entry among the days reached so far. With mLoginTimes 3 and the list {1:
    // 0, 2: 1, 5: 1}, day 2 makes it true, while day 5 is not looked at. find() is used so that a
    // day without an entry is not added to the list.
    for (long long day = 1; day <= PlayerData::mLoginReward.mLoginTimes; ++day)
        if (auto it = PlayerData::mLoginReward.mRewardList.find(day); it != PlayerData::mLoginReward.mRewardList.end() && it->second != 0)
            signInWaiting = true;
    if (fromLogin && signInWaiting) {
        // Straight onto the sign-in tab, without the panel's pop-in.
        const MainPanel& rewards = RewardUI::panel();
        // This path goes around showUI(), so MainUI has to be told of the current panel by hand
        // before the rewards show.
        MainUI::setCurrent(rewards);
        RewardUI::show(4);
        return;
    }
    MainUI::showUI(HomeUI::panel());
}

// The stored values do not all point the same way: rows 1 and 2 are lit at 0, rows 3 and 4 at
// anything else. Sound stored as 0 therefore shows lit, energy notifications stored as 0 unlit.
bool switchLit(int row)
{
    switch (row) {
    case 1: return PlayerData::mSoundSwitch == 0;
    case 2: return PlayerData::mMusicSwitch == 0;
    case 3: return PlayerData::mStrenSwitch != 0;
    case 4: return PlayerData::mSNotiSwitch != 0;
    default: return false;
    }
}

// The events are logged after the change, so they carry the value held once the switch call
// returns. Row 3 logs none.
void onClickSwitch(int row)
{
    if (row < 1 || row > 4)
        return;
    Global::playButtonSound();
    switch (row) {
    case 1:
        PlayerData::switchSound();
        Behavior::logEvent("ClickSettingTab", PlayerData::mSoundSwitch);
        break;
    case 2:
        PlayerData::switchMusic();
        Behavior::logEvent("ClickSoundBtn", PlayerData::mMusicSwitch);
        break;
    case 3:
        // A refusal or a lost answer puts the switch back; its picture follows.
        PlayerData::switchStren([] { paintSwitch(3); });
        break;
    case 4:
        PlayerData::switchSNoti();
        Behavior::logEvent("ClickEnergyNotifyBtn", PlayerData::mSNotiSwitch);
        break;
    default: break;
    }
    // Paints at once for every row; row 3 is painted again from its callback, when the value may
    // have changed back.
    paintSwitch(row);
}

// An empty setting turns the waiting off; without that test it would match a channel that is empty
// as well.
bool logoutWaitsForPlatform() { return !Config::LogoutWaitChannel.empty() && ThirdParty::channel() == Config::LogoutWaitChannel; }

// The platform is told first in both cases; what differs is who closes the panel and opens the
// login scene.
void onClickLogout()
{
    Global::playButtonSound();
    ThirdParty::Logout();
    if (logoutWaitsForPlatform())
        return;  // the platform's logout-finished report closes the panel and starts the login
    hide();
    engine::Director::getInstance().replaceScene(LoginScene::create());
}

void onClickExchange()
{
    Global::playButtonSound();
    Behavior::logEvent("ClickInputCDKEY");
    auto label = mTabLayout ? mTabLayout->outlet<engine::Label>("Information_Text2") : nullptr;
    const std::string code = label ? label->getString() : std::string();
    if (code.empty())
        return;
    // The callback captures nothing of the panel, so the answer is handled in full even when the
    // panel has closed meanwhile.
    Server::ExchangeCDKey(code, [](int status, const engine::Json& payload) {
        if (status != 0) {
            const std::string key = Server::errorKey(payload);
            Global::showMessageConfirmWithID(key.empty() ? "HintNetError" : key);
            return;
        }
        Behavior::logEvent("ClickCDKEYGet");
        const auto* package = AnswerValue::member(payload, "package");
        if (!package || !package->is_array())
            return;
        std::vector<Global::PackageEntry> entries;
        for (const auto& entry : *package) {
            Global::PackageEntry e;
            e.type = static_cast<int>(AnswerValue::whole(entry, "type", 0));
            e.id = AnswerValue::text(entry, "id");
            // An entry without "count" keeps the default of PackageEntry instead of being set to
            // 0.
            if (entry.is_object() && entry.contains("count"))
                e.count = AnswerValue::whole(entry, "count", 0);
            // A hero entry brings the heroes and team it changed, in place before the dialog.
            if (e.type == 5)
                PlayerData::updateTower(AnswerValue::member(entry, "update_tower"), AnswerValue::member(entry, "update_tower_team"));
            entries.push_back(std::move(e));
        }
        Global::showMessageShop(entries);
    });
}

// Goes further than hide(): the tab number, the login flag and the notice picture list start over
// too.
void reset()
{
    OptionTabs::reset();
    if (mLayout)
        mLayout->node()->removeFromParent();
    mLayout.reset();
    mTabLayout.reset();
    mCodeField.reset();
    mTab = 1;
    mFromLogin = false;
    mNoticePictures.clear();
}

}  // namespace OptionUI
