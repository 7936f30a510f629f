// The timed shop panel. Its list comes from the random goods request and a purchase is that of a
// random goods; it takes no real money (a goods priced in money names nothing the payment could
// deliver).
#include "ui/ShopTimerUI.hpp"

#include "account/AnswerValue.hpp"
#include "account/Server.hpp"
#include "account/ServerRequests.hpp"
#include "core/CCBResource.hpp"
#include "core/CommonFunc.hpp"
#include "core/Config.hpp"
#include "core/Dialogs.hpp"
#include "core/Global.hpp"
#include "core/GlobalText.hpp"
#include "core/ItemIcons.hpp"
#include "core/PurchaseConfirm.hpp"
#include "engine/Clock.hpp"
#include "engine/Director.hpp"
#include "engine/Layer.hpp"
#include "engine/TableView.hpp"
#include "ui/HomeUI.hpp"
#include "ui/ItemView.hpp"
#include "ui/MainUI.hpp"
#include "ui/ShopGoodsCells.hpp"

#include <cstdio>
#include <cstdlib>

namespace ShopTimerUI {
namespace {

using ShopGoodsUI::Goods;

// Shows the random goods as a timed shop with a countdown to midnight. show closes the previous
// panel and asks the server for the list; buildList turns the answer into mRows, a table and the
// ticker. Cells are drawn through drawRow, and a tap is matched to a column from the recorded
// touch and opens openDetail, whose buy button ends in the same buy as the one in the row. A
// purchase changes the goods inside its row view, and the table is reloaded from there.
CCBNodePtr mLayout;
std::shared_ptr<engine::TableView> mTable;
std::shared_ptr<ScheduleHandle> mTicker;
std::shared_ptr<engine::Layer> mTouchLayer;
engine::LayoutCallbackTable mOwner;
// Separate from the shop panel's variable of the same name, so the two lists do not overwrite each
// other's touch.
float mTouchX = 0.f;

// The goods info of the random goods, with the amount's absolute value on the icon and the name.
ShopGoodsUI::cells::GoodsInfo infoOf(const Goods& goods)
{
    // Works on a copy because buy marks a sold goods by negating its count. A count of -500 still
    // reads "x500" here, while a count of 0 adds no amount to the name.
    Goods shown = goods;
    shown.count = std::llabs(goods.count);
    auto info = ShopGoodsUI::cells::goodsInfo(1, shown);
    if (goods.count != 0 && !info.name.empty())
        info.name += "x" + std::to_string(shown.count);
    return info;
}

void tick()
{
    const auto t = engine::Clock::localNow();
    setOutletText(mLayout, "time", countdownText(t.hour * 3600 + t.minute * 60 + t.second));
}

void buildList(const engine::Json& list)
{
    const auto goods = ShopGoodsUI::cells::randomGoods(list);
    // Replacing the rows releases the old views, so a purchase answer still under way for one of
    // them finds its weak pointer expired.
    mRows.clear();
    for (size_t first = 0; first < goods.size(); first += 3)
        mRows.push_back(std::make_shared<ShopGoodsUI::RowView>(
            1, std::vector<Goods>(goods.begin() + static_cast<long>(first), goods.begin() + static_cast<long>(std::min(first + 3, goods.size())))));
    auto area = mLayout ? mLayout->outlet("Size") : nullptr;
    if (!area)
        return;
    auto layer = ShopGoodsUI::cells::touchRecorder(area, mTouchX);
    mTouchLayer = layer;
    engine::TableViewDataSource source;
    source.numberOfCells = [](engine::TableView&) { return mRows.size(); };
    source.cellSize = [](engine::TableView&, size_t) {
        // The same 560 is used by the tap handler below; the two have to agree or taps land in the
        // wrong column.
        return engine::Size{560.f * Global::scaleFactor, ShopGoodsUI::cells::kRowHeight * Global::scaleFactor};
    };
    source.cellAtIndex = [](engine::TableView& table, size_t i) {
        auto cell = table.dequeueCell();
        if (!cell)
            cell = engine::TableViewCell::create();
        cell->removeAllChildren();
        // A row that cannot be drawn leaves an empty cell.
        if (auto row = drawRow(i))
            cell->addChild(row->node());
        return cell;
    };
    mTable = engine::TableView::create(std::move(source), area->getContentSize());
    mTable->setVerticalFillOrder(engine::TableFillOrder::TopDown);
    mTable->setCellTouchedHandler([](engine::TableView&, engine::TableViewCell& cell) {
        if (cell.getIdx() >= mRows.size() || !mTouchLayer)
            return;
        const float x0 = mTouchLayer->convertToWorldSpace({0.f, 0.f}).x;
        const float w = 560.f * Global::scaleFactor;
        // Both bounds are exclusive, so at most one column matches and the loop needs no break. At
        // scale 1 with the edge at 0, the borders lie near 186.7 and 373.3, and a touch at 200
        // opens column 2.
        for (int c = 1; c <= 3; ++c)
            if (mTouchX > x0 + static_cast<float>(c - 1) * w / 3.f && mTouchX < x0 + static_cast<float>(c) * w / 3.f)
                openDetail(cell.getIdx(), c);
    });
    layer->addChild(mTable);
    mTable->reloadData();
    // Fills the label at once instead of leaving it to the first run of the one-second schedule.
    tick();
    mTicker = CommonFunc::createSchedule(mLayout->node(), [](float) { tick(); }, 1.f);
}

// Picks the feedback by the type of goods: pieces show their amount, a hero its reveal, types 4
// and 7 a plain message, the rest a pop label. It expects the count before buy negates it, as the
// amount shown comes from there.
void feedback(const Goods& goods, const engine::NodePtr& cell)
{
    const long long n = goods.count;
    switch (goods.type) {
    case 2: Global::showBuyTowerPrice(goods.id, n); break;
    case 1: ItemView::showGetTowerEffect(goods.id); break;
    case 4:
    case 7: Global::showMessageConfirmWithID("HintPurchaseSuccess"); break;
    default: {
        // Long amounts push the label's line to the right; it moves back by their width.
        const float dx = n >= 1000000 ? -45.f : n >= 100000 ? -27.f : n >= 10000 ? -10.f : 0.f;
        // An amount of 25000 shifts the label by -10 and one of 150000 by -27; below 10000 it
        // stays in place.
        ShopGoodsUI::showPopLabel(1, goods, cell, dx);
        break;
    }
    }
}

}  // namespace

// Counts down to midnight: 18:30:00 is second 66600, which leaves 19800 and gives 05:30:00. Second
// 0 gives 24:00:00 and the last second of the day 00:00:01, so a time of day never yields
// 00:00:00.
std::string countdownText(int secondsOfDay)
{
    const int left = 86400 - secondsOfDay;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", left / 3600, left / 60 % 60, left % 60);
    return text;
}

// Draws a row into a new layout, or returns null for an index past the end. The view remembers the
// newest layout, where buy later places its feedback and the sold-out look.
CCBNodePtr drawRow(size_t index)
{
    if (index >= mRows.size())
        return nullptr;
    ShopGoodsUI::cells::loadSheets();
    auto& view = mRows[index];
    auto owner = std::make_shared<engine::LayoutCallbackTable>();
    // The callbacks keep row and column numbers, not pointers, and buy checks both again when
    // pressed.
    for (int c = 1; c <= 3; ++c)
        owner->set("onClickBuyButton_" + std::to_string(c), [index, c] { buy(index, c); });
    auto ccb = CCBNode::create(CCBResource::UI::SHOP_TIMER_TAB, owner.get());
    // The empty callback exists for its capture: the layout got a raw pointer to the owner table,
    // and this keeps the table alive along with the node.
    ccb->node()->setOnExitCallback([owner] {});
    view->ccb = ccb;
    for (int c = 1; c <= 3; ++c) {
        const std::string s = std::to_string(c);
        // Hidden for all three columns first, so the unfilled ones of a short last row stay
        // hidden.
        setOutletShown(ccb, "Node" + s, false);
        setOutletText(ccb, "SprBuy_" + s, Global::getMessage("HintUiShop_9"));
        setOutletText(ccb, "SoldTitle_" + s, Global::getMessage("HintUiShop_10"));
        setOutletText(ccb, "newttf_" + s, Global::getMessage("HintUiShop_11"));
    }
    for (size_t i = 0; i < view->data.size(); ++i) {
        const int c = static_cast<int>(i) + 1;
        const Goods& goods = view->data[i];
        ShopGoodsUI::cells::fillRandomCell(ccb, c, goods, infoOf(goods));
        if (goods.count <= 0)
            ShopGoodsUI::cells::soldOutLook(ccb, c);
    }
    return ccb;
}

void buy(size_t row, int column)
{
    Global::playButtonSound();
    if (row >= mRows.size() || column < 1 || column > static_cast<int>(mRows[row]->data.size()))
        return;
    const Goods goods = mRows[row]->data[static_cast<size_t>(column - 1)];
    // Goods priced in money are refused before a request is sent.
    if (goods.price_type == 3) {
        Global::showMessageConfirmWithID("HintOrderFailed");
        return;
    }
    // The panel may close while the request runs, which empties mRows. The answer then finds no
    // view and ends without feedback.
    std::weak_ptr<ShopGoodsUI::RowView> weak = mRows[row];
    Server::BuyLimitShopItem(0, std::to_string(goods.type_id), [weak, column](int status, const engine::Json& data) {
        if (status != 0) {
            Global::showMessageConfirmWithID(Server::errorKey(data));
            return;
        }
        auto view = weak.lock();
        if (!view)
            return;
        Goods& bought = view->data[static_cast<size_t>(column - 1)];
        // Has to come before the negation below, since the feedback reads the amount from the
        // count.
        feedback(bought, view->ccb ? view->ccb->outlet("Node" + std::to_string(column)) : nullptr);
        // The sign marks the goods as sold while the amount survives: 5 becomes -5, which counts
        // as sold out and still shows as 5.
        bought.count = -bought.count;
        if (bought.count <= 0 && view->ccb)
            ShopGoodsUI::cells::soldOutLook(view->ccb, column);
        if (mTable)
            mTable->reloadData();
    });
}

void openDetail(size_t row, int column)
{
    if (row >= mRows.size() || column < 1 || column > static_cast<int>(mRows[row]->data.size()))
        return;
    // Copied, so the popup does not depend on the rows once it is being built.
    const Goods goods = mRows[row]->data[static_cast<size_t>(column - 1)];
    auto mask = CommonFunc::createMaskLayer();
    // The mask holds the popup, whose exit callback holds the owner table, whose handlers refer
    // back to the mask. A strong pointer would close that circle and nothing in it would be freed.
    std::weak_ptr<MaskLayer> weakMask = mask;
    auto owner = std::make_shared<engine::LayoutCallbackTable>();
    owner->set("onClickCancel", [weakMask] {
        Global::playButtonSound();
        if (auto m = weakMask.lock())
            m->removeFromParent();
    });
    // The popup goes first, then the purchase starts, so its messages do not appear beneath the
    // mask. The indices are checked again by buy.
    owner->set("onClickBuyButton", [weakMask, row, column] {
        if (auto m = weakMask.lock())
            m->removeFromParent();
        buy(row, column);
    });
    auto popup = CCBNode::create(CCBResource::UI::VIEW_BUY, owner.get());
    popup->node()->setOnExitCallback([owner] {});
    popup->node()->setPosition(Global::centerPoint);
    mask->addChild(popup->node());
    mask->setDialog(popup);
    const auto info = infoOf(goods);
    if (info.icon)
        if (auto holder = popup->outlet("ItemIcon"))
            holder->addChild(info.icon);
    if (!info.name.empty())
        setOutletText(popup, "ItemName", info.name);
    if (!info.description.empty())
        setOutletText(popup, "ItemDescribe", info.description);
    // All price parts start hidden, and the branches below switch on those that fit the price
    // type. Gold and diamonds share Node1 and differ in the icon.
    for (const char* part : {"Node1", "Node2", "MoneyPrice", "MoneyPrice2", "CostGongxun_1"})
        setOutletShown(popup, part, false);
    const std::string price = std::to_string(goods.price);
    if (goods.price_type == 1 || goods.price_type == 2) {
        setOutletShown(popup, "Node1", true);
        setOutletShown(popup, "Diamond2", goods.price_type == 2);
        setOutletShown(popup, "Gold2", goods.price_type == 1);
        setOutletShown(popup, "MoneyPrice", true);
        setOutletText(popup, "MoneyPrice", price);
    } else if (goods.price_type == 3) {
        setOutletShown(popup, "MoneyPrice2", true);
        setOutletText(popup, "MoneyPrice2", Config::CurrencyType + price);
    }
    setOutletText(popup, "buyTitle", Global::getMessage("HintUiShop_9"));
    setOutletText(popup, "SoldTitle", Global::getMessage("HintUiShop_10"));
    // Comes after the price branches because it hides Node1 and MoneyPrice2 again, which they may
    // just have shown.
    if (goods.count <= 0) {
        setOutletShown(popup, "Sold", true);
        for (const char* part : {"BuyButton", "Node1", "MoneyPrice2", "buyTitle", "buySprite"})
            setOutletShown(popup, part, false);
    }
    if (auto scene = engine::Director::getInstance().getRunningScene())
        scene->addChild(mask, 1000);
}

// The list arrives later than the panel, so the layout stands without rows until the answer comes.
// A failed request shows the home panel and then the error key.
void show(const engine::NodePtr& parent)
{
    hide();
    ShopGoodsUI::cells::loadSheets();
    mOwner.set("onClickCancel", [] { onClickCancel(); });
    mOwner.set("onClickLeftButton", [] {});
    mOwner.set("onClickRightButton", [] {});
    mLayout = CCBNode::create(CCBResource::UI::SHOP_TIMER, &mOwner);
    setOutletText(mLayout, "TimerTitle", Global::getMessage("HintUiShop_2"));
    setOutletText(mLayout, "TimeTitle", Global::getMessage("HintUiShop_7"));
    auto node = mLayout->node();
    if (parent) {
        node->setPosition(parent->convertToNodeSpace(Global::centerPoint));
        parent->addChild(node);
    } else if (auto tab = MainUI::tabNode()) {
        tab->addChild(node);
    }
    std::weak_ptr<engine::Node> weak = node;
    Server::GetLimitShop(0, 0, [weak](int status, const engine::Json& data) {
        if (status != 0) {
            MainUI::showUI(HomeUI::panel());
            Global::showMessageConfirmWithID(Server::errorKey(data));
            return;
        }
        const engine::Json* list = AnswerValue::member(data, "random_shop");
        // The answer fills the panel only if the layout is still the one that asked; after a close
        // or a reopening in the meantime it is dropped.
        if (!list || !list->is_array() || !mLayout || mLayout->node() != weak.lock())
            return;
        buildList(*list);
    });
}

// Also runs at the start of show, so it has to work with nothing open. The cancel callback is left
// alone on purpose of that order: one set before show must still be there when the panel is up.
void hide()
{
    if (mTicker)
        mTicker->remove();
    mTicker.reset();
    if (mLayout)
        mLayout->node()->removeFromParent();
    mLayout.reset();
    mTable.reset();
    mTouchLayer.reset();
    mRows.clear();
}

engine::NodePtr getPanel() { return mLayout ? mLayout->node() : nullptr; }
CCBNodePtr layout() { return mLayout; }
std::shared_ptr<engine::TableView> tableView() { return mTable; }

// With a callback set, the shop closes back to its caller; without one it goes home. The callback
// is cleared before it runs, so it fires once, and the panel is still open while it does.
void onClickCancel()
{
    Global::playButtonSound();
    if (mCancelCallback) {
        auto callback = std::move(mCancelCallback);
        mCancelCallback = nullptr;
        callback();
        hide();
        return;
    }
    MainUI::showUI(HomeUI::panel());
}

// Drops what hide keeps, the cancel callback and the last touch position.
void reset()
{
    hide();
    mCancelCallback = nullptr;
    mTouchX = 0.f;
}

}  // namespace ShopTimerUI
