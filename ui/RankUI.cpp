/*
 * Runs a foldable wall of ranking lists: four kinds, each for friends and for the world. update()
 * decides whether the current list can be drawn from its stored rows or needs fetch(), which asks
 * the server for a block of 50 ranks; both ways end in showRows(), which fills the row nodes and
 * reloads the table. Scrolling past either end changes the list's page and calls update() again.
 * mKind and mFriendMode select the current list, so they must be set before update(). initView()
 * has to run first, as it creates the layout and the table.
 */
#include "ui/RankUI.hpp"

#include "account/AnswerValue.hpp"
#include "account/Lord.hpp"
#include "account/PlayerData.hpp"
#include "account/Server.hpp"
#include "account/ServerRequests.hpp"
#include "core/CCBResource.hpp"
#include "core/CommonFunc.hpp"
#include "core/Dialogs.hpp"
#include "core/Global.hpp"
#include "core/GlobalText.hpp"
#include "core/HeadData.hpp"
#include "engine/Clock.hpp"
#include "engine/ControlButton.hpp"
#include "engine/SpriteFrameCache.hpp"
#include "engine/TableView.hpp"
#include "ui/FriendInfoUI.hpp"
#include "ui/MainUI.hpp"

#include <cmath>

namespace RankUI {
namespace {

// The server is asked for 50 ranks at a time, while the wall grows by pages of 10 within that
// block. Pages 1 to 5 share the first block, pages 6 to 10 the second.
constexpr int kBlock = 50;
constexpr int kPage = 10;
constexpr int kPagesPerBlock = kBlock / kPage;
constexpr double kFreshSeconds = 60.0;
constexpr float kRowHeight = 90.f;
// How far the list must be dragged past its top or its bottom before onScroll() turns the page, in
// design points.
constexpr float kPullDown = 150.f;
constexpr float kPushUp = 90.f;
// last_send_time is treated as the time passed since the last gift: at this value or above a new
// gift may go out, and a successful gift sets it back to 0.
constexpr long long kGiftWait = 86400;
// Indexed by mKind - 1, so the order must match the types in typeOf().
const char* const kTitles[] = {"HintList_2", "HintList_5", "HintList_3", "HintList_4"};

CCBNodePtr mLayout;
engine::LayoutCallbackTable mOwner;
std::shared_ptr<engine::TableView> mTable;
// One node per place in a block, reused for whichever block is shown: place 1 serves ranks 1, 51,
// 101 and so on.
std::array<CCBNodePtr, kBlock> mRowNodes;
// The row layouts are created with plain pointers to these tables, so a table must live as long as
// its row node.
std::array<std::shared_ptr<engine::LayoutCallbackTable>, kBlock> mRowOwners;
CCBNodePtr mLoadMore;
// The own row's place within its page (1 to 10), set by a jump in update() and used up by the next
// showRows() that has rows.
std::optional<int> mPendingScroll;
// The rows the table shows now, in order.
std::vector<RankListRow> mShownRows;
// True while onScroll() is turning a page, so that scroll events raised by the reload do not turn
// another.
bool mUpdating = false;
// The first rank of the block each list is waiting for (0: none): a second ask of the same block
// before its answer would only fetch it twice.
std::array<long long, 8> mInFlight{};

// Rounds up for positive a: ceilDiv(11, 10) is 2 and ceilDiv(10, 10) is 1.
int ceilDiv(long long a, int b) { return static_cast<int>((a + b - 1) / b); }
// First rank of the block that holds a page: page 5 gives 1, page 7 gives 50 * (2 - 1) + 1 = 51.
long long blockFirst(int page) { return static_cast<long long>(kBlock) * (ceilDiv(page, kPagesPerBlock) - 1) + 1; }
// Page 7 is the second page of its block, page 10 the fifth.
int placeInBlock(int page) { return (page - 1) % kPagesPerBlock + 1; }
// Rank 50 maps to place 50 and rank 51 back to place 1. The click handlers reverse this with
// blockFirst() of the current page.
int positionOf(long long rank) { return static_cast<int>((rank - 1) % kBlock) + 1; }
bool sameUin(const std::string& a, const std::string& b)
{
    // Ids that both read as numbers are compared by number, so a different spelling of the same
    // number still matches; otherwise the text decides.
    const auto x = AnswerValue::numberKey(a), y = AnswerValue::numberKey(b);
    return x && y ? *x == *y : a == b;
}

void refreshOwnRank()
{
    const auto& list = currentList();
    std::string text = Global::getMessage(kTitles[mKind - 1]) + ":";
    text += list.ownRank > 0 ? std::to_string(list.ownRank) : Global::getMessage("HintList_1");
    setOutletText(mLayout, "MyRank", text);
}

// Gathers the rows from the start of the block to the end of the page, so page 7 gives ranks 51 to
// 70. It stops at the first missing rank, which keeps the result free of gaps; update() takes a
// short result as a sign that rows are missing.
std::vector<RankListRow> collect(const RankList& list, int page)
{
    std::vector<RankListRow> rows;
    for (long long rank = blockFirst(page); rank <= static_cast<long long>(kPage) * page; ++rank) {
        auto it = list.rows.find(rank);
        if (it == list.rows.end())
            break;
        rows.push_back(it->second);
    }
    return rows;
}

void setEnabled(const CCBNodePtr& ccb, const char* name, bool on)
{
    if (auto button = ccb ? ccb->outlet<engine::ControlButton>(name) : nullptr)
        button->setEnabled(on);
}

CCBNodePtr nodeFor(int position)
{
    auto& node = mRowNodes[static_cast<size_t>(position - 1)];
    if (!node) {
        auto& owner = mRowOwners[static_cast<size_t>(position - 1)];
        owner = std::make_shared<engine::LayoutCallbackTable>();
        // The callbacks capture the place, not the rank, because the node outlives the row it
        // shows. The rank is worked out at the click.
        owner->set("onClickPlayerInfo", [position] { onClickPlayerInfo(position); });
        owner->set("onClickSendPhysicalSwitch", [position] { onClickSendPhysicalSwitch(position); });
        node = CCBNode::create(CCBResource::UI::MAIN_RANK_TAB, owner.get());
    }
    return node;
}

// Sets up a row node that may have shown another player, kind or mode before, so what one branch
// shows another must hide again.
void fill(const CCBNodePtr& ccb, const RankListRow& row)
{
    for (int i = 1; i <= 3; ++i)
        setOutletShown(ccb, "Rank" + std::to_string(i), row.rank == i);
    setOutletShown(ccb, "Rank4", row.rank > 3);
    setOutletShown(ccb, "Rank4Badge", row.rank > 3);
    setOutletText(ccb, "Rank4", std::to_string(row.rank));
    const bool own = sameUin(row.uin, Server::Uin);
    setOutletShown(ccb, "BGTab", !own);
    if (auto holder = ccb->outlet("PlayerIconNode")) {
        holder->removeAllChildren();
        holder->addChild(own ? HeadData::showIcon() : HeadData::showIcon(std::string(), row.icon));
        holder->setScale(0.8f);
    }
    setOutletText(ccb, "PlayerName", row.dis_name);
    setOutletShown(ccb, "NodeTollgate", mKind == 1);
    setOutletShown(ccb, "PowerIcon", mKind == 2);
    setOutletShown(ccb, "ItemScore", mKind != 1);
    if (mKind == 1) {
        setOutletText(ccb, "Common", Global::getMessage("普通：") + std::to_string(row.level1));
        // The elite level is shown less 2000 and never below 0: 2015 reads as 15, 1990 as 0.
        setOutletText(ccb, "Elite", Global::getMessage("精英：") + std::to_string(std::max(0LL, row.level2 - 2000)));
        setOutletText(ccb, "NumStar1", std::to_string(row.star));
    } else {
        setOutletText(ccb, "ItemScore", std::to_string(mKind == 2 ? row.atk : row.score));
    }
    setOutletShown(ccb, "NodeBtn", mFriendMode);
    if (!mFriendMode)
        return;
    // Undoes a disabled state left by the row shown here before; the own row's branch does not set
    // it itself.
    setEnabled(ccb, "SendPhysicalSwitch", true);
    if (own) {
        setOutletShown(ccb, "MySwitchNode", true);
        setOutletShown(ccb, "OthersSwitchNode", false);
        setOutletShown(ccb, "TurnOnSprite", PlayerData::mStrenSwitch == 0);
        setOutletShown(ccb, "TurnOffSprite", PlayerData::mStrenSwitch != 0);
    } else if (row.gift == 0) {
        setOutletShown(ccb, "MySwitchNode", false);
        setOutletShown(ccb, "OthersSwitchNode", true);
        // Only when enough time has passed does the gift sprite show and the button work;
        // otherwise the tick stands there. onClickSendPhysicalSwitch() checks the same limit.
        const bool canGive = row.last_send_time >= kGiftWait;
        setOutletShown(ccb, "HandselSprite", canGive);
        setOutletShown(ccb, "Tick", !canGive);
        setEnabled(ccb, "SendPhysicalSwitch", canGive);
    } else {
        // A friend with a nonzero gift value shows the switch in its off state, and the button is
        // dead.
        setOutletShown(ccb, "MySwitchNode", true);
        setOutletShown(ccb, "OthersSwitchNode", false);
        setOutletShown(ccb, "TurnOffSprite", true);
        setOutletShown(ccb, "TurnOnSprite", false);
        setEnabled(ccb, "SendPhysicalSwitch", false);
    }
}

bool pageFull(const RankList& list)
{
    // True when the rows reach the end of the page, so more may follow: page 7 needs 70 - 51 + 1 =
    // 20 rows. It chooses the text of the last row and lets onScroll() go on to the next page.
    return list.shown == static_cast<int>(static_cast<long long>(kPage) * list.page - blockFirst(list.page) + 1);
}

void showRows(int listIndex, const std::vector<RankListRow>& rows)
{
    // An answer can come after the tab was changed or the table dropped; it must not draw over
    // what is shown now.
    if (listIndex != currentListIndex() || !mTable)
        return;
    auto& list = mLists[static_cast<size_t>(listIndex - 1)];
    for (const auto& row : rows)
        fill(nodeFor(positionOf(row.rank)), row);
    // pageFull() reads list.shown and the table's data source reads mShownRows, so both are set
    // before the caption and the reload.
    list.shown = static_cast<int>(rows.size());
    mShownRows = rows;
    setOutletText(mLoadMore, "Condition1", Global::getMessage(pageFull(list) ? "HintList_6" : "HintList_7"));
    mTable->reloadData();
    refreshOwnRank();
    // Without rows there is no front row to count the scroll target from.
    if (rows.empty())
        return;
    // The own row (after a jump) or the page's first row at the top of the list: the wall shows
    // fewer than two rows at a time, too few for an offset counted from the page's end.
    const long long pageFirst = static_cast<long long>(kPage) * (list.page - 1) + 1;
    // For own rank 63 on page 7, pageFirst is 61 and the pending place is 3, so the target is 63.
    // With rows starting at rank 51 that is index 12.
    const long long target = mPendingScroll ? pageFirst + *mPendingScroll - 1 : pageFirst;
    mPendingScroll.reset();
    const float index = static_cast<float>(std::clamp<long long>(target - rows.front().rank, 0, static_cast<long long>(rows.size()) - 1));
    const auto low = mTable->minContainerOffset(), high = mTable->maxContainerOffset();
    // The lowest offset shows the top of the list, and each row adds its height to it. The upper
    // clamp keeps the last rows from scrolling past the end, and std::max covers a list shorter
    // than the view.
    const float y = std::clamp(low.y + index * kRowHeight * Global::scaleFactor, low.y, std::max(low.y, high.y));
    mTable->setContentOffset({0.f, y});
}

// Asks for the whole block of the list's page and stores the answer in that list, even if another
// list is shown by then. With jump set, an answer that brings an own rank leads on to the own row.
void fetch(int listIndex, bool jump)
{
    auto& list = mLists[static_cast<size_t>(listIndex - 1)];
    const int page = list.page;
    // Reverses currentListIndex(): lists 1 and 2 are kind 1, 3 and 4 are kind 2, and the odd ones
    // are the friend lists.
    const int kind = (listIndex + 1) / 2;
    const bool friends = listIndex % 2 == 1;
    const std::string type = typeOf(kind);
    const long long first = blockFirst(page);
    if (mInFlight[static_cast<size_t>(listIndex - 1)] == first)
        return;
    mInFlight[static_cast<size_t>(listIndex - 1)] = first;
    Server::GetRankList(type, friends ? "friend" : "world", first, first + kBlock - 1,
                        [listIndex, jump, page, type, friends, first](int status, const engine::Json& payload) {
                            // Cleared before anything else, so a failed block can be asked again
                            // and the jump below can start its own fetch.
                            mInFlight[static_cast<size_t>(listIndex - 1)] = 0;
                            if (status != 0) {
                                const std::string key = Server::errorKey(payload);
                                Global::showMessageConfirmWithID(key.empty() ? "HintNetError" : key);
                                return;
                            }
                            auto& l = mLists[static_cast<size_t>(listIndex - 1)];
                            l.answeredAt = engine::Clock::nowPrecise();
                            if (const auto* rows = AnswerValue::member(payload, "rank_list"); rows && rows->is_array())
                                for (const auto& entry : *rows)
                                    if (auto row = RankListRow::read(entry, type, friends))
                                        l.rows[row->rank] = *row;
                            l.ownRank = AnswerValue::whole(payload, "self_rank", 0);
                            // An answer without the own rank leaves the rank other screens know.
                            if (AnswerValue::member(payload, "self_rank"))
                                PlayerData::mPlayerRanking[type] = l.ownRank;
                            if (mLayout && listIndex == currentListIndex())
                                refreshOwnRank();
                            if (jump && l.ownRank > 0) {
                                // update(true) now finds an own rank, picks its page and goes on
                                // without the jump, so this cannot loop. If the own rank lies in
                                // another block, that block is fetched next.
                                if (listIndex == currentListIndex())
                                    update(true);
                                return;
                            }
                            // A page turned within the block while the answer came shows itself.
                            const int shownPage = blockFirst(l.page) == first ? l.page : page;
                            std::vector<RankListRow> shown;
                            for (long long rank = first; rank <= static_cast<long long>(kPage) * shownPage; ++rank) {
                                auto it = l.rows.find(rank);
                                if (it == l.rows.end())
                                    break;
                                shown.push_back(it->second);
                            }
                            showRows(listIndex, shown);
                        });
}

// Opening empties the four friend lists and marks them as unanswered, so they are fetched anew.
// World lists keep their rows and may still be drawn from them.
void setFolded(bool open)
{
    // Set before update(), which does nothing while the wall is closed.
    mOpen = open;
    setOutletShown(mLayout, "RankWall", open);
    setOutletShown(mLayout, "ListOpen", open);
    setOutletShown(mLayout, "ListClose", !open);
    MainUI::offsetTabNode(open);
    if (!open)
        return;
    for (int k = 1; k <= 4; ++k) {
        auto& list = mLists[static_cast<size_t>(2 * k - 2)];
        list.answeredAt = 0;
        list.rows.clear();
    }
    update(true);
    // Shows the rank known so far without waiting for an answer.
    refreshOwnRank();
}

void selectMode(bool friends)
{
    setOutletShown(mLayout, "BgBarL", friends);
    setOutletShown(mLayout, "WordOnF", friends);
    setOutletShown(mLayout, "WordOffF", !friends);
    setOutletShown(mLayout, "BgBarR", !friends);
    setOutletShown(mLayout, "WordOnW", !friends);
    setOutletShown(mLayout, "WordOffW", friends);
    // The button of the chosen mode is disabled, leaving the other one to switch back.
    setEnabled(mLayout, "BtnFriend", !friends);
    setEnabled(mLayout, "BtnWorld", friends);
    // Must come before update(), which finds its list through mFriendMode.
    mFriendMode = friends;
    if (mOpen)
        update(true);
}

void buildTable()
{
    auto host = mLayout->outlet("sizeList");
    if (!host)
        return;
    host->removeAllChildren();
    const auto size = host->getContentSize();
    // The last row uses the same layout file as the player rows, but with the shared callback
    // table, where the two row clicks do nothing.
    mLoadMore = CCBNode::create(CCBResource::UI::MAIN_RANK_TAB, &mOwner);
    setOutletShown(mLoadMore, "NodeTab", false);
    setOutletShown(mLoadMore, "NodeTabLast", true);
    engine::TableViewDataSource source;
    // One more than the players, for the closing row; it is there even when the list is empty.
    source.numberOfCells = [](engine::TableView&) { return mShownRows.size() + 1; };
    source.cellSize = [size](engine::TableView&, size_t) { return engine::Size{size.width, kRowHeight * Global::scaleFactor}; };
    source.cellAtIndex = [](engine::TableView& table, size_t i) {
        auto cell = table.dequeueCell();
        if (!cell)
            cell = engine::TableViewCell::create();
        cell->removeAllChildren();
        const CCBNodePtr ccb = i < mShownRows.size() ? nodeFor(positionOf(mShownRows[i].rank)) : mLoadMore;
        if (ccb) {
            // Row nodes are shared between cells, so a node may still hang in the cell that showed
            // it last and has to leave it before it gets a new parent.
            if (ccb->node()->getParent())
                ccb->node()->removeFromParent();
            ccb->node()->setPosition(0.f, 0.f);
            cell->addChild(ccb->node());
        }
        return cell;
    };
    mTable = engine::TableView::create(std::move(source), size);
    mTable->setVerticalFillOrder(engine::TableFillOrder::TopDown);
    // The wall hangs over the home carousel: a tap on its rows is the wall's alone.
    mTable->setSwallowTouches(true);
    host->addChild(mTable);
    if (auto bar = CommonFunc::createScrollbar(mTable, [] { onScroll(); }))
        host->addChild(bar);
    mTable->reloadData();
}

}  // namespace

// Reads a row sent as a plain array: id, rank, name, icon, then three values for "tollgate" or one
// for the other types. Rows that are too short, have no numeric rank of at least 1 or have no id
// give nothing.
std::optional<RankListRow> RankListRow::read(const engine::Json& row, const std::string& type, bool friendMode)
{
    const size_t base = type == "tollgate" ? 7 : 5;
    if (!row.is_array() || row.size() < base || !AnswerValue::isNumber(row[1]))
        return std::nullopt;
    RankListRow r;
    r.uin = AnswerValue::idText(row[0]);
    r.rank = AnswerValue::whole(row[1]);
    if (r.uin.empty() || r.rank < 1)
        return std::nullopt;
    r.dis_name = row[2].is_string() ? row[2].get<std::string>() : AnswerValue::idText(row[2]);
    r.icon = AnswerValue::wholeInt(row[3]);
    if (type == "tollgate") {
        r.level1 = AnswerValue::whole(row[4]);
        r.level2 = AnswerValue::whole(row[5]);
        r.star = AnswerValue::whole(row[6]);
    } else if (type == "pvp") {
        r.atk = AnswerValue::whole(row[4]);
    } else {
        r.score = AnswerValue::whole(row[4]);
    }
    if (friendMode) {
        // The friend fields follow the type's own values, at places 7 and 8 for "tollgate" and 5
        // and 6 otherwise. A missing time reads as 0, which means no gift can be sent yet.
        r.gift = row.size() > base ? AnswerValue::wholeInt(row[base]) : 0;
        r.last_send_time = row.size() > base + 1 ? AnswerValue::whole(row[base + 1]) : 0;
    }
    return r;
}

// Lists are numbered from 1 with friends first: kind 2 is list 3 for friends and list 4 for the
// world. mLists and mInFlight are indexed by this number less 1.
int currentListIndex() { return mFriendMode ? 2 * mKind - 1 : 2 * mKind; }
RankList& currentList() { return mLists[static_cast<size_t>(currentListIndex() - 1)]; }

std::string typeOf(int kind)
{
    static const char* const types[] = {"tollgate", "pvp", "endless", "activity"};
    return types[std::clamp(kind, 1, 4) - 1];
}

void initView(const engine::NodePtr& parent)
{
    for (auto& list : mLists)
        list = RankList{};
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("ui/Friends.plist");
    mOwner.set("onClickOpen", [] { openView(); });
    mOwner.set("onClickClose", [] { closeView(); });
    mOwner.set("onClickFriend", [] { onClickFriend(); });
    mOwner.set("onClickWorld", [] { onClickWorld(); });
    // Empty callbacks for the closing row, which buildTable() creates with this table.
    mOwner.set("onClickPlayerInfo", [] {});
    mOwner.set("onClickSendPhysicalSwitch", [] {});
    mLayout = CCBNode::create(CCBResource::UI::MAIN_RANK, &mOwner);
    for (const char* word : {"WordOnF", "WordOffF"})
        setOutletText(mLayout, word, Global::getMessage("HintUiRank_1"));
    for (const char* word : {"WordOnW", "WordOffW"})
        setOutletText(mLayout, word, Global::getMessage("HintUiRank_2"));
    setOutletShown(mLayout, "WordOffF", false);
    if (parent)
        parent->addChild(mLayout->node());
    buildTable();
    // openView() acts on a closed wall only, so the closed state is set first. The table has to
    // stand by then, since opening leads to update().
    mOpen = false;
    setOutletShown(mLayout, "RankWall", false);
    setOutletShown(mLayout, "ListOpen", false);
    setOutletShown(mLayout, "ListClose", true);
    openView();
}

void setShowIndex(int kind) { mKind = std::clamp(kind, 1, 4); }

// Draws the current list's page, from stored rows if possible. With jump set and an own rank
// known, it moves to the own page first.
void update(bool jump)
{
    if (!mOpen)
        return;
    auto& list = currentList();
    if (jump && list.ownRank > 0) {
        // Own rank 73 gives page 8 and place 73 - 70 = 3 on it.
        list.page = ceilDiv(list.ownRank, kPage);
        mPendingScroll = static_cast<int>(list.ownRank - static_cast<long long>(list.page - 1) * kPage);
        update(false);
        return;
    }
    if (list.page < 1)
        list.page = 1;
    const int page = list.page;
    // answeredAt is kept per list, not per block: a new answer for one block renews the time for
    // all stored rows of that list.
    const bool fresh = list.answeredAt != 0 && engine::Clock::nowPrecise() - list.answeredAt < kFreshSeconds;
    if (fresh && page <= list.covered) {
        auto rows = collect(list, page);
        // Page 7 is second in its block and should give 20 rows; fewer means a new fetch. The last
        // covered page is exempt, as the list may simply end there.
        const bool short_ = page < list.covered && static_cast<int>(rows.size()) < kPage * placeInBlock(page);
        if (!short_) {
            showRows(currentListIndex(), rows);
            return;
        }
    }
    if (page > list.covered)
        list.covered = kPagesPerBlock * ceilDiv(page, kPagesPerBlock);
    fetch(currentListIndex(), jump);
}

void openView()
{
    if (!mOpen && mLayout)
        setFolded(true);
}

void closeView()
{
    if (mOpen && mLayout)
        setFolded(false);
}

void setVisible(bool shown)
{
    if (mLayout)
        mLayout->node()->setVisible(shown);
}

// Puts the selection back to kind 1 and friends and drops the table and the row nodes. The layout
// and the stored lists stay; reset() clears those too.
void hide()
{
    mKind = 1;
    mFriendMode = true;
    mOpen = false;
    // Nodes go before their callback tables, which they were created with pointers to.
    mRowNodes = {};
    mRowOwners = {};
    mLoadMore.reset();
    mTable.reset();
    mShownRows.clear();
    mPendingScroll.reset();
    // Without this, an answer still on its way would block a new ask for the same block.
    mInFlight = {};
}

void onClickFriend() { selectMode(true); }
void onClickWorld() { selectMode(false); }

void onClickPlayerInfo(int position)
{
    const auto& list = currentList();
    // Place 12 on page 7 is rank 51 + 12 - 1 = 62.
    const long long rank = blockFirst(list.page) + position - 1;
    auto it = list.rows.find(rank);
    if (it == list.rows.end())
        return;
    FriendInfoUI::Row row;
    row.uin = it->second.uin;
    // Over the wall and the side icons (the panels' TabNode lies under both); the main layout has
    // its origin at the screen's corner, so the popup goes to the screen's centre.
    FriendInfoUI::show(MainUI::UI ? MainUI::UI->node() : nullptr, Global::centerPoint, row);
}

void onClickSendPhysicalSwitch(int position)
{
    const int listIndex = currentListIndex();
    const auto& list = currentList();
    const long long rank = blockFirst(list.page) + position - 1;
    auto it = list.rows.find(rank);
    auto ccb = mRowNodes[static_cast<size_t>(position - 1)];
    if (it == list.rows.end() || !ccb)
        return;
    // A copy, so the steps below do not depend on the stored row staying in the list.
    const RankListRow row = it->second;
    if (sameUin(row.uin, Server::Uin)) {
        setOutletShown(ccb, "MySwitchNode", true);
        setOutletShown(ccb, "OthersSwitchNode", false);
        // Held weakly because hide() can drop the row before the callback comes.
        std::weak_ptr<CCBNode> weak = ccb;
        PlayerData::switchStren([weak] {
            if (auto row = weak.lock()) {
                setOutletShown(row, "TurnOnSprite", PlayerData::mStrenSwitch == 0);
                setOutletShown(row, "TurnOffSprite", PlayerData::mStrenSwitch != 0);
            }
        });
        setOutletShown(ccb, "TurnOnSprite", PlayerData::mStrenSwitch == 0);
        setOutletShown(ccb, "TurnOffSprite", PlayerData::mStrenSwitch != 0);
        return;
    }
    setOutletShown(ccb, "MySwitchNode", false);
    setOutletShown(ccb, "OthersSwitchNode", true);
    // The same rule as in fill(), checked again before anything is sent.
    if (row.gift != 0 || row.last_send_time < kGiftWait)
        return;
    const std::string uin = row.uin;
    Server::SendFriendStrength({uin}, [listIndex, position, uin](int status, const engine::Json& payload) {
        if (status != 0) {
            const std::string key = Server::errorKey(payload);
            Global::showMessageConfirmWithID(key.empty() ? "HintNetError" : key);
            return;
        }
        // The row is redrawn only if its list is still the current one; the stored rows below are
        // updated either way.
        if (listIndex == currentListIndex())
            if (auto node = mRowNodes[static_cast<size_t>(position - 1)]) {
                setOutletShown(node, "HandselSprite", false);
                setOutletShown(node, "Tick", true);
                setEnabled(node, "SendPhysicalSwitch", false);
            }
        // The friend can stand at a different rank in each of the four friend lists, so the match
        // is by id. Time 0 makes fill() show the tick the next time.
        for (int k = 1; k <= 4; ++k)
            for (auto& [rank, r] : mLists[static_cast<size_t>(2 * k - 2)].rows)
                if (sameUin(r.uin, uin))
                    r.last_send_time = 0;
    });
}

void onScroll()
{
    if (!mTable || mUpdating)
        return;
    auto& list = currentList();
    const float offset = mTable->getContentOffset().y;
    const float top = mTable->minContainerOffset().y;
    int next = 0;
    // Dragging down past the top goes back to the last page of the previous block: from page 7 to
    // 7 - 2 = 5, and from page 10, which divides evenly, to 10 - 5 = 5. In the first block there
    // is nothing to go back to.
    if (top - offset > kPullDown * Global::scaleFactor && list.page > kPagesPerBlock) {
        const int back = list.page - list.page % kPagesPerBlock;
        // The offset is 0 at the end of the list, so a positive one means it was pushed past its
        // last row.
        next = back == list.page ? list.page - kPagesPerBlock : back;
    } else if (offset > kPushUp * Global::scaleFactor && pageFull(list)) {
        next = list.page + 1;
    }
    if (next == 0)
        return;
    list.page = next;
    mUpdating = true;
    mTable->setTouchEnabled(false);
    update();
    if (mTable)
        mTable->setTouchEnabled(true);
    mUpdating = false;
}

CCBNodePtr layout() { return mLayout; }
std::shared_ptr<engine::TableView> tableView() { return mTable; }
// Null for a place outside 1 to 50 and for one that has not been shown since the last hide().
CCBNodePtr rowNode(int position) { return position >= 1 && position <= kBlock ? mRowNodes[static_cast<size_t>(position - 1)] : nullptr; }
CCBNodePtr loadMoreRow() { return mLoadMore; }

void reset()
{
    // Drops the table and row nodes first, then the layout they hang in.
    hide();
    if (mLayout)
        mLayout->node()->removeFromParent();
    mLayout.reset();
    for (auto& list : mLists)
        list = RankList{};
}

}  // namespace RankUI
