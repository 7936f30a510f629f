// The objectives dialog: shown when the battle is assembled and as the pause menu. Its continue
// starts the countdown the first time and resumes the battle afterwards; restart and exit lead out.
// It names the tollgate and shows the missions and bonuses with their state.
#pragma once
#include "core/CCBNode.hpp"
#include "engine/Node.hpp"

class Mission;
class Bonus;

namespace Condition {

// Loads the dialog on the battle UI layer (z 10) and shows it.
void create();
// Removes the dialog and makes it again: the next continue starts the countdown again.
void reset();
// Hiding shrinks it into the menu button over 0.3 s; showing (only when not already showing)
// puts it back at the map centre.
void setVisible(bool visible);
// The dialog node, or null when there is none.
[[nodiscard]] engine::NodePtr getPanel();
[[nodiscard]] CCBNodePtr getLayout();

// The missions' rows (words, picture, marks); one mission's marks; the bonuses' rows; one bonus's
// achieved mark. Nothing in endless and activity tollgates.
void showMissionDetail();
void showMissionItemDetail(int i, const Mission& mission);
void showBonusDetail();
void showBonusItemDetail(int i, const Bonus& bonus);

// The layout's buttons.
void onClickContinue();
void onScreenClicked();
void onClickReStart();
void onClickExit();
void onClickRecondi();

// The flags (tests): continued once, showing, panel open.
[[nodiscard]] bool isContinued();
[[nodiscard]] bool isShowing();
[[nodiscard]] bool isPanelOpen();

void clear();

}  // namespace Condition
