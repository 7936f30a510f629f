// The world map's offers: the tollgate gift popup and the energy pack icon with its popup, and the
// purchase both go through (real money by the channel's payment path, else "buy_goods").
#include "ui/WorldMapOffers.hpp"

#include "account/AnswerValue.hpp"
#include "account/Server.hpp"
#include "account/ServerRequests.hpp"
#include "account/ShopCounts.hpp"
#include "account/ThirdParty.hpp"
#include "account/TollgateData.hpp"
#include "core/CCBResource.hpp"
#include "core/Config.hpp"
#include "core/Dialogs.hpp"
#include "core/Global.hpp"
#include "core/GlobalText.hpp"
#include "core/ItemIcons.hpp"
#include "core/TipsLayer.hpp"
#include "data/Tables.hpp"
#include "engine/Armature.hpp"
#include "engine/ArmatureData.hpp"
#include "engine/ControlButton.hpp"
#include "engine/Label.hpp"
#include "engine/Sprite.hpp"
#include "engine/SpriteFrameCache.hpp"
#include "engine/UserDefault.hpp"
#include "ui/ItemView.hpp"
#include "ui/PackSlots.hpp"
#include "ui/ShopPurchase.hpp"
#include "ui/WorldMap.hpp"

#include <array>
#include <cstdio>

namespace WorldMapOffers {
namespace {

// Names the folder, the export file and the armature inside it, so all three must change together.
const std::string kIconArmature = "eff_ui_Interface_Mapprops";
constexpr float kRaise = 70.f;

using PackSlots::Slot;
using PackSlots::slotsOf;
using PackSlots::openDetail;

// Empties the holder first, so a null piece simply clears it; an outlet the layout lacks is
// ignored.
void fill(const CCBNodePtr& ccb, const std::string& outlet, const engine::NodePtr& piece)
{
    auto holder = ccb->outlet(outlet);
    if (!holder)
        return;
    holder->removeAllChildren();
    if (piece)
        holder->addChild(piece);
}

void show(const CCBNodePtr& ccb, const std::string& outlet, bool visible)
{
    if (auto node = ccb->outlet(outlet))
        node->setVisible(visible);
}

engine::Vec2 popupPoint() { return Global::centerPoint + engine::Vec2{0.f, kRaise * Global::scaleFactor}; }

// The offers of the map on screen; dropped with the map scene.
struct State {
    std::weak_ptr<engine::Scene> scene;
    std::weak_ptr<TipsLayer> gift;
    CCBNodePtr giftCcb;
    std::weak_ptr<engine::Node> icon;
    std::weak_ptr<engine::Armature> armature;
    std::weak_ptr<TipsLayer> energy;
    CCBNodePtr energyCcb;
    // True from the tap on the icon until the popup is up or has been given up. Every way out of
    // the opening must clear it, or the icon stops answering.
    bool energyOpening = false;
};
State mState;

bool onMap(const std::weak_ptr<engine::Scene>& scene)
{
    // The null test comes first because a dead scene and an absent map would otherwise compare
    // equal and count as being on the map.
    auto s = scene.lock();
    return s && s == WorldMap::mInstance;
}

void loadSheets()
{
    auto& cache = engine::SpriteFrameCache::getInstance();
    cache.addSpriteFramesWithFile("ui/MainHub.plist");
    cache.addSpriteFramesWithFile("ui/ItemView.plist");
}

void closeLayer(const std::weak_ptr<TipsLayer>& weak)
{
    if (auto layer = weak.lock())
        layer->removeFromParent();
}

// Builds the popup in a fixed order: the callbacks go into the table first, the layout is made
// with that table, and the layer is made last around the layout.
void showGift(const std::string& goods, const Global::SalesShopRecord& sales, long long tollgate,
              std::function<void()> then)
{
    loadSheets();
    const auto* package = Global::ShopPackageCsv.find(sales.ToolsID);
    const std::vector<Slot> items = package ? slotsOf(*package, 5) : std::vector<Slot>{};
    // The callbacks need the layer before it exists, so they share this empty handle, which is
    // filled once the layer is made. It holds the layer weakly, so the buttons inside the popup do
    // not keep it alive.
    auto handle = std::make_shared<std::weak_ptr<TipsLayer>>();
    std::weak_ptr<engine::Scene> scene = WorldMap::mInstance;
    engine::LayoutCallbackTable owner;
    for (size_t i = 0; i < items.size(); ++i)
        owner.set("onClickItem" + std::to_string(i + 1), [slot = items[i]] {
            Global::playButtonSound();
            openDetail(slot);
        });
    // Slots without goods get an empty handler, so all five item callbacks are bound whatever the
    // pack holds.
    for (size_t i = items.size(); i < 5; ++i)
        owner.set("onClickItem" + std::to_string(i + 1), [] {});
    owner.set("onClickCancel", [handle, goods, tollgate, then] {
        Global::playButtonSound();
        closeLayer(*handle);
        // Stored under the same key that checkGift reads, so this gift is not offered again to
        // this player for this tollgate.
        engine::UserDefault::getInstance().setIntegerForKey(declinedKey(goods, tollgate), 1);
        if (then)
            then();
    });
    owner.set("onClickbuy", [handle, scene, goods, useType = sales.UseType, buyNumber = sales.BuyNumber, then] {
        Global::playButtonSound();
        ShopPurchase::purchase(goods, useType, buyNumber, [handle, scene, then] {
            Global::showMessageConfirmWithID("HintPurchaseSuccess", [handle, scene, then] {
                // An offer already closed by a touch outside does not start the arrival now.
                auto layer = handle->lock();
                // Must be read before the layer is closed, since closing takes away its parent and
                // would make every offer look already closed.
                const bool open = layer && layer->getParent();
                closeLayer(*handle);
                // The purchase and its confirmation take time, in which the player may have left;
                // the arrival then has no map to run on.
                if (open && then && onMap(scene))
                    then();
            });
        });
    });
    auto ccb = CCBNode::create(CCBResource::UI::NOVICE_PACK, &owner);

    // The tollgate variant of the pack popup.
    for (int k = 1; k <= 3; ++k) {
        show(ccb, "Ninfo0" + std::to_string(k), false);
        show(ccb, "title0" + std::to_string(k), false);
    }
    show(ccb, "Ninfo04", true);
    show(ccb, "title04", true);
    setOutletText(ccb, "title04", Global::getMessage("HintUiPack_4"));
    setOutletText(ccb, "Ninfo04", Global::getMessage("HintUiPack_8"));
    for (size_t i = 1; i <= 5; ++i) {
        const std::string n = std::to_string(i);
        // Slots are numbered from 1 and items from 0. With three items, slots 4 and 5 have all
        // their parts hidden and are not filled.
        const bool used = i <= items.size();
        for (const char* part : {"Drop", "Item", "Box", "Number"})
            show(ccb, part + n, used);
        for (const char* part : {"BTip_", "NTip_"})
            show(ccb, part + n, used);
        if (!used)
            continue;
        PackSlots::fillSlot(ccb, static_cast<int>(i), items[i - 1]);
    }
    // Centres a short row by moving it right half an item's width for each missing item. With
    // three items 100 wide, that is 2 * 100 / 2 = 100.
    if (auto row = ccb->outlet("Drop"); row && !items.empty())
        if (auto first = ccb->outlet("Item1"))
            row->setPositionX(row->getPositionX() +
                              static_cast<float>(5 - items.size()) * first->getContentSize().width / 2.f);
    if (auto bg = std::dynamic_pointer_cast<engine::Sprite>(ccb->outlet("Nbg")))
        bg->setTexture("alphabg/Ddlibao_Ditu05.png");
    show(ccb, "item_bg", false);
    setOutletText(ccb, "MoneyBuy", Config::CurrencyType + std::to_string(sales.UseNumber));

    ccb->node()->setPosition(popupPoint());
    auto layer = TipsLayer::create(ccb->node());
    *handle = layer;
    mState.gift = layer;
    // The layer is held weakly but the layout strongly, so giftOffer has to check the layer before
    // handing out the pair.
    mState.giftCcb = ccb;
}

void openEnergyPopup()
{
    const auto* r = Global::ShopPackageCsv.find(kEnergyPack);
    const auto* gp = r ? Global::GiftPackCsv.find(r->PackageID) : nullptr;
    // The pack's row gives the contents and its gift pack row the price, so both are needed.
    // Giving up clears the flag, and the icon can be tapped again.
    if (!r || !gp) {
        mState.energyOpening = false;
        return;
    }
    loadSheets();
    const std::vector<Slot> items = slotsOf(*r, 3);
    auto handle = std::make_shared<std::weak_ptr<TipsLayer>>();
    std::weak_ptr<engine::Scene> scene = WorldMap::mInstance;
    engine::LayoutCallbackTable owner;
    for (size_t i = 0; i < 3; ++i) {
        std::function<void()> tap = [] {};
        if (i < items.size())
            tap = [slot = items[i]] {
                Global::playButtonSound();
                // A slot of type 4 goes to the detail view as it is; others are passed as type 0
                // with the same id and count.
                openDetail(slot.type == 4 ? slot : Slot{0, slot.id, slot.count});
            };
        owner.set("onClickPropsButton" + std::to_string(i + 1), tap);
    }
    owner.set("onClickCancel", [handle] {
        Global::playButtonSound();
        closeLayer(*handle);
    });
    owner.set("onClickBuyButton", [handle, scene, useType = gp->UseType, buyNumber = gp->BuyNumber] {
        Global::playButtonSound();
        ShopPurchase::purchase(kEnergyPack, useType, buyNumber, [handle, scene] {
            closeLayer(*handle);
            // If another map has been entered meanwhile, mState describes that map, and its icon
            // must not be removed from here.
            if (onMap(scene))
                if (auto icon = mState.icon.lock())
                    icon->removeFromParent();
            Global::showMessageConfirmWithID("HintPurchaseSuccess");
        });
    });
    auto ccb = CCBNode::create(CCBResource::UI::SHOP_POWER_PACK, &owner);
    setOutletCaptions(ccb, {{"Title", "HintUiEnergyPack_1"}, {"Info", "HintUiEnergyPack_2"}});
    setOutletText(ccb, "BuyNMoney", Config::CurrencyType + std::to_string(gp->UseNumber));
    for (size_t i = 1; i <= 3; ++i) {
        const std::string n = std::to_string(i);
        if (i > items.size()) {
            fill(ccb, "PropsIcon" + n, nullptr);
            show(ccb, "CCLabelTTF" + n, false);
            continue;
        }
        const Slot& s = items[i - 1];
        engine::NodePtr icon = s.type == 4   ? Global::showPowerIcon(s.count)
                               : s.type == 3 ? Global::showToolIcon(s.id)
                                             : Global::showItemIcon(s.id);
        fill(ccb, "PropsIcon" + n, icon);
        // The type 4 icon is made from the count itself, so the separate count label is hidden for
        // it; a count of 3 elsewhere reads X3.
        show(ccb, "CCLabelTTF" + n, s.type != 4);
        char text[32];
        std::snprintf(text, sizeof text, "X%lld", s.count);
        setOutletText(ccb, "CCLabelTTF" + n, text);
    }
    ccb->node()->setPosition(popupPoint());
    auto layer = TipsLayer::create(ccb->node());
    *handle = layer;
    std::weak_ptr<TipsLayer> weak = layer;
    // Forgets the popup when it leaves the screen, unless a newer one has been recorded since. The
    // weak capture keeps the layer from owning itself through its own callback.
    layer->setOnExitCallback([weak] {
        if (mState.energy.lock() == weak.lock())
            mState.energy.reset();
    });
    mState.energy = layer;
    mState.energyCcb = ccb;
    // Cleared after the popup is recorded, so at each moment either the flag or the recorded layer
    // turns away a second tap.
    mState.energyOpening = false;
}

}  // namespace

std::string declinedKey(const std::string& goodsId, long long tollgateId)
{
    // Player "77", goods "G1" and tollgate 12 give "77_G112". Changing this form would make
    // refusals stored earlier impossible to find, and their gifts would be offered again.
    return Server::Uin + "_" + goodsId + std::to_string(tollgateId);
}

// When this returns false, `then` has not been run and is dropped, so the caller has to go on by
// itself.
bool checkGift(std::function<void()> then)
{
    long long t = TollgateData::isHardMode() ? TollgateData::getLastUnlockHard() : TollgateData::getLastUnlock();
    // The last unlocked tollgate counts as cleared once it has a star. If 15 is the last and has
    // none, the gift of 14 is looked up; with a star, that of 15.
    if (TollgateData::getStar(t) == 0)
        --t;
    const auto* row = Global::TollgateScv.find(t);
    if (!row || row->TollgateGift.empty())
        return false;
    const std::string& goods = row->TollgateGift;
    const auto* sales = Global::SalesShop.find(goods);
    if (!sales)
        return false;
    // A gift with no known state counts as still for sale; a state of 0 rules it out.
    const long long state = ShopData::getGiftState(goods).value_or(1);
    const int refused = engine::UserDefault::getInstance().getIntegerForKey(declinedKey(goods, t), 0);
    if (state == 0 || refused != 0)
        return false;
    mState.scene = WorldMap::mInstance;
    showGift(goods, *sales, t, std::move(then));
    return true;
}

void showEnergyPack()
{
    auto scene = WorldMap::mInstance;
    if (!scene || !ShopData::isCanBuy(kEnergyPack))
        return;
    mState.scene = scene;
    auto icon = engine::Node::create();
    icon->setPosition(Global::winSize.width - 45.f * Global::scaleFactor, Global::winSize.height - 240.f * Global::scaleFactor);
    engine::ArmatureDataManager::getInstance().addArmatureFileInfo("Eff/UI/" + kIconArmature + "/" + kIconArmature +
                                                                   ".ExportJson");
    auto armature = engine::Armature::create(kIconArmature);
    armature->getAnimation().playWithIndex(0);
    icon->addChild(armature);
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("ui/MainHub.plist");
    // The armature takes no taps itself, so an invisible button covers the middle of it, half its
    // width and half its height.
    auto button = engine::ControlButton::create(nullptr, engine::Sprite::createWithSpriteFrameName("touming.png"));
    const engine::Size size = armature->getContentSize();
    button->setPreferredSize({size.width / 2.f, size.height / 2.f});
    button->setContentSize({size.width / 2.f, size.height / 2.f});
    button->setAnchorPoint({0.5f, 0.5f});
    button->addHandler(engine::ControlEvent::TouchUpInside, [](engine::ControlButton*, int) { onEnergyIcon(); });
    icon->addChild(button, 1);
    scene->addChild(icon, 9);
    mState.icon = icon;
    mState.armature = armature;
    // Starts the new icon with a clean slate, since an opening cut short on an earlier map would
    // otherwise block its taps.
    mState.energyOpening = false;
    mState.energy.reset();
}

void onEnergyIcon()
{
    auto armature = mState.armature.lock();
    if (!armature || mState.energyOpening || mState.energy.lock())
        return;
    mState.energyOpening = true;
    // The popup waits for the tap animation, so the callback is set before movement 1 starts and
    // its end cannot be missed.
    armature->getAnimation().setMovementEventCallFunc(
        [](engine::Armature& a, engine::MovementEventType type, const std::string&) {
            if (type != engine::MovementEventType::Complete)
                return;
            // Removed before movement 0 resumes, or a later Complete event from the idle animation
            // could open the popup again.
            a.getAnimation().setMovementEventCallFunc({});
            a.getAnimation().playWithIndex(0);
            if (onMap(mState.scene))
                openEnergyPopup();
            else
                mState.energyOpening = false;
        });
    armature->getAnimation().playWithIndex(1, 0);
}

Shown giftOffer()
{
    auto layer = mState.gift.lock();
    // A closed layer may still be held by someone, so being alive is not enough; it must also have
    // a parent to count as shown.
    return layer && layer->getParent() ? Shown{layer, mState.giftCcb} : Shown{};
}

Shown energyPopup()
{
    auto layer = mState.energy.lock();
    return layer && layer->getParent() ? Shown{layer, mState.energyCcb} : Shown{};
}

engine::NodePtr energyIcon()
{
    auto icon = mState.icon.lock();
    return icon && icon->getParent() ? icon : nullptr;
}

// Drops the references and the opening flag but removes no node, as the icon and the popups belong
// to the scene.
void reset() { mState = State{}; }

}  // namespace WorldMapOffers
