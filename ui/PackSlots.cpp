// Pack popup slots, shared by the starter packs and the world map's offers.
#include "ui/PackSlots.hpp"

#include "core/ItemIcons.hpp"
#include "engine/Label.hpp"
#include "ui/ItemView.hpp"

#include <array>

namespace PackSlots {

// The first slot with type 0 or less ends the list, even if later ones are filled: types 1, 3, 0,
// 2, 0 give two slots, and the 2 in fourth place is left out. A limit of 0 gives an empty list.
std::vector<Slot> slotsOf(const Global::ShopPackageCsvRecord& p, size_t limit)
{
    const std::array<Slot, 5> all{{{p.Type1, p.Tools1ID, p.Tools1Number},
                                   {p.Type2, p.Tools2ID, p.Tools2Number},
                                   {p.Type3, p.Tools3ID, p.Tools3Number},
                                   {p.Type4, p.Tools4ID, p.Tools4Number},
                                   {p.Type5, p.Tools5ID, p.Tools5Number}}};
    std::vector<Slot> out;
    for (const Slot& s : all) {
        if (s.type <= 0 || out.size() >= limit)
            break;
        out.push_back(s);
    }
    return out;
}

// `label` is the prefix of the outlet for the count, so slot 2 of type 3 writes to "NTip_2". Gold,
// diamonds and unknown types leave it empty.
void fillSlot(const CCBNodePtr& ccb, int n, const Slot& s)
{
    const std::string i = std::to_string(n);
    engine::NodePtr icon;
    std::string label;  // the outlet that carries the count, "" for none
    float scale = 0.8f;
    switch (s.type) {
    case 1: icon = Global::showGoldIcon(s.count); break;
    case 2: icon = Global::showDiamondIcon(s.count); break;
    case 3: icon = Global::showToolIcon(s.id); label = "NTip_"; break;
    case 4: icon = Global::showPowerIcon(); label = "Number"; scale = 1.5f; break;
    case 5: icon = Global::showTowerIcon(s.id); label = "NTip_"; scale = 0.9f; break;
    case 6: icon = Global::showTowerPieceIcon(s.id); label = "NTip_"; scale = 0.9f; break;
    case 7: icon = Global::showEquipmentIcon(s.id, s.count); label = "NTip_"; break;
    case 8: icon = Global::showMaterialIcon(s.id); label = "NTip_"; break;
    default: break;
    }
    // Emptied even when there is no icon, so a refilled slot does not keep its former one.
    if (auto holder = ccb->outlet("Drop" + i)) {
        holder->setScale(scale);
        holder->removeAllChildren();
        if (icon)
            holder->addChild(icon);
    }
    // Without a positive count, number and badge are both hidden.
    if (s.count <= 0)
        label.clear();
    // All three are set on each call, so a slot changing from energy to a tool loses its old
    // number.
    setOutletShown(ccb, "Number" + i, label == "Number");
    setOutletShown(ccb, "NTip_" + i, label == "NTip_");
    setOutletShown(ccb, "BTip_" + i, label == "NTip_");
    if (label.empty())
        return;
    setOutletText(ccb, label + i, std::to_string(s.count));
    auto count = ccb->outlet<engine::Label>(label + i);
    auto badge = label == "NTip_" ? ccb->outlet("BTip_" + i) : nullptr;
    if (auto box = ccb->outlet("Box" + i); count && box)
        Global::placeCountInSlot(*count, *box, badge.get());
}

// The resource popup has its own numbering: energy is slot type 4 but resource 3.
void openDetail(const Slot& s)
{
    switch (s.type) {
    case 1: ItemView::showResDetail(1, s.count); break;
    case 2: ItemView::showResDetail(2, s.count); break;
    case 4: ItemView::showResDetail(3, s.count); break;
    default: Global::showItemDetail(s.id); break;
    }
}

}  // namespace PackSlots
