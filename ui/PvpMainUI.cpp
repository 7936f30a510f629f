// The arena's hub screen.
#include "ui/PvpMainUI.hpp"

#include "PVP/PVPControl.hpp"
#include "PVP/PVPData.hpp"
#include "account/AnswerValue.hpp"
#include "account/Lord.hpp"
#include "account/Server.hpp"
#include "account/ServerRequests.hpp"
#include "core/CCBResource.hpp"
#include "core/Dialogs.hpp"
#include "core/Global.hpp"
#include "core/GlobalText.hpp"
#include "core/HeadData.hpp"
#include "core/ItemIcons.hpp"
#include "core/StringUtil.hpp"
#include "core/TipsLayer.hpp"
#include "data/Lookups.hpp"
#include "engine/Actions.hpp"
#include "engine/Armature.hpp"
#include "engine/Clock.hpp"
#include "engine/Director.hpp"
#include "engine/Log.hpp"
#include "engine/SpriteFrameCache.hpp"
#include "engine/TableView.hpp"
#include "guide/GuildHelper.hpp"
#include "ui/HomeUI.hpp"
#include "ui/ItemView.hpp"
#include "ui/MainUI.hpp"
#include "ui/PvpRewardListUI.hpp"
#include "ui/RewardFlyUp.hpp"
#include "ui/ShopGoodsUI.hpp"
#include "ui/TableCells.hpp"

#include <algorithm>
#include <array>
#include <cstdio>

namespace PvpMainUI {
namespace {

// Seconds since local midnight: 20 * 3600 = 72000, so 20:00. countdownAt measures against it,
// while the claim popup prints the hour as the literal "20:00", so the two must change together.
constexpr int kSettlement = 20 * 3600;
// The name under which tick is scheduled on the layout's node. countdownRunning looks for the same
// name, so starting, stopping and asking must all use this constant.
const std::string kCountdownKey = "PvpMainUI.countdown";
const std::string kRewardEffect = "eff_ui_pvp_reward";
const std::string kRewardEffectFile = "Eff/UI/eff_ui_pvp_reward/eff_ui_pvp_reward.ExportJson";
constexpr float kTopHeadScale = 0.675f;
// The opponent's head leaves room for its name below it.
constexpr float kCellHeadScale = 0.8f;
constexpr float kRewardIconScale = 0.7f;
// The challenges left follow their caption.
constexpr float kCountGap = 8.f;

// Null while the screen is not built. Server answers can come back after the player has left, so
// callbacks test it before they touch the screen.
CCBNodePtr mLayout;
// The layout gets this table by address in build, so it lives at module level and reset replaces
// it only after the layout has been let go.
engine::LayoutCallbackTable mOwner;
std::shared_ptr<engine::TableView> mTable;
// One layout per usable record of PlayerData::mPvpEnemyData, in list order. Entries that are not
// objects get no cell, so a position here can be lower than the record's index in the list.
std::vector<CCBNodePtr> mCells;
// The callback tables of mCells. CCBNode::create receives only a raw pointer, so they are kept
// here for as long as the cells and cleared together with them.
std::vector<std::shared_ptr<engine::LayoutCallbackTable>> mCellOwners;
// The opponent chosen last: its uin and rank.
std::optional<std::pair<std::string, long long>> mChoice;

// Shows the message named by the answer's error key, or the general "HintNetError" when the answer
// carries none.
void showError(const engine::Json& payload)
{
    const std::string key = Server::errorKey(payload);
    Global::showMessageConfirmWithID(key.empty() ? "HintNetError" : key);
}

// The player's own arena record, open for writing. Anything that is not an object is first
// replaced by an empty one, so callers can set keys without checking.
engine::Json& own()
{
    if (!PlayerData::mPvpPlayerData.is_object())
        PlayerData::mPvpPlayerData = engine::Json::object();
    return PlayerData::mPvpPlayerData;
}

long long ownNumber(std::string_view key) { return AnswerValue::whole(own(), key, 0); }

void putIcon(const CCBNodePtr& ccb, const std::string& outlet, const engine::Json& record, float scale = 1.f)
{
    auto holder = ccb ? ccb->outlet(outlet) : nullptr;
    if (!holder)
        return;
    // Emptied before the new head is made, so drawing again does not stack heads, and a record
    // without an icon leaves the holder empty instead of showing the previous player.
    holder->removeAllChildren();
    auto icon = HeadData::showIcon(AnswerValue::text(record, "avtar"), static_cast<int>(AnswerValue::whole(record, "icon", 0)));
    if (!icon)
        return;
    icon->setScale(scale);
    holder->addChild(icon);
}

std::string whole(const engine::Json& record, std::string_view key)
{
    return std::to_string(AnswerValue::whole(record, key, 0));
}

// The answer of "main_pvp_info" into the player model.
void store(const engine::Json& data)
{
    PlayerData::initPvpPlayerData(data);
    // A list absent from the answer is passed on as an empty array, so the model is still set from
    // this answer.
    const auto* top = AnswerValue::member(data, "ranklist_pvp_user_data_list");
    PlayerData::initPvpTop3Data(top ? *top : engine::Json::array());
    const auto* enemies = AnswerValue::member(data, "enemy_pvp_user_data_list");
    PlayerData::initPvpEnemyData(enemies ? *enemies : engine::Json::array());
    // The resets used stand at the top level of the answer, so they are copied into the own record
    // under a separate key, which refreshTimes reads back.
    own()["mRefreshTimes"] = AnswerValue::whole(data, "daily_refresh_times", 0);
}

void postNotice() { engine::Director::getInstance().getEventDispatcher().dispatchCustomEvent(Global::MSG_PVP_NOTICE); }

// Fetches the arena's data; a failure leads home with its message and keeps the flag set.
void fetch(std::function<void()> done, bool notice)
{
    // The first argument is 1 while needGuildPvp(1011) holds and 0 otherwise; startBattle sends
    // its tutorial value by the same test.
    Server::GetMainPvpInfo(GuildHelper::needGuildPvp(1011) ? 1 : 0, [done = std::move(done), notice](int status, const engine::Json& data) {
        if (status != 0) {
            MainUI::showUI(HomeUI::panel());
            showError(data);
            return;
        }
        // The model is filled and the flag lowered before done runs, because done may build the
        // screen from that model, and a show called from it would fetch again if the flag were
        // still up.
        store(data);
        mUpdateFlag = false;
        if (done)
            done();
        if (notice)
            postNotice();
    });
}

void showChallenges()
{
    // With 0 left the caption changes and the number is blanked; otherwise both are written, so
    // the label recovers after a reset. The number is placed last, since the two captions can
    // differ in length.
    const long long left = dailyTimes();
    if (left == 0) {
        setOutletText(mLayout, "tiaozhancishu", Global::getMessage("HintUiPvp_Info_refresh"));
        setOutletText(mLayout, "tiaozhancishu1", "");
    } else {
        setOutletText(mLayout, "tiaozhancishu", Global::getMessage("HintUiPvp_Info_1"));
        setOutletText(mLayout, "tiaozhancishu1", std::to_string(left));
    }
    placeAfterCaption(mLayout, "tiaozhancishu", "tiaozhancishu1", kCountGap);
}

void stopCountdown()
{
    if (mLayout)
        mLayout->node()->unschedule(kCountdownKey);
}

// Draws the time left from the local clock. Nothing is counted down between calls, so a late or
// skipped call cannot make the label drift. At 19:59:58 it shows 00:00:02.
void tick()
{
    const auto t = engine::Clock::localNow();
    const auto c = countdownAt(t.hour * 3600 + t.minute * 60 + t.second);
    setOutletText(mLayout, "chakanjiangli1", c.text);
    if (c.stop)
        stopCountdown();
}

void startCountdown()
{
    // A countdown already running is left alone, so drawRecord can call this on each redraw
    // without scheduling a second one.
    if (!mLayout || countdownRunning())
        return;
    // Drawn at once, because the first scheduled call comes only after a second.
    tick();
    if (countdownRunning() || ownNumber("is_reward_ready") != 0)
        return;
    mLayout->node()->schedule([](float) { tick(); }, kCountdownKey, 1.f);
}

void drawRecord()
{
    if (!mLayout)
        return;
    // The top three are held under the string keys "1" to "3", which also end the outlet names. A
    // place missing from the data is skipped and its outlets stay as they are.
    for (int k = 1; k <= 3; ++k) {
        const auto it = PlayerData::mPvpTop3Data.find(std::to_string(k));
        if (it == PlayerData::mPvpTop3Data.end())
            continue;
        const std::string n = std::to_string(k);
        setOutletText(mLayout, "Condition" + n, AnswerValue::text(it->second, "dis_name"));
        setOutletText(mLayout, "InfinityScore" + n, whole(it->second, "pvp_atk"));
        putIcon(mLayout, "SpriteNode" + n, it->second, kTopHeadScale);
    }
    const auto& self = own();
    setOutletText(mLayout, "InfinityScore4", whole(self, "pvp_atk"));
    setOutletText(mLayout, "Number1", whole(self, "rank"));
    setOutletText(mLayout, "Name", AnswerValue::text(self, "dis_name"));
    putIcon(mLayout, "Sprite6", self);
    // Exactly one of the two nodes is shown: CCNode4 together with the running countdown, or
    // CCNode5 while a reward waits. After a claim has lowered "is_reward_ready", calling
    // drawRecord again switches back and restarts the countdown.
    if (!rewardReady()) {
        setOutletShown(mLayout, "CCNode4", true);
        setOutletShown(mLayout, "CCNode5", false);
        startCountdown();
    } else {
        setOutletShown(mLayout, "CCNode4", false);
        setOutletShown(mLayout, "CCNode5", true);
        stopCountdown();
    }
}

// Remembers the opponent for a later startBattle without arguments. Both a look at the player's
// information and a challenge set it.
void choose(const engine::Json& record)
{
    mChoice = std::pair{AnswerValue::text(record, "uin"), AnswerValue::whole(record, "rank", 0)};
}

CCBNodePtr buildCell(size_t index)
{
    const engine::Json& record = PlayerData::mPvpEnemyData[index];
    auto owner = std::make_shared<engine::LayoutCallbackTable>();
    // The capture copies the record although `record` is a reference here, so the callback stays
    // valid when initPvpEnemyData replaces the list.
    owner->set("PlayerInformation", [record] {
        Global::playButtonSound();
        choose(record);
        (void)ItemView::showPvpPlayerInfo(record);
    });
    // Passes the index in the data list, not the position in mCells; challenge looks the record up
    // at the time of the tap.
    owner->set("tiaozhan", [index] { challenge(index); });
    auto ccb = CCBNode::create(CCBResource::UI::PVPMAIN_TAB, owner.get());
    setOutletText(ccb, "Name", AnswerValue::text(record, "dis_name"));
    setOutletText(ccb, "Number1", whole(record, "rank"));
    setOutletText(ccb, "zhandouli", whole(record, "pvp_atk"));
    setOutletText(ccb, "ChallengeTitle", Global::getMessage("HintUiPvp_Tools_2"));
    putIcon(ccb, "SpriteNode1", record, kCellHeadScale);
    mCellOwners.push_back(std::move(owner));
    return ccb;
}

void buildCells()
{
    // The cells go before their callback tables, so no cell outlives the table it was given. The
    // view is reloaded last, once mCells holds the new row.
    mCells.clear();
    mCellOwners.clear();
    const auto& list = PlayerData::mPvpEnemyData;
    if (list.is_array())
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].is_object())
                mCells.push_back(buildCell(i));
    if (mTable)
        mTable->reloadData();
}

// Needs mLayout. The data source reads mCells afresh at each call, so the table can be made while
// the row is still empty; buildCells then fills the row and reloads it. Without the "Size" outlet
// there is no table, but cells are still built.
void makeTable()
{
    auto holder = mLayout->outlet("Size");
    if (!holder)
        return;
    engine::TableViewDataSource source;
    source.numberOfCells = [](engine::TableView&) { return mCells.size(); };
    source.cellSize = [](engine::TableView&, size_t) {
        return engine::Size{kCellWidth * Global::scaleFactor, kCellHeight * Global::scaleFactor};
    };
    source.cellAtIndex = [](engine::TableView& table, size_t i) {
        return TableCells::holding(table, i < mCells.size() ? mCells[i] : nullptr);
    };
    mTable = engine::TableView::create(std::move(source), holder->getContentSize());
    mTable->setDirection(engine::ScrollDirection::Horizontal);
    // The row shows what fits; it does not scroll.
    mTable->setTouchEnabled(false);
    holder->addChild(mTable);
}

// Highlights at most one control, the first lesson due in the order 1010, 1011, 1012. It runs at
// the end of build because lesson 1011 needs the cells.
void spotlight()
{
    if (HomeUI::lessonDue(1010)) {
        MainUI::showClipOnUI(mLayout->outlet("guanlijuntuan"));
    } else if (HomeUI::lessonDue(1011)) {
        // The third cell; with fewer opponents listed, the last one.
        if (!mCells.empty())
            MainUI::showClipOnUI(mCells[std::min<size_t>(2, mCells.size() - 1)]->outlet("tiaozhan"));
    } else if (HomeUI::lessonDue(1012)) {
        MainUI::showClipOnUI(mLayout->outlet("gongxunshangdian"));
    }
}

void openMeritShop()
{
    Global::playButtonSound();
    if (GuildHelper::needGuildBuyPvpGoods())
        MainUI::showClipNilUI();
    MainUI::showUI(ShopGoodsUI::panel());
    ShopGoodsUI::setTabIndex(3);
    // Leaving the shop leads back to this screen.
    ShopGoodsUI::mCancelCallback = [] { MainUI::showUI(panel()); };
}

// Registers the layout's callbacks by name, and must run before build hands mOwner to
// CCBNode::create. The callbacks hold no layout or record, only a place number at most, so they
// stay valid when the screen is built again.
void bindPanel()
{
    mOwner.set("onClickCancel", [] {
        Global::playButtonSound();
        MainUI::showUI(HomeUI::panel());
    });
    mOwner.set("onClickUpdateButton", [] { onClickUpdateButton(); });
    mOwner.set("guanlijuntuan", [] {
        Global::playButtonSound();
        if (GuildHelper::needGuildPvp(1010))
            MainUI::showClipNilUI();
        MainUI::showUI("PvpLegionManagerUI");
    });
    mOwner.set("chakanjiangli", [] {
        Global::playButtonSound();
        MainUI::showUI(PvpRewardListUI::panel());
    });
    mOwner.set("lingqujiangli", [] {
        Global::playButtonSound();
        (void)showClaimPopup();
    });
    for (int k = 1; k <= 3; ++k)
        mOwner.set("onClickPlayerInfo" + std::to_string(k), [k] {
            Global::playButtonSound();
            // Looked up at the tap, so the information comes from the current top three; a place
            // without data does nothing.
            const auto it = PlayerData::mPvpTop3Data.find(std::to_string(k));
            if (it != PlayerData::mPvpTop3Data.end())
                (void)ItemView::showPvpPlayerInfo(it->second, false);
        });
    mOwner.set("gongxunshangdian", [] { openMeritShop(); });
}

void build()
{
    auto& frames = engine::SpriteFrameCache::getInstance();
    // The sheets are registered before the layout is created, so that their frames can be found by
    // name.
    for (const char* sheet : {"ui/Friends.plist", "ui/ItemView.plist", "newui/PvpMain.plist"})
        frames.addSpriteFramesWithFile(sheet);
    bindPanel();
    mLayout = CCBNode::create(CCBResource::UI::PVPMAIN, &mOwner);
    if (auto tab = MainUI::tabNode())
        tab->addChild(mLayout->node());
    // Held weakly, since a strong pointer inside the node's own callback would keep the node alive
    // for ever.
    std::weak_ptr<engine::Node> weak = mLayout->node();
    // Leaving the stage (another panel, a battle, the main scene going) forgets the panel.
    mLayout->node()->setOnExitCallback([weak] {
        // Only the node of the current layout clears the state. If a newer screen has been built
        // by the time an old node exits, that screen keeps its table and cells.
        if (mLayout && mLayout->node() == weak.lock()) {
            mLayout->node()->unschedule(kCountdownKey);
            mLayout.reset();
            mTable.reset();
            mCells.clear();
            mCellOwners.clear();
        }
    });
    setOutletText(mLayout, "Title", Global::getMessage("HintUiMainPanel_PvpMainUI"));
    setOutletText(mLayout, "RankTitle", Global::getMessage("HintUiPvp_Main_1"));
    setOutletText(mLayout, "UpdateTitle", Global::getMessage("HintUiPvp_Main_2"));
    setOutletText(mLayout, "CountdownTitle", Global::getMessage("HintUiPvp_Main_3"));
    setOutletText(mLayout, "ClaimTitle", Global::getMessage("HintUiPvp_Main_4"));
    setOutletText(mLayout, "LegionTitle", Global::getMessage("HintUiPvp_Main_5"));
    setOutletText(mLayout, "RewardListTitle", Global::getMessage("HintUiPvp_Main_6"));
    setOutletText(mLayout, "ShopTitle", Global::getMessage("HintUiPvp_Shop_1"));
    showChallenges();
    // The order matters: makeTable only sets up the view, and buildCells then fills mCells and
    // reloads it.
    makeTable();
    buildCells();
    drawRecord();
    if (auto holder = mLayout->outlet("RewardEffectNode")) {
        // The armature's file has to be registered before the armature can be created by name.
        engine::ArmatureDataManager::getInstance().addArmatureFileInfo(kRewardEffectFile);
        if (auto effect = engine::Armature::create(kRewardEffect)) {
            holder->addChild(effect);
            effect->getAnimation().playWithIndex(0);
        }
    }
    spotlight();
}

// A reward's fly-up layout by its kind.
const std::string& flyUpLayout(long long kind)
{
    // Kinds 1 to 3 have their own layouts; each other kind shares the Tower one.
    switch (kind) {
    case 1: return RewardFlyUp::Gold;
    case 2: return RewardFlyUp::Diamond;
    case 3: return RewardFlyUp::Dynamic;
    default: return RewardFlyUp::Tower;
    }
}

}  // namespace

// One static object, built at the first call, so the returned reference stays valid. Its show
// takes no account of the Json argument.
const MainPanel& panel()
{
    static const MainPanel p{.name = "PvpMainUI",
                             .show = [](const engine::Json&) { show(); },
                             .hide = [] { hide(); },
                             .getPanel = [] { return getPanel(); },
                             .beforeShowUI = [](std::function<void()> done) { beforeShowUI(std::move(done)); }};
    return p;
}

void beforeShowUI(std::function<void()> done)
{
    // With fresh data, done runs at once, inside this call. Otherwise it runs after a successful
    // answer, and not at all after a failure, which sends the player home instead.
    if (!mUpdateFlag) {
        if (done)
            done();
        return;
    }
    fetch(std::move(done), true);
}

void show()
{
    // A screen already standing is only redrawn: challenges, top three, own record and reward
    // state. The opponents' cells are left as they are.
    if (mLayout) {
        showChallenges();
        drawRecord();
        return;
    }
    if (mUpdateFlag) {
        // The answer comes later, and another show may have built the screen by then, so mLayout
        // is tested again to avoid building a second one.
        fetch([] {
            if (!mLayout)
                build();
        }, false);
        return;
    }
    build();
}

void hide()
{
    if (!mLayout)
        return;
    stopCountdown();
    // Taken into a local first, because removing the node can run its exit callback, which resets
    // mLayout in the middle of this function.
    auto node = mLayout->node();
    node->removeFromParent();
    mLayout.reset();
    mTable.reset();
    mCells.clear();
    mCellOwners.clear();
}

engine::NodePtr getPanel() { return mLayout ? mLayout->node() : nullptr; }
CCBNodePtr layout() { return mLayout; }
const std::vector<CCBNodePtr>& cells() { return mCells; }

long long dailyTimes() { return ownNumber("daily_times"); }
// The resets already used, not those left; resetFlow subtracts this from kDailyResets.
long long refreshTimes() { return ownNumber("mRefreshTimes"); }
bool rewardReady() { return ownNumber("is_reward_ready") != 0; }

// The time until the next settlement for t, the seconds since midnight. 19:00:00 is 68400, leaving
// 3600, or "01:00:00". 21:30:00 is 77400, past the settlement, so the next day's counts: 72000 +
// 86400 - 77400 = 81000, or "22:30:00". At exactly 72000 the text is "00:00:00" and stop is set.
Countdown countdownAt(int t)
{
    Countdown c;
    int left = 0;
    if (t == kSettlement)
        c.stop = true;
    else if (t >= kSettlement)
        left = kSettlement + 24 * 3600 - t;
    else
        left = kSettlement - t;
    char text[16];
    // For 81000 the parts are 81000 / 3600 = 22, 1350 % 60 = 30 and 0. Within one day the result
    // is eight characters, which fits the buffer.
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", left / 3600, left / 60 % 60, left % 60);
    c.text = text;
    return c;
}

// Asks the node itself instead of keeping a flag, so it turns false by itself once the layout is
// gone.
bool countdownRunning() { return mLayout && mLayout->node()->isScheduled(kCountdownKey); }

void startBattle(std::optional<std::string> uin, std::optional<long long> rank)
{
    stopCountdown();
    // Each argument replaces only its half of the remembered choice: with ("a", 12) stored and
    // only rank 5 given, the fight is against ("a", 5). With neither given, the stored choice is
    // used as it is.
    if (uin || rank) {
        auto choice = mChoice.value_or(std::pair<std::string, long long>{});
        if (uin)
            choice.first = *uin;
        if (rank)
            choice.second = *rank;
        mChoice = choice;
    }
    if (!mChoice) {
        engine::logError("PvpMainUI: no opponent chosen to fight");
        return;
    }
    const int tutorial = GuildHelper::needGuildPvp(1011) ? 1 : 0;
    Server::startBattle(tutorial, mChoice->first, mChoice->second, PlayerData::getPlayerRankingByMode("pvp"),
                        [](int status, const engine::Json& data) {
                            if (status != 0) {
                                showError(data);
                                return;
                            }
                            // Raised as soon as the server has accepted the fight, before entering
                            // it, so the arena's data is fetched anew next time even if the battle
                            // cannot be entered.
                            mUpdateFlag = true;
                            std::string why;
                            if (!PVPControl::enter(data, PVPData::Arena, &why)) {
                                engine::logError("PvpMainUI: the start answer makes no battle: " + why);
                                Global::showMessageConfirmWithID("HintSystemError");
                            }
                        });
}

void challenge(size_t index)
{
    Global::playButtonSound();
    const auto& list = PlayerData::mPvpEnemyData;
    // The index comes from a cell drawn earlier, and the list may have been replaced by a shorter
    // one since.
    if (!list.is_array() || index >= list.size())
        return;
    // Remembered before the challenges are counted, so the choice is kept even when the tap leads
    // to the reset question. A confirmed reset does not start the fight.
    choose(list[index]);
    if (dailyTimes() <= 0)
        resetFlow();
    else
        startBattle();
    if (GuildHelper::needGuildPvp(1011))
        MainUI::showClipOnUI(nullptr);
}

void resetFlow()
{
    const long long used = refreshTimes();
    // The limit is checked here before anything is asked or sent.
    if (used >= kDailyResets) {
        Global::showMessageConfirmWithID("HintNotEnoughRefreshTime");
        return;
    }
    // The question names the price and the resets still left: with a limit of 5 and 2 used it
    // would say 3.
    const std::string question = string::format(Global::getMessage("HintRefreshPvpTimes"), {static_cast<long long>(kResetPrice), kDailyResets - used});
    Global::showMessageConfirmCancel(question, [] {
        Server::RefreshDailyPvpTimes([](int status, const engine::Json& data) {
            if (status != 0) {
                showError(data);
                return;
            }
            // The fallbacks differ: without "daily_times" the challenges become 0, while without
            // "daily_refresh_times" the resets used keep their old value. The model is updated
            // even when the screen has gone.
            own()["daily_times"] = AnswerValue::whole(data, "daily_times", 0);
            own()["mRefreshTimes"] = AnswerValue::whole(data, "daily_refresh_times", refreshTimes());
            if (mLayout) {
                setOutletText(mLayout, "tiaozhancishu", Global::getMessage("HintUiPvp_Info_1"));
                setOutletText(mLayout, "tiaozhancishu1", std::to_string(dailyTimes()));
                placeAfterCaption(mLayout, "tiaozhancishu", "tiaozhancishu1", kCountGap);
            }
        });
    });
}

void onClickUpdateButton()
{
    Global::playButtonSound();
    // With no challenge left the button offers a reset instead of fetching new opponents.
    if (dailyTimes() <= 0) {
        resetFlow();
        return;
    }
    Server::GetPvpEnemy([](int status, const engine::Json& data) {
        if (status != 0) {
            showError(data);
            return;
        }
        const auto* list = AnswerValue::member(data, "pvp_user_data_list");
        // The list is replaced as a whole, and an answer without one empties the row. If the
        // screen has gone, the model still changes and the next build draws from it.
        PlayerData::initPvpEnemyData(list ? *list : engine::Json::array());
        if (mLayout)
            buildCells();
    });
}

CCBNodePtr showClaimPopup()
{
    // The rank of the settlement, which can differ from the current rank on the screen; the reward
    // band and the message both go by it.
    const long long rank = PlayerData::mDaily_pvp_rank;
    const auto* band = Global::pvpRankBand(rank);
    if (!band) {
        // A settlement rank outside every band pays nothing.
        Global::showMessageConfirmWithID("HintRewardNotAllowDraw");
        return nullptr;
    }
    struct Reward {
        long long kind;
        std::string id;
        long long amount;
    };
    // Copied out of the band, so the callbacks do not hold on to its pointer. Entry n belongs to
    // the names ending in n + 2: "Drop2" to "Drop4" and "onClickItem2" to "onClickItem4".
    const std::array<Reward, 3> rewards{{{band->AttachmentID1, band->ToolsID1, band->AttachmentNum1},
                                         {band->AttachmentID2, band->ToolsID2, band->AttachmentNum2},
                                         {band->AttachmentID3, band->ToolsID3, band->AttachmentNum3}}};
    // The callbacks are made before the layout and the layer exist, so they share these holders,
    // which are filled further down. The pointers inside are weak, so a callback does not keep a
    // closed popup alive.
    auto handle = std::make_shared<std::weak_ptr<TipsLayer>>();
    auto owner = std::make_shared<engine::LayoutCallbackTable>();
    auto weakCcb = std::make_shared<std::weak_ptr<CCBNode>>();
    // Shared through a pointer, so copies of the callback see the same flag and a quick second tap
    // sends no second claim.
    auto sent = std::make_shared<bool>(false);
    for (size_t n = 0; n < rewards.size(); ++n) {
        const Reward r = rewards[n];
        owner->set("onClickItem" + std::to_string(n + 2), [r] { PvpRewardListUI::showRewardDetail(r.kind, r.id, r.amount); });
    }
    owner->set("onClickYes", [handle, weakCcb, sent, rewards] {
        if (*sent)
            return;
        *sent = true;
        Global::playButtonSound();
        Server::GetPvpReward([handle, weakCcb, rewards](int status, const engine::Json& data) {
            if (status != 0) {
                showError(data);
                return;
            }
            // Lowered in the model before the notice goes out and drawRecord runs, so both find
            // the reward already taken.
            own()["is_reward_ready"] = 0;
            // "merit_point" is written only when the answer has it, with the old total as the
            // fallback.
            if (const auto* merit = AnswerValue::member(data, "merit_point"))
                own()["merit_point"] = AnswerValue::whole(*merit, ownNumber("merit_point"));
            if (auto ccb = weakCcb->lock())
                for (size_t n = 0; n < rewards.size(); ++n) {
                    auto holder = ccb->outlet("Drop" + std::to_string(n + 2));
                    if (!holder || !holder->getParent())
                        continue;
                    auto fly = RewardFlyUp::create(flyUpLayout(rewards[n].kind), std::to_string(rewards[n].amount), true);
                    // The fly-up becomes a sibling of the holder, so the holder's position can be
                    // used without conversion; the order 10 puts it above siblings of lower order.
                    fly->node()->setPosition(holder->getPosition());
                    holder->getParent()->addChild(fly->node(), 10);
                }
            postNotice();
            auto layer = handle->lock();
            // With the popup already closed there is nothing to wait for, so the screen is redrawn
            // at once.
            if (!layer) {
                drawRecord();
                return;
            }
            // The popup stays one more second so that the fly-ups can be seen, then goes, and the
            // screen is redrawn. The layer is reached through the weak handle, as a strong capture
            // in its own action would tie it to itself.
            layer->runAction(engine::Sequence::create({engine::DelayTime::create(1.f), engine::CallFunc::create([handle] {
                                                           if (auto l = handle->lock())
                                                               l->removeFromParent();
                                                           drawRecord();
                                                       })}));
        });
    });
    // Loaded here as well as in build, because the popup can be called for without the screen
    // having been built.
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("ui/ItemView.plist");
    auto ccb = CCBNode::create(CCBResource::UI::PVP_MSG, owner.get());
    *weakCcb = ccb;
    ccb->node()->setPosition(Global::centerPoint);
    auto layer = TipsLayer::create(ccb->node());
    *handle = layer;
    setOutletText(ccb, "MessageContents", string::format(Global::getMessage("Hintpvp03"), {std::string("20:00"), rank}));
    setOutletText(ccb, "YesCaption", Global::getMessage("HintUiPvp_Main_8"));
    for (size_t n = 0; n < rewards.size(); ++n)
        if (auto holder = ccb->outlet("Drop" + std::to_string(n + 2))) {
            holder->removeAllChildren();
            // A reward without an icon leaves its holder empty.
            if (auto icon = Global::setItemIcon(holder, rewards[n].kind, rewards[n].id, rewards[n].amount))
                icon->setScale(kRewardIconScale);
        }
    return ccb;
}

// Forgets everything, the chosen opponent included, which hide keeps, and raises the flag so that
// the next showing fetches. Unlike hide it does not take the node off its parent, so the countdown
// is unscheduled first, or it would go on ticking on a node still on the stage.
void reset()
{
    if (mLayout)
        mLayout->node()->unschedule(kCountdownKey);
    mLayout.reset();
    mTable.reset();
    mCells.clear();
    mCellOwners.clear();
    mChoice.reset();
    mUpdateFlag = true;
    mOwner = engine::LayoutCallbackTable();
}

}  // namespace PvpMainUI
