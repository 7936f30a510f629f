// The battle's touch layer on the map: it dispatches one finger at a time by what the touched cell
// holds. A tap on a free cell opens the build menu, on a tower the tower menu, an upward slide on a
// tower upgrades it, a drag from a level-3 tower aims its skill, a tap on a monster or an obstacle
// makes it the towers' focus.
#pragma once
#include "engine/Events.hpp"
#include "engine/Layer.hpp"

#include <memory>
#include <optional>

class Grid;

namespace TouchLayer {

inline std::shared_ptr<engine::Layer> mInstance;
// Where the accepted touch under way began (the drag point while a level-3 tower is dragged).
inline std::optional<engine::Vec2> ptNow;
// The cell where the current or last accepted touch began.
inline std::shared_ptr<Grid> clickGrid;
// The aiming area in cells.
inline constexpr int judgeWidth = 8;
inline constexpr int judgeHeight = 11;

engine::NodePtr create();
// Whether a tap opens the build and tower menus; whether a slide up upgrades. Not reset by a battle.
void setUpgradeEnable(bool enabled);
void setSlideEnabled(bool enabled);
[[nodiscard]] bool isUpgradeEnabled();
[[nodiscard]] bool isSlideEnabled();
// Ends skill aiming when it is on; the rest of the touch is ignored.
void cancelSkill();

// The layer's handlers, on points in map coordinates (the listener converts; tests call them).
bool onTouchBegan(engine::Vec2 point);
void onTouchMoved(engine::Vec2 point);
void onTouchEnded(engine::Vec2 point);
void onTouchCancelled();

}  // namespace TouchLayer
