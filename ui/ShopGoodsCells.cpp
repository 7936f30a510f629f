// The shop's goods: the catalogue of the resources and diamonds tabs (with the stand-in of a
// sold-out goods and the lock by tollgate), the server's random and merit goods, how a row draws
// its three cells, the detail popup, and each tab's purchase.
#include "ui/ShopGoodsCells.hpp"

#include "account/AnswerValue.hpp"
#include "account/Lord.hpp"
#include "account/MailCache.hpp"
#include "account/MonthCard.hpp"
#include "account/PlayerData.hpp"
#include "account/Server.hpp"
#include "account/ServerRequests.hpp"
#include "account/ShopCounts.hpp"
#include "account/TollgateData.hpp"
#include "core/CCBResource.hpp"
#include "core/CommonFunc.hpp"
#include "core/Config.hpp"
#include "core/Dialogs.hpp"
#include "core/Effects.hpp"
#include "core/Global.hpp"
#include "core/GlobalText.hpp"
#include "core/ItemIcons.hpp"
#include "core/StringUtil.hpp"
#include "data/Tables.hpp"
#include "engine/Director.hpp"
#include "engine/Label.hpp"
#include "engine/Layer.hpp"
#include "engine/Sprite.hpp"
#include "engine/SpriteFrameCache.hpp"
#include "engine/TableView.hpp"
#include "guide/GuildHelper.hpp"
#include "ui/HomeUI.hpp"
#include "ui/MainUI.hpp"
#include "ui/NovicePacksUI.hpp"
#include "ui/ShopPurchase.hpp"

#include <algorithm>

namespace ShopGoodsUI {
namespace {

// A goods' name's place in its cell (the layout's), and its narrower place beside the "New" badge.
constexpr float kNameWidth = 148.f;
constexpr float kNameBesideBadge = 80.f;

std::string col(int c) { return std::to_string(c); }

// The holder is emptied even when piece is null, so filling a reused cell again replaces the old
// icon, and a null piece clears it.
void fill(const CCBNodePtr& ccb, const std::string& outlet, const engine::NodePtr& piece)
{
    auto holder = ccb ? ccb->outlet(outlet) : nullptr;
    if (!holder)
        return;
    holder->removeAllChildren();
    if (piece)
        holder->addChild(piece);
}

// The frame must already be in the cache; createCCB loads the sheets before it fills cells for
// this reason.
engine::NodePtr frameSprite(const std::string& frame, float scale)
{
    auto sprite = engine::Sprite::createWithSpriteFrameName(frame);
    sprite->setScale(scale);
    return sprite;
}

// The columns NormalShop and SalesShop share.
template <class Row>
Goods fromRow(const Row& r)
{
    Goods g;
    g.ID = r.ID;
    g.BuyType = r.BuyType;
    g.BuyNumber = r.BuyNumber;
    g.UseType = r.UseType;
    g.UseNumber = r.UseNumber;
    g.GiftNumber = r.GiftNumber;
    g.ToolsID = r.ToolsID;
    g.UnLock = r.UnLock;
    g.queue = r.queue;
    g.Image = r.Image;
    return g;
}

Goods fromNormal(const Global::NormalShopRecord& r) { return fromRow(r); }

// Adds the columns that limit a sale: how it refreshes, how many may be bought, and which goods
// takes its place when sold out.
Goods fromSales(const Global::SalesShopRecord& r)
{
    Goods g = fromRow(r);
    g.Refresh = r.Refresh;
    g.Restriction = r.Restriction;
    g.DefaultID = r.DefaultID;
    return g;
}

// SalesShop is searched first, so an id present in both tables resolves to its sales row. The view
// column is not looked at here.
std::optional<Goods> catalogueRow(const std::string& id)
{
    if (const auto* sales = Global::SalesShop.find(id))
        return fromSales(*sales);
    if (const auto* normal = Global::NormalShop.find(id))
        return fromNormal(*normal);
    return std::nullopt;
}

// Tab 1 takes price_type as it is; tabs 2 and 4 map UseType 1 diamonds and 2 gold; tab 3 is merit.
int userTypeOf(int tab, const Goods& goods)
{
    if (tab == 1)
        return goods.price_type;
    if (tab == 3)
        return 4;
    // Gold and diamonds swap numbers: UseType 1 becomes 2 and UseType 2 becomes 1, while 3, money,
    // stays 3. The result uses the same codes as price_type, which the detail popup switches on.
    return goods.UseType == 1 ? 2 : goods.UseType == 2 ? 1 : goods.UseType;
}

// lockInfoFunc doubles as the locked flag: the cell and the popup draw a lock whenever it is set.
// It is cleared first because the goods may carry one from an earlier drawing.
void setLockInfo(int tab, Goods& goods)
{
    goods.lockInfoFunc = nullptr;
    // With UnLock at 12, a last unlock of 11 leaves the goods locked and 12 opens it. Zero or less
    // means no condition, and tabs other than 2 never lock.
    if (tab != 2 || goods.UnLock <= 0 || TollgateData::getLastUnlock() >= goods.UnLock)
        return;
    // The number is copied into the callback so that it does not depend on the goods object
    // staying where it is.
    const long long unlock = goods.UnLock;
    goods.lockInfoFunc = [unlock] {
        Global::showMessageConfirmWithID(string::format(Global::getMessage("HintShopItem"), {unlock}));
    };
}

// Draws a NormalShop or SalesShop goods into column c. It expects createCCB to have hidden the
// optional parts and setLockInfo to have run, because it shows the gift and lock parts but does
// not turn them off.
void fillCatalogueCell(const CCBNodePtr& ccb, int tab, int c, const Goods& goods)
{
    const std::string s = col(c);
    setOutletShown(ccb, "Node" + s, true);
    if (const auto frame = goods.Image; !frame.empty())
        fill(ccb, "ItemIconNode_" + s, frameSprite(frame, 1.f));
    setOutletText(ccb, "ItemName_" + s, Global::getMessage("ShopItemName_" + goods.ID));
    std::string restriction;
    // Refresh 1 always states the number allowed. Refresh 2 states it from 2 upwards and uses a
    // fixed text below that; other values of Refresh leave the text empty, which hides the tag and
    // its title.
    if (goods.Refresh == 1)
        restriction = string::format(Global::getMessage("HintSalesShop"), {goods.Restriction});
    else if (goods.Refresh == 2 && goods.Restriction < 2)
        restriction = Global::getMessage("HintUiShopNew_1");
    else if (goods.Refresh == 2)
        restriction = string::format(Global::getMessage("HintRestrictionBuy"), {goods.Restriction});
    setOutletShown(ccb, "TipsSprite_" + s, !restriction.empty());
    setOutletShown(ccb, "RestrictionTitle_" + s, !restriction.empty());
    setOutletText(ccb, "RestrictionTitle_" + s, restriction);
    for (const char* price : {"CostGold_", "CostDiamond_", "CostMoney_", "CostGongxun_"})
        setOutletShown(ccb, price + s, false);
    const std::string amount = std::to_string(goods.UseNumber);
    // UseType counts 1 as diamonds and 2 as gold, the reverse of the price_type that setPrice
    // takes, so the two must not be interchanged.
    if (goods.UseType == 1) {
        setOutletShown(ccb, "CostDiamond_" + s, true);
        setOutletText(ccb, "DiamondPrice_" + s, amount);
    } else if (goods.UseType == 2) {
        setOutletShown(ccb, "CostGold_" + s, true);
        setOutletText(ccb, "GoldPrice_" + s, amount);
    } else if (goods.UseType == 3) {
        setOutletShown(ccb, "CostMoney_" + s, true);
        setOutletText(ccb, "MoneyPrice_" + s, Config::CurrencyType + amount);
    }
    if (goods.BuyNumber > 1)
        setOutletText(ccb, "Number2_" + s, std::to_string(goods.BuyNumber));
    if (goods.BuyType == 2)
        fill(ccb, "CoinNode_" + s, frameSprite("shopGold.png", 0.3f));
    else if (goods.BuyType == 1)
        fill(ccb, "CoinNode_" + s, frameSprite("shopDiamond.png", 0.5f));
    // Tab 4 identifies its goods by coin and number, tab 2 by name. The outlets are filled either
    // way and this visibility decides what is seen.
    setOutletShown(ccb, "CoinNode_" + s, tab == 4);
    setOutletShown(ccb, "Number2_" + s, tab == 4);
    setOutletShown(ccb, "ItemName_" + s, tab == 2);
    if (goods.GiftNumber > 0) {
        setOutletShown(ccb, "Giving" + s, true);
        setOutletText(ccb, "CoinNumber" + s, "+" + std::to_string(goods.GiftNumber));
    }
    if (goods.lockInfoFunc)
        if (auto icon = ccb->outlet("ItemIconNode_" + s))
            if (auto lock = Global::createLockAramate(icon, 0))
                lock->setScale(0.7f);
}

// Takes the server's codes: 1 gold, 2 diamonds, 3 money. Any other code, such as the 0 passed for
// merit goods, leaves all four price groups hidden.
void setPrice(const CCBNodePtr& ccb, const std::string& s, int priceType, long long price)
{
    for (const char* p : {"CostGold_", "CostDiamond_", "CostMoney_", "CostGongxun_"})
        setOutletShown(ccb, p + s, false);
    const std::string amount = std::to_string(price);
    if (priceType == 2) {
        setOutletShown(ccb, "CostDiamond_" + s, true);
        setOutletText(ccb, "DiamondPrice_" + s, amount);
        fill(ccb, "CoinNode_" + s, frameSprite("shopDiamond.png", 0.5f));
    } else if (priceType == 1) {
        setOutletShown(ccb, "CostGold_" + s, true);
        setOutletText(ccb, "GoldPrice_" + s, amount);
        fill(ccb, "CoinNode_" + s, frameSprite("shopGold.png", 0.3f));
    } else if (priceType == 3) {
        setOutletShown(ccb, "CostMoney_" + s, true);
        setOutletText(ccb, "MoneyPrice_" + s, Config::CurrencyType + amount);
    }
}

void fillRandomCell(const CCBNodePtr& ccb, int c, const Goods& goods)
{
    cells::fillRandomCell(ccb, c, goods, cells::goodsInfo(1, goods));
}

}  // namespace

// Draws from a ready GoodsInfo and looks up nothing itself, so the icon and name are the caller's
// choice. Parts that depend on the goods are switched both on and off here, which lets a cell be
// drawn again for different goods.
void cells::fillRandomCell(const CCBNodePtr& ccb, int c, const Goods& goods, const GoodsInfo& info)
{
    const std::string s = col(c);
    setOutletShown(ccb, "Node" + s, true);
    fill(ccb, "ItemIconNode_" + s, info.icon);
    // An empty name leaves the label's present text instead of blanking it.
    if (!info.name.empty())
        setOutletText(ccb, "ItemName_" + s, info.name);
    setOutletText(ccb, "Number2_" + s, std::to_string(goods.count));
    // Types 3 and 6 are gold and diamonds, for which the count is what the player is buying, so
    // they show it beside the coin; for other types goodsInfo puts the count on the icon where it
    // has one.
    const bool coins = goods.type == 3 || goods.type == 6;
    setOutletShown(ccb, "Number2_" + s, coins);
    setOutletShown(ccb, "CoinNode_" + s, coins);
    setOutletShown(ccb, "new" + s, goods.flag == 1);
    setOutletShown(ccb, "newttf_" + s, goods.flag == 1);
    // The "New" badge stands at the name's left end: a new goods' name keeps to the middle of
    // the cell, clear of it (the cells are used again for goods that are not new).
    if (auto name = ccb->outlet<engine::Label>("ItemName_" + s))
        name->setMaxWidth((goods.flag == 1 ? kNameBesideBadge : kNameWidth) * Global::scaleFactor);
    setOutletText(ccb, "RestrictionTitle_" + s, goods.desc);
    setOutletShown(ccb, "TipsSprite_" + s, !goods.desc.empty());
    setPrice(ccb, s, goods.price_type, goods.price);
}

namespace {

void fillMeritCell(const CCBNodePtr& ccb, int c, const Goods& goods)
{
    const std::string s = col(c);
    setOutletShown(ccb, "Node" + s, true);
    fill(ccb, "ItemIconNode_" + s, cells::goodsInfo(3, goods).icon);
    setOutletText(ccb, "ItemName_" + s, Global::getItemName(goods.id));
    // A price type of 0 hides every price group, including the merit one, so this must come before
    // CostGongxun_ is shown.
    setPrice(ccb, s, 0, 0);
    setOutletShown(ccb, "CostGongxun_" + s, true);
    setOutletText(ccb, "GongxunPrice_" + s, std::to_string(goods.price));
    for (const char* hidden : {"TipsSprite_", "RestrictionTitle_", "Number2_", "CoinNode_"})
        setOutletShown(ccb, hidden + s, false);
}

// Catalogue goods are judged by the purchase counts kept in ShopData, server goods by their own
// count. Negative counts are sold out too: buyRandom turns a bought 5 into -5.
bool soldOut(int tab, const Goods& goods)
{
    if (tab == 2 || tab == 4)
        return ShopData::soldout(goods.ID);
    return goods.count <= 0;
}

// The weak pointer makes closing a popup that is already gone do nothing.
void closePopup(const std::weak_ptr<MaskLayer>& weak)
{
    if (auto mask = weak.lock())
        mask->removeFromParent();
}

// What the feedback shows and the row redraws after a purchase of column c.
void afterPurchase(const std::shared_ptr<RowView>& view, int column)
{
    // Columns count from 1 while data counts from 0, and a row may hold fewer than three goods.
    if (column < 1 || column > static_cast<int>(view->data.size()))
        return;
    const Goods& goods = view->data[static_cast<size_t>(column - 1)];
    engine::NodePtr cell = view->ccb ? view->ccb->outlet("Node" + col(column)) : nullptr;
    showPurchaseFeedback(view->tab, goods, cell);
    // A payment can finish after the player has changed tabs, so the table is touched only while
    // it still shows this row's tab.
    if (auto table = tableView(); table && mTabIndex == view->tab)
        table->updateCellAtIndex(static_cast<size_t>(view->buy_row_index));
}

// Fetches the month card state again after a purchase of BuyType 10 and hooks the mail tip's
// refresh to the mail data. A failed request leaves the player's present state alone.
void monthCardFollowUp()
{
    Server::GetUserInfo({"month_card"}, [](int status, const engine::Json& data) {
        if (status == 0)
            PlayerData::initMonthCard(AnswerValue::member(data, "month_card"));
    });
    MailData::AddCallback("MainUI", [] { MainUI::refreshMailTip(); });
}

// The rows are rebuilt even for a tab not on screen; the reload comes second so that the table
// reads the new rows.
void rebuildAndReload(int tab)
{
    initView(tab);
    if (auto table = tableView(); table && mTabIndex == tab)
        table->reloadData();
}

}  // namespace

// Follows DefaultID from a sold-out goods to the first one still on sale. If A and B are sold out
// and C is not, A yields C. When the chain ends, names an unknown id or reaches the bound, the
// original comes back and is drawn as sold out.
Goods fallbackOf(const Goods& goods)
{
    if (!ShopData::soldout(goods.ID))
        return goods;
    std::string next = goods.DefaultID;
    // The tables' chains have no cycles; the bound only guards a broken sheet.
    for (int guard = 0; guard < 16 && !next.empty(); ++guard) {
        auto found = catalogueRow(next);
        if (!found)
            break;
        if (!ShopData::soldout(found->ID))
            return *found;
        next = found->DefaultID;
    }
    return goods;
}

// Splits both tables into tab 2, resources, and tab 4, diamonds. BuyType 1 goes to diamonds, 3 to
// resources, 4 only from NormalShop and 10 only from SalesShop; rows of other types are left out.
void buildCatalogue()
{
    std::vector<Goods> resources, diamonds;
    for (const auto& entry : Global::NormalShop) {
        const auto& r = *entry.record;
        // A view of 1 keeps a row out of the list, but fallbackOf can still reach it through a
        // DefaultID, since catalogueRow does not test view.
        if (r.view == 1)
            continue;
        if (r.BuyType == 3 || r.BuyType == 4)
            resources.push_back(fromNormal(r));
        else if (r.BuyType == 1)
            diamonds.push_back(fromNormal(r));
    }
    for (const auto& entry : Global::SalesShop) {
        const auto& r = *entry.record;
        if (r.view == 1)
            continue;
        if (r.BuyType == 3 || r.BuyType == 10)
            resources.push_back(fromSales(r));
        else if (r.BuyType == 1)
            diamonds.push_back(fromSales(r));
    }
    auto byQueue = [](const Goods& a, const Goods& b) { return a.queue < b.queue; };
    // The sort is stable, so goods with equal queue stay in the order they were added: NormalShop
    // before SalesShop, each in table order.
    std::stable_sort(resources.begin(), resources.end(), byQueue);
    std::stable_sort(diamonds.begin(), diamonds.end(), byQueue);
    mGoods[2] = std::move(resources);
    mGoods[4] = std::move(diamonds);
    // The lists must be in mGoods before the views of their tabs are built.
    initView(2);
    initView(4);
}

// Finds the goods the guide points at, marked by a type_id of 0. The row counts from 0 and the
// column from 1: index 4 gives row 1, column 2. Nothing is returned for catalogue tabs or when no
// such goods qualifies.
std::optional<std::pair<int, int>> guideTarget(int tab)
{
    if (tab != 1 && tab != 3)
        return std::nullopt;
    const auto& goods = mGoods[tab];
    for (size_t i = 0; i < goods.size(); ++i) {
        const Goods& g = goods[i];
        if (g.type_id != 0)
            continue;
        // On tab 1 a goods costing more than the player's gems is passed over, so the guide does
        // not point at a purchase that cannot be paid.
        if (tab == 1 && g.price > PlayerData::mGem)
            continue;
        return std::pair{static_cast<int>(i / 3), static_cast<int>(i % 3) + 1};
    }
    return std::nullopt;
}

// Builds the row's node: blank columns first, then the goods drawn over them, then the sold-out
// look. It also updates data and userType, which the popup and the purchase read later, so it has
// to run before either.
CCBNodePtr RowView::createCCB(int index)
{
    cells::loadSheets();
    // Remembered so that afterPurchase can redraw just this row.
    buy_row_index = index;
    // The view holds the node and the node holds these callbacks, so a strong pointer here would
    // form a cycle that never frees the row.
    std::weak_ptr<RowView> weak = weak_from_this();
    auto owner = std::make_shared<engine::LayoutCallbackTable>();
    for (int c = 1; c <= 3; ++c)
        owner->set("onClickBuyButton_" + col(c), [weak, c] {
            auto self = weak.lock();
            if (!self || !self->ccb)
                return;
            // On the server tabs a button scrolled under the lower bar does not buy.
            if (self->tab == 1 || self->tab == 3) {
                // The heights are compared in world space, because the two buttons sit in
                // different nodes. With a scaleFactor of 1 and StartButton at 20, a buy button
                // below 70 is ignored. If either button is missing the check is skipped and the
                // purchase goes on.
                auto panel = layout();
                auto start = panel ? panel->outlet("StartButton") : nullptr;
                auto button = self->ccb->outlet("BuyButton_" + col(c));
                if (start && button &&
                    button->convertToWorldSpace({0.f, 0.f}).y < start->convertToWorldSpace({0.f, 0.f}).y + 50.f * Global::scaleFactor)
                    return;
            }
            self->buy(c);
        });
    auto made = CCBNode::create(CCBResource::UI::SHOP_GOODS_TAB, owner.get());
    // The empty callback exists for its capture: create receives only a raw pointer, and this
    // keeps the callback table alive along with the node.
    made->node()->setOnExitCallback([owner] {});
    ccb = made;
    // Columns start hidden and filling reveals them, so a last row with one or two goods leaves
    // the rest blank.
    for (int c = 1; c <= 3; ++c) {
        const std::string s = col(c);
        setOutletShown(made, "Node" + s, false);
        for (const char* hidden : {"new", "newttf_", "Giving"})
            setOutletShown(made, hidden + s, false);
        setOutletText(made, "SprBuy_" + s, Global::getMessage("HintUiShop_9"));
        setOutletText(made, "SoldTitle_" + s, Global::getMessage("HintUiShop_10"));
        setOutletText(made, "newttf_" + s, Global::getMessage("HintUiShop_11"));
    }
    for (size_t i = 0; i < data.size() && i < 3; ++i) {
        const int c = static_cast<int>(i) + 1;
        if (tab == 2 || tab == 4)
            data[i] = fallbackOf(data[i]);
        Goods& goods = data[i];
        userType[i] = userTypeOf(tab, goods);
        setLockInfo(tab, goods);
        if (tab == 2 || tab == 4)
            fillCatalogueCell(made, tab, c, goods);
        else if (tab == 1)
            fillRandomCell(made, c, goods);
        else
            fillMeritCell(made, c, goods);
        // Comes last because filling a cell shows the price that the sold-out look takes away.
        if (soldOut(tab, goods))
            hide(c);
    }
    return made;
}

void RowView::hide(int column) { cells::soldOutLook(ccb, column); }

// Besides its look, Sold_ being visible is the state ClickItemDes reads to decide whether its
// popup still offers the purchase.
void cells::soldOutLook(const CCBNodePtr& ccb, int column)
{
    const std::string s = col(column);
    for (const char* part : {"BuyButton_", "CostMoney_", "CostDiamond_", "CostGold_", "SprBuy_", "BuyBgSpr_", "CostGongxun_"})
        setOutletShown(ccb, part + s, false);
    setOutletShown(ccb, "Sold_" + s, true);
}

// Opens the detail popup of a column. Packs go to their own popup; the rest share one layout,
// whose buy button leads back to buy with the same column.
void RowView::ClickItemDes(int column)
{
    if (column < 1 || column > static_cast<int>(data.size()))
        return;
    const Goods& goods = data[static_cast<size_t>(column - 1)];
    if (tab == 2 || tab == 4) {
        // A first value from 1 to 3 marks goods sold through the NovicePacksUI popup. That popup
        // reports the purchase through the callback, so the usual feedback and redraw still
        // happen.
        if (const auto pack = ShopData::buyPlayerGoodsById(goods.ID); pack.first >= 1 && pack.first <= 3) {
            std::weak_ptr<RowView> weak = weak_from_this();
            NovicePacksUI::show(goods.ID, [weak, column] {
                if (auto self = weak.lock())
                    afterPurchase(self, column);
            });
            return;
        }
    }
    auto mask = CommonFunc::createMaskLayer();
    std::weak_ptr<MaskLayer> weakMask = mask;
    std::weak_ptr<RowView> weak = weak_from_this();
    auto owner = std::make_shared<engine::LayoutCallbackTable>();
    owner->set("onClickCancel", [weakMask] {
        Global::playButtonSound();
        closePopup(weakMask);
    });
    // The popup closes before the purchase starts, so what the purchase shows is not covered by
    // it. The row is held weakly, as it may be gone by the time of the click.
    owner->set("onClickBuyButton", [weakMask, weak, column] {
        closePopup(weakMask);
        if (auto self = weak.lock())
            self->buy(column);
    });
    auto popup = CCBNode::create(CCBResource::UI::VIEW_BUY, owner.get());
    // Keeps the callback table alive with the popup's node, as in createCCB.
    popup->node()->setOnExitCallback([owner] {});
    popup->node()->setPosition(Global::centerPoint);
    mask->addChild(popup->node());
    mask->setDialog(popup);

    // Server goods carry their cost in price, catalogue goods in UseNumber, which replaces this
    // value below.
    long long price = goods.price;
    if (tab == 2 || tab == 4) {
        if (!goods.Image.empty())
            fill(popup, "ItemIcon", frameSprite(goods.Image, 1.2f));
        setOutletText(popup, "ItemName", Global::getMessage("ShopItemName_" + goods.ID));
        setOutletText(popup, "ItemDescribe", Global::getMessage("ShopItemDescription_" + goods.ID));
        price = goods.UseNumber;
    } else {
        const auto info = cells::goodsInfo(tab, goods);
        fill(popup, "ItemIcon", info.icon);
        // Types without a name or description leave the layout's own text standing.
        if (!info.name.empty())
            setOutletText(popup, "ItemName", info.name);
        if (!info.description.empty())
            setOutletText(popup, "ItemDescribe", info.description);
    }
    if (goods.lockInfoFunc)
        if (auto icon = popup->outlet("ItemIcon"))
            if (auto lock = Global::createLockAramate(icon, 0))
                lock->setScale(0.7f);
    // Hides the parts of every currency, so that the switch reveals those of one.
    for (const char* part : {"Node1", "Node2", "MoneyPrice", "MoneyPrice2", "CostGongxun_1"})
        setOutletShown(popup, part, false);
    const std::string amount = std::to_string(price);
    // Uses the codes userTypeOf stored when the row was drawn: 1 gold, 2 diamonds, 3 money, 4
    // merit. Gold and diamonds share the MoneyPrice label and differ in the node shown with it.
    switch (userType[static_cast<size_t>(column - 1)]) {
    case 1:
        setOutletShown(popup, "MoneyPrice", true);
        setOutletText(popup, "MoneyPrice", amount);
        setOutletShown(popup, "Node2", true);
        break;
    case 2:
        setOutletShown(popup, "MoneyPrice", true);
        setOutletText(popup, "MoneyPrice", amount);
        setOutletShown(popup, "Node1", true);
        break;
    case 3:
        setOutletShown(popup, "MoneyPrice2", true);
        setOutletText(popup, "MoneyPrice2", Config::CurrencyType + amount);
        break;
    case 4:
        setOutletShown(popup, "CostGongxun_1", true);
        setOutletText(popup, "GoldPrice_1", amount);
        break;
    default: break;
    }
    setOutletShown(popup, "ItemDescribe", true);
    setOutletText(popup, "buyTitle", Global::getMessage("HintUiShop_9"));
    setOutletText(popup, "SoldTitle", Global::getMessage("HintUiShop_10"));
    // Asks the drawn cell and not the goods, so a column that hide marked after a purchase counts
    // as sold out without a redraw.
    auto sold = ccb ? ccb->outlet("Sold_" + col(column)) : nullptr;
    if (sold && sold->isVisible()) {
        setOutletShown(popup, "Sold", true);
        for (const char* part : {"BuyButton", "Node1", "MoneyPrice2", "buyTitle", "buySprite", "CostGongxun_1"})
            setOutletShown(popup, part, false);
    }
    if (auto scene = engine::Director::getInstance().getRunningScene())
        scene->addChild(mask, 1000);
}

namespace cells {

void loadSheets()
{
    auto& cache = engine::SpriteFrameCache::getInstance();
    for (const char* sheet : {"ui/Nshop.plist", "ui/CommonIcon.plist", "ui/LevelMap.plist", "ui/CommonButton.plist"})
        cache.addSpriteFramesWithFile(sheet);
}

// Notes where a touch begins inside the scene without taking part in it. x is kept by address, so
// the variable must live as long as the layer can receive touches.
std::shared_ptr<engine::Layer> touchRecorder(const engine::NodePtr& area, float& x)
{
    auto layer = engine::Layer::create();
    layer->setContentSize(area->getContentSize());
    auto listener = engine::EventListenerTouchOneByOne::create();
    float* where = &x;
    listener->onTouchBegan = [where](engine::Touch& touch) {
        *where = touch.getLocation().x;
        // Returning false leaves the touch unclaimed, so the table and buttons beneath still get
        // it.
        return false;
    };
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, layer.get());
    area->addChild(layer);
    return layer;
}

// Entries that are not objects are skipped and missing fields become 0 or empty text. An entry
// without a count therefore shows as sold out.
std::vector<Goods> randomGoods(const engine::Json& list)
{
    std::vector<Goods> out;
    for (const auto& e : list) {
        if (!e.is_object())
            continue;
        Goods g;
        g.id = AnswerValue::text(e, "id", "");
        g.type = static_cast<int>(AnswerValue::number(e, "type", 0));
        g.type_id = static_cast<long long>(AnswerValue::number(e, "type_id", 0));
        g.price_type = static_cast<int>(AnswerValue::number(e, "price_type", 0));
        g.price = static_cast<long long>(AnswerValue::number(e, "price", 0));
        g.count = static_cast<long long>(AnswerValue::number(e, "count", 0));
        g.flag = static_cast<int>(AnswerValue::number(e, "flag", 0));
        g.desc = AnswerValue::text(e, "desc", "");
        out.push_back(std::move(g));
    }
    return out;
}

// Takes over only what the answer contains: without merit_point the old balance stays, and without
// a corps_shop array the old goods stay. An empty array does clear the list. The view is rebuilt
// in every case.
void applyMeritAnswer(const engine::Json& data)
{
    if (!PlayerData::mPvpPlayerData.is_object())
        PlayerData::mPvpPlayerData = engine::Json::object();
    if (AnswerValue::member(data, "merit_point"))
        PlayerData::mPvpPlayerData["merit_point"] = AnswerValue::number(data, "merit_point", 0);
    if (const engine::Json* list = AnswerValue::member(data, "corps_shop"); list && list->is_array()) {
        std::vector<Goods> goods;
        for (const auto& e : *list) {
            if (!e.is_object())
                continue;
            // No price_type is read, because userTypeOf treats everything on tab 3 as priced in
            // merit.
            Goods g;
            g.id = AnswerValue::text(e, "id", "");
            g.type = static_cast<int>(AnswerValue::number(e, "type", 0));
            g.type_id = static_cast<long long>(AnswerValue::number(e, "type_id", 0));
            g.price = static_cast<long long>(AnswerValue::number(e, "price", 0));
            g.count = static_cast<long long>(AnswerValue::number(e, "count", 0));
            goods.push_back(std::move(g));
        }
        mGoods[3] = std::move(goods);
    }
    initView(3);
}

// Gathers the icon, name and description for the cell and the popup. An unknown type outside tab 3
// returns an empty info, which callers treat as keeping the layout's texts.
GoodsInfo goodsInfo(int tab, const Goods& g)
{
    GoodsInfo info;
    // Merit goods get their icon by id: pieces are recognised by the TowerPieces table, others go
    // through the general item icon. Their type selects the description alone.
    if (tab == 3) {
        if (Global::TowerPieces.find(g.id))
            info.icon = Global::showTowerPieceIcon(g.id, g.count);
        else if (g.count < 1)
            info.icon = Global::showItemIcon(g.id);
        else
            info.icon = Global::showItemIcon(g.id, g.count);
        info.name = Global::getItemName(g.id);
        switch (g.type) {
        case 1:
        case 2: info.description = Global::getMessage("TowerDescription_" + g.id); break;
        case 3: info.description = Global::getMessage("GoldInfo"); break;
        case 4: info.description = Global::getMessage("EquipName_" + g.id + "Describe"); break;
        case 5: info.description = Global::getMessage("ShopItemDescription_" + g.id); break;
        case 6: info.description = Global::getMessage("DiamondInfo1"); break;
        case 7: info.description = Global::getMessage("MaterialDescribe_" + g.id); break;
        default: break;
        }
        return info;
    }
    switch (g.type) {
    case 1:
        info.icon = Global::showTowerIcon(g.id);
        info.name = Global::getTowerName(g.id);
        info.description = Global::getMessage("TowerDescription_" + g.id);
        break;
    case 2:
        info.icon = Global::showTowerPieceIcon(g.id, g.count);
        info.name = Global::getTowerName(g.id);
        info.description = Global::getMessage("TowerDescription_" + g.id);
        break;
    // Gold has no description here, nor do types 5 and 6; the popup then keeps the text of its
    // layout.
    case 3:
        info.icon = Global::showGoldIcon(g.count, true);
        info.name = Global::getMessage("GoldInfo1");
        break;
    case 4:
        info.icon = Global::showEquipmentIcon(g.id, g.count);
        info.name = Global::getMessage("EquipName_" + g.id);
        info.description = Global::getMessage("EquipName_" + g.id + "Describe");
        break;
    case 5:
        info.icon = Global::showToolIcon(g.id);
        info.name = Global::getItemName(g.id);
        break;
    case 6:
        info.icon = Global::showDiamondIcon(g.count, true);
        info.name = Global::getMessage("DiamondInfo");
        break;
    case 7:
        info.icon = Global::showMaterialIcon(g.id, g.count, true);
        info.name = Global::getMessage("MaterialName_" + g.id);
        info.description = Global::getMessage("MaterialDescribe_" + g.id);
        break;
    default: break;
    }
    return info;
}

// Buys a server goods on tab 1. The column must lie within the row's data, since it is not checked
// here. Nothing changes locally until the server has answered with status 0.
void buyRandom(const std::shared_ptr<RowView>& view, int column)
{
    const Goods goods = view->data[static_cast<size_t>(column - 1)];
    // A random goods priced in money names no catalogue goods the payment could deliver.
    if (goods.price_type == 3) {
        Global::showMessageConfirmWithID("HintOrderFailed");
        return;
    }
    // Read before the request and carried into the answer, so that both ends of the purchase agree
    // on whether it was the guide's.
    const bool guided = GuildHelper::needGuildBuyLimitGoods();
    std::weak_ptr<RowView> weak = view;
    Server::BuyLimitShopItem(guided ? 1 : 0, std::to_string(goods.type_id), [weak, column, guided](int status, const engine::Json& data) {
        if (status != 0) {
            Global::showMessageConfirmWithID(Server::errorKey(data));
            return;
        }
        auto self = weak.lock();
        if (!self)
            return;
        Goods& bought = self->data[static_cast<size_t>(column - 1)];
        engine::NodePtr cell = self->ccb ? self->ccb->outlet("Node" + col(column)) : nullptr;
        // Must come before the count is negated, or the feedback would show a negative amount.
        showPurchaseFeedback(1, bought, cell);
        // The sign marks the goods as bought while keeping the quantity: 5 becomes -5, which
        // soldOut takes as none left.
        bought.count = -bought.count;
        // The tab's list gets the same mark, matched by type_id, so that rows built from it later
        // also show the goods as sold out.
        for (auto& g : mGoods[1])
            if (g.type_id == bought.type_id)
                g.count = bought.count;
        self->hide(column);
        if (!guided)
            return;
        if (auto table = tableView())
            table->setTouchEnabled(true);
        auto& list = mGoods[1];
        // Goods with a type_id of 0 are the ones guideTarget picks; once bought they leave the
        // list. This precedes the rebuild, which would otherwise lay them out again.
        list.erase(std::remove_if(list.begin(), list.end(), [](const Goods& g) { return g.type_id == 0; }), list.end());
        rebuildAndReload(1);
        MainUI::showClipOnUI(nullptr);
        // The guide's step is stored before needGuildCanAdvance is asked, so the question is put
        // with this purchase already counted.
        GuildHelper::setTollateId(1014);
        if (GuildHelper::needGuildCanAdvance()) {
            MainUI::showUI(HomeUI::panel());
            if (MainUI::bottomUI)
                MainUI::showClipOnUI(MainUI::bottomUI->outlet("CharacterBTN"));
        }
    });
}

// Buys a single merit goods. The goods is captured by value, so feedback, balance and list are
// handled even if the row has gone; the feedback then simply has no cell to start from.
void buyMerit(const std::shared_ptr<RowView>& view, int column)
{
    const Goods goods = view->data[static_cast<size_t>(column - 1)];
    const bool guided = GuildHelper::needGuildBuyPvpGoods();
    std::weak_ptr<RowView> weak = view;
    Server::BuyPvpShopItem(guided ? 1 : 0, std::to_string(goods.type_id), 1, [weak, column, guided, goods](int status, const engine::Json& data) {
        if (status != 0) {
            Global::showMessageConfirmWithID(Server::errorKey(data));
            return;
        }
        auto self = weak.lock();
        engine::NodePtr cell = self && self->ccb ? self->ccb->outlet("Node" + col(column)) : nullptr;
        if (!PlayerData::mPvpPlayerData.is_object())
            PlayerData::mPvpPlayerData = engine::Json::object();
        if (AnswerValue::member(data, "merit_point"))
            PlayerData::mPvpPlayerData["merit_point"] = AnswerValue::number(data, "merit_point", 0);
        // The feedback needs the cell where it stands now, so it runs before the new list and the
        // reload replace the rows.
        showPurchaseFeedback(3, goods, cell);
        applyMeritAnswer(data);
        if (auto table = tableView(); table && mTabIndex == 3)
            table->reloadData();
        // The label is written from the stored balance, so an answer without merit_point shows the
        // last known number and not zero.
        if (auto panel = layout())
            setOutletText(panel, "SerViceNumber",
                          std::to_string(static_cast<long long>(AnswerValue::number(PlayerData::mPvpPlayerData, "merit_point", 0))));
        // Ends the guide's step after the reload and makes the table respond to touches again.
        if (guided) {
            MainUI::showClipOnUI(nullptr);
            GuildHelper::setTollateId(1012);
            if (auto table = tableView())
                table->setTouchEnabled(true);
        }
    });
}

// Hands a catalogue goods to the shared purchase flow, which calls back here. No price is passed
// along, only the id, the currency and the number bought.
void buyCatalogue(const std::shared_ptr<RowView>& view, int column)
{
    const Goods goods = view->data[static_cast<size_t>(column - 1)];
    std::weak_ptr<RowView> weak = view;
    // buyType is copied because the month card's follow-up must run even when the row no longer
    // exists; the feedback and redraw need the row and are skipped without it.
    ShopPurchase::purchase(goods.ID, goods.UseType, goods.BuyNumber, [weak, column, buyType = goods.BuyType] {
        if (buyType == 10)
            monthCardFollowUp();
        if (auto self = weak.lock())
            afterPurchase(self, column);
    });
}

}  // namespace cells
}  // namespace ShopGoodsUI
