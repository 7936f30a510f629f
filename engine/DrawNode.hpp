// Shapes drawn by code: filled polygons with an outline, lines, circles and dots.
#pragma once
#include "engine/Node.hpp"
#include "engine/Renderer.hpp"

#include <span>
#include <vector>

namespace engine {

// Shapes are kept until clear() and drawn every frame in the order added; a caller that animates
// them clears and adds again each update. Points are in the node's space.
class DrawNode : public Node {
public:
    [[nodiscard]] static std::shared_ptr<DrawNode> create();

    // A convex polygon (points in order, either way round); `borderWidth` 0 for no outline.
    void drawPolygon(std::span<const Vec2> points, Color4B fill, float borderWidth = 0.f, Color4B border = {});
    void drawRect(Vec2 from, Vec2 to, Color4B fill, float borderWidth = 0.f, Color4B border = {});
    // A line `width` points wide with square ends.
    void drawLine(Vec2 from, Vec2 to, float width, Color4B colour);
    // A ring of `width` points, or a filled disc when `filled`.
    void drawCircle(Vec2 centre, float radius, Color4B colour, float width = 1.f, bool filled = false,
                    int segments = 32);
    void drawDot(Vec2 centre, float radius, Color4B colour);
    void clear();
    bool isEmpty() const { return indices_.empty(); }

    void setBlendMode(BlendMode b) { blend_ = b; }

protected:
    void draw(Renderer& renderer, const DrawState& state) override;

private:
    int addVertex(Vec2 p, Color4B c);
    void addTriangle(int a, int b, int c);

    std::vector<Vertex> vertices_;   // in node space
    std::vector<int> indices_;
    BlendMode blend_ = BlendMode::Alpha;
};

} // namespace engine
