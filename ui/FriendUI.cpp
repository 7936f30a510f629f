/*
 * Shows one list of friend requests and friends and sends the player's answers and gifts to the
 * server. beforeShowUI fills mLists, mFriendCount and mDeleteList from a single fetch; show then
 * builds or reuses the layout and selects tab 1, and the table asks buildRow for rows by index out
 * of current(). Button and row handlers start a request and change rows, counters or lists when a
 * successful answer arrives. Since the data may have been fetched again by then, they lock a weak
 * row, search by id or keep their own shared pointers.
 */
#include "ui/FriendUI.hpp"

#include "account/AnswerValue.hpp"
#include "account/PlayerData.hpp"
#include "account/Server.hpp"
#include "account/ServerRequests.hpp"
#include "core/Dialogs.hpp"
#include "core/Global.hpp"
#include "core/GlobalText.hpp"
#include "engine/ControlButton.hpp"
#include "engine/Director.hpp"
#include "engine/SpriteFrameCache.hpp"
#include "engine/TableView.hpp"
#include "ui/FriendAddUI.hpp"
#include "ui/FriendDelUI.hpp"
#include "ui/FriendInfoUI.hpp"
#include "ui/HomeUI.hpp"
#include "ui/MainUI.hpp"

#include <algorithm>

namespace FriendUI {
namespace {

using FriendRows::FriendRow;
using FriendRows::FriendRowPtr;

CCBNodePtr mLayout;
engine::LayoutCallbackTable mOwner;
std::shared_ptr<engine::TableView> mTable;

void showError(const engine::Json& payload)
{
    // A payload without an error key counts as a network failure and gets the general message.
    const std::string key = Server::errorKey(payload);
    Global::showMessageConfirmWithID(key.empty() ? "HintNetError" : key);
}

// Tabs count from 1 and the array from 0, so tab 1 reads mLists[0]; the clamp keeps the index in
// range whatever mTab holds.
std::vector<FriendRowPtr>& current() { return mLists[static_cast<size_t>(std::clamp(mTab, 1, 2) - 1)]; }

// Our TabNode has its origin at the screen's corner: the popup goes to the screen's centre.
void openProfile(const FriendRowPtr& row)
{
    FriendInfoUI::show(MainUI::tabNode(), Global::centerPoint, {row->uin, row->avtar, row->icon, row->level, std::nullopt});
}

// The row's icons and body follow its state: a friend gives, a request waits for an answer.
void paintRow(const FriendRowPtr& row)
{
    // The row refers to its node weakly. Without a live node there is nothing to paint, and the
    // state kept in the row is used at the next build.
    auto ccb = row->node.lock();
    if (!ccb)
        return;
    FriendRows::showBody(ccb, row->accept ? 1 : 2);
    FriendRows::showGift(ccb, row->accept ? row->gift : static_cast<int>(FriendGiftState::Closed));
    setOutletText(ccb, "LoginTime", Global::friendAge(row->logindiff));
    setOutletShown(ccb, "SelectNode", false);
    setOutletShown(ccb, "OthersSwitchNode", true);
    setOutletShown(ccb, "SendPhysicalSwitch", true);
}

CCBNodePtr buildRow(size_t i)
{
    const auto& list = current();
    if (i >= list.size())
        return nullptr;
    const FriendRowPtr row = list[i];
    FriendRows::bind(row, {{"PlayerInformation", openProfile},
                           {"onClickSendPhysicalSwitch", giveOne},
                           {"Jieshou", accept},
                           {"Jujue", refuse}});
    // Built before painting, because paintRow works on the node that row->node refers to.
    auto ccb = FriendRows::buildRow(row, true);
    paintRow(row);
    return ccb;
}

void bindPanel()
{
    mOwner.set("onClickCancel", [] { MainUI::showUI(HomeUI::panel()); });
    mOwner.set("onClickStartButton", [] { onClickAdd(); });
    mOwner.set("onClickDeleteButton", [] { onClickDelete(); });
    mOwner.set("onClickT01Button", [] { onClickTab(1); });
    mOwner.set("onClickT02Button", [] { onClickTab(2); });
    mOwner.set("Yijiantili", [] { giveAll(); });
}

void build()
{
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("ui/Friends.plist");
    bindPanel();
    mLayout = CCBNode::create("ccbUI/Friends.ccbi", &mOwner);
    setOutletText(mLayout, "Title", Global::getMessage("HintUiMainPanel_FriendUI"));
    for (const char* tab : {"T01_T", "T01_HL_T"})
        setOutletText(mLayout, tab, Global::getMessage("HintUiFriend_1"));
    for (const char* tab : {"T02_T", "T02_HL_T"})
        setOutletText(mLayout, tab, Global::getMessage("HintUiFriend_2"));
    setOutletText(mLayout, "StartTitle", Global::getMessage("HintUiFriend_3"));
    setOutletText(mLayout, "DeleteTitle", Global::getMessage("HintUiFriend_4"));
    setOutletText(mLayout, "GiveAllTitle", Global::getMessage("HintUiFriend_5"));
    if (auto tab = MainUI::tabNode())
        tab->addChild(mLayout->node(), 1);
    // Leaving the stage (a new main scene) forgets the panel; the lists live on.
    std::weak_ptr<CCBNode> weak = mLayout;
    // The node owns this callback, so a strong capture of the layout would keep both alive. The
    // comparison with mLayout stops a late exit of an old panel from clearing a newer one.
    mLayout->node()->setOnExitCallback([weak] {
        auto self = weak.lock();
        if (self && self == mLayout && !self->node()->isRunning()) {
            mLayout.reset();
            mTable.reset();
        }
    });
    // Count and rows are read through current() at each reload, so a tab switch needs a reload but
    // no new table.
    mTable = FriendRows::makeList(mLayout, [] { return current().size(); }, buildRow);
}

// The friends held against the list's limit.
void showCount() { setOutletText(mLayout, "TTFRefreshTime", std::to_string(mFriendCount) + "/50"); }

}  // namespace

const MainPanel& panel()
{
    static const MainPanel p{.name = "FriendUI",
                             .show = [](const engine::Json&) { show(); },
                             .hide = [] { hide(); },
                             .getPanel = [] { return getPanel(); },
                             .beforeShowUI = [](std::function<void()> done) { beforeShowUI(std::move(done)); }};
    return p;
}

void beforeShowUI(std::function<void()> done)
{
    // Emptied before the request, so no rows of an earlier fetch are listed if this one fails.
    for (auto& list : mLists)
        list.clear();
    Server::GetUserInfo({"friend"}, [done](int status, const engine::Json& payload) {
        if (status != 0) {
            showError(payload);
        } else if (const auto* section = AnswerValue::member(payload, "friend")) {
            auto& list = mLists[0];
            for (auto& row : FriendRows::readAll(AnswerValue::member(*section, "unaccepted"), true))
                list.push_back(row);
            // Counter and delete list restart here and are rebuilt from the friends below: 2
            // requests and 3 friends give five rows, a count of 3 and three rows to delete.
            mFriendCount = 0;
            mDeleteList.clear();
            for (auto& row : FriendRows::readAll(AnswerValue::member(*section, "friend"), true)) {
                row->accept = true;
                list.push_back(row);
                mDeleteList.push_back(row);
                ++mFriendCount;
            }
        }
        if (done)
            done();
    });
}

void show()
{
    // A layout under another parent belongs to a former main scene; dropping it makes build create
    // one under the present TabNode.
    if (mLayout && mLayout->node()->getParent() != MainUI::tabNode().get()) {
        mLayout.reset();
        mTable.reset();
    }
    if (!mLayout)
        build();
    mLayout->node()->setVisible(true);
    selectTab(1);
}

void hide()
{
    FriendAddUI::hide();
    FriendDelUI::hide();
    if (mLayout)
        mLayout->node()->setVisible(false);
}

engine::NodePtr getPanel() { return mLayout && mLayout->node()->isVisibleOnStage() ? mLayout->node() : nullptr; }

CCBNodePtr layout() { return mLayout; }

std::shared_ptr<engine::TableView> tableView() { return mTable; }

void selectTab(int tab)
{
    // Set before the reload, because current() picks its list by mTab; 0 becomes 1 and 5 becomes
    // 2.
    mTab = std::clamp(tab, 1, 2);
    showCount();
    setOutletShown(mLayout, "TTFRefreshTime", mTab == 1);
    FriendRows::reloadFromTop(mTable);
    for (int t = 1; t <= 2; ++t) {
        const std::string name = "T0" + std::to_string(t);
        // For tab 2, T02_HL and T01 are shown while T01_HL and T02 are hidden.
        const bool on = t == mTab;
        setOutletShown(mLayout, name, !on);
        setOutletShown(mLayout, name + "_T", !on);
        setOutletShown(mLayout, name + "_HL", on);
        setOutletShown(mLayout, name + "_HL_T", on);
    }
}

void onClickTab(int tab)
{
    if (tab == mTab)
        return;
    Global::playButtonSound();
    selectTab(tab);
}

void giveOne(const FriendRowPtr& row)
{
    // Requests and friends whose gift is not in the Give state send nothing; after a success the
    // state is Given, so a further tap stops here.
    if (!row->accept || row->gift != static_cast<int>(FriendGiftState::Give))
        return;
    // A new fetch may free the row while the request runs; the answer then changes nothing.
    std::weak_ptr<FriendRow> weak = row;
    Server::SendFriendStrength({row->uin}, [weak](int status, const engine::Json& payload) {
        if (status != 0) {
            showError(payload);
            return;
        }
        if (auto r = weak.lock()) {
            r->gift = static_cast<int>(FriendGiftState::Given);
            paintRow(r);
        }
    });
}

void giveAll()
{
    // Rows and ids are filled side by side, so the answer marks exactly the rows whose ids were
    // sent. The shared pointers keep them alive until then, and paintRow skips those without a
    // node.
    std::vector<FriendRowPtr> rows;
    Server::Ids ids;
    for (const auto& row : current())
        if (row->accept && row->gift == static_cast<int>(FriendGiftState::Give)) {
            rows.push_back(row);
            ids.push_back(row->uin);
        }
    if (ids.empty())
        return;
    Server::SendFriendStrength(ids, [rows](int status, const engine::Json& payload) {
        if (status != 0) {
            showError(payload);
            return;
        }
        for (const auto& r : rows) {
            r->gift = static_cast<int>(FriendGiftState::Given);
            paintRow(r);
        }
    });
}

void accept(const FriendRowPtr& row)
{
    if (row->accept)
        return;
    std::weak_ptr<FriendRow> weak = row;
    // 0 accepts the request; refuse sends -1 through the same call.
    Server::ReplyAddFriend(row->uin, 0, [weak](int status, const engine::Json& payload) {
        if (status != 0) {
            showError(payload);
            return;
        }
        auto r = weak.lock();
        if (!r)
            return;
        // The row keeps its place in the list and is repainted as a friend; the order changes with
        // the next fetch at the earliest.
        r->accept = true;
        paintRow(r);
        ++mFriendCount;
        showCount();
        // This is PlayerData's own counter, not the one raised above: it falls by one per accepted
        // request, stops at 0, and MSG_FRIEND tells its listeners.
        if (PlayerData::mFriendCount > 0) {
            --PlayerData::mFriendCount;
            engine::Director::getInstance().getEventDispatcher().dispatchCustomEvent(Global::MSG_FRIEND);
        }
        mDeleteList.push_back(r);
    });
}

void refuse(const FriendRowPtr& row)
{
    if (row->accept)
        return;
    // The id is copied because the lists may be refilled before the answer; the row is then
    // searched by id, and finding none is no error.
    const std::string uin = row->uin;
    Server::ReplyAddFriend(uin, -1, [uin](int status, const engine::Json& payload) {
        if (status != 0) {
            showError(payload);
            return;
        }
        auto& list = mLists[0];
        auto it = std::find_if(list.begin(), list.end(), [&](const FriendRowPtr& r) { return r->uin == uin; });
        if (it != list.end())
            list.erase(it);
        if (mTable)
            mTable->reloadData();
    });
}

void onClickAdd()
{
    Server::GetRecommendFriend([](int status, const engine::Json& payload) {
        if (status != 0) {
            showError(payload);
            return;
        }
        // Hidden after a good answer, so a failed request leaves this panel in view under its
        // message.
        if (mLayout)
            mLayout->node()->setVisible(false);
        const auto* list = AnswerValue::member(payload, "recommend");
        FriendAddUI::show(list ? *list : engine::Json::array());
    });
}

void onClickDelete()
{
    if (mLayout)
        mLayout->node()->setVisible(false);
    FriendDelUI::show(mDeleteList);
}

void reset()
{
    if (mLayout)
        mLayout->node()->removeFromParent();
    // The exit callback may have cleared both pointers already during the removal; resetting them
    // again does no harm.
    mLayout.reset();
    mTable.reset();
    for (auto& list : mLists)
        list.clear();
    mDeleteList.clear();
    mTab = 1;
    mFriendCount = 0;
    FriendAddUI::reset();
    FriendDelUI::reset();
}

}  // namespace FriendUI
