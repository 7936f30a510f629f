// Quick purchases with diamonds any screen can open (gold, energy), the hero-piece purchase notice
// and the full-bag warning.
#pragma once
#include "engine/Json.hpp"
#include "engine/Node.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

class MaskLayer;
class TipsLayer;

namespace Global {

// How many gold purchases the dialog's multi-purchase button offers for a diamond count: ten from
// 1000 diamonds on, else the purchases the diamonds pay for, and two below 200 (the button always
// reads a number; pressed without the diamonds it says they are short, as buying once does). A
// player is never offered ten purchases for 150 diamonds.
[[nodiscard]] int multiPurchaseCount(long long diamonds);
// The diamonds of the n-th energy purchase of the day: the price row of that number, else the first.
[[nodiscard]] int energyPrice(int purchaseNumber);

// The gold purchase dialog: one purchase or several at once, 100 diamonds each for the gold of the
// player's level; it stays open for more purchases until its close button.
std::shared_ptr<MaskLayer> showAddGoldConfirm();
// One energy purchase at today's price, or the reason there is none (no purchase left today, or
// 800 energy or more).
void showAddDynamicConfirm();
// The notice of a hero piece bought outside the main scene.
std::shared_ptr<TipsLayer> showBuyTowerPrice(std::string_view pieceId, long long count);
// With 100 or more unworn items in the bag, offers to open the bag.
void BagEquipsClearNotif();
// The server's quick purchase ("fast_purchase"): kind, value, and the answer's status and payload.
// Unset, Server::FastPurchase sends it; tests put their own answer here.
inline std::function<void(int kind, long long value, std::function<void(int, const engine::Json&)>)> fastPurchase;

// Opens the bag panel of the main scene (MainUI.showUI with DepotBagUI), set by the main scene.
inline std::function<void()> openBag;

}  // namespace Global
