// The equipment replacement list: for one hero and one slot, the worn piece and every unworn piece
// of the hero's class for that slot, best star first; picking one swaps it in through the game server.
#pragma once
#include "account/Equip.hpp"
#include "account/OwnedTower.hpp"
#include "core/CCBNode.hpp"
#include "ui/MainPanel.hpp"

#include <functional>
#include <optional>
#include <vector>

namespace EquipmentUI {

// The hero and the worn piece the list opens on; set before show.
inline OwnedTowerPtr mTower;
inline EquipPtr mEquip;

struct Args {
    std::optional<int> slot;   // the hero screen's team slot to restore on closing
    engine::NodePtr parent;    // embed here; none: the main scene's panel
};

// The panel for MainUI::showUI (its argument: {"slot": n}).
[[nodiscard]] const MainPanel& panel();
void show(const Args& args, std::function<void()> closeCallback = {});
void hide();
[[nodiscard]] engine::NodePtr getPanel();
[[nodiscard]] bool ptInView(float x, float y);

struct Row {
    EquipPtr equip;
    bool worn = false;
};
[[nodiscard]] int currentTab();
[[nodiscard]] const std::vector<Row>& rows();
[[nodiscard]] CCBNodePtr layout();

void onClickTab(int tab);
// A cell's select button: the piece's unique id.
void pick(const std::string& uuid);
void onClickCancel();

void reset();

}  // namespace EquipmentUI
