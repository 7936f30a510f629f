// The battle-team selection: the five team positions above, every owned hero below in rows of five;
// a tap on a hero puts it into the first empty position or takes it out, a tap on a position empties
// it, and the way back saves the team on the game server.
#pragma once
#include "account/OwnedTower.hpp"
#include "core/CCBNode.hpp"
#include "engine/Node.hpp"
#include "ui/MainPanel.hpp"

#include <functional>
#include <string>
#include <vector>

namespace ChangeCharacterUI {

// The opener's hook: run once after the save, then cleared.
inline std::function<void()> mCancelCallback;

// One team position or roster cell: the hero's table id and the hero (none when empty).
struct Entry {
    std::string id;
    OwnedTowerPtr tower;
    engine::NodePtr parentNode;  // the cell's figure node, or the roster row's layout
    int pos = 0;                 // roster column 1-5
};

// The panel for MainUI::showUI.
[[nodiscard]] const MainPanel& panel();
// Opens the screen on `parent`, or as the main scene's panel when `parent` is null (nothing when
// it is already shown).
void show(const engine::NodePtr& parent);
void hide();
[[nodiscard]] engine::NodePtr getPanel();

// The team position's entry (1-5) and the roster's rows of five.
[[nodiscard]] const Entry& teamEntry(int position);
[[nodiscard]] const std::vector<std::vector<Entry>>& roster();
// The laid-out row layouts, by row index from 0 (null when the table has not built that row).
[[nodiscard]] CCBNodePtr rowLayout(size_t row);
[[nodiscard]] CCBNodePtr layout();
[[nodiscard]] CCBNodePtr teamCell(int position);
[[nodiscard]] long long teamPower();

// Taps: the roster hero at (row from 0, column 1-5), a tap at world x on a row, and a position.
void pick(size_t row, int column);
void tapRow(size_t row, float worldX);
void onClickButton(int position);
void onClickCancel();

void reset();

}  // namespace ChangeCharacterUI
