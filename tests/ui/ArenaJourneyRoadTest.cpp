// The arena, the legion and the expedition in one sitting against one local server at a fixed
// frame time, every frame drawn over the built art: the carousel's arena, its rank reward, a new
// draw, a challenge fought to its result and a paid reset; the legion reached from the arena, a
// corps raised by a held press and a lord changed; then the expedition's map as its own entry, a
// stage won and its chest claimed. The server's whole account ends as the player model shows it.
#include "tests/ui/ArenaJourneySupport.hpp"

#include <gtest/gtest.h>

namespace {

using ArenaJourneyRoad = roadtest::ArenaJourneyRoadTest;

}  // namespace

TEST_F(ArenaJourneyRoad, TheArenaTheLegionAndTheExpeditionInOneSittingLeaveTheAccountAsTheModelShowsIt)
{
    // Gold for three corps levels, diamonds for a reset, a legion of level 20 against level-3 rivals
    // (the expedition is won), and the starting hero of type 1 outside it for the legion's change.
    auto fixture = roadAccount(20000, 200, {"T0601", "T0201", "T0301", "T0401", "T0501"}, 20,
                               {1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010, 1011, 1012, 1013, 1014, 1015});
    fixture.rivals = twoRivals(3);
    ASSERT_NO_FATAL_FAILURE(arenaRoadOverTheSettlement(fixture));

    ASSERT_NO_FATAL_FAILURE(legionFromTheArena());
    ASSERT_NO_FATAL_FAILURE(raiseTheFirstCorpsByAHeldPress());
    ASSERT_NO_FATAL_FAILURE(changeTheFirstLord("T0101"));
    ASSERT_NO_FATAL_FAILURE(arenaFromTheLegion());
    ASSERT_NO_FATAL_FAILURE(arenaHome());

    ASSERT_NO_FATAL_FAILURE(openTheMap());
    ASSERT_NO_FATAL_FAILURE(winTheFirstStage());
    ASSERT_NO_FATAL_FAILURE(backToTheMapWithTheChest());
    ASSERT_NO_FATAL_FAILURE(claimTheChest());
    ASSERT_NO_FATAL_FAILURE(mapHome());

    ASSERT_NO_FATAL_FAILURE(expectCurrenciesAsTheModel());
    ASSERT_NO_FATAL_FAILURE(expectArenaAsTheModel());
    ASSERT_NO_FATAL_FAILURE(expectLegionAsTheModel());
    ASSERT_NO_FATAL_FAILURE(expectCrusadeAsTheModel());
    check_->expectNothingMissing(*audio);
}
