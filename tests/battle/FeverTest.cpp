// The fever gauge in a real battle: charges, bars, spending, the drain, bonus seconds, the animated
// fill of an early next wave, and the kill-type awards that fevers settle.
#include "battle/Fever.hpp"
#include "battle/GameBattleMain.hpp"
#include "battle/GameData.hpp"
#include "battle/SerialKillBonus.hpp"
#include "tests/battle/BattleHudSupport.hpp"

#include <gtest/gtest.h>

namespace {

using battletest::BattleHudTest;

// Plays a real battle and checks how the fever gauge fills, spends and drains. Fever::increase
// raises the value in mNumber, from which the ready charges in number follow. clickFeverButton
// spends a charge and addFeverBonusTime adds seconds; either can start a fever, and flag stays set
// while it runs. Time passes through tick, so the tests measure a fever by ticking until flag
// drops.
class FeverGauge : public BattleHudTest {
protected:
    void SetUp() override
    {
        BattleHudTest::SetUp();
        enter(2, 20);
        play();
    }
    // Answers false for a hidden lamp, and also when the gauge or the lamp's node doesn't exist.
    static bool lamp(int i)
    {
        auto node = Fever::main ? Fever::main->outlet("FeverPoint" + std::to_string(i)) : nullptr;
        return node && node->isVisible();
    }
    // The fever's length in seconds of play, to a tenth.
    double feverLength()
    {
        double t = 0;
        // The limit of 60 s keeps a fever that never ends from hanging the test: the length then
        // comes out near 60 and fails the comparison. Steps of 0.1 s can overshoot the end
        // slightly, which the callers' tolerance of 0.15 absorbs.
        while (Fever::flag && t < 60) {
            tick(0.1f);
            t += 0.1;
        }
        return t;
    }
};

TEST(FeverBars, ChargesAndBarsOfAValue)
{
    struct Case {
        double value;
        int charges;
        int full;
        double percent;
    };
    // An empty gauge draws no bar and 100 one full bar: only the charge rule counts from 100.5.
    for (const Case& c : {Case{0, -1, 0, 0}, {50, 0, 0, 50}, {100, 0, 0, 100}, {100.5, 1, 1, 0.5},
                          {250, 2, 2, 50}, {300, 2, 2, 100}, {300.1, 3, 3, 100}, {390, 3, 3, 100}}) {
        // The charge count is the value divided by 100, rounded up, less one: 250 gives 3 - 1 = 2,
        // exactly 300 also gives 2, and an empty gauge gives -1.
        EXPECT_EQ(Fever::charges(c.value), c.charges) << c.value;
        const auto bars = Fever::barsFor(c.value);
        EXPECT_EQ(bars.full, c.full) << c.value;
        // The percentage belongs to the bar after the full ones, so 250 leaves 50. With three full
        // bars it stays at 100, whether the value is 300.1 or 390.
        EXPECT_NEAR(bars.percent, c.percent, 1e-9) << c.value;
    }
}

TEST_F(FeverGauge, AChargeCountsAboveEachHundredAndAFillPastFourHundredFallsBackToThree)
{
    ASSERT_TRUE(Fever::main) << "the display built the gauge";
    ASSERT_TRUE(Fever::bars[0] && Fever::bars[2]);
    EXPECT_TRUE(Fever::root->getParent()) << "in the display's FeverNode";
    int ups = 0;
    GuildHelper::setGuildMessageHandler("GuildMessageFeverUp", [&] { ++ups; });
    // Exactly 100 fills the first bar but readies no charge; the half point added later does.
    Fever::increase(100);
    EXPECT_EQ(Fever::number, 0);
    EXPECT_FALSE(lamp(1));
    EXPECT_TRUE(Fever::bars[0]->isVisible());
    EXPECT_FLOAT_EQ(Fever::bars[0]->getPercentage(), 100);
    EXPECT_FALSE(Fever::bars[1]->isVisible());
    Fever::increase(0.5);
    EXPECT_EQ(Fever::number, 1);
    EXPECT_TRUE(lamp(1));
    EXPECT_FALSE(lamp(2));
    EXPECT_TRUE(Fever::readyMark) << "the ready effect and the pulse";
    EXPECT_EQ(ups, 1);
    // From 100.5 this reaches 350.5, which is above 300 and so makes three charges.
    Fever::increase(250);
    EXPECT_EQ(Fever::number, 3);
    EXPECT_DOUBLE_EQ(Fever::mNumber, 350.5) << "between 300 and 400 the value stands";
    Fever::increase(100);
    EXPECT_DOUBLE_EQ(Fever::mNumber, 350.5) << "three charges ready: no more fill";
    // With three charges ready a fill is ignored, so the gauge must be emptied before a single
    // fill can pass 400.
    Fever::reset();
    Fever::increase(401);
    EXPECT_DOUBLE_EQ(Fever::mNumber, 300) << "a fill past 400 goes back to 300";
    // The count stays at 3 here, although charges(300) on its own would give 2.
    EXPECT_EQ(Fever::number, 3);
}

TEST_F(FeverGauge, EachSpentChargeLastsSixSecondsAndBonusSecondsPauseTheDrain)
{
    struct Case {
        int spent;
        double bonus;
        double seconds;
    };
    for (const Case& c : {Case{1, 0, 6}, {2, 0, 12}, {3, 0, 18}, {2, 5, 17}}) {
        // Each in a battle of its own, so that no game over cuts it short.
        battletest::resetBattleModules();
        enter(2, 20);
        play();
        // Just above 300 is enough for three charges, the most that a case spends.
        Fever::increase(300.5);
        ASSERT_EQ(Fever::number, 3);
        // The uses are compared as a difference, so the check doesn't depend on the counter's
        // start value.
        const long long uses = GameData::mReq.data.fever_use;
        for (int i = 0; i < c.spent; ++i)
            Fever::clickFeverButton();
        EXPECT_EQ(GameData::mReq.data.fever_use - uses, c.spent);
        EXPECT_EQ(Fever::number, 3 - c.spent);
        // The expected length is six seconds a charge plus the bonus: 2 x 6 + 5 = 17 for the last
        // case.
        Fever::addFeverBonusTime(c.bonus);
        EXPECT_TRUE(Fever::flag);
        EXPECT_DOUBLE_EQ(Fever::speed, 1) << "FeverSpeed";
        EXPECT_DOUBLE_EQ(Fever::scale, 1.15);
        EXPECT_NEAR(feverLength(), c.seconds, 0.15) << c.spent << " charges, " << c.bonus << " s";
        EXPECT_DOUBLE_EQ(Fever::speed, 0);
        EXPECT_DOUBLE_EQ(Fever::scale, 1);
        // The value loses exactly 100 a charge, so two charges leave 100.5. Bonus seconds lengthen
        // the fever without costing any value.
        EXPECT_NEAR(Fever::mNumber, 300.5 - 100 * c.spent, 1e-6) << "the overshoot is given back";
    }
}

TEST_F(FeverGauge, AFeverItemWithoutAChargeRunsItsSecondsAndLeavesTheValue)
{
    Fever::increase(40);
    Fever::addFeverBonusTime(5);
    EXPECT_TRUE(Fever::flag);
    EXPECT_NEAR(feverLength(), 5, 0.15);
    EXPECT_NEAR(Fever::mNumber, 40, 1e-9);
    Fever::addFeverBonusTime(0);
    EXPECT_FALSE(Fever::flag) << "no seconds, no fever";
    // The value is still 40, below the first charge, so the click starts nothing.
    Fever::clickFeverButton();
    EXPECT_FALSE(Fever::flag) << "no charge to spend";
}

TEST_F(FeverGauge, ThePausedBattleHoldsTheDrain)
{
    Fever::increase(150);
    Fever::clickFeverButton();
    tick(1);
    ASSERT_TRUE(GameScene::gamePause());
    const double value = Fever::mNumber;
    tick(3);
    EXPECT_DOUBLE_EQ(Fever::mNumber, value);
    EXPECT_TRUE(Fever::flag);
    GameScene::gameResume();
    // One of the six seconds was played before the pause and the three paused ones don't count, so
    // five remain.
    EXPECT_NEAR(feverLength(), 5, 0.15);
}

TEST_F(FeverGauge, AnEarlyNextWaveFillsInFifteenStepsAlsoDuringAFever)
{
    for (const bool fever : {false, true}) {
        // Clears what the first pass left, so that both passes start from 150.
        Fever::reset();
        Fever::increase(150);
        if (fever)
            Fever::clickFeverButton();
        const double before = Fever::mNumber;
        Fever::inscreaseByNextWave(60);
        tick(0.6f);
        // During a fever the drain lowers the value while the fill raises it, so the drained
        // amount is added back to see the fill alone.
        const double drained = fever ? Fever::drained : 0;
        EXPECT_NEAR(Fever::mNumber - before + drained, 30, 1e-6) << "50 x 60 %, fever " << fever;
        EXPECT_DOUBLE_EQ(Fever::pendingFill, 0);
        if (fever) {
            // The value of 150 plus 30 is 180. Less the 100 being spent that leaves 80, which is
            // no charge, while without a fever 180 counts as one.
            EXPECT_EQ(Fever::number, 0) << "the charge count reads what the drain will leave";
        } else {
            EXPECT_EQ(Fever::number, 1);
        }
    }
}

TEST_F(FeverGauge, TheEndOfAFeverPaysItsAwards)
{
    Fever::increase(150);
    Fever::clickFeverButton();
    // Twelve kills by obstacle strikes in this fever: award 10004 (10 needed, 1000 + 100 a kill).
    for (int i = 0; i < 12; ++i)
        SerialKillBonus::killMonsterJudge(4);
    // (They also meet the five-second window award of strike kills, paid at the next tick.)
    tick(1.1f);
    // Read after the window award has been paid, so that the difference below holds the fever's
    // award alone.
    const long long score = GameScene::getCurrScore();
    tick(1);
    EXPECT_EQ(GameScene::getCurrScore(), score) << "paid only when the fever ends";
    feverLength();
    // The ten kills needed pay 1000 and the two beyond them 100 each.
    EXPECT_EQ(GameScene::getCurrScore() - score, 1200);
}

}  // namespace
