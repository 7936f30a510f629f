// What is drawn over the arena battle: both fighters, a portrait per lord, a hit-point bar a side,
// the speed switch and the armies' start marks; and the panels that close a battle.
#pragma once
#include "core/CCBNode.hpp"
#include "engine/Json.hpp"
#include "engine/Layer.hpp"

#include <functional>
#include <memory>
#include <string>

class Lord;

namespace PVPGameUI {

// The display layer while the arena scene has one, and its layout.
inline engine::NodePtr mInstance;
inline CCBNodePtr mLayout;
// 1 normal, 2 double; back to 1 when the display leaves the stage.
inline int speed = 1;
// The result panel on screen (arena or expedition), null before one opens.
inline CCBNodePtr mResult;

// What lies outside the arena, set by the game's start-up.
struct Links {
    // An arena result panel's button: back to the arena's way in on the main scene.
    std::function<void()> leaveArena;
    // The expedition result panel's button.
    std::function<void()> leaveExpedition;
    // The player's lord as the expedition result shows it (its round corps picture).
    std::function<engine::NodePtr(const Lord&)> lordIcon;
};
inline Links links;

// The display (z 100 on the arena scene).
engine::NodePtr create();
// Both bars from the registries' totals (the last build step).
void resetHpBar();
// A side's bar at `share` (0..1) of its starting total.
void setHp(double share, bool player);
// A fallen lord's portrait darkens.
void setTowerDieMask(bool player, int army);
// The world position of a start mark ("Player"n, "Other"n); nothing when the display lacks it.
[[nodiscard]] std::optional<engine::Vec2> getPointByName(const std::string& name);
[[nodiscard]] std::optional<engine::Vec2> findDesPt(bool player);
// The speed switch's two buttons.
void setSpeed(int value);
// A bar's percent (tests and pages); -1 when there is none.
[[nodiscard]] float barPercent(bool player);

// The arena's result panels, with the report's answer.
void showResultWin(long long score, long long gold, long long ownRank, const engine::Json& enemyRank);
void showResultLose(long long score, long long gold, long long ownRank, const engine::Json& enemyRank);
// The expedition's.
void showExpResultWin();
void showExpResultLose();
// The round picture of an expedition opponent's lord (lord_no, lord_equip): its dressed armature
// on the stage background, as the result panel and the stage panel show it.
[[nodiscard]] engine::NodePtr expeditionPortrait(const engine::Json& entry);
// The result panel's button (tests press it as a player would).
void clickCancel();

void reset();

}  // namespace PVPGameUI
