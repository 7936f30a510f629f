// The daily free energy: its claim windows and "get_daily_energy", once per window.
#include "server/Energy.hpp"
#include "tests/server/ServerFixture.hpp"

using servertest::ServerFixture;

namespace {

using localserver::Clock;
namespace Rule = localserver::Energy;

constexpr std::int64_t Day = 1699920000;  // a local midnight with UTC offset 0
// Turns a clock time into seconds on the test day, so at(13, 59, 59) is Day + 50399.
constexpr std::int64_t at(int h, int m = 0, int s = 0) { return Day + h * 3600 + m * 60 + s; }

TEST(DailyEnergyWindows, AWindowIsOpenFromItsStartHourToItsEndAndTheClientAsksAgainAtTheNextChange)
{
    // It can stay 0 because both functions under test take the moment as an argument. It must
    // outlive the clock, which is given its address.
    std::int64_t now = 0;
    const Clock clock = Clock::manual(&now);
    // A window is named by day * 24 plus its start hour, so the noon window ends in 12 and no two
    // windows of different days share a number.
    const std::int64_t day = clock.localDay(Day);
    struct Case {
        std::int64_t moment;
        std::optional<std::int64_t> window;
        // Seconds to the next opening or closing. At 22:15 the window closes at 23:00, 2700 s
        // away; at 23:30 the count runs to midnight, 1800 s.
        std::int64_t untilChange;
    } cases[] = {
        {at(10), std::nullopt, 2 * 3600},
        {at(12), day * 24 + 12, 2 * 3600},
        {at(13, 59, 59), day * 24 + 12, 1},
        {at(14), std::nullopt, 4 * 3600},
        {at(20, 30), std::nullopt, 1800},
        {at(22, 15), day * 24 + 21, 2700},
        {at(23, 30), std::nullopt, 1800},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(Rule::dailyWindowAt(clock, k.moment), k.window) << (k.moment - Day);
        EXPECT_EQ(Rule::secondsToDailyChange(clock, k.moment), k.untilChange) << (k.moment - Day);
    }
}

class DailyEnergy : public ServerFixture {
protected:
    struct Wallet {
        nlohmann::json gold, gem, strength, status;
        // Memberwise comparison lets one check cover gold, gems, energy and claim status together.
        bool operator==(const Wallet&) const = default;
    };
    Wallet wallet(testsupport::LoopbackClient& client)
    {
        auto p = userInfo(client, {"daily_energy"})["player"];
        return {p["gold"], p["gem"], p["strength"], p["energy_status"]};
    }
};

TEST_F(DailyEnergy, OneClaimPerWindowAndARefusalGrantsNothing)
{
    now = at(12, 30);
    auto client = player("device-1", "Alice");
    const Wallet before = wallet(client);
    ASSERT_EQ(before.status, 1);
    auto claim = [&] { return client.request("get_daily_energy", {}); };
    auto reply = claim();
    ASSERT_TRUE(reply.ok()) << reply.text;
    EXPECT_EQ((*reply.data)["energy"], Rule::DailyEnergyGift);
    EXPECT_EQ((*reply.data)["player"]["strength"], before.strength.get<int>() + Rule::DailyEnergyGift);
    EXPECT_EQ((*reply.data)["player"]["energy_status"], 0);
    EXPECT_EQ((*reply.data)["player"]["energy_time"], 5400) << "the window closes at 14:00";
    const Wallet claimed = wallet(client);

    struct Case {
        std::int64_t moment;
        const char* error;
    } refusals[] = {{at(13, 50), "HintDailyEnergyClaimed"}, {at(16), "HintDailyEnergy"}};
    // The whole wallet can be compared across hours because a new player has 100 energy, and
    // energy at or above 100 does not regenerate. Status is 0 in both cases, claimed or between
    // windows.
    for (const Case& k : refusals) {
        now = k.moment;
        EXPECT_EQ(claim().error, k.error);
        EXPECT_EQ(wallet(client), claimed) << k.error;
    }

    // The next window opens anew, and its claim survives a restart of the server.
    now = at(18, 5);
    EXPECT_EQ(wallet(client).status, 1);
    ASSERT_TRUE(claim().ok());
    // The time stays at 18:05, so after the restart the same window is open and the refusal can
    // come only from the stored claim.
    stopServer();
    startServer();
    auto again = player("device-1");
    EXPECT_EQ(again.request("get_daily_energy", {}).error, "HintDailyEnergyClaimed");
    EXPECT_EQ(wallet(again).strength, claimed.strength.get<int>() + Rule::DailyEnergyGift);
}

}  // namespace
