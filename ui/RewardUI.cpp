// The rewards panel: its frame, tab switch, red dots and the daily-task tab.
#include "ui/RewardUI.hpp"

#include "account/Missions.hpp"
#include "account/Server.hpp"
#include "account/ServerRequests.hpp"
#include "account/TollgateData.hpp"
#include "core/CCBResource.hpp"
#include "core/CommonFunc.hpp"
#include "core/Dialogs.hpp"
#include "core/Effects.hpp"
#include "core/Global.hpp"
#include "core/GlobalText.hpp"
#include "core/ItemIcons.hpp"
#include "core/LoadingScene.hpp"
#include "core/PurchaseConfirm.hpp"
#include "core/StringUtil.hpp"
#include "data/Tables.hpp"
#include "engine/Audio.hpp"
#include "engine/ControlButton.hpp"
#include "engine/Director.hpp"
#include "engine/Label.hpp"
#include "engine/Sprite.hpp"
#include "engine/SpriteFrameCache.hpp"
#include "host/Host.hpp"
#include "ui/HomeUI.hpp"
#include "ui/ItemView.hpp"
#include "ui/MainUI.hpp"
#include "ui/RewardFlyUp.hpp"
#include "ui/RewardUIParts.hpp"
#include "ui/ShopGoodsUI.hpp"
#include "ui/WorldMap.hpp"

#include <algorithm>

namespace RewardUI {

using namespace detail;

namespace detail {

// A task's reward picture: the gold's size, which a framed piece is brought down to.
constexpr float kPieceScale = 0.6f;

float scaled(float points) { return points * Global::scaleFactor; }

// Refreshes the reward numbers first, so the dots and the event's listeners both work from fresh
// counts. The dots need an open panel, but the event goes out without one too, so a claim answered
// after the panel has closed still reaches the main scene.
void recount()
{
    PlayerData::updateRewardNumbers();
    if (mRoot) {
        const std::pair<const char*, int> dots[] = {{"TipDailies", PlayerData::getTrophyItemNumber()},
                                                    {"TipActivity", PlayerData::getActivityItemNumber()},
                                                    {"TipTrophy", PlayerData::getAchievementItemNumber()},
                                                    {"TipSign", PlayerData::getSignInItemNumber()}};
        // A dot and its number share one outlet name, as with TipSign and TipSignNumber. A count
        // of zero hides both and leaves the old text alone, since nobody sees it.
        for (const auto& [name, count] : dots) {
            const std::string dot = name;
            setOutletShown(mRoot, dot, count > 0);
            setOutletShown(mRoot, dot + "Number", count > 0);
            if (count > 0)
                setOutletText(mRoot, dot + "Number", std::to_string(count));
        }
    }
    engine::Director::getInstance().getEventDispatcher().dispatchCustomEvent(Global::MSG_REWARD);
}

std::shared_ptr<engine::ProgressTimer> putBar(const engine::NodePtr& holder, const std::string& frame, const std::string& sheet,
                                              float percent, float width)
{
    if (!holder)
        return nullptr;
    // Emptied before the picture is looked up, so a frame that gives no sprite leaves an empty
    // holder and a null return, not the previous bar.
    holder->removeAllChildren();
    auto picture = std::dynamic_pointer_cast<engine::Sprite>(Global::sheetPicture({sheet}, frame));
    if (!picture)
        return nullptr;
    auto bar = engine::ProgressTimer::create(picture);
    bar->setType(engine::ProgressTimer::Type::Bar);
    // A midpoint at the left edge and a change rate along x alone make the bar grow to the right
    // at full height.
    bar->setMidpoint({0.f, 0.5f});
    bar->setBarChangeRate({1.f, 0.f});
    bar->setAnchorPoint({0.f, 0.5f});
    bar->setPosition(0.f, holder->getContentSize().height / 2.f);
    const float pictureWidth = picture->getContentSize().width;
    // Stretches the picture rather than the holder: a width of 300 over a picture 200 wide gives a
    // scale of 1.5. A zero width on either side leaves the scale alone, which also avoids dividing
    // by zero.
    if (width > 0.f && pictureWidth > 0.f)
        bar->setScaleX(width / pictureWidth);
    bar->setPercentage(std::clamp(percent, 0.f, 100.f));
    holder->addChild(bar);
    return bar;
}

// Drops references and removes nothing from the screen, so callers detach the nodes themselves.
// Afterwards cell() returns null for every row until the row is built again, and a late claim
// answer uses that to skip its row effects.
void forgetViews()
{
    mTable.reset();
    mHeader.reset();
    mSignIn.reset();
    mGlows = {};
    for (auto& cells : mCells)
        cells.clear();
}

void playOnce(const engine::NodePtr& holder, const std::string& name, float scale, engine::Vec2 offset, int z)
{
    if (!holder)
        return;
    auto effect = Global::createUIEffect(name, true);
    if (!effect)
        return;
    effect->setScale(scale);
    const auto size = holder->getContentSize();
    effect->setPosition(size.width / 2.f + offset.x, size.height / 2.f + offset.y);
    holder->addChild(effect, z);
}

}  // namespace detail

namespace {

// The empty first entry lets a tab number from 1 to 4 index the array directly.
const std::array<const char*, 5> kTabCaptions = {"", "HintUiReward_1", "HintUiReward_2", "HintUiReward_3", "HintUiReward_4"};

engine::LayoutCallbackTable mOwner;

// Lower groups sort higher in the list. A status of 0 counts as in progress, and whatever is
// neither claimable nor in progress falls into the claimed group. showTaskStatus splits the
// statuses the same way, so a change here belongs there too.
int groupOfStatus(int status)
{
    if (status == ClaimStatus::Claimable)
        return 0;
    if (status == ClaimStatus::InProgress || status == 0)
        return 1;
    return 2;
}

int missionStatus(long long id)
{
    auto it = PlayerData::mMission.find(id);
    return it == PlayerData::mMission.end() ? ClaimStatus::InProgress : it->second.status;
}

// The sort is stable, so tasks with equal keys keep the order in which buildLists read them from
// the task table.
void sortTasks()
{
    auto& list = mLists[1];
    std::stable_sort(list.begin(), list.end(), [](const RowRecord& a, const RowRecord& b) { return a.sortKey < b.sortKey; });
}

void showTaskStatus(const std::shared_ptr<CCBNode>& row, int status)
{
    const bool waiting = status == ClaimStatus::InProgress || status == 0;
    const bool claimable = status == ClaimStatus::Claimable;
    setOutletShown(row, "AlreadyReceive", !waiting && !claimable);
    setOutletShown(row, "Receive", claimable);
    setOutletShown(row, "Incomplete", waiting);
    if (auto button = row->outlet<engine::ControlButton>("ActiveButton")) {
        // While the task is unfinished the button stays visible but disabled; after the claim it
        // is hidden altogether.
        button->setVisible(waiting || claimable);
        button->setEnabled(claimable);
    }
}

// Builds one daily-task cell from the task table and the player's mission record. The table calls
// it through the row's build function whenever it needs the cell, so status and progress are read
// afresh each time. An unknown id gives an empty node, so the cell always has something to add.
engine::NodePtr buildTaskRow(long long id)
{
    const auto* task = Global::TaskCsv.find(id);
    if (!task)
        return engine::Node::create();
    auto owner = std::make_shared<engine::LayoutCallbackTable>();
    owner->set("onClickActiveButton", [id] { claimTask(id); });
    auto row = CCBNode::create(CCBResource::UI::DAILYTASK, owner.get());
    // The callback does nothing when it runs; it is there for its capture, which ties the life of
    // the button's callback table to the row's node. The local pointer alone would let the table
    // go when this function returns.
    row->node()->setOnExitCallback([owner] {});
    // Lets claimTask find this row later. Building the same task again replaces the entry, so it
    // points at the newest layout.
    mCells[1][id] = row;
    const std::string key = std::to_string(id);
    setOutletText(row, "Title", Global::getMessage("TaskName_" + key));
    setOutletText(row, "Text", Global::getMessage("TaskDescription_" + key));
    const std::string amount = string::format("+%d", {static_cast<long long>(task->RewardNumber)});
    setOutletText(row, "Reward", amount);
    setOutletText(row, "Reward2", amount);
    setOutletShown(row, "Reward", true);
    setOutletShown(row, "Reward2", false);
    setOutletShown(row, "Gold", task->RewardType == 1);
    setOutletShown(row, "Diamond", task->RewardType == 2);
    setOutletShown(row, "Dynamic", task->RewardType == 5);
    if (auto dynamic = row->outlet("Dynamic"))
        dynamic->setScale(1.f);
    if (auto picture = row->outlet("PictureNode")) {
        if (task->RewardType == 6) {
            picture->removeAllChildren();
            // The framed piece is drawn at the gold's size, so the amount under it stays off its frame.
            if (auto icon = Global::showTowerPieceIcon(task->RewardItemID)) {
                icon->setScale(kPieceScale);
                picture->addChild(icon);
            }
            // The amount is written to two labels and one of them is shown: Reward normally,
            // Reward2 under a framed piece.
            setOutletShown(row, "Reward", false);
            setOutletShown(row, "Reward2", true);
        } else if (task->RewardType == 10) {
            picture->removeAllChildren();
            picture->addChild(Global::sheetPicture({"ui/CommonIcon.plist", "ui/Nmain.plist"}, "gameBox.png"));
        }
    }
    if (!task->Start.empty() && !task->Over.empty()) {
        // Cuts the first five characters, so a date written as 2030-05-01 shows as 05-01. A text
        // of five characters or fewer becomes empty, where substr alone would throw on one shorter
        // than five.
        auto tail = [](const std::string& date) { return date.size() > 5 ? date.substr(5) : std::string(); };
        setOutletText(row, "Time", tail(task->Start) + "-" + tail(task->Over));
        setOutletShown(row, "Time", true);
    } else {
        setOutletText(row, "Time", "");
    }
    setOutletText(row, "Receive", Global::getMessage("HintUiReward_5"));
    setOutletText(row, "Incomplete", Global::getMessage("HintUiReward_7"));
    setOutletText(row, "AlreadyReceive", Global::getMessage("HintUiReward_6"));
    showTaskStatus(row, missionStatus(id));
    auto record = PlayerData::mMission.find(id);
    const long long progress = record == PlayerData::mMission.end() ? 0 : record->second.progress;
    setOutletText(row, "BarNumber", std::to_string(progress) + "/" + std::to_string(task->Condition1));
    // Progress 3 of 4 gives 75. A condition of zero or less gives an empty bar instead of a
    // division by zero, and progress past the goal, such as 7 of 5 at 140, is cut to 100 by
    // putBar.
    const float percent = task->Condition1 > 0 ? 100.f * static_cast<float>(progress) / static_cast<float>(task->Condition1) : 0.f;
    putBar(row->outlet("BarNode"), "NachievementProgressBar2_1.png", "ui/RewardAchievements.plist", percent,
           row->outlet("BarNode") ? row->outlet("BarNode")->getContentSize().width : 0.f);
    auto node = row->node();
    node->setAnchorPoint({0.f, 0.f});
    node->setPosition(0.f, 0.f);
    return node;
}

// Fills the row records without building a cell: each record keeps the task id and a function that
// makes the cell on demand. It runs once per opening of the panel, so switching tabs reuses these
// lists, and claimTask has to update its record in place.
void buildLists()
{
    for (auto& list : mLists)
        list.clear();
    buildAchievementList();
    for (const auto& entry : Global::TaskCsv) {
        const auto& task = *entry.record;
        auto record = PlayerData::mMission.find(task.TaskID);
        // A task the player has no mission record for is left out of both lists.
        if (record == PlayerData::mMission.end())
            continue;
        const long long id = task.TaskID;
        // Tasks of system 3 go to the activity tab with a sort key of 0, in table order; the
        // others go to the daily tab with a real key, which sortTasks uses below.
        if (task.TaskSystem == 3) {
            mLists[2].push_back({groupOfStatus(record->second.status), task.RewardType, 0, id, [id] { return buildActivityRow(id); }});
            continue;
        }
        const int group = groupOfStatus(record->second.status);
        mLists[1].push_back({group, task.RewardType, taskSortKey(group, task.RewardType), id, [id] { return buildTaskRow(id); }});
    }
    sortTasks();
}

float rowHeight(int tab) { return scaled(tab == 2 ? 117.5f : 127.5f); }

// Puts a scrolling list of a tab's rows into the named area. The data source looks the list up by
// tab number on each call, so it sees later changes to the records. The area must be empty
// beforehand, which showTab sees to.
void putList(const std::string& area, int tab)
{
    auto holder = mRoot->outlet(area);
    if (!holder)
        return;
    engine::TableViewDataSource source;
    source.numberOfCells = [tab](engine::TableView&) { return mLists[static_cast<size_t>(tab)].size(); };
    source.cellSize = [tab, width = holder->getContentSize().width](engine::TableView&, size_t) {
        return engine::Size{width, rowHeight(tab)};
    };
    source.cellAtIndex = [tab](engine::TableView& table, size_t i) {
        auto cell = table.dequeueCell();
        if (!cell)
            cell = engine::TableViewCell::create();
        // A reused cell still carries the row it showed before, which would otherwise lie under
        // the new one.
        cell->removeAllChildren();
        const auto& list = mLists[static_cast<size_t>(tab)];
        if (i < list.size() && list[i].build)
            cell->addChild(list[i].build());
        return cell;
    };
    mTable = engine::TableView::create(std::move(source), holder->getContentSize());
    mTable->setDirection(engine::ScrollDirection::Vertical);
    mTable->setVerticalFillOrder(engine::TableFillOrder::TopDown);
    holder->addChild(mTable);
    holder->addChild(CommonFunc::createScrollbar(mTable), 2);
    mTable->reloadData();
}

// Opens the panel in a fixed order: button callbacks and sprite sheets before the layout that uses
// them, the lists before showTab reads them, and mRoot before recount and showTab, which both work
// on it.
void build(int tab)
{
    mTab = std::clamp(tab, 1, 4);
    mOwner.set("onClickCancel", [] {
        Global::playButtonSound();
        MainUI::showUI(HomeUI::panel());
    });
    for (int n = 1; n <= 4; ++n)
        mOwner.set("onClickT0" + std::to_string(n) + "Button", [n] {
            Global::playButtonSound();
            showTab(n);
        });
    for (const char* sheet : {"ui/MainHub.plist", "ui/Nshop.plist", "ui/Nmain.plist", "ui/RewardAchievements.plist", "ui/rewardActive.plist"})
        engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet);
    buildLists();
    mRoot = CCBNode::create(CCBResource::UI::REWARD, &mOwner);
    setOutletText(mRoot, "Title", Global::getMessage("HintUiMainPanel_RewardUI"));
    for (int n = 1; n <= 4; ++n) {
        const std::string name = "T0" + std::to_string(n);
        setOutletText(mRoot, name + "_T", Global::getMessage(kTabCaptions[static_cast<size_t>(n)]));
        setOutletText(mRoot, name + "_HL_T", Global::getMessage(kTabCaptions[static_cast<size_t>(n)]));
    }
    recount();
    if (auto tabNode = MainUI::tabNode())
        tabNode->addChild(mRoot->node());
    // The node owns the callback below, so a shared pointer to it in there would be a cycle that
    // keeps the node alive for good.
    std::weak_ptr<engine::Node> weak = mRoot->node();
    // Leaving the stage (another panel, or the main scene going) closes the panel.
    mRoot->node()->setOnExitCallback([weak] {
        // Compares the nodes so that a panel that has already been hidden or replaced does not
        // clear the state of the current one.
        if (mRoot && mRoot->node() == weak.lock()) {
            mRoot.reset();
            forgetViews();
        }
    });
    showTab(mTab);
}

}  // namespace

// Groups stay apart while reward types run from 1 to 10: a claimable type 10 gets 20, still ahead
// of an in-progress type 1 at 21, and an in-progress type 10 gets 30, ahead of a claimed type 1 at
// 31.
int taskSortKey(int group, int rewardType) { return (group + 1) * 10 + rewardType; }

// Does nothing without an open panel or for a tab outside 1 to 4. Otherwise it swaps the
// highlighted button, clears the content areas, and builds the new tab from the lists made when
// the panel opened.
void showTab(int tab)
{
    if (!mRoot || tab < 1 || tab > 4)
        return;
    mTab = tab;
    for (int i = 1; i <= 4; ++i) {
        const std::string name = "T0" + std::to_string(i);
        setOutletShown(mRoot, name, i != tab);
        setOutletShown(mRoot, name + "_T", i != tab);
        setOutletShown(mRoot, name + "_HL", i == tab);
        setOutletShown(mRoot, name + "_HL_T", i == tab);
    }
    for (const char* area : {"Size", "Size2", "RewardLoginNode"})
        if (auto node = mRoot->outlet(area))
            node->removeAllChildren();
    // Has to come before the new content is built, because putList and the row builders fill the
    // same variables again.
    forgetViews();
    // Claimed tasks move down here, the next time the tab is shown, and not at the moment of the
    // claim, so rows do not jump while the player is still claiming.
    if (tab == 1 && mResort) {
        sortTasks();
        mResort = false;
    }
    setOutletShown(mRoot, "RewordBG", true);
    if (tab == 4) {
        setOutletShown(mRoot, "RewordBG", false);
        buildSignIn(mRoot->outlet("RewardLoginNode"));
        return;
    }
    if (auto up = mRoot->outlet("UpNode"))
        up->removeAllChildren();
    if (tab == 2) {
        if (auto area = mRoot->outlet("Size2"))
            area->setLocalZOrder(1);
        putList("Size2", 2);
        buildHeader(mRoot->outlet("UpNode"));
        return;
    }
    putList("Size", tab);
}

// Sends the claim and does the rest when the answer comes. By then the panel may be closed or on
// another tab, so the row may be null: its effects are skipped, while the mission record, the sort
// key, the sound and the red dots are still brought up to date.
void claimTask(long long taskId)
{
    Global::playButtonSound();
    Server::GetTaskReward(std::to_string(taskId), [taskId](int status, const engine::Json& data) {
        if (status != 0) {
            Global::showMessageConfirmWithID(Server::errorKey(data));
            recount();
            return;
        }
        // Indexing creates the record if it is missing, which is why the id is written along with
        // the status.
        PlayerData::mMission[taskId].id = taskId;
        PlayerData::mMission[taskId].status = ClaimStatus::Claimed;
        const auto* task = Global::TaskCsv.find(taskId);
        auto row = cell(1, taskId);
        if (row)
            showTaskStatus(row, ClaimStatus::Claimed);
        if (task && row)
            RewardFlyUp::playRewardFlyUp(task->RewardType, task->RewardNumber, row->outlet("EffectNode1"), scaled(-40.f), 0.f,
                                         task->RewardItemID);
        mResort = true;
        // Updates the stored key without sorting: a task with reward type 5 moves to (2 + 1) x 10
        // + 5 = 35. The actual move waits for mResort in showTab.
        for (auto& record : mLists[1])
            if (record.id == taskId) {
                record.group = 2;
                record.sortKey = taskSortKey(2, record.rewardType);
            }
        if (row)
            playOnce(row->outlet("EffectNode1"), "eff_ui_reward", 2.4f, {-10.f, 0.f});
        const int kind = task ? task->RewardType : 0;
        // The chest sound serves the reward types not named below, and also gold when the audio
        // table has no Gold row.
        std::string sound = "sound/effectsound/soundGame_Chest_Tap.mp3";
        if (kind == 1) {
            if (const auto* gold = Global::AudioCsv.find("Gold"))
                sound = gold->Path;
        } else if (kind == 2) {
            sound = "sound/effectsound/sound_achievement_Gem.mp3";
        } else if (kind == 5) {
            sound = "sound/effectsound/sound_dynamic.mp3";
        }
        engine::Audio::getInstance().playEffect(sound, false);
        Host::get().AnalysisLogEvent("DailyTask");
        recount();
    });
}

// Takes the player to the place where an activity is done. An unlisted number plays the button
// sound and goes nowhere.
void jump(int jumpMap)
{
    Global::playButtonSound();
    switch (jumpMap) {
    case 1:
        MainUI::hide();
        LoadingScene::start(WorldMap::create(), [] { WorldMap::show(); });
        break;
    case 2:
        MainUI::showUI("CharacterMainUI");
        break;
    case 3:
        // Stage 21 must be unlocked first; at 20 the player gets the message with 21 filled in
        // instead of the panel.
        if (TollgateData::getLastUnlock() < 21)
            Global::showMessageConfirm(string::format(Global::getMessage("UnlockTollgate"), {21LL}));
        else
            MainUI::showUI("ActivityStageUI");
        break;
    case 4:
        MainUI::showUI("ShopGoodsUI");
        ShopGoodsUI::setTabIndex(2, true);
        break;
    case 5:
        // The home screen's own endless entry asks 26; the task list has always asked 6.
        if (TollgateData::getLastUnlock() < 6) {
            Global::showMessageConfirm(string::format(Global::getMessage("UnlockTollgate"), {6LL}));
            break;
        }
        Server::GetEndlessReward([](int status, const engine::Json& data) {
            if (status != 0) {
                Global::showMessageConfirmWithID(Server::errorKey(data));
                return;
            }
            // An answer without a config still opens the view, with an empty list of rewards.
            const engine::Json* config = data.is_object() && data.contains("config") ? &data["config"] : nullptr;
            ItemView::showWorldRandReward(config ? *config : engine::Json::array());
        });
        break;
    case 6:
        MainUI::showUI("TreasureUI");
        break;
    case 7:
        Global::showAddDynamicConfirm();
        break;
    default:
        break;
    }
}

const MainPanel& panel()
{
    static const MainPanel p{.name = "RewardUI",
                             .show = [](const engine::Json& argument) { show(panelArgument(argument, "tab", 1)); },
                             .hide = [] { hide(); },
                             .getPanel = [] { return getPanel(); }};
    return p;
}

void show(int tab)
{
    if (mRoot)
        return;
    build(tab);
}

void hide()
{
    // Taking mRoot away first makes the node's exit callback, which fires during the removal, find
    // no current panel and do nothing. The local pointer keeps the layout alive until the node is
    // off the stage.
    auto root = std::move(mRoot);
    mRoot.reset();
    if (root)
        root->node()->removeFromParent();
    forgetViews();
}

engine::NodePtr getPanel() { return mRoot ? mRoot->node() : nullptr; }
int currentTab() { return mTab; }
// The tab is clamped to the array's bounds, so a number outside them gives the nearest list rather
// than a read past the end.
const std::vector<RowRecord>& rows(int tab) { return mLists[static_cast<size_t>(std::clamp(tab, 0, 3))]; }
std::shared_ptr<CCBNode> layout() { return mRoot; }
std::shared_ptr<CCBNode> header() { return mHeader; }
std::shared_ptr<CCBNode> signInPage() { return mSignIn; }
int selectedChest() { return mSelected; }

// Null for a row the table has not asked for yet, and for every row after forgetViews, so callers
// must check the result.
std::shared_ptr<CCBNode> cell(int tab, long long id)
{
    const auto& cells = mCells[static_cast<size_t>(std::clamp(tab, 0, 3))];
    auto it = cells.find(id);
    return it == cells.end() ? nullptr : it->second;
}

void reset()
{
    hide();
    for (auto& list : mLists)
        list.clear();
    mResort = false;
    mTab = 1;
    mSelected = 1;
}

}  // namespace RewardUI
