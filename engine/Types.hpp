// Small value types of the engine: points, sizes, rectangles, colours and 2D transforms.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

// Plain values for geometry and colour that the rest of the engine can copy and compare freely.
// Rect is built from a Vec2 origin and a Size, and its tests and combinations work on the edges
// derived from these. Transform maps Vec2 points and turns a Rect into its bounding box. Equality,
// where defined, compares floats exactly, so results of different calculations may differ by
// rounding.
struct Vec2 {
    float x = 0.f;
    float y = 0.f;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    constexpr bool operator==(const Vec2&) const = default;

    float length() const { return std::sqrt(x * x + y * y); }
    float distance(Vec2 o) const { return (*this - o).length(); }
    float dot(Vec2 o) const { return x * o.x + y * o.y; }
    // A zero vector has no direction and comes back as zero, which avoids dividing by 0.
    Vec2 normalized() const { float l = length(); return l > 0.f ? Vec2{x / l, y / l} : Vec2{}; }
};

struct Size {
    float width = 0.f;
    float height = 0.f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(const Size&) const = default;
};

// Width and height are expected not to be negative: the far edges are origin plus size, and the
// tests below rely on min not exceeding max.
struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}
    constexpr bool operator==(const Rect&) const = default;

    constexpr float getMinX() const { return origin.x; }
    constexpr float getMaxX() const { return origin.x + size.width; }
    constexpr float getMidX() const { return origin.x + size.width * 0.5f; }
    constexpr float getMinY() const { return origin.y; }
    constexpr float getMaxY() const { return origin.y + size.height; }
    constexpr float getMidY() const { return origin.y + size.height * 0.5f; }

    constexpr bool containsPoint(Vec2 p) const
    {
        // All four edges count as inside, so a point on the edge shared by two neighbouring
        // rectangles is in both.
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    constexpr bool intersectsRect(const Rect& o) const
    {
        // Negates the four ways to lie apart. Touching counts as meeting here, although
        // intersection() then gives zero size: (0, 0, 10, 10) and (10, 0, 5, 5) return true, with
        // an overlap of (10, 0, 0, 0).
        return !(getMaxX() < o.getMinX() || o.getMaxX() < getMinX() || getMaxY() < o.getMinY()
                 || o.getMaxY() < getMinY());
    }
    // The overlap of two rectangles; empty (zero size) when they do not meet.
    Rect intersection(const Rect& o) const
    {
        float x0 = std::max(getMinX(), o.getMinX()), y0 = std::max(getMinY(), o.getMinY());
        float x1 = std::min(getMaxX(), o.getMaxX()), y1 = std::min(getMaxY(), o.getMaxY());
        if (x1 <= x0 || y1 <= y0)
            return Rect(x0, y0, 0.f, 0.f);
        return Rect(x0, y0, x1 - x0, y1 - y0);
    }
    // The smallest rectangle around both, with any gap between them included: (0, 0, 2, 2) and (5,
    // 5, 1, 1) give (0, 0, 6, 6). An empty rectangle still counts by its position, so a default
    // Rect stretches the result to the point (0, 0).
    Rect unionWith(const Rect& o) const
    {
        float x0 = std::min(getMinX(), o.getMinX()), y0 = std::min(getMinY(), o.getMinY());
        float x1 = std::max(getMaxX(), o.getMaxX()), y1 = std::max(getMaxY(), o.getMaxY());
        return Rect(x0, y0, x1 - x0, y1 - y0);
    }
};

struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
    constexpr bool operator==(const Color3B&) const = default;

    static constexpr Color3B white() { return {255, 255, 255}; }
    static constexpr Color3B black() { return {0, 0, 0}; }
};

struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr Color4B() = default;
    constexpr Color4B(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    // Not explicit, so a Color3B can be passed where a Color4B is wanted and becomes opaque.
    constexpr Color4B(Color3B c, uint8_t a_ = 255) : r(c.r), g(c.g), b(c.b), a(a_) {}
    constexpr bool operator==(const Color4B&) const = default;
    constexpr Color3B rgb() const { return {r, g, b}; }
};

// Affine map p' = (a*x + c*y + tx, b*x + d*y + ty).
struct Transform {
    // The defaults are the identity, which is what identity() relies on.
    float a = 1.f, b = 0.f, c = 0.f, d = 1.f, tx = 0.f, ty = 0.f;

    static constexpr Transform identity() { return {}; }

    constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }

    // (this * o) applies o first, then this.
    constexpr Transform operator*(const Transform& o) const
    {
        // Order matters. A move by (10, 0) times a scale by 2 takes (1, 1) to (2, 2) and then to
        // (12, 2); the scale times the move takes it to (22, 2).
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
                a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }

    Transform inverse() const
    {
        float det = a * d - b * c;
        // A map that flattens the plane, such as a scale of 0 on one axis, cannot be undone. The
        // identity stands in for it, so a caller that must know has to test the determinant
        // itself.
        if (det == 0.f)
            return identity();
        float inv = 1.f / det;
        // The translation is the old one negated and passed through the inverted 2x2 part. For
        // scale 2 and tx = 10, det is 4, the new a is 0.5 and the new tx is -5, so 12 maps back to
        // 1.
        return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
    }

    // The axis-aligned box around a rectangle after this transform.
    Rect applyToRect(const Rect& r) const
    {
        // All four corners are needed, as a rotation can make any of them the outermost. A quarter
        // turn (a = 0, b = 1, c = -1, d = 0) takes (0, 0, 2, 1) to (-1, 0, 1, 2).
        Vec2 p[4] = {apply({r.getMinX(), r.getMinY()}), apply({r.getMaxX(), r.getMinY()}),
                     apply({r.getMinX(), r.getMaxY()}), apply({r.getMaxX(), r.getMaxY()})};
        // Starting from a real corner and not from 0 keeps the origin out of a box that lies away
        // from it.
        float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
        for (auto& q : p) {
            x0 = std::min(x0, q.x); x1 = std::max(x1, q.x);
            y0 = std::min(y0, q.y); y1 = std::max(y1, q.y);
        }
        return Rect(x0, y0, x1 - x0, y1 - y0);
    }
};

} // namespace engine
