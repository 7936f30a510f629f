// The game's seedable generator: repeatable, in range, the same on every machine.
#include "engine/Random.hpp"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

using engine::Random;

std::vector<int> draws(int count, int low, int high)
{
    std::vector<int> out;
    for (int i = 0; i < count; ++i)
        out.push_back(Random::nextInt(low, high));
    return out;
}

TEST(Random, TheSameSeedGivesTheSameSequence)
{
    Random::seed(1700000000);
    auto first = draws(50, 1, 100);
    double r1 = Random::nextReal();
    Random::seed(1700000000);
    EXPECT_EQ(draws(50, 1, 100), first);
    EXPECT_EQ(Random::nextReal(), r1);
    Random::seed(1700000001);
    EXPECT_NE(draws(50, 1, 100), first);
}

TEST(Random, TheSequenceDoesNotDependOnTheStandardLibrary)
{
    // xoshiro256** seeded by splitmix64, checked against a separate implementation. A change here
    // changes every replay recorded with this generator.
    Random::seed(42);
    EXPECT_EQ(draws(6, 0, 9999), (std::vector<int>{8742, 3102, 9009, 4193, 7476, 584}));
}

TEST(Random, IntegersStayWithinBothBoundsAndReachThem)
{
    Random::seed(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = Random::nextInt(3, 8);
        ASSERT_GE(v, 3);
        ASSERT_LE(v, 8);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 6u);
    EXPECT_EQ(Random::nextInt(5, 5), 5);
    int swapped = Random::nextInt(10, 1);
    EXPECT_GE(swapped, 1);
    EXPECT_LE(swapped, 10);
    int wide = Random::nextInt(INT32_MIN, INT32_MAX);
    (void)wide;  // the full range must not overflow (the sanitizer build checks)
}

TEST(Random, RealsAreInTheHalfOpenUnitRange)
{
    Random::seed(9);
    double low = 1, high = 0;
    for (int i = 0; i < 5000; ++i) {
        double r = Random::nextReal();
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
        low = std::min(low, r);
        high = std::max(high, r);
    }
    EXPECT_LT(low, 0.01);
    EXPECT_GT(high, 0.99);
}

TEST(Random, ResetReturnsToTheStartUpSequence)
{
    Random::reset();
    auto fresh = draws(10, 0, 1000);
    Random::seed(123);
    draws(5, 0, 1000);
    Random::reset();
    EXPECT_EQ(draws(10, 0, 1000), fresh);
}

} // namespace
