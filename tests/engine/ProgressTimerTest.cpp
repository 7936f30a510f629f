// What part of its sprite a progress timer shows at a percentage, for bars and sweeps.
#include "engine/Backend.hpp"
#include "engine/Director.hpp"
#include "engine/ProgressTimer.hpp"
#include "tests/engine/RecordingRenderer.hpp"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class ProgressTimerTest : public ::testing::Test {
protected:
    void SetUp() override { Director::getInstance().reset(); }
    void TearDown() override { Director::getInstance().reset(); }

    // A 200 x 100 timer with its corner at the origin, so world points are its own.
    std::shared_ptr<ProgressTimer> timer(ProgressTimer::Type type, Vec2 midpoint, Vec2 rate = {1, 0})
    {
        auto t = ProgressTimer::create(Sprite::createWithSpriteFrameName("bar.png", {200, 100}));
        t->setAnchorPoint({0, 0});
        t->setType(type);
        t->setMidpoint(midpoint);
        t->setBarChangeRate(rate);
        return t;
    }
};

struct Expect {
    float percent;
    float area;
    Rect bounds;
};

// Area and bounds of what the timer draws (nothing: zero area).
std::pair<float, Rect> shown(ProgressTimer& t, float percent)
{
    t.setPercentage(percent);
    testsupport::RecordingRenderer rec;
    t.visit(rec, DrawState{});
    if (rec.calls.empty())
        return {0.f, Rect()};
    EXPECT_EQ(rec.calls.size(), 1u);
    return {rec.calls[0].area(), rec.calls[0].bounds()};
}

void check(const char* what, ProgressTimer& t, std::initializer_list<Expect> table)
{
    for (const Expect& e : table) {
        auto [area, bounds] = shown(t, e.percent);
        EXPECT_NEAR(area, e.area, 0.5f) << what << " at " << e.percent;
        if (e.area > 0.f) {
            EXPECT_NEAR(bounds.getMinX(), e.bounds.getMinX(), 0.01f) << what << " at " << e.percent;
            EXPECT_NEAR(bounds.getMaxX(), e.bounds.getMaxX(), 0.01f) << what << " at " << e.percent;
            EXPECT_NEAR(bounds.getMinY(), e.bounds.getMinY(), 0.01f) << what << " at " << e.percent;
            EXPECT_NEAR(bounds.getMaxY(), e.bounds.getMaxY(), 0.01f) << what << " at " << e.percent;
        }
    }
}

} // namespace

TEST_F(ProgressTimerTest, BarGrowsFromItsMidpointAlongItsChangingAxis)
{
    auto fromLeft = timer(ProgressTimer::Type::Bar, {0, 0.5f}, {1, 0});
    check("from the left", *fromLeft,
          {{0, 0, {}}, {50, 10000, {0, 0, 100, 100}}, {100, 20000, {0, 0, 200, 100}}});

    auto fromTop = timer(ProgressTimer::Type::Bar, {0.5f, 1}, {0, 1});
    check("from the top", *fromTop,
          {{0, 0, {}}, {50, 10000, {0, 50, 200, 50}}, {100, 20000, {0, 0, 200, 100}}});

    auto fromMiddle = timer(ProgressTimer::Type::Bar, {0.5f, 0.5f}, {1, 0});
    check("from the middle", *fromMiddle, {{50, 10000, {50, 0, 100, 100}}});

    // Both axes shrinking: a quarter of the area at 50.
    auto corner = timer(ProgressTimer::Type::Bar, {0, 0}, {1, 1});
    check("both axes", *corner, {{50, 5000, {0, 0, 100, 50}}});
}

TEST_F(ProgressTimerTest, RadialSweepsClockwiseFromTwelveAroundItsCentre)
{
    auto centred = timer(ProgressTimer::Type::Radial, {0.5f, 0.5f});
    check("centred", *centred,
          {{0, 0, {}},
           {25, 5000, {100, 50, 100, 50}},      // the top-right quarter
           {50, 10000, {100, 0, 100, 100}},     // the right half
           {100, 20000, {0, 0, 200, 100}}});

    // Moved to a quarter of the width, half a turn covers everything right of the centre.
    auto offCentre = timer(ProgressTimer::Type::Radial, {0.25f, 0.5f});
    check("off centre", *offCentre,
          {{25, 7500, {50, 50, 150, 50}}, {50, 15000, {50, 0, 150, 100}}});
}

TEST_F(ProgressTimerTest, PercentageStaysBetweenNoneAndAll)
{
    auto t = timer(ProgressTimer::Type::Bar, {0, 0});
    t->setPercentage(140.f);
    EXPECT_EQ(t->getPercentage(), 100.f);
    t->setPercentage(-5.f);
    EXPECT_EQ(t->getPercentage(), 0.f);
}
