// The home carousel: the main scene's home panel, four game modes turned like a wheel by dragging or
// by tapping a side figure, and entered by tapping the figure in the centre.
#pragma once
#include "engine/Node.hpp"
#include "ui/MainPanel.hpp"

namespace HomeUI {

// Set false at the main scene's first build after each login: the next show repeats the bag warning.
inline bool isFirstBagEquipsClearNotif = false;

// The panel the main scene switches to (show, hide; no getPanel).
[[nodiscard]] const MainPanel& panel();
void show();
// Hides the carousel node.
void hide();
// The campaign page, for the current and the remembered page.
void initIndex();
// The page in the centre, 1 to 4.
[[nodiscard]] int currentPage();
// The carousel node while it exists.
[[nodiscard]] engine::NodePtr carouselNode();
// A page's figure (1 to 4) while the carousel exists.
[[nodiscard]] engine::NodePtr figure(int page);
// Whether the page's mode is still locked (the last unlocked tollgate is below its unlock tollgate).
[[nodiscard]] bool isLocked(int page);
// Page arithmetic: current + k wrapped into 1..4.
[[nodiscard]] int wrap(int page);
// Whether the hub lesson of a guide step (1003 to 1015) is due and can start: its step is due and
// the game has the screen it leads into.
[[nodiscard]] bool lessonDue(int step);
// Whether a hub lesson holds the home view: a mode's unlock playing before its spotlight (its mask
// takes every touch), or a spotlight shown.
[[nodiscard]] bool lessonHolds();

void reset();

}  // namespace HomeUI
