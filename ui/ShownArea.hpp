// Where a model or picture shows on screen, and the scale that keeps it inside a frame.
#pragma once
#include "engine/Node.hpp"

#include <optional>

namespace ShownArea {

// The rectangle the pictures and texts under `node` cover, in `space`'s coordinates; none when
// nothing under it shows.
[[nodiscard]] std::optional<engine::Rect> of(const engine::Node& node, const engine::Node& space);

// The share of its present scale `picture` may keep so that what it shows, shrunk towards its
// anchor point (its position, a model's foot), stays inside `room` (in `space`'s coordinates); 1
// when it fits already.
[[nodiscard]] float fitInside(const engine::Node& picture, const engine::Node& space, const engine::Rect& room);

}  // namespace ShownArea
