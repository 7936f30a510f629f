// The oil dialog of the hero screen: weapon oils fed to one worn piece for experience, up to the
// level of its hero, with a preview of the level and values the count would give.
#pragma once
#include "account/Equip.hpp"
#include "core/CCBNode.hpp"

#include <array>
#include <string>

namespace CharacterTipsUI {

// One weapon oil, in the dialog's order DJ013, DJ015, DJ014.
struct Oil {
    std::string id;
    std::string icon;
    long long owned = 0;
    long long exp = 0;     // experience per oil
    long long useful = 0;  // oils that still add experience below the cap
};

// Opens the dialog for the focused hero's `piece` in `slot` (nothing when one is open).
void showWeaponOilDialog(const EquipPtr& piece, int slot);
[[nodiscard]] bool isOpen();
[[nodiscard]] CCBNodePtr layout();
[[nodiscard]] const std::array<Oil, 3>& oils();
// The selected position (1-3), the chosen count, the experience cap and what is left below it.
[[nodiscard]] int selected();
[[nodiscard]] long long count();
[[nodiscard]] long long cap();
[[nodiscard]] long long remaining();
[[nodiscard]] bool busy();

// The buttons, as the layout calls them (plus and minus take their control events).
void onClickEquipButton(int place);
void onClickPlus(int controlEvent);
void onClickMinus(int controlEvent);
void onClickYes();
void onClickCancel();

void reset();

}  // namespace CharacterTipsUI
