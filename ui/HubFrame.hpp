// What screens outside the main scene's own files use of its frame: standing as its current panel,
// and the top strip's energy, gold and diamonds on any layout that draws that strip.
#pragma once
#include "core/CCBNode.hpp"
#include "engine/ProgressTimer.hpp"
#include "ui/MainPanel.hpp"

#include <memory>

namespace MainUI {

// Makes `panel` current without switching (a screen that puts itself on stage): the side icons
// show, and the ranking wall stays out, only for the home view.
void setCurrent(const MainPanel& panel);

// The energy, gold and diamonds on a layout that draws the hub's top strip (NumberLifeBar,
// NumGold, NumDynamic, and the energy bar when given), as the player model holds them now.
void showPlayerNumbers(const CCBNode& bar, engine::ProgressTimer* strength = nullptr);
// The same, kept so while the layout is on stage: every answer that changes them is applied to the
// player model, which then posts MSG_PLAYER.
void followPlayerNumbers(const CCBNodePtr& bar, const std::shared_ptr<engine::ProgressTimer>& strength = nullptr);
// The energy, gold and diamond icons' effects in the strip's DynamicEffect, GoldEffect and
// DiamondEffect (each effect draws its icon).
void startTopStripEffects(const CCBNode& bar);

}  // namespace MainUI
