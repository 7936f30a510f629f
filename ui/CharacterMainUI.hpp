// The hero screen, as far as the level-start panel opens it over the world map: the hero of one team
// slot (name, model, level, the price of the next level) and its level-up button, which gives one
// level through the game server, and a way back.
#pragma once
#include "engine/Node.hpp"

#include <functional>
#include <string>

namespace CharacterMainUI {

struct Options {
    std::function<void()> closeFunc;   // runs after the screen has gone
};

// The team slot shown; callers set it before opening, hide() puts it back to 1.
inline int FocusedTowerSlot = 1;
// The level-up button while the screen is open, else null; the level-up lesson points at it.
inline engine::NodePtr upBtn;

// Opens the screen on `parent` (nothing when it is already open or there is no parent).
void show(const engine::NodePtr& parent, Options options = {});
// Removes the screen.
void hide();
[[nodiscard]] engine::NodePtr getPanel();
// An outlet of the open screen's layout, null when closed or none.
[[nodiscard]] engine::NodePtr outlet(const std::string& name);
// Whether the shown hero can gain a level now with the player's gold.
[[nodiscard]] bool canLevelUpNow();

// The buttons, as the layout calls them.
void onClickUpgradeButton2();
void onClickCancel();

void reset();

}  // namespace CharacterMainUI
