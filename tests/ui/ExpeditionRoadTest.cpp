// The expedition the player's way, against the real local server at a fixed frame time, every
// frame drawn over the built art: the map opened as its own entry (no hub screen leads there), the
// first stage's panel with its legion detour, its fight at double speed to the expedition result, whose button brings the
// map back fetched anew with the second stage open and the first stage's chest, claimed once; the
// server's account then holds what the player model shows.
#include "tests/ui/ArenaJourneySupport.hpp"

#include <gtest/gtest.h>

namespace {

using ExpeditionRoad = roadtest::ArenaJourneyRoadTest;

}  // namespace

TEST_F(ExpeditionRoad, AStageIsFoughtFromItsMapToItsResultAndItsChestIsClaimedOnce)
{
    auto fixture = roadAccount(5000, 100, {"T0101", "T0201", "T0301", "T0401", "T0501"}, 20,
                               {1002, 1003, 1004, 1005, 1006, 1007, 1010, 1011, 1012, 1014, 1015});
    fixture.rivals = twoRivals(3);
    ASSERT_NO_FATAL_FAILURE(startServer(fixture));
    ASSERT_NO_FATAL_FAILURE(loginToTheHub());
    EXPECT_TRUE(PVPGameUI::links.leaveExpedition);

    // The arena's record as its main screen fetches it (the lords), then the map on its own.
    ASSERT_NO_FATAL_FAILURE(fetchTheArenaRecord());
    ASSERT_NO_FATAL_FAILURE(openTheMap());
    ASSERT_NO_FATAL_FAILURE(legionFromTheStagePanel());
    ASSERT_NO_FATAL_FAILURE(winTheFirstStage());
    ASSERT_NO_FATAL_FAILURE(backToTheMapWithTheChest());
    ASSERT_NO_FATAL_FAILURE(claimTheChest());

    // The server's account is what the model shows.
    ASSERT_NO_FATAL_FAILURE(expectCurrenciesAsTheModel());
    ASSERT_NO_FATAL_FAILURE(expectCrusadeAsTheModel());
    check_->expectNothingMissing(*audio);
    ASSERT_NO_FATAL_FAILURE(mapHome());
}
