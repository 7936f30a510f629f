// What the equipment dialogs show of a piece's growth: the level curve, the three values of a slot
// at a level with their icons, and the experience bar widget.
#pragma once
#include "account/Equip.hpp"
#include "core/CCBNode.hpp"
#include "engine/ProgressTimer.hpp"

#include <array>
#include <memory>
#include <string>

namespace EquipStats {

// The weapon oils.
inline const std::array<std::string, 3> kOilIds = {"DJ013", "DJ014", "DJ015"};

// The curve's total experience at the end of `level` (0 for level 0 and below), and the experience
// from `level` to the next (at least 1, so a share of it is always defined).
[[nodiscard]] long long totalExp(int level);
[[nodiscard]] long long required(int level);
// The level of a total experience for `piece`: the curve, past its last row the last level,
// capped at the piece's MaxLevel.
[[nodiscard]] int levelOf(const Equip& piece, long long totalExp);

// Attack, then the slot's two values (speed and hit, physical defence and critical, magic defence
// and hit points) at a level, rounded down.
[[nodiscard]] std::array<long long, 3> values(const Equip& piece, int level);
// Writes them to the outlets prefix + 1 to 3.
void showValues(const CCBNodePtr& ccb, const std::string& prefix, const Equip& piece, int level);
// Shows the two value icons of the slot (names + suffix) and hides the other four.
void showSlotIcons(const CCBNodePtr& ccb, int slot, const std::string& suffix = {});

// The bar of the widget "UI/UpGradeBar/UpGradeBar" in `holder` at z `z`, stretched to
// `widthShare` of the width of the layout's `BarBG` and drawn with `texture` when given.
std::shared_ptr<engine::ProgressTimer> addBar(const CCBNodePtr& ccb, const engine::NodePtr& holder, float widthShare, int z,
                                              const char* texture);
void setBar(const std::shared_ptr<engine::ProgressTimer>& bar, double percent);

// Whether the player holds at least one weapon oil.
[[nodiscard]] bool holdsOil();

}  // namespace EquipStats
