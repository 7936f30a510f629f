// The starter packs popup.
#include "ui/NovicePacksUI.hpp"

#include "account/ShopCounts.hpp"
#include "core/CCBResource.hpp"
#include "core/Config.hpp"
#include "core/Dialogs.hpp"
#include "core/Global.hpp"
#include "core/GlobalText.hpp"
#include "core/TipsLayer.hpp"
#include "data/Tables.hpp"
#include "engine/Armature.hpp"
#include "engine/ArmatureData.hpp"
#include "engine/Sprite.hpp"
#include "engine/SpriteFrameCache.hpp"
#include "ui/MainUIButton.hpp"
#include "ui/PackSlots.hpp"
#include "ui/ShopPurchase.hpp"

namespace NovicePacksUI {
namespace {

// Stays set after close(), so layout() can still return the last popup's layout; show() replaces
// it and reset() drops it.
CCBNodePtr mLayout;
// Weak, so the popup lives as long as its parent keeps it and a closed one reads as null here.
std::weak_ptr<TipsLayer> mLayer;
engine::LayoutCallbackTable mOwner;
// The item buttons are bound once per opening and call through this, so after a purchase they open
// the contents of the pack now shown.
std::function<void(int)> mSlotFunc;

// The pack's goods row: its gift-pack row, else its row of the sales shop.
struct PackRow {
    int UseType = 0;
    long long UseNumber = 0;
    long long BuyNumber = 0;
    std::string ToolsID;
};
// The gift-pack table wins when both tables hold the id; nullopt means neither does, and then the
// buy button does nothing.
std::optional<PackRow> packRow(const std::string& id)
{
    if (const auto* gift = Global::GiftPackCsv.find(id))
        return PackRow{gift->UseType, gift->UseNumber, gift->BuyNumber, gift->ToolsID};
    if (const auto* sales = Global::SalesShop.find(id))
        return PackRow{sales->UseType, sales->UseNumber, sales->BuyNumber, sales->ToolsID};
    return std::nullopt;
}

engine::ArmaturePtr effect(const std::string& name)
{
    engine::ArmatureDataManager::getInstance().addArmatureFileInfo("Eff/UI/" + name + "/" + name + ".ExportJson");
    auto armature = engine::Armature::create(name);
    armature->getAnimation().playWithIndex(0);
    return armature;
}

void close()
{
    if (auto layer = mLayer.lock())
        layer->removeFromParent();
    mLayer.reset();
}

// Shows the given pack, or the current offer without an id. An index outside 1..3 returns before
// anything changes, so the popup keeps what it showed.
void fillPack(std::optional<std::string> goodsId)
{
    const auto [index, id] = goodsId ? ShopData::buyPlayerGoodsById(*goodsId) : ShopData::buyPlayerGoods();
    if (index < 1 || index > 3)
        return;
    mIndex = index;
    mGoodsId = id;
    const auto row = packRow(id);
    const auto* package = row ? Global::ShopPackageCsv.find(row->ToolsID) : nullptr;
    // With no goods row or no package row the slot list is empty, and the loop below hides all
    // five places.
    const auto slots = package ? PackSlots::slotsOf(*package, 5) : std::vector<PackSlots::Slot>{};
    for (size_t n = 1; n <= 5; ++n) {
        const bool used = n <= slots.size();
        for (const char* part : {"Drop", "Item", "Box"})
            setOutletShown(mLayout, part + std::to_string(n), used);
        if (used)
            PackSlots::fillSlot(mLayout, static_cast<int>(n), slots[n - 1]);
        else
            for (const char* part : {"Number", "NTip_", "BTip_"})
                setOutletShown(mLayout, part + std::to_string(n), false);
    }
    // The slots are captured by value because the list dies with this call while the taps come
    // later.
    mSlotFunc = [slots](int n) {
        if (n >= 1 && n <= static_cast<int>(slots.size()))
            PackSlots::openDetail(slots[static_cast<size_t>(n - 1)]);
    };
    // Four pairs of labels are switched though index ends at 3, so the fourth stays hidden. For
    // index 2, title02 and Ninfo02 show and the other three pairs go.
    for (int i = 1; i <= 4; ++i) {
        setOutletShown(mLayout, "Ninfo0" + std::to_string(i), i == index);
        setOutletShown(mLayout, "title0" + std::to_string(i), i == index);
    }
    // The pack's own name and description, as its shop goods show them: a title by the pack's
    // place in the offer named the second pack a hero pack, which holds no hero.
    setOutletText(mLayout, "title0" + std::to_string(index), Global::getMessage("ShopItemName_" + id));
    setOutletText(mLayout, "Ninfo0" + std::to_string(index), Global::getMessage("ShopItemDescription_" + id));
    if (auto bg = mLayout->outlet<engine::Sprite>("Nbg"))
        bg->setTexture("alphabg/Ddlibao_Ditu0" + std::to_string(index) + ".png");
    setOutletText(mLayout, "MoneyBuy", Config::CurrencyType + std::to_string(row ? row->UseNumber : 0));
    // This runs again when the offer moves on, so the old effect is removed first; otherwise the
    // glows would pile up in the holder.
    if (auto holder = mLayout->outlet("BuyEffect")) {
        holder->removeAllChildren();
        auto glow = effect("eff_ui_charge_button");
        glow->setScale(2.f);
        holder->addChild(glow);
    }
    if (auto holder = mLayout->outlet("MoneyEffect")) {
        holder->removeAllChildren();
        if (index == 3)
            holder->addChild(effect("eff_ui_charge_light"));
    }
}

void onBuy(std::function<void()> done)
{
    Global::playButtonSound();
    const auto row = packRow(mGoodsId);
    if (!row)
        return;
    // Copied now because mIndex may belong to another pack by the time the purchase is answered.
    const int bought = mIndex;
    std::weak_ptr<TipsLayer> opened = mLayer;
    ShopPurchase::purchase(mGoodsId, row->UseType, row->BuyNumber, [done, bought, opened] {
        Global::showMessageConfirmWithID("HintPurchaseSuccess");
        // Tells whether the popup that started the purchase is still the open one. The expired()
        // test is needed because two dead pointers both lock to null and would compare equal.
        const bool sameOpening = !opened.expired() && opened.lock() == mLayer.lock();
        // After pack 1 or 2 without a `done`, the popup stays and shows the next offer. Pack 3, or
        // any purchase with a `done`, takes the other branch and closes it. The main scene's icon
        // is refreshed either way, even if the player closed the popup meanwhile.
        if ((bought == 1 || bought == 2) && !done) {
            if (sameOpening && mLayout)
                fillPack(std::nullopt);
        } else {
            if (done)
                done();
            if (sameOpening)
                close();
        }
        MainUIButton::hideNoviceIcon();
    });
}

}  // namespace

void show(std::optional<std::string> goodsId, std::function<void()> done)
{
    // The earlier popup and its state go first, so an opening whose pack is not found cannot show
    // or sell the previous one.
    close();
    mGoodsId.clear();
    mIndex = 0;
    mSlotFunc = nullptr;
    auto& cache = engine::SpriteFrameCache::getInstance();
    cache.addSpriteFramesWithFile("ui/MainHub.plist");
    cache.addSpriteFramesWithFile("ui/ItemView.plist");
    mOwner.set("onClickCancel", [] {
        Global::playButtonSound();
        close();
    });
    for (int n = 1; n <= 5; ++n)
        mOwner.set("onClickItem" + std::to_string(n), [n] {
            Global::playButtonSound();
            if (mSlotFunc)
                mSlotFunc(n);
        });
    mOwner.set("onClickbuy", [done] { onBuy(done); });
    mLayout = CCBNode::create(CCBResource::UI::NOVICE_PACK, &mOwner);
    // Hidden before fillPack, which may return early and would then leave all four titles and
    // descriptions on screen together.
    for (int i = 1; i <= 4; ++i) {
        setOutletShown(mLayout, "Ninfo0" + std::to_string(i), false);
        setOutletShown(mLayout, "title0" + std::to_string(i), false);
    }
    mLayout->node()->setPosition(Global::centerPoint);
    auto layer = TipsLayer::create(mLayout->node());
    mLayer = layer;
    fillPack(std::move(goodsId));
}

std::shared_ptr<TipsLayer> getLayer() { return mLayer.lock(); }
CCBNodePtr layout() { return mLayout; }

void reset()
{
    close();
    mLayout.reset();
    mSlotFunc = nullptr;
    mGoodsId.clear();
    mIndex = 0;
}

}  // namespace NovicePacksUI
