// The compose and enhance dialog over one piece a team hero wears: the five team heroes and the
// three pieces of the chosen one along the top, and two modes as tabs. Compose turns the piece into
// a next grade from the inputs its recipe names, with a drill-down that composes a missing input
// first; enhance feeds it weapon oils (EquipEnhancePanel). The recipe paths outlive one opening.
#pragma once
#include "account/Equip.hpp"
#include "account/OwnedTower.hpp"
#include "core/CCBNode.hpp"
#include "data/Tables.hpp"

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace EquipCombineView {

// One further input of a recipe level: equipment (kind 1, the bag items counted) or a material or
// hero piece.
struct CombineInput {
    std::string id;
    int kind = 0;
    long long need = 0;   // 0: the recipe has no such input
    long long has = 0;
    std::vector<EquipPtr> equips;
};

// One level of a path: the target and the owned item turned into it (none when not owned).
struct CombineLevel {
    const Global::EquipCsvRecord* csv = nullptr;
    EquipPtr equip;
    std::array<CombineInput, 2> material;
};
using CombinePath = std::vector<CombineLevel>;

// One path per next grade of the selected piece, and the branch shown (1 or 2).
inline std::vector<CombinePath> mBranches;
inline int mBranch = 1;

constexpr int kCompose = 1;
constexpr int kEnhance = 2;

// Opens the dialog on the piece `hero` wears in `equipSlot`, the team hero in `heroSlot` shown
// first. In compose mode a piece at the top grade opens nothing. `onClose(false)` runs after Cancel.
void show(int equipSlot, const OwnedTowerPtr& hero, bool keepRecipe, std::function<void(bool)> onClose, int heroSlot,
          int mode = kCompose);

[[nodiscard]] bool isOpen();
[[nodiscard]] CCBNodePtr layout();
[[nodiscard]] int mode();
[[nodiscard]] int teamSlot();
[[nodiscard]] int equipSlot();
[[nodiscard]] OwnedTowerPtr currentHero();
[[nodiscard]] EquipPtr currentItem();
// The path of the branch shown, null without one.
[[nodiscard]] const CombinePath* path();

// Busy while the compose or level-up animation plays: touches on the dialog are claimed.
[[nodiscard]] bool busy();
void setBusy(bool on);
// Shows the current team slot again from the model (after every answer).
void refresh();

// Whether `id` can be made now from the bag and the materials held, inputs summed by id.
[[nodiscard]] bool composableNow(std::string_view id);

// The buttons, as the layout calls them.
void onClickChooseSlot(int slot);
void onClickCurrEquip(int slot);
void onClickMainButton(int tab);
void onClickTarget();
void onClickMainInput();
// Input 1 (Material2) or 2 (Material3): drill down, or the where-to-get guide.
void onClickInput(int input);
void onClickBranch();
void onClickBackToFirst();
void onClickBreadcrumb(int button);
void onClickStartGame();
void onClickChangeCharacter();
void onClickCancel();

void reset();

}  // namespace EquipCombineView
