// The hero screen's three equipment panels: the shown hero's piece per slot (name, icon, level,
// skill) with its ready and better-piece marks, and the ways to the replacement list and the oil dialog.
#pragma once
#include "core/CCBNode.hpp"

namespace EquipSlotPanel {

// Builds the panel of a slot (1-3) into the hero screen's EquipNode<slot>, or refreshes it when built.
void build(int slot);
// Redraws a built panel from the focused hero.
void refresh(int slot);
void refreshAll();
[[nodiscard]] CCBNodePtr panel(int slot);
// The one-key run's flash on a slot whose piece was replaced; the panel redraws at its frame event.
void flash(int slot);

void reset();

}  // namespace EquipSlotPanel
