// What the world map sells: the gift of the tollgate just cleared, offered once on entry before the
// arrival sequence, and the energy pack behind a pulsing icon at the map's right edge.
#pragma once
#include "core/CCBNode.hpp"

#include <functional>
#include <memory>
#include <string>

class TipsLayer;

namespace WorldMapOffers {

// The goods id of the map's energy pack.
inline const std::string kEnergyPack = "EnergyPackage_1";

// The setting that remembers a refused gift: player id, "_", goods id and tollgate id run together.
[[nodiscard]] std::string declinedKey(const std::string& goodsId, long long tollgateId);

// Shows the gift offer when the last cleared tollgate of the current mode carries a gift that is
// still for sale and was not refused there. `then` (the arrival sequence) runs when the offer is
// closed by Cancel or after a purchase, never when a touch outside closes it. False: no offer shown.
bool checkGift(std::function<void()> then);

// Puts the energy pack's icon on the map scene while the pack can still be bought.
void showEnergyPack();

// What is on screen, for whoever wants to look at it or press it.
struct Shown {
    std::shared_ptr<TipsLayer> layer;
    CCBNodePtr ccb;
};
[[nodiscard]] Shown giftOffer();
[[nodiscard]] Shown energyPopup();
[[nodiscard]] engine::NodePtr energyIcon();
// The energy icon's tap (its invisible button runs it).
void onEnergyIcon();

void reset();

}  // namespace WorldMapOffers
