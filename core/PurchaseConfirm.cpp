// The gold and energy purchase dialogs, the hero-piece notice and the full-bag warning.
#include "core/PurchaseConfirm.hpp"

#include "account/AnswerValue.hpp"
#include "account/Equip.hpp"
#include "account/PlayerData.hpp"
#include "account/Server.hpp"
#include "account/ServerRequests.hpp"
#include "core/Behavior.hpp"
#include "core/CCBNode.hpp"
#include "core/CommonFunc.hpp"
#include "core/Dialogs.hpp"
#include "core/Global.hpp"
#include "core/GlobalText.hpp"
#include "core/ItemIcons.hpp"
#include "core/ScriptError.hpp"
#include "core/StringUtil.hpp"
#include "core/TipsLayer.hpp"
#include "data/Tables.hpp"
#include "engine/Actions.hpp"
#include "engine/Audio.hpp"
#include "engine/ControlButton.hpp"
#include "engine/Director.hpp"
#include "engine/Label.hpp"

#include <algorithm>

namespace Global {
namespace {

// Shows dialogs that ask before diamonds are spent, and passes confirmed purchases to the server.
// The gold dialog lives in a GoldDialog object shared by its button handlers: buy() checks the
// diamonds and sends the request, and purchased() plays the reward and refreshes the
// multi-purchase count. The energy dialog has no state of its own and works from PlayerData and
// the EnergyPrice table. Server answers arrive later through callbacks, where a status other than
// 0 means an error to show. The two notices at the end buy nothing.
constexpr int kGoldKind = 2;
constexpr int kEnergyKind = 1;
// Energy at or above this value blocks a purchase: 799 may still buy, 800 may not.
constexpr long long kEnergyCap = 800;
// Used here only for the dialog's text; the purchase request does not carry the amount.
constexpr int kEnergyPerPurchase = 100;
// Diamonds for one gold purchase. It serves both the count offered and the check before buying, so
// the two agree.
constexpr int kDiamondsPerGold = 100;

// A missing row or an empty path just means no sound.
void playAudioRow(const char* id)
{
    const auto* row = AudioCsv.find(id);
    if (row && !row->Path.empty())
        engine::Audio::getInstance().playEffect(row->Path, false);
}

// fastPurchase, when set, takes the place of the server call. Both get the same arguments and
// report through the same callback.
void purchase(int kind, long long value, std::function<void(int, const engine::Json&)> done)
{
    if (fastPurchase)
        fastPurchase(kind, value, std::move(done));
    else
        Server::FastPurchase(kind, value, std::move(done));
}

void showError(const engine::Json& payload) { showMessageConfirmWithID(Server::errorKey(payload)); }

// The gold dialog while it is open.
struct GoldDialog {
    // Weak, because the mask's buttons hold this object; a strong pointer back would keep both
    // alive for ever.
    std::weak_ptr<MaskLayer> mask;
    long long gold = 0;   // of one purchase
    int count = 0;        // of the multi-purchase button

    // Null once the mask is gone. show() and enable() rely on this and do nothing after closing.
    CCBNodePtr ccb() const
    {
        auto m = mask.lock();
        return m ? m->getDialog() : nullptr;
    }
    void show(const std::string& outlet, bool on) const
    {
        if (auto c = ccb())
            if (auto n = c->outlet(outlet))
                n->setVisible(on);
    }
    void enable(const std::string& outlet, bool on) const
    {
        if (auto c = ccb())
            if (auto b = c->outlet<engine::ControlButton>(outlet))
                b->setEnabled(on);
    }
    // Shows the number of the multi-purchase button by switching digit nodes. The count runs from
    // 2 to 10, so 750 diamonds give 7 and kDigits[6], "seven". Ten needs two nodes, and "Ten_2"
    // sits in the slot for one, which the single-digit branch never reaches.
    void showCount()
    {
        count = multiPurchaseCount(PlayerData::mGem);
        static const char* const kDigits[] = {"Ten_2", "two", "three", "four", "five", "six", "seven", "eight", "nine", "Ten_1"};
        // Everything is hidden first because the count can change after a purchase, for instance
        // from ten to seven.
        for (const char* d : kDigits)
            show(d, false);
        if (count == 10) {
            show("Ten_1", true);
            show("Ten_2", true);
        } else {
            show(kDigits[count - 1], true);
        }
    }
    // times is 1 for the single purchase or the shown count for the other. The shown count is at
    // least 2, so with 150 diamonds the second button asks for 200 and ends at the hint below.
    void buy(const std::shared_ptr<GoldDialog>& self, int times)
    {
        if (times < 1)
            return;
        // Short of diamonds the server would refuse anyway: say so at once, as it would.
        if (PlayerData::mGem < static_cast<long long>(times) * kDiamondsPerGold) {
            showMessageConfirmWithID("HintInsufficientDiamond");
            return;
        }
        std::weak_ptr<GoldDialog> weak = self;
        purchase(kGoldKind, times, [weak, times](int status, const engine::Json& payload) {
            auto dialog = weak.lock();
            // If the dialog was closed before the answer came, neither the reward nor an error is
            // shown.
            if (!dialog || !dialog->ccb())
                return;
            if (status != 0) {
                showError(payload);
                return;
            }
            dialog->purchased(times);
        });
    }
    // Runs only after buy() has found the dialog still open, so ccb() is not null here. The
    // buttons stay disabled until the reward layout calls onComplete, which prevents another
    // purchase in the meantime.
    void purchased(int times)
    {
        auto c = ccb();
        enable("Cancel", false);
        enable("ConfirmButton", false);
        enable("CancelButton", false);
        std::weak_ptr<GoldDialog> weakDialog = weakSelf;
        // The callback table must exist before the layout is created, so the handler gets an empty
        // holder that is filled once the node is there. The holder is weak, so the handler does
        // not keep its own node alive.
        auto removeMe = std::make_shared<std::weak_ptr<engine::Node>>();
        engine::LayoutCallbackTable owner;
        owner.set("onComplete", std::function<void()>([weakDialog, removeMe] {
            if (auto dialog = weakDialog.lock()) {
                dialog->enable("Cancel", true);
                dialog->enable("ConfirmButton", true);
                dialog->enable("CancelButton", true);
            }
            if (auto n = removeMe->lock(); n && n->getParent())
                n->removeFromParent();
        }));
        auto flyUp = CCBNode::create("ccbUI/RewardDailytast_Gold.ccbi", &owner);
        *removeMe = flyUp->node();
        // Shows the whole gain: 7 purchases of 5000 gold read 35000.
        if (auto money = flyUp->outlet<engine::Label>("MoneyTTF"))
            money->setString(std::to_string(static_cast<long long>(times) * gold));
        if (auto centre = c->outlet("CenterNode")) {
            flyUp->node()->setPosition(-100.f * scaleFactor, 0.f);
            centre->addChild(flyUp->node(), 20000);
        }
        playAudioRow("Gold");
        // Counts again from the diamonds PlayerData holds now, as the old number may no longer be
        // affordable.
        showCount();
    }
    // Set right after construction, so that purchased() can give the layout callback a weak
    // reference.
    std::weak_ptr<GoldDialog> weakSelf;
};

} // namespace

// One purchase per full hundred diamonds, kept between 2 and 10: 1000 and more give 10, 750 gives
// 7, and anything below 300 gives 2, even with no diamonds at all.
int multiPurchaseCount(long long diamonds)
{
    if (diamonds >= 1000)
        return 10;
    return std::max(2, static_cast<int>(diamonds / kDiamondsPerGold));
}

// Looks for the row whose Times equals the number. If none does, the first row's price is used,
// and 0 if the table is empty.
int energyPrice(int purchaseNumber)
{
    for (const auto& entry : EnergyPrice)
        if (entry.record->Times == purchaseNumber)
            return entry.record->Price;
    return EnergyPrice.begin() != EnergyPrice.end() ? EnergyPrice.begin()->record->Price : 0;
}

// Builds the dialog from the general message layout by showing and hiding its nodes. The player's
// level must have a row in GoldPriceCsv, since the gold of one purchase comes from it: a Cost of
// 50 gives 5000.
std::shared_ptr<MaskLayer> showAddGoldConfirm()
{
    const auto* row = GoldPriceCsv.find(PlayerData::mLevel);
    gameAssert(row != nullptr, "GoldPriceCsv has no row for level " + std::to_string(PlayerData::mLevel));
    auto dialog = std::make_shared<GoldDialog>();
    dialog->weakSelf = dialog;
    dialog->gold = static_cast<long long>(row->Cost) * 100;

    auto mask = CommonFunc::createMaskLayer();
    dialog->mask = mask;
    std::weak_ptr<MaskLayer> weakMask = mask;
    engine::LayoutCallbackTable owner;
    // The buttons hold the dialog; the dialog holds its mask weakly, so closing frees both.
    owner.set("onClickConfirm", std::function<void()>([dialog] {
        Global::playButtonSound();
        dialog->buy(dialog, 1);
    }));
    // Despite its name this is the multi-purchase button. The count is read at the click, so it is
    // the number shown at that moment. onClickExit closes the dialog.
    owner.set("onClickCancel", std::function<void()>([dialog] {
        Global::playButtonSound();
        dialog->buy(dialog, dialog->count);
    }));
    owner.set("onClickExit", std::function<void()>([weakMask] {
        Global::playButtonSound();
        if (auto m = weakMask.lock())
            m->removeFromParent();
    }));
    owner.set("onClickYes", std::function<void()>([] {}));
    auto ccb = CCBNode::create("ccbUI/message.ccbi", &owner);
    setMessageCaptions(ccb);
    ccb->node()->setPosition(centerPoint);
    mask->addChild(ccb->node());
    // The GoldDialog finds its layout through the mask, so this must come before the show() and
    // showCount() calls below, which would otherwise do nothing.
    mask->setDialog(ccb);

    if (auto text = ccb->outlet<engine::Label>("MessageText1"))
        text->setString(string::format(getMessage("HintBuyGold"), {100LL, dialog->gold}));
    for (const char* shown : {"ButtonNode", "Cancel", "buyNode"})
        dialog->show(shown, true);
    for (const char* hidden : {"ConfirmNode", "MessageYes", "MessageYesTitle", "MessageText", "MessageText2",
                               "MessageText3", "MessageText4", "UpdateNode"})
        dialog->show(hidden, false);
    dialog->showCount();
    // With no running scene the mask is returned without being put on stage.
    if (auto scene = engine::Director::getInstance().getRunningScene())
        scene->addChild(mask, 1000);
    return mask;
}

// strengthBuyTimes is the number of the next purchase, counted from 1. With 5 rows in EnergyPrice,
// 5 is the last purchase allowed and 6 is refused. The daily limit is checked before the energy
// cap, so its message wins when both apply.
void showAddDynamicConfirm()
{
    if (PlayerData::strengthBuyTimes > static_cast<int>(EnergyPrice.size())) {
        showMessageConfirmWithID("HintNoPuchaseChance");
        return;
    }
    if (PlayerData::mStrength >= kEnergyCap) {
        showMessageConfirmWithID("HintEnough");
        return;
    }
    const int price = energyPrice(PlayerData::strengthBuyTimes);
    const int purchases = static_cast<int>(EnergyPrice.size());
    showMessageConfirmCancel(
        string::format(getMessage("HintNotEnoughStamina"), {static_cast<long long>(price), static_cast<long long>(kEnergyPerPurchase)}),
        [purchases] {
            Behavior::logEvent("ConfirmBuyEnergy");
            purchase(kEnergyKind, 0, [purchases](int status, const engine::Json& payload) {
                if (status != 0) {
                    showError(payload);
                    return;
                }
                // The count is replaced only by a numeric answer; otherwise the old one stays and
                // the message below is worked out from it.
                if (payload.is_object() && payload.contains("strength_buy_times") && payload["strength_buy_times"].is_number())
                    PlayerData::setStrengthBuyTimes(AnswerValue::whole(payload["strength_buy_times"]));
                // The next purchase is still open, hence the + 1: with 5 purchases a day and the
                // next being number 3, 3 are left.
                showMessageConfirmWithID(string::format(getMessage("HintDailyBuyEnergy"),
                                                        {static_cast<long long>(purchases - PlayerData::strengthBuyTimes + 1)}));
            });
        },
        [] { Behavior::logEvent("ConcelBuyEnergy"); });
}

std::shared_ptr<TipsLayer> showBuyTowerPrice(std::string_view pieceId, long long count)
{
    // The Yes handler is made before the layer exists, so it shares a holder that is filled at the
    // end. Being weak, the holder does not keep the layer alive through its own button.
    auto weakLayer = std::make_shared<std::weak_ptr<TipsLayer>>();
    engine::LayoutCallbackTable owner;
    owner.set("onClickYes", std::function<void()>([weakLayer] {
        if (auto layer = weakLayer->lock(); layer && layer->getParent())
            layer->removeFromParent();
    }));
    auto ccb = CCBNode::create("ccbUI/Buy_item_message.ccbi", &owner);
    setOutletCaptions(ccb, {{"YesCaption", "HintUiCharacter_10"}});
    if (auto holder = ccb->outlet("IconNode"))
        if (auto icon = showTowerPieceIcon(pieceId))
            holder->addChild(icon);
    if (auto label = ccb->outlet<engine::Label>("Label"))
        label->setString("*" + std::to_string(count));
    if (auto text = ccb->outlet<engine::Label>("MessageText"))
        text->setString(getMessage("HintUiBuy_message_2"));
    auto node = ccb->node();
    node->setPosition(centerPoint);
    node->setScale(0.1f);
    // The notice pops up from a tenth of its size, overshoots to 1.05 and settles at 1 after 0.4
    // seconds.
    node->runAction(engine::Sequence::create({engine::ScaleTo::create(0.3f, 1.05f), engine::ScaleTo::create(0.1f, 1.f)}));
    auto layer = TipsLayer::create(node);
    *weakLayer = layer;
    return layer;
}

// Does nothing unless EquipData asks for the warning. Confirming opens the bag through the openBag
// hook, and with no hook set it has no further effect.
void BagEquipsClearNotif()
{
    if (!EquipData::EquipsClearNotif())
        return;
    showMessageConfirmCancel(string::format(getMessage("HintToLimitBackpackCapacity"),
                                            {static_cast<long long>(EquipData::mLimitNumData[0])}),
                             [] {
                                 if (openBag)
                                     openBag();
                             });
}

}  // namespace Global
