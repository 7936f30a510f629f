// The battle record: the expedition's correction with its zero-power guard, the five-army rule,
// and the report's hit points.
#include "tests/pvp/PVPTestSupport.hpp"

#include "engine/Random.hpp"

using namespace pvptest;

// The expected values follow coe / (enemy / player), cut rather than rounded: 1 / (4000 / 2000)
// gives 0.5, and 1.2 / (3000 / 2000) gives 0.7999 where rounding would give 0.8. A result cut to
// nothing is raised to 0.0001, and a zero power on either side gives 1.
TEST(PVPDataCorrection, CutsToFourDecimalsNeverZeroAndOneWithoutPowers)
{
    struct Case {
        double coe, enemy, player, expected;
    };
    const Case cases[] = {
        {1.2, 3000, 2000, 0.7999},    // 1.2 / 1.5 is 0.79999.. in double precision
        {1, 4000, 2000, 0.5},
        {1, 2000, 2000, 1},
        {1e-7, 2000, 2000, 0.0001},   // cuts to 0.0000
        {1.2, 0, 2000, 1},            // a power of 0 never divides by zero
        {1.2, 3000, 0, 1},
        {1.2, 0, 0, 1},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(PVPData::countCorrection(c.coe, c.enemy, c.player), c.expected)
            << c.coe << " " << c.enemy << " " << c.player;
}

TEST_F(PVPTest, TheArenaAlwaysCorrectsByOneAndTheExpeditionByItsCoefficient)
{
    auto self = fiveOf("T0101");
    auto enemy = fiveOf("T0101");
    // One power is a string and the other a number, as are the two coefficients below; both forms
    // must be read alike.
    self["pvp_atk"] = "2000";
    enemy["pvp_atk"] = 3000;
    ASSERT_TRUE(PVPData::create(self, enemy, PVPData::Arena, 1.2));
    // These powers and this coefficient would give 0.7999, so the 1 comes from the battle type
    // alone.
    EXPECT_DOUBLE_EQ(PVPData::getAttrCorrect(), 1);
    ASSERT_TRUE(PVPData::create(self, enemy, PVPData::Expedition, "1.2"));
    EXPECT_DOUBLE_EQ(PVPData::getAttrCorrect(), 0.7999);
    EXPECT_DOUBLE_EQ(PVPData::player.power, 2000);
    EXPECT_EQ(PVPData::player.name, "side");
    enemy["pvp_atk"] = 0;
    ASSERT_TRUE(PVPData::create(self, enemy, PVPData::Expedition, 1.2));
    EXPECT_DOUBLE_EQ(PVPData::getAttrCorrect(), 1);
}

TEST_F(PVPTest, ASideOfOtherThanFiveArmiesIsRefusedAndChangesNothing)
{
    // A valid battle goes in first, with T0201 as the enemy, so that a refused create() which had
    // already overwritten something would show up below.
    ASSERT_TRUE(PVPData::create(fiveOf("T0101"), fiveOf("T0201"), 1));
    auto four = fiveOf("T0301");
    four["formation"].erase(0);
    std::string error;
    EXPECT_FALSE(PVPData::create(fiveOf("T0101"), four, 1, {}, std::nullopt, &error));
    EXPECT_EQ(error, "enemy number is less than five");
    EXPECT_FALSE(PVPData::create(four, fiveOf("T0101"), 1, {}, std::nullopt, &error));
    EXPECT_EQ(error, "player number is less than five");
    // A side that isn't even an object is refused with the same message as a short one.
    EXPECT_FALSE(PVPData::create(fiveOf("T0101"), engine::Json("broken"), 1, {}, std::nullopt, &error));
    EXPECT_EQ(error, "enemy number is less than five");
    // The battle before stands.
    ASSERT_NE(PVPData::getData(2, 1), nullptr);
    EXPECT_EQ((*PVPData::getData(2, 1))["lord_no"], "T0201");
    // Armies are numbered from 1 to 5, and a number outside that range gives a null pointer.
    EXPECT_EQ(PVPData::getData(2, 6), nullptr);
    EXPECT_EQ(PVPData::getData(1, 0), nullptr);
}

TEST_F(PVPTest, TheStartAnswersSeedSeedsTheGame)
{
    ASSERT_TRUE(PVPData::create(fiveOf("T0101"), fiveOf("T0101"), 1, {}, 99));
    const double first = engine::Random::nextReal();
    ASSERT_TRUE(PVPData::create(fiveOf("T0101"), fiveOf("T0101"), 1, {}, 99));
    // Exact equality is meant: the first draw after each create() must be the same number, not
    // just a close one.
    EXPECT_EQ(engine::Random::nextReal(), first);
    EXPECT_EQ(PVPData::seed, 99u);
}

TEST_F(PVPTest, AnExpeditionReportNamesEveryLordAndOnlyALossNamesTheOpponents)
{
    // The fifth argument is the hit points an army brings along: "300" is carried into the report,
    // while "0" keeps the army out of the battle. The last argument is the key its lord is
    // reported under.
    auto self = side({army("T0101", 10, 5, 0, "300", "a1"), army("T0101", 10, 5, 0, nullptr, "a2"),
                      army("T0101", 10, 5, 0, nullptr, "a3"), army("T0101", 10, 5, 0, nullptr, "a4"),
                      army("T0101", 10, 5, 0, "0", "a5")});
    auto enemy = side({army("T0201", 10, 5, 0, nullptr, "b1"), army("T0201", 10, 5, 0, nullptr, "b2"),
                       army("T0201", 10, 5, 0, nullptr, "b3"), army("T0201", 10, 5, 0, nullptr, "b4"),
                       army("T0201", 10, 5, 0, nullptr, "b5")});
    ASSERT_TRUE(build(self, enemy, PVPData::Expedition, 1));
    // Read before any step is fought, so this is the lord's starting value; the report holds it
    // without its fraction.
    const double enemyLord = unit(2, 2, 0)->getHp();
    PVPData::setWinFlag(false);
    PVPData::logHp();
    const auto& report = PVPData::getReport();
    EXPECT_EQ(report["self_hp"]["a1"], 300);
    EXPECT_EQ(report["self_hp"]["a5"], 0) << "an army that fell before stays off the field";
    EXPECT_EQ(report["enemy_hp"]["b2"], static_cast<long long>(enemyLord));
    // Nobody has been hurt, yet the same enemy lord now reads 0: after a win the opponents'
    // numbers follow the flag and not the units, while the player's own stay at 300.
    PVPData::setWinFlag(true);
    PVPData::logHp();
    EXPECT_EQ(PVPData::getReport()["enemy_hp"]["b2"], 0);
    EXPECT_EQ(PVPData::getReport()["self_hp"]["a1"], 300);
}
