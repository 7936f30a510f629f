// Battle gold paid on the map and by tapped controls, with its pop-up and the price marks of the
// open menus; and the battle's target marker with its two developer labels.
#pragma once
#include "engine/Label.hpp"
#include "engine/Node.hpp"

#include <functional>
#include <vector>

namespace Global {

// One hero icon of the build menu: the hero's build price and the icon's marks.
struct PriceIcon {
    engine::NodePtr icon;
    long long price = 0;
    engine::NodePtr Price1;     // the normal price label
    engine::NodePtr Price2;     // the unaffordable price label
    engine::NodePtr Mask;       // the dark mask
};

// What the helpers reach in the battle, set by the battle while it assembles its scene (and
// cleared when it leaves). A part left unset is skipped.
struct BattleLink {
    std::function<std::shared_ptr<engine::Label>()> goldLabel;     // the head-up display's Gold: its text is BattleGold
    std::function<void(bool)> judgeCanUpgrade;                      // GameBattleMain.judgeCanUpgrade
    std::function<engine::NodePtr()> underLayer;                    // the map's moving content
    std::function<engine::NodePtr()> uiLayer;                       // the battle's interface layer
    std::function<engine::NodePtr()> hudRoot;                       // GameBattleMain.mInstance
    std::function<bool()> buildMenuOpen;                            // TowerSelect.openFlag
    std::function<std::vector<PriceIcon>()> buildMenuIcons;         // in the menu's order
    std::function<bool()> towerMenuOpen;                            // TowerSell.openFlag
    std::function<long long()> towerMenuUpgradePrice;               // TowerSell.money
    std::function<std::shared_ptr<engine::Node>()> towerMenuUpgradeButton;  // TowerUpgradeButton
    std::function<void()> removeMonsterTarget;                      // MonsterManager.removeMonsterTarget
    // The free build cells (type 2 of GridTable): cell id and the cell's world position.
    std::function<std::vector<std::pair<int, engine::Vec2>>()> buildCells;
};
inline BattleLink battleLink;

// The battle gold shown by the head-up display (0 without one).
[[nodiscard]] long long battleGold();

// Pays gold earned on the map (kills, obstacles, sales, gold cells): the gold label grows, the
// can-upgrade marks are judged again, a pop-up shows the amount at the under-layer point
// `position`, the open menus' prices are refreshed and the gold sound plays. 0 does nothing.
void dieGetMoney(long long amount, engine::Vec2 position);
// The same for a tapped control (the early-next-wave bonus), with its own pop-up 20 x scale
// factor left of the node, on the node's parent; 0 still shows "0".
void clickGetMoney(long long amount, const engine::NodePtr& node);
// After a payment: build-menu icons now affordable show their normal price (never switched back
// here); the tower menu's upgrade button is enabled once the gold reaches its price.
void refreshAffordablePrices(long long gold);

// The target marker and the developer labels of hit points and level, on the interface layer;
// made once per battle.
void createTargetEff();
// Hides the marker and the labels and drops the monster registry's target.
void hideTarget();

// Marks every free build cell while the battle is prepared (tag 130 + cell id on the head-up
// display, under it); each mark removes itself when its timeline ends. hideCanSelectGrid removes
// them when the battle starts.
void showCanSelectGrid();
void hideCanSelectGrid();

}  // namespace Global
