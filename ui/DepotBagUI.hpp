// The bag: the main-scene panel that lists the unworn equipment (with a star filter and
// multi-select selling for gold) and, on its second tab, the hero pieces and materials held.
#pragma once
#include "core/CCBNode.hpp"
#include "ui/MainPanel.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class Equip;

namespace DepotBagUI {

// One row of a tab. Equipment rows carry the item's values the sort reads; piece and material
// rows their id and count. `ccb` is the cell last built for the row.
struct BagRow {
    enum class Kind { Equipment, Piece, Material };
    Kind kind = Kind::Equipment;
    std::string ID;  // the item's uuid, or the piece or material id
    bool isSelected = false;
    int Type = 1;
    int Sort = 0;
    int Star = 0;
    long long SellPrice = 0;
    int Slot = 0;
    int Class = 0;
    int Lv = 0;
    double Atk = 0;
    long long Exp = 0;
    long long Count = 0;
    std::shared_ptr<Equip> equip;
    CCBNodePtr ccb;
};
using BagRowPtr = std::shared_ptr<BagRow>;

// The bag capacity the count shows against.
[[nodiscard]] int bagLimit();

// The panel for MainUI::showUI.
[[nodiscard]] const MainPanel& panel();
// Builds the panel's node, hidden, under the main layout's TabNode (nothing when it exists).
void create();
void show();
// Removes the node and resets the tab and the rows.
void hide();
[[nodiscard]] engine::NodePtr getPanel();
// True when the world point lies strictly inside the current list host's box.
[[nodiscard]] bool ptInView(float x, float y);

// What the panel shows (tests and the guide read it).
[[nodiscard]] std::shared_ptr<CCBNode> layout();
[[nodiscard]] int currentTab();
[[nodiscard]] int starFilter();
// The rows of a tab (empty when the tab has none).
[[nodiscard]] std::vector<BagRowPtr> rows(int tab);
// The selected rows in the order they were selected, and the sum of their prices.
[[nodiscard]] std::vector<BagRowPtr> selection();
[[nodiscard]] long long selectedTotal();
// The selection toggle of an equipment cell.
void toggle(const BagRowPtr& row);

void reset();

}  // namespace DepotBagUI
