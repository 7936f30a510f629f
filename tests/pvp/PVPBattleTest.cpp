// The arena battle run whole: decided, reported 3 s of game time after the deciding death, and the
// same seed and start giving the same report to the last hit point.
#include "tests/pvp/PVPTestSupport.hpp"

#include "Tower/UnitPresentation.hpp"
#include "engine/Random.hpp"

#include <algorithm>
#include <functional>

using namespace pvptest;

namespace {

// Builds one army per lord name, in the order given, with the one level passed to both of army()'s
// level arguments. PVPData::create() refuses a side that doesn't have exactly five armies, so
// callers list five names.
engine::Json heroes(std::vector<std::string> lords, int level = 10, int soldiers = 10)
{
    std::vector<engine::Json> armies;
    for (const auto& l : lords)
        armies.push_back(army(l, level, level, soldiers));
    return side(std::move(armies));
}

}  // namespace

// Only the seed ties the two runs together: both resets between them clear the static battle
// state, so the second run has to reach the same end from 42 alone.
TEST_F(PVPTest, AWholeBattleIsDecidedAndReplaysToTheLastHitPointFromItsSeed)
{
    const auto first = PVPControl::simulate(mixed(), heroes({"T0601", "T0701", "T0801", "T0901", "T1001"}), 1, {}, 42);
    ASSERT_TRUE(first.ok) << first.error;
    ASSERT_TRUE(first.report.contains("win"));
    // The winner has units left, the loser none.
    if (first.report["win"] == 1) {
        EXPECT_GT(first.playerHp, 0);
        EXPECT_EQ(first.enemyHp, 0);
    } else {
        EXPECT_EQ(first.playerHp, 0);
        EXPECT_GT(first.enemyHp, 0);
    }
    // The report waits kReportDelay after the deciding death, so a run no longer than the delay
    // would mean that no fighting took place before it.
    EXPECT_GT(first.seconds, PVPControl::kReportDelay);
    PVPControl::reset();
    PVPData::reset();
    const auto second = PVPControl::simulate(mixed(), heroes({"T0601", "T0701", "T0801", "T0901", "T1001"}), 1, {}, 42);
    ASSERT_TRUE(second.ok) << second.error;
    EXPECT_EQ(second.report, first.report);
    EXPECT_EQ(second.playerHp, first.playerHp);
    EXPECT_EQ(second.enemyHp, first.enemyHp);
    EXPECT_EQ(second.frames, first.frames);
}

TEST_F(PVPTest, ALopsidedBattleGoesToTheStrongerSide)
{
    const auto out = PVPControl::simulate(mixed(30, 30, 10), mixed(1, 1, 2), 1, {}, 5);
    ASSERT_TRUE(out.ok) << out.error;
    // A win of 1 means the first side passed to simulate() won, here the one built with the larger
    // numbers.
    EXPECT_EQ(out.report["win"], 1);
}

TEST_F(PVPTest, EveryHeroTypeFightsItsWayToAResult)
{
    const auto out = PVPControl::simulate(heroes({"T1101", "T1201", "T1301", "T1401", "T1501"}),
                                          heroes({"T0701", "T0201", "T0901", "T0401", "T0501"}), 1, {}, 9);
    ASSERT_TRUE(out.ok) << out.error;
    // Either winner will do: the test asks only that this line-up reaches a decision and doesn't
    // stall or fail.
    EXPECT_TRUE(out.report["win"] == 0 || out.report["win"] == 1);
}

TEST_F(PVPTest, WhatTheLoadingDrawsBeforeTheBuildDoesNotChangeTheFight)
{
    // Returns the second side's attack ranges after a build with seed 77, with drawsBetween extra
    // numbers taken from the shared generator between create() and the build. Those draws would
    // shift every later one, so equal lists for 0 and 3 show that the shift doesn't reach the
    // ranges.
    auto ranges = [this](int drawsBetween) {
        PVPControl::reset();
        EXPECT_TRUE(PVPData::create(fiveOf("T0401", 10, 5, 5), fiveOf("T0401", 10, 5, 5), 1, {}, 77));
        for (int i = 0; i < drawsBetween; ++i)
            (void)engine::Random::nextReal();
        // createScene() puts building work into steps, which must run in order before the units
        // are looked up.
        std::vector<std::function<void()>> steps;
        auto arena = PVPControl::createScene(&steps);
        for (auto& s : steps)
            s();
        std::vector<double> out;
        // Five armies of ids 0 to 5, the lord at 0 and his five soldiers after him, give 30 ranges
        // to compare.
        for (int army = 1; army <= 5; ++army)
            for (int id = 0; id <= 5; ++id)
                out.push_back(unit(2, army, id)->getAttackRange());
        return out;
    };
    EXPECT_EQ(ranges(0), ranges(3));
}

// simulate() leaves out what only shows (sparks, the energy pattern, critical numbers, death puffs,
// the pictures on bullets, beams, cones and flashes, weapon glows, worn items): the same battle fought
// on a watched scene, with all of them, ends the same to the last hit point, whatever heroes fight.
TEST_F(PVPTest, ABattleNobodyWatchesEndsAsTheWatchedOne)
{
    struct Case {
        engine::Json self, enemy;
        uint64_t seed;
    };
    const std::vector<Case> cases = {
        {mixed(10, 5, 4), heroes({"T0601", "T0701", "T0801", "T0901", "T1001"}, 10, 4), 11},
        {heroes({"T1101", "T1201", "T1301", "T1401", "T1501"}, 10, 4), heroes({"T0701", "T0201", "T0901", "T0401", "T0501"}, 10, 4), 9},
        {heroes({"T1001", "T0401", "T1501", "T0701", "T0601"}, 8, 6), heroes({"T0301", "T1201", "T0801", "T1101", "T0101"}, 10, 3), 23},
    };
    struct Fought {
        engine::Json report;
        double playerHp = 0, enemyHp = 0;
        long long frames = 0;
        size_t mostNodes = 0;
    };
    // Counts a node and everything below it, so a node with two leaves gives 3. It is a
    // std::function because the lambda has to call itself by name.
    std::function<size_t(const engine::Node&)> nodes = [&nodes](const engine::Node& n) {
        size_t count = 1;
        for (const auto& c : n.getChildren())
            count += nodes(*c);
        return count;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("seed " + std::to_string(c.seed));
        // The checks in here are EXPECT, since a gtest ASSERT can't be used in a lambda that
        // returns a value.
        auto fight = [&](bool watched) {
            PVPControl::reset();
            PVPData::reset();
            PVPData::offline = true;
            Fought out;
            EXPECT_TRUE(PVPData::create(c.self, c.enemy, 1, {}, c.seed));
            startArena(watched ? ArenaAudience::Player : ArenaAudience::Nobody);
            auto& director = engine::Director::getInstance();
            // Steps spent waiting for the start aren't added to out.frames. The cap of 3,600 steps
            // here and of 36,000 below keep a battle that never starts or never reports from
            // hanging the test; the check on reported then fails.
            for (int i = 0; i < 60 * 60 && !PVPControl::isStart(); ++i)
                director.tick(PVPControl::kStep);
            for (; out.frames < 60 * 600 && !PVPData::reported; ++out.frames) {
                director.tick(PVPControl::kStep);
                // Counting walks the whole tree, so it is done on frames 0, 20, 40 and so on, and
                // only while a layer exists. The peak is kept because the tree's size changes
                // during the fight.
                if (out.frames % 20 == 0 && PVPControl::layer)
                    out.mostNodes = std::max(out.mostNodes, nodes(*PVPControl::layer));
            }
            EXPECT_TRUE(PVPData::reported);
            out.report = PVPData::getReport();
            out.playerHp = PVPPlayerMng::mInstance.getHp();
            out.enemyHp = PVPEnemyMng::mInstance.getHp();
            return out;
        };
        const Fought watched = fight(true);
        const Fought unseen = fight(false);
        // Guards the comparisons that follow: if both runs showed equally little, their equal
        // results would prove nothing about the visuals.
        EXPECT_GT(watched.mostNodes, unseen.mostNodes) << "the watched fight shows what the unseen one leaves out";
        EXPECT_EQ(unseen.report, watched.report);
        EXPECT_EQ(unseen.playerHp, watched.playerHp);
        EXPECT_EQ(unseen.enemyHp, watched.enemyHp);
        EXPECT_EQ(unseen.frames, watched.frames);
        // The server's run is the unseen one.
        PVPControl::reset();
        PVPData::reset();
        const auto simulated = PVPControl::simulate(c.self, c.enemy, 1, {}, c.seed);
        ASSERT_TRUE(simulated.ok) << simulated.error;
        size_t left = 0;
        for (const auto* registry : {&PVPPlayerMng::mInstance, &PVPEnemyMng::mInstance})
            for (const auto& [army, units] : registry->armyData)
                for (const auto& [id, u] : units) {
                    // Compared by address: each unit still registered must refer to the one shared
                    // object that none() returns, not merely to one that behaves like it.
                    EXPECT_EQ(&u->presentation(), &UnitPresentation::none()) << "army " << army << " unit " << id;
                    ++left;
                }
        // With empty registries the loops above would check nothing and still pass.
        EXPECT_GT(left, 0u) << "the winners stand on the field after the run";
        EXPECT_EQ(simulated.report, watched.report);
        EXPECT_EQ(simulated.frames, watched.frames);
    }
}
