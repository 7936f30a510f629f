/*
 * Runs the mail panel: one table that moves between a friend tab and a system tab, rows that
 * unfold on a touch, and the requests that take attachments. A finished mail fetch calls
 * `mRefresh`, which leads to refresh(); that rebuilds the lists, unread counts and friend
 * attachments from MailData and reloads the table. The table's callbacks read this shared state
 * through current(), so the state has to change before a reload. build() creates the panel and
 * sets `mRefresh`; hide() and leaving the stage clear it, so a late fetch does not touch a panel
 * that has gone.
 */
#include "ui/MailUI.hpp"

#include "ui/RowActions.hpp"
#include "account/AnswerValue.hpp"
#include "account/MailCache.hpp"
#include "account/Server.hpp"
#include "account/ServerRequests.hpp"
#include "core/Behavior.hpp"
#include "core/CCBPool.hpp"
#include "core/CommonFunc.hpp"
#include "core/Dialogs.hpp"
#include "core/Global.hpp"
#include "core/GlobalText.hpp"
#include "core/ItemIcons.hpp"
#include "core/StringUtil.hpp"
#include "engine/Clock.hpp"
#include "engine/ControlButton.hpp"
#include "engine/Label.hpp"
#include "engine/SpriteFrameCache.hpp"
#include "engine/TableView.hpp"
#include "ui/HomeUI.hpp"
#include "ui/ItemView.hpp"
#include "ui/MainUI.hpp"
#include "ui/RewardFlyUp.hpp"

#include <algorithm>
#include <limits>

namespace MailUI {
namespace {

const std::string kPanelLayout = "ccbUI/MAIL_MAIN.ccbi";
const std::string kRowLayout = "ccbUI/MAIL_TAB.ccbi";
const std::string kSheet = "ui/Mail.plist";
// The fly-up a row's take puts on it, one a row.
constexpr int kFlyUpTag = 5301;
// The row's background stands this far inside the row, above and below.
constexpr float kRowMargin = 3.f;

CCBNodePtr mLayout;
// The layout is given the address of this table, so the table lives at file level and outlasts
// every panel.
engine::LayoutCallbackTable mOwner;
std::shared_ptr<engine::TableView> mTable;
engine::NodePtr mScrollbar;
// Set while the panel exists: what a finished fetch runs.
std::function<void()> mRefresh;
// The extra height of the unfolding before, for the offset's correction.
std::optional<float> mPreviousExtra;

// The row and text heights are kept unscaled; each use multiplies them by this factor. A new size
// has to do the same, or rows and cells no longer match.
float scale() { return Global::scaleFactor; }

void showError(const engine::Json& payload)
{
    // An answer without an error key falls back to the general network message, so the player is
    // told about every failure.
    const std::string key = Server::errorKey(payload);
    Global::showMessageConfirmWithID(key.empty() ? "HintNetError" : key);
}

// 0 is no attachment, 1 gold, 2 diamonds, 3 energy, and anything above 3 an item named by
// attach_id. A record without the field reads as 0. refresh() keeps only records that are objects,
// so the key lookup always has an object to work on.
int attachType(const MailItem& mail) { return AnswerValue::wholeInt(mail.record.value("attach_type", engine::Json(0))); }
long long attachCount(const MailItem& mail) { return AnswerValue::whole(mail.record.value("attach_count", engine::Json(0))); }
std::string attachId(const MailItem& mail) { return AnswerValue::text(mail.record, "attach_id"); }
long long mailTime(const MailItem& mail) { return AnswerValue::whole(mail.record.value("mail_time", engine::Json(0))); }
// The id stays a Json value, since the read marks of MailData take it in that form; receiveOne()
// turns it into text for its request.
engine::Json mailId(const MailItem& mail) { return mail.record.value("mail_id", engine::Json()); }

// Tabs count from 1 and the lists from 0, so tab 3 is the list at index 2. The clamp turns a stray
// tab number into the nearest list and prevents an index out of range.
std::vector<MailItemPtr>& listOf(int tab) { return mLists[static_cast<size_t>(std::clamp(tab, 1, 3) - 1)]; }

void sortNewestFirst(std::vector<MailItemPtr>& list)
{
    // Times 100, 300, 200 come out as 300, 200, 100. The sort is stable, so mails of the same time
    // keep the order refresh() read them in, a notice ahead of a system mail.
    std::stable_sort(list.begin(), list.end(), [](const MailItemPtr& a, const MailItemPtr& b) { return mailTime(*a) > mailTime(*b); });
}

void showBadges()
{
    for (int tab : {kFriendTab, kSystemTab}) {
        const int count = mUnread[static_cast<size_t>(tab - 1)];
        const std::string n = std::to_string(tab);
        setOutletShown(mLayout, "TabText" + n, count > 0);
        setOutletShown(mLayout, "TabPoint" + n, count > 0);
        if (count > 0)
            setOutletText(mLayout, "TabText" + n, std::to_string(count));
    }
}

void showTabArt()
{
    for (int tab : {kFriendTab, kSystemTab}) {
        const std::string name = "T0" + std::to_string(tab);
        const bool on = tab == mTab;
        setOutletShown(mLayout, name, !on);
        setOutletShown(mLayout, name + "_T", !on);
        setOutletShown(mLayout, name + "_HL", on);
        setOutletShown(mLayout, name + "_HL_T", on);
    }
}

void showFooter()
{
    const bool friends = mTab == kFriendTab;
    for (const char* outlet : {"StartButton", "ActiveBG", "CCLabelTTF2", "CCScale9Sprite2"})
        setOutletShown(mLayout, outlet, friends);
    for (const char* outlet : {"SystemBG", "CCLabelTTF1", "CCScale9Sprite1"})
        setOutletShown(mLayout, outlet, !friends);
    // The button follows the friend list whichever tab is open. On the friend tab one of the two
    // titles shows, the plain one with mails and the grey one without; on the system tab both are
    // hidden.
    const bool any = !listOf(kFriendTab).empty();
    setOutletShown(mLayout, "ReceiveAllTitle", friends && any);
    setOutletShown(mLayout, "ReceiveAllGray", friends && !any);
    if (auto button = mLayout ? mLayout->outlet<engine::ControlButton>("StartButton") : nullptr)
        button->setEnabled(friends && any);
}

void showEmpty() { setOutletShown(mLayout, "CCLabelEmpty", current().empty()); }

// The table into the holder of the current tab: Node1 holds tab 3, Node2 tab 2.
void placeTable()
{
    if (!mLayout || !mTable)
        return;
    auto shown = mLayout->outlet(mTab == kSystemTab ? "Node1" : "Node2");
    auto hidden = mLayout->outlet(mTab == kSystemTab ? "Node2" : "Node1");
    if (hidden)
        hidden->setVisible(false);
    if (!shown)
        return;
    shown->setVisible(true);
    // The same table and scrollbar serve both tabs and change parents. A node can have only one
    // parent, so each is taken out of the old holder before it joins the new one; a node already
    // in place is left alone.
    for (const auto& node : {engine::NodePtr(mTable), mScrollbar}) {
        if (!node || node->getParent() == shown.get())
            continue;
        if (node->getParent())
            node->removeFromParent();
        shown->addChild(node);
    }
    // The two holders may differ in size, and cellSize() takes the row width from the view, so the
    // size is set again on each move.
    mTable->setViewSize(shown->getContentSize());
}

// Puts the row's take on the row at once: the amount over the attachment's picture, at the row's
// left edge, replacing the row's earlier one.
void playFlyUp(const MailItem& mail)
{
    // The mail knows its row only through a weak pointer. A row that has been scrolled away and
    // released gives null, and then there is nothing to play on.
    auto row = mail.node.lock();
    if (!row)
        return;
    const int type = attachType(mail);
    engine::NodePtr icon;
    switch (type) {
    case 1: icon = Global::showGoldIcon(std::nullopt); break;
    case 2: icon = Global::showDiamondIcon(std::nullopt); break;
    case 3: icon = Global::showPowerIcon(std::nullopt); break;
    default: icon = Global::showItemIcon(attachId(mail)); break;
    }
    auto fly = RewardFlyUp::create(RewardFlyUp::Tower, std::to_string(attachCount(mail)), false);
    if (auto holder = fly->outlet("TowerNode"); holder && icon)
        holder->addChild(icon);
    auto node = row->node();
    if (auto old = node->getChildByTag(kFlyUpTag))
        old->removeFromParent();
    fly->node()->setTag(kFlyUpTag);
    fly->node()->setPosition(0.f, node->getContentSize().height / 2.f);
    node->addChild(fly->node(), 10);
}

// The row's content; the unfolded row shows the whole text and measures what it adds.
CCBNodePtr buildRow(size_t index)
{
    const auto& list = current();
    // Returning null leaves the cell empty, so an index past the end of a list that has shrunk
    // does no harm.
    if (index >= list.size())
        return nullptr;
    const MailItemPtr mail = list[index];
    RowActions::bind<MailItem>(mail, {{"onClickReceiveButton", receiveOne}}, {"onClickItemButton"});
    std::weak_ptr<MailItem> weak = mail;
    // The release callback has to know which row it belongs to, but the row exists only after the
    // call below. The box is filled right after it, weakly, so that the callback does not keep its
    // own row alive.
    auto holder = std::make_shared<std::weak_ptr<CCBNode>>();
    auto ccb = CCBPool::allocAutoDealloc(kRowLayout, mail->owner.get(), [weak, holder] {
        // A reload can build a new row for this mail before the old one is released. The link is
        // cleared only if it still leads to the old row; otherwise playFlyUp() would lose the new
        // one.
        if (auto m = weak.lock(); m && m->node.lock() == holder->lock())
            m->node.reset();
    });
    *holder = ccb;
    mail->node = ccb;
    // A pooled row can come back with the fly-up of the mail it showed before.
    if (auto old = ccb->node()->getChildByTag(kFlyUpTag))
        old->removeFromParent();

    const int type = attachType(*mail);
    setOutletShown(ccb, "ItemButton", false);
    if (mail->kind == MailKind::Notice) {
        setOutletShown(ccb, "OpenSprite", false);
        setOutletShown(ccb, "ReceiveButton", false);
    } else {
        setOutletShown(ccb, "ReceiveButton", true);
        setOutletShown(ccb, "GoldCCSprite", type == 1);
        setOutletShown(ccb, "DiamondCCSprite", type == 2);
        setOutletShown(ccb, "DynamicSprite2", type == 3);
        setOutletShown(ccb, "OpenSprite", type == 0);
        // The holder is emptied for all types, so an item icon from an earlier use does not stay
        // beside a gold or energy sign. Only types above 3 need an icon built from the item id.
        if (auto button = ccb->outlet("ButtonNode")) {
            button->removeAllChildren();
            if (type > 3)
                if (auto icon = Global::showItemIcon(attachId(*mail))) {
                    icon->setScale(0.5f);
                    button->addChild(icon);
                }
        }
    }
    const long long count = attachCount(*mail);
    setOutletShown(ccb, "QuantitySprite", type != 0);
    setOutletShown(ccb, "Quantity", type != 0);
    if (type != 0) {
        setOutletText(ccb, "Quantity", "x" + std::to_string(count));
        // The badge is widened before the count is placed, because the placement is given the
        // badge as well.
        auto badge = ccb->outlet("QuantitySprite");
        if (badge)
            badge->setScaleX(quantityScale(count));
        auto quantity = ccb->outlet<engine::Label>("Quantity");
        if (auto slot = ccb->outlet("ReceiveButton"); quantity && slot)
            Global::placeCountInSlot(*quantity, *slot, badge.get());
    }
    setOutletText(ccb, "name", mail->kind == MailKind::Friend ? AnswerValue::text(mail->record, "source_name")
                                                              : Global::getMessage("MailResource"));
    const bool unfolded = mUnfolded && *mUnfolded == index;
    setOutletText(ccb, "text", Global::mailText(AnswerValue::text(mail->record, unfolded ? "content" : "title")));
    auto text = ccb->outlet("text");
    float extra = 0.f;
    if (unfolded && text) {
        // The extra height is the part of the full text that goes beyond the folded space, and
        // never less than 0. With 100 of text and 40 of folded space it is 60. It is stored in
        // `mExtraHeight`, where cellSize() picks it up at the next reload.
        extra = std::max(0.f, text->getContentSize().height - kFoldedTextHeight * scale());
        mExtraHeight = extra;
    }
    // A pooled row keeps the look of its last use: the background is set for folded rows too.
    if (auto bg = ccb->outlet("mail_bg"))
        bg->setContentSize({bg->getContentSize().width, (kRowHeight - 2.f * kRowMargin) * scale() + extra});
    // Heights grow upward from the bottom edge, so the content is raised by the extra height and
    // stays at the top of the taller row. A folded row gets 0 here, which undoes the shift of a
    // pooled one.
    if (auto root = ccb->outlet("root_node"))
        root->setPositionY(extra);
    // This must be the same sum as in cellSize(), or the row would overlap its neighbour or leave
    // a gap.
    ccb->node()->setContentSize({ccb->node()->getContentSize().width, kRowHeight * scale() + extra});
    if (auto picture = ccb->outlet("PictureNode")) {
        picture->removeAllChildren();
        engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(kSheet);
        picture->addChild(engine::Sprite::createWithSpriteFrameName("MailNew_SystemHead1.png"));
    }
    setOutletText(ccb, "time", Global::mailAge(engine::Clock::now() - mailTime(*mail)));
    return ccb;
}

void makeTable()
{
    engine::TableViewDataSource source;
    source.numberOfCells = [](engine::TableView&) { return current().size(); };
    source.cellSize = [](engine::TableView& table, size_t i) {
        const float extra = mUnfolded && *mUnfolded == i ? mExtraHeight : 0.f;
        return engine::Size{table.getViewSize().width, kRowHeight * scale() + extra};
    };
    source.cellAtIndex = [](engine::TableView& table, size_t i) {
        auto cell = table.dequeueCell();
        if (!cell)
            cell = engine::TableViewCell::create();
        // An old cell still holds the row of another mail. It is emptied first, so that buildRow()
        // adds to a clean cell.
        cell->removeAllChildren();
        if (auto ccb = buildRow(i)) {
            auto node = ccb->node();
            if (node->getParent())
                node->removeFromParent();
            // The row is anchored at its lower left corner to fill the cell from the cell's own
            // origin.
            node->setAnchorPoint({0.f, 0.f});
            node->setPosition(0.f, 0.f);
            cell->addChild(node);
        }
        return cell;
    };
    auto holder = mLayout->outlet("Node2");
    mTable = engine::TableView::create(std::move(source), holder ? holder->getContentSize() : engine::Size{});
    mTable->setVerticalFillOrder(engine::TableFillOrder::TopDown);
    mTable->setCellTouchedHandler([](engine::TableView&, engine::TableViewCell& cell) { unfold(cell.getIdx()); });
    mScrollbar = CommonFunc::createScrollbar(mTable);
}

void bindPanel()
{
    mOwner.set("onClickT02Button", [] { onClickTab(kFriendTab); });
    mOwner.set("onClickT03Button", [] { onClickTab(kSystemTab); });
    mOwner.set("onClickStartButton", [] { receiveAll(); });
    mOwner.set("onClickCancel", [] {
        Behavior::logEvent("CloseMailPage");
        Global::playButtonSound();
        MainUI::showUI(HomeUI::panel());
    });
}

void build()
{
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(kSheet);
    bindPanel();
    mLayout = CCBNode::create(kPanelLayout, &mOwner);
    // The table starts empty; the fetch's refresh fills it.
    for (auto& list : mLists)
        list.clear();
    mTab = kFriendTab;
    mUnfolded.reset();
    mPreviousExtra.reset();
    mExtraHeight = 0.f;
    setOutletText(mLayout, "Title", Global::getMessage("HintUiMainPanel_MailUI"));
    for (const char* tab : {"T02_T", "T02_HL_T"})
        setOutletText(mLayout, tab, Global::getMessage("HintUiMail_1"));
    for (const char* tab : {"T03_T", "T03_HL_T"})
        setOutletText(mLayout, tab, Global::getMessage("HintUiMail_2"));
    for (const char* title : {"ReceiveAllTitle", "ReceiveAllGray"})
        setOutletText(mLayout, title, Global::getMessage("HintUiMail_3"));
    setOutletText(mLayout, "CCLabelTTF1", Global::getMessage("HintUiMail_4"));
    setOutletText(mLayout, "CCLabelTTF2", Global::getMessage("HintUiNewMail_1"));
    setOutletText(mLayout, "CCLabelEmpty", Global::getMessage("MailNoReceived"));
    for (const char* badge : {"TabText2", "TabPoint2", "TabText3", "TabPoint3"})
        setOutletShown(mLayout, badge, false);
    if (auto tab = MainUI::tabNode())
        tab->addChild(mLayout->node(), 1);
    // Leaving the stage (a new main scene) forgets the panel and its table.
    std::weak_ptr<CCBNode> weak = mLayout;
    // The callback holds the layout weakly, because the layout's own node stores it and a strong
    // pointer would keep both alive for good. Comparing with `mLayout` matters when a newer panel
    // has been built: an old one that leaves late must not wipe the state of the new one.
    mLayout->node()->setOnExitCallback([weak] {
        auto self = weak.lock();
        if (self && self == mLayout && !self->node()->isRunning()) {
            mLayout.reset();
            mTable.reset();
            mScrollbar.reset();
            mRefresh = nullptr;
        }
    });
    makeTable();
    // The table has to exist before it is placed, and it needs its holder's size before the first
    // reload, since the cells take their width from it.
    placeTable();
    showTabArt();
    showFooter();
    mTable->reloadData();
    showEmpty();
    mRefresh = [] { refresh(); };
}

// After a take: the next fetch refreshes the panel, if it is still open.
void refreshAfterFetch()
{
    // The callback asks for `mRefresh` when the fetch ends, not now, because the panel may close
    // in between. It uses the same key as beforeShowUI(), the one hide() removes.
    MailData::AddCallback("MailUI", [] {
        if (mRefresh)
            mRefresh();
    });
}

MailKind kindOf(const std::string& list)
{
    if (list == "friend_mail")
        return MailKind::Friend;
    return list == "notice_mail" ? MailKind::Notice : MailKind::System;
}

}  // namespace

const MainPanel& panel()
{
    static const MainPanel p{.name = "MailUI",
                             .show = [](const engine::Json&) { show(); },
                             .hide = [] { hide(); },
                             .getPanel = [] { return getPanel(); },
                             .beforeShowUI = [](std::function<void()> done) { beforeShowUI(std::move(done)); }};
    return p;
}

void beforeShowUI(std::function<void()> done)
{
    // `done` runs first because it may be what shows the panel: build() sets `mRefresh`, and only
    // then can the second step fill the new table.
    MailData::AddCallback("MailUI", [done] {
        if (done)
            done();
        if (mRefresh)
            mRefresh();
    });
}

void show()
{
    Behavior::logEvent("ClickMailPage");
    // A panel that already hangs in the tab node is kept with its tab, place and unfolded row. One
    // that belongs to an earlier tab node is dropped and built anew.
    if (mLayout && mLayout->node()->getParent() == MainUI::tabNode().get())
        return;
    mLayout.reset();
    mTable.reset();
    mScrollbar.reset();
    build();
}

void hide()
{
    MailData::RmCallback("MailUI");
    // Taking the node off the stage can run the exit callback from build(), which clears `mLayout`
    // itself. Nothing after this call may use `mLayout` without a new test.
    if (mLayout)
        mLayout->node()->removeFromParent();
    mLayout.reset();
    mTable.reset();
    mScrollbar.reset();
    mRefresh = nullptr;
}

engine::NodePtr getPanel() { return mLayout && mLayout->node()->isVisibleOnStage() ? mLayout->node() : nullptr; }

CCBNodePtr layout() { return mLayout; }

std::shared_ptr<engine::TableView> tableView() { return mTable; }

const std::vector<MailItemPtr>& current() { return listOf(mTab); }

void refresh()
{
    for (auto& list : mLists)
        list.clear();
    // The counts and attachments are added up again from nothing below; without clearing them each
    // fetch would add to the last one.
    mUnread = {};
    mFriendAttachments.clear();
    const engine::Json& data = MailData::GetMailData();
    // Friend mails fill their own list, while notices and system mails share the other. A kind
    // that is missing or no array is skipped and leaves the rest intact.
    for (const char* kind : {"notice_mail", "friend_mail", "system_mail"}) {
        const engine::Json* mails = AnswerValue::member(data, kind);
        if (!mails || !mails->is_array())
            continue;
        for (const auto& record : *mails) {
            if (!record.is_object())
                continue;
            auto mail = std::make_shared<MailItem>();
            mail->record = record;
            mail->kind = kindOf(kind);
            const int tab = mail->kind == MailKind::Friend ? kFriendTab : kSystemTab;
            // Only friend attachments are noted, because receiveAll() works on the friend tab
            // alone and shows this list as its reward.
            if (mail->kind == MailKind::Friend)
                mFriendAttachments.push_back({attachType(*mail), attachCount(*mail), attachId(*mail)});
            listOf(tab).push_back(mail);
            if (!MailData::IsMailRead(mailId(*mail)))
                ++mUnread[static_cast<size_t>(tab - 1)];
        }
    }
    // Lists and counts are brought up to date even without a panel; what follows only concerns the
    // view.
    if (!mLayout)
        return;
    showBadges();
    for (int tab : {kFriendTab, kSystemTab})
        sortNewestFirst(listOf(tab));
    // The unfolded row is kept as a position. If the list has become shorter than that, the
    // position is dropped before the table asks for its height.
    if (mUnfolded && *mUnfolded >= current().size())
        mUnfolded.reset();
    if (mTable) {
        // A list first filled shows its head; one filled before keeps its place.
        const bool first = mTable->getNumberOfCells() == 0;
        // The cell count was read before this call, as the table reports the new one afterwards.
        mTable->reloadData();
        // The unfolded row measured its text again; its cell takes the new height.
        if (mUnfolded)
            mTable->reloadData();
        if (first)
            mTable->setContentOffset(mTable->minContainerOffset());
    }
    showEmpty();
    showFooter();
}

void onClickTab(int tab)
{
    if (tab == mTab || (tab != kFriendTab && tab != kSystemTab))
        return;
    Behavior::logEvent(tab == kFriendTab ? "ClickAtttachMailTab" : "ClickSystemMailTab", false);
    Global::playButtonSound();
    // The tab changes first, because the calls below and the table's callbacks all read it.
    mTab = tab;
    placeTable();
    showTabArt();
    showFooter();
    sortNewestFirst(listOf(tab));
    // The position means nothing in the other list. The measured heights go with it, so the first
    // row unfolded there is corrected by its full extra height.
    mUnfolded.reset();
    mPreviousExtra.reset();
    mExtraHeight = 0.f;
    if (mTable) {
        mTable->reloadData();
        mTable->setContentOffset(mTable->minContainerOffset());
    }
    showEmpty();
}

void unfold(size_t index)
{
    const auto& list = current();
    // A touch on the row that is already unfolded does nothing; it folds only when another row is
    // unfolded or the tab changes.
    if (!mTable || index >= list.size() || (mUnfolded && *mUnfolded == index))
        return;
    engine::Vec2 offset = mTable->getContentOffset();
    mUnfolded = index;
    mExtraHeight = 0.f;
    // The height is known only after the row has been built with its full text. This call builds
    // it and stores the measure, and the reload after it lays out all cells with the right height.
    mTable->updateCellAtIndex(index);
    mTable->reloadData();
    const float extra = mExtraHeight;
    // The list fills from the top while the offset counts from the bottom, so the offset goes down
    // by what the list has grown. If the row before added 40 and this one adds 100, y drops by 60;
    // if this one adds only 10, y rises by 30.
    offset.y -= mPreviousExtra ? extra - *mPreviousExtra : extra;
    mPreviousExtra = extra;
    mTable->setContentOffset(offset);
    // Reading a notice or a system mail marks it read; a friend mail goes once its gift is taken.
    const MailItemPtr& mail = list[index];
    if (mail->kind != MailKind::Friend && !MailData::IsMailRead(mailId(*mail))) {
        MailData::SetMailRead(mailId(*mail));
        // Notices and system mails are counted together under the system tab. The floor of 0 keeps
        // the badge from going negative.
        int& unread = mUnread[static_cast<size_t>(kSystemTab - 1)];
        unread = std::max(0, unread - 1);
        showBadges();
    }
}

void receiveOne(const MailItemPtr& mail)
{
    if (!mail || mail->kind == MailKind::Notice)
        return;
    Behavior::logEvent("ClickAttachMailGet");
    Global::playButtonSound();
    const int type = attachType(*mail);
    // The fly-up starts before the answer is in. A mail without an attachment still sends the
    // request but plays nothing.
    if (type != 0)
        playFlyUp(*mail);
    // The id is copied now, since the answer arrives later and a refresh may have replaced the
    // mail by then.
    const std::string heroId = attachId(*mail);
    Server::GetMailAttach(AnswerValue::idText(mailId(*mail)), [heroId](int status, const engine::Json& payload) {
        if (status != 0) {
            showError(payload);
            return;
        }
        refreshAfterFetch();
        // An attachment whose id is a hero key gets the full reveal; other ids have had their
        // fly-up already.
        if (!heroId.empty() && Global::TowerCsv.find(heroId))
            ItemView::showGetTowerEffect(heroId);
    });
}

void receiveAll()
{
    if (mTab != kFriendTab || listOf(kFriendTab).empty())
        return;
    Behavior::logEvent("ClickGetAllAttach");
    Global::playButtonSound();
    Server::GetMassAttachMail(1, [](int status, const engine::Json& payload) {
        if (status != 0) {
            showError(payload);
            return;
        }
        // The reward shown is the list gathered by the last refresh(), so it has to be read before
        // the next fetch rebuilds it.
        Global::showMailReward2(mFriendAttachments);
        refreshAfterFetch();
    });
}

float quantityScale(long long count)
{
    // One digit more for each power of ten the count is above: 100 is two, 101 three.
    int digits = 1;
    for (long long power = 10; count > power; power *= 10) {
        ++digits;
        // Another multiplication would overflow a long long, so the loop ends here for counts
        // above 10 to the power of 18.
        if (power > std::numeric_limits<long long>::max() / 10)
            break;
    }
    // One or two digits keep the normal width. From three on it grows by 0.4 a digit: 101 gives
    // 1.2 and 12345 gives 2. Zero and negative counts are treated as one digit.
    return digits > 2 ? 0.4f * static_cast<float>(digits) : 1.f;
}

void reset()
{
    // The panel goes first, while its data is still there. Unlike hide(), this also forgets the
    // lists, the counts and the chosen tab.
    hide();
    for (auto& list : mLists)
        list.clear();
    mUnread = {};
    mFriendAttachments.clear();
    mTab = kFriendTab;
    mUnfolded.reset();
    mExtraHeight = 0.f;
    mPreviousExtra.reset();
}

}  // namespace MailUI
