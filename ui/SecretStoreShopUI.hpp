// The secret gift popup of the limited offer "LimitPackage": its money price, two covered prizes
// (a hero and an equipment item), the offer's time left counting down while it is open, and a buy
// button; a bought gift uncovers both prizes, the hero with the full-screen reveal.
#pragma once
#include "core/CCBNode.hpp"
#include "engine/Json.hpp"

#include <memory>
#include <string>

class TipsLayer;

namespace SecretStoreShopUI {

// Opens the popup; nothing while one is open.
void show();
// Uncovers the prizes of a bought gift's answer (lottery, drop_list, equip).
void uncover(const engine::Json& answer);
// The open popup's layout, else null.
[[nodiscard]] CCBNodePtr layout();
[[nodiscard]] bool isBusy();
// The effect the next uncovering plays: "eff_gift_appear" first, "eff_ui_gift_change" after.
[[nodiscard]] std::string nextEffect();
void close();

void reset();

}  // namespace SecretStoreShopUI
