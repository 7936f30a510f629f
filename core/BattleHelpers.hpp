// Battle helpers: the geometry towers, skills and projectiles share (sectors, bearings, segment
// crossings) and the tutorial tip bubble.
#pragma once
#include "engine/Node.hpp"
#include "engine/Types.hpp"

#include <optional>
#include <string_view>

namespace Global {

// Angles are degrees clockwise from straight up, above -180 up to 180: 0 up, 90 right, 180 down,
// -90 left (a sprite drawn pointing up turns by this rotation).

// True when `angle` lies within width/2 on either side of `centre`, bounds included; a sector
// that passes -180 or 180 goes on from the other side.
[[nodiscard]] bool judgeAngleIsInAngle(double angle, double centre, double width);

// The bearing from `from` to `to`; 90 for two equal points, 0 when either point is missing.
[[nodiscard]] double countAngleForUp(std::optional<engine::Vec2> from, std::optional<engine::Vec2> to);

// The tip bubble of the battle's tutorial hints: the text in the game font at 24 x scale factor on
// a stretched "tips.png" 16 x 6 (x scale factor) larger, both centred on the parent's origin.
// Returns the label.
engine::NodePtr guildTipsInfo(const engine::NodePtr& parent, std::string_view text);

}  // namespace Global

// Whether the closed segments a-b and c-d meet (touching and overlapping count).
[[nodiscard]] bool segmentsIntersect(engine::Vec2 a, engine::Vec2 b, engine::Vec2 c, engine::Vec2 d);

// Whether the segment a-b crosses an edge of the rectangle (x, y, width, height), edges tried left,
// bottom, right, top. A segment wholly inside crosses none.
[[nodiscard]] bool pSegmentIntersectRect(engine::Vec2 a, engine::Vec2 b, const engine::Rect& rect);
