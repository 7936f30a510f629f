// DrawNode: shapes become triangles when added; a draw only transforms them.
#include "engine/DrawNode.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

std::shared_ptr<DrawNode> DrawNode::create() { return std::make_shared<DrawNode>(); }

int DrawNode::addVertex(Vec2 p, Color4B c)
{
    vertices_.push_back({p, c, {}});
    return static_cast<int>(vertices_.size()) - 1;
}

void DrawNode::addTriangle(int a, int b, int c) { indices_.insert(indices_.end(), {a, b, c}); }

void DrawNode::drawPolygon(std::span<const Vec2> points, Color4B fill, float borderWidth, Color4B border)
{
    if (points.size() < 3)
        return;
    if (fill.a > 0) {
        const int first = addVertex(points[0], fill);
        int prev = addVertex(points[1], fill);
        for (size_t i = 2; i < points.size(); ++i) {
            const int next = addVertex(points[i], fill);
            addTriangle(first, prev, next);
            prev = next;
        }
    }
    if (borderWidth > 0.f && border.a > 0)
        for (size_t i = 0; i < points.size(); ++i)
            drawLine(points[i], points[(i + 1) % points.size()], borderWidth, border);
}

void DrawNode::drawRect(Vec2 from, Vec2 to, Color4B fill, float borderWidth, Color4B border)
{
    const Vec2 pts[4] = {from, {to.x, from.y}, to, {from.x, to.y}};
    drawPolygon(pts, fill, borderWidth, border);
}

void DrawNode::drawLine(Vec2 from, Vec2 to, float width, Color4B colour)
{
    const Vec2 along = (to - from).normalized();
    if (along == Vec2{} || width <= 0.f)
        return;
    // Square ends: the quad runs half a width past each end, so outline corners close.
    const Vec2 d = along * (width * 0.5f);
    const Vec2 n{-d.y, d.x};
    const Vec2 a = from - d, b = to + d;
    const int i0 = addVertex(a - n, colour), i1 = addVertex(b - n, colour);
    const int i2 = addVertex(b + n, colour), i3 = addVertex(a + n, colour);
    addTriangle(i0, i1, i2);
    addTriangle(i0, i2, i3);
}

void DrawNode::drawCircle(Vec2 centre, float radius, Color4B colour, float width, bool filled, int segments)
{
    if (radius <= 0.f)
        return;
    segments = std::max(segments, 3);
    const float step = 2.f * std::numbers::pi_v<float> / static_cast<float>(segments);
    auto at = [&](int i, float r) {
        const float a = step * static_cast<float>(i);
        return centre + Vec2{std::cos(a), std::sin(a)} * r;
    };
    if (filled) {
        const int c = addVertex(centre, colour);
        int prev = addVertex(at(0, radius), colour);
        for (int i = 1; i <= segments; ++i) {
            const int next = addVertex(at(i, radius), colour);
            addTriangle(c, prev, next);
            prev = next;
        }
        return;
    }
    const float inner = std::max(0.f, radius - width * 0.5f), outer = radius + width * 0.5f;
    for (int i = 0; i < segments; ++i) {
        const int a = addVertex(at(i, inner), colour), b = addVertex(at(i, outer), colour);
        const int c = addVertex(at(i + 1, outer), colour), d = addVertex(at(i + 1, inner), colour);
        addTriangle(a, b, c);
        addTriangle(a, c, d);
    }
}

void DrawNode::drawDot(Vec2 centre, float radius, Color4B colour) { drawCircle(centre, radius, colour, 0.f, true, 16); }

void DrawNode::clear()
{
    vertices_.clear();
    indices_.clear();
}

void DrawNode::draw(Renderer& renderer, const DrawState& state)
{
    if (indices_.empty() || state.opacity == 0)
        return;
    std::vector<Vertex> world(vertices_);
    for (Vertex& v : world) {
        v.pos = state.world.apply(v.pos);
        v.color = {static_cast<uint8_t>(v.color.r * state.colour.r / 255),
                   static_cast<uint8_t>(v.color.g * state.colour.g / 255),
                   static_cast<uint8_t>(v.color.b * state.colour.b / 255),
                   static_cast<uint8_t>(v.color.a * state.opacity / 255)};
    }
    renderer.drawTriangles(nullptr, world, indices_, blend_);
}

} // namespace engine
