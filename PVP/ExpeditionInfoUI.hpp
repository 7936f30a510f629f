// The expedition's stage panel over its map: the player's five lords shaded by the hit points they
// lost in earlier stages, the stage opponent's five, both sides' power, the way to the legion
// screen and the button that fights the current stage.
#pragma once
#include "core/CCBNode.hpp"
#include "engine/Json.hpp"
#include "engine/Node.hpp"
#include "engine/ProgressTimer.hpp"

#include <functional>

namespace ExpeditionInfoUI {

// What lies outside the arena, set by the game's start-up.
struct Links {
    // Opens the legion upgrade screen on `parent`; `closed` runs when it is closed.
    std::function<void(const engine::NodePtr& parent, std::function<void()> closed)> openLegion;
    // A stage battle started: the arena main screen fetches its data again before it next shows.
    std::function<void()> battleStarted;
};
inline Links links;

// The shade over a lord's picture, in percent of its height: what its army lost of its full hit
// points, the kept share rounded up; 0..100 whatever the numbers.
[[nodiscard]] int shadeOf(double hp, double maxHp);

// Shows the panel on the map's mask for the current stage (`stage`, the one clicked, is not used).
void show(int stage, const engine::Json& enemy, const engine::Json& lordHp);
// Takes the panel off the map.
void hide();
// The panel's buttons as the layout binds them.
void onClickCancel();
void onClickLegion();
void onClickStart();

// The panel while it exists (shown or hidden), and the shade drawn over the player's lord n (null
// for a lord without a carried entry).
[[nodiscard]] CCBNodePtr layout();
[[nodiscard]] std::shared_ptr<engine::ProgressTimer> shade(int n);

void reset();

}  // namespace ExpeditionInfoUI
