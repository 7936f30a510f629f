// The treasure hunt panel.
#include "ui/TreasureUI.hpp"

#include "account/Backpack.hpp"
#include "account/Server.hpp"
#include "account/ServerRequests.hpp"
#include "account/ThirdParty.hpp"
#include "core/CCBResource.hpp"
#include "core/Behavior.hpp"
#include "core/CommonFunc.hpp"
#include "core/Config.hpp"
#include "core/Dialogs.hpp"
#include "core/Global.hpp"
#include "core/GlobalText.hpp"
#include "core/ItemIcons.hpp"
#include "core/StringUtil.hpp"
#include "data/Tables.hpp"
#include "engine/SpriteFrameCache.hpp"
#include "guide/GuildHelper.hpp"
#include "guide/OnionDialog.hpp"
#include "ui/HomeUI.hpp"
#include "ui/MainUI.hpp"
#include "ui/TreasureRewardUI.hpp"

#include <array>

namespace TreasureUI {
namespace {

constexpr float kToolScale = 0.42f;
// Height of one offer in layout units, before scaling. Offer n hangs n of these below the top of
// the layer.
constexpr float kCellHeight = 225.f;
const std::string kCoupon = "DJ016";

// The whole state of the open panel. mRoot doubles as the "is open" flag that show() tests, and it
// is set and cleared together with mOffers, so code running after a server answer must allow for
// both being empty.
std::shared_ptr<CCBNode> mRoot;
// Indexed directly by offer number, 1 for the single and 2 for the ten draw; slot 0 stays empty.
std::array<std::shared_ptr<CCBNode>, 3> mOffers{};
// The layouts are given the addresses of these tables, so they live at file scope and outlast any
// panel built on them.
engine::LayoutCallbackTable mOwner;
engine::LayoutCallbackTable mSingleOwner;
engine::LayoutCallbackTable mTenOwner;

// The digits are the payment first and the offer second: row(2, 1) looks up "Lottery_21", the
// single draw for money. Null when the table has no such row, which each caller checks.
const Global::TreasureRecord* row(int pay, int offer)
{
    return Global::Treasure.find("Lottery_" + std::to_string(pay) + std::to_string(offer));
}

// The cost type picks the form. A count of 10 reads as the currency prefix and 10 for type 3,
// "x10" for type 4 (paid with a tool), and a bare "10" for anything else.
std::string priceText(const Global::TreasureRecord& r)
{
    if (r.CostType == 3)
        return Config::CurrencyType + std::to_string(r.CostCount);
    if (r.CostType == 4)
        return "x" + std::to_string(r.CostCount);
    return std::to_string(r.CostCount);
}

engine::NodePtr toolPicture(const std::string& toolId)
{
    const auto* tool = Global::ToolCsv.find(toolId);
    if (!tool)
        return nullptr;
    auto picture = Global::sheetPicture({"ui/CommonIcon.plist", "ui/Nmain.plist"}, tool->photo);
    picture->setScale(kToolScale);
    return picture;
}

// Emptying the holder first lets a refresh call this again without stacking pictures. A tool id
// missing from the table leaves the holder empty.
void putTool(const std::shared_ptr<CCBNode>& ccb, const std::string& holder, const std::string& toolId)
{
    auto node = ccb->outlet(holder);
    if (!node)
        return;
    node->removeAllChildren();
    if (auto picture = toolPicture(toolId))
        node->addChild(picture);
}

long long coupons() { return PlayerData::getToolNumber(kCoupon); }
// The server's count of single draws, read as 0 while the lottery state is absent or malformed.
// Zero means that the next single draw is free, both for the display and for the coupon check in
// draw().
long long singles()
{
    const auto& lottery = PlayerData::mLottery;
    return lottery.is_object() && lottery.contains("single") && lottery["single"].is_number() ? lottery["single"].get<long long>() : 0;
}

// The coupon count and its picture, shared by both offers.
void refreshCoupons(const std::shared_ptr<CCBNode>& ccb, const Global::TreasureRecord* toolRow)
{
    setOutletText(ccb, "mycardnumber", "x" + std::to_string(coupons()));
    const bool tool = toolRow && toolRow->CostType == 4;
    if (tool)
        putTool(ccb, "CostItemNodeConst", toolRow->CostID);
    setOutletShown(ccb, "ihavecard", tool);
    setOutletShown(ccb, "mycardnumber", tool);
}

void refreshSingle()
{
    auto ccb = mOffers[1];
    // An offer that is not on stage is skipped. This is also what makes a late answer harmless to
    // the display after the panel was left, when the slot is null.
    if (!ccb || !ccb->node()->isRunning())
        return;
    const auto* coupon = row(1, 1);
    const auto* money = row(2, 1);
    refreshCoupons(ccb, coupon);
    if (coupon) {
        if (singles() < 1) {
            setOutletText(ccb, "number1", Global::getMessage("TreasureHunt_15"));
        } else {
            setOutletText(ccb, "number1", priceText(*coupon));
            if (coupon->CostType == 4)
                putTool(ccb, "CostItemNode1", coupon->CostID);
        }
    }
    if (money)
        setOutletText(ccb, "number2", priceText(*money));
    // The price parts and the "free" caption exclude each other. With 0 singles drawn only "free"
    // shows; from 1 on the cost picture, background, price and title return.
    const bool paid = singles() > 0;
    for (const char* name : {"CostItemNode1", "buyBgSpr", "number1", "BuyTitle1"})
        setOutletShown(ccb, name, paid);
    setOutletShown(ccb, "free", !paid);
}

// Only the coupon count can change here. The prices of the ten draw are written once in build().
void refreshTen()
{
    auto ccb = mOffers[2];
    if (!ccb || !ccb->node()->isRunning())
        return;
    refreshCoupons(ccb, row(1, 2));
}

void placeOffer(const std::shared_ptr<CCBNode>& ccb, const engine::NodePtr& layer, int index)
{
    const float height = kCellHeight * Global::scaleFactor;
    const float top = layer->getContentSize().height;
    // Offers stack downwards from the top edge. With a scale of 1 and a layer 900 high, offer 1
    // sits at y 675 and offer 2 at y 450.
    ccb->node()->setPosition(0.f, top - height * static_cast<float>(index));
    layer->addChild(ccb->node());
}

// Runs after show() has stored the lottery state. The sheets are loaded before any picture is made
// from them, and the tree is attached to the tab before refresh(), because refresh() ignores
// offers that are not running.
void build()
{
    for (const char* sheet : {"ui/CommonIcon.plist", "ui/Nmain.plist", "ui/Nshop.plist", "ui/treasure.plist"})
        engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet);
    mOwner.set("onClickCancel", [] {
        Global::playButtonSound();
        MainUI::showUI(HomeUI::panel());
    });
    mSingleOwner.set("onClickBuyButton1", [] { draw(1, 1); });
    mSingleOwner.set("onClickBuyButton2", [] { draw(1, 2); });
    mTenOwner.set("onClickBuyButton1", [] { draw(2, 1); });
    mTenOwner.set("onClickBuyButton2", [] { draw(2, 2); });
    mRoot = CCBNode::create(CCBResource::UI::Treasure, &mOwner);
    setOutletText(mRoot, "Title", Global::getMessage("HintUiTreasure"));
    auto layer = mRoot->outlet("Layer");
    mOffers[1] = CCBNode::create(CCBResource::UI::TreasureNew1, &mSingleOwner);
    mOffers[2] = CCBNode::create(CCBResource::UI::TreasureNew2, &mTenOwner);
    for (int i = 1; i <= 2; ++i) {
        auto ccb = mOffers[static_cast<size_t>(i)];
        setOutletText(ccb, "itemName", Global::getMessage(i == 1 ? "TreasureHunt_12" : "TreasureHunt_13"));
        setOutletText(ccb, "ihavecard", Global::getMessage("TreasureHunt_14"));
        setOutletText(ccb, "BuyTitle1", Global::getMessage(i == 1 ? "HintUiTreasure_1" : "HintUiTreasure_2"));
        if (layer)
            placeOffer(ccb, layer, i);
    }
    // The packs' pictures are drawn at one size, the oil as large as the chest.
    if (auto item = mOffers[1]->outlet("itemNode"))
        item->addChild(Global::sheetPicture({"ui/treasure.plist"}, "oilPack.png"));
    setOutletText(mOffers[1], "free", Global::getMessage("TreasureHunt_15"));
    if (auto item = mOffers[2]->outlet("itemNode"))
        item->addChild(Global::sheetPicture({"ui/treasure.plist"}, "treasureChest.png"));
    // Here n is the payment, so number1 gets the coupon price from "Lottery_12" and number2 the
    // money price from "Lottery_22".
    for (int n = 1; n <= 2; ++n)
        if (const auto* r = row(n, 2)) {
            setOutletText(mOffers[2], "number" + std::to_string(n), priceText(*r));
            if (r->CostType == 4)
                putTool(mOffers[2], "CostItemNode" + std::to_string(n), r->CostID);
        }
    if (auto tab = MainUI::tabNode())
        tab->addChild(mRoot->node());
    // The callback holds the node weakly, so the node does not keep itself alive, and compares it
    // with the current root, so the exit of an old panel cannot clear a newer one.
    std::weak_ptr<engine::Node> weak = mRoot->node();
    // Leaving the stage (another panel, or the main scene going) closes the panel.
    mRoot->node()->setOnExitCallback([weak] {
        if (mRoot && mRoot->node() == weak.lock()) {
            mRoot.reset();
            mOffers = {};
        }
    });
    refresh();
    // The tutorial's treasure line, then its spotlight on the coupon draw.
    OnionDialog::diaLogGuildTreasure(mOffers[1]->outlet("BuyButton1"));
}

// Common end of both payment paths. The player model takes the new state first, then the reward
// screen opens over the panel, and the refresh shows the remaining coupons. The repeat handler
// goes through draw() again, so a repeated draw meets the same checks as a first one.
void drawn(int offer, int pay, const engine::Json& data)
{
    PlayerData::initLottery(data.is_object() && data.contains("lottery") ? &data["lottery"] : nullptr);
    // An answer without a drop list still opens the reward screen, with an empty array.
    const engine::Json drops = data.is_object() && data.contains("drop_list") ? data["drop_list"] : engine::Json::array();
    TreasureRewardUI::show(offer == 1 ? 1 : 10, pay, drops, [offer, pay] {
        Behavior::logEvent(offer == 1 ? "NextSingleLottery" : "NextTenLottery");
        draw(offer, pay);
    });
    refresh();
}

}  // namespace

void draw(int offer, int pay)
{
    Global::playButtonSound();
    // Money draws go to the payment handler and never touch the coupon checks below. Both the
    // price row and a handler must exist, otherwise the order is refused with a message.
    if (pay == 2) {
        const auto* r = row(2, offer);
        auto handle = ThirdParty::PayHandle;
        if (!r || !handle) {
            Global::showMessageConfirmWithID("HintOrderFailed");
            return;
        }
        handle->Purchase(PayGoods{r->ID, 1}, [offer](int status, const engine::Json& payload) {
            if (status != 0) {
                Global::showMessageConfirmWithID(Server::errorKey(payload));
                return;
            }
            drawn(offer, 2, payload);
        });
        return;
    }
    const auto* r = row(1, offer);
    if (!r || r->CostType != 4)
        return;
    // A coupon draw is let through without enough coupons in two cases: the tutorial still needs
    // it, or it is the free first single. With a cost of 10 and 9 coupons held, a second single
    // only shows the toast.
    const bool freeFirst = offer == 1 && singles() < 1;
    if (coupons() < r->CostCount && !GuildHelper::needGuildTreasure() && !freeFirst) {
        auto ccb = mOffers[static_cast<size_t>(offer)];
        CommonFunc::showToast(ccb ? ccb->outlet("number1") : nullptr, Global::getMessage("HintOutOfGiftCard"));
        return;
    }
    const std::string id = r->ID;
    Server::LotteryReward(id, [offer](int status, const engine::Json& data) {
        if (status != 0) {
            const std::string key = Server::errorKey(data);
            Global::showMessageConfirmWithID(key);
            // After a network error the local counts may no longer match the server's, so the
            // lottery state is fetched again. If that fetch fails too, the old state is kept
            // silently.
            if (key == "HintNetError")
                Server::GetUserInfo({"lottery"}, [](int again, const engine::Json& state) {
                    if (again != 0 || !state.is_object() || !state.contains("lottery"))
                        return;
                    PlayerData::initLottery(&state["lottery"]);
                    refresh();
                });
            return;
        }
        // The tutorial step is advanced before drawn() opens the reward screen, so the spotlight
        // is gone by then. A failed draw has returned above and leaves the step as it was.
        if (GuildHelper::needGuildTreasure()) {
            MainUI::showClipOnUI(nullptr);
            GuildHelper::setTollateId(1003);
        }
        drawn(offer, 1, data);
    });
}

void refresh()
{
    refreshSingle();
    refreshTen();
}

const MainPanel& panel()
{
    static const MainPanel p{.name = "TreasureUI",
                             .show = [](const engine::Json&) { show(); },
                             .hide = [] { hide(); },
                             .getPanel = [] { return getPanel(); }};
    return p;
}

void show()
{
    // Tested here and again in the answer: two quick calls can both pass this line, but only the
    // first answer builds.
    if (mRoot)
        return;
    Server::GetUserInfo({"lottery"}, [](int status, const engine::Json& data) {
        if (status != 0) {
            Global::showMessageConfirmWithID(Server::errorKey(data));
            return;
        }
        // The panel may have been left while the state was on its way.
        if (MainUI::mShowUI != &panel() || mRoot)
            return;
        PlayerData::initLottery(data.is_object() && data.contains("lottery") ? &data["lottery"] : nullptr);
        build();
    });
}

void hide()
{
    // The root is moved out and the globals are cleared before the node leaves the stage, so the
    // exit callback set in build() finds no current root and does nothing.
    auto root = std::move(mRoot);
    mRoot.reset();
    mOffers = {};
    if (root)
        root->node()->removeFromParent();
}

engine::NodePtr getPanel() { return mRoot ? mRoot->node() : nullptr; }

std::shared_ptr<CCBNode> offer(int index) { return index == 1 || index == 2 ? mOffers[static_cast<size_t>(index)] : nullptr; }

// Hours are not wrapped into days: 3661 gives "01:01:01" and 360000 gives "100:00:00". Negative
// input counts as 0. Even the largest value needs 22 characters, so the buffer is never too short.
std::string countdownText(long long seconds)
{
    const long long s = seconds < 0 ? 0 : seconds;
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
    return text;
}

void reset()
{
    hide();
}

}  // namespace TreasureUI
