// Where a model or picture shows on screen, and the scale that keeps it inside a frame.
#include "ui/ShownArea.hpp"

#include "engine/Label.hpp"
#include "engine/Sprite.hpp"

#include <algorithm>

namespace ShownArea {
namespace {

// The map from `node`'s space to `space`'s: through the parents when `space` holds `node`, which
// stays right while a popup pops in from a scale of 0 (the world map then has no inverse), else
// through the world.
engine::Transform toSpace(const engine::Node& node, const engine::Node& space)
{
    engine::Transform t = engine::Transform::identity();
    for (const engine::Node* n = &node; n; n = n->getParent()) {
        if (n == &space)
            return t;
        t = n->getNodeToParentTransform() * t;
    }
    return space.getWorldToNodeTransform() * node.getNodeToWorldTransform();
}

}  // namespace

std::optional<engine::Rect> of(const engine::Node& node, const engine::Node& space)
{
    if (!node.isVisible())
        return std::nullopt;
    std::optional<engine::Rect> area;
    if (dynamic_cast<const engine::Sprite*>(&node) || dynamic_cast<const engine::Label*>(&node)) {
        const engine::Size size = node.getContentSize();
        const engine::Transform t = toSpace(node, space);
        for (const engine::Vec2 corner : {engine::Vec2{0.f, 0.f}, engine::Vec2{size.width, 0.f}, engine::Vec2{0.f, size.height},
                                          engine::Vec2{size.width, size.height}}) {
            const engine::Vec2 p = t.apply(corner);
            const engine::Rect dot(p.x, p.y, 0.f, 0.f);
            area = area ? area->unionWith(dot) : dot;
        }
    }
    for (const auto& child : node.getChildren())
        if (auto inner = of(*child, space))
            area = area ? area->unionWith(*inner) : *inner;
    return area;
}

float fitInside(const engine::Node& picture, const engine::Node& space, const engine::Rect& room)
{
    const auto area = of(picture, space);
    if (!area)
        return 1.f;
    // A node scales about its anchor point, its position in its parent.
    const engine::Node* parent = picture.getParent();
    const engine::Vec2 origin = parent ? toSpace(*parent, space).apply(picture.getPosition()) : picture.getPosition();
    // The share of a reach from the origin that ends at `limit`, for a reach past it.
    auto share = [](float limit, float from, float to) { return to != from ? (limit - from) / (to - from) : 1.f; };
    float fit = 1.f;
    if (area->getMaxY() > room.getMaxY())
        fit = std::min(fit, share(room.getMaxY(), origin.y, area->getMaxY()));
    if (area->getMinY() < room.getMinY())
        fit = std::min(fit, share(room.getMinY(), origin.y, area->getMinY()));
    if (area->getMaxX() > room.getMaxX())
        fit = std::min(fit, share(room.getMaxX(), origin.x, area->getMaxX()));
    if (area->getMinX() < room.getMinX())
        fit = std::min(fit, share(room.getMinX(), origin.x, area->getMinX()));
    return std::clamp(fit, 0.1f, 1.f);
}

}  // namespace ShownArea
