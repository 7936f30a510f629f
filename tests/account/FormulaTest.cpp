// The shared number rules: monster strength and speed, hit rolls and damage, kill score, critical
// chance, arena damage, and the fixed values of map features.
#include "account/Formula.hpp"

#include "core/Global.hpp"
#include "engine/Random.hpp"
#include "tests/account/AccountTestSupport.hpp"

#include <cmath>

namespace {

// The scale factor is a global that outlives a test, so it is put back to 1 after each one;
// otherwise a test that doubles it would double the monster speeds in those that follow.
class FormulaTest : public AccountTest::Fixture {
protected:
    void TearDown() override
    {
        Global::scaleFactor = 1.f;
        AccountTest::Fixture::TearDown();
    }
};

TEST_F(FormulaTest, MonsterHitPointLevelGrowsWithTheTeamsShortfall)
{
    // No shortfall gives level 0. Above that the values fit 4 plus the shortfall divided by 20 and
    // rounded up: 20 gives 5, 21 gives 6, 100 gives 4 + 5 = 9. The level stops at 25, which 419
    // already reaches.
    const std::pair<double, int> shortfalls[] = {{-50, 0}, {0, 0}, {1, 5}, {20, 5}, {21, 6}, {100, 9}, {419, 25}, {420, 25}, {5000, 25}};
    for (const auto& [shortfall, level] : shortfalls)
        EXPECT_EQ(Formula::MonsterHpLv(1000, 1000 + shortfall), level) << shortfall;
    EXPECT_DOUBLE_EQ(Formula::MonsterHp(1000, 0.1, 7), 1700);
    // The exact value is 482.85 and the result is rounded down to 482.
    EXPECT_DOUBLE_EQ(Formula::MonsterHp(333, 0.15, 3), std::floor(333 + 333 * 0.15 * 3));
}

TEST_F(FormulaTest, AWholeHitPointOrScoreValueIsNotLostToBinaryNoise)
{
    struct HpCase { double base, growth, level, hp; };
    // In binary 100 * 0.29 falls just under 29, so a plain floor can lose a whole point. Rounding
    // to the nearest is no answer either: the last case is 482.85 and must stay 482.
    const HpCase hps[] = {
        {10, 0.36, 25, 100}, {100, 0.29, 5, 245}, {100, 0.29, 13, 477}, {1000, 0.1, 7, 1700}, {10, 0.36, 24, 96},
        {333, 0.15, 3, 482},
    };
    for (const auto& c : hps)
        EXPECT_DOUBLE_EQ(Formula::MonsterHp(c.base, c.growth, c.level), c.hp) << c.base << " " << c.growth << " " << c.level;

    struct ScoreCase { double hp, speed, pDef, mDef; bool flying; std::optional<double> power; long long score; };
    // The modifier is 1, plus 0.02 per speed, 0.01 per point of either defence and 0.25 for
    // flying; it multiplies a tenth of the hit points. The third case is 1.51 * 100, times 1.5 for
    // a power of 1000, so 226.5 becomes 226.
    const ScoreCase scores[] = {
        {1000, 0, 16, 20, false, std::nullopt, 136},
        {1000, 3, 10, 10, false, std::nullopt, 126},
        {1000, 3, 10, 10, true, 1000.0, 226},
        {1000, 0, 3, 29, false, std::nullopt, 132},
        {1500, 2, 7, 0, false, std::nullopt, 166},
    };
    for (const auto& c : scores)
        EXPECT_EQ(Formula::CalcScore4OneMonster(c.hp, c.speed, c.pDef, c.mDef, c.flying, 1, c.power), c.score)
            << c.hp << " " << c.speed << " " << c.pDef << " " << c.mDef;
}

TEST_F(FormulaTest, NoHitPointOrScoreInputOfTheTablesRangesIsOffByOne)
{
    // Growths come in hundredths and levels are whole, so the exact value is a ratio of whole numbers.
    int wrongHp = 0;
    // Mismatches are counted and checked once at the end, so a broken formula gives one failure
    // with a total, not thousands of lines.
    for (long long base : {1, 7, 10, 13, 29, 50, 64, 99, 100, 150, 333, 1000, 2500})
        for (long long growth = 0; growth <= 100; ++growth)
            for (long long level = 0; level <= 25; ++level) {
                // All in hundredths, with one integer division at the end to round down: base 10,
                // growth 36 and level 24 give (1000 + 8640) / 100 = 96.
                const long long exact = (base * 100 + base * growth * level) / 100;
                if (Formula::MonsterHp(double(base), double(growth) / 100.0, double(level)) != double(exact))
                    ++wrongHp;
            }
    EXPECT_EQ(wrongHp, 0);

    // The modifier is a whole number of hundredths (at most 200), the killer's power a whole number.
    int wrongScore = 0;
    for (long long hp : {100, 730, 1000, 1500, 2400})
        for (long long speed = 0; speed <= 20; ++speed)
            for (long long pDef = 0; pDef <= 30; ++pDef)
                for (long long mDef = 0; mDef <= 30; mDef += 3)
                    for (long long flying = 0; flying <= 1; ++flying)
                        for (long long power : {0, 250, 1000}) {
                            // The cap is reached within these ranges: speed 20, both defences at
                            // 30 and flying sum to 225, which counts as 200.
                            const long long modify = std::min(100 + 25 * flying + 2 * speed + pDef + mDef, 200LL);
                            // Everything is multiplied before the single division, so nothing is
                            // rounded on the way. The divisor joins the hundredths, the tenth of
                            // the hit points and the 2000 of the power term.
                            const long long exact = modify * hp * (2000 + power) / (100 * 10 * 2000);
                            // A power of 0 is passed as no power at all, which must score the same
                            // as a bonus of zero.
                            const auto score = Formula::CalcScore4OneMonster(
                                double(hp), double(speed), double(pDef), double(mDef), flying == 1, 1,
                                power ? std::optional<double>(double(power)) : std::nullopt);
                            if (score != exact)
                                ++wrongScore;
                        }
    EXPECT_EQ(wrongScore, 0);
}

TEST_F(FormulaTest, MonsterSpeedIsLimitedAndScaledByTheScreen)
{
    // Speed is 12.5 times the level plus one, so level 3 gives 50. It reaches its limit of 200 at
    // level 15, and negative levels stand still.
    const std::pair<double, double> levels[] = {{-1, 0}, {-5, 0}, {0, 12.5}, {1, 25}, {3, 50}, {15, 200}, {40, 200}};
    for (const auto& [level, speed] : levels)
        EXPECT_DOUBLE_EQ(Formula::MonsterSpeed(level), speed) << level;
    Global::scaleFactor = 2.f;
    EXPECT_DOUBLE_EQ(Formula::MonsterSpeed(1), 50);
}

TEST_F(FormulaTest, AKillScoresByItsModifierAndTheKillersPower)
{
    EXPECT_EQ(Formula::CalcScore4OneMonster(1000, 3, 10, 10, false, 1, std::nullopt), 126);
    EXPECT_EQ(Formula::CalcScore4OneMonster(1000, 3, 10, 10, true, 1, 1000.0), 226);
    // Uncapped, the modifier would be 1 + 0.25 + 1 + 1.8 = 4.05; at 2 the score is 100 * 2 = 200.
    EXPECT_EQ(Formula::CalcScore4OneMonster(1000, 50, 90, 90, true, 5, std::nullopt), 200) << "the modifier stops at 2";
    EXPECT_EQ(Formula::CalcScore4OneMonster(1000, 3, 10, 10, false, 5, std::nullopt), 126) << "armour is not read";
}

TEST_F(FormulaTest, TheHitRollCapsTheCriticalChanceAndNeverFallsBelowIt)
{
    // Plain hits are looked up with count, because reading a missing key with [] would insert it
    // and make a later count find it.
    std::map<int, int> outcomes;
    for (int i = 0; i < 4000; ++i)
        ++outcomes[Formula::Hit(0, 0, 0.8)];
    // The chance counts as 0.5; a hit chance below it is raised to it: only criticals and misses.
    EXPECT_EQ(outcomes.count(Formula::HitResult::Hit), 0u);
    EXPECT_NEAR(outcomes[Formula::HitResult::Critical] / 4000.0, 0.5, 0.04);

    outcomes.clear();
    // A difference of 9500 between the first two values is a hit chance of 0.95. The critical 0.1
    // is taken out of that, not added to it, which leaves 0.85 for plain hits and 0.05 for misses.
    for (int i = 0; i < 4000; ++i)
        ++outcomes[Formula::Hit(9500 + 100, 100, 0.1)];
    EXPECT_NEAR(outcomes[Formula::HitResult::Critical] / 4000.0, 0.1, 0.03);
    EXPECT_NEAR(outcomes[Formula::HitResult::Hit] / 4000.0, 0.85, 0.03);
    EXPECT_NEAR(outcomes[Formula::HitResult::Miss] / 4000.0, 0.05, 0.02);

    outcomes.clear();
    // The difference is negative and there is no critical chance to raise it, so every roll must
    // miss and the count can be exact.
    for (int i = 0; i < 500; ++i)
        ++outcomes[Formula::Hit(-500, 100, 0)];
    EXPECT_EQ(outcomes[Formula::HitResult::Miss], 500);
}

TEST_F(FormulaTest, DamageGoesThroughDefenceLevelsWithASpreadAroundIt)
{
    // The spread is random, so the bounds are tried many times over.
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(Formula::Damage(5000, 5000, 100, 100, Formula::HitResult::Hit), 0) << "full defence";
        EXPECT_EQ(Formula::Damage(5000, 5000, 150, 300, Formula::HitResult::Critical), 0);
        EXPECT_EQ(Formula::Damage(1000, 0, 20, 50, Formula::HitResult::Miss), 0);
        // A defence level takes off one hundredth, so the level of 1 leaves 990 of 1000.
        const double hit = Formula::Damage(1000, 0, 0, 0, Formula::HitResult::Hit);  // defence 0 counts as 1
        // The result is rounded down after the spread, so the lower bound is rounded too: 940.5
        // becomes 940.
        EXPECT_GE(hit, std::floor(990 * 0.95));
        EXPECT_LT(hit, 990 * 1.05);
        EXPECT_EQ(hit, std::floor(hit));
        // Each kind of attack meets its own defence: 1000 * 0.8 + 400 * 0.5 = 1000.
        const double both = Formula::Damage(1000, 400, 20, 50, Formula::HitResult::Hit);
        EXPECT_GE(both, std::floor(1000 * 0.95));
        EXPECT_LT(both, 1000 * 1.05);
    }
    engine::Random::seed(7);
    const double plain = Formula::Damage(1000, 0, 20, 1, Formula::HitResult::Hit);
    // Seeding again with the same value repeats the same spread, so the two results differ only by
    // the critical factor of 1.5.
    engine::Random::seed(7);
    EXPECT_DOUBLE_EQ(Formula::Damage(1000, 0, 20, 1, Formula::HitResult::Critical), plain * 1.5);

    AccountLinks::hurtFactor = [] { return 0.5; };
    // The bound is 519.75, while without the factor even the lowest roll is 940, so a single roll
    // would already show that it was not applied.
    for (int i = 0; i < 50; ++i)
        EXPECT_LT(Formula::Damage(1000, 0, 1, 1, Formula::HitResult::Hit), 990 * 0.5 * 1.05) << "the battle's damage factor";
}

TEST_F(FormulaTest, CriticalChanceStepsInHundredths)
{
    // The values fit crit / (crit + 200 * level), cut to hundredths: 100 at level 10 is 100 / 2100
    // = 0.047, which gives 0.04 and not 0.05. With both inputs zero the result must be 0, not a
    // division of zero by zero.
    const std::tuple<double, double, double> cases[] = {{200, 1, 0.5}, {100, 10, 0.04}, {500, 5, 0.33}, {0, 1, 0}, {0, 0, 0}};
    for (const auto& [crit, level, chance] : cases)
        EXPECT_DOUBLE_EQ(Formula::countCritPer(crit, level), chance) << crit << " at " << level;
    EXPECT_DOUBLE_EQ(Formula::CalcDPS(3, 6), 4.5);
}

TEST_F(FormulaTest, ArenaDamageTakesTheDifferenceOrTheSquaredShareAndIsNeverBelowOne)
{
    // Attack above defence gives the difference, 200 - 100 = 100, and two thirds of it remain. The
    // magic side has no attack and adds nothing.
    EXPECT_NEAR(Formula::countPvpHurt(200, 0, 100, 100, false), 100 * 2.0 / 3, 1e-9);
    // Attack equal to defence leaves no difference, so the squared share is used; each kind gives
    // 8.26 and both are added.
    EXPECT_NEAR(Formula::countPvpHurt(100, 100, 100, 100, false), 2 * 8.26 * 2.0 / 3, 1e-9);
    EXPECT_NEAR(Formula::countPvpHurt(200, 0, 100, 100, true), 100 * 1.5 * 2.0 / 3, 1e-9);
    EXPECT_NEAR(Formula::countPvpHurt(300, 0, 0, 100, false), 300 * 2.0 / 3, 1e-9) << "no defence: the whole attack";
    // With attack and defence both zero a share would be 0 / 0, so the result is checked for NaN
    // as well as for the minimum of 1.
    const double nothing = Formula::countPvpHurt(0, 0, 0, 0, false);
    EXPECT_FALSE(std::isnan(nothing));
    EXPECT_EQ(nothing, 1);
    EXPECT_EQ(Formula::countPvpHurt(0, 0, 50, 50, true), 1);
    EXPECT_EQ(Formula::countPVPPower(12), 24);
    // Chances of 1 and below 0 have certain outcomes, so no seed is needed.
    EXPECT_TRUE(Formula::judgePVPCrit(1.0));
    EXPECT_FALSE(Formula::judgePVPCrit(-0.1));
}

TEST_F(FormulaTest, BombDamageTakesTheTollgateAsItsLevel)
{
    // The base is a share of the 1000, a tenth for type 1, and the level adds 10 each. Here 2030
    // counts as level 30, so the damage is 100 + 300 = 400.
    EXPECT_DOUBLE_EQ(Formula::getBombABlockHurt(1, 1000, 2030, 10), 100 + 30 * 10);
    // An id of this range counts as level 100, and for type 2 the factor 1.3 applies to the level
    // part only: 150 + 1300 = 1450.
    EXPECT_DOUBLE_EQ(Formula::getBombABlockHurt(2, 1000, 10003, 10), 150 + 100 * 10 * 1.3);
    EXPECT_DOUBLE_EQ(Formula::getBombABlockHurt(0, 1000, 20001, 10), 300 + 100 * 10);
    // A small id is its own level: 7 * 10 = 70 on top of 300.
    EXPECT_DOUBLE_EQ(Formula::getBombABlockHurt(0, 1000, 7, 10), 300 + 70);
}

TEST_F(FormulaTest, MapFeaturesHaveTheirFixedValues)
{
    EXPECT_EQ(Formula::getBlomEffect(1).speed, 0.34);
    EXPECT_EQ(Formula::getBlomEffect(1).time, 5);
    EXPECT_EQ(Formula::getBlomEffect(2).val, 0.07);
    // An unknown kind gives an empty effect, so callers must test for it before they read a value.
    EXPECT_TRUE(Formula::getBlomEffect(3).empty());
    EXPECT_EQ(Formula::getRoadGridVal(6)->timer, 5);
    EXPECT_EQ(Formula::getRoadGridVal(6)->val, 2000);
    EXPECT_EQ(Formula::getRoadGridVal(7)->updateTower, 6);
    EXPECT_FALSE(Formula::getRoadGridVal(3));
    EXPECT_DOUBLE_EQ(Formula::countSphinxAttack(2), 450);
    EXPECT_DOUBLE_EQ(Formula::countBeeAttack(2), 300);
    // Both results fit three tenths of their input plus the third argument: 1000 gives 300 + 5 and
    // 200 gives 60 + 5.
    EXPECT_DOUBLE_EQ(Formula::snowDesoptEffect(1000, 200, 5).mH, 305);
    EXPECT_DOUBLE_EQ(Formula::snowDesoptEffect(1000, 200, 5).bH, 65);
    EXPECT_EQ(Formula::getNextWaveTowerCD(50), 12);
    EXPECT_EQ(Formula::getTowerMusicEffectTime(), 2);
    EXPECT_EQ(Formula::getOnionGridGold(9), 500);
    EXPECT_EQ(Formula::getOnionGirdData().startCells, 5);
    EXPECT_EQ(Formula::getOnionGirdData().speed, 40);
    EXPECT_EQ(Formula::onionWaveLimitNumber(), 30);
    EXPECT_EQ(Formula::CastleMousterLimit().spawns, 40);
    EXPECT_DOUBLE_EQ(Formula::getDownMonusterTimer(2, 1, 3), 3);
    EXPECT_EQ(Formula::towerLevelUpProp, (std::array<double, 3>{0.3, 0.6, 1.0}));
}

TEST_F(FormulaTest, FallingRocksWaitEightSecondsOnTheirMaps)
{
    // Id 0 is a chosen tollgate like the others and waits eight seconds; only having no current
    // tollgate gives 0.
    const std::pair<long long, int> cases[] = {{5, 8}, {45, 8}, {75, 8}, {20001, 8}, {0, 8}};
    for (const auto& [id, seconds] : cases) {
        TollgateData::setTollgate(id);
        EXPECT_EQ(Formula::getRockCdTimer(), seconds) << id;
    }
    // The current tollgate is kept between calls, so it has to be cleared before the last check.
    TollgateData::reset();
    EXPECT_EQ(Formula::getRockCdTimer(), 0) << "no current tollgate";
}

class FormulaMapTest : public FormulaTest {
protected:
    AccountTables::Tables world() override
    {
        auto tables = AccountTables::standardWorld();
        // The two added rows differ only in id and map, so the different waits below must come
        // from the map.
        tables.add<Global::TollgateScvRecord>("TollgateScv", {{"ID", 95}, {"MapID", "7"}});
        tables.add<Global::TollgateScvRecord>("TollgateScv", {{"ID", 96}, {"MapID", "6"}});
        return tables;
    }
};

TEST_F(FormulaMapTest, OtherMapsHaveNoFallingRocks)
{
    TollgateData::setTollgate(95);
    EXPECT_EQ(Formula::getRockCdTimer(), 0);
    TollgateData::setTollgate(96);
    EXPECT_EQ(Formula::getRockCdTimer(), 8);
}

}  // namespace
