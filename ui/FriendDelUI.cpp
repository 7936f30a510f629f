/*
 * Lets the player tick friends and delete them in one request. mFriends holds the friends by uin,
 * mOrder their order, and mVisible fresh copies of those that pass the filter. Ticks belong to the
 * copies: isSelected on the row and the same pointer in mSelection, and both must change together.
 * rebuildVisible replaces the copies, so the selection has to be emptied around it, and
 * refreshDeleteButton has to follow every change of the selection.
 */
#include "ui/FriendDelUI.hpp"

#include "account/Server.hpp"
#include "account/ServerRequests.hpp"
#include "core/Dialogs.hpp"
#include "core/GlobalText.hpp"
#include "engine/ControlButton.hpp"
#include "engine/EditBox.hpp"
#include "engine/TableView.hpp"
#include "ui/FriendUI.hpp"
#include "ui/MainUI.hpp"

namespace FriendDelUI {
namespace {

using FriendRows::FriendRow;
using FriendRows::FriendRowPtr;

CCBNodePtr mLayout;
engine::LayoutCallbackTable mOwner;
std::shared_ptr<engine::EditBox> mField;
std::shared_ptr<engine::TableView> mTable;
// The friend list's order, so the visible rows keep it.
std::vector<std::string> mOrder;

void refreshDeleteButton()
{
    // With nothing ticked the button is disabled; a panel not yet built is passed over.
    if (auto button = mLayout ? mLayout->outlet<engine::ControlButton>("shanchuButton") : nullptr)
        button->setEnabled(mSelection.size() > 0);
}

void paintTick(const FriendRowPtr& row)
{
    // A row holds its cell only weakly. A row without a live cell is skipped, and buildRow paints
    // its tick when the cell is made.
    if (auto ccb = row->node.lock())
        setOutletShown(ccb, "SelectItemYes", row->isSelected);
}

void clearSelection()
{
    // The flags are taken off while the list can still be walked; after clear the rows could no
    // longer be reached from here.
    for (auto n = mSelection.first(); n; n = n->mNext) {
        n->mValue->isSelected = false;
        paintTick(n->mValue);
    }
    mSelection.clear();
}

void rebuildVisible()
{
    mVisible.clear();
    // Walks mOrder because mFriends is keyed by uin and does not keep the friend list's order.
    for (const auto& uin : mOrder) {
        auto it = mFriends.find(uin);
        // A deleted friend's uin stays in mOrder and is passed over here: with A, B, C in mOrder
        // and B gone from mFriends, A and C are listed.
        if (it == mFriends.end() || !it->second->show)
            continue;
        const FriendRow& f = *it->second;
        // The panel works on a copy, so ticks and cell bindings do not touch the friend list's own
        // row. A new field that a cell shows has to be copied here as well.
        auto row = std::make_shared<FriendRow>();
        row->uin = f.uin;
        row->platid = f.platid;
        row->platdisname = f.platdisname;
        row->level = f.level;
        row->avtar = f.avtar;
        row->icon = f.icon;
        row->attack = f.attack;
        row->disname = f.disname;
        row->logindiff = f.logindiff;
        row->dif = f.dif;
        row->gift = f.gift;
        row->accept = true;
        mVisible.push_back(std::move(row));
    }
    FriendRows::reloadFromTop(mTable);
}

CCBNodePtr buildRow(size_t i)
{
    if (i >= mVisible.size())
        return nullptr;
    const FriendRowPtr row = mVisible[i];
    FriendRows::bind(row, {{"onClickSelectEquipButton", toggle}});
    auto ccb = FriendRows::buildRow(row, true);
    FriendRows::showBody(ccb, 1);
    FriendRows::showHoursAway(ccb, row->logindiff);
    setOutletShown(ccb, "SelectNode", true);
    setOutletShown(ccb, "OthersSwitchNode", false);
    setOutletShown(ccb, "SendPhysicalSwitch", false);
    // The tick lives on the row, so a cell built again after scrolling gets it back.
    paintTick(row);
    return ccb;
}

void build()
{
    mOwner.set("onClickCancel", [] {
        Global::playButtonSound();
        hide();
        FriendUI::beforeShowUI([] { FriendUI::show(); });
    });
    mOwner.set("onClickquanxuanButton", [] {
        Global::playButtonSound();
        selectAll();
    });
    mOwner.set("onclicksearchfriend", [] {
        Global::playButtonSound();
        filter();
    });
    mOwner.set("onClickshanchuButton", [] { deleteSelected(); });
    // The add panel's controls of the shared layout do nothing here.
    for (const char* idle : {"onClickhuanButton", "onClickalladdButton"})
        mOwner.set(idle, [] {});
    mLayout = CCBNode::create(FriendRows::PANEL_LAYOUT, &mOwner);
    setOutletText(mLayout, "Title", Global::getMessage("HintUiFriend_4"));
    setOutletText(mLayout, "Name", Global::getMessage("HintUiFriend_14"));
    setOutletText(mLayout, "SearchTitle", Global::getMessage("HintUiFriend_10"));
    setOutletText(mLayout, "quanxuan", Global::getMessage("HintUiFriend_12"));
    setOutletText(mLayout, "shanchu", Global::getMessage("HintUiFriend_13"));
    setOutletShown(mLayout, "alladd", false);
    // This panel asks for no other batch: the button would do nothing.
    setOutletShown(mLayout, "huanButton", false);
    for (const char* name : {"quanxuanButton", "quanxuan", "shanchuButton", "shanchu"})
        setOutletShown(mLayout, name, true);
    mField = FriendRows::makeNameField(mLayout);
    if (auto tab = MainUI::tabNode())
        tab->addChild(mLayout->node(), 2);
    // The table reads mVisible on each reload, so it can be made here while that list is still
    // empty.
    mTable = FriendRows::makeList(mLayout, [] { return mVisible.size(); }, buildRow);
    refreshDeleteButton();
}

}  // namespace

// Finds the filter anywhere in the name and minds case: "nna" matches "Anna", "anna" does not. An
// empty filter matches every name.
bool matches(std::string_view name, std::string_view filter) { return name.find(filter) != std::string_view::npos; }

void show(const std::vector<FriendRowPtr>& friends)
{
    mVisible.clear();
    mFriends.clear();
    mSelection.clear();
    mOrder.clear();
    // A layout under an older tab node cannot be shown on the new stage. build then replaces the
    // field and the table along with it.
    if (mLayout && mLayout->node()->getParent() != MainUI::tabNode().get())
        mLayout.reset();
    if (!mLayout)
        build();
    mLayout->node()->setVisible(true);
    for (const auto& f : friends) {
        // Clears what an earlier filter left, since these rows are shared with the caller and keep
        // their flag between openings.
        f->show = true;
        // emplace refuses a uin already present, so a repeated friend keeps its first row and
        // enters mOrder once.
        if (mFriends.emplace(f->uin, f).second)
            mOrder.push_back(f->uin);
    }
    rebuildVisible();
    refreshDeleteButton();
}

void hide()
{
    // Closing destroys the panel, so each opening starts with an empty name field and no ticks.
    if (mLayout)
        mLayout->node()->removeFromParent();
    mLayout.reset();
    mField.reset();
    mTable.reset();
    mVisible.clear();
    mFriends.clear();
    mSelection.clear();
    mOrder.clear();
}

CCBNodePtr layout() { return mLayout; }
std::shared_ptr<engine::EditBox> nameField() { return mField; }
std::shared_ptr<engine::TableView> tableView() { return mTable; }

void toggle(const FriendRowPtr& row)
{
    Global::playButtonSound();
    if (row->isSelected) {
        row->isSelected = false;
        // The row leaves the selection by its pointer, so it must be the same object that was
        // pushed, not another copy of the friend.
        mSelection.eraseByValue(row);
    } else {
        row->isSelected = true;
        mSelection.pushBack(row);
    }
    paintTick(row);
    refreshDeleteButton();
}

void selectAll()
{
    // Emptied first, or rows already ticked would stand in the selection twice. Only mVisible is
    // walked, so friends hidden by the filter are not selected.
    mSelection.clear();
    for (const auto& row : mVisible) {
        mSelection.pushBack(row);
        row->isSelected = true;
        paintTick(row);
    }
    refreshDeleteButton();
}

void filter()
{
    const std::string text = mField ? mField->getText() : std::string();
    // Every friend is judged anew, so a shorter or empty text brings back those hidden before.
    for (auto& [uin, f] : mFriends)
        f->show = matches(f->disname, text);
    // Has to run before rebuildVisible: otherwise the selection would keep rows that are no longer
    // listed, and a delete would still send their ids.
    clearSelection();
    rebuildVisible();
    refreshDeleteButton();
}

void deleteSelected()
{
    if (mSelection.size() == 0)
        return;
    Global::playButtonSound();
    Server::Ids ids;
    // The ids are copied out of the selection, so the request does not depend on the rows.
    for (auto n = mSelection.first(); n; n = n->mNext) {
        ids.push_back(n->mValue->uin);
        mFriends.erase(n->mValue->uin);
    }
    Server::DeleteFriends(ids, [](int status, const engine::Json& payload) {
        if (status != 0) {
            const std::string key = Server::errorKey(payload);
            Global::showMessageConfirmWithID(key.empty() ? "HintNetError" : key);
            return;
        }
        // The selection is cleared without repainting, because rebuildVisible replaces the rows
        // and their cells right after.
        mSelection.clear();
        rebuildVisible();
        refreshDeleteButton();
    });
}

void reset() { hide(); }

}  // namespace FriendDelUI
