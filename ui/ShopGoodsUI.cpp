// The shop panel's frame: opening, tabs, the list of rows, the detail popup, the buy buttons'
// dispatch and the countdown. The cells of each tab are filled in ShopGoodsCells.cpp.
#include "ui/ShopGoodsUI.hpp"

#include "account/AnswerValue.hpp"
#include "account/Backpack.hpp"
#include "account/Lord.hpp"
#include "account/Server.hpp"
#include "account/ServerRequests.hpp"
#include "core/CCBResource.hpp"
#include "core/CommonFunc.hpp"
#include "core/Config.hpp"
#include "core/Dialogs.hpp"
#include "core/Effects.hpp"
#include "core/Global.hpp"
#include "core/GlobalText.hpp"
#include "engine/Clock.hpp"
#include "engine/Director.hpp"
#include "engine/Label.hpp"
#include "engine/Layer.hpp"
#include "engine/SpriteFrameCache.hpp"
#include "engine/TableView.hpp"
#include "guide/GuildHelper.hpp"
#include "ui/HomeUI.hpp"
#include "ui/HubFrame.hpp"
#include "ui/MainUI.hpp"
#include "ui/ShopGoodsCells.hpp"

#include <cstdio>

namespace ShopGoodsUI {
namespace {

// Drives the shop panel from opening to the dispatch of a purchase. show builds the layout,
// beforeShowUI fetches the server lists when they are needed, and afterShowUI hands over to
// showItemTab, which switches the tab outlets and has buildList make a new table. The table reads
// mRows at draw time, so new data needs initView first and reloadData after it. Goods and rows
// outlive the panel, while layout, table, touch layer and ticker go with it. A tap travels from
// the recorded mTouchX through Row::click to a column of the row's view.
constexpr float kCounterGap = 6.f;

CCBNodePtr mLayout;
// Parent of the table, so removing it takes the whole list away; its left edge is also the origin
// of the column calculation in Row::click.
std::shared_ptr<engine::Layer> mTouchLayer;
std::shared_ptr<engine::TableView> mTable;
// Set while the countdown runs. startCountdown tests it, so show and beforeShowUI can both call it
// without starting a second timer.
std::shared_ptr<ScheduleHandle> mTicker;
// The layout is created with the address of this table, which is why it lives at namespace scope
// and not inside show.
engine::LayoutCallbackTable mOwner;
// The tab whose guide target got the spotlight since it was last shown.
bool mSpotlightShown = false;

// A shop step of the tutorial is due: the list is frozen and its target has the spotlight.
bool guideDue() { return GuildHelper::needGuildBuyPvpGoods() || GuildHelper::needGuildBuyLimitGoods(); }

void setText(const std::string& outlet, const std::string& text) { setOutletText(mLayout, outlet, text); }
void setShown(const std::string& outlet, bool shown) { setOutletShown(mLayout, outlet, shown); }

void captions()
{
    setText("ShopTitle", Global::getMessage("HintUiShop_1"));
    // The keys run one ahead of the tabs because HintUiShop_1 is the title: tab 1 takes
    // HintUiShop_2, tab 4 takes HintUiShop_5. The plain and the highlighted label get the same
    // text, since showItemTab shows one or the other.
    for (int n = 1; n <= 4; ++n) {
        const std::string caption = Global::getMessage("HintUiShop_" + std::to_string(n + 1));
        setText("T0" + std::to_string(n) + "_T", caption);
        setText("T0" + std::to_string(n) + "_HL_T", caption);
    }
    setText("GongxunTitle", Global::getMessage("HintUiPvp_Shop_2"));
    setText("CardTitle", Global::getMessage("HintUiShop_6"));
    setText("TimeTitle", Global::getMessage("HintUiShop_7"));
    setText("StartTitle", Global::getMessage("HintUiShop_8"));
    // The counters follow their captions, which are as long as the language makes them.
    placeAfterCaption(mLayout, "GongxunTitle", "SerViceNumber", kCounterGap);
    placeAfterCaption(mLayout, "CardTitle", "CardNumber", kCounterGap);
    placeAfterCaption(mLayout, "TimeTitle", "TimeNumber", kCounterGap);
}

void refreshCounters()
{
    // The cast keeps decimals off the label, as std::to_string prints a floating value with six of
    // them.
    setText("SerViceNumber", std::to_string(static_cast<long long>(
                                 AnswerValue::number(PlayerData::mPvpPlayerData, "merit_point", 0))));
    setText("CardNumber", std::to_string(PlayerData::getToolNumber("DJ011")));
}

void tick()
{
    const auto t = engine::Clock::localNow();
    setText("TimeNumber", countdownText(t.hour * 3600 + t.minute * 60 + t.second));
}

void startCountdown()
{
    if (!mLayout || mTicker)
        return;
    mTicker = CommonFunc::createSchedule(mLayout->node(), [](float) { tick(); }, 1.f);
}

// The list of the shown tab, filling the given list area.
void buildList(int tab, const engine::NodePtr& area)
{
    // The old list goes before the area is checked, so a missing area leaves no list and a null
    // mTable. With mTable null, showItemTab does not skip the current tab.
    if (mTouchLayer)
        mTouchLayer->removeFromParent();
    mTouchLayer.reset();
    mTable.reset();
    if (!area)
        return;
    auto layer = cells::touchRecorder(area, mTouchX);
    mTouchLayer = layer;

    // The target is fixed for the life of this table, but whether its step is still due is asked
    // again when the row is drawn and when it enters the scene.
    const auto target = guideTarget(tab);
    mSpotlightShown = false;
    engine::TableViewDataSource source;
    // Counted afresh on reload, so a refreshed list shows up through reloadData without a new
    // table.
    source.numberOfCells = [tab](engine::TableView&) { return mRows[tab].size(); };
    source.cellSize = [tab](engine::TableView&, size_t) {
        // The first row's measured width stands for the whole list; 560 serves while there are no
        // rows.
        const float width = mRows[tab].empty() ? 560.f : mRows[tab].front().width;
        return engine::Size{width * Global::scaleFactor, cells::kRowHeight * Global::scaleFactor};
    };
    source.cellAtIndex = [tab, target](engine::TableView& table, size_t i) {
        auto cell = table.dequeueCell();
        if (!cell)
            cell = engine::TableViewCell::create();
        // A reused cell still carries the row it showed before.
        cell->removeAllChildren();
        // Rows can be emptied by reSetData while the table is up; such an index gets an empty
        // cell.
        if (i >= mRows[tab].size())
            return cell;
        auto row = mRows[tab][i].create(static_cast<int>(i));
        cell->addChild(row);
        if (target && target->first == static_cast<int>(i) && !mSpotlightShown && guideDue()) {
            auto view = mRows[tab][i].view;
            // The view keeps the layout it last drew, and this callback hangs on that layout's
            // node, so a strong pointer here would let view and node keep each other alive.
            std::weak_ptr<RowView> weak = view;
            const int column = target->second;
            // The spotlight waits for the row to enter the scene. By then the step may be done or
            // another draw of the row may have taken the spotlight, hence the repeated tests.
            row->setOnEnterCallback([weak, column] {
                auto v = weak.lock();
                if (!v || !v->ccb || mSpotlightShown || !guideDue())
                    return;
                mSpotlightShown = true;
                MainUI::showClipOnUI(v->ccb->outlet("BuyButton_" + std::to_string(column)));
            });
        }
        return cell;
    };
    const auto size = area->getContentSize();
    // The table is 20 scaled points shorter than its area and is raised by 10 below, which leaves
    // a margin of 10 at the top and at the bottom.
    mTable = engine::TableView::create(std::move(source), {size.width, size.height - 20.f * Global::scaleFactor});
    mTable->setVerticalFillOrder(engine::TableFillOrder::TopDown);
    mTable->setPosition(0.f, 10.f * Global::scaleFactor);
    // The table reports just the row; Row::click finds the column from the recorded touch.
    mTable->setCellTouchedHandler([tab](engine::TableView&, engine::TableViewCell& cell) {
        if (guideDue() || cell.getIdx() >= mRows[tab].size())
            return;
        mRows[tab][cell.getIdx()].click(static_cast<int>(cell.getIdx()));
    });
    // While a shop step is due the list stays still under the spotlight.
    mTable->setTouchEnabled(!guideDue());
    layer->addChild(mTable);
    mTable->reloadData();
}

// Asks the server again for the list of tab 1 or 3 and does nothing for the catalogue tabs. The
// answer may arrive after a tab switch: the data is stored regardless, but the table is reloaded
// only if its tab is still the one shown.
void refreshServerList(int tab)
{
    if (tab == 1) {
        Server::GetLimitShop(0, 1, [](int status, const engine::Json& data) {
            if (status != 0) {
                Global::showMessageConfirmWithID(Server::errorKey(data));
                return;
            }
            if (const engine::Json* list = AnswerValue::member(data, "random_shop"); list && list->is_array()) {
                // Goods first, then rows, then the reload, because rows are built from goods and
                // the table reads the rows. An answer without the list keeps the old goods.
                mGoods[1] = cells::randomGoods(*list);
                initView(1);
            }
            if (mTable && mTabIndex == 1)
                mTable->reloadData();
            refreshCounters();
        });
    } else if (tab == 3) {
        Server::GetPvpShopItems(0, 1, [](int status, const engine::Json& data) {
            if (status != 0) {
                Global::showMessageConfirmWithID(Server::errorKey(data));
                return;
            }
            cells::applyMeritAnswer(data);
            if (mTable && mTabIndex == 3)
                mTable->reloadData();
            refreshCounters();
        });
    }
}

void bindOwner()
{
    mOwner.set("onClickCancel", [] { onClickCancel(); });
    for (int n = 1; n <= 4; ++n)
        mOwner.set("onClickT0" + std::to_string(n) + "Button", [n] { showItemTab(n); });
    mOwner.set("onClickAddDynamicButton", [] { showItemTab(2); });
    mOwner.set("onClickStartButton", [] {
        // Tabs 2 and 4 come from the catalogue and have nothing to ask the server, so the button
        // is silent there.
        if (mTabIndex == 1 || mTabIndex == 3) {
            Global::playButtonSound();
            refreshServerList(mTabIndex);
        }
    });
}

// A failed list request: the spotlight goes first while a shop step is due, then the key shows.
void listFailed(const engine::Json& data)
{
    if (guideDue())
        MainUI::showClipOnUI(nullptr);
    Global::showMessageConfirmWithID(Server::errorKey(data));
}

}  // namespace

engine::NodePtr Row::create(int index) const
{
    auto ccb = view->createCCB(index);
    return ccb ? ccb->node() : nullptr;
}

// Splits the row's scaled width into thirds from the touch layer's left edge. With the edge at 20
// and a width of 600, the columns span 20 to 220, 220 to 420 and 420 to 620, so a touch at 300 is
// column 2. A touch exactly on a border hits no column, and an unfilled column of a short last row
// opens nothing.
void Row::click(int index) const
{
    (void)index;
    if (!mTouchLayer || !view)
        return;
    const float x0 = mTouchLayer->convertToWorldSpace({0.f, 0.f}).x;
    const float w = width * Global::scaleFactor;
    for (int c = 1; c <= 3; ++c) {
        const float left = x0 + static_cast<float>(c - 1) * w / 3.f;
        const float right = x0 + static_cast<float>(c) * w / 3.f;
        if (mTouchX > left && mTouchX < right) {
            if (c <= static_cast<int>(view->data.size()))
                view->ClickItemDes(c);
            return;
        }
    }
}

// Before 20:00 the rest of today counts, after it the time to tomorrow's 20:00, and at exactly
// 20:00:00 the text is 00:00:00. For example 14:30:05 is second 52205, which leaves 19795 and
// gives 05:29:55; 21:00:00 is 75600, which leaves 82800 and gives 23:00:00.
std::string countdownText(int secondsOfDay)
{
    constexpr int kSettlement = 20 * 3600;
    int left = 0;
    if (secondsOfDay < kSettlement)
        left = kSettlement - secondsOfDay;
    else if (secondsOfDay > kSettlement)
        left = kSettlement + 24 * 3600 - secondsOfDay;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", left / 3600, left / 60 % 60, left % 60);
    return text;
}

void show(const engine::NodePtr& parent)
{
    if (mLayout)
        mLayout->node()->removeFromParent();
    // The sheets have to be loaded before the layout that draws from them is created.
    cells::loadSheets();
    bindOwner();
    mLayout = CCBNode::create(CCBResource::UI::SHOP_GOODS, &mOwner);
    auto node = mLayout->node();
    if (parent) {
        node->setPosition(parent->convertToNodeSpace(Global::centerPoint));
        parent->addChild(node);
    } else {
        if (auto tab = MainUI::tabNode())
            tab->addChild(node);
        MainUI::setCurrent(panel());
    }
    captions();
    setShown("gongxun", false);
    setShown("xiafang", false);
    // Both list areas stay hidden until showItemTab picks the one its tab uses.
    for (const char* area : {"Size", "Size2"})
        setShown(area, false);
    std::weak_ptr<engine::Node> weak = node;
    // Clears the shared state when the panel leaves the scene by some way other than hide. The
    // comparison keeps a late exit of an older node from wiping a newer panel, and the weak
    // pointer keeps the node from owning itself through its callback.
    node->setOnExitCallback([weak] {
        if (mLayout && mLayout->node() == weak.lock()) {
            mTicker.reset();
            mLayout.reset();
            mTable.reset();
            mTouchLayer.reset();
        }
    });
    if (mGoods[2].empty() || mGoods[4].empty())
        buildCatalogue();
    startCountdown();
}

// Without `now` this just records the tab for the next afterShowUI. With it the full load and show
// sequence runs, which needs an open panel because showItemTab returns without a layout.
void setTabIndex(int tab, bool now)
{
    mTabIndex = tab;
    if (mGoods[2].empty() || mGoods[4].empty())
        buildCatalogue();
    if (now)
        beforeShowUI([] { afterShowUI(); });
}

void beforeShowUI(std::function<void()> then)
{
    if (mGoods[2].empty() || mGoods[4].empty())
        buildCatalogue();
    startCountdown();
    const bool limitDue = GuildHelper::needGuildBuyLimitGoods();
    const bool meritDue = GuildHelper::needGuildBuyPvpGoods();
    // With both server lists cached and no step due, `then` runs synchronously, before this
    // function returns; otherwise it runs from the second answer.
    if (!limitDue && !meritDue && !mGoods[1].empty() && !mGoods[3].empty()) {
        if (then)
            then();
        return;
    }
    // The two requests are chained: the merit list is asked for after the random list has been
    // stored, so `then` finds both answers applied. Both due flags were read before the first
    // request, and the second request uses that earlier value.
    Server::GetLimitShop(limitDue ? 1 : 0, 0, [then = std::move(then), meritDue](int status, const engine::Json& data) {
        if (status != 0) {
            listFailed(data);
            return;
        }
        const engine::Json* list = AnswerValue::member(data, "random_shop");
        // An answer without a proper list ends the sequence silently, and `then` does not run.
        if (!list || !list->is_array())
            return;
        mGoods[1] = cells::randomGoods(*list);
        initView(1);
        Server::GetPvpShopItems(meritDue ? 1 : 0, 0, [then](int status2, const engine::Json& merit) {
            if (status2 != 0) {
                listFailed(merit);
                return;
            }
            cells::applyMeritAnswer(merit);
            if (then)
                then();
        });
    });
}

// A due limit step overrides the chosen tab with tab 1. The switch is forced because mTabIndex
// already equals the requested tab and would otherwise count as no change.
void afterShowUI()
{
    if (GuildHelper::needGuildBuyLimitGoods())
        mTabIndex = 1;
    showItemTab(mTabIndex, true);
}

void showItemTab(int tab, bool force)
{
    if (!mLayout || tab < 1 || tab > 4)
        return;
    // The current tab still gets built while there is no table, as after a fresh show.
    if (tab == mTabIndex && !force && mTable)
        return;
    const long long second = engine::Clock::now();
    // Works on whole seconds: a switch accepted in second 100 refuses others until the clock reads
    // 101, so the real wait can be much shorter than a second. A refused call changes nothing, not
    // even the tab index.
    if (second < mLastSwitch + 1)
        return;
    mLastSwitch = second;
    Global::playButtonSound();
    for (int n = 1; n <= 4; ++n) {
        const std::string t = "T0" + std::to_string(n);
        setShown(t, n != tab);
        setShown(t + "_T", n != tab);
        setShown(t + "_HL", n == tab);
        setShown(t + "_HL_T", n == tab);
    }
    mTabIndex = tab;
    // Tabs 1 and 3 share the area "Size" and the "xiafang" part; tabs 2 and 4 use "Size2".
    const bool server = tab == 1 || tab == 3;
    setShown("gongxun", tab == 3);
    setShown("xiafang", server);
    setShown("Size", server);
    setShown("Size2", !server);
    refreshCounters();
    // Rows are made on first display; goods already split into rows are reused.
    if (mRows[tab].empty() && !mGoods[tab].empty())
        initView(tab);
    buildList(tab, mLayout->outlet(server ? "Size" : "Size2"));
}

void hide()
{
    if (!mLayout)
        return;
    // The node is held locally because mLayout is dropped before the removal. The exit callback
    // then finds no layout and has nothing left to do. Goods and rows stay for the next opening.
    auto node = mLayout->node();
    mTicker.reset();
    mLayout.reset();
    mTable.reset();
    mTouchLayer.reset();
    node->removeFromParent();
    mTabIndex = 1;
}

engine::NodePtr getPanel() { return mLayout ? mLayout->node() : nullptr; }

void reSetData()
{
    for (auto& goods : mGoods)
        goods.clear();
    for (auto& rows : mRows)
        rows.clear();
}

// Cuts the goods into rows of three, the last one shorter: seven goods give rows of 3, 3 and 1.
// Rows hold copies, so a later change to mGoods reaches the screen only after another call.
void initView(int tab)
{
    if (tab < 1 || tab > 4)
        return;
    auto& rows = mRows[tab];
    rows.clear();
    const auto& goods = mGoods[tab];
    for (size_t first = 0; first < goods.size(); first += 3) {
        std::vector<Goods> data(goods.begin() + static_cast<long>(first),
                                goods.begin() + static_cast<long>(std::min(first + 3, goods.size())));
        Row row{createItemView(tab, std::move(data)), 0.f};
        // Drawn once here to measure the layout's width, which the cell size and the column
        // calculation use. The table draws the row again through Row::create.
        auto ccb = row.view->createCCB(static_cast<int>(rows.size()));
        row.width = ccb ? ccb->node()->getContentSize().width : 560.f;
        rows.push_back(std::move(row));
    }
}

// RowView::buy calls shared_from_this, which throws unless a shared_ptr owns the view, so views
// are made here and not on the stack.
std::shared_ptr<RowView> createItemView(int tab, std::vector<Goods> data) { return std::make_shared<RowView>(tab, std::move(data)); }

void onClickCancel()
{
    Global::playButtonSound();
    if (mCancelCallback) {
        // Moved out and cleared before the call, so a second Cancel cannot run it again and the
        // callback may set a new one. The explicit null is needed because a moved-from
        // std::function has an unspecified state.
        auto callback = std::move(mCancelCallback);
        mCancelCallback = nullptr;
        callback();
        hide();
        return;
    }
    MainUI::showUI(HomeUI::panel());
}

const MainPanel& panel()
{
    static const MainPanel p{.name = "ShopGoodsUI",
                             .show = [](const engine::Json&) { show(); },
                             .hide = [] { hide(); },
                             .getPanel = [] { return getPanel(); },
                             .beforeShowUI = [](std::function<void()> then) { beforeShowUI(std::move(then)); },
                             .afterShowUI = [] { afterShowUI(); }};
    return p;
}

std::shared_ptr<engine::TableView> tableView() { return mTable; }
CCBNodePtr layout() { return mLayout; }

// Columns count from 1, and a column beyond the row's goods ends after the click sound. A locked
// goods shows its message instead of being bought. The purchase receives a shared pointer to the
// view.
void RowView::buy(int column)
{
    Global::playButtonSound();
    if (column < 1 || column > static_cast<int>(data.size()))
        return;
    const Goods& goods = data[static_cast<size_t>(column - 1)];
    if (goods.lockInfoFunc) {
        goods.lockInfoFunc();
        return;
    }
    auto self = shared_from_this();
    if (tab == 1)
        cells::buyRandom(self, column);
    else if (tab == 3)
        cells::buyMerit(self, column);
    else
        cells::buyCatalogue(self, column);
}

// Goes further than hide: the cached goods and rows, the cancel callback and the touch state go
// too. A zero mLastSwitch lets the next tab switch through at once.
void reset()
{
    if (mLayout)
        mLayout->node()->removeFromParent();
    mLayout.reset();
    mTable.reset();
    mTouchLayer.reset();
    mTicker.reset();
    mCancelCallback = nullptr;
    mTabIndex = 1;
    reSetData();
    mLastSwitch = 0;
    mTouchX = 0.f;
    mSpotlightShown = false;
}

}  // namespace ShopGoodsUI
