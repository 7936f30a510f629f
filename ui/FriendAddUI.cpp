/*
 * Runs one add-friend panel whose widgets and rows live in namespace state. The rows given to
 * show, a search answer and another batch all pass through fill, which replaces mRows and reloads
 * the table. The table then asks back for its count and cells from mRows, so any change to mRows
 * needs a reload after it. Requests answer later through callbacks, where status 0 means success;
 * the panel may be gone by then, so the notice and the reloads after a friend request test their
 * pointers.
 */
#include "ui/FriendAddUI.hpp"

#include "account/AnswerValue.hpp"
#include "account/Server.hpp"
#include "account/ServerRequests.hpp"
#include "core/Dialogs.hpp"
#include "core/Global.hpp"
#include "core/GlobalText.hpp"
#include "core/CommonFunc.hpp"
#include "engine/EditBox.hpp"
#include "engine/TableView.hpp"
#include "ui/FriendInfoUI.hpp"
#include "ui/FriendUI.hpp"
#include "ui/MainUI.hpp"

#include <algorithm>

namespace FriendAddUI {
namespace {

using FriendRows::FriendRow;
using FriendRows::FriendRowPtr;

CCBNodePtr mLayout;
engine::LayoutCallbackTable mOwner;
std::shared_ptr<engine::EditBox> mField;
std::shared_ptr<engine::TableView> mTable;

void showError(const engine::Json& payload)
{
    // An answer without an error key is reported as a network error, so a failure never opens an
    // empty message.
    const std::string key = Server::errorKey(payload);
    Global::showMessageConfirmWithID(key.empty() ? "HintNetError" : key);
}

void notice()
{
    if (mLayout)
        CommonFunc::showToast(mLayout->outlet("Layer"), Global::getMessage("HintSendFriendSucc"), 0.f, -200.f);
}

void fill(const engine::Json* rows)
{
    // The new rows replace the old ones before the reload, because the table reads mRows while it
    // reloads.
    mRows = FriendRows::readAll(rows, false);
    FriendRows::reloadFromTop(mTable);
}

void openProfile(const FriendRowPtr& row)
{
    FriendInfoUI::show(MainUI::tabNode(), Global::centerPoint, {row->uin, std::string(), row->icon, row->level, std::nullopt});
}

CCBNodePtr buildRow(size_t i)
{
    if (i >= mRows.size())
        return nullptr;
    // The row is held by its own shared pointer, so it outlives an erase from mRows while the cell
    // is being built.
    const FriendRowPtr row = mRows[i];
    FriendRows::bind(row, {{"PlayerInformation", openProfile}, {"onClickAddFriend", addOne}});
    auto ccb = FriendRows::buildRow(row, false);
    FriendRows::showBody(ccb, 3);
    FriendRows::showHoursAway(ccb, row->logindiff);
    // A player who may be added has nothing to give or tick.
    setOutletShown(ccb, "OthersSwitchNode", false);
    setOutletShown(ccb, "SelectNode", false);
    return ccb;
}

void build()
{
    // The panel is only hidden here, so coming back finds it built.
    mOwner.set("onClickCancel", [] {
        Global::playButtonSound();
        hide();
        FriendUI::show();
    });
    mOwner.set("onClickhuanButton", [] {
        Global::playButtonSound();
        anotherBatch();
    });
    mOwner.set("onclicksearchfriend", [] {
        Global::playButtonSound();
        search();
    });
    mOwner.set("onClickalladdButton", [] {
        Global::playButtonSound();
        addAll();
    });
    // The delete panel's controls of the shared layout do nothing here.
    for (const char* idle : {"onClickquanxuanButton", "onClickshanchuButton"})
        mOwner.set(idle, [] {});
    mLayout = CCBNode::create(FriendRows::PANEL_LAYOUT, &mOwner);
    setOutletText(mLayout, "Title", Global::getMessage("HintUiFriend_3"));
    setOutletText(mLayout, "Name", Global::getMessage("HintUiFriend_14"));
    setOutletText(mLayout, "SearchTitle", Global::getMessage("HintUiFriend_10"));
    setOutletText(mLayout, "huan", Global::getMessage("HintUiFriend_9"));
    setOutletText(mLayout, "alladdTitle", Global::getMessage("HintUiFriend_11"));
    for (const char* name : {"quanxuanButton", "quanxuan", "shanchuButton", "shanchu"})
        setOutletShown(mLayout, name, false);
    mField = FriendRows::makeNameField(mLayout);
    if (auto tab = MainUI::tabNode())
        tab->addChild(mLayout->node(), 2);
    // A strong pointer here would make the layout own itself through its node's callback and never
    // be freed.
    std::weak_ptr<CCBNode> weak = mLayout;
    mLayout->node()->setOnExitCallback([weak] {
        auto self = weak.lock();
        // Only the current layout clears the state, and only when its node has stopped running;
        // the exit of an older layout changes nothing.
        if (self && self == mLayout && !self->node()->isRunning()) {
            mLayout.reset();
            mField.reset();
            mTable.reset();
        }
    });
    mTable = FriendRows::makeList(mLayout, [] { return mRows.size(); }, buildRow);
}

}  // namespace

void show(const engine::Json& rows)
{
    // The tab node is another one when the main scene has been built anew. The old panel hangs
    // under a node no longer shown, so it is dropped and built again.
    if (mLayout && mLayout->node()->getParent() != MainUI::tabNode().get())
        reset();
    if (!mLayout)
        build();
    mLayout->node()->setVisible(true);
    // Comes after build, which makes the table that fill reloads.
    fill(&rows);
}

void hide()
{
    if (mLayout)
        mLayout->node()->setVisible(false);
}

CCBNodePtr layout() { return mLayout; }
std::shared_ptr<engine::EditBox> nameField() { return mField; }
std::shared_ptr<engine::TableView> tableView() { return mTable; }

void addOne(const FriendRowPtr& row)
{
    Global::playButtonSound();
    // The answer arrives later, so the callback keeps its own copy of the id instead of relying on
    // the row.
    const std::string uin = row->uin;
    Server::AddFriend({uin}, [uin](int status, const engine::Json& payload) {
        if (status != 0) {
            showError(payload);
            return;
        }
        // The notice waits for the server: a refused request was never sent.
        notice();
        // Searched by id and not by index, since a search or another batch may have replaced mRows
        // during the request. If the player is no longer listed, nothing is erased.
        auto it = std::find_if(mRows.begin(), mRows.end(), [&](const FriendRowPtr& r) { return r->uin == uin; });
        if (it != mRows.end())
            mRows.erase(it);
        if (mTable)
            mTable->reloadData();
    });
}

void addAll()
{
    // The ids are gathered first so that all listed players go out in one request.
    Server::Ids ids;
    for (const auto& row : mRows)
        ids.push_back(row->uin);
    // Nobody listed: nobody to ask.
    if (ids.empty())
        return;
    Server::AddFriend(ids, [](int status, const engine::Json& payload) {
        if (status != 0) {
            showError(payload);
            return;
        }
        notice();
        mRows.clear();
        if (mTable)
            mTable->reloadData();
    });
}

void search()
{
    // An empty or missing field sends no request and leaves the current list standing.
    const std::string text = mField ? mField->getText() : std::string();
    if (text.empty())
        return;
    Server::QueryUser(text, [](int status, const engine::Json& payload) {
        // A failed search lists nobody and says nothing.
        fill(status == 0 ? AnswerValue::member(payload, "user") : nullptr);
    });
}

void anotherBatch()
{
    Server::GetRecommendFriend([](int status, const engine::Json& payload) {
        // On failure the old batch stays listed; fill runs only for a good answer.
        if (status != 0) {
            showError(payload);
            return;
        }
        fill(AnswerValue::member(payload, "recommend"));
    });
}

// Unlike hide, this takes the panel off the stage and forgets its rows and field text, so the next
// show builds anew.
void reset()
{
    if (mLayout)
        mLayout->node()->removeFromParent();
    mLayout.reset();
    mField.reset();
    mTable.reset();
    mRows.clear();
}

}  // namespace FriendAddUI
