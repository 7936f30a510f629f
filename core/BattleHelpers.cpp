// Sector tests, bearings and segment crossings for the battle.
#include "core/BattleHelpers.hpp"

#include <algorithm>
#include <cmath>

namespace Global {
namespace {

// Answers geometry questions from the arguments alone, with no stored state. Bearings come from
// quadrant-wise arctangents and can be fed to the sector test, which uses the same degree range.
// Segment crossings rest on the signs of cross products, and the rectangle test repeats the
// segment test for the four edges.
constexpr double kDegreesPerRadian = 180.0 / 3.14159265358979323846;

double atanDegrees(double v) { return std::atan(v) * kDegreesPerRadian; }

} // namespace

// Centre 170 with width 40 spans 150 to 190; 190 passes the upper end, so angles from 150 up or
// down to -170 and below match. The angle must already be in the -180 to 180 range, as it is not
// normalised here.
bool judgeAngleIsInAngle(double angle, double centre, double width)
{
    const double low = centre - width / 2.0;
    const double high = centre + width / 2.0;
    if (low < -180.0)
        return angle >= 360.0 + low || angle <= high;
    if (high > 180.0)
        return angle <= high - 360.0 || angle >= low;
    return low <= angle && angle <= high;
}

// Y grows upwards. Each quadrant has its own formula: an offset of (1, -1) gives 45 + 90 = 135,
// and (-1, -1) gives -(45 + 90) = -135.
double countAngleForUp(std::optional<engine::Vec2> from, std::optional<engine::Vec2> to)
{
    if (!from || !to)
        return 0.0;
    const double dx = static_cast<double>(to->x) - from->x;
    const double dy = static_cast<double>(to->y) - from->y;
    if (dx < 0.0) {
        if (dy < 0.0)
            return -(atanDegrees(dy / dx) + 90.0);
        if (dy == 0.0)
            return -90.0;
        return -atanDegrees(-dx / dy);
    }
    if (dy < 0.0)
        return dx == 0.0 ? 180.0 : atanDegrees(-dy / dx) + 90.0;
    // Here dx is 0 or more, so equal points also end here, and the division below never meets a
    // zero dy.
    if (dy == 0.0)
        return 90.0;
    return atanDegrees(dx / dy);
}

}  // namespace Global

namespace {

// Positive when b lies to the left of the line from o to a, negative to the right, 0 on it.
double cross(engine::Vec2 o, engine::Vec2 a, engine::Vec2 b)
{
    return (static_cast<double>(a.x) - o.x) * (static_cast<double>(b.y) - o.y)
           - (static_cast<double>(a.y) - o.y) * (static_cast<double>(b.x) - o.x);
}

int sign(double v) { return (v > 0.0) - (v < 0.0); }

// p lies on the segment a-b, given that it lies on its line.
bool withinBox(engine::Vec2 a, engine::Vec2 b, engine::Vec2 p)
{
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y
           && p.y <= std::max(a.y, b.y);
}

} // namespace

bool segmentsIntersect(engine::Vec2 a, engine::Vec2 b, engine::Vec2 c, engine::Vec2 d)
{
    const int d1 = sign(cross(c, d, a));
    const int d2 = sign(cross(c, d, b));
    const int d3 = sign(cross(a, b, c));
    const int d4 = sign(cross(a, b, d));
    if (d1 * d2 < 0 && d3 * d4 < 0)
        return true;
    // A zero sign only puts an end point on the other segment's line, so the box test decides. For
    // (0,0)-(2,0) and (1,0)-(3,0) all signs are 0 and b at x = 2 lies within 1 to 3.
    return (d1 == 0 && withinBox(c, d, a)) || (d2 == 0 && withinBox(c, d, b)) || (d3 == 0 && withinBox(a, b, c))
           || (d4 == 0 && withinBox(a, b, d));
}

bool pSegmentIntersectRect(engine::Vec2 a, engine::Vec2 b, const engine::Rect& r)
{
    const float x = r.origin.x, y = r.origin.y, w = r.size.width, h = r.size.height;
    return segmentsIntersect(a, b, {x, y}, {x, y + h}) || segmentsIntersect(a, b, {x, y}, {x + w, y})
           || segmentsIntersect(a, b, {x + w, y}, {x + w, y + h})
           || segmentsIntersect(a, b, {x, y + h}, {x + w, y + h});
}
