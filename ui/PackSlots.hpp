// The slots of a pack popup (the starter packs and the world map's gifts share one layout): the
// package's contents, each slot's icon with its count, and the detail a tapped slot opens.
#pragma once
#include "core/CCBNode.hpp"
#include "data/Tables.hpp"

#include <string>
#include <vector>

namespace PackSlots {

// One content slot: ShopPackageType 1 gold, 2 diamonds, 3 tool, 4 energy, 5 hero, 6 hero piece,
// 7 equipment, 8 material.
struct Slot {
    int type = 0;
    std::string id;
    long long count = 0;
};

// A package's slots up to the first empty one, at most `limit`.
[[nodiscard]] std::vector<Slot> slotsOf(const Global::ShopPackageCsvRecord& package, size_t limit);
// Slot n (1..5) of the layout: "Drop" n takes the kind's icon at its scale; energy shows its
// amount in "Number" n, the kinds with a badge in "NTip_" n over "BTip_" n; gold and diamonds
// print their amount on the icon.
void fillSlot(const CCBNodePtr& ccb, int n, const Slot& slot);
// The detail popup of a tapped slot: the resource popup for gold, diamonds and energy, else the item's.
void openDetail(const Slot& slot);

}  // namespace PackSlots
