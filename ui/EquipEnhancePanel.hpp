// The enhance side of the compose and enhance dialog: weapon oils fed to the selected piece while an
// oil button is held, faster the longer it is held, with a preview of the level each oil reaches and
// a glow for every level gained; the oils of one hold go to the server in one request on release.
#pragma once
#include "account/Equip.hpp"
#include "account/OwnedTower.hpp"
#include "core/CCBNode.hpp"

#include <array>
#include <string>

namespace EquipEnhancePanel {

// One oil button: the oil, its experience and icon, the count shown (lowered by each oil fed until
// the next rebuild) and the grey copy of its icon shown while none is left.
struct OilSlot {
    int pos = 0;
    std::string val;
    long long addExp = 0;
    std::string photo;
    long long num = 0;
    engine::NodePtr shade;
};

// Puts the level-up glow into the dialog's BarNode2, hidden.
void prepareGlow(const CCBNodePtr& root);
// Shows `item`, worn by `hero` in `slot`, with the oils held; clears what was fed since the last rebuild.
void rebuild(const CCBNodePtr& root, const EquipPtr& item, const OwnedTowerPtr& hero, int slot);

// An oil button's control event (k = 1 to 3: DJ013, DJ014, DJ015).
void onClickTool(int k, int controlEvent);

// The wait before the next oil of a hold after `fed` oils beyond the first: 0.25 s, then 0.7 times
// the last, never below 0.03 s.
[[nodiscard]] float holdDelay(int fed);

[[nodiscard]] const std::array<OilSlot, 3>& oils();
// The first oil (1 to 3) the last rebuild found held, 0 when the player holds none.
[[nodiscard]] int firstHeldOil();
// Experience fed since the rebuild, oils fed and not sent yet and the oil they are.
[[nodiscard]] long long pending();
[[nodiscard]] long long batch();
[[nodiscard]] int batchOil();
// Level steps of the glow still to play, and whether it is showing.
[[nodiscard]] int stepsLeft();
[[nodiscard]] bool glowShowing();

void reset();

}  // namespace EquipEnhancePanel
