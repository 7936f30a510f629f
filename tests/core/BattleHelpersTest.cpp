// Sectors, bearings and segment crossings used by towers, skills and projectiles.
#include "core/BattleHelpers.hpp"

#include <gtest/gtest.h>

using engine::Rect;
using engine::Vec2;

TEST(BattleHelpers, SectorTestWrapsAroundStraightDown)
{
    struct Case { double angle, centre, width; bool inside; };
    const Case cases[] = {
        {170, 180, 60, true},     // high is 210: 170 >= 150
        {-170, 180, 60, true},    // -170 <= 210 - 360
        {140, 180, 60, false},
        {-140, 180, 60, false},
        {-170, -180, 60, true},   // low is -210: wraps to 150
        {160, -180, 60, true},
        {0, 0, 0, true},          // bounds included
        {30, 0, 60, true},
        {30.5, 0, 60, false},
        {-90, 90, 180, false},
        {0, 90, 180, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Global::judgeAngleIsInAngle(c.angle, c.centre, c.width), c.inside)
            << c.angle << " in " << c.centre << " +- " << c.width / 2;
}

TEST(BattleHelpers, BearingIsClockwiseFromStraightUp)
{
    struct Case { Vec2 to; double degrees; };
    const Case cases[] = {
        {{0, 10}, 0}, {{10, 0}, 90}, {{0, -10}, 180}, {{-10, 0}, -90},
        {{-10, -10}, -135}, {{10, 10}, 45}, {{10, -10}, 135}, {{-10, 10}, -45},
        {{0, 0}, 90},   // the same point
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Global::countAngleForUp(Vec2{0, 0}, c.to), c.degrees, 1e-9) << c.to.x << "," << c.to.y;
    EXPECT_EQ(Global::countAngleForUp(std::nullopt, Vec2{1, 1}), 0.0);
    EXPECT_EQ(Global::countAngleForUp(Vec2{1, 1}, std::nullopt), 0.0);
}

TEST(BattleHelpers, SegmentCrossesARectangleOnlyThroughAnEdge)
{
    const Rect box(0, 0, 100, 50);
    struct Case { Vec2 a, b; bool crosses; };
    const Case cases[] = {
        {{-10, 25}, {10, 25}, true},     // through the left edge
        {{50, -10}, {50, 10}, true},     // bottom
        {{90, 25}, {120, 25}, true},     // right
        {{50, 40}, {50, 80}, true},      // top
        {{-10, -10}, {110, 60}, true},   // through two corners' edges
        {{10, 10}, {90, 40}, false},     // wholly inside
        {{-50, -50}, {-10, 80}, false},  // wholly outside
        {{100, 60}, {120, 60}, false},   // above, past the corner
        {{100, -10}, {100, 60}, true},   // along the right edge
    };
    for (const auto& c : cases)
        EXPECT_EQ(pSegmentIntersectRect(c.a, c.b, box), c.crosses)
            << "(" << c.a.x << "," << c.a.y << ")-(" << c.b.x << "," << c.b.y << ")";
}
