// The arena's tools panel before a fight: the two battle tools with the counts owned, the merit
// points and arena power, and a button that fights the opponent chosen last. No screen opens it.
#pragma once
#include "core/CCBNode.hpp"
#include "ui/MainPanel.hpp"

#include <functional>

namespace PvpToolsUI {

// What the panel asks of screens built elsewhere; the start-up sets it.
struct Links {
    // Fights the opponent the arena chose last.
    std::function<void()> startBattle;
};
inline Links links;

[[nodiscard]] const MainPanel& panel();

// Builds the panel under the main scene's TabNode when it is not there, then fills its list.
void show();
void hide();

// The panel and its two rows while the panel is on stage, else null.
[[nodiscard]] CCBNodePtr layout();
[[nodiscard]] CCBNodePtr row(int n);

void reset();

}  // namespace PvpToolsUI
