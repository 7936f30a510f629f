// The secret gift popup.
#include "ui/SecretStoreShopUI.hpp"

#include "account/AnswerValue.hpp"
#include "account/Backpack.hpp"
#include "account/MonthCard.hpp"
#include "account/Server.hpp"
#include "account/ServerRequests.hpp"
#include "account/ThirdParty.hpp"
#include "core/CCBResource.hpp"
#include "core/CommonFunc.hpp"
#include "core/Config.hpp"
#include "core/Dialogs.hpp"
#include "core/Global.hpp"
#include "core/GlobalText.hpp"
#include "core/ItemIcons.hpp"
#include "data/Tables.hpp"
#include "engine/Armature.hpp"
#include "engine/ArmatureData.hpp"
#include "engine/Audio.hpp"
#include "engine/Director.hpp"
#include "engine/Events.hpp"
#include "engine/Label.hpp"
#include "engine/Layer.hpp"
#include "engine/SpriteFrameCache.hpp"
#include "ui/ItemView.hpp"

namespace SecretStoreShopUI {
namespace {

const std::string kGoods = "Lottery_31";

CCBNodePtr mLayout;
// Weak because the scene owns the layer: if the scene has gone, close() finds nothing to remove.
std::weak_ptr<engine::LayerColor> mLayer;
std::shared_ptr<ScheduleHandle> mTicker;
engine::LayoutCallbackTable mOwner;
// What a tap on an item slot does. Empty until uncover has prizes to show, so taps before that
// have no effect.
std::function<void(int)> mSlotFunc;
bool mUncovered = false;  // a prize was uncovered since the popup opened
bool mBusy = false;       // a purchase or an uncovering is under way

// One step of the countdown. Without an offer or an open popup it does nothing, so the time label
// stays hidden as show() left it. Once the offer has stopped, it hides the label and ends the
// schedule.
void tick()
{
    auto offer = PlayerData::getLimitTimerGoods("LimitPackage");
    if (!offer || !mLayout)
        return;
    auto label = mLayout->outlet<engine::Label>("time");
    if (offer->IsStop()) {
        if (label)
            label->setVisible(false);
        // The first tick runs from show() before the schedule exists, so an offer that has already
        // stopped gets here with no ticker.
        if (mTicker)
            mTicker->remove();
        return;
    }
    offer->updateTimer(label);
    // Asked again because the update just above may be the one that runs the time out.
    if (label)
        label->setVisible(!offer->IsStop());
}

void refetchLottery()
{
    Server::GetUserInfo({"lottery"}, [](int status, const engine::Json& data) {
        if (status == 0)
            PlayerData::initLottery(AnswerValue::member(data, "lottery"));
    });
}

// Buys the gift and hands the answer to uncover. mBusy is set before the request goes out, so a
// second tap cannot start another order, and each way out must release it: the failures do so
// here, and a success leaves it to uncover and its effects.
void onBuy()
{
    if (mBusy)
        return;
    mBusy = true;
    Global::playButtonSound();
    auto pay = ThirdParty::PayHandle;
    if (!pay) {
        mBusy = false;
        Global::showMessageConfirmWithID("HintOrderFailed");
        return;
    }
    const auto* row = Global::Treasure.find(kGoods);
    pay->Purchase(PayGoods{kGoods, row ? 1 : 0}, [](int status, const engine::Json& payload) {
        if (status != 0) {
            // A failed purchase may carry its own message key as a plain string; anything else
            // falls back to the general order failure.
            const std::string key = payload.is_string() ? payload.get<std::string>() : "HintOrderFailed";
            mBusy = false;
            Global::showMessageConfirmWithID(key);
            // The lottery state on the server may have moved with a lost answer.
            if (key == "HintNetError")
                refetchLottery();
            return;
        }
        // The lottery state is stored before the prizes are shown, and so is kept even if the
        // popup has closed meanwhile and uncover returns early.
        PlayerData::initLottery(AnswerValue::member(payload, "lottery"));
        uncover(payload);
    });
}

// The folder, the file and the armature share one name, so eff_gift_appear loads from
// Eff/UI/eff_gift_appear/eff_gift_appear.ExportJson. The first movement starts at once, and
// callers attach their completion handler right after.
engine::ArmaturePtr effect(const std::string& name)
{
    engine::ArmatureDataManager::getInstance().addArmatureFileInfo("Eff/UI/" + name + "/" + name + ".ExportJson");
    auto armature = engine::Armature::create(name);
    armature->getAnimation().playWithIndex(0);
    return armature;
}

}  // namespace

// Opens the popup over the running scene, or does nothing if it is already open. The flags and the
// slot action are cleared first, so nothing from the last opening carries over.
void show()
{
    if (mLayout)
        return;
    auto& cache = engine::SpriteFrameCache::getInstance();
    for (const char* sheet : {"ui/Nshop.plist", "ui/ItemView.plist", "ui/CommonButton.plist"})
        cache.addSpriteFramesWithFile(sheet);
    mUncovered = false;
    mBusy = false;
    mSlotFunc = nullptr;
    mOwner.set("onClickCancel", [] {
        if (mBusy)
            return;
        Global::playButtonSound();
        close();
    });
    mOwner.set("onClickBuyButton", [] { onBuy(); });
    // The slots look up mSlotFunc at the moment of the tap, so uncover can change what they do
    // without binding the buttons again.
    for (int n = 1; n <= 5; ++n)
        mOwner.set("onClickItem" + std::to_string(n), [n] {
            if (mSlotFunc)
                mSlotFunc(n);
        });
    mLayout = CCBNode::create(CCBResource::UI::SecretStore, &mOwner);
    auto layer = engine::LayerColor::create({0, 0, 0, 110});
    // Only the backdrop is dimmed: the gift stays whole over it.
    layer->setCascadeOpacityEnabled(false);
    auto node = mLayout->node();
    node->setPosition(Global::centerPoint);
    layer->addChild(node);
    auto listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](engine::Touch& touch) {
        // During a purchase or an uncovering the touch is still swallowed, but a tap outside does
        // not close the popup.
        if (mBusy || !mLayout)
            return true;
        const auto n = mLayout->node();
        const auto size = n->getContentSize();
        const auto centre = n->convertToWorldSpace({size.width / 2.f, size.height / 2.f});
        const auto at = touch.getLocation();
        // Measures from the popup's centre in world space: with a width of 600 and a centre at x
        // 480, the inside runs from 180 to 780. A tap exactly on the edge counts as outside and
        // closes it.
        const bool inside = std::abs(at.x - centre.x) < size.width / 2.f && std::abs(at.y - centre.y) < size.height / 2.f;
        if (!inside)
            close();
        return true;
    };
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, layer.get());
    if (auto scene = engine::Director::getInstance().getRunningScene())
        scene->addChild(layer, 1000);
    mLayer = layer;
    setOutletText(mLayout, "title1", Global::getMessage("HintUiSecretGift_1"));
    setOutletText(mLayout, "Ninfo1", Global::getMessage("HintUiSecretGift_2"));
    for (const char* shown : {"title1", "Ninfo1", "quan1"})
        setOutletShown(mLayout, shown, true);
    for (const char* hidden : {"title2", "Ninfo2", "quan2", "time"})
        setOutletShown(mLayout, hidden, false);
    const auto* row = Global::Treasure.find(kGoods);
    setOutletText(mLayout, "BuyNMoney", Config::CurrencyType + std::to_string(row ? row->CostCount : 0));
    if (auto bg = mLayout->outlet<engine::Sprite>("Nbg"))
        bg->setTexture("alphabg/Ddlibao_Ditu06.png");
    // The popup's ticks are what lower the offer's time left: one at once, then one a second.
    tick();
    mTicker = CommonFunc::createSchedule(node, [](float) { tick(); }, 1.f);
}

// Shows the prizes of a purchase answer. The hero is the first drop whose id is in the tower
// table, and the equipment is used if its table knows it. Both icons start hidden and appear when
// their effects end, and mBusy blocks closing and buying until the hero's part is over.
void uncover(const engine::Json& answer)
{
    if (!mLayout) {
        mBusy = false;
        return;
    }
    std::string hero;
    if (const engine::Json* drops = AnswerValue::member(answer, "drop_list"); drops && drops->is_array())
        for (const auto& d : *drops) {
            const std::string id = d.is_object() && d.contains("drop_id") ? AnswerValue::idText(d["drop_id"]) : "";
            if (Global::TowerCsv.find(id)) {
                hero = id;
                break;
            }
        }
    std::string equip = AnswerValue::text(answer, "equip", "");
    if (!Global::EquipCsv.find(equip))
        equip.clear();
    // A gift answer without a hero shows only what it has; without either the covers stay.
    if (hero.empty() && equip.empty()) {
        mBusy = false;
        return;
    }
    mBusy = true;
    auto heroHolder = mLayout->outlet("Drop2");
    auto equipHolder = mLayout->outlet("Drop4");
    engine::NodePtr heroIcon, equipIcon;
    if (heroHolder) {
        heroHolder->removeAllChildren();
        if (!hero.empty() && (heroIcon = Global::showTowerIcon(hero))) {
            heroIcon->setVisible(false);
            heroHolder->addChild(heroIcon);
        }
    }
    if (equipHolder) {
        equipHolder->removeAllChildren();
        if (!equip.empty() && (equipIcon = Global::showEquipmentIcon(equip, 1))) {
            equipIcon->setVisible(false);
            equipHolder->addChild(equipIcon);
        }
    }
    // Copies both ids, since the answer is gone by the time of a tap. Slots 2 and 4 match the
    // Drop2 and Drop4 holders; the other slots do nothing.
    mSlotFunc = [hero, equip](int n) {
        if (mBusy)
            return;
        if (n == 2 && !hero.empty())
            ItemView::showTowerDetail(hero);
        else if (n == 4 && !equip.empty())
            ItemView::showEquipDetail(equip);
    };
    // Must be read before mUncovered is set on the next line, or the first prize would already get
    // the effect meant for later ones.
    const std::string name = nextEffect();
    mUncovered = true;
    // The effects end later, when a further purchase may have replaced the icons, so the callbacks
    // check that theirs still exists.
    std::weak_ptr<engine::Node> weakHero = heroIcon, weakEquip = equipIcon;
    // With a hero, mBusy stays set through two stages: first the gift effect, then the hero's own
    // presentation, whose end shows the icon and releases it.
    if (heroHolder && heroIcon) {
        auto fx = effect(name);
        heroHolder->addChild(fx, 5);
        fx->getAnimation().setMovementEventCallFunc([weakHero, hero](engine::Armature& a, engine::MovementEventType type, const std::string&) {
            if (type != engine::MovementEventType::Complete)
                return;
            a.removeFromParent();
            ItemView::showGetTowerEffect(hero, [weakHero] {
                if (auto icon = weakHero.lock())
                    icon->setVisible(true);
                mBusy = false;
            });
        });
    } else {
        // Without a hero icon no callback would ever release mBusy, and the popup could not be
        // closed. The equipment effect does not hold it.
        mBusy = false;
    }
    if (equipHolder && equipIcon) {
        auto fx = effect(name);
        equipHolder->addChild(fx, 5);
        fx->getAnimation().setMovementEventCallFunc([weakEquip](engine::Armature& a, engine::MovementEventType type, const std::string&) {
            if (type != engine::MovementEventType::Complete)
                return;
            a.removeFromParent();
            if (auto icon = weakEquip.lock())
                icon->setVisible(true);
        });
    }
    setOutletShown(mLayout, "wenhao1_1", false);
    setOutletShown(mLayout, "wenhao2_1", false);
    if (const auto* sound = Global::AudioCsv.find(std::string("Gift_appear")); sound && !sound->Path.empty())
        engine::Audio::getInstance().playEffect(sound->Path, false);
}

CCBNodePtr layout() { return mLayout; }
bool isBusy() { return mBusy; }
std::string nextEffect() { return mUncovered ? "eff_ui_gift_change" : "eff_gift_appear"; }

// Leaves mUncovered as it is, since show() clears it at the next opening. Dropping mLayout is what
// lets show() open the popup again, and what makes a purchase answer that arrives late end early
// in uncover.
void close()
{
    if (mTicker)
        mTicker->remove();
    mTicker.reset();
    if (auto layer = mLayer.lock())
        layer->removeFromParent();
    mLayer.reset();
    mLayout.reset();
    mSlotFunc = nullptr;
    mBusy = false;
}

void reset()
{
    close();
    mUncovered = false;
}

}  // namespace SecretStoreShopUI
