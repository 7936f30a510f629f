// The legion upgrade screen: the five lords of the arena legion with their corps level and power,
// the chosen lord's six corps attributes with their gains and radar, and an upgrade button that,
// held, raises a level every tenth of a second for gold; the levels gained go to the game server
// in one report once the run ends.
#pragma once
#include "account/Lord.hpp"
#include "core/CCBNode.hpp"
#include "engine/Node.hpp"
#include "ui/MainPanel.hpp"

#include <array>
#include <functional>
#include <optional>

namespace PvpLegionManagerUI {

// The embedded use (the expedition's stage panel): the panel goes onto `parent` at the screen's
// centre and its close button calls `closeFunc` in place of going back to the arena main screen.
struct Options {
    engine::NodePtr parent;
    std::function<void()> closeFunc;
};

// The panel for MainUI::showUI; the arena main screen's legion button opens the screen with
// MainUI::showUI(PvpLegionManagerUI::panel()).
[[nodiscard]] const MainPanel& panel();
// Opens the screen (nothing while it is open). Without options it is the main scene's panel.
void show(std::optional<Options> options = std::nullopt);
// Removes the panel; a report still waiting goes out first.
void hide();
[[nodiscard]] engine::NodePtr getPanel();
[[nodiscard]] CCBNodePtr layout();
// The slot tab of slot 1-5 (null when there is none).
[[nodiscard]] CCBNodePtr slotTab(int slot);

// The chosen slot (1-5; kept from one showing to the next) and its lord's displayed corps level.
[[nodiscard]] int selectedSlot();
[[nodiscard]] int shownLevel();
// The legion's displayed total power.
[[nodiscard]] long long totalPower();
// A report is waiting for its timer.
[[nodiscard]] bool reportPending();
// The radar's six vertices, relative to the "parameter" node.
[[nodiscard]] std::array<engine::Vec2, 6> radarVertices();

// The layout's buttons.
void onClickButton(int slot);
void onClickUpgradeButton(int controlEvent);
void onClickIconButton(int icon);
void onClickCancel();
void onClickChangeCharacter();

void reset();

// Moves a copy of the chosen lord's displayed attributes from their values to value plus gain in
// 20 steps 0.02 s apart, on the panel's clock (nothing without the panel). No drawing reads the
// copy and nothing calls it.
void updateLegionParameter();
[[nodiscard]] const std::array<double, 6>& legionParameter();

}  // namespace PvpLegionManagerUI
