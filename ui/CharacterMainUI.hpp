// The hero screen: the battle team's heroes one at a time (name, model, level, power, stats, rank,
// attack kind, restraints, pieces), levelled with gold by holding a button (sent to the game server
// in one batch before any other action), advanced with pieces, the one-key and upgrade-all runs,
// the way to the team selection. Shown as a panel of the main scene or on a caller's node.
#pragma once
#include "core/CCBNode.hpp"
#include "engine/Node.hpp"
#include "ui/MainPanel.hpp"

#include <functional>
#include <string>

namespace CharacterMainUI {

struct Options {
    std::function<void()> closeFunc;   // replaces the way home; runs after the screen has gone
};

// The team slot shown; callers set it before opening, hide() puts it back to 1.
inline int FocusedTowerSlot = 1;
// The level-up button while the screen is open, else null; the level-up lesson points at it.
inline engine::NodePtr upBtn;

// The panel for MainUI::showUI.
[[nodiscard]] const MainPanel& panel();

// Opens the screen on `parent`, or as the main scene's panel when `parent` is null (nothing when
// it is already open).
void show(const engine::NodePtr& parent, Options options = {});
// Sends the pending level-ups and removes the screen.
void hide();
[[nodiscard]] engine::NodePtr getPanel();
// Focuses the slot and marks the screen's equipment panels as built.
void afterShowUI();

// Sends the pending level-ups (nothing when none), then runs `then`.
void commitLevelUps(std::function<void()> then);
void focusTowerSlot(int slot);
void refreshTowerInfo(int slot, bool keepPreview = false);
// The compose and enhance dialog over the focused hero's piece in `slot` (mode 1 compose, 2
// enhance); closing it shows the hero and its panels again.
void showCombineView(int slot, bool keepRecipe, int mode);

// Whether the open screen stands on a caller's node, and that node.
[[nodiscard]] bool isEmbedded();
[[nodiscard]] engine::NodePtr embedParent();
// The open screen's layout and one of its outlets, null when closed.
[[nodiscard]] CCBNodePtr layout();
[[nodiscard]] engine::NodePtr outlet(const std::string& name);
// Whether the shown hero can gain a level now with the player's gold.
[[nodiscard]] bool canLevelUpNow();
// Level-ups applied locally and not yet sent, and the server id of the hero they belong to.
[[nodiscard]] int pendingLevelUps();
[[nodiscard]] const std::string& pendingHeroId();
[[nodiscard]] bool isHolding();

// The buttons, as the layout calls them.
void onClickUpgradeButton2(int controlEvent = 1);
void onClickEvolveButton2();
void onClickEvolveButton();
void onClickUpgradeButton();
void onClickChooseSlot(int slot);
void onClickChangeCharacter();
void onClickCancel();

void reset();

}  // namespace CharacterMainUI
