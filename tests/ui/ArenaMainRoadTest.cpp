// The arena's main screen the player's way, against the real local server at a fixed frame time:
// the home carousel turned to the arena and entered, the rank reward of the 20:00 just passed
// claimed, a new draw of opponents, a challenge fought to its result panel and back to the arena,
// the day's challenges spent and reset for diamonds, then home by the back button. Every frame is
// drawn over the built art; the server's account ends as the player model shows it.
#include "tests/ui/ArenaJourneySupport.hpp"

#include <gtest/gtest.h>

namespace {

using ArenaMainRoad = roadtest::ArenaJourneyRoadTest;

}  // namespace

TEST_F(ArenaMainRoad, TheCarouselsArenaClaimsTheRewardDrawsAnewFightsResetsAndGoesHome)
{
    auto fixture = roadAccount(5000, 200, {"T0101", "T0201", "T0301", "T0401", "T0501"}, 10,
                               {1002, 1003, 1004, 1005, 1006, 1007, 1009, 1010, 1011, 1012, 1013, 1014, 1015});
    fixture.rivals = twoRivals(10);
    ASSERT_NO_FATAL_FAILURE(arenaRoadOverTheSettlement(fixture));
    ASSERT_NO_FATAL_FAILURE(arenaHome());
    ASSERT_NO_FATAL_FAILURE(expectCurrenciesAsTheModel());
    EXPECT_EQ(stored("SELECT challenges FROM arena WHERE uin = ?1"), 5);
    ASSERT_NO_FATAL_FAILURE(expectArenaAsTheModel());
    check_->expectNothingMissing(*audio);
}
